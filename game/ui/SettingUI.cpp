/*
 * Drives the settings panel: two stored mute switches, and the way a whole farm leaves and enters
 * the game. An export packs the files on disk, hands the archive to the host and then offers its
 * code to the clipboard. An import moves through the pages Farm, Choose and Confirm: a file or
 * code is read into a FarmImport, TakeFarm keeps an accepted one in pendingImport_, and
 * UiCallback_ReplaceFarm installs it once a backup is made. Both directions use KeepFarmAsFile,
 * and the host's own messages come in through the receiver set in awakeFarm.
 */
#include "game/ui/SettingUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/data/FarmFolder.h"
#include "game/data/FarmTransferTexts.h"
#include "game/data/PlayerNotices.h"
#include "game/data/SaveObjectBinaryF.h"
#include "game/flow/FarmSnapshot.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/tutorial/TutorialState.h"
#include "game/ui/DeleteDataWarningUI.h"
#include "game/ui/PanelWidgets.h"

#include <cerrno>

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
    describeFarm(type);
}

void SettingUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    awakeFarm();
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
    // A missing key reads as 0 and so becomes 1. Any other value than 0 goes back to 0, so one
    // press brings an unexpected number back into the 0 or 1 range.
    settings.setInt(key, settings.getInt(key, 0) == 0 ? 1 : 0);
    settings.save();
}

