/*
 * Adds the quest and achievement component types to the registry it is given, so that scene files
 * and templates can name them; registerGameComponents calls it last, after the engine's and the
 * other game components.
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
    registry.add<QuestLogButton>();
    registry.add<ArchivementButton>();
    registry.add<QuestLogUI>();
    registry.add<QuestItem>();
    registry.add<QuestAdUI>();
    registry.add<ArchivementUI>();
    registry.add<ArchivementItem>();
}

} // namespace nightfold
