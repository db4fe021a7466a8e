#pragma once
// ArchivementUI: the achievements panel. It pauses the game while shown. Its slots, one per player
// entry in the player's order, are taken from the pool at its first showing and kept for the run;
// every later showing refreshes the same slots from the store.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/ScrollView.h"

#include <vector>

namespace nf {
class ComponentType;
}

namespace nightfold {

class ArchivementItem;

class ArchivementUI : public nf::Cloneable<ArchivementUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ArchivementUI";

    nf::Handle<nf::Animator> _animator;
    nf::Handle<nf::Object> slotPos;                        // parent of the slots
    std::vector<nf::Handle<nf::Object>> archivementObject; // the slots made, in order
    nf::Handle<nf::ui::ScrollView> scrollView;             // the list the slots scroll in

    // Takes one slot per player entry from the pool and draws it.
    void LoadArchivement();
    // Redraws the slots from the store; the first call makes them.
    void ReLoadArchivement();
    void ClearArchivementUI();
    // Scrolls the first slot with a reward to claim into view (a player opens the panel for it).
    void ShowFirstClaimable();

    // ---- buttons and animation events
    void OnCloseUI();
    void UiCallback_InactiveUI();

protected:
    void awake() override;

private:
    bool loaded_ = false;
};

} // namespace nightfold
