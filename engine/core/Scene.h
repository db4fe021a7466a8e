#pragma once
// A scene: an ordered list of root objects. Objects of a scene that is not loaded (a scene still
// being loaded, or the template store) are never active in the hierarchy and run no hooks.

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace nf {

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex)
        : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }

    // A new root object at the end of this scene.
    Object& createObject(std::string name);
    size_t rootCount() const { return roots_.size(); }
    Object& root(size_t index) const { return *roots_[index]; }
    // A root by name, or a descendant by path "Root/Child/Grandchild".
    Object* find(std::string_view path) const;

private:
    friend class Runtime;
    friend class Object;
    Runtime& runtime_;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

} // namespace nf
