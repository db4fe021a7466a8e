#pragma once
// What the panels and their slots do to their widgets, each written once: write a text, show or
// hide an object, put the coin or diamond picture beside a price, and play a panel's close. A
// widget the template lacks is skipped. Sounds are PlayNamedSound (game/services/AudioManager.h).

#include "engine/core/Handle.h"
#include "game/content/Enums.h"

#include <cstdint>
#include <string>

namespace nf {
class Animator;
class Time;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace nf

namespace nightfold {

void SetText(const nf::Handle<nf::ui::Text>& text, std::string value);
// Plain decimal digits, a minus sign when negative, no grouping.
void SetText(const nf::Handle<nf::ui::Text>& text, int32_t value);

void SetShown(const nf::Handle<nf::Object>& object, bool shown);

// The coin picture for Coin and the diamond picture for Diamond (the "CoinSprite" and
// "DiamondSprite" of the item bundle, DataHolder::GetCurrencyIcon); any other value or a missing
// picture leaves the image as it is.
void SetCurrencyIcon(const nf::Handle<nf::ui::Image>& icon, CurrencyType currency);

// A panel's close button: the close sound and the panel's "Close" state, whose end calls its
// UiCallback_InactiveUI. A panel that stopped the clock and lets it run for its close passes the
// clock: stopped (0), it goes back to 1.
void PlayPanelClose(const nf::Handle<nf::Animator>& animator);
void PlayPanelClose(const nf::Handle<nf::Animator>& animator, nf::Time& clock);

} // namespace nightfold
