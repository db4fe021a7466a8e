/*
 * Keeps one chain of listeners per event and runs a post through a copy of that chain before
 * returning. The static shortcuts forward to the singleton bus; without one, a registration is
 * dropped and not replayed later, so the bus must exist first.
 */
#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

ListenerOwner::ListenerOwner(const nf::Component* component) : component_(component), identity_(component) {}

void CallbackSystemHandler::RegisterEvent(EventID eventId, Listener l) {
    listener[eventId].push_back(std::move(l));
}

void CallbackSystemHandler::PostEvent(EventID eventId, const Payload& payload) {
    auto it = listener.find(eventId);
    if (it == listener.end())
        return;
    // RemoveEvent leaves an emptied chain under its key, so HasKey stays true until the next post
    // erases it here.
    if (it->second.empty()) {
        listener.erase(it);
        return;
    }
    // A listener may register more listeners (or post re-entrantly): run the chain as it stood.
    const std::vector<Listener> chain = it->second;
    // A listener added during this post first runs at the next one, and one removed during it
    // still runs now. Presence is tested just before each call because an earlier listener may
    // destroy a later one's owner.
    for (const Listener& l : chain)
        if (l.call && l.owner.present())
            l.call(payload);
}

void CallbackSystemHandler::RemoveEvent(EventID eventId, const Listener& l) {
    auto it = listener.find(eventId);
    if (it == listener.end())
        return;
    auto& chain = it->second;
    for (auto r = chain.rbegin(); r != chain.rend(); ++r)
        if (r->sameAs(l)) {
            // A reverse iterator's base() is one past its element: in A, B, C with r at B,
            // next(r).base() is B.
            chain.erase(std::next(r).base());
            return;
        }
}

size_t CallbackSystemHandler::ListenerCount(EventID eventId) const {
    auto it = listener.find(eventId);
    return it == listener.end() ? 0 : it->second.size();
}

void CallbackSystemExtension::RegisterEvent(const nf::Component*, EventID eventId, Listener listener) {
    if (auto* bus = CallbackSystemHandler::Instance())
        bus->RegisterEvent(eventId, std::move(listener));
}

void CallbackSystemExtension::RegisterEvent(const nf::Component* component, EventID eventId, int number,
                                            std::function<void(const Payload&)> call) {
    RegisterEvent(component, eventId, Listener{component, number, std::move(call)});
}

void CallbackSystemExtension::PostEvent(const nf::Component*, EventID eventId, const Payload& payload) {
    if (auto* bus = CallbackSystemHandler::Instance())
        bus->PostEvent(eventId, payload);
}

void CallbackSystemExtension::PostEvent(const nf::Component* component, EventID eventId) {
    PostEvent(component, eventId, Payload{});
}

void CallbackSystemExtension::RemoveEvent(const nf::Component*, EventID eventId, const Listener& listener) {
    if (auto* bus = CallbackSystemHandler::Instance())
        bus->RemoveEvent(eventId, listener);
}

} // namespace nightfold
