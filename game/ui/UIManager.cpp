#include "game/ui/UIManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/data/DataHolder.h"
#include "game/flow/FarmSnapshot.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/PopUpPlacement.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/services/WaitForTime.h"
#include "game/ui/PanelWidgets.h"
#include "game/ui/ToolTipUI.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;

// What opening a panel does besides showing it.
enum PanelOpen : unsigned {
    Shown = 0,
    Pauses = 1,     // the clock stops
    RaisesFlag = 2, // the controller's IsOpenUIPanel goes up
    OverFlag = 4,   // it opens while another panel holds the flag; other requests are then refused
    AfterWait = 8,  // it shows after the shared four-second wait of game time, not at once
};

// What closing a panel gives back besides the flag, which every close lowers.
enum class PanelClose {
    Hide,          // hidden; the clock left as it is (the panels that never stop it)
    HideAndResume, // hidden, and the clock runs again
    Resume,        // the clock runs again; the panel ends itself (the welcome-back reward)
};

// Everything the manager knows of a panel opened by name.
struct PanelRow {
    ShopName name;
    AssetName asset; // its template, in the item bundle
    EventID openEvent, closeEvent;
    unsigned open; // PanelOpen flags
    PanelClose close;
    const char* closeButton; // what a player closes it with, below the panel's root
};

// One row per panel, in creation order: the order the panels' own listeners register in, and
// their draw order. Adding a panel is a row here, its template and its component (docs/panels.md).
constexpr std::array<PanelRow, 12> kPanels{{
    {ShopName::AnimalShopPanel, AssetName::House_UI, EventID::OnOpenHouseUI, EventID::OnCloseHouseUI,
     RaisesFlag, PanelClose::Hide, "Frame/Close"},
    {ShopName::MarketPanel, AssetName::Market_UI, EventID::OnOpenMarketUI, EventID::OnCloseMarketUI,
     Pauses | RaisesFlag, PanelClose::HideAndResume, "Frame/Close"},
    {ShopName::QuestLog, AssetName::Quest_UI, EventID::OnOpenQuestLog, EventID::OnCloseQuestLog, Shown,
     PanelClose::Hide, "Frame/Close"},
    {ShopName::ArchivementPanel, AssetName::Archivement_UI, EventID::OnOpenArchivementUI,
     EventID::OnCloseArchivementUI, Pauses | RaisesFlag, PanelClose::HideAndResume, "Frame/Close"},
    {ShopName::SettingPanel, AssetName::Setting_UI, EventID::OnOpenSettingUI, EventID::OnCloseSettingUI,
     Pauses | RaisesFlag, PanelClose::HideAndResume, "Frame/Close"},
    {ShopName::ShopPanel, AssetName::Shop_UI, EventID::OnOpenShopUI, EventID::OnCloseShopUI,
     Pauses | RaisesFlag, PanelClose::HideAndResume, "Frame/Close"},
    {ShopName::MarketAdPanel, AssetName::Market_ad, EventID::OnOpenMarketAdUI, EventID::OnCloseMarketAdUI,
     OverFlag, PanelClose::HideAndResume, "Frame/Close"},
    {ShopName::AnimalCatchedPanel, AssetName::SaveAnimal_UI, EventID::OnOpenAnimalCatchedUI,
     EventID::OnCloseAnimalCatchedUI, Pauses | RaisesFlag | OverFlag, PanelClose::HideAndResume,
     "Frame/Close"},
    {ShopName::BarrelUI, AssetName::Barrel_UI, EventID::OnOpenBarrelUI, EventID::OnCloseBarrelUI,
     Pauses | RaisesFlag, PanelClose::HideAndResume, "Frame/Content/Skip"},
    {ShopName::QuestAd, AssetName::Quest_ad, EventID::OnOpenQuestAdUI, EventID::OnCloseQuestAdUI,
     Pauses | RaisesFlag, PanelClose::HideAndResume, "Frame/Close"},
    {ShopName::WelcomeBackPanel, AssetName::WB_Reward, EventID::OnOpenWBReward, EventID::OnCloseWBReward,
     Pauses | RaisesFlag | OverFlag | AfterWait, PanelClose::Resume, "Frame/Content/Collect"},
    // Last, so it draws above every panel; the farm plays on beneath it.
    {ShopName::NoticePanel, AssetName::Notice_UI, EventID::OnOpenNoticeUI, EventID::OnCloseNoticeUI, OverFlag,
     PanelClose::Hide, "Frame/OK"},
}};

