#pragma once
// The tutorial overlay: a pointer that glides to what the current step asks the player to tap, a
// hand shown once it is there and the step's tip beside it. The game controller's tutorial state
// (game/tutorial) decides when a step shows and posts OnPlayTutorial1 ... OnPlayTutorial6 every frame
// while it does; each post runs one pass of the step's routine here, so the pointer closes half the
// remaining distance per frame. OnCloseTutorial (posted by whatever the step asked for) ends the step:
// the index is raised and stored, and after the last step the overlay is destroyed.
//
// The overlay takes no taps: none of its pictures is a raycast target, so the controls beneath it
// stay usable while a step shows.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

// The pointer's world face: reading gives its world point, writing places it over a world point
// through the main camera. The tutorial itself works in the overlay's own coordinates.
class PointerTutorialUI : public nf::Cloneable<PointerTutorialUI> {
public:
    static void describe(nf::ComponentType&) {}
    static constexpr std::string_view kTypeName = "PointerTutorialUI";

    std::optional<nf::Vec2> Position() const;
    void SetPosition(nf::Vec2 world);
};

class TutorialController : public nf::Cloneable<TutorialController> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "TutorialController";

    // Squared distance (overlay pixels) under which the pointer counts as arrived.
    static constexpr float kArrivedSqr = 0.5f;

    // ---- set in the template
    nf::Handle<nf::Object> pointerTutorial;
    nf::Handle<nf::Object> handTutorial;
    nf::Handle<nf::ui::Text> tipText;
    // The box around the tip, kept on screen beside the pointer (optional).
    nf::Handle<nf::Object> tipBox;

    // Taken from pointerTutorial at creation.
    nf::Handle<nf::ui::RectTransform> pointerRectTransform;
    // The current target in the overlay's local coordinates.
    nf::Vec2 resultPosition{};

    // The pointer's local position in the overlay.
    nf::Vec2 Position() const;
    void SetPosition(nf::Vec2 local);

    void PlayTutorialStep1();
    void PlayTutorialStep2();
    void PlayTutorialStep3();
    void PlayTutorialStep4();
    void PlayTutorialStep5();
    void PlayTutorialStep6();

    // One movement of the pointer towards a world point or a screen point.
    void MovePointerToWorldPoint(nf::Vec2 target, int indexTutorial);
    void MovePointerToRectTransform(nf::Vec2 screenTarget, int indexTutorial);
    static std::string GetTutorialToolTipText(int index);
    // Ends the step showing (OnCloseTutorial).
    void OnCloseUI();

    // Whether the hand is shown (the pointer has arrived).
    bool HandShown() const;

protected:
    void awake() override;

private:
    void Show();
    void HideHand();
    void MovePointerToLocal(nf::Vec2 local, int indexTutorial);
    void PlaceTip();
    nf::Routine OpenAnimalHouseTutorial();
    nf::Routine OnBuyNewAnimalTutorial();
    nf::Routine OnCollecttingItemTutorial();
    nf::Routine OnOpenMarketTutorial();
    nf::Routine OnSellItemTutorial();
    nf::Routine OnTapBeastTutorial();
    // The step-2 and step-5 passes: open the panel first when it is not open, then point at the
    // marked button on it.
    nf::Routine PointAtMarkedButtonOn(bool shop, int indexTutorial);
    void PointAtWorldObjectOfType(std::string_view componentType, int indexTutorial);
};

} // namespace nightfold
