#pragma once
// A farm's UI without the farm: bus, audio player, the game controller (its flag only), the bundle
// loader over a small package of panel templates, and a UI manager wired to nine HUD texts.

#include "engine/assets/AssetCache.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/Package.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/ContentRegistration.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiRegistration.h"
#include "tests/game/EventRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace uitest {

using namespace nightfold;
namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// Records, in every panel of the test package, when its creation-time code ran and whether the
// panel was visible then.
struct CreationProbe : nf::Cloneable<CreationProbe> {
    static inline std::vector<std::pair<std::string, bool>> created;
    static void describe(nf::ComponentType&) {}
    static constexpr std::string_view kTypeName = "CreationProbe";
    void awake() override { created.emplace_back(object().name(), object().activeInHierarchy()); }
};

struct UiFixture : ::testing::Test {
    fs::path folder;
    nf::log::Sink previousSink;
    std::vector<std::string> warnings;
    // Buttons and animation events find methods through the shared registry.
    nf::ComponentRegistry& registry = nf::ComponentRegistry::shared();
    std::unique_ptr<nf::Runtime> rt;
    std::shared_ptr<nf::assets::AssetCache> cache;
    UIManager* ui = nullptr;
    nf::Object* uiObject = nullptr;
    nightfold::testing::EventRecorder opened; // open events seen on the bus, for the buttons

    // The nine HUD texts, by the UI manager's field names.
    nf::ui::Text *coin{}, *diamond{}, *egg{}, *wool{}, *milk{}, *day{}, *income{}, *house{}, *damage{};

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nightfold-ui-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        previousSink = nf::log::setSink([this](nf::log::Level level, std::string_view line) {
            if (level != nf::log::Level::Info)
                warnings.emplace_back(line);
        });
        CreationProbe::created.clear();
        static const bool registered = [this] {
            nf::registerEngineComponents(registry);
            nf::ui::registerUiComponents(registry);
            registerContentTypes(registry);
            registerGameUiComponents(registry);
            registry.add<CreationProbe>();
            return true;
        }();
        (void)registered;

        rt = std::make_unique<nf::Runtime>(3);
        rt->settings().open(folder / "settings.json");
        DataHolderPlayer::playerData = std::make_shared<PlayerData>();
        DataHolderPlayer::offlineTime = std::make_shared<OfflineTime>();
        DataHolderPlayer::tutorialData = std::make_shared<TutorialData>();
        DataHolderPlayer::InstallCatalogueLookups();

        std::string error;
        AssetBundleManager::SetApplicationDataPath(NF_UI_TEST_DATA);
        auto package = nf::assets::Package::open(NF_UI_TEST_DATA, &error);
        ASSERT_TRUE(package) << error;
        cache = std::make_shared<nf::assets::AssetCache>(*rt, package, registry);
        nf::Object& bundles = rt->createObject("Bundles");
        bundles.setActive(false);
        auto& loader = bundles.addComponent<AssetBundleManager>();
        loader.bundleNames = {"item", "audio"};
        loader.SetAssetResolver(cache.get());
        bundles.setActive(true);
        ASSERT_EQ(AssetBundleManager::Instance()->bundles.size(), 2u);

        rt->createObject("Bus").addComponent<CallbackSystemHandler>();
        rt->createObject("Audio").addComponent<AudioManager>();
        // Only the controller's flag is needed: it is made awake (the instance) but never started.
        nf::Object& controller = rt->createObject("GameLogicController");
        controller.setActive(false);
        controller.addComponent<GameLogicController>().setEnabled(false);
        controller.setActive(true);
        opened.listen({EventID::OnOpenShopUI, EventID::OnOpenSettingUI});
    }

    // The UI manager with its texts; it builds the HUD and the panels on the next frame.
    void createUi() {
        nf::Object& hud = rt->createObject("Hud");
        auto text = [&](const char* name) {
            return &rt->createObject(name, &hud).addComponent<nf::ui::Text>();
        };
        coin = text("Coin"), diamond = text("Diamond"), egg = text("Egg"), wool = text("Wool"),
        milk = text("Milk");
        day = text("Day"), income = text("Income"), house = text("House"), damage = text("Damage");
        uiObject = &rt->createObject("UIManager");
        uiObject->setActive(false);
        uiObject->addComponent<nf::ui::Canvas>();
        ui = &uiObject->addComponent<UIManager>();
        ui->coinText = coin, ui->diamondText = diamond, ui->eggText = egg, ui->woolText = wool;
        ui->milkText = milk, ui->daycountText = day, ui->coinExtraText = income;
        ui->houseLevelText = house, ui->tapDamageText = damage;
        uiObject->setActive(true);
        frame();
    }

    void TearDown() override {
        rt.reset();
        cache.reset();
        nf::log::setSink(previousSink);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void frame() { rt->step(kFrame); }
    void seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i)
            frame();
    }
    void post(EventID id) { CallbackSystemHandler::Instance()->PostEvent(id); }

    bool shown(ShopName name) const {
        nf::Object* panel = ui->PanelOf(name);
        return panel && panel->activeSelf();
    }
    bool flag() const { return GameLogicController::Instance()->IsOpenUIPanel(); }
    float timeScale() const { return rt->time().timeScale(); }
    // Plays some other sound first, so a check of the open sound sees only what came after.
    void playOtherSound() {
        AudioManager::Instance()->PlaySoundAtIndex(0);
        ASSERT_EQ(AudioManager::Instance()->LastSoundPlayed(), 0);
    }
    int lastSound() const { return AudioManager::Instance()->LastSoundPlayed(); }
};

} // namespace uitest
