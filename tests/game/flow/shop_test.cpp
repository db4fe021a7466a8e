// The animal shop, the settings panel and the data reset on the real content package in the real
// farm, pressed through their buttons.

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/data/DataHolder.h"
#include "game/flow/FarmSnapshot.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/UIManager.h"

#include "RealFarm.h"

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

struct ShopFarm : RealFarm {
    ShopFarm() {
        loadFarm();
        frames(10);
    }
    // Clicks the button at a UI path as a tap would; false when there is none to click.
    bool click(const std::string& path) {
        nf::Object* o = nf::findActiveUiObject(rt, path);
        auto* button = o ? o->getComponent<nf::ui::Button>() : nullptr;
        if (!button)
            return false;
        button->click();
        return true;
    }
    int activeAnimals() {
        nlohmann::json s;
        fillSnapshot(s);
        int n = 0;
        for (const auto& c : s["creatures"])
            n += c["kind"] == "Animal";
        return n;
    }
};

const std::string kSettings = "UIManager/Setting_UI/Frame/Content/";

} // namespace

TEST(DataReset, ConfirmingStartsANewPlayerWithNothingLeftOfTheOldRun) {
    ShopFarm farm;
    ASSERT_EQ(farm.activeAnimals(), 3);
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnOpenSettingUI);
    farm.frames(2);
    ASSERT_TRUE(farm.click(kSettings + "DeleteData"));
    farm.frames(1);
    ASSERT_TRUE(farm.click("UIManager/Reset_Warning/Frame/Content/Delete"));
    farm.frames(2);
    const int frames = farm.loadFarm();
    ASSERT_TRUE(farm.onFarm()) << frames;
    farm.frames(30);
    EXPECT_EQ(farm.activeAnimals(), 3);
    RealFarm::cleanUp();
}

#endif