bool has(const PanelRow& row, PanelOpen what) {
    return (row.open & what) != 0;
}

// The row's place in the table; none for a name without a panel (PetShopPanel, a tab of the shop).
std::optional<size_t> rowOf(ShopName name) {
    for (size_t i = 0; i < kPanels.size(); ++i)
        if (kPanels[i].name == name)
            return i;
    return std::nullopt;
}

// The keys that mean "back": Escape on a keyboard, the phone's Back (the browser's history
// Back comes in as it).
bool isBackKey(std::string_view key) {
    return key == "Escape" || key == "AC Back";
}

} // namespace

void UIManager::describe(nf::ComponentType& type) {
    type.field("coinText", &UIManager::coinText);
    type.field("diamondText", &UIManager::diamondText);
    type.field("eggText", &UIManager::eggText);
    type.field("woolText", &UIManager::woolText);
    type.field("milkText", &UIManager::milkText);
    type.field("daycountText", &UIManager::daycountText);
    type.field("coinExtraText", &UIManager::coinExtraText);
    type.field("houseLevelText", &UIManager::houseLevelText);
    type.field("tapDamageText", &UIManager::tapDamageText);
    type.field("hud", &UIManager::hud);
}

// ---- life

void UIManager::onSingletonAwake() {
    RegisterEvent();
    // The automation snapshot lists the open panels by name; it asks whichever manager is current.
    setOpenPanelsSource([] {
        const UIManager* manager = Instance();
        return manager ? manager->DescribeOpenPanels() : nlohmann::json::array();
    });
    setSnapshotPart("hud", [] {
        const UIManager* manager = Instance();
        return manager ? manager->DescribeHud() : nlohmann::json();
    });
    // Pop-ups rise clear of the HUD, wherever it is laid out on this screen.
    PopUpPlacement::SetKeepOut([](std::vector<WorldRect>& out) {
        if (const UIManager* manager = Instance())
            manager->HudRects(out);
    });
}

void UIManager::HudRects(std::vector<WorldRect>& out) const {
    const nf::ui::Text* anchor = coinText.get();
    const auto* rect = anchor ? anchor->object().getComponent<nf::ui::RectTransform>() : nullptr;
    const nf::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas)
        return;
    std::vector<nf::ui::Image*> pictures;
    canvas->object().getComponentsInChildren<nf::ui::Image>(pictures, false);
    const nf::Vec2 whole = canvas->size();
    for (const nf::ui::Image* picture : pictures) {
        const auto* r = picture->object().getComponent<nf::ui::RectTransform>();
        if (!r || !picture->isActiveAndEnabled())
            continue;
        const nf::ui::Rect b = r->worldBounds();
        if (b.width >= whole.x * 0.5f || b.height >= whole.y * 0.5f)
            continue; // a backdrop, not a piece of the HUD
        const auto lo = nf::screenToWorld(runtime(), canvas->canvasToScreen(b.min()));
        const auto hi = nf::screenToWorld(runtime(), canvas->canvasToScreen(b.max()));
        if (lo && hi)
            out.push_back({{std::min(lo->x, hi->x), std::min(lo->y, hi->y)},
                           {std::max(lo->x, hi->x), std::max(lo->y, hi->y)}});
    }
}

void UIManager::RegisterEvent() {
    int n = 0;
    auto on = [this, &n](EventID id, std::function<void()> call) {
        Bus::RegisterEvent(this, id, ++n, [call = std::move(call)](const Payload&) { call(); });
    };
    on(EventID::OnCreatTutorialPanel,
       [this] { tutorialPanel = CreatObjectUI(AssetName::TutorialController); });
    for (const PanelRow& row : kPanels) {
        on(row.openEvent, [this, name = row.name] { OpenUI(name); });
        on(row.closeEvent, [this, name = row.name] { CloseUI(name); });
    }
    on(EventID::OnNewDay, [this] { GetDayCount(); });
    on(EventID::OnAddCoin, [this] { OnAddCoinValue(); });
    on(EventID::OnAddDiamond, [this] { OnAddDiamondValue(); });
    on(EventID::OnAddEgg, [this] { OnAddEggValue(); });
    on(EventID::OnAddWool, [this] { OnAddWoolValue(); });
    on(EventID::OnAddMilk, [this] { OnAddMilkValue(); });
    on(EventID::OnChangeCoinExtra, [this] { OnChangeAnimalHouseValue(); });
    on(EventID::OnHouseLevelUp, [this] { OnHouseLevelUp(); });
    on(EventID::OnOpenDeleteDataWarning, [this] { InitDeleteDataWarningPanel(); });
}

