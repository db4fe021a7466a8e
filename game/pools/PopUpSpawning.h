#pragma once
// The floating value of a pop-up (coins, diamonds, products, damage). Its animation rises and
// fades, then calls UiCallback_InActiveItem, which hands the pop-up back to its pool.

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/pools/ItemBase.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class PopUpSpawning : public nf::Cloneable<PopUpSpawning, ItemBase> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "PopUpSpawning";

    static inline const std::string productText = "+ ";

    // "+ 12" for a product (or a coin or diamond), the bare number otherwise ("-12" for damage).
    void Setup(int32_t itemValue, bool isProduct);
    // The end of the pop-up's animation calls the base's UiCallback_InActiveItem: back to the pool.

    const std::string& ValueText() const { return value_; }

    nf::Handle<nf::ui::Text> _valueText;

private:
    std::string value_;
};

} // namespace nightfold
