#pragma once
// The settings panel: music and sound switches (stored at once in the settings store, applied to
// the mixer), a rate-us button and the way to delete all data, which asks first through the
// confirmation panel (DeleteDataWarningUI).

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class SettingUI : public nf::Cloneable<SettingUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "SettingUI";

    nf::Handle<nf::Object> musicButton; // the music switch's "on" look
    nf::Handle<nf::Object> soundButton; // the sound switch's "on" look
    // The "off" looks, shown whenever the "on" look is not (optional).
    nf::Handle<nf::Object> musicOffButton;
    nf::Handle<nf::Object> soundOffButton;
    nf::Handle<nf::Animator> _animator;

    void SetSoundBtt();
    void SetMusicBtt();
    void UiCallback_SetMusicVolume();
    void UiCallback_SetSoundVolume();
    void UiCallback_RateUsBtt();
    void UiCallback_DeleteDataBtt();
    void UiCallback_OnCloseUI();
    void UiCallback_InactiveUI();

protected:
    void awake() override;
    // The panel is created and hidden at once, so its first start is its first showing.
    void start() override;

private:
    // Stores the opposite of the stored value (1 muted, 0 or missing on) and flushes the store.
    void Flip(const std::string& key);
};

} // namespace nightfold
