/*
 * Adds the quest and achievement components to the registry under the names that scene files and
 * templates use for them, so changing a string here also means changing the content that names it.
 */
#include "game/quests/QuestRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/quests/ArchivementItem.h"
#include "game/quests/ArchivementUI.h"
#include "game/quests/QuestAdUI.h"
#include "game/quests/QuestButtons.h"
#include "game/quests/QuestItem.h"
#include "game/quests/QuestLogUI.h"

namespace nightfold {

void registerGameQuestComponents(nf::ComponentRegistry& registry) {
    registry.add<QuestLogButton>("QuestLogButton");
    registry.add<ArchivementButton>("ArchivementButton");
    registry.add<QuestLogUI>("QuestLogUI");
    registry.add<QuestItem>("QuestItem");
    registry.add<QuestAdUI>("QuestAdUI");
    registry.add<ArchivementUI>("ArchivementUI");
    registry.add<ArchivementItem>("ArchivementItem");
}

} // namespace nightfold
