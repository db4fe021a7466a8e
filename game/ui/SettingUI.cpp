#include "game/ui/SettingUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

void SettingUI::describe(nf::ComponentType& type) {
    type.field("musicButton", &SettingUI::musicButton);
    type.field("soundButton", &SettingUI::soundButton);
    type.field("musicOffButton", &SettingUI::musicOffButton);
    type.field("soundOffButton", &SettingUI::soundOffButton);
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
