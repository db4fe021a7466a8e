#pragma once
// The UI manager: the one owner of the HUD counters and of every panel. It builds the panels from
// their templates on its first frame, hidden, as children of its own object (so they share its
// canvas and draw above the HUD), and opens and closes them by ShopName when the matching events
// arrive on the bus. It alone decides whether a panel may open over another, whether the game
// pauses (time scale 0) and whether the game controller's IsOpenUIPanel flag is raised.
//
// Panel protocol, as the panels use it: something posts the panel's open event; OpenUI shows it.
// The panel's close button plays its "Close" state; the end of that animation calls the panel's
// UiCallback_InactiveUI, which posts the close event; CloseUI hides the panel and restores the
// time scale and the flag.

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"
#include "game/content/AssetNames.h"
#include "game/content/Enums.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class UIManager : public nf::Singleton<UIManager> {
public:
    static UIManager* Instance() { return instance(); }
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "UIManager";

    // ---- HUD texts, wired in the scene
    nf::Handle<nf::ui::Text> coinText;
    nf::Handle<nf::ui::Text> diamondText;
    nf::Handle<nf::ui::Text> eggText;
    nf::Handle<nf::ui::Text> woolText;
    nf::Handle<nf::ui::Text> milkText;
    nf::Handle<nf::ui::Text> daycountText;
    nf::Handle<nf::ui::Text> coinExtraText;
    nf::Handle<nf::ui::Text> houseLevelText;
    nf::Handle<nf::ui::Text> tapDamageText;

    // ---- panels, created at run time (empty when the package lacks the template)
    nf::Handle<nf::Object> animalShopPanel;
    nf::Handle<nf::Object> animalCatchedPanel;
    nf::Handle<nf::Object> marketShopPanel;
    nf::Handle<nf::Object> barrelPanel;
    nf::Handle<nf::Object> dailyQuestPanel;
    nf::Handle<nf::Object> questAdPanel;
    nf::Handle<nf::Object> marketAdPanel;
    nf::Handle<nf::Object> archivementPanel;
    nf::Handle<nf::Object> settingPanel;
    nf::Handle<nf::Object> shopPanel;
    nf::Handle<nf::Object> welcomeBackPanel;
    nf::Handle<nf::Object> tutorialPanel;

    static inline const std::string dayText = "Day ";
    static inline const std::string extraText = "g/min";

    // ---- the panel protocol
    void OpenUI(ShopName nameUI);
    void CloseUI(ShopName nameUI);
    // A hidden copy of the template, parented to this object keeping its local layout; none when
    // the item bundle does not hold the template.
    nf::Object* CreatObjectUI(AssetName assetName);
    void InitObject();
    void InitDeleteDataWarningPanel();

    // ---- HUD refreshers: each re-reads the store
    void GetDayCount();
    void OnAddCoinValue();
    void OnAddDiamondValue();
    void OnAddEggValue();
    void OnAddWoolValue();
    void OnAddMilkValue();
    void OnHouseLevelUp();
    void OnChangeAnimalHouseValue();

    // The panel object a name opens; none for PetShopPanel and for a panel never created.
    nf::Object* PanelOf(ShopName nameUI) const;
    // Every panel now shown, by name (for the snapshot and the tests).
    std::vector<ShopName> OpenPanels() const;
    // Every panel and overlay now shown as the snapshot lists it: {"name", "path", "widgets"}, in
    // the order of OpenPanels, then the delete-data warnings, then the tutorial.
    nlohmann::json DescribeOpenPanels() const;

protected:
    void onSingletonAwake() override;
    void start() override;

private:
    void RegisterEvent();
    nf::Routine OnOpenWelcomebackPanel();
    void ShowPanel(ShopName nameUI, bool pause, bool raiseFlag);
    void HidePanel(ShopName nameUI, bool resumeTime);
    bool IsOpenUIPanel() const;
    void SetIsOpenUIPanel(bool raised);
    void SetTimeScale(float scale);

    bool welcomeBackCreated_ = false;
};

} // namespace nightfold
