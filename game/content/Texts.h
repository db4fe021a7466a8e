#pragma once
// The player's language. Every text a player reads is written in English, in the templates, the
// scene files, the catalogue's records and the table of the code's own texts (GameTexts.h); the
// package holds one gettext catalogue per other language (assets/texts/<code>.po), whose message
// ids are those English texts and whose contexts tell apart two meanings of the same words.
// English is the default and reads the texts as they are written, so the logs and the saves never
// change with the language.
//
// The catalogues are the sources translators and Debian's tools know (msgfmt, msgmerge, Poedit,
// Weblate); the content tool checks them as it packs (ContentCheck: every text used has a
// translation, every translation is used, the same values in the same kinds) and the game reads
// them from the package.

#include "game/content/GameTexts.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nf::assets {
class Package;
}

namespace nightfold {

// The languages the game speaks, English first.
inline constexpr std::array<std::string_view, 6> kLanguages{"en", "de", "fr", "es", "pt_BR", "ru"};
inline constexpr std::string_view kEnglish = "en";

// The language a system's language tag asks for ("de_DE.UTF-8", "de-AT", "pt-PT", "ru"), among
// kLanguages; empty when none fits ("ja", "C").
std::string supportedLanguage(std::string_view tag);
// The first of a list of preferred tags that the game speaks, else English.
std::string chooseLanguage(const std::vector<std::string>& preferred);
// The desktop's preferred languages, as gettext reads them: LANGUAGE (a colon list), else the
// first of LC_ALL, LC_MESSAGES and LANG that is set.
std::vector<std::string> systemLanguagesFromEnvironment();

// How many plural forms a language tells apart, and which of them a number takes (as the
// Plural-Forms line of its catalogue says).
int pluralForms(std::string_view language);
int pluralForm(std::string_view language, int64_t n);

// Where a language's catalogue lives in the package.
std::string textsFile(std::string_view language);

// One message of a gettext catalogue.
struct PoMessage {
    std::string context;
    std::string id;
    std::string idPlural;
    std::vector<std::string> strings; // msgstr, or msgstr[0], msgstr[1], ...
    bool fuzzy = false;
    int line = 0; // where its msgid is
};

struct PoCatalogue {
    std::string header; // the msgstr of the empty msgid
    std::vector<PoMessage> messages;
    // nplurals of the header's Plural-Forms line (0 when it has none).
    int headerPluralForms() const;
};

// Reads a catalogue; false, with the line and what is wrong in `error`, for a malformed one.
bool parsePo(std::string_view text, PoCatalogue& out, std::string* error);

// The `%d`, `%s` and `%N$s` of a text, in the order their values are given (for the check that a
// translation takes the same values as its English).
std::vector<char> placeholders(std::string_view text);

// Fills a text's `%d` and `%s` (in turn) or `%N$d` and `%N$s` (by place) with `values`; `%%` is a
// percent sign. A placeholder without its value stays as it is written.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

class Texts {
public:
    // The texts in use (English until another language is chosen).
    static const Texts& current();
    // Reads `language` from the package and uses it. English, or a language without a catalogue
    // that can be read, uses English (false, with why, for the second).
    static bool use(const nf::assets::Package& package, std::string_view language,
                    std::string* error = nullptr);
    static void useEnglish();
    // Moves on with every change of language.
    static uint64_t generation();

    const std::string& language() const { return language_; }
    // The translation of an English text of the content or a template (the English when there is none).
    std::string get(std::string_view context, std::string_view english) const;
    // The form for `n` of a text with a plural.
    std::string getPlural(std::string_view context, std::string_view english, std::string_view englishPlural,
                          int64_t n) const;
    // A number written as the language writes it: thousands grouped from five digits on, in the
    // languages that group; English keeps the plain digits the game has always shown.
    std::string number(int64_t value) const;

private:
    static std::string keyOf(std::string_view context, std::string_view id);
    std::string language_{kEnglish};
    std::map<std::string, std::vector<std::string>, std::less<>> messages_;
};

// The code's own texts in the player's language, with their values filled in.
std::string Tr(GameText text, std::initializer_list<std::string_view> values = {});
// A text with a plural: its form for `count`, which also fills the first placeholder.
std::string TrCount(GameText text, int64_t count);
// A text of the content (a quest's name, a tip) in the player's language.
std::string TrContent(std::string_view context, std::string_view english);
// A number as the player's language writes it (Texts::number).
std::string TrNumber(int64_t value);

// The contexts of the catalogue's records, which the check and the panels share.
namespace text_context {
inline constexpr std::string_view kAnimal = "animal";
inline constexpr std::string_view kPet = "pet";
inline constexpr std::string_view kQuest = "quest";
inline constexpr std::string_view kAchievement = "achievement";
inline constexpr std::string_view kTip = "tip";
} // namespace text_context

} // namespace nightfold
