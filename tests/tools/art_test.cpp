// The rasterised art: every picture the content relies on exists, shows something, stands on its
// pivot, and the tiers and pose frames of one creature really differ.

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path kArt = std::filesystem::path(NIGHTFOLD_ART_DIR) / "assets";

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    unsigned char alpha(int x, int y) const { return rgba[size_t(y * width + x) * 4 + 3]; }
    double opaqueShare() const {
        size_t n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += alpha(x, y) > 16;
        return double(n) / double(width * height);
    }
    // Lowest row (counted from the top) with a visible pixel; -1 when blank.
    int lowestRow() const {
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y) > 64)
                    return y;
        return -1;
    }
    int visibleWidth() const {
        int lo = width, hi = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y) > 64)
                    lo = std::min(lo, x), hi = std::max(hi, x);
        return hi < lo ? 0 : hi - lo + 1;
    }
};

std::unique_ptr<Image> load(const std::string& rel) {
    auto path = kArt / (rel + ".png");
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data)
        return nullptr;
    auto img = std::make_unique<Image>();
    img->width = w;
    img->height = h;
    img->rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return img;
}

// Share of pixels that differ clearly between two pictures of the same size.
double difference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height)
        return 1.0;
    size_t n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d += std::abs(int(a.rgba[i + size_t(c)]) - int(b.rgba[i + size_t(c)]));
        n += d > 60;
    }
    return double(n) / double(a.width * a.height);
}

struct Creature {
    std::string name;               // folder-less base name, tier included
    std::vector<std::string> poses; // frame suffixes besides the idle frame
    double width;                   // intended sprite width in world units
};

const std::vector<Creature>& creatures() {
    static const std::vector<Creature> list = [] {
        std::vector<Creature> c;
        for (int t = 1; t <= 4; ++t)
            c.push_back({"Chicken_" + std::to_string(t), {"_Idle2", "_Walk", "_Sleep"}, 0.8});
        for (int t = 1; t <= 4; ++t)
            c.push_back({"Sheep_" + std::to_string(t), {"_Idle2", "_Walk", "_Sleep"}, 1.1});
        for (int t = 1; t <= 3; ++t)
            c.push_back({"Cow_" + std::to_string(t), {"_Idle2", "_Walk", "_Sleep"}, 1.4});
        const std::pair<const char*, double> beasts[] = {{"Fox_1", 1.2},   {"Fox_2", 1.35},
                                                         {"Wolf_1", 1.35}, {"Wolf_2", 1.5},
                                                         {"Hyena_1", 1.3}, {"Hyena_2", 1.45}};
        for (const auto& [b, w] : beasts)
            c.push_back({b, {"_Walk", "_Carry", "_Hit"}, w});
        c.push_back({"Husky", {"_Walk", "_Bite", "_Sleep"}, 1.0});
        c.push_back({"Rabbit", {"_Walk", "_Sleep"}, 0.9});
        c.push_back({"Unicorn", {"_Walk", "_Pose", "_Sleep"}, 1.1});
        return c;
    }();
    return list;
}

constexpr double kPixelsPerUnit = 128;

} // namespace

TEST(Art, CreatureFramesExistStandOnTheirPivotAndDifferByPose) {
    for (const Creature& c : creatures()) {
        SCOPED_TRACE(c.name);
        auto idle = load("characterpool/" + c.name);
        ASSERT_TRUE(idle) << "missing characterpool/" << c.name << ".png";
        EXPECT_GT(idle->opaqueShare(), 0.15);
        // The pivot is the bottom centre: feet (or paws, hooves) touch the bottom edge.
        EXPECT_GE(idle->lowestRow(), idle->height - 6);
        // Drawn at the scale of the world: the sprite's width within a quarter of its size.
        double units = idle->visibleWidth() / kPixelsPerUnit;
        EXPECT_NEAR(units, c.width, c.width * 0.25);
        for (const std::string& pose : c.poses) {
            SCOPED_TRACE(pose);
            auto frame = load("characterpool/" + c.name + pose);
            ASSERT_TRUE(frame) << "missing frame";
            EXPECT_EQ(frame->width, idle->width);
            EXPECT_EQ(frame->height, idle->height);
            EXPECT_GT(frame->opaqueShare(), 0.1);
            // A pose style that failed to apply would give the idle picture again.
            EXPECT_GT(difference(*idle, *frame), 0.05);
        }
    }
}

