#pragma once
// ProgressEvents: the one thing the claim rules need of the event bus — posting an event with a
// payload. The game posts on the bus (Bus()); tests hand in a recorder.

#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

class ProgressEvents {
public:
    virtual ~ProgressEvents() = default;
    virtual void Post(EventID eventId, const Payload& payload) = 0;
    void Post(EventID eventId) { Post(eventId, Payload{}); }

    // Posts on the game's event bus; nothing happens while there is no bus.
    static ProgressEvents& Bus();
};

} // namespace nightfold
