#pragma once
// The settings panel: music and sound switches (stored at once in the settings store, applied to
// the mixer), a rate-us button and the way to delete all data, which asks first through the
// confirmation panel (DeleteDataWarningUI). Its farm block takes the farm along: Export farm
// makes one file of the whole farm and a code of it; Import farm takes such a file or code,
// checks it whole, keeps the farm it replaces as a file first and starts the game again on it.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/data/FarmArchive.h"
#include "game/data/FarmTransfer.h"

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

    // ---- taking the farm along (the farm block and the import page of the template)
    nf::Handle<nf::Object> farmBlock;        // Export farm, Import farm and the lines under them
    nf::Handle<nf::ui::Text> farmKeeping;    // how this device keeps the farm
    nf::Handle<nf::ui::Text> farmResult;     // what the last export made
    nf::Handle<nf::ui::Text> farmProblem;    // why it failed (the danger colour)
    nf::Handle<nf::Object> importBlock;      // the import page, in the farm block's place
    nf::Handle<nf::Object> importChoose;     // where the farm comes from
    nf::Handle<nf::ui::Text> importHint;     // drop a file / choose a file, or paste a code
    nf::Handle<nf::Object> importChooseFile; // only where the page has a file picker
    nf::Handle<nf::ui::Text> importReason;   // why the last file or code was refused
    nf::Handle<nf::Object> importConfirm;    // what is coming, and Replace or Keep
    nf::Handle<nf::ui::Text> importSummary;

    void UiCallback_ExportFarm();
    void UiCallback_ImportFarm();
    void UiCallback_ChooseFarmFile();
    void UiCallback_PasteFarmCode();
    void UiCallback_ReplaceFarm();
    void UiCallback_KeepFarm();
    void UiCallback_CloseImport();

    // A farm the player handed the game (a file, a code): checked, then offered for confirmation.
    void TakeFarm(const FarmImport& import);

protected:
    void awake() override;
    // The panel is created and hidden at once, so its first start is its first showing.
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Stores the opposite of the stored value (1 muted, 0 or missing on) and flushes the store.
    void Flip(const std::string& key);

    static void describeFarm(nf::ComponentType& type);
    void awakeFarm();
    void RemindToExport();
    enum class FarmPage { Farm, Choose, Confirm };
    void ShowFarmPage(FarmPage page);
    void ShowKeeping();
    void ShowExportOutcome(const std::string& result, const std::string& problem);
    void Receive(const FarmTransfer::Delivery& delivery);
    // Makes the saves a focus loss makes, packs the farm on disk and hands it to the player;
    // the code of it in `code`. The place it went, or the reason it did not.
    FarmOffer KeepFarmAsFile(bool beforeImport, std::string* code);
    std::string SettingsFile();

    FarmPage farmPage_ = FarmPage::Farm;
    FarmImport pendingImport_;
    std::string exportedTo_; // the last export's line, for the clipboard's answer to complete
};

} // namespace nightfold