void SettingUI::UiCallback_SetMusicVolume() {
    // The flip has to come first: SetMusicBtt reads the stored value again, and before the flip it
    // would show the old look.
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

// Hands the animator to PlayPanelClose and posts nothing itself. OnCloseSettingUI is posted by
// UiCallback_InactiveUI, a separate callback registered under its own name.
void SettingUI::UiCallback_OnCloseUI() {
    PlayPanelClose(_animator, time());
}

void SettingUI::UiCallback_InactiveUI() {
    CallbackSystemExtension::PostEvent(this, EventID::OnCloseSettingUI);
}

// ---- taking the farm along

namespace {
// Days since 1970 of the local clock: when the farm was last exported, and last reminded of.
const std::string kExportDayKey = "FarmExportDay";
const std::string kReminderDayKey = "FarmReminderDay";
constexpr int kReminderDays = 7;
constexpr std::string_view kReminderNotice = "export-reminder";

// Whole days by integer division, so the number changes at midnight of the local clock: second
// 172799 is still day 1, second 172800 is day 2.
int today(nf::Runtime& rt) {
    return int(rt.localClock().nowSeconds() / 86400);
}
} // namespace

void SettingUI::describeFarm(nf::ComponentType& type) {
    type.field("farmBlock", &SettingUI::farmBlock);
    type.field("farmKeeping", &SettingUI::farmKeeping);
    type.field("farmResult", &SettingUI::farmResult);
    type.field("farmProblem", &SettingUI::farmProblem);
    type.field("importBlock", &SettingUI::importBlock);
    type.field("importChoose", &SettingUI::importChoose);
    type.field("importHint", &SettingUI::importHint);
    type.field("importChooseFile", &SettingUI::importChooseFile);
    type.field("importReason", &SettingUI::importReason);
    type.field("importConfirm", &SettingUI::importConfirm);
    type.field("importSummary", &SettingUI::importSummary);
    type.method("UiCallback_ExportFarm", &SettingUI::UiCallback_ExportFarm);
    type.method("UiCallback_ImportFarm", &SettingUI::UiCallback_ImportFarm);
    type.method("UiCallback_ChooseFarmFile", &SettingUI::UiCallback_ChooseFarmFile);
    type.method("UiCallback_PasteFarmCode", &SettingUI::UiCallback_PasteFarmCode);
    type.method("UiCallback_ReplaceFarm", &SettingUI::UiCallback_ReplaceFarm);
    type.method("UiCallback_KeepFarm", &SettingUI::UiCallback_KeepFarm);
    type.method("UiCallback_CloseImport", &SettingUI::UiCallback_CloseImport);
}

void SettingUI::awakeFarm() {
    // The receiver holds a handle instead of a plain this, so a delivery that arrives when the
    // panel is gone finds null and is dropped.
    FarmTransfer::SetReceiver([panel = nf::Handle<SettingUI>(this)](const FarmTransfer::Delivery& d) {
        if (SettingUI* p = panel.get())
            p->Receive(d);
    });
    // What the farm block and the import page say while the panel is up, for scripts.
    setSnapshotPart("farmTransfer", [panel = nf::Handle<SettingUI>(this)]() -> nlohmann::json {
        SettingUI* p = panel.get();
        if (!p || !p->object().activeInHierarchy())
            return nullptr; // only while the panel is up
        // Indexed by the numeric value of FarmPage, so the names must keep the order of that enum:
        // Farm 0, Choose 1, Confirm 2.
        static constexpr const char* kPages[] = {"farm", "choose", "confirm"};
        // A text that is hidden reports as empty, even if it still holds an old line, so a script
        // reads only what is up on the panel.
        auto shown = [](const nf::Handle<nf::ui::Text>& text) {
            const nf::ui::Text* t = text.get();
            return t && t->object().activeInHierarchy() ? t->text() : std::string();
        };
        return {{"page", kPages[int(p->farmPage_)]}, {"keeping", shown(p->farmKeeping)},
                {"result", shown(p->farmResult)},    {"problem", shown(p->farmProblem)},
                {"reason", shown(p->importReason)},  {"summary", shown(p->importSummary)}};
    });
    ShowFarmPage(FarmPage::Farm);
    RemindToExport();
}

void SettingUI::onEnable() {
    // Asked anew at each showing, because the host's answer can change during a run (see
    // KeepingChanged in Receive).
    ShowKeeping();
}

// Leaving the Confirm page this way also empties pendingImport_, so a closed panel keeps no farm
// waiting for a later Replace.
void SettingUI::onDisable() {
    ShowFarmPage(FarmPage::Farm); // a panel closed midway opens on its farm block again
}

void SettingUI::onDestroy() {
    FarmTransfer::SetReceiver({});
    setSnapshotPart("farmTransfer", {});
}

// The file the settings store is bound to, or settings.json in the save folder when it has none.
// Packing, installing and reopening all take their path from here, so they work on the same file.
std::string SettingUI::SettingsFile() {
    const auto& file = runtime().settings().file();
    return (file ? *file : SaveObjectBinaryF::Folder() / "settings.json").string();
}

void SettingUI::ShowFarmPage(FarmPage page) {
    farmPage_ = page;
    SetShown(farmBlock, page == FarmPage::Farm);
    SetShown(importBlock, page != FarmPage::Farm);
    SetShown(importChoose, page == FarmPage::Choose);
    SetShown(importConfirm, page == FarmPage::Confirm);
    // pendingImport_ holds a farm on the Confirm page only, and a switch to another page drops it.
    // UiCallback_ReplaceFarm therefore has to finish with its parts before it changes the page.
    if (page != FarmPage::Confirm)
        pendingImport_ = {};
    if (page == FarmPage::Choose) {
        const FarmHost& host = FarmTransfer::Host();
        // One host callback decides both the button and the hint: without a picker the button is
        // hidden and the hint is the desktop one.
        SetShown(importChooseFile, bool(host.chooseFile));
        SetText(importHint,
                host.chooseFile ? farm_texts::ImportHintBrowser() : farm_texts::ImportHintDesktop());
    }
}

void SettingUI::ShowKeeping() {
    const FarmHost& host = FarmTransfer::Host();
    // A host that sets no keeping callback counts as a desktop.
    switch (host.keeping ? host.keeping() : FarmKeeping::Desktop) {
    case FarmKeeping::Desktop:
        SetText(farmKeeping, farm_texts::DesktopKeeping());
        break;
    case FarmKeeping::KeptForGood:
        SetText(farmKeeping, farm_texts::KeptForGood());
        break;
    case FarmKeeping::MayBeCleared:
        SetText(farmKeeping, farm_texts::MayBeCleared());
        break;
    case FarmKeeping::KeepsNothing:
        SetText(farmKeeping, farm_texts::KeepsNothing());
        break;
    }
}

// A browser that may clear the farm: a farm past its tutorial that was not exported for a week
// hears that a copy would keep it, once a week at most, the first time a week after the game
// first found the farm at risk.
void SettingUI::RemindToExport() {
    const FarmHost& host = FarmTransfer::Host();
    if (!host.keeping || host.keeping() != FarmKeeping::MayBeCleared ||
        DataHolder::LoadPlayerTutorialIndex() < TutorialState::kComplete)
        return;
    nf::Settings& settings = runtime().settings();
    const int now = today(runtime());
    // The later of the two days starts the week. With an export on day 20000 and a reminder on day
    // 19995, day 20006 is 6 days on and stays quiet, while day 20007 posts the notice. If the
    // clock is set back, the difference is negative and nothing is posted until the clock has
    // caught up.
    const int last = std::max(settings.getInt(kExportDayKey, 0), settings.getInt(kReminderDayKey, 0));
    if (last != 0 && now - last < kReminderDays)
        return;
    if (last == 0) {
        // The first start that finds the farm at risk starts the week; nothing is said yet.
        settings.setInt(kReminderDayKey, now);
        settings.save();
        return;
    }
    PlayerNotices::Post(std::string(kReminderNotice), farm_texts::ExportReminder());
    // Storing the day of the notice is what keeps the next start from posting it again.
    settings.setInt(kReminderDayKey, now);
    settings.save();
}

// The lines under the buttons share one place: what the last export made, or why it did not (in
// the danger colour, after what did work), or else how this device keeps the farm.
void SettingUI::ShowExportOutcome(const std::string& result, const std::string& problem) {
    SetText(farmResult, problem.empty() ? result : std::string());
    // At most one of the two texts is filled. A result "A" with a problem "B" empties farmResult
    // and puts "A B" into farmProblem; a result alone goes to farmResult and empties farmProblem.
    SetText(farmProblem, problem.empty() ? std::string() : result.empty() ? problem : result + " " + problem);
    if (nf::ui::Text* keeping = farmKeeping.get())
        SetShown(nf::Handle<nf::Object>(&keeping->object()), result.empty() && problem.empty());
}

// The string handed back through archive is the packed archive itself, not its code.
// UiCallback_ExportFarm makes the code from it, and UiCallback_ReplaceFarm reads it back when an
// install fails.
FarmOffer SettingUI::KeepFarmAsFile(bool beforeImport, std::string* archive) {
    nf::Runtime& rt = runtime();
    // The farm as a close now would leave it: the saves a focus loss makes (the farm by day, the
    // clock arrow and the log-out time always), then the files as they are on disk.
    rt.setFocus(false);
    // Focus is given back at once because the game goes on running after an export.
    rt.setFocus(true);
    FarmPacking packing = PackFarm(SettingsFile());
    FarmOffer offer;
    if (!packing.archive) {
        offer.error = packing.error;
        return offer;
    }
    const FarmHost& host = FarmTransfer::Host();
    if (!host.offerFile) {
        offer.error = farm_texts::ExportCouldNotBeSaved("this game has nowhere to put a file");
        return offer;
    }
    offer = host.offerFile(FarmFileName(rt.localClock().now(), beforeImport), *packing.archive);
    // The archive is moved out only after offerFile has had it, and only on success, so after a
    // failure the caller's string is as it was. A failed offer has its error wrapped into the line
    // for the player.
    if (!offer.ok)
        offer.error = farm_texts::ExportCouldNotBeSaved(offer.error);
    else if (archive)
        *archive = std::move(*packing.archive);
    return offer;
}

void SettingUI::UiCallback_ExportFarm() {
    PlayNamedSound(SoundType::ButtonClick2);
    std::string archive;
    const FarmOffer offer = KeepFarmAsFile(false, &archive);
    if (!offer.ok) {
        ShowExportOutcome({}, offer.error);
        return;
    }
    nf::Settings& settings = runtime().settings();
    // The day is stored as soon as the file is out and before the clipboard is tried, so an export
    // whose code could not be copied still counts and still clears the reminder.
    settings.setInt(kExportDayKey, today(runtime()));
    settings.save();
    PlayerNotices::Clear(kReminderNotice);
    // Set before copyText is called, because Receive ignores a CopyFinished that finds this line
    // empty.
    exportedTo_ = farm_texts::ExportedTo(offer.place);
    const FarmHost& host = FarmTransfer::Host();
    std::string why = "this device has no clipboard";
    // Without copyText the result is Failed and why keeps its first text, so the player still
    // reads where the file went, followed by the reason. An answer that is neither Failed nor
    // Copied shows the being-copied line, which a later CopyFinished replaces.
    const FarmCopy copy = host.copyText ? host.copyText(FarmCodeOf(archive), &why) : FarmCopy::Failed;
    if (copy == FarmCopy::Failed)
        ShowExportOutcome(exportedTo_, farm_texts::CodeNotCopied(why));
    else
        ShowExportOutcome(
            exportedTo_ + " " +
                (copy == FarmCopy::Copied ? farm_texts::CodeCopied() : farm_texts::CodeBeingCopied()),
            {});
}

void SettingUI::UiCallback_ImportFarm() {
    PlayNamedSound(SoundType::ButtonClick2);
    ShowFarmPage(FarmPage::Choose);
    SetText(importReason, std::string());
}

void SettingUI::UiCallback_ChooseFarmFile() {
    PlayNamedSound(SoundType::ButtonClick2);
    if (const FarmHost& host = FarmTransfer::Host(); host.chooseFile)
        host.chooseFile();
}

void SettingUI::UiCallback_PasteFarmCode() {
    PlayNamedSound(SoundType::ButtonClick2);
    const FarmHost& host = FarmTransfer::Host();
    // A host that asks for the code itself ends the call here; the clipboard is read only when
    // there is no such callback.
    if (host.askForCode) {
        host.askForCode();
        return;
    }
    std::optional<std::string> text = host.clipboardText ? host.clipboardText() : std::nullopt;
    // Text made of spaces, tabs and line breaks alone counts as no text, so the player is told
    // about the clipboard instead of a bad code.
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
        SetText(importReason, farm_texts::ClipboardHoldsNoText());
        return;
    }
    TakeFarm(ReadFarmImport(*text, FarmSource::Code));
}

