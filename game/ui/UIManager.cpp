#include "game/ui/UIManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiQuery.h"
#include "game/data/DataHolder.h"
#include "game/flow/FarmSnapshot.h"
#include "game/flow/GameLogicController.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/services/WaitForTime.h"

#include <array>
#include <nlohmann/json.hpp>

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;

// What opening a panel does from an idle screen, by name. The listeners that lead here are
// registered in RegisterEvent, in the order the panels and the HUD expect.
struct PanelRule {
    ShopName name;
    nf::Handle<nf::Object> UIManager::*panel;
    bool pauses, raisesFlag;
};

constexpr std::array<PanelRule, 11> kPanels{{
    {ShopName::AnimalShopPanel, &UIManager::animalShopPanel, false, true},
    {ShopName::AnimalCatchedPanel, &UIManager::animalCatchedPanel, true, true},
    {ShopName::MarketPanel, &UIManager::marketShopPanel, true, true},
    {ShopName::BarrelUI, &UIManager::barrelPanel, true, true},
    {ShopName::QuestLog, &UIManager::dailyQuestPanel, false, false},
    {ShopName::QuestAd, &UIManager::questAdPanel, true, true},
    {ShopName::ArchivementPanel, &UIManager::archivementPanel, true, true},
    {ShopName::SettingPanel, &UIManager::settingPanel, true, true},
    {ShopName::ShopPanel, &UIManager::shopPanel, true, true},
    {ShopName::WelcomeBackPanel, &UIManager::welcomeBackPanel, true, true}, // after its 4 s wait
    {ShopName::MarketAdPanel, &UIManager::marketAdPanel, false, false},
}};

const PanelRule* ruleOf(ShopName name) {
    for (const PanelRule& rule : kPanels)
        if (rule.name == name)
            return &rule;
    return nullptr;
}

void setText(const nf::Handle<nf::ui::Text>& text, std::string value) {
    if (nf::ui::Text* t = text.get())
        t->setText(std::move(value));
}

// Plain decimal digits, a minus sign when negative, no grouping.
std::string digits(int32_t value) {
    return std::to_string(value);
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
}

// ---- life

void UIManager::onSingletonAwake() {
    RegisterEvent();
    // The automation snapshot lists the open panels by name; it asks whichever manager is current.
    setOpenPanelsSource([] {
        const UIManager* manager = Instance();
        return manager ? manager->DescribeOpenPanels() : nlohmann::json::array();
    });
}

