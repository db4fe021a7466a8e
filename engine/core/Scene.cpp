/*
 * Adds root objects to a scene and finds objects by path, handing the part below the root to that
 * root's own find.
 */
#include "engine/core/Scene.h"

#include "engine/core/Runtime.h"

namespace nf {

Object& Scene::createObject(std::string name) {
    auto object = std::make_unique<Object>(runtime_, std::move(name));
    Object& o = *object;
    o.scene_ = this;
    roots_.push_back(std::move(object));
    o.refreshActive(loaded_);
    return o;
}

Object* Scene::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // The first live root with the name decides; a later root of the same name is not searched.
    for (const auto& r : roots_)
        if (r->name() == first && !r->isDestroyed())
            return slash == std::string_view::npos ? r.get() : r->find(path.substr(slash + 1));
    return nullptr;
}

} // namespace nf
