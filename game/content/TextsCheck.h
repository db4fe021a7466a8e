#pragma once
// The texts check of the content check: every text the game shows (the templates' and scene
// files' texts, the catalogue's names and tips, the code's own table) has a translation in every
// language's catalogue, taking the same values; every translation is of a text the game shows;
// every catalogue reads and says how many plural forms its language has. A text a translator has
// not finished (empty, or marked fuzzy) counts as missing.

#include "engine/assets/Package.h"
#include "game/content/ContentCheck.h"

#include <string>
#include <vector>

namespace nightfold {

// One text the game shows, in English.
struct UsedText {
    std::string context;
    std::string english;
    std::string englishPlural; // empty: no plural
    std::string comment;       // for the translator
    std::string where;         // the package file (or the code) that shows it
};

// Every text the package and the code show, each once, in a stable order.
std::vector<UsedText> usedTexts(const nf::assets::Package& package);

// A language whose catalogue is missing is a warning with ContentCheckOptions::missingFilesAreWarnings.
void checkTexts(const nf::assets::Package& package, const ContentCheckOptions& options,
                ContentReport& report);

// A gettext template of every text shown, for translators to start or update a language from
// (msginit, msgmerge).
std::string textsTemplate(const nf::assets::Package& package);

} // namespace nightfold
