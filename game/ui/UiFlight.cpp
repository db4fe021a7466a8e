/*
 * Moves a picture along a bowed path from a start point to a target and shrinks it on the way:
 * Launch fixes both ends and resets the clock, and each update works out the place from the
 * elapsed real time.
 */
#include "game/ui/UiFlight.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace nightfold {

void UiFlight::describe(nf::ComponentType& type) {
    type.field("target", &UiFlight::target);
    type.field("seconds", &UiFlight::seconds);
    type.field("arc", &UiFlight::arc);
}

void UiFlight::Launch(std::shared_ptr<const nf::render::Sprite> sprite, const nf::Object& from) {
    if (auto* image = object().getComponent<nf::ui::Image>(); image && sprite)
        image->sprite = std::move(sprite);
    from_ = from.transform().position();
    const nf::Object* landing = target.get();
    to_ = landing ? landing->transform().position() : from_;
    elapsed_ = 0;
    object().setAsLastSibling(); // above the slots it leaves
    object().setActive(true);
    object().transform().setPosition(from_);
    object().transform().setLocalScale({1, 1, 1});
}

void UiFlight::update() {
    elapsed_ += time().unscaledDeltaTime();
    // The floor of 0.01 keeps a zero or negative `seconds` from dividing by zero.
    const float t = std::clamp(elapsed_ / std::max(seconds, 0.01f), 0.0f, 1.0f);
    const float eased = t * t * (3 - 2 * t);
    nf::Vec3 at = from_ + (to_ - from_) * eased;
    // The bow is zero at both ends and full at t = 0.5, where 4 * 0.5 * 0.5 is 1: an arc of 140
    // adds 140.
    at.y += arc * 4 * t * (1 - t);
    object().transform().setPosition(at);
    const float scale = 1 - 0.45f * eased;
    object().transform().setLocalScale({scale, scale, 1});
    if (t < 1)
        return;
    object().setActive(false);
    if (nf::Object* landing = target.get())
        if (auto* punch = landing->getComponent<nf::Animator>())
            punch->play("Punch");
}

} // namespace nightfold