void UIManager::start() {
    GetDayCount();
    OnAddCoinValue();
    OnAddDiamondValue();
    OnHouseLevelUp();
    OnChangeAnimalHouseValue();
    OnAddEggValue();
    OnAddWoolValue();
    OnAddMilkValue();
    // Must come before the post below: the caught-animals panel is opened by that event, and
    // ShowPanel does nothing for a panel that has not been created.
    InitObject();
    // Opens the panel at the start only when the stored record holds at least one caught animal.
    if (auto caught = DataHolder::LoadPlayerAnimalCatched(); caught && caught->Count() > 0)
        Bus::PostEvent(this, EventID::OnOpenAnimalCatchedUI);
}

// ---- panels

nf::Object* UIManager::CreatObjectUI(AssetName assetName) {
    // Null comes back when the bundle manager, either name or the template is missing. The callers
    // store that null in a handle, and the panel's later open and close requests then do nothing.
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    const auto bundle = DataHolder::GetStringFromBundleName(BundleName::item);
    const auto name = DataHolder::GetStringFromAssetName(assetName);
    if (!bundles || !bundle || !name)
        return nullptr;
    nf::Object* original = bundles->LoadTemplate(*bundle, *name);
    if (!original)
        return nullptr;
    // Parented while active, so the panel's creation-time code (its listeners) runs now, before it
    // is hidden; the copy keeps the template's local layout.
    nf::Object& panel = runtime().instantiate(*original, &object());
    panel.setActive(false);
    return &panel;
}

void UIManager::InitObject() {
    panels_.clear();
    for (const PanelRow& row : kPanels) {
        nf::Object* panel = CreatObjectUI(row.asset);
        panels_.push_back({panel, panel != nullptr});
    }
}

// Every request makes a new warning, shown at once without touching the clock or the open-panel
// flag.
void UIManager::InitDeleteDataWarningPanel() {
    // The warning destroys itself when closed; no reference is kept.
    if (nf::Object* warning = CreatObjectUI(AssetName::DeleteDataWarning_UI))
        warning->setActive(true);
}

std::vector<ShopName> UIManager::PanelNames() {
    std::vector<ShopName> names;
    for (const PanelRow& row : kPanels)
        names.push_back(row.name);
    return names;
}

std::optional<EventID> UIManager::OpenEventOf(ShopName nameUI) {
    const auto row = rowOf(nameUI);
    return row ? std::optional<EventID>(kPanels[*row].openEvent) : std::nullopt;
}

nf::Object* UIManager::PanelOf(ShopName nameUI) const {
    const auto row = rowOf(nameUI);
    return row && *row < panels_.size() ? panels_[*row].object.get() : nullptr;
}

nf::Object* UIManager::CloseButtonOf(ShopName nameUI) const {
    const auto row = rowOf(nameUI);
    nf::Object* panel = PanelOf(nameUI);
    return panel ? panel->find(kPanels[*row].closeButton) : nullptr;
}

void UIManager::update() {
    for (const std::string& key : runtime().system<nf::Input>().keysPressed())
        if (isBackKey(key)) {
            CloseTopmostPanel();
            return;
        }
}

bool UIManager::CloseTopmostPanel() {
    // A test video plays over everything: its shown button (Skip, then Close) ends it.
    if (auto* ads = runtime().findSystem<LocalAdvertisement>())
        if (nf::Object* card = ads->Card(); card && card->activeInHierarchy())
            for (const char* name : {"Close", "Skip"})
                if (nf::Object* b = card->find(name); b && b->activeInHierarchy())
                    if (auto* button = b->getComponent<nf::ui::Button>();
                        button && button->isInteractable()) {
                        button->click();
                        return true;
                    }
    // Otherwise the panel drawn last: panels are this object's children in draw order, each
    // closed by its row's button; the delete-data warnings by their own. One already closing is
    // left to finish, and Back goes to the one beneath.
    const auto warningName = DataHolder::GetStringFromAssetName(AssetName::DeleteDataWarning_UI);
    for (size_t i = object().childCount(); i-- > 0;) {
        nf::Object& child = object().child(i);
        if (!child.activeSelf() || child.isDestroyed())
            continue;
        if (const auto* animator = child.getComponent<nf::Animator>();
            animator && animator->isInState("Close"))
            continue;
        nf::Object* closer = nullptr;
        for (size_t row = 0; row < panels_.size() && !closer; ++row)
            if (panels_[row].object.get() == &child)
                closer = CloseButtonOf(kPanels[row].name);
        if (!closer && warningName && child.name() == *warningName)
            closer = child.find("Frame/Close");
        if (!closer)
            continue; // not a panel: the tutorial overlay, a tool-tip
        if (auto* button = closer->getComponent<nf::ui::Button>(); button && closer->activeInHierarchy()) {
            button->click();
            return true;
        }
        return false; // its close cannot be pressed now: Back waits, as a tap would
    }
    return false;
}

