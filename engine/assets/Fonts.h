#pragma once
// The package's fonts for the UI: every TrueType file below "assets/fonts".

namespace nf::ui {
class UiSystem;
}

namespace nf::assets {

class Package;

// Registers every TrueType file below "assets/fonts" of the package with `ui` under its file name
// without extension ("Comfortaa-Bold"); the first in name order becomes the default unless one is
// set already. Returns how many loaded; each file that would not load is logged as an error.
int loadFonts(const Package& package, ui::UiSystem& ui);

} // namespace nf::assets