void SettingUI::Receive(const FarmTransfer::Delivery& delivery) {
    using Kind = FarmTransfer::Delivery::Kind;
    switch (delivery.kind) {
    case Kind::KeepingChanged:
        ShowKeeping();
        return;
    case Kind::CopyFinished:
        // Empty until an export has succeeded in this panel; without that line there is nothing
        // for the clipboard's answer to complete.
        if (!exportedTo_.empty())
            ShowExportOutcome(exportedTo_ +
                                  (delivery.copied ? " " + farm_texts::CodeCopied() : std::string()),
                              delivery.copied ? std::string() : farm_texts::CodeNotCopied(delivery.why));
        return;
    case Kind::File:
    case Kind::Code:
        break;
    }
    // A farm handed over while the import page is not up (a file dropped on the window during
    // play): the settings open on it, when no other panel stands in the way.
    if (!object().activeInHierarchy())
        CallbackSystemExtension::PostEvent(this, EventID::OnOpenSettingUI);
    // The same test again, because the event above may have opened the panel during the call. If
    // it is still hidden, the player gets a notice and the delivery is dropped, to be handed over
    // again.
    if (!object().activeInHierarchy()) {
        PlayerNotices::Post("farm-dropped", farm_texts::ImportedWhileElsewhere());
        return;
    }
    // Coming from Confirm, this also discards the farm that waited there, so a new delivery takes
    // its place even if it is then refused.
    if (farmPage_ != FarmPage::Choose)
        ShowFarmPage(FarmPage::Choose);
    if (delivery.kind == Kind::Code) {
        TakeFarm(ReadFarmImport(delivery.code, FarmSource::Code));
        return;
    }
    std::string error;
    int code = 0;
    // The read is capped at kMaxFarmCodeChars. A failed read returns no bytes to count, so for
    // EFBIG the message is given the cap plus one as the size.
    const auto bytes = nf::files::readFile(delivery.file, &error, &code, kMaxFarmCodeChars);
    if (!bytes) {
        SetText(importReason, code == EFBIG
                                  ? farm_texts::TooLarge(false, kMaxFarmCodeChars + 1, kMaxFarmArchiveBytes)
                                  : farm_texts::FileUnreadable(PlayerNotices::Reason(code)));
        return;
    }
    TakeFarm(ReadFarmImport(*bytes, FarmSource::File));
}

