#pragma once
// QuestLogUI: the quest log panel. It shows the player's held quests (at most three), one pooled
// QuestItem each, redrawn every time the log opens. A claimed quest, and a quest whose replacement
// video finished, is replaced by a quest drawn at random from the day's offer among those whose
// (object, action) pair no held quest has.
//
// The log neither pauses the game nor raises the panel flag, so the farm runs on while it is open:
// each notice of progress refreshes the slots shown, and a quest reaching its target shows its claim
// button at once.
//
// When the day offers no candidate, the quest is kept: after a claim it stays shown with its
// progress at 0 (its reward is paid) and no claim button; after a video it stays as it was. Both
// are logged.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/content/CatalogueRecords.h"
#include "game/data/List.h"
#include "game/data/PlayerRecords.h"
#include "game/services/CallbackSystemHandler.h"

#include <memory>
#include <vector>

namespace nf {
class ComponentType;
}

namespace nightfold {

class QuestItem;

class QuestLogUI : public nf::Cloneable<QuestLogUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "QuestLogUI";

    nf::Handle<nf::Object> slotQuest;                       // parent of the quest slots
    std::vector<std::shared_ptr<const Quest>> newQuestList; // scratch: the latest candidates
    nf::Handle<nf::Animator> _animator;
    int32_t currentDayCount = 0; // the day whose offer replacements come from

    void GetDayCounting();
    void LoadDailyQuest();
    void ClearQuestLog();
    const std::vector<std::shared_ptr<const Quest>>& GetValidQuestListNotContainPlayerQuest();
    // Whether some held quest has the same (object, action) pair as `currentQuest`.
    static bool CheckDuplicateCurrentQuestInPlayerQuestList(const Quest& currentQuest,
                                                            const List<PlayerQuestData>& playerQuestList);
    // Replaces the slot's quest by one drawn from `quest`; with none to draw, keeps it (see above).
    void SetupNewRandomQuest(QuestItem& param, const std::vector<std::shared_ptr<const Quest>>& quest);
    // The slots shown, in order.
    std::vector<QuestItem*> ShownSlots() const;

    // ---- buttons and animation events
    void OnCloseUI();
    void UiCallback_InactiveUI();

protected:
    void awake() override;

private:
    void Replace(const Payload& slot);
    void RefreshShownSlots();
    QuestItem* TakeSlot(int32_t questId);
};

} // namespace nightfold