TEST(Art, TiersAndStrengthsLookDifferent) {
    const std::vector<std::vector<std::string>> groups = {
        {"Chicken_1", "Chicken_2", "Chicken_3", "Chicken_4"},
        {"Sheep_1", "Sheep_2", "Sheep_3", "Sheep_4"},
        {"Cow_1", "Cow_2", "Cow_3"},
        {"Fox_1", "Fox_2"},
        {"Wolf_1", "Wolf_2"},
        {"Hyena_1", "Hyena_2"},
    };
    for (const auto& group : groups) {
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j) {
                SCOPED_TRACE(group[i] + " vs " + group[j]);
                auto a = load("characterpool/" + group[i]);
                auto b = load("characterpool/" + group[j]);
                ASSERT_TRUE(a && b);
                EXPECT_GT(difference(*a, *b), 0.03);
            }
    }
    // The second strength of a beast is the bigger one.
    for (const char* beast : {"Fox", "Wolf", "Hyena"}) {
        SCOPED_TRACE(beast);
        auto one = load(std::string("characterpool/") + beast + "_1");
        auto two = load(std::string("characterpool/") + beast + "_2");
        ASSERT_TRUE(one && two);
        EXPECT_GT(two->visibleWidth(), one->visibleWidth() * 1.05);
    }
}

TEST(Art, EveryNamedPictureIsThere) {
    // The names the catalogue, the templates and the scenes refer to.
    const std::vector<std::string> names = {
        "characterpool/Sleep_Z",
        "characterpool/Sparkle",
        "characterpool/Merge_Puff",
        "characterpool/Shadow",
        "item/Egg",
        "item/EasterEgg",
        "item/Wool",
        "item/Golden_Wool",
        "item/Milk",
        "item/Milk_Box",
        "item/Coin",
        "item/Diamond",
        "item/Barrel",
        "item/Barrel_Glow",
        "item/Tap_1",
        "item/Tap_2",
        "item/Tap_3",
        "item/Tap_4",
        "item/PopUp_Back",
        "item/CoinSprite",
        "item/DiamondSprite",
        "item/UI_Icon_Egg",
        "item/UI_Icon_Wool",
        "item/UI_Icon_Milk",
        "item/UI_Icon_House",
        "item/UI_Icon_Damage",
        "item/UI_Icon_Income",
        "item/UI_Icon_Day",
        "item/UI_Icon_Lock",
        "item/UI_Icon_Video",
        "item/UI_Icon_Music",
        "item/UI_Icon_Sound",
        "item/UI_Button_Shop",
        "item/UI_Button_Quest",
        "item/UI_Button_Achievement",
        "item/UI_Button_Settings",
        "item/UI_Button_Close",
        "item/UI_Badge",
        "item/UI_Star_On",
        "item/UI_Star_Off",
        "item/UI_Toggle_On",
        "item/UI_Toggle_Off",
        "item/UI_DayNight_Bar",
        "item/UI_DayNight_Arrow",
        "item/UI_Hand",
        "item/UI_Shade",
        "farm/Farm_Ground",
        "farm/Fence_Top",
        "farm/Fence_Bottom",
        "farm/Fence_Left",
        "farm/Fence_Right",
        "farm/AnimalHouse",
        "farm/MarketStall",
        "loading/Loading_Background",
        "loading/Loading_Logo",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto img = load(name);
        ASSERT_TRUE(img) << "missing " << name << ".png";
        EXPECT_GT(img->opaqueShare(), 0.02);
    }
}

TEST(Art, SpriteSettingsFitTheirPictures) {
    // Every folder carries its sprite settings; a border or pivot that does not fit its picture
    // would stretch corners or misplace the sprite without any error at run time.
    std::vector<std::string> sliced;
    for (const char* folder : {"characterpool", "item", "farm", "loading"}) {
        SCOPED_TRACE(folder);
        std::ifstream in(kArt / folder / "sprites.json");
        ASSERT_TRUE(in) << "no sprites.json";
        nlohmann::json settings = nlohmann::json::parse(in);
        ASSERT_TRUE(settings.contains("*"));
        for (auto& [name, entry] : settings.items()) {
            if (name == "*")
                continue;
            SCOPED_TRACE(name);
            auto img = load(std::string(folder) + "/" + name);
            ASSERT_TRUE(img) << "settings for a picture that is not there";
            if (entry.contains("pivot")) {
                for (double p : entry["pivot"]) {
                    EXPECT_GE(p, 0.0);
                    EXPECT_LE(p, 1.0);
                }
            }
            if (entry.contains("border")) {
                auto b = entry["border"].get<std::vector<int>>(); // left, bottom, right, top
                ASSERT_EQ(b.size(), 4u);
                // Something is left to stretch across; pills (bars, counters) stretch only across,
                // so their caps may take the whole height.
                EXPECT_LT(b[0] + b[2], img->width);
                EXPECT_LE(b[1] + b[3], img->height);
                // The middle, which stretches, is filled: a frame is not just an outline.
                EXPECT_GT(img->alpha(img->width / 2, img->height / 2), 64);
                sliced.push_back(std::string(folder) + "/" + name);
            }
        }
    }
    for (const char* name :
         {"item/UI_Panel_Frame", "item/UI_Panel_Header", "item/UI_Slot_Frame", "item/UI_Button_Green",
          "item/UI_ToolTip_Frame", "item/UI_Bar_Fill", "loading/Loading_Bar_Fill"})
        EXPECT_NE(std::find(sliced.begin(), sliced.end(), name), sliced.end())
            << name << " has no slicing border";
}
