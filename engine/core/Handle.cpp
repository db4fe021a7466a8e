#include "engine/core/Handle.h"

#include <vector>

namespace nf::detail {

CloneScope*& CloneScope::current() {
    static thread_local CloneScope* scope = nullptr;
    return scope;
}

void CloneScope::rewire() {
    // Take the set first: assigning to handles below must not register them again.
    std::vector<HandleBase*> handles(copied.begin(), copied.end());
    copied.clear();
    for (HandleBase* h : handles) {
        auto it = map.find(h->base_);
        if (it != map.end()) {
            h->base_ = it->second.base;
            h->life_ = it->second.life;
        }
    }
}

} // namespace nf::detail
