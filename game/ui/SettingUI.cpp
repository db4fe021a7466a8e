#include "game/ui/SettingUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "game/content/PlayerPreferences.h"
#include "game/content/Texts.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

void SettingUI::describe(nf::ComponentType& type) {
    type.field("musicButton", &SettingUI::musicButton);
    type.field("soundButton", &SettingUI::soundButton);
    type.field("musicOffButton", &SettingUI::musicOffButton);
    type.field("soundOffButton", &SettingUI::soundOffButton);
    type.field("motionButton", &SettingUI::motionButton);
    type.field("motionOffButton", &SettingUI::motionOffButton);
    type.field("languageText", &SettingUI::languageText);
    type.field("textSizeText", &SettingUI::textSizeText);
    type.method("UiCallback_SetReducedMotion", &SettingUI::UiCallback_SetReducedMotion);
    type.method("UiCallback_NextLanguage", &SettingUI::UiCallback_NextLanguage);
    type.method("UiCallback_NextTextSize", &SettingUI::UiCallback_NextTextSize);
    type.method("UiCallback_SetMusicVolume", &SettingUI::UiCallback_SetMusicVolume);
    type.method("UiCallback_SetSoundVolume", &SettingUI::UiCallback_SetSoundVolume);
    type.method("UiCallback_RateUsBtt", &SettingUI::UiCallback_RateUsBtt);
    type.method("UiCallback_DeleteDataBtt", &SettingUI::UiCallback_DeleteDataBtt);
    type.method("UiCallback_OnCloseUI", &SettingUI::UiCallback_OnCloseUI);
    type.method("UiCallback_InactiveUI", &SettingUI::UiCallback_InactiveUI);
}

void SettingUI::awake() {
    _animator = object().getComponent<nf::Animator>();
}

void SettingUI::start() {
    SetSoundBtt();
    SetMusicBtt();
    ShowChoices();
}

namespace {
void showLook(const nf::Handle<nf::Object>& on, const nf::Handle<nf::Object>& off, bool isOn) {
    SetShown(on, isOn);
    SetShown(off, !isOn);
}
} // namespace

void SettingUI::SetSoundBtt() {
    showLook(soundButton, soundOffButton, runtime().settings().getInt(AudioManager::soundKey, 0) == 0);
}

void SettingUI::SetMusicBtt() {
    showLook(musicButton, musicOffButton, runtime().settings().getInt(AudioManager::musicKey, 0) == 0);
}

void SettingUI::Flip(const std::string& key) {
    nf::Settings& settings = runtime().settings();
    settings.setInt(key, settings.getInt(key, 0) == 0 ? 1 : 0);
    settings.save();
}

void SettingUI::UiCallback_SetMusicVolume() {
    Flip(AudioManager::musicKey);
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetMusicVolume();
    SetMusicBtt();
    PlayNamedSound(SoundType::ButtonClick2);
}

void SettingUI::UiCallback_SetSoundVolume() {
    Flip(AudioManager::soundKey);
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetSoundVolume();
    SetSoundBtt();
    // After the change: switching sound off is silent, switching it on clicks.
    PlayNamedSound(SoundType::ButtonClick2);
}

void SettingUI::ShowChoices() {
    const nf::Settings& settings = runtime().settings();
    showLook(motionButton, motionOffButton, ReducedMotion(settings));
    SetText(languageText, std::string(LanguageName(Texts::current().language())));
    SetText(textSizeText, TextSizeName(StoredTextSize(settings)));
}

void SettingUI::TellTextsChanged() {
    ShowChoices();
    CallbackSystemExtension::PostEvent(this, EventID::OnTextsChanged);
}

void SettingUI::UiCallback_SetReducedMotion() {
    ChooseReducedMotion(runtime(), !ReducedMotion(runtime().settings()));
    ShowChoices();
    PlayNamedSound(SoundType::ButtonClick2);
}

void SettingUI::UiCallback_NextLanguage() {
    ChooseLanguage(runtime(), NextLanguage(Texts::current().language()));
    TellTextsChanged();
    PlayNamedSound(SoundType::ButtonClick2);
}

void SettingUI::UiCallback_NextTextSize() {
    const int next = (int(StoredTextSize(runtime().settings())) + 1) % 3;
    ChooseTextSize(runtime(), TextSize(next));
    TellTextsChanged();
    PlayNamedSound(SoundType::ButtonClick2);
}

void SettingUI::UiCallback_RateUsBtt() {
    PlayNamedSound(SoundType::ButtonClick2);
}

void SettingUI::UiCallback_DeleteDataBtt() {
    PlayNamedSound(SoundType::ButtonClick2);
    CallbackSystemExtension::PostEvent(this, EventID::OnOpenDeleteDataWarning);
}

void SettingUI::UiCallback_OnCloseUI() {
    PlayPanelClose(_animator, time());
}

void SettingUI::UiCallback_InactiveUI() {
    CallbackSystemExtension::PostEvent(this, EventID::OnCloseSettingUI);
}

} // namespace nightfold
