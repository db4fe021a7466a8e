// The farm on the screens players hold: every panel and the HUD on a phone held sideways (sizes
// judged in points, CSS pixels), and raids over several nights with no creature ever under a HUD
// control or counter, on a 16:9 phone and a 19.5:9 one with a notch.

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/data/PlayerNotices.h"
#include "game/flow/FarmSnapshot.h"
#include "game/ui/ToolTipUI.h"
#include "tests/game/RealFarm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

// The smallest a player can read or touch, in points, on a phone held sideways.
constexpr float kMinTextPoints = 14;
constexpr float kMinTargetPoints = 44;

struct Phone {
    nf::Vec2 points;
    float pixelsPerPoint;
    nf::ScreenInsets safeArea; // in points
    const char* name;
};

nf::Vec2 screenPixels(const Phone& p) {
    return p.points * p.pixelsPerPoint;
}

// What one look at a screen found wrong, one line per fault, for the failure message.
struct Audit {
    nf::Runtime& rt;
    float pixelsPerPoint;
    std::vector<std::string> faults;
    int texts = 0, targets = 0;
    // Lists of slots whose every slot in view must show all of its targets (the rescue list, the
    // animal house); rows of other lists may be half scrolled in.
    bool wholeSlots = false;
    // What a player touches, with where it shows on the screen.
    struct Shown {
        const nf::Object* object;
        nf::ui::Rect rect, visible; // all of it, and what the masks above leave in view
    };
    std::vector<Shown> shown;

