/*
 * Reads the language, text size and motion choice from the settings, falls back to the system's
 * wishes or a default, and applies them to the texts and the UI. StartPreferences must run first:
 * it fills the shared record from which later calls take the package and the system's wishes. The
 * Choose functions save the choice before they apply it, and pass over the UI when there is no UI
 * system.
 */
#include "game/content/PlayerPreferences.h"

#include "engine/assets/Package.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Texts.h"

namespace nightfold {

namespace {

struct Languages {
    std::shared_ptr<const nf::assets::Package> package;
    SystemPreferences system;
};

Languages& languages() {
    static Languages l;
    return l;
}

// Texts::use goes back to English before it reads a catalogue, so the UI is told of a change even
// after a failure.
void use(nf::Runtime& runtime, const std::string& code) {
    if (code == Texts::current().language())
        return;
    std::string error;
    // Without a package Texts::use is not called and error stays empty, which picks the second
    // wording.
    if (!languages().package || !Texts::use(*languages().package, code, &error))
        nf::log::warning("the texts stay in English: ", error.empty() ? "no content package" : error);
    if (auto* ui = runtime.findSystem<nf::ui::UiSystem>())
        ui->languageChanged();
}

} // namespace

std::string_view LanguageName(std::string_view code) {
    constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"en", "English"}, {"de", "Deutsch"},           {"fr", "Français"},
        {"es", "Español"}, {"pt_BR", "Português (BR)"}, {"ru", "Русский"}};
    for (const auto& [c, name] : kNames)
        if (c == code)
            return name;
    // An unknown code comes back as the caller's own view, so its string must outlive the result.
    return code;
}

void StartPreferences(nf::Runtime& runtime, std::shared_ptr<const nf::assets::Package> package,
                      SystemPreferences system) {
    // Stored first, because ReducedMotion and PreferredLanguage below fall back to it.
    languages() = {std::move(package), std::move(system)};
    runtime.system<nf::ui::UiSystem>().setTextScale(TextScaleOf(StoredTextSize(runtime.settings())));
    runtime.system<nf::ui::UiSystem>().setReducedMotion(ReducedMotion(runtime.settings()));
    runtime.system<nf::ui::UiSystem>().setTranslator(
        [](std::string_view context, std::string_view source) { return TrContent(context, source); });
    use(runtime, PreferredLanguage(runtime.settings()));
}

std::string PreferredLanguage(const nf::Settings& settings) {
    const std::string chosen = settings.getString(std::string(kLanguageSettingKey));
    // A stored code counts only if kLanguages holds it; otherwise the system's list decides.
    for (std::string_view code : kLanguages)
        if (chosen == code)
            return chosen;
    return chooseLanguage(languages().system.languages);
}

void ChooseLanguage(nf::Runtime& runtime, std::string_view code) {
    runtime.settings().setString(std::string(kLanguageSettingKey), std::string(code));
    runtime.settings().save();
    // Asking PreferredLanguage again means that a code outside kLanguages leads to the system's
    // language, not to a failed load.
    use(runtime, PreferredLanguage(runtime.settings()));
}

std::string NextLanguage(std::string_view code) {
    // The remainder takes the last code round to the first; a code not in the list gives the first
    // too.
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i] == code)
            return std::string(kLanguages[(i + 1) % kLanguages.size()]);
    return std::string(kLanguages.front());
}

TextSize StoredTextSize(const nf::Settings& settings) {
    const int size = settings.getInt(std::string(kTextSizeSettingKey), 0);
    // The range is tested before the cast, so a stored 3 or -1 reads as Normal.
    return size >= 0 && size <= 2 ? TextSize(size) : TextSize::Normal;
}

float TextScaleOf(TextSize size) {
    switch (size) {
    case TextSize::Large:
        return 1.2f;
    case TextSize::Larger:
        return 1.4f;
    default:
        return 1.0f;
    }
}

void ChooseTextSize(nf::Runtime& runtime, TextSize size) {
    runtime.settings().setInt(std::string(kTextSizeSettingKey), int(size));
    runtime.settings().save();
    if (auto* ui = runtime.findSystem<nf::ui::UiSystem>())
        ui->setTextScale(TextScaleOf(size));
}

std::string TextSizeName(TextSize size) {
    switch (size) {
    case TextSize::Large:
        return Tr(GameText::TextSizeLarge);
    case TextSize::Larger:
        return Tr(GameText::TextSizeLarger);
    default:
        return Tr(GameText::TextSizeNormal);
    }
}

bool ReducedMotion(const nf::Settings& settings) {
    const std::string key(kReducedMotionSettingKey);
    // hasKey tells a stored 0 from no choice: the player's 0 wins even when the system asks for
    // reduced motion.
    return settings.hasKey(key) ? settings.getInt(key, 0) != 0 : languages().system.reducedMotion;
}

void ChooseReducedMotion(nf::Runtime& runtime, bool reduced) {
    runtime.settings().setInt(std::string(kReducedMotionSettingKey), reduced ? 1 : 0);
    runtime.settings().save();
    if (auto* ui = runtime.findSystem<nf::ui::UiSystem>())
        ui->setReducedMotion(reduced);
}

float MotionSeconds(const nf::Runtime& runtime, float seconds) {
    const auto* ui = runtime.findSystem<nf::ui::UiSystem>();
    return ui ? ui->motionSeconds(seconds) : seconds;
}

} // namespace nightfold