std::vector<ShopName> UIManager::OpenPanels() const {
    std::vector<ShopName> open;
    for (size_t i = 0; i < panels_.size(); ++i)
        if (nf::Object* panel = panels_[i].object.get(); panel && panel->activeSelf())
            open.push_back(kPanels[i].name);
    std::sort(open.begin(), open.end());
    return open;
}

nlohmann::json UIManager::DescribeOpenPanels() const {
    nlohmann::json panels = nlohmann::json::array();
    auto add = [&panels](std::string name, const nf::Object& panel) {
        panels.push_back({{"name", std::move(name)},
                          {"path", nf::uiPath(panel)},
                          {"widgets", nf::describeWidgets(panel)}});
    };
    for (ShopName name : OpenPanels())
        add(std::string(enumName(name).value_or("?")), *PanelOf(name));
    // The overlays that are not opened by name: the delete-data warnings (each request its own)
    // and the tutorial.
    const auto warningName = DataHolder::GetStringFromAssetName(AssetName::DeleteDataWarning_UI);
    for (size_t i = 0; i < object().childCount(); ++i)
        if (const nf::Object& child = object().child(i);
            warningName && child.name() == *warningName && child.activeSelf() && !child.isDestroyed())
            add("DeleteDataWarning", child);
    if (const nf::Object* tutorial = tutorialPanel.get(); tutorial && tutorial->activeSelf())
        add("Tutorial", *tutorial);
    // A held slot's tool-tip, drawn over the panels.
    for (size_t i = 0; i < object().childCount(); ++i)
        if (const nf::Object& child = object().child(i);
            child.activeSelf() && child.getComponent<ToolTipUI>())
            add("ToolTip", child);
    return panels;
}

namespace {

// The bounds of everything `o` and its shown descendants draw, in canvas pixels.
void addDrawnBounds(const nf::Object& o, std::optional<nf::ui::Rect>& bounds) {
    if (!o.activeInHierarchy())
        return;
    if (const auto* g = o.getComponent<nf::ui::Graphic>(); g && g->isActiveAndEnabled())
        if (const auto* rect = o.getComponent<nf::ui::RectTransform>()) {
            const nf::ui::Rect r = rect->worldBounds();
            if (!bounds) {
                bounds = r;
            } else {
                const float x0 = std::min(bounds->x, r.x), y0 = std::min(bounds->y, r.y);
                const float x1 = std::max(bounds->x + bounds->width, r.x + r.width);
                const float y1 = std::max(bounds->y + bounds->height, r.y + r.height);
                bounds = nf::ui::Rect{x0, y0, x1 - x0, y1 - y0};
            }
        }
    for (size_t i = 0; i < o.childCount(); ++i)
        addDrawnBounds(o.child(i), bounds);
}

// A container of HUD pieces spans the whole HUD (the counters' row, the buttons' column); any other
// child of the HUD is a piece itself.
bool isHudContainer(const nf::Object& o) {
    const auto* rect = o.getComponent<nf::ui::RectTransform>();
    return rect && !o.getComponent<nf::ui::Graphic>() && rect->anchorMin() == nf::Vec2{0, 0} &&
           rect->anchorMax() == nf::Vec2{1, 1};
}

} // namespace