    nf::ui::Rect screenRect(const nf::ui::RectTransform& rect) const {
        const nf::ui::Rect r = rect.worldBounds();
        const nf::ui::Canvas* canvas = rect.canvas();
        const float k = canvas ? canvas->scale() : 1;
        return {r.x * k, r.y * k, r.width * k, r.height * k};
    }
    // Hidden by a mask above it (a slot scrolled out of its list): out of view, not too small.
    static bool clipped(const nf::Object& o, const nf::ui::RectTransform& rect) {
        const nf::Vec2 centre = rect.worldCenter();
        for (const nf::Object* p = o.parent(); p; p = p->parent())
            if (const auto* mask = p->getComponent<nf::ui::RectMask>(); mask && mask->isActiveAndEnabled())
                if (const auto* r = p->getComponent<nf::ui::RectTransform>())
                    if (!r->worldBounds().contains(centre))
                        return true;
        return false;
    }
    // The part of `r` (screen pixels) the masks above `o` leave in view.
    nf::ui::Rect visiblePart(const nf::Object& o, nf::ui::Rect r) const {
        for (const nf::Object* p = o.parent(); p; p = p->parent())
            if (const auto* mask = p->getComponent<nf::ui::RectMask>(); mask && mask->isActiveAndEnabled())
                if (const auto* m = p->getComponent<nf::ui::RectTransform>()) {
                    const nf::ui::Rect v = screenRect(*m);
                    const float x0 = std::max(r.x, v.x), y0 = std::max(r.y, v.y);
                    const float x1 = std::min(r.x + r.width, v.x + v.width);
                    const float y1 = std::min(r.y + r.height, v.y + v.height);
                    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
                }
        return r;
    }
    static bool isTarget(const nf::Object& o) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            const nf::Component& c = o.componentAt(i);
            if (!c.isActiveAndEnabled())
                continue;
            if (nf::componentCast<nf::ui::Selectable>(&c) ||
                dynamic_cast<const nf::ui::PointerPressHandler*>(&c) ||
                dynamic_cast<const nf::ui::PointerClickHandler*>(&c))
                return true;
        }
        return false;
    }

    // The slot of a list (a child of a grid) that `o` is part of, or none.
    static const nf::Object* slotOf(const nf::Object& o) {
        for (const nf::Object* s = &o; s && s->parent(); s = s->parent())
            if (s->parent()->getComponent<nf::ui::GridLayoutGroup>())
                return s;
        return nullptr;
    }
    // A slot in view shows all of its targets: none cut by its list's edge, to be found by a drag.
    void wholeInItsSlot(const nf::Object& o, const nf::ui::RectTransform& rect) {
        const nf::Object* slot = wholeSlots ? slotOf(o) : nullptr;
        if (!slot || !isTarget(o))
            return;
        const auto* slotRect = slot->getComponent<nf::ui::RectTransform>();
        if (!slotRect || clipped(*slot, *slotRect))
            return;
        const nf::ui::Rect r = screenRect(rect), v = visiblePart(o, r);
        if (v.width < r.width - 1 || v.height < r.height - 1)
            faults.push_back(o.path() + ": cut by its list's edge (" +
                             std::to_string(v.height / pixelsPerPoint) + " of " +
                             std::to_string(r.height / pixelsPerPoint) + " points in view)");
    }

    void look(const nf::Object& o, const nf::ui::Rect& safe, const nf::ui::Rect& whole) {
        if (!o.activeInHierarchy())
            return;
        const auto* rect = o.getComponent<nf::ui::RectTransform>();
        if (rect)
            wholeInItsSlot(o, *rect);
        if (rect && !clipped(o, *rect)) {
            const nf::ui::Rect r = screenRect(*rect);
            const auto* text = o.getComponent<nf::ui::Text>();
            const bool drawnText = text && text->isActiveAndEnabled() && !text->text().empty();
            const bool target = isTarget(o);
            const auto* graphic = o.getComponent<nf::ui::Graphic>();
            if (target)
                shown.push_back({&o, r, visiblePart(o, r)});
            if (drawnText) {
                ++texts;
                const float scale = rect->size().y > 0 ? rect->worldBounds().height / rect->size().y : 1;
                // At the size it is drawn at: a best fit may have made it smaller than its own.
                const float drawn = text->drawnFontSize(rect->size());
                const float points = drawn * scale * rect->canvas()->scale() / pixelsPerPoint;
                if (points < kMinTextPoints - 0.01f)
                    faults.push_back(o.path() + ": text \"" + text->text() + "\" is " +
                                     std::to_string(points) + " points");
            }
            if (target) {
                ++targets;
                const float points = std::min(r.width, r.height) / pixelsPerPoint;
                if (points < kMinTargetPoints - 0.01f)
                    faults.push_back(o.path() + ": target is " + std::to_string(points) + " points across");
            }
            // What a player reads or touches stays in the safe area; backdrops may draw under a
            // notch but not off the screen.
            auto outside = [&r](const nf::ui::Rect& area) {
                return r.x < area.x - 0.5f || r.y < area.y - 0.5f ||
                       r.x + r.width > area.x + area.width + 0.5f ||
                       r.y + r.height > area.y + area.height + 0.5f;
            };
            if ((drawnText || target) && outside(safe))
                faults.push_back(o.path() + ": leaves the screen's safe area");
            else if (graphic && graphic->isActiveAndEnabled() && outside(whole))
                faults.push_back(o.path() + ": leaves the screen");
        }
        for (size_t i = 0; i < o.childCount(); ++i)
            look(o.child(i), safe, whole);
    }

    // Every shown text and target under `root`: big enough and on the screen, and no button or
    // toggle with something else drawn over it.
    void screenOf(const nf::Object& root, const nf::ui::Rect& safe) {
        rt.system<nf::ui::UiSystem>().layout();
        const nf::Vec2 size = rt.screenSize();
        look(root, safe, {0, 0, size.x, size.y});
        for (const nlohmann::json& w : nf::describeWidgets(root))
            if (w.value("covered", false))
                faults.push_back(w["path"].get<std::string>() + ": something is drawn over it");
        // Where a target drawn later lies across one drawn before (a slot's button over the foot
        // of its picture), a tap there goes to the later one: the earlier keeps the rest, which
        // must still be large enough. Any other overlap leaves a tap's way unclear.
        for (size_t i = 0; i < shown.size(); ++i) {
            nf::ui::Rect a = shown[i].rect;
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Shown& b = shown[j];
                if (within(b.object, shown[i].object) || within(shown[i].object, b.object) ||
                    !overlaps(shown[i].visible, b.visible))
                    continue;
                if (!trimmed(a, b.rect))
                    faults.push_back(shown[i].object->path() + " overlaps " + b.object->path());
            }
            if (std::min(a.width, a.height) / pixelsPerPoint < kMinTargetPoints - 0.01f)
                faults.push_back(shown[i].object->path() + ": " +
                                 std::to_string(std::min(a.width, a.height) / pixelsPerPoint) +
                                 " points across are left uncovered");
        }
    }
    // Cuts what `over` covers off `r` when it lies across a whole side of it; false otherwise.
    static bool trimmed(nf::ui::Rect& r, const nf::ui::Rect& over) {
        auto across = [](float o0, float o1, float r0, float r1) { return o0 <= r0 + 1 && o1 >= r1 - 1; };
        // Along one axis: what is left of [start, start + size) beside [o0, o1).
        auto cut = [](float& start, float& size, float o0, float o1) {
            const float end = start + size;
            if (o0 <= start) { // over the low side: the rest begins where it ends
                start = std::min(o1, end);
                size = end - start;
            } else { // over the high side: the rest ends where it begins
                size = std::max(0.0f, o0 - start);
            }
        };
        if (across(over.x, over.x + over.width, r.x, r.x + r.width)) {
            cut(r.y, r.height, over.y, over.y + over.height);
            return true;
        }
        if (across(over.y, over.y + over.height, r.y, r.y + r.height)) {
            cut(r.x, r.width, over.x, over.x + over.width);
            return true;
        }
        return false;
    }
    static bool within(const nf::Object* o, const nf::Object* root) {
        for (; o; o = o->parent())
            if (o == root)
                return true;
        return false;
    }
    // More than a pixel's sliver in common.
    static bool overlaps(const nf::ui::Rect& a, const nf::ui::Rect& b) {
        const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        return w > 1 && h > 1;
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

struct PhoneFarm : RealFarm {
    explicit PhoneFarm(const Phone& phone, bool realClock = false)
        : RealFarm(DataFolder::Fresh, 11), phone_(phone) {
        settle(8, realClock);
        rt.setScreenSize(screenPixels(phone));
        rt.setPixelsPerPoint(phone.pixelsPerPoint);
        const nf::ScreenInsets& s = phone.safeArea;
        const float k = phone.pixelsPerPoint;
        rt.setSafeArea({s.left * k, s.right * k, s.top * k, s.bottom * k});
        frames(2);
    }
    // The screen less its safe area, in pixels from the bottom-left.
    nf::ui::Rect safeRect() const {
        const nf::Vec2 size = rt.screenSize();
        const nf::ScreenInsets s = rt.safeArea();
        return {s.left, s.bottom, size.x - s.left - s.right, size.y - s.bottom - s.top};
    }
    Audit audit() { return Audit{.rt = rt, .pixelsPerPoint = phone_.pixelsPerPoint}; }

private:
    Phone phone_;
};

// The phones the game is judged on, held sideways: a 19.5:9 phone with a notch (its safe area)
// drawing two pixels a point, and a small 16:9 one.
const Phone kPhones[] = {
    {{844, 390}, 2, {47, 47, 0, 21}, "844x390 at 2x with a notch"},
    {{667, 375}, 1, {}, "667x375"},
};

} // namespace

