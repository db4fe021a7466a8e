#pragma once
// A farm gate through which beasts come in. The game controller marks the gates in turn.

#include "engine/core/Object.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class Gate : public nf::Cloneable<Gate> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "Gate";

    bool IsOpening() const { return isOpening_; }
    void SetIsOpening(bool opening) { isOpening_ = opening; }

private:
    bool isOpening_ = false;
};

} // namespace nightfold
