#pragma once
// The stand-in's "video": a full-screen card over everything that counts down in unscaled time
// (a paused game does not hold it). "Skip" ends it at any moment; once the countdown is over "Skip"
// goes and "Close" ends it as watched.

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace nf {
class ComponentType;
}

namespace nightfold {

class AdTestCard : public nf::Cloneable<AdTestCard> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AdTestCard";

    // ---- set in the template
    float videoLength = 5;
    nf::Handle<nf::ui::Text> _countdownText;
    nf::Handle<nf::ui::Text> _placementText; // the title the player reads: what the video gives
    // What each placement's video gives, as the player reads it, in the same order as its id.
    std::vector<std::string> placements, titles;
    nf::Handle<nf::ui::RectTransform> _progressFill; // its right edge follows the countdown
    nf::Handle<nf::Object> _skipButton;
    nf::Handle<nf::Object> _closeButton;

    // Titles the card by what the placement's video gives (its id when the table has none).
    void SetPlacement(const std::string& placementId);
    std::string TitleOf(const std::string& placementId) const;
    void UiCallback_Skip();
    void UiCallback_Close();

    float Remaining() const { return remaining_; }
    bool IsOver() const { return remaining_ <= 0; }

protected:
    void awake() override;
    void update() override;

private:
    void Show();
    void End(bool watched);

    float remaining_ = 5;
    bool ended_ = false;
};

} // namespace nightfold
