#pragma once
// The event bus. Senders post an EventID with one optional payload; every listener registered for
// it runs at once, in the poster's call, in registration order. Listeners register once and stay
// until the bus goes; the bus is a singleton that survives scene changes, and a listener whose
// owning component is destroyed stays in its chain but no longer runs.
//
// A payload is untyped (std::any): an int amount, a float, a catalogue record pointer, a panel
// row... Listeners read it with payloadAs<T>().

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Singleton.h"
#include "game/services/EventID.h"

#include <any>
#include <functional>
#include <map>
#include <vector>

namespace nightfold {

using Payload = std::any;

// Who registered a listener. A scene component is held by a weak handle: once the component is
// destroyed the bus skips its listeners (it keeps them: listeners are never removed, they go with
// the bus), so a bus that outlives a panel, a button or a whole farm never calls into one that is
// gone. Anything else (a test's recorder) is known by its address alone and must outlive its
// listeners itself.
class ListenerOwner {
public:
    ListenerOwner() = default;
    ListenerOwner(std::nullptr_t) {}
    ListenerOwner(const nf::Component* component);
    ListenerOwner(const void* other) : identity_(other) {}

    // False once the component that registered the listener is destroyed.
    bool present() const { return !component_.identity() || component_.get() != nullptr; }
    // The registrant's address, also after it is gone; for telling listeners apart.
    const void* identity() const { return identity_; }

private:
    nf::Handle<const nf::Component> component_;
    const void* identity_ = nullptr;
};

// A listener is identified by its owner and a number of the owner's choosing, so the same listener
// can be registered twice (and runs twice) and removed by identity.
struct Listener {
    ListenerOwner owner;
    int id = 0;
    std::function<void(const Payload&)> call;

    bool sameAs(const Listener& other) const {
        return owner.identity() == other.owner.identity() && id == other.id;
    }
};

class CallbackSystemHandler : public nf::Singleton<CallbackSystemHandler> {
public:
    static CallbackSystemHandler* Instance() { return instance(); }
    // No fields: scene files only place the bus.
    static void describe(nf::ComponentType&) {}

    void RegisterEvent(EventID eventId, Listener listener);
    void PostEvent(EventID eventId, const Payload& payload = {});
    void RemoveEvent(EventID eventId, const Listener& listener);
    void ClearAllListeners() { listener.clear(); }

    bool HasKey(EventID eventId) const { return listener.count(eventId) != 0; }
    size_t ListenerCount(EventID eventId) const;

    static constexpr std::string_view kTypeName = "CallbackSystemHandler";

protected:
    void onSingletonDestroy() override { ClearAllListeners(); }

private:
    std::map<EventID, std::vector<Listener>> listener;
};

// The shortcuts through which game code reaches the bus. The calling component comes first; the
// bus ignores it except as the owner of the listeners it registers. With no bus they do nothing.
struct CallbackSystemExtension {
    static void RegisterEvent(const nf::Component* component, EventID eventId, Listener listener);
    // The calling component owns the listener, numbered `number` among its own: the way game code
    // listens. It runs while the component exists.
    static void RegisterEvent(const nf::Component* component, EventID eventId, int number,
                              std::function<void(const Payload&)> call);
    static void PostEvent(const nf::Component* component, EventID eventId, const Payload& payload);
    static void PostEvent(const nf::Component* component, EventID eventId);
    static void RemoveEvent(const nf::Component* component, EventID eventId, const Listener& listener);
};

// The payload as a T, or `fallback` when it holds something else (or nothing).
template <class T> T payloadAs(const Payload& payload, T fallback = T{}) {
    if (const T* value = std::any_cast<T>(&payload))
        return *value;
    return fallback;
}

} // namespace nightfold
