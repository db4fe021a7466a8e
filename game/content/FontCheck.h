#pragma once
// The font check of the content check: the package's font must be a font, and it must draw every
// character the game shows. The game writes its own texts in plain ASCII (numbers, "LEVEL 2",
// "MAX", "+ 5"); what the package's templates and catalogue say may hold any character. A font that
// is garbage, or lacks a letter, would leave texts blank or boxed on every screen.

#include "engine/assets/Package.h"
#include "game/content/ContentCheck.h"

namespace nightfold {

// A package without any font file is a warning with ContentCheckOptions::missingFilesAreWarnings;
// a font file that is not a font, or lacks a character, is always an error.
void checkFonts(const nf::assets::Package& package, const ContentCheckOptions& options,
                ContentReport& report);

} // namespace nightfold
