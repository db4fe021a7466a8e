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
// time scale and the flag. Each panel is one row of the table in UIManager.cpp: its template, its
// two events and what opening and closing it do (docs/panels.md, "Adding a panel").

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"
#include "game/content/AssetNames.h"
#include "game/content/Enums.h"
#include "game/services/EventID.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace nf {
class ComponentType;
}

namespace nightfold {

struct WorldRect;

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
    // The HUD's root (the farm scene's Canvas/Hud), for the snapshot and the keys.
    nf::Handle<nf::Object> hud;

    // The tutorial overlay, created on request; the panels opened by name are kept per row of the
    // panel table (PanelOf).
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

    // Every panel of the table, in its order, and the event that opens one (none for a name the
    // table has no row for).
    static std::vector<ShopName> PanelNames();
    static std::optional<EventID> OpenEventOf(ShopName nameUI);
    // The panel object a name opens; none for PetShopPanel and for a panel never created.
    nf::Object* PanelOf(ShopName nameUI) const;
    // The button that closes the panel (as a player closes it); none without the panel.
    nf::Object* CloseButtonOf(ShopName nameUI) const;
    // Back (Escape on a desktop, the phone's Back gesture): the topmost panel, overlay or test
    // video closes the way its close button does. False when nothing was open to close (the
    // farm itself, the tutorial) and nothing happened.
    bool CloseTopmostPanel();
    // Every panel now shown, in ShopName order (for the snapshot and the tests).
    std::vector<ShopName> OpenPanels() const;
    // Every panel and overlay now shown as the snapshot lists it: {"name", "path", "widgets"}, in
    // the order of OpenPanels, then the delete-data warnings, the tutorial and a held slot's
    // tool-tip ("ToolTip").
    nlohmann::json DescribeOpenPanels() const;
    // Each piece of the HUD as the snapshot lists it: its name and path, where it is on the screen
    // ("rect": [x, y, width, height] in window pixels from the bottom-left, all it draws), the text
    // it shows, and for a button whether it takes a tap, is grey or is covered.
    nlohmann::json DescribeHud() const;
    // Where the pieces of the HUD are now, in world units (pop-ups rise clear of them).
    void HudRects(std::vector<WorldRect>& out) const;

protected:
    void onSingletonAwake() override;
    void start() override;
    // Back, whoever pressed it: the player's key or gesture, or a script's press-key.
    void update() override;

private:
    // A panel made from its row's template; `made` stays true after a panel that ends itself is gone.
    struct MadePanel {
        nf::Handle<nf::Object> object;
        bool made = false;
    };

    void RegisterEvent();
    // The welcome-back reward's routine: the four-second wait of game time (it stands still while
    // the game is paused), then the panel.
    nf::Routine ShowAfterWait(size_t row);
    void ShowPanel(size_t row);
    bool IsOpenUIPanel() const;
    void SetIsOpenUIPanel(bool raised);
    void SetTimeScale(float scale);

    std::vector<MadePanel> panels_; // one per row of the panel table, in its order
};

} // namespace nightfold
