#pragma once
// What the game posts on its bus while a test watches: every post of the events the recorder
// listens to, in order, with its int payload (or the recorder's `none` when the post carries no
// int). The recorder stops listening when it goes, so a post after the test's checks never reaches
// a recorder that is gone. Listening needs the bus (CallbackSystemHandler); without one it does
// nothing.

#include "game/services/CallbackSystemHandler.h"
#include "game/services/EventID.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace nightfold::testing {

class EventRecorder {
public:
    using Post = std::pair<EventID, int32_t>;
    using Posts = std::vector<Post>;

    explicit EventRecorder(std::initializer_list<EventID> ids = {}, int32_t none = -1) : none_(none) {
        for (EventID id : ids)
            listen(id);
    }
    ~EventRecorder() {
        for (EventID id : listening_)
            CallbackSystemExtension::RemoveEvent(nullptr, id, Listener{this, int(id), {}});
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void listen(std::initializer_list<EventID> ids) {
        for (EventID id : ids)
            listen(id);
    }
    void listen(EventID id) {
        listening_.push_back(id);
        CallbackSystemExtension::RegisterEvent(nullptr, id,
                                               Listener{this, int(id), [this, id](const Payload& p) {
                                                            posted.emplace_back(id, payloadAs(p, none_));
                                                        }});
    }
    void clear() { posted.clear(); }

    int count(EventID id) const {
        int n = 0;
        for (const auto& post : posted)
            n += post.first == id;
        return n;
    }
    // The payloads of one event's posts, in order.
    std::vector<int32_t> values(EventID id) const {
        std::vector<int32_t> out;
        for (const auto& [event, value] : posted)
            if (event == id)
                out.push_back(value);
        return out;
    }
    // The events posted, in order.
    std::vector<EventID> ids() const {
        std::vector<EventID> out;
        for (const auto& post : posted)
            out.push_back(post.first);
        return out;
    }

    Posts posted;

private:
    int32_t none_;
    std::vector<EventID> listening_;
};

} // namespace nightfold::testing
