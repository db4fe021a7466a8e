// The UI manager's panel protocol, its HUD texts and the HUD buttons, on a small package of panel
// templates (tests/game/ui/data) that lacks four panels on purpose.

#include "UiFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/FarmSnapshot.h"
#include "game/ui/BaseButton.h"
#include "game/ui/BasePointerHandleButton.h"

namespace uitest {

// ---- panels from templates

TEST_F(UiFixture, PanelsAreCreatedHiddenInOrderWithTheirCreationCodeRunWhileShown) {
    // The panels are built in the frame that createUi() steps. SetUp emptied the probe's list, so
    // it holds this manager's panels alone, and true beside a name means the panel was active when
    // its awake() ran.
    createUi();
    // The package's eight panels in the manager's order (the three it lacks are skipped).
    const std::vector<std::pair<std::string, bool>> expected = {
        {"House_UI", true},   {"Market_UI", true}, {"Quest_UI", true},      {"Archivement_UI", true},
        {"Setting_UI", true}, {"Market_ad", true}, {"SaveAnimal_UI", true}, {"WB_Reward", true}};
    EXPECT_EQ(CreationProbe::created, expected);
    for (ShopName name : {ShopName::AnimalShopPanel, ShopName::MarketPanel, ShopName::QuestLog,
                          ShopName::ArchivementPanel, ShopName::SettingPanel, ShopName::MarketAdPanel,
                          ShopName::AnimalCatchedPanel, ShopName::WelcomeBackPanel}) {
        ASSERT_NE(ui->PanelOf(name), nullptr) << int(name);
        EXPECT_FALSE(ui->PanelOf(name)->activeSelf()) << int(name);
        EXPECT_EQ(ui->PanelOf(name)->parent(), uiObject) << "panels live under the manager's canvas";
    }
    // A panel without an object is reported as null, so callers have to check before using it, as
    // shown() does.
    for (ShopName name : {ShopName::ShopPanel, ShopName::BarrelUI, ShopName::QuestAd, ShopName::PetShopPanel})
        EXPECT_EQ(ui->PanelOf(name), nullptr) << int(name);
    EXPECT_TRUE(ui->OpenPanels().empty());
}

// What one open does from an idle screen (flag lowered, game running).
struct OpenCase {
    EventID open;
    ShopName name;
    // The expected state right after the open: pauses stands for a time scale of 0 instead of 1,
    // raisesFlag for the controller's open-panel flag. They are separate because the quest log and
    // the market ad show without doing either.
    bool shows, pauses, raisesFlag;
};

// The cases share one manager, so each must begin from the idle screen that the end of the loop
// restores.
TEST_F(UiFixture, OpeningFromAnIdleScreenPausesAndRaisesTheFlagAsThePanelAsks) {
    createUi();
    const OpenCase cases[] = {
        {EventID::OnOpenHouseUI, ShopName::AnimalShopPanel, true, false, true},
        {EventID::OnOpenMarketUI, ShopName::MarketPanel, true, true, true},
        {EventID::OnOpenSettingUI, ShopName::SettingPanel, true, true, true},
        {EventID::OnOpenAnimalCatchedUI, ShopName::AnimalCatchedPanel, true, true, true},
        {EventID::OnOpenQuestLog, ShopName::QuestLog, true, false, false},
        {EventID::OnOpenMarketAdUI, ShopName::MarketAdPanel, true, false, false},
        // Missing from the package: nothing opens, nothing pauses, no flag that nothing could lower.
        {EventID::OnOpenShopUI, ShopName::ShopPanel, false, false, false},
        {EventID::OnOpenBarrelUI, ShopName::BarrelUI, false, false, false},
        {EventID::OnOpenArchivementUI, ShopName::ArchivementPanel, true, true, true},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(int(c.name));
        playOtherSound();
        post(c.open);
        EXPECT_EQ(shown(c.name), c.shows);
        EXPECT_EQ(timeScale(), c.pauses ? 0.0f : 1.0f);
        EXPECT_EQ(flag(), c.raisesFlag);
        // Checked for the missing panels too: the sound belongs to the request, not to a panel
        // appearing.
        EXPECT_EQ(lastSound(), 14) << "the open sound, entry 14";
        // Put the screen back as it was for the next case.
        ui->PanelOf(c.name) ? ui->PanelOf(c.name)->setActive(false) : void();
        // Reset by hand so that only opening is under test here, not the close events. A flag left
        // up would get the next panel refused, and a clock left at 0 would fail the next case that
        // does not pause.
        GameLogicController::Instance()->SetIsOpenUIPanel(false);
        rt->time().setTimeScale(1);
    }
}

// The market is opened first as a witness. Its raised flag and stopped clock would give away a pet
// shop request that opened something, or a close that lowered the flag or restarted time.
TEST_F(UiFixture, APetShopRequestOpensAndClosesNothingButStillPlaysTheOpenSound) {
    createUi();
    post(EventID::OnOpenMarketUI);
    playOtherSound();
    ui->OpenUI(ShopName::PetShopPanel);
    EXPECT_EQ(lastSound(), 14);
    ui->CloseUI(ShopName::PetShopPanel);
    EXPECT_TRUE(flag());
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(ui->OpenPanels(), std::vector<ShopName>{ShopName::MarketPanel});
}

// The raised flag is what turns the others away. That includes the quest log, which never raises
// the flag itself but still respects it.
TEST_F(UiFixture, WithTheMarketOpenOtherPanelsAreRefusedWithOnlyTheOpenSound) {
    createUi();
    post(EventID::OnOpenMarketUI);
    for (EventID refused : {EventID::OnOpenSettingUI, EventID::OnOpenHouseUI, EventID::OnOpenQuestLog}) {
        playOtherSound();
        post(refused);
        EXPECT_EQ(lastSound(), 14) << int(refused);
    }
    EXPECT_EQ(ui->OpenPanels(), std::vector<ShopName>{ShopName::MarketPanel});
    EXPECT_TRUE(flag());
    EXPECT_EQ(timeScale(), 0.0f);
    // Refused, not queued: closing the market does not bring the settings up.
    post(EventID::OnCloseMarketUI);
    // Sixty frames with the clock running again, which gives a request that had been kept back
    // time to appear.
    seconds(1);
    EXPECT_TRUE(ui->OpenPanels().empty());
}

// The rescue list is let through although the flag is up. Its close restarts the clock and lowers
// the flag without regard to the market still showing beneath, so a visible panel does not imply a
// raised flag.
TEST_F(UiFixture, TheRescueListOpensOverTheMarketAndItsCloseGivesTheGameBack) {
    createUi();
    post(EventID::OnOpenMarketUI);
    post(EventID::OnOpenAnimalCatchedUI);
    EXPECT_TRUE(shown(ShopName::AnimalCatchedPanel));
    EXPECT_TRUE(shown(ShopName::MarketPanel));
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(flag());
    post(EventID::OnCloseAnimalCatchedUI);
    EXPECT_FALSE(shown(ShopName::AnimalCatchedPanel));
    EXPECT_TRUE(shown(ShopName::MarketPanel)) << "the market stays";
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(flag());
}

TEST_F(UiFixture, AMarketAdOverTheMarketChangesNothingUntilItsCloseLowersTheFlag) {
    createUi();
    post(EventID::OnOpenMarketUI);
    post(EventID::OnOpenMarketAdUI);
    EXPECT_TRUE(shown(ShopName::MarketAdPanel));
    // The ad does not pause on its own, so the 0 here is still the market's. The ad's close is
    // what sets the clock back to 1.
    EXPECT_EQ(timeScale(), 0.0f);
    post(EventID::OnCloseMarketAdUI);
    EXPECT_FALSE(shown(ShopName::MarketAdPanel));
    EXPECT_TRUE(shown(ShopName::MarketPanel));
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(flag());
}

TEST_F(UiFixture, TheQuestLogNeitherPausesNorRaisesTheFlagButLowersItOnClose) {
    createUi();
    post(EventID::OnOpenQuestLog);
    EXPECT_TRUE(shown(ShopName::QuestLog));
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(flag());
    // The house opens beside it (the flag was not raised) and raises the flag ...
    post(EventID::OnOpenHouseUI);
    ASSERT_TRUE(shown(ShopName::AnimalShopPanel));
    ASSERT_TRUE(flag());
    // ... which the quest log's close lowers all the same, without touching the clock.
    rt->time().setTimeScale(0.5f);
    post(EventID::OnCloseQuestLog);
    EXPECT_FALSE(shown(ShopName::QuestLog));
    EXPECT_FALSE(flag());
    EXPECT_EQ(timeScale(), 0.5f);
}

// The shop and the barrel have no panel in this package. If their closes ran regardless, they
// would lower the market's flag and restart its clock.
TEST_F(UiFixture, ClosingAMissingPanelDoesNothing) {
    createUi();
    post(EventID::OnOpenMarketUI);
    post(EventID::OnCloseShopUI);
    post(EventID::OnCloseBarrelUI);
    EXPECT_TRUE(flag());
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(shown(ShopName::MarketPanel));
}

// Follows one close from end to end: the click restarts the clock at once, the close animation
// then plays with the panel still shown, and only its end hides the panel and lowers the flag.
TEST_F(UiFixture, APanelsCloseButtonPlaysItsCloseWhoseEndClosesThePanel) {
    createUi();
    post(EventID::OnOpenArchivementUI);
    nf::Object* panel = ui->PanelOf(ShopName::ArchivementPanel);
    ASSERT_NE(panel, nullptr);
    // Six frames, in the middle of the open animation. The time scale is 0 here, so the animation
    // cannot be running on game time.
    seconds(0.1);
    EXPECT_LT(panel->transform().localScale().x, 0.999f)
        << "the open animation runs while the game is paused";
    // Twelve more frames make eighteen, 0.3 seconds in all, by which the scale has settled at 1.
    seconds(0.2);
    EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-3);
    ASSERT_EQ(timeScale(), 0.0f);

