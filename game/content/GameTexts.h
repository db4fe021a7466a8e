#pragma once
// GameText: every text the game's code writes for the player, in English, the language the
// catalogue of texts (Texts) translates from. Templates, scene files and the catalogue's records
// carry their own texts; these are the ones only the code knows: counters' words, levels, the
// house's sign, the test video's card and the notices about the farm's files.
//
// A text with `%d` or `%s` takes values in that order (`%1$s` names one by place, for a
// language that needs another order); a text with a plural has one form per number the
// language tells apart. The content check holds every language to this table.

#include <array>
#include <cstddef>
#include <string_view>

namespace nightfold {

enum class GameText {
    Day,
    IncomePerMinute,
    HouseLevel,
    AnimalLevel,
    PetLevel,
    Max,
    SignOpen,
    SignClosed,
    AdThanks,
    AdRewardIn,
    QuestSwap,
    NoticeCount,
    SaveFailed,
    DiskFull,
    DiskReadOnly,
    FolderNotWritable,
    FolderInTheWay,
    DiskError,
    DiskRefused,
    DamagedFileKept,
    OlderSaveLoaded,
    NewFarmBegun,
    TutorialRestarts,
    NoWelcomeBack,
    BrowserKeepsNothing,
    BrowserRefused,
    BrowserStorageFull,
    BrowserStorageRefused,
    TextSizeNormal,
    TextSizeLarge,
    TextSizeLarger,
    Count
};

struct GameTextEntry {
    GameText key;
    std::string_view context; // which of two meanings of the same words, when it matters
    std::string_view english;
    std::string_view englishPlural; // empty: no plural forms
    std::string_view comment;       // for the translator
};

inline constexpr std::array<GameTextEntry, size_t(GameText::Count)> kGameTexts{{
    {GameText::Day, "", "Day %d", "", "The day counter at the top of the screen."},
    {GameText::IncomePerMinute, "", "%dg/min", "",
     "The coins the house pays a minute, in the HUD's small income pill."},
    {GameText::HouseLevel, "", "House level %d", "", "The animal house's level, in the shop."},
    {GameText::AnimalLevel, "", "LV%d", "", "The house level an animal needs, on its shop slot (short)."},
    {GameText::PetLevel, "", "LEVEL %d", "", "A pet's level, or the house level it needs, on its shop slot."},
    {GameText::Max, "", "MAX", "", "A pet or an achievement at its last level (short)."},
    {GameText::SignOpen, "sign", "OPEN", "", "The animal house's sign by day (short, capitals)."},
    {GameText::SignClosed, "sign", "CLOSE", "", "The animal house's sign at night (short, capitals)."},
    {GameText::AdThanks, "", "Thanks for watching!", "", "The test video's card once it has played."},
    {GameText::AdRewardIn, "", "Reward in %d s", "Reward in %d s", "The test video's countdown, in seconds."},
    {GameText::QuestSwap, "", "Watch a short video to swap \"%s\" for a new quest.", "",
     "%s is the quest's name; put it in your language's quotation marks."},
    {GameText::NoticeCount, "", "%d of %d", "", "Which of the waiting notices is shown: 1 of 3."},
    {GameText::SaveFailed, "", "Your farm could not be saved: %s. The game will try again at the next save.",
     "", "%s is one of the reasons below (\"the disk is full\")."},
    {GameText::DiskFull, "", "the disk is full", "", "Why a save failed, inside the sentence above."},
    {GameText::DiskReadOnly, "", "the disk is read-only", "", "Why a save failed."},
    {GameText::FolderNotWritable, "", "the game may not write in its data folder", "", "Why a save failed."},
    {GameText::FolderInTheWay, "", "a folder stands where its file should be", "", "Why a save failed."},
    {GameText::DiskError, "", "the disk reported an error", "", "Why a save failed."},
    {GameText::DiskRefused, "", "the disk refused it", "",
     "Why a save failed, when the system gives no reason."},
    {GameText::DamagedFileKept, "", "The damaged file is kept as %s.", "",
     "Follows each notice about a damaged file; %s is where the file was put aside."},
    {GameText::OlderSaveLoaded, "",
     "Your farm's last save was damaged, so the save before it was loaded: a little progress may be missing.",
     "", ""},
    {GameText::NewFarmBegun, "",
     "Your farm's save was damaged and no good copy of it was found, so a new farm has begun.", "", ""},
    {GameText::TutorialRestarts, "", "The tutorial's save was damaged, so the tutorial starts again.", "",
     ""},
    {GameText::NoWelcomeBack, "",
     "The time you left the farm could not be read, so there is no welcome-back reward this time.", "", ""},
    {GameText::BrowserKeepsNothing, "",
     "This browser keeps nothing for this page (a private window, or storage switched off): your farm lasts "
     "only while the page stays open.",
     "", ""},
    {GameText::BrowserRefused, "",
     "Your farm could not be kept in this browser: %s. The game will try again at the next save.", "",
     "%s is one of the two reasons below."},
    {GameText::BrowserStorageFull, "", "its storage for the page is full", "",
     "Why the browser kept nothing."},
    {GameText::BrowserStorageRefused, "", "its storage refused it (%s)", "",
     "Why the browser kept nothing; %s is the browser's own word for it."},
    {GameText::TextSizeNormal, "text size", "Normal", "", "The settings' text size: as the game is made."},
    {GameText::TextSizeLarge, "text size", "Large", "", "The settings' text size: a step larger (short)."},
    {GameText::TextSizeLarger, "text size", "Larger", "", "The settings' text size: the largest (short)."},
}};

constexpr bool gameTextsInOrder() {
    for (size_t i = 0; i < kGameTexts.size(); ++i)
        if (size_t(kGameTexts[i].key) != i)
            return false;
    return true;
}
static_assert(gameTextsInOrder(), "kGameTexts lists every GameText once, in the order of the enumeration");

inline const GameTextEntry& entryOf(GameText text) {
    return kGameTexts[size_t(text)];
}

} // namespace nightfold
