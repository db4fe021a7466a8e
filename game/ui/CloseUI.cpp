/*
 * Closes a panel in two steps: OnCloseUI starts the Close animation, and UiCallback_InactiveUI
 * later posts the event that reports the panel closed.
 */
#include "game/ui/CloseUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/services/AnimationStringName.h"
#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

void CloseUI::describe(nf::ComponentType& type) {
    type.method("OnCloseUI", &CloseUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &CloseUI::UiCallback_InactiveUI);
}

void CloseUI::awake() {
    _animator = object().getComponent<nf::Animator>();
}

void CloseUI::OnCloseUI() {
    if (nf::Animator* animator = _animator.get())
        animator->play(AnimationStringName::Close);
    // Only a fully stopped clock is restarted; any other time scale is left as it is.
    if (time().timeScale() == 0)
        time().setTimeScale(1);
}

// This component closes the achievements panel, whose close event it posts.
void CloseUI::UiCallback_InactiveUI() {
    CallbackSystemExtension::PostEvent(this, EventID::OnCloseArchivementUI);
}

} // namespace nightfold
