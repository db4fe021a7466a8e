#pragma once
// Spawn commands: what a creature drops, as a small object it makes, keeps and runs at once.
// SpawnCoin drops a coin 10 times in 101; SpawnItem always drops its item; SpawnAnimal places a
// young (level 1) animal of its kind.

#include "engine/core/Math.h"
#include "game/content/Enums.h"

#include <cstdint>

namespace nf {
class Random;
}

namespace nightfold {

class ISpawnObject {
public:
    virtual ~ISpawnObject() = default;
    virtual void SpawnObject() = 0;
};

class SpawnCoin : public ISpawnObject {
public:
    SpawnCoin(nf::Vec2 position, int32_t value) : position(position), value(value) {}
    void SpawnObject() override;

    nf::Vec2 position;
    int32_t value;
};

class SpawnItem : public ISpawnObject {
public:
    SpawnItem(nf::Vec2 position, ItemType type, int32_t value)
        : position(position), type(type), value(value) {}
    void SpawnObject() override;

    nf::Vec2 position;
    ItemType type;
    int32_t value;
};

class SpawnAnimal : public ISpawnObject {
public:
    SpawnAnimal(nf::Vec2 position, ObjectType type) : position(position), type(type) {}
    void SpawnObject() override;

    nf::Vec2 position;
    ObjectType type;
};

} // namespace nightfold