TEST(Screens, EveryPanelAndTheHudFitAPhoneHeldSideways) {
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(phone.name);
        PhoneFarm farm(phone);
        UIManager& ui = *UIManager::Instance();
        // A farm with something in every list: coins for the shop, stock for the market, caught
        // animals for the rescue list.
        DataHolder::AddPlayerCoin(5000);
        DataHolder::AddPlayerEgg(12);
        for (int id : {0, 4, 8, 1, 5})
            DataHolder::AddPlayerAnimalCatched(*DataHolder::GetAnimalAtId(id));
        farm.frames(2);

        Audit hud = farm.audit();
        ASSERT_NE(ui.hud.get(), nullptr);
        hud.screenOf(*ui.hud.get(), farm.safeRect());
        EXPECT_TRUE(hud.faults.empty()) << "the HUD:" << joined(hud.faults);
        EXPECT_GE(hud.texts, 9) << "every counter measured";
        EXPECT_EQ(hud.targets, 4) << "the four buttons measured";
        // The HUD's pieces (counters, the bar, the buttons) each have their own place.
        const nlohmann::json pieces = ui.DescribeHud();
        ASSERT_EQ(pieces.size(), 14u);
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const auto &a = pieces[i]["rect"], &b = pieces[j]["rect"];
                EXPECT_FALSE(Audit::overlaps({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}))
                    << pieces[i]["name"] << " overlaps " << pieces[j]["name"];
            }

        // Opened as the game opens them, by their open event, so each fills its content.
        auto open = [&](ShopName name) {
            CallbackSystemHandler::Instance()->PostEvent(*UIManager::OpenEventOf(name));
            farm.frames(name == ShopName::WelcomeBackPanel ? 60 * 4 + 30 : 30);
            nf::Object* panel = ui.PanelOf(name);
            ASSERT_TRUE(panel && panel->activeSelf()) << enumName(name).value_or("?");
            Audit a = farm.audit();
            a.wholeSlots = name == ShopName::AnimalCatchedPanel || name == ShopName::AnimalShopPanel;
            a.screenOf(*panel, farm.safeRect());
            EXPECT_TRUE(a.faults.empty()) << enumName(name).value_or("?") << ":" << joined(a.faults);
            EXPECT_GT(a.targets, 0) << "something to tap in " << enumName(name).value_or("?");
        };
        auto close = [&](ShopName name) {
            ui.CloseUI(name);
            farm.frames(2);
        };
        // Every panel of the table; the market's video offer opens over the market; a notice
        // to the player (the longest kind: a save that failed) opens its banner.
        for (ShopName name : UIManager::PanelNames()) {
            if (name == ShopName::MarketAdPanel)
                continue;
            SCOPED_TRACE(std::string(enumName(name).value_or("?")));
            if (name == ShopName::NoticePanel)
                PlayerNotices::Post("save", "The farm could not be saved: " + PlayerNotices::Reason(28) +
                                                ". It is kept while the game runs; free some room.");
            open(name);
            if (name == ShopName::AnimalShopPanel) {
                // The pets' tab, and a slot's tool-tip while it is held.
                nf::Object* shop = ui.PanelOf(name);
                shop->find("Frame/Content/Tabs/Pets")->getComponent<nf::ui::Toggle>()->setIsOn(true);
                farm.frames(2);
                Audit pets = farm.audit();
                pets.wholeSlots = true;
                pets.screenOf(*shop, farm.safeRect());
                EXPECT_TRUE(pets.faults.empty()) << "the pets' tab:" << joined(pets.faults);
                // A slot held down shows its tool-tip.
                const nf::Object* icon = nullptr;
                const nf::Object* slots = shop->find("Frame/Content/List/Viewport/Slots");
                for (size_t i = 0; slots && i < slots->childCount() && !icon; ++i)
                    if (slots->child(i).activeSelf())
                        icon = slots->child(i).find("Icon");
                ASSERT_NE(icon, nullptr);
                const auto at = icon->getComponent<nf::ui::RectTransform>()->screenCenter();
                ASSERT_TRUE(at.has_value());
                auto& input = farm.rt.system<nf::Input>();
                input.queue({nf::InputEvent::Kind::PointerDown, *at, {}});
                farm.frames(3);
                const ToolTipUI* tip = farm.rt.findObjectOfType<ToolTipUI>();
                ASSERT_NE(tip, nullptr) << "the held slot shows a tool-tip";
                Audit a = farm.audit();
                a.screenOf(tip->object(), farm.safeRect());
                EXPECT_GE(a.texts, 2);
                EXPECT_TRUE(a.faults.empty()) << "the tool-tip:" << joined(a.faults);
                input.queue({nf::InputEvent::Kind::PointerUp, *at, {}});
                farm.frames(2);
            }
            if (name == ShopName::MarketPanel) {
                // The market's video offer opens over it.
                open(ShopName::MarketAdPanel);
                close(ShopName::MarketAdPanel);
            }
            if (name == ShopName::SettingPanel) {
                ui.InitDeleteDataWarningPanel();
                farm.frames(30);
                const nf::Object* warning = nullptr;
                for (size_t i = 0; i < ui.object().childCount(); ++i)
                    if (ui.object().child(i).name() == "Reset_Warning" && ui.object().child(i).activeSelf())
                        warning = &ui.object().child(i);
                ASSERT_NE(warning, nullptr);
                Audit a = farm.audit();
                a.screenOf(*warning, farm.safeRect());
                EXPECT_TRUE(a.faults.empty()) << "the delete-data warning:" << joined(a.faults);
                farm.rt.destroy(*const_cast<nf::Object*>(warning));
                farm.frames(2);
            }
            close(name);
            PlayerNotices::ClearAll(); // notices outlive a farm; the next phone's starts without
        }

        // The test video card, full screen over everything.
        auto& ads = farm.rt.system<LocalAdvertisement>();
        farm.seconds(1); // ready
        ads.Show("rewardedVideo");
        farm.frames(5);
        ASSERT_NE(ads.Card(), nullptr);
        Audit card = farm.audit();
        card.screenOf(*ads.Card(), farm.safeRect());
        EXPECT_TRUE(card.faults.empty()) << "the video card:" << joined(card.faults);
    }
}

