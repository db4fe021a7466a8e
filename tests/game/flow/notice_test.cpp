// The notice banner on the real farm: what went wrong with the farm's files reaches the player at
// once, above any panel, without stopping the farm; OK takes it away, and a save that goes through
// again takes away the notice of its failure.

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/data/PlayerNotices.h"
#include "game/ui/UIManager.h"

#include "tests/game/RealFarm.h"

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

struct NoticeFarm : RealFarm {
    NoticeFarm() {
        PlayerNotices::ClearAll();
        settle();
    }
    ~NoticeFarm() { PlayerNotices::ClearAll(); }
    UIManager& ui() { return *UIManager::Instance(); }
    bool bannerShown() {
        const auto open = ui().OpenPanels();
        return std::find(open.begin(), open.end(), ShopName::NoticePanel) != open.end();
    }
    std::string bannerText() {
        nf::Object* message = ui().PanelOf(ShopName::NoticePanel)->find("Frame/Message");
        return message ? message->getComponent<nf::ui::Text>()->text() : "";
    }
    void pressOK() {
        ui().CloseButtonOf(ShopName::NoticePanel)->getComponent<nf::ui::Button>()->click();
        frames(2);
    }
    // The log-out time is written at every focus loss; its write goes through this temporary.
    std::filesystem::path blockedWrite() const {
        return folder / ("savetime.t.tmp-" + std::to_string(::getpid()));
    }
};

} // namespace

TEST(NoticeBanner, AFailedSaveIsToldAtOnceAboveThePanelsAndTheFarmPlaysOn) {
    NoticeFarm farm;
    ASSERT_FALSE(farm.bannerShown());
    std::filesystem::create_directories(farm.blockedWrite() / "in-the-way");
    farm.rt.setFocus(false);
    farm.rt.setFocus(true);
    farm.frames(2);
    ASSERT_TRUE(farm.bannerShown());
    EXPECT_EQ(
        farm.bannerText().rfind("Your farm could not be saved: a folder stands where its file should be", 0),
        0u)
        << farm.bannerText();
    EXPECT_NE(farm.bannerText().find("The game will try again at the next save."), std::string::npos);
    EXPECT_EQ(farm.rt.time().timeScale(), 1.0f) << "the farm plays on beneath it";
    EXPECT_FALSE(farm.controller().IsOpenUIPanel()) << "and other panels still open";

    // Over a panel that pauses, and drawn above it.
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenSettingUI);
    farm.frames(2);
    EXPECT_EQ(farm.ui().OpenPanels(), (std::vector<ShopName>{ShopName::SettingPanel, ShopName::NoticePanel}));
    nf::Object* banner = farm.ui().PanelOf(ShopName::NoticePanel);
    nf::Object* settings = farm.ui().PanelOf(ShopName::SettingPanel);
    EXPECT_GT(banner->siblingIndex(), settings->siblingIndex()) << "drawn last";

    farm.pressOK();
    EXPECT_EQ(farm.ui().OpenPanels(), std::vector<ShopName>{ShopName::SettingPanel}) << "read: it goes";
    EXPECT_EQ(farm.rt.time().timeScale(), 0.0f) << "the settings' pause is theirs";

    // The next failure is told again; a save that goes through takes the notice away by itself.
    farm.rt.setFocus(false);
    farm.frames(2);
    EXPECT_TRUE(farm.bannerShown());
    std::filesystem::remove_all(farm.blockedWrite());
    farm.rt.setFocus(true);
    farm.rt.setFocus(false);
    farm.frames(2);
    EXPECT_FALSE(farm.bannerShown());
    EXPECT_TRUE(PlayerNotices::All().empty());
}

TEST(NoticeBanner, SeveralNoticesAreReadOneAfterTheOtherWithAThumbSizedOK) {
    NoticeFarm farm;
    PlayerNotices::Post("first", "The first thing to know.");
    PlayerNotices::Post("second", "The second thing to know.");
    farm.frames(2);
    ASSERT_TRUE(farm.bannerShown());
    EXPECT_EQ(farm.bannerText(), "The first thing to know.");
    nf::Object* count = farm.ui().PanelOf(ShopName::NoticePanel)->find("Frame/Count");
    EXPECT_EQ(count->getComponent<nf::ui::Text>()->text(), "1 of 2");
    farm.rt.system<nf::ui::UiSystem>().layout();
    const nf::ui::Rect ok =
        farm.ui().CloseButtonOf(ShopName::NoticePanel)->getComponent<nf::ui::RectTransform>()->worldBounds();
    EXPECT_GE(std::min(ok.width, ok.height), 122.0f) << "44 CSS px on a phone held sideways";
    farm.pressOK();
    EXPECT_EQ(farm.bannerText(), "The second thing to know.");
    EXPECT_EQ(count->getComponent<nf::ui::Text>()->text(), "");
    farm.pressOK();
    EXPECT_FALSE(farm.bannerShown());
}

#endif
