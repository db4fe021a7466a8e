/*
 * Small helpers that resolve a widget handle and do nothing when it is empty, so callers need no
 * checks of their own.
 */
#include "game/ui/PanelWidgets.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/data/DataHolder.h"
#include "game/services/AnimationStringName.h"
#include "game/services/AudioManager.h"

namespace nightfold {

void SetText(const nf::Handle<nf::ui::Text>& text, std::string value) {
    if (nf::ui::Text* t = text.get())
        t->setText(std::move(value));
}

void SetText(const nf::Handle<nf::ui::Text>& text, int32_t value) {
    SetText(text, std::to_string(value));
}

void SetShown(const nf::Handle<nf::Object>& object, bool shown) {
    if (nf::Object* o = object.get())
        o->setActive(shown);
}

void SetCurrencyIcon(const nf::Handle<nf::ui::Image>& icon, CurrencyType currency) {
    nf::ui::Image* image = icon.get();
    if (!image || (currency != CurrencyType::Coin && currency != CurrencyType::Diamond))
        return;
    // An empty result must not be moved in, or the image would lose the picture it has.
    if (auto sprite = DataHolder::GetCurrencyIcon(currency))
        image->sprite = std::move(sprite);
}

void PlayPanelClose(const nf::Handle<nf::Animator>& animator) {
    // Played ahead of the animator check, so a panel without an animator still sounds its close.
    PlayNamedSound(SoundType::UIClose17);
    if (nf::Animator* a = animator.get())
        a->play(AnimationStringName::Close);
}

void PlayPanelClose(const nf::Handle<nf::Animator>& animator, nf::Time& clock) {
    PlayPanelClose(animator);
    // Only a fully stopped clock is restarted; a scale of 2, say, stays 2.
    if (clock.timeScale() == 0)
        clock.setTimeScale(1);
}

} // namespace nightfold