namespace {

// A rectangle [x0, y0, x1, y1] of a world area on the screen, through the snapshot's camera.
nf::ui::Rect onScreen(const nlohmann::json& tap, const nlohmann::json& camera, nf::Vec2 screen) {
    const float size = camera["orthographicSize"], aspect = camera["aspect"];
    const float cx = camera["x"], cy = camera["y"];
    auto x = [&](float wx) { return ((wx - cx) / (size * aspect) + 1) * 0.5f * screen.x; };
    auto y = [&](float wy) { return ((wy - cy) / size + 1) * 0.5f * screen.y; };
    const float x0 = x(tap[0]), y0 = y(tap[1]), x1 = x(tap[2]), y1 = y(tap[3]);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const nf::ui::Rect& a, const nf::ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

TEST(Screens, RaidsOverSeveralNightsNeverPutACreatureUnderTheHud) {
    // A seventh-day farm (foxes, wolves and hyenas come) with a full field and a husky, played for
    // three days and nights with the real clock; every few frames each creature's tap area is
    // checked against every piece of the HUD, as the snapshot reports both.
    const Phone wide{{844, 390}, 1, {47, 47, 0, 21}, "19.5:9 with a notch"};
    const Phone classic{{667, 375}, 1, {}, "16:9"};
    for (const Phone& phone : {classic, wide}) {
        SCOPED_TRACE(phone.name);
        PhoneFarm farm(phone, true);
        DataHolder::AddPlayerDayCounting(6);
        DataHolder::AddPlayerCoin(100000);
        const TagType tags[] = {TagType::Chicken1, TagType::Sheep1, TagType::Cow1, TagType::Chicken2};
        for (int i = 0; i < 24; ++i)
            ASSERT_NE(farm.placeAnimal(tags[i % 4], {-3.0f + float(i % 8), -3.0f + float(i / 8) * 2.2f}),
                      nullptr);
        ASSERT_NE(farm.placePet<NPCPet>(TagType::Husky, 0, {2, -1}), nullptr);

        DayNightControl* clock = farm.rt.findObjectOfType<DayNightControl>();
        ASSERT_NE(clock, nullptr);
        int nights = 0, beastsChecked = 0, checks = 0;
        float closest = 1e9f; // the least gap seen between a creature and a HUD piece, in points
        bool night = false;
        std::vector<std::string> faults;
        for (int frame = 0; frame < 60 * 120 * 3 && faults.size() < 10; ++frame) {
            farm.framesDismissingRescue(1);
            if (!clock->isDay() && !night)
                ++nights;
            night = !clock->isDay();
            if (frame % (night ? 4 : 30) != 0)
                continue;
            nlohmann::json s;
            fillSnapshot(s);
            const nf::Vec2 screen = farm.rt.screenSize();
            for (const auto& c : s["creatures"]) {
                if (!c.contains("tap"))
                    continue;
                ++checks;
                beastsChecked += c["kind"] == "Beast" ? 1 : 0;
                const nf::ui::Rect area = onScreen(c["tap"], s["camera"], screen);
                for (const auto& piece : s["hud"]) {
                    // The nightfall warning is a passing notice over the field's top, shown before
                    // the beasts come, not a control or a counter.
                    if (piece["name"] == "Nightfall")
                        continue;
                    const auto& r = piece["rect"];
                    const nf::ui::Rect hud{r[0], r[1], r[2], r[3]};
                    const float gapX = std::max(hud.x - (area.x + area.width), area.x - (hud.x + hud.width));
                    const float gapY =
                        std::max(hud.y - (area.y + area.height), area.y - (hud.y + hud.height));
                    closest = std::min(closest, std::max(gapX, gapY) / phone.pixelsPerPoint);
                    if (overlap(area, hud))
                        faults.push_back(c["kind"].get<std::string>() + " " + c["tag"].get<std::string>() +
                                         " at (" + std::to_string(c["x"].get<float>()) + ", " +
                                         std::to_string(c["y"].get<float>()) + ") is under " +
                                         piece["name"].get<std::string>() + " (frame " +
                                         std::to_string(farm.rt.time().frameCount()) + ")");
                }
            }
        }
        EXPECT_TRUE(faults.empty()) << joined(faults);
        std::printf("%s: %d creature places checked, %d of beasts; the closest to the HUD was %.1f points\n",
                    phone.name, checks, beastsChecked, closest);
        EXPECT_GE(nights, 3) << "three nights were played";
        EXPECT_GT(beastsChecked, 50) << "beasts came and were checked";
        EXPECT_GT(checks, 1000);
    }
}

#endif

#ifdef NIGHTFOLD_TEST_PACKAGE

TEST(Screens, BackClosesTheTopmostPanelTheWayItsCloseButtonDoes) {
    // Escape on a desktop and the phone's Back arrive as keys, from the player or a script alike:
    // each closes only the panel on top, as its close button does (sound, animation, the clock
    // given back), never confirms anything, and does nothing harmful with no panel open.
    RealFarm farm;
    farm.settle();
    UIManager& ui = *UIManager::Instance();
    auto press = [&](const char* key) {
        farm.rt.system<nf::Input>().queue({nf::InputEvent::Kind::Key, {}, key});
        farm.frames(30); // past the 0.15 s close
    };
    auto post = [&](EventID event) {
        CallbackSystemHandler::Instance()->PostEvent(event);
        farm.frames(30);
    };
    const int32_t coins = DataHolder::LoadPlayerCoin();
    press("AC Back");
    EXPECT_TRUE(ui.OpenPanels().empty());
    EXPECT_EQ(farm.rt.time().timeScale(), 1);
    EXPECT_TRUE(farm.onFarm()) << "the farm goes on";

    // The market ad over the market: Back closes the ad, then the market, then nothing.
    post(EventID::OnOpenMarketUI);
    post(EventID::OnOpenMarketAdUI);
    ASSERT_EQ(ui.OpenPanels(), (std::vector<ShopName>{ShopName::MarketPanel, ShopName::MarketAdPanel}));
    press("Escape");
    EXPECT_EQ(ui.OpenPanels(), std::vector<ShopName>{ShopName::MarketPanel});
    press("AC Back");
    EXPECT_TRUE(ui.OpenPanels().empty());
    EXPECT_EQ(farm.rt.time().timeScale(), 1) << "the market gave the clock back as its close does";
    EXPECT_FALSE(farm.controller().IsOpenUIPanel());

    // The delete-data warning over the settings: Back keeps the data and closes the warning.
    post(EventID::OnOpenSettingUI);
    ui.InitDeleteDataWarningPanel();
    farm.frames(30);
    press("Escape");
    for (size_t i = 0; i < ui.object().childCount(); ++i)
        EXPECT_FALSE(ui.object().child(i).name() == "Reset_Warning" && ui.object().child(i).activeSelf() &&
                     !ui.object().child(i).isDestroyed())
            << "the warning went";
    EXPECT_EQ(ui.OpenPanels(), std::vector<ShopName>{ShopName::SettingPanel});
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins) << "nothing was deleted";
    press("Escape");
    EXPECT_TRUE(ui.OpenPanels().empty());

    // The barrel's offer closes by its "No thanks", as a tap on it would.
    post(EventID::OnOpenBarrelUI);
    press("Escape");
    EXPECT_TRUE(ui.OpenPanels().empty());
    EXPECT_EQ(farm.rt.time().timeScale(), 1);
}

#endif