    // The button is clicked directly, so neither pointer input nor hit testing plays a part in
    // this test.
    panel->find("Close")->getComponent<nf::ui::Button>()->click();
    EXPECT_EQ(timeScale(), 1.0f) << "the close restarts the clock so the game runs again";
    EXPECT_TRUE(shown(ShopName::ArchivementPanel)) << "shown until its close animation ends";
    seconds(0.3);
    EXPECT_FALSE(shown(ShopName::ArchivementPanel));
    EXPECT_FALSE(flag());
    // Shown again, it opens from the start.
    post(EventID::OnOpenArchivementUI);
    // A single frame is enough: a panel that kept the scale of its last showing would fail the
    // next check.
    frame();
    EXPECT_LT(panel->transform().localScale().x, 0.999f);
}

// ---- welcome back

TEST_F(UiFixture, TheWelcomeBackPanelComesAfterFourSecondsOfRunningGameTime) {
    createUi();
    post(EventID::OnOpenWBReward);
    // 234 frames here and 12 below make 246, which brackets the 240 frames of a four-second wait
    // with six to spare on either side.
    seconds(3.9);
    EXPECT_FALSE(shown(ShopName::WelcomeBackPanel));
    // The flag stays down during the wait, so other panels can still be opened in the meantime.
    EXPECT_FALSE(flag());
    seconds(0.2);
    EXPECT_TRUE(shown(ShopName::WelcomeBackPanel));
    EXPECT_TRUE(flag());
    EXPECT_EQ(timeScale(), 0.0f);
    // Its close gives the game back but leaves the panel to end itself.
    post(EventID::OnCloseWBReward);
    EXPECT_FALSE(flag());
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(shown(ShopName::WelcomeBackPanel));
}