void UIManager::RegisterEvent() {
    int n = 0;
    // The bus may outlive this manager (listeners are never removed), so each call first checks
    // that the manager is still there.
    auto on = [this, &n](EventID id, std::function<void()> call) {
        Bus::RegisterEvent(
            this, id,
            Listener{this, ++n, [self = nf::Handle<UIManager>(this), call = std::move(call)](const Payload&) {
                         if (self.get())
                             call();
                     }});
    };
    auto panel = [&on, this](EventID open, EventID close, ShopName name) {
        on(open, [this, name] { OpenUI(name); });
        on(close, [this, name] { CloseUI(name); });
    };
    on(EventID::OnCreatTutorialPanel,
       [this] { tutorialPanel = CreatObjectUI(AssetName::TutorialController); });
    panel(EventID::OnOpenQuestLog, EventID::OnCloseQuestLog, ShopName::QuestLog);
    panel(EventID::OnOpenHouseUI, EventID::OnCloseHouseUI, ShopName::AnimalShopPanel);
    panel(EventID::OnOpenMarketUI, EventID::OnCloseMarketUI, ShopName::MarketPanel);
    panel(EventID::OnOpenBarrelUI, EventID::OnCloseBarrelUI, ShopName::BarrelUI);
    panel(EventID::OnOpenAnimalCatchedUI, EventID::OnCloseAnimalCatchedUI, ShopName::AnimalCatchedPanel);
    panel(EventID::OnOpenArchivementUI, EventID::OnCloseArchivementUI, ShopName::ArchivementPanel);
    on(EventID::OnNewDay, [this] { GetDayCount(); });
    on(EventID::OnAddCoin, [this] { OnAddCoinValue(); });
    on(EventID::OnAddDiamond, [this] { OnAddDiamondValue(); });
    on(EventID::OnAddEgg, [this] { OnAddEggValue(); });
    on(EventID::OnAddWool, [this] { OnAddWoolValue(); });
    on(EventID::OnAddMilk, [this] { OnAddMilkValue(); });
    on(EventID::OnChangeCoinExtra, [this] { OnChangeAnimalHouseValue(); });
    panel(EventID::OnOpenQuestAdUI, EventID::OnCloseQuestAdUI, ShopName::QuestAd);
    panel(EventID::OnOpenMarketAdUI, EventID::OnCloseMarketAdUI, ShopName::MarketAdPanel);
    panel(EventID::OnOpenSettingUI, EventID::OnCloseSettingUI, ShopName::SettingPanel);
    on(EventID::OnHouseLevelUp, [this] { OnHouseLevelUp(); });
    panel(EventID::OnOpenShopUI, EventID::OnCloseShopUI, ShopName::ShopPanel);
    panel(EventID::OnOpenWBReward, EventID::OnCloseWBReward, ShopName::WelcomeBackPanel);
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
    InitObject();
    if (auto caught = DataHolder::LoadPlayerAnimalCatched(); caught && caught->Count() > 0)
        Bus::PostEvent(this, EventID::OnOpenAnimalCatchedUI);
}

// ---- panels

nf::Object* UIManager::CreatObjectUI(AssetName assetName) {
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
    animalShopPanel = CreatObjectUI(AssetName::House_UI);
    marketShopPanel = CreatObjectUI(AssetName::Market_UI);
    dailyQuestPanel = CreatObjectUI(AssetName::Quest_UI);
    archivementPanel = CreatObjectUI(AssetName::Archivement_UI);
    settingPanel = CreatObjectUI(AssetName::Setting_UI);
    shopPanel = CreatObjectUI(AssetName::Shop_UI);
    marketAdPanel = CreatObjectUI(AssetName::Market_ad);
    animalCatchedPanel = CreatObjectUI(AssetName::SaveAnimal_UI);
    barrelPanel = CreatObjectUI(AssetName::Barrel_UI);
    questAdPanel = CreatObjectUI(AssetName::Quest_ad);
    welcomeBackPanel = CreatObjectUI(AssetName::WB_Reward);
    welcomeBackCreated_ = welcomeBackPanel.get() != nullptr;
}

void UIManager::InitDeleteDataWarningPanel() {
    // The warning destroys itself when closed; no reference is kept.
    if (nf::Object* warning = CreatObjectUI(AssetName::DeleteDataWarning_UI))
        warning->setActive(true);
}

nf::Object* UIManager::PanelOf(ShopName nameUI) const {
    const PanelRule* rule = ruleOf(nameUI);
    return rule ? (this->*(rule->panel)).get() : nullptr;
}

std::vector<ShopName> UIManager::OpenPanels() const {
    std::vector<ShopName> open;
    for (const PanelRule& rule : kPanels)
        if (nf::Object* panel = (this->*(rule.panel)).get(); panel && panel->activeSelf())
            open.push_back(rule.name);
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
    return panels;
}

void UIManager::ShowPanel(ShopName nameUI, bool pause, bool raiseFlag) {
    // A panel whose template is missing opens nothing: no pause and no flag that nothing could lower.
    nf::Object* panel = PanelOf(nameUI);
    if (!panel)
        return;
    panel->setActive(true);
    if (pause)
        SetTimeScale(0);
    if (raiseFlag)
        SetIsOpenUIPanel(true);
}