nlohmann::json UIManager::DescribeHud() const {
    nlohmann::json pieces = nlohmann::json::array();
    const nf::Object* root = hud.get();
    if (!root || !root->activeInHierarchy())
        return pieces;
    auto add = [&pieces](const nf::Object& piece) {
        if (!piece.activeInHierarchy())
            return;
        std::optional<nf::ui::Rect> drawn;
        addDrawnBounds(piece, drawn);
        const auto* rect = piece.getComponent<nf::ui::RectTransform>();
        const nf::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
        if (!drawn || !canvas)
            return;
        const nf::Vec2 at = canvas->canvasToScreen(drawn->min()), size = drawn->size() * canvas->scale();
        nlohmann::json entry = {
            {"name", piece.name()}, {"path", nf::uiPath(piece)}, {"rect", {at.x, at.y, size.x, size.y}}};
        std::string text;
        for (const nlohmann::json& w : nf::describeWidgets(piece)) {
            if (w.value("button", false)) {
                for (const char* key : {"button", "interactable", "grey", "covered"})
                    if (w.contains(key))
                        entry[key] = w[key];
                entry["grey"] = w.value("grey", false);
            } else if (w.contains("text")) {
                text += (text.empty() ? "" : " ") + w["text"].get<std::string>();
            }
        }
        if (!text.empty())
            entry["text"] = text;
        pieces.push_back(std::move(entry));
    };
    for (size_t i = 0; i < root->childCount(); ++i) {
        const nf::Object& child = root->child(i);
        if (!isHudContainer(child))
            add(child);
        else
            for (size_t j = 0; j < child.childCount(); ++j)
                add(child.child(j));
    }
    return pieces;
}

void UIManager::ShowPanel(size_t row) {
    // A panel whose template is missing opens nothing: no pause and no flag that nothing could lower.
    nf::Object* panel = row < panels_.size() ? panels_[row].object.get() : nullptr;
    if (!panel)
        return;
    panel->setActive(true);
    if (has(kPanels[row], Pauses))
        SetTimeScale(0);
    if (has(kPanels[row], RaisesFlag))
        SetIsOpenUIPanel(true);
}

void UIManager::OpenUI(ShopName nameUI) {
    // Refused requests are not queued; every request, refused or not, plays the open sound.
    if (const auto row = rowOf(nameUI); row && (!IsOpenUIPanel() || has(kPanels[*row], OverFlag))) {
        if (has(kPanels[*row], AfterWait))
            startRoutine(ShowAfterWait(*row));
        else
            ShowPanel(*row);
    }
    PlayNamedSound(SoundType::UIOpen15);
}

void UIManager::CloseUI(ShopName nameUI) {
    // A package without the panel never took the clock or the flag. A panel that ends itself may
    // be gone when its close arrives; the game is given back all the same.
    const auto row = rowOf(nameUI);
    if (!row || *row >= panels_.size() || !panels_[*row].made)
        return;
    const PanelClose close = kPanels[*row].close;
    if (nf::Object* panel = panels_[*row].object.get(); panel && close != PanelClose::Resume)
        panel->setActive(false);
    if (close != PanelClose::Hide)
        SetTimeScale(1);
    SetIsOpenUIPanel(false);
}

nf::Routine UIManager::ShowAfterWait(size_t row) {
    co_await WaitForTime::FourSeconds();
    ShowPanel(row);
}

// ---- HUD

void UIManager::GetDayCount() {
    SetText(daycountText, dayText + std::to_string(DataHolder::LoadPlayerDayCounting()));
}
void UIManager::OnAddCoinValue() {
    SetText(coinText, DataHolder::LoadPlayerCoin());
}
void UIManager::OnAddDiamondValue() {
    SetText(diamondText, DataHolder::LoadPlayerDiamond());
}
void UIManager::OnAddEggValue() {
    SetText(eggText, DataHolder::LoadPlayerEgg());
}
void UIManager::OnAddWoolValue() {
    SetText(woolText, DataHolder::LoadPlayerWool());
}
void UIManager::OnAddMilkValue() {
    SetText(milkText, DataHolder::LoadPlayerMilk());
}
void UIManager::OnHouseLevelUp() {
    SetText(houseLevelText, DataHolder::LoadPlayerHouseLevel());
}

void UIManager::OnChangeAnimalHouseValue() {
    // No record for the level: the texts keep what they show.
    auto house = DataHolder::GetAnimalHouseAtLevel(DataHolder::LoadPlayerHouseLevel());
    if (!house)
        return;
    SetText(coinExtraText, std::to_string(house->coinExtra) + extraText);
    SetText(tapDamageText, house->clickDamage);
}

// ---- the game controller's flag and the clock

bool UIManager::IsOpenUIPanel() const {
    // Without a game controller this is false, so OpenUI treats the screen as idle.
    const GameLogicController* controller = GameLogicController::Instance();
    return controller && controller->IsOpenUIPanel();
}

void UIManager::SetIsOpenUIPanel(bool raised) {
    // The flag is held by the controller and not copied here, so code outside this class that
    // reads it sees the same state.
    if (GameLogicController* controller = GameLogicController::Instance())
        controller->SetIsOpenUIPanel(raised);
}

void UIManager::SetTimeScale(float scale) {
    time().setTimeScale(scale);
}

} // namespace nightfold
