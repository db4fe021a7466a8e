#pragma once
// The tutorial's marker on a button it points at (the market's sell-one-egg button, the shop's buy
// button of the first animal). It holds nothing; the tutorial finds the button by it.

#include "engine/core/Object.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class SelectBtt : public nf::Cloneable<SelectBtt> {
public:
    static void describe(nf::ComponentType&) {}
    std::string_view typeName() const override { return "SelectBtt"; }
};

} // namespace nightfold
