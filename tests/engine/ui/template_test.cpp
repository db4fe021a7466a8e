// UI templates from JSON through the component registry, pressed through the automation driver.

#include "UiFixture.h"

#include "engine/assets/Fonts.h"
#include "engine/assets/Package.h"
#include "engine/assets/Template.h"
#include "engine/automation/ScriptDriver.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiQuery.h"

#include <fstream>
#include <sstream>

namespace nf::ui::testing {
namespace {

// Builds widget trees from JSON and checks that the finished components hold what the data says.
// The first test goes the whole way: it opens a package, instantiates a template under the canvas
// and presses its widgets by path through the script driver. The others check fonts loaded from a
// package, the problems reported for bad fields, and the fields of a sliced image. Builders report
// through a list of problems, which the tests print or search.
class UiTemplateTest : public UiFixture {
protected:
    // The registry is shared and this runs for each test of the fixture, so registering the same
    // components again has to be harmless.
    UiTemplateTest() { registerUiComponents(ComponentRegistry::shared()); }
};

TEST_F(UiTemplateTest, TapUiPressesTheTemplatesButtonAndItsBoundMethodsRun) {
    std::string error;
    auto package = assets::Package::open(std::string(NF_SOURCE_DIR) + "/tests/engine/ui/data", &error);
    ASSERT_TRUE(package) << error;
    assets::TemplateLibrary library(runtime, package, ComponentRegistry::shared(), nullptr);
    std::vector<assets::Problem> problems;
    Object* tpl = library.get("UiTest", problems);
    for (const auto& p : problems)
        ADD_FAILURE() << p.text();
    ASSERT_TRUE(tpl);
    Object& screen = runtime.instantiate(*tpl, canvasObject);

    // The components are looked up in the instance under the canvas, not in the template, since
    // the taps below act on the instance.
    auto* sound = screen.find("Panel/Sound")->getComponent<Toggle>();
    auto* progress = screen.find("Panel/Progress")->getComponent<Slider>();
    ASSERT_TRUE(sound && progress);
    EXPECT_TRUE(sound->isOn());
    EXPECT_FLOAT_EQ(progress->value(), 0.25f);

    HeadlessPlatform platform(0);
    ScriptDriver::Hooks hooks;
    // The driver gets its screen points through this hook, which turns the object path of a tap-ui
    // line into a position in the current runtime.
    hooks.uiPoint = [this](const std::string& path) { return uiScreenPoint(runtime, path); };
    std::ostringstream out;
    ScriptDriver driver(runtime, platform, hooks, out);
    ASSERT_TRUE(driver.run(*parseScriptLine("frames 2", 1)));

    // The column stacks title 72, bar 40, switch 96 and button 120, 24 apart inside 40 of padding,
    // and the panel fits its height to them, centred on the screen.
    const Rect panel = screen.find("Panel")->getComponent<RectTransform>()->worldBounds();
    // The sum is 480, so a panel centred on 540 spans y 300 to 780. The button is last in the
    // column and its bottom edge is at 340, above the padding.
    EXPECT_NEAR(panel.height, 40 + 72 + 24 + 40 + 24 + 96 + 24 + 120 + 40, 0.01f);
    EXPECT_NEAR(panel.y + panel.height / 2, 540, 0.01f);
    const Rect button = screen.find("Panel/OkButton")->getComponent<RectTransform>()->worldBounds();
    EXPECT_NEAR(button.width, 640, 0.01f);
    EXPECT_NEAR(button.height, 120, 0.01f);
    EXPECT_NEAR(button.y, panel.y + 40, 0.01f);

    ASSERT_TRUE(driver.run(*parseScriptLine("tap-ui Canvas/UiTest/Panel/OkButton", 2)));
    // One tap on the button changes two other widgets: the switch goes from on to off and the bar
    // from 0.25 to full.
    EXPECT_FALSE(sound->isOn());
    EXPECT_FLOAT_EQ(progress->value(), 1.0f);
    const Rect fill =
        screen.find("Panel/Progress/FillArea/Fill")->getComponent<RectTransform>()->worldBounds();
    // At full value the fill is as wide as its area, which is 12 narrower than the 640 of the
    // column.
    EXPECT_NEAR(fill.width, 640 - 12, 0.01f);

    // A tap on the panel outside its widgets does nothing to them.
    ASSERT_TRUE(driver.run(*parseScriptLine("tap-ui Canvas/UiTest/Panel/Title", 3)));
    EXPECT_FALSE(sound->isOn());
    // The switch itself flips back on a tap of its own.
    ASSERT_TRUE(driver.run(*parseScriptLine("tap-ui Canvas/UiTest/Panel/Sound", 4)));
    EXPECT_TRUE(sound->isOn());
}

TEST(UiFonts, FontsComeFromThePackageByFileName) {
    std::string error;
    auto package = assets::Package::open(NF_SOURCE_DIR, &error);
    ASSERT_TRUE(package) << error;
    // A runtime of its own, without the fixture, lets the lookup be checked before and after the
    // fonts are loaded.
    Runtime runtime(3); // no font registered yet
    auto& ui = runtime.system<UiSystem>();
    EXPECT_FALSE(ui.font(""));
    EXPECT_EQ(assets::loadFonts(*package, ui), 1);
    auto font = ui.font("Comfortaa-Bold");
    ASSERT_TRUE(font);
    EXPECT_EQ(ui.font(""), font) << "the first font is the default";
    EXPECT_EQ(ui.font("NoSuchFont"), font) << "an unknown name falls back to the default";
    EXPECT_NEAR(font->measureLine("Egg", 40), shippedFont()->measureLine("Egg", 40), 1e-4f);
}

TEST_F(UiTemplateTest, BadWidgetFieldsAreProblemsNamingTheField) {
    std::ifstream in(std::string(NF_SOURCE_DIR) + "/tests/engine/ui/data/BadWidgets.json");
    ASSERT_TRUE(in);
    const Json tree = Json::parse(in);
    assets::TreeBuilder builder(runtime, ComponentRegistry::shared(), nullptr);
    std::vector<assets::Problem> problems;
    // Bad fields make the whole build return null, so a caller gets the problems and not a
    // half-built tree.
    EXPECT_EQ(builder.buildTemplate(tree, "BadWidgets", problems), nullptr);
    std::string all;
    for (const auto& p : problems)
        all += p.text() + "\n";
    // The messages are searched as one string, so their order and number do not matter.
    EXPECT_NE(all.find("alignment"), std::string::npos) << all;
    EXPECT_NE(all.find("Explode"), std::string::npos) << all;
}

TEST_F(UiTemplateTest, APanelFrameIsSlicedFromItsTemplate) {
    const Json tree = Json::parse(R"({"name": "Frame", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 200]},
        {"type": "Image", "imageType": "Sliced", "fillCenter": false}]})");
    assets::TreeBuilder builder(runtime, ComponentRegistry::shared(), nullptr);
    std::vector<assets::Problem> problems;
    Object* frame = builder.buildTemplate(tree, "Frame", problems);
    for (const auto& p : problems)
        ADD_FAILURE() << p.text();
    ASSERT_NE(frame, nullptr);
    auto* image = frame->getComponent<Image>();
    ASSERT_NE(image, nullptr);
    // The JSON key is imageType while the component's field is called type, so this also checks
    // the mapping between the two names.
    EXPECT_EQ(image->type, Image::Type::Sliced);
    EXPECT_FALSE(image->fillCenter);
}

} // namespace
} // namespace nf::ui::testing
