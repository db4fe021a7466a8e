#pragma once
// The small components of the shop's slots: the press-and-hold parts of an animal or pet slot
// (its icon), which show the slot's tool-tip while held, and the empty marker the tutorial looks
// for on the buy button of animal 0.

#include "engine/core/Object.h"
#include "game/ui/BasePointerHandleButton.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class AnimalUI;
class PetUI;

class AnimalPointerButton : public nf::Cloneable<AnimalPointerButton, BasePointerHandleButton> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AnimalPointerButton";

    nf::Handle<AnimalUI> animalUI;

    void ShowToolTip() override;
    void HideToolTip() override;
};

class PetPointerButton : public nf::Cloneable<PetPointerButton, BasePointerHandleButton> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "PetPointerButton";

    nf::Handle<PetUI> petUI;

    void ShowToolTip() override;
    void HideToolTip() override;
};

// No fields, no behaviour: it marks the button the tutorial points at.
class SelectBtt : public nf::Cloneable<SelectBtt> {
public:
    static void describe(nf::ComponentType&) {}
    static constexpr std::string_view kTypeName = "SelectBtt";
};

} // namespace nightfold
