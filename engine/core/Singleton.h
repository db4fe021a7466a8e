#pragma once
// Singleton components: the first instance becomes the instance and survives scene changes; a
// later one destroys its own object; the instance clears when its object is destroyed.
//
//   class AudioPlayer : public nf::Singleton<AudioPlayer> { void onSingletonAwake() override; };

#include "engine/core/Runtime.h"

namespace nf {

template <class Derived, class Base = Component> class Singleton : public Cloneable<Derived, Base> {
public:
    static Derived* instance() { return instance_; }

protected:
    // Runs in awake for the instance only.
    virtual void onSingletonAwake() {}
    virtual void onSingletonDestroy() {}

    void awake() final {
        if (instance_ && instance_ != this) {
            this->runtime().destroy(this->object());
            return;
        }
        instance_ = static_cast<Derived*>(this);
        this->runtime().keepAcrossScenes(this->object());
        onSingletonAwake();
    }
    void onDestroy() final {
        if (instance_ == this) {
            onSingletonDestroy();
            instance_ = nullptr;
        }
    }

private:
    static inline Derived* instance_ = nullptr;
};

} // namespace nf