TEST_F(UiFixture, AWelcomeBackCloseAfterThePanelEndedItselfStillGivesTheGameBack) {
    createUi();
    post(EventID::OnOpenWBReward);
    seconds(4.1);
    ASSERT_TRUE(flag());
    // Stands for the panel ending itself. Once the next frame has passed, the manager answers null
    // for it instead of handing out a pointer to a destroyed object.
    rt->destroy(*ui->PanelOf(ShopName::WelcomeBackPanel));
    frame();
    ASSERT_EQ(ui->PanelOf(ShopName::WelcomeBackPanel), nullptr);
    post(EventID::OnCloseWBReward);
    EXPECT_FALSE(flag());
    EXPECT_EQ(timeScale(), 1.0f);
    // A later request finds no panel and changes nothing.
    post(EventID::OnOpenWBReward);
    // Longer than the four-second wait, so a request that still had an effect would have shown it
    // by now.
    seconds(5);
    EXPECT_FALSE(flag());
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(UiFixture, TheWelcomeBackWaitStandsStillWhileAPausingPanelIsOpen) {
    createUi();
    post(EventID::OnOpenWBReward);
    seconds(1);
    post(EventID::OnOpenMarketUI);
    // These ten seconds pass with the clock at 0 and add nothing. Game time reaches 1 + 2.9 = 3.9
    // seconds at the next check that the panel is hidden, and 4.1 after the last 0.2.
    seconds(10);
    EXPECT_FALSE(shown(ShopName::WelcomeBackPanel)) << "the wait counts game time only";
    post(EventID::OnCloseMarketUI);
    seconds(2.9);
    EXPECT_FALSE(shown(ShopName::WelcomeBackPanel));
    seconds(0.2);
    EXPECT_TRUE(shown(ShopName::WelcomeBackPanel));
    EXPECT_TRUE(flag());
}

// ---- the first frame

TEST_F(UiFixture, ARescueListOpensOnTheFirstFrameOnlyWhenAnimalsWereCaught) {
    // The caught animals are stored before createUi(), because the manager decides about the
    // rescue list on its first frame.
    Animal hen;
    hen.animalId = 3;
    DataHolderPlayer::AddPlayerAnimalCatched(hen);
    DataHolderPlayer::AddPlayerAnimalCatched(hen);
    createUi();
    EXPECT_TRUE(shown(ShopName::AnimalCatchedPanel));
    EXPECT_TRUE(flag());
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(UiFixture, ANewGameOpensNoPanelOnStart) {
    createUi();
    seconds(0.5);
    EXPECT_TRUE(ui->OpenPanels().empty());
    EXPECT_FALSE(flag());
}

TEST_F(UiFixture, EveryDeleteDataRequestShowsANewWarningThatTheManagerDoesNotKeep) {
    createUi();
    post(EventID::OnOpenDeleteDataWarning);
    post(EventID::OnOpenDeleteDataWarning);
    int warnings = 0;
    // The warnings have to be counted among the manager's children by name, since OpenPanels()
    // does not list them. Two requests leave two separate objects.
    for (size_t i = 0; i < uiObject->childCount(); ++i)
        if (uiObject->child(i).name() == "Reset_Warning") {
            ++warnings;
            EXPECT_TRUE(uiObject->child(i).activeSelf());
        }
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(ui->OpenPanels().empty()) << "no panel of the table changed";
}

// ---- HUD texts

TEST_F(UiFixture, TheHudShowsTheStoreInItsFormatsOnTheFirstFrame) {
    auto& p = *DataHolderPlayer::playerData;
    // A negative, a zero and the largest 32-bit value check that numbers appear as plain digits,
    // without clamping or shortening. Income and tap damage are not stored here: they follow from
    // house level 1.
    p.coin = -5, p.diamond = 12, p.egg = 0, p.wool = 7, p.milk = 2147483647, p.dayCounting = 1,
    p.houseLevel = 1;
    createUi();
    EXPECT_EQ(day->text(), "Day 1");
    EXPECT_EQ(coin->text(), "-5");
    EXPECT_EQ(diamond->text(), "12");
    EXPECT_EQ(egg->text(), "0");
    EXPECT_EQ(wool->text(), "7");
    EXPECT_EQ(milk->text(), "2147483647");
    EXPECT_EQ(house->text(), "1");
    EXPECT_EQ(income->text(), "0g/min") << "no space before the unit";
    EXPECT_EQ(damage->text(), "1");
}

TEST_F(UiFixture, HudTextsReReadTheStoreWhenTheirEventArrivesWhateverThePayload) {
    createUi();
    auto& p = *DataHolderPlayer::playerData;
    struct Case {
        EventID event;
        std::function<void()> change;
        nf::ui::Text* text;
        std::string expected;
    };
    // The rows run in order on the same player data. The last one changes nothing itself: its 1250
    // comes from house level 2, which the row before it set.
    const Case cases[] = {
        {EventID::OnAddCoin, [&] { p.coin = 70; }, coin, "70"},
        {EventID::OnAddDiamond, [&] { p.diamond = 3; }, diamond, "3"},
        {EventID::OnAddEgg, [&] { p.egg = 41; }, egg, "41"},
        {EventID::OnAddWool, [&] { p.wool = 9; }, wool, "9"},
        {EventID::OnAddMilk, [&] { p.milk = 1000000; }, milk, "1000000"},
        {EventID::OnNewDay, [&] { p.dayCounting = 12; }, day, "Day 12"},
        {EventID::OnHouseLevelUp, [&] { p.houseLevel = 2; }, house, "2"},
        {EventID::OnChangeCoinExtra, [] {}, income, "1250g/min"},
    };
    for (const Case& c : cases) {
        c.change();
        // The payload 999 matches no expected text, so a refresher that showed the payload instead
        // of the store would fail.
        CallbackSystemHandler::Instance()->PostEvent(c.event, 999);
        EXPECT_EQ(c.text->text(), c.expected) << int(c.event);
    }
    EXPECT_EQ(damage->text(), "7") << "the income refresher writes the tap damage too";
    // A level the catalogue does not know leaves both texts as they were.
    p.houseLevel = 40;
    post(EventID::OnChangeCoinExtra);
    EXPECT_EQ(income->text(), "1250g/min");
    EXPECT_EQ(damage->text(), "7");
}

// ---- HUD buttons

TEST_F(UiFixture, TheShopButtonGreysAndRefusesAtNightWhileSettingsStaysActive) {
    createUi();
    nf::Object& shopObject = rt->createObject("Shop");
    auto& shopImage = shopObject.addComponent<nf::ui::Image>();
    auto& shop = shopObject.addComponent<ShopButton>();
    nf::Object& settingsObject = rt->createObject("Settings");
    auto& settingsImage = settingsObject.addComponent<nf::ui::Image>();
    auto& settings = settingsObject.addComponent<SettingButton>();
    frame(); // their first frame: the shop button listens to the clock

    // Both buttons have a callback of this name, but the shop's posts OnOpenShopUI and the
    // settings button's OnOpenSettingUI. Calling it directly leaves pointer input out.
    shop.UiCallback_OpenSettingButton();
    EXPECT_TRUE(opened.ids().empty()) << "closed until the clock has spoken";

    post(EventID::OnNightMode);
    EXPECT_TRUE(shopImage.grey);
    EXPECT_FALSE(shop.canOpen);
    shop.UiCallback_OpenSettingButton();
    EXPECT_TRUE(opened.ids().empty());
    EXPECT_FALSE(settingsImage.grey);
    settings.UiCallback_OpenSettingButton();
    // The recorder keeps everything since SetUp, so this one entry also proves that both earlier
    // shop presses posted nothing.
    EXPECT_EQ(opened.ids(), std::vector<EventID>{EventID::OnOpenSettingUI});

    post(EventID::OnDayMode);
    EXPECT_FALSE(shopImage.grey);
    shop.UiCallback_OpenSettingButton();
    EXPECT_EQ(opened.ids(), (std::vector<EventID>{EventID::OnOpenSettingUI, EventID::OnOpenShopUI}));
}

} // namespace uitest

namespace uitest {

// Replaces the two tool-tip hooks with counters, so the press handling inherited from
// BasePointerHandleButton can be tested without a real tool-tip.
struct CountingToolTip : nf::Cloneable<CountingToolTip, BasePointerHandleButton> {
    int shows = 0, hides = 0;
    void ShowToolTip() override { ++shows; }
    void HideToolTip() override { ++hides; }
};

TEST_F(UiFixture, HoldingAPressButtonShowsItsToolTipUntilThePointerLifts) {
    createUi();
    // The size fixes what the coordinates below mean: 960, 540 is the middle of the screen, where
    // the 200 by 200 slot lies, and 1500, 900 is well outside it.
    rt->setScreenSize({1920, 1080});
    nf::Object& canvas = rt->createObject("ShopCanvas");
    canvas.addComponent<nf::ui::RectTransform>();
    canvas.addComponent<nf::ui::Canvas>();
    nf::Object& slot = rt->createObject("Slot", &canvas);
    slot.addComponent<nf::ui::RectTransform>().setSizeDelta({200, 200});
    slot.addComponent<nf::ui::Image>();
    auto& button = slot.addComponent<CountingToolTip>();
    frame();
    auto pointer = [&](nf::InputEvent::Kind kind, nf::Vec2 at) {
        nf::InputEvent e;
        e.kind = kind;
        e.screen = at;
        // A queued event takes effect when the runtime steps, so each call includes its own frame
        // and the counters can be read straight after.
        rt->system<nf::Input>().queue(e);
        frame();
    };
    pointer(nf::InputEvent::Kind::PointerDown, {960, 540});
    EXPECT_EQ(button.shows, 1);
    EXPECT_EQ(button.hides, 0);
    frame();
    EXPECT_EQ(button.shows, 1) << "held, not repeated";
    // Lifted beside the slot: the tool-tip still goes.
    pointer(nf::InputEvent::Kind::PointerUp, {1500, 900});
    EXPECT_EQ(button.hides, 1);
    // A press beside the slot shows nothing.
    pointer(nf::InputEvent::Kind::PointerDown, {1500, 900});
    pointer(nf::InputEvent::Kind::PointerUp, {1500, 900});
    EXPECT_EQ(button.shows, 1);
}

} // namespace uitest

namespace uitest {

// Two panels from the manager's table and one warning that the table does not hold must all be
// listed, each with a path from the manager's object down.
TEST_F(UiFixture, TheSnapshotNamesTheOpenPanelsAndTheWarningsWithTheirPaths) {
    createUi();
    post(EventID::OnOpenMarketUI);
    post(EventID::OnOpenAnimalCatchedUI);
    post(EventID::OnOpenDeleteDataWarning);
    nlohmann::json snapshot;
    fillSnapshot(snapshot);
    std::vector<std::pair<std::string, std::string>> listed;
    for (const auto& panel : snapshot["openPanels"]) {
        listed.emplace_back(panel["name"], panel["path"]);
        EXPECT_TRUE(panel["widgets"].is_array());
    }
    const std::string root = uiObject->name();
    // The order is part of the check and is not the order of opening: the market was opened first
    // but comes second, and the warning follows the panels.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{
                          {"AnimalCatchedPanel", root + "/SaveAnimal_UI"},
                          {"MarketPanel", root + "/Market_UI"},
                          {"DeleteDataWarning", root + "/Reset_Warning"}}));
}

} // namespace uitest

namespace uitest {

TEST_F(UiFixture, AManagerOrButtonThatIsGoneIgnoresTheBusThatOutlivesIt) {
    createUi();
    nf::Object& shopObject = rt->createObject("Shop");
    shopObject.addComponent<nf::ui::Image>();
    shopObject.addComponent<ShopButton>();
    frame();
    // The bus sits on an object of its own and lives on. From here the fixture's ui pointer is
    // stale, so the checks below use only the flag and the clock.
    rt->destroy(*uiObject);
    rt->destroy(shopObject);
    frame();
    ASSERT_EQ(UIManager::Instance(), nullptr);
    // The events reach for each kind of listener that is gone: the shop button's day and night, a
    // HUD text, a panel, the delayed welcome-back and the warning.
    for (EventID id : {EventID::OnNightMode, EventID::OnDayMode, EventID::OnAddCoin, EventID::OnOpenMarketUI,
                       EventID::OnOpenWBReward, EventID::OnOpenDeleteDataWarning})
        post(id);
    // Outlasts the four-second welcome-back wait, so a wait that had survived the manager would
    // end within this time.
    seconds(5);
    EXPECT_FALSE(flag());
    EXPECT_EQ(timeScale(), 1.0f);
}

} // namespace uitest
