/*
 * Runs a countdown card and reports how it ended to the local ad service. Waking fills the
 * countdown and draws it, then updates lower it and redraw until it runs out. Both button
 * callbacks go through End, which passes on only the first result.
 */
#include "game/ads/AdTestCard.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/ads/LocalAdvertisement.h"

#include <algorithm>
#include <cmath>

namespace nightfold {

void AdTestCard::describe(nf::ComponentType& type) {
    type.field("videoLength", &AdTestCard::videoLength);
    type.field("_countdownText", &AdTestCard::_countdownText);
    type.field("_placementText", &AdTestCard::_placementText);
    type.field("placements", &AdTestCard::placements);
    type.field("titles", &AdTestCard::titles);
    type.field("_progressFill", &AdTestCard::_progressFill);
    type.field("_skipButton", &AdTestCard::_skipButton);
    type.field("_closeButton", &AdTestCard::_closeButton);
    type.method("UiCallback_Skip", &AdTestCard::UiCallback_Skip);
    type.method("UiCallback_Close", &AdTestCard::UiCallback_Close);
}

void AdTestCard::awake() {
    remaining_ = videoLength;
    Show();
}

std::string AdTestCard::TitleOf(const std::string& placementId) const {
    // Stops at the shorter list, so an id without a matching title falls through to the id itself.
    for (size_t i = 0; i < placements.size() && i < titles.size(); ++i)
        if (placements[i] == placementId)
            return titles[i];
    return placementId;
}

void AdTestCard::SetPlacement(const std::string& placementId) {
    if (nf::ui::Text* text = _placementText.get())
        text->setText(TitleOf(placementId));
}

void AdTestCard::update() {
    if (ended_ || IsOver())
        return;
    remaining_ -= time().unscaledDeltaTime();
    Show();
}

void AdTestCard::Show() {
    const bool over = IsOver();
    // Rounds up: 4.2 seconds left reads "5 s", and "0 s" does not appear while time remains.
    if (nf::ui::Text* text = _countdownText.get())
        text->setText(over ? std::string("Thanks for watching!")
                           : "Reward in " + std::to_string(int(std::ceil(remaining_))) + " s");
    if (nf::ui::RectTransform* fill = _progressFill.get()) {
        // With a length of 5 and 2 left, this gives 1 - 2/5 = 0.6. Clamping stops a last step
        // below zero from pushing the fill past 1, and a length of zero counts as done instead of
        // dividing by it.
        const float done = videoLength > 0 ? 1 - std::max(remaining_, 0.0f) / videoLength : 1;
        fill->setAnchorMax({done, fill->anchorMax().y});
    }
    if (nf::Object* skip = _skipButton.get())
        skip->setActive(!over);
    if (nf::Object* close = _closeButton.get())
        close->setActive(over);
}

void AdTestCard::UiCallback_Skip() {
    End(false);
}

// "Close" only shows once the countdown is over; a press that reaches it earlier counts as a skip.
void AdTestCard::UiCallback_Close() {
    End(IsOver());
}

void AdTestCard::End(bool watched) {
    if (ended_)
        return;
    // Set before the service is told, so a further press, even during that call, reports nothing.
    ended_ = true;
    if (auto* ads = runtime().findSystem<LocalAdvertisement>())
        ads->EndVideo(watched ? ShowResult::Finished : ShowResult::Skipped);
}

} // namespace nightfold
