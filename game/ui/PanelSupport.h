#pragma once
// Small pieces the panels share: bus listeners that fall silent once their panel is gone (the bus
// keeps listeners until it goes, and it may outlive a panel), and telling the panel's first real
// showing from the moment of its creation (the UI manager creates every panel visible, runs its
// creation code and hides it at once).

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/services/CallbackSystemHandler.h"

#include <functional>
#include <utility>

namespace nightfold {

// Registers `call` for `id` on the bus; it runs only while `self` still exists.
template <class C>
void ListenWhileAlive(C* self, EventID id, int number, std::function<void(const Payload&)> call) {
    CallbackSystemExtension::RegisterEvent(
        self, id,
        Listener{self, number, [alive = nf::Handle<C>(self), call = std::move(call)](const Payload& p) {
                     if (alive.get())
                         call(p);
                 }});
}

// Counts a panel's showings: the enable that comes with creation is not one.
class PanelShowings {
public:
    // From awake: the enable that follows belongs to the creation.
    void Created() { creating_ = true; }
    // From onEnable: true when this is a real showing; `first` tells the first one.
    bool Enabled(bool& first) {
        if (creating_) {
            creating_ = false;
            return false;
        }
        first = shown_ == 0;
        ++shown_;
        return true;
    }
    int Count() const { return shown_; }

private:
    bool creating_ = false;
    int shown_ = 0;
};

} // namespace nightfold
