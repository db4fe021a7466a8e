#pragma once
// The player's preferences for reading and watching the game: the language, the text size and
// reduced motion, kept in the settings.
//
// The language at play: the one the settings keep (chosen in the settings panel), else
// the first the system asks for that the game speaks (LANG on the desktop, navigator.languages in
// the browser), else English. It reaches every text: the templates' texts through the UI's
// translator, the code's and the content's through Texts (Texts.h).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {
class Runtime;
class Settings;
namespace assets {
class Package;
}
} // namespace nf

namespace nightfold {

// The settings' key of the player's choice (a code of kLanguages; missing: the system's).
inline constexpr std::string_view kLanguageSettingKey = "language";

// A language's own name, as its speakers write it ("Deutsch"), for the settings' choice.
std::string_view LanguageName(std::string_view code);

// What the system asks for before the player chooses.
struct SystemPreferences {
    std::vector<std::string> languages; // the first first ("de_DE.UTF-8", "de-DE"); none: English
    bool reducedMotion = false;         // the browser's prefers-reduced-motion
};

// Installs the translator, uses the language the settings or the system ask for and the stored
// text size. The package stays at hand for a later change of language.
void StartPreferences(nf::Runtime& runtime, std::shared_ptr<const nf::assets::Package> package,
                      SystemPreferences system);
// The language the settings and the system ask for, among those the game speaks.
std::string PreferredLanguage(const nf::Settings& settings);
// Stores the player's choice and shows every text in it at once.
void ChooseLanguage(nf::Runtime& runtime, std::string_view code);
// The language after `code` in the settings' list, round to the first.
std::string NextLanguage(std::string_view code);

// The text size: normal, large, larger (the settings keep its number).
enum class TextSize { Normal = 0, Large = 1, Larger = 2 };
inline constexpr std::string_view kTextSizeSettingKey = "textSize";
TextSize StoredTextSize(const nf::Settings& settings);
// How many times its size every text is drawn at.
float TextScaleOf(TextSize size);
// Stores the size and draws every text at it at once.
void ChooseTextSize(nf::Runtime& runtime, TextSize size);
// The size's name in the player's language.
std::string TextSizeName(TextSize size);

// Reduced motion: no screen shake, shorter flights and glides. The settings keep the player's
// choice (1 on, 0 off); without one, the system's wish holds.
inline constexpr std::string_view kReducedMotionSettingKey = "reducedMotion";
bool ReducedMotion(const nf::Settings& settings);
// Stores the choice and tells the UI (whose glides follow it).
void ChooseReducedMotion(nf::Runtime& runtime, bool reduced);
// The time a flight or glide of `seconds` takes as the player wants motion (UiSystem::motionSeconds).
float MotionSeconds(const nf::Runtime& runtime, float seconds);

} // namespace nightfold
