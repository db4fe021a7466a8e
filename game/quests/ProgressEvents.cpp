/*
 * Implements ProgressEvents on the event bus, passing null as the sender.
 */
#include "game/quests/ProgressEvents.h"

namespace nightfold {

namespace {
class BusEvents final : public ProgressEvents {
public:
    void Post(EventID eventId, const Payload& payload) override {
        CallbackSystemExtension::PostEvent(nullptr, eventId, payload);
    }
};
} // namespace

ProgressEvents& ProgressEvents::Bus() {
    // Made at the first call, then shared by later callers.
    static BusEvents bus;
    return bus;
}

} // namespace nightfold
