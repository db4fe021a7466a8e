#pragma once
// The event bus. Senders post an EventID with one optional payload; every listener registered for
// it runs at once, in the poster's call, in registration order. Listeners register once and stay
// until the bus goes; the bus is a singleton that survives scene changes.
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

// A listener is identified by who registered it and a number of the registrant's choosing, so the
// same listener can be registered twice (and runs twice) and removed by identity.
struct Listener {
    const void* owner = nullptr;
    int id = 0;
    std::function<void(const Payload&)> call;

    bool sameAs(const Listener& other) const { return owner == other.owner && id == other.id; }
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

// The shortcuts through which game code reaches the bus. The calling component comes first and is
// ignored by the bus; with no bus they do nothing.
struct CallbackSystemExtension {
    static void RegisterEvent(const nf::Component* component, EventID eventId, Listener listener);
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
