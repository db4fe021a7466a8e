#pragma once
// The HUD's quest-log and achievements buttons. Both follow the time of day like every BaseButton
// (grey at night, and then a tap opens nothing) and carry a notice badge that tells the player a
// reward is waiting. The badge is recomputed from the store each time the matching notice event
// arrives (every report of progress, every claim), whether the panel is open or not.

#include "game/ui/BaseButton.h"

namespace nightfold {

class QuestLogButton : public nf::Cloneable<QuestLogButton, BaseButton> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "QuestLogButton";

    nf::Handle<nf::Object> noticeObject; // the badge

    // The badge shows while some active quest has reached its target.
    void SetNoticeQuest();
    // Opens the quest log by day; at night nothing happens.
    void UiCallback_OpenQuestLogButton();

protected:
    void OnStart() override;
};

class ArchivementButton : public nf::Cloneable<ArchivementButton, BaseButton> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ArchivementButton";

    nf::Handle<nf::Object> noticeObject; // the badge

    // The badge shows while some achievement has reached the target of its current level; one whose
    // levels are all claimed never lights it.
    void SetNoticeArchivement();
    // Opens the achievements panel by day; at night nothing happens.
    void UiCallback_OpenArchivementButton();

protected:
    void OnStart() override;
};

} // namespace nightfold
