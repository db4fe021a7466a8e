#pragma once
// A reusable close component for a panel whose animator has a "Close" state: the close button
// plays that state (starting the clock again if a pause would hold it), and the state's end event
// calls UiCallback_InactiveUI, which posts the panel's close event.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class CloseUI : public nf::Cloneable<CloseUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "CloseUI";

    nf::Handle<nf::Animator> _animator;

    void OnCloseUI();
    void UiCallback_InactiveUI();

protected:
    void awake() override;
};

} // namespace nightfold