void UIManager::HidePanel(ShopName nameUI, bool resumeTime) {
    nf::Object* panel = PanelOf(nameUI);
    if (!panel)
        return;
    panel->setActive(false);
    if (resumeTime)
        SetTimeScale(1);
    SetIsOpenUIPanel(false);
}

void UIManager::OpenUI(ShopName nameUI) {
    if (IsOpenUIPanel()) {
        switch (nameUI) {
        case ShopName::AnimalCatchedPanel:
            ShowPanel(nameUI, true, true);
            break;
        case ShopName::MarketAdPanel:
            ShowPanel(nameUI, false, false);
            break;
        case ShopName::WelcomeBackPanel:
            startRoutine(OnOpenWelcomebackPanel());
            break;
        default:
            break; // refused, not queued
        }
    } else {
        switch (nameUI) {
        case ShopName::PetShopPanel:
            break; // a tab of the animal shop, not a panel
        case ShopName::WelcomeBackPanel:
            startRoutine(OnOpenWelcomebackPanel());
            break;
        default:
            if (const PanelRule* rule = ruleOf(nameUI))
                ShowPanel(nameUI, rule->pauses, rule->raisesFlag);
            break;
        }
    }
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayNamedSound(SoundType::UIOpen15);
}

void UIManager::CloseUI(ShopName nameUI) {
    switch (nameUI) {
    case ShopName::AnimalShopPanel:
    case ShopName::QuestLog:
        HidePanel(nameUI, false);
        break;
    case ShopName::WelcomeBackPanel:
        // The reward panel destroys itself (its close may come once it is gone); only the game is
        // given back here. A package without the panel never took it.
        if (welcomeBackCreated_) {
            SetIsOpenUIPanel(false);
            SetTimeScale(1);
        }
        break;
    case ShopName::PetShopPanel:
        break;
    default:
        HidePanel(nameUI, true);
        break;
    }
}

nf::Routine UIManager::OnOpenWelcomebackPanel() {
    co_await WaitForTime::FourSeconds();
    ShowPanel(ShopName::WelcomeBackPanel, true, true);
}

// ---- HUD

void UIManager::GetDayCount() {
    setText(daycountText, dayText + digits(DataHolder::LoadPlayerDayCounting()));
}
void UIManager::OnAddCoinValue() {
    setText(coinText, digits(DataHolder::LoadPlayerCoin()));
}
void UIManager::OnAddDiamondValue() {
    setText(diamondText, digits(DataHolder::LoadPlayerDiamond()));
}
void UIManager::OnAddEggValue() {
    setText(eggText, digits(DataHolder::LoadPlayerEgg()));
}
void UIManager::OnAddWoolValue() {
    setText(woolText, digits(DataHolder::LoadPlayerWool()));
}
void UIManager::OnAddMilkValue() {
    setText(milkText, digits(DataHolder::LoadPlayerMilk()));
}
void UIManager::OnHouseLevelUp() {
    setText(houseLevelText, digits(DataHolder::LoadPlayerHouseLevel()));
}

void UIManager::OnChangeAnimalHouseValue() {
    // No record for the level: the texts keep what they show.
    auto house = DataHolder::GetAnimalHouseAtLevel(DataHolder::LoadPlayerHouseLevel());
    if (!house)
        return;
    setText(coinExtraText, digits(house->coinExtra) + extraText);
    setText(tapDamageText, digits(house->clickDamage));
}

// ---- the game controller's flag and the clock

bool UIManager::IsOpenUIPanel() const {
    const GameLogicController* controller = GameLogicController::Instance();
    return controller && controller->IsOpenUIPanel();
}

void UIManager::SetIsOpenUIPanel(bool raised) {
    if (GameLogicController* controller = GameLogicController::Instance())
        controller->SetIsOpenUIPanel(raised);
}

void UIManager::SetTimeScale(float scale) {
    time().setTimeScale(scale);
}

} // namespace nightfold
