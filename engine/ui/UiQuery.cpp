/*
 * Finds UI objects by path and reports as JSON what the active part of a UI tree shows. A path is
 * resolved against the roots of the active scene first and then those of the persistent scene, one
 * name per step. A description walks the tree depth first and checks the centre of what it lists
 * against the masks above it and, for buttons and toggles, against a raycast. Those checks read
 * the rectangles as the last layout left them; only uiScreenPoint runs the layout itself.
 */
#include "engine/ui/UiQuery.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace nf {

namespace {

Object* activeChild(const Object& parent, std::string_view name) {
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (Object& c = parent.child(i); c.name() == name && c.activeInHierarchy() && !c.isDestroyed())
            return &c;
    return nullptr;
}

// Takes one name per turn and does not go back: if the first active child called Frame has no
// Close, a second Frame beside it is not tried. An empty path returns the starting object.
Object* walk(Object* at, std::string_view path) {
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        at = activeChild(*at, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

bool shown(const Component* c) {
    return c && c->isActiveAndEnabled();
}

bool isWithin(const Object* o, const Object& root) {
    for (; o; o = o->parent())
        if (o == &root)
            return true;
    return false;
}

// Whether a press at the centre of `o` would land on something else drawn over it (a marker laid
// over a button, another panel's backdrop): what takes the pointer there is not `o` or inside it.
bool covered(const Object& o) {
    const auto* rect = o.getComponent<ui::RectTransform>();
    const std::optional<Vec2> centre = rect ? rect->screenCenter() : std::nullopt;
    if (!centre)
        return false;
    const ui::Graphic* top = o.runtime().system<ui::UiSystem>().raycast(*centre);
    // A hit on a child, such as a button's own label, still belongs to the button. No hit at all
    // counts as not covered.
    return top && !isWithin(&top->object(), o);
}

// The texts shown under `o` (itself included), in draw order.
void collectTexts(const Object& o, nlohmann::json& texts) {
    if (!o.activeInHierarchy())
        return;
    if (const auto* t = o.getComponent<ui::Text>(); shown(t))
        texts.push_back(t->text());
    for (size_t i = 0; i < o.childCount(); ++i)
        collectTexts(o.child(i), texts);
}

// Whether the centre of `o` lies outside a mask above it (scrolled out of its list), where a tap
// would not reach it.
bool clipped(const Object& o) {
    const auto* rect = o.getComponent<ui::RectTransform>();
    if (!rect)
        return false;
    const Vec2 centre = rect->worldCenter();
    // The walk starts at the parent, so a mask on the object itself does not count. It goes on to
    // the root because lists can be nested, and one mask that misses the centre is enough.
    for (const Object* p = o.parent(); p; p = p->parent())
        if (const auto* mask = p->getComponent<ui::RectMask>(); shown(mask))
            if (const auto* r = p->getComponent<ui::RectTransform>(); r && !r->worldBounds().contains(centre))
                return true;
    return false;
}

void describe(const Object& o, nlohmann::json& out) {
    if (!o.activeInHierarchy())
        return;
    const auto* toggle = o.getComponent<ui::Toggle>();
    const auto* button = o.getComponent<ui::Button>();
    if (shown(toggle) || shown(button)) {
        nlohmann::json entry{{"path", uiPath(o)}};
        if (shown(toggle)) {
            entry["toggle"] = true;
            entry["on"] = toggle->isOn();
        } else {
            entry["button"] = true;
        }
        // On an object with both, the toggle wins, here as in the keys above.
        const ui::Selectable* s = shown(toggle) ? static_cast<const ui::Selectable*>(toggle) : button;
        entry["interactable"] = s->isInteractable();
        // A button drawn through the grey material looks as if it cannot act, though it takes taps.
        if (const auto* image = o.getComponent<ui::Image>(); shown(image) && image->grey)
            entry["grey"] = true;
        nlohmann::json texts = nlohmann::json::array();
        collectTexts(o, texts);
        entry["texts"] = std::move(texts);
        // Clipping is asked first, so an entry carries one mark at most: where a mask hides the
        // centre, what a raycast finds there says nothing about an overlay.
        if (clipped(o))
            entry["clipped"] = true;
        else if (covered(o))
            entry["covered"] = true;
        out.push_back(std::move(entry));
        // The children are not visited, because their texts are already in this entry. A button
        // nested inside another therefore gets no entry of its own.
        return;
    }
    if (const auto* t = o.getComponent<ui::Text>(); shown(t)) {
        nlohmann::json entry{{"path", uiPath(o)}, {"text", t->text()}};
        if (clipped(o))
            entry["clipped"] = true;
        out.push_back(std::move(entry));
    }
    for (size_t i = 0; i < o.childCount(); ++i)
        describe(o.child(i), out);
}

} // namespace

Object* findActiveUiObject(Runtime& runtime, std::string_view path) {
    if (path.find('/') == std::string_view::npos)
        return runtime.find(path);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash), rest = path.substr(slash + 1);
    // Unlike the steps inside walk, a root that fails is not final: when the rest of the path is
    // missing under one root, the next active root of the same name is tried.
    for (Scene* scene : {runtime.activeScene(), &runtime.persistentScene()}) {
        if (!scene)
            continue;
        for (size_t i = 0; i < scene->rootCount(); ++i)
            if (Object& root = scene->root(i); root.name() == first && root.activeInHierarchy())
                if (Object* found = walk(&root, rest))
                    return found;
    }
    return nullptr;
}

std::optional<Vec2> uiScreenPoint(Runtime& runtime, std::string_view path) {
    Object* object = findActiveUiObject(runtime, path);
    if (!object)
        return std::nullopt;
    auto* rect = object->getComponent<ui::RectTransform>();
    if (!rect || !rect->canvas())
        return std::nullopt;
    // The layout must run before the centre is read, or a panel just shown would answer with an
    // old place.
    runtime.system<ui::UiSystem>().layout();
    return rect->screenCenter();
}

std::string uiPath(const Object& object) {
    return object.path();
}

nlohmann::json describeWidgets(const Object& root) {
    nlohmann::json out = nlohmann::json::array();
    describe(root, out);
    return out;
}

} // namespace nf