void SettingUI::TakeFarm(const FarmImport& import) {
    // A refusal leads to Choose from whichever page was up, and the reason is set there, next to
    // the ways to try again.
    if (!import.ok()) {
        nf::log::info("a farm was refused: ", import.reason);
        ShowFarmPage(FarmPage::Choose);
        SetText(importReason, import.reason);
        return;
    }
    ShowFarmPage(FarmPage::Confirm);
    pendingImport_ = import;
    // player and tutorial are read without a test from here on, so ok() must imply that both are
    // set. The animal list may be null and then counts as 0 animals.
    const auto& player = *import.player;
    SetText(importSummary,
            farm_texts::ImportSummary(player.dayCounting, player.coin,
                                      player.animalList ? player.animalList->Count() : 0,
                                      import.tutorial->tutorialIndex >= TutorialState::kComplete));
}

void SettingUI::UiCallback_KeepFarm() {
    PlayNamedSound(SoundType::ButtonClick2);
    ShowFarmPage(FarmPage::Choose);
    SetText(importReason, std::string());
}

void SettingUI::UiCallback_CloseImport() {
    PlayNamedSound(SoundType::ButtonClick2);
    ShowFarmPage(FarmPage::Farm);
}

void SettingUI::UiCallback_ReplaceFarm() {
    PlayNamedSound(SoundType::ButtonClick2);
    // Replace acts only with an accepted farm on the Confirm page. After a failure the page is
    // Choose and pendingImport_ is empty, so another press does no more than click.
    if (farmPage_ != FarmPage::Confirm || !pendingImport_.ok())
        return;
    // The farm it replaces is kept as a farm file first; without that, nothing changes.
    std::string kept;
    const FarmOffer backup = KeepFarmAsFile(true, &kept);
    if (!backup.ok) {
        ShowFarmPage(FarmPage::Choose);
        SetText(importReason, farm_texts::BackupFailed(backup.error));
        return;
    }
    nf::log::info("the farm before the import is kept in ", backup.place);
    const std::string settingsFile = SettingsFile();
    std::string error;
    if (!InstallFarm(pendingImport_.parts, settingsFile, &error)) {
        // Put back what the failed write left half done: the farm that was there.
        std::string ignored;
        // The old farm is read from the copy in memory, not from the file handed to the player. An
        // error of this second install goes into ignored, so the message below still tells why the
        // import itself failed.
        if (FarmImport old = ReadFarmArchive(kept); old.ok())
            InstallFarm(old.parts, settingsFile, &ignored);
        ShowFarmPage(FarmPage::Choose);
        SetText(importReason, farm_texts::InstallFailed(error));
        return;
    }
    nf::Runtime& rt = runtime();
    // Opened again on the path InstallFarm was given, and before the two volume calls, so that
    // they run with the store as it stands after the install.
    rt.settings().open(settingsFile);
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SetMusicVolume();
        audio->SetSoundVolume();
    }
    nf::log::info("a farm of Nightfold ", pendingImport_.gameVersion,
                  " was imported; the game starts again on it");
    // As the data reset does: nothing of this run is left when the imported farm begins.
    DeleteDataWarningUI::RestartGame(rt);
}

} // namespace nightfold
