#pragma once
// The game's closed enumerations. Their numeric values are what the save files and the catalogue
// store, so they are fixed: never reorder or renumber a member. Values are 32-bit signed.
//
// Each enumeration also has a name table (EnumInfo<E>) for the catalogue's JSON, the component
// registry and messages: enumName(ItemType::Milk) is "Milk", enumFromName<ItemType>("Milk") the value.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace nightfold {

// Declared without a body, so a lookup for a type that has no specialisation stops the build
// instead of failing at run time.
template <class E> struct EnumInfo; // specialised below for every enumeration

// The three farm species.
enum class AnimalType : int32_t {
    Chicken = 0,
    // ObjectType lists the species in another order: casting Sheep (1) to it gives Cows (1), and
    // Cow (2) gives Sheeps (2). Chicken alone lines up.
    Sheep = 1,
    Cow = 2,
};

// The six beasts; a beast record and each entry of a night's beast list name one.
enum class BeastType : int32_t {
    // The TagType of the same name is this value plus 10: Fox1 0 becomes 10 and Hyena2 5 becomes
    // 15. The pattern ends there, since a seventh beast numbered 6 would land on 16, which is
    // TagType::None.
    Fox1 = 0,
    Wolf1 = 1,
    Hyena1 = 2,
    Fox2 = 3,
    Wolf2 = 4,
    Hyena2 = 5,
};

// The three pets (Rabit is the rabbit pet, tag TagType::Rabbit).
enum class PetType : int32_t {
    Husky = 0,
    // No constant offset leads from pets to tags: Husky is 0 here and 8 in TagType, Unicorn 1 and
    // 24, Rabit 2 and 9.
    Unicorn = 1,
    Rabit = 2,
};

// The two kinds of egg.
enum class EggType : int32_t {
    // These two numbers equal those of ItemType's eggs, but TagType places the eggs at 4 and 5.
    NormalEgg = 0,
    EasterEgg = 1,
};

// The currency of a price or a reward.
enum class CurrencyType : int32_t {
    // Not interchangeable with the items of the same name: ItemType::Coin is 4 and
    // ItemType::Diamond is 5, so a currency cast to an item turns Coin into NormalEgg. TagType has
    // a Coin but no Diamond.
    Coin = 0,
    Diamond = 1,
};

// The pooled visual effects.
enum class FxType : int32_t {
    Tap = 0,
};

// Kinds of bonus video.
enum class VideoType : int32_t {
    Barrel = 0,
};

// Everything spawned as an item, a pop-up or a panel slot; the key of the item pools. None sits in the
// middle: never take 0 for "no item".
enum class ItemType : int32_t {
    NormalEgg = 0,
    EasterEgg = 1,
    Milk = 2,
    Wool = 3,
    Coin = 4,
    Diamond = 5,
    CoinPopUp = 6,
    ProductPopUp = 7,
    Barrel = 8,
    // Real items lie on both sides of this value, 0 to 8 and 10 to 23, so test for it with
    // equality and not with a less-than or greater-than comparison.
    None = 9,
    GoldenWool = 10,
    Milkbox = 11,
    CoinUI = 12,
    DiamondUI = 13,
    ToolTip = 14,
    DiamondPopUp = 15,
    CoinUIEffect = 16,
    DiamondUIEffect = 17,
    DamagePopUp = 18,
    SaveAnimalItem = 19,
    QuestItem = 20,
    ArchivementItem = 21,
    AnimalItem = 22,
    PetItem = 23,
};

// The identity of one concrete creature or item template; the key pools and catalogue records share. None is
// 16, not 0.
enum class TagType : int32_t {
    Chicken1 = 0,
    Chicken2 = 1,
    Chicken3 = 2,
    Chicken4 = 3,
    NormalEgg = 4,
    EasterEgg = 5,
    Coin = 6,
    Popup = 7,
    Husky = 8,
    Rabbit = 9,
    Fox1 = 10,
    Wolf1 = 11,
    Hyena1 = 12,
    Fox2 = 13,
    Wolf2 = 14,
    Hyena2 = 15,
    None = 16,
    // The species ranges are neither adjacent nor equally long: chickens hold 0 to 3, sheep 17 to
    // 20 and cows 21 to 23. Stepping from a species' first tag needs its own limit, because Cow1
    // plus 3 is 24, which is Unicorn.
    Sheep1 = 17,
    Sheep2 = 18,
    Sheep3 = 19,
    Sheep4 = 20,
    Cow1 = 21,
    Cow2 = 22,
    Cow3 = 23,
    Unicorn = 24,
};

// The state type of the shared creature state machine; every creature runs on it.
enum class AnimalState : int32_t {
    Initial = 0,
    Idle = 1,
    Walk = 2,
    Merge = 3,
    Catch = 4,
    Sleep = 5,
    // Means no state, yet it sits in mid-range; a zero-filled AnimalState is Initial instead.
    None = 6,
    MoveCatch = 7,
    Run = 8,
    Catched = 9,
    Attack = 10,
    SpawnItem = 11,
};

// Declared beast states.
enum class BeastState : int32_t {
    // Initial and Idle have the same numbers as in AnimalState, but the rest drift apart: Catch is
    // 3 here, which is Merge there, and Run is 5 here, which is Sleep there.
    Initial = 0,
    Idle = 1,
    Move = 2,
    Catch = 3,
    MoveCatch = 4,
    Run = 5,
};

// Declared pet states.
enum class PetState : int32_t {
    Initial = 0,
    Idle = 1,
    Walk = 2,
    // Agreement with AnimalState ends at Walk. Run is 3 here and 8 there, and Attack is 5 here and
    // 10 there.
    Run = 3,
    Tap = 4,
    Attack = 5,
};

// What a quest or achievement counts; also the species group of an animal record.
enum class ObjectType : int32_t {
    Chickens = 0,
    Cows = 1,
    Sheeps = 2,
    Pets = 3,
    Beasts = 4,
    Eggs = 5,
    Wools = 6,
    Milks = 7,
    House = 8,
    Day = 9,
    Damage = 10,
};

// What is done to the object of a quest or achievement.
enum class ActionType : int32_t {
    // Zero is a real action, as it is a real object in ObjectType, so a zero-filled pair of the
    // two reads as Collect Chickens and not as empty.
    Collect = 0,
    Buy = 1,
    LevelUp = 2,
    Merge = 3,
    Reach = 4,
    Deal = 5,
    ChaseAway = 6,
    Earn = 7,
    Complete = 8,
};

// The progress state of one quest or achievement entry of the player.
enum class ActiveType : int32_t {
    // Here None is zero, unlike in ItemType, TagType and AnimalState, so a zero-filled entry
    // starts out as None.
    None = 0,
    Actived = 1,
    Done = 2,
};

// The panels the UI manager opens and closes.
enum class ShopName : int32_t {
    AnimalShopPanel = 0,
    PetShopPanel = 1,
    AnimalCatchedPanel = 2,
    MarketPanel = 3,
    BarrelUI = 4,
    QuestLog = 5,
    QuestAd = 6,
    ArchivementPanel = 7,
    SettingPanel = 8,
    ShopPanel = 9,
    WelcomeBackPanel = 10,
    MarketAdPanel = 11,
    NoticePanel = 12, // the banner that tells the player of the farm's files (PlayerNotices)
};

// The 19 sound effects. The digits are part of the names and are not the values; sounds are played by list
// position.
enum class SoundType : int32_t {
    ButtonClick2 = 0,
    AnimalTap1 = 1,
    // Its position is 2, and 19 is no position at all, as the last one is 18.
    CollectCoin19 = 2,
    ButtonCollect3 = 3,
    ButtonConfirm4 = 4,
    // Reading a position from the trailing digits fails here too: 15 would select UIOpen15, while
    // this sound is at 5.
    Chicken15 = 5,
    Chicken26 = 6,
    Cow17 = 7,
    DogAttack8 = 8,
    BeastHit9 = 9,
    MorningStart10 = 10,
    NighStart11 = 11,
    CoinIncrease12 = 12,
    SellProduct13 = 13,
    Sheep114 = 14,
    UIOpen15 = 15,
    UnicornActive16 = 16,
    UIClose17 = 17,
    AnimalAppear18 = 18,
};

// The four music tracks.
enum class MusicType : int32_t {
    Intro = 0,
    Night = 1,
    // The digit in a day track's name is one less than its value: Day1 is 2 and Day2 is 3.
    Day1 = 2,
    Day2 = 3,
};

// Which tool-tip list a text belongs to.
enum class ToolTipType : int32_t {
    Tutorial = 0,
    AnimalHouse = 1,
    PetHouse = 2,
};

template <> struct EnumInfo<AnimalType> {
    // This string, not the C++ identifier, is what registration passes on as the type's name, so
    // renaming the type in code leaves it unchanged unless it is edited as well.
    static constexpr std::string_view typeName = "AnimalType";
    static constexpr std::array<std::pair<std::string_view, AnimalType>, 3> entries{{
        {"Chicken", AnimalType::Chicken},
        {"Sheep", AnimalType::Sheep},
        {"Cow", AnimalType::Cow},
    }};
};
template <> struct EnumInfo<BeastType> {
    static constexpr std::string_view typeName = "BeastType";
    static constexpr std::array<std::pair<std::string_view, BeastType>, 6> entries{{
        {"Fox1", BeastType::Fox1},
        {"Wolf1", BeastType::Wolf1},
        {"Hyena1", BeastType::Hyena1},
        {"Fox2", BeastType::Fox2},
        {"Wolf2", BeastType::Wolf2},
        {"Hyena2", BeastType::Hyena2},
    }};
};
template <> struct EnumInfo<PetType> {
    static constexpr std::string_view typeName = "PetType";
    static constexpr std::array<std::pair<std::string_view, PetType>, 3> entries{{
        {"Husky", PetType::Husky},
        {"Unicorn", PetType::Unicorn},
        {"Rabit", PetType::Rabit},
    }};
};
template <> struct EnumInfo<EggType> {
    static constexpr std::string_view typeName = "EggType";
    static constexpr std::array<std::pair<std::string_view, EggType>, 2> entries{{
        {"NormalEgg", EggType::NormalEgg},
        {"EasterEgg", EggType::EasterEgg},
    }};
};
template <> struct EnumInfo<CurrencyType> {
    static constexpr std::string_view typeName = "CurrencyType";
    static constexpr std::array<std::pair<std::string_view, CurrencyType>, 2> entries{{
        {"Coin", CurrencyType::Coin},
        {"Diamond", CurrencyType::Diamond},
    }};
};
template <> struct EnumInfo<FxType> {
    static constexpr std::string_view typeName = "FxType";
    static constexpr std::array<std::pair<std::string_view, FxType>, 1> entries{{
        {"Tap", FxType::Tap},
    }};
};
template <> struct EnumInfo<VideoType> {
    static constexpr std::string_view typeName = "VideoType";
    static constexpr std::array<std::pair<std::string_view, VideoType>, 1> entries{{
        {"Barrel", VideoType::Barrel},
    }};
};
template <> struct EnumInfo<ItemType> {
    static constexpr std::string_view typeName = "ItemType";
    static constexpr std::array<std::pair<std::string_view, ItemType>, 24> entries{{
        {"NormalEgg", ItemType::NormalEgg},
        {"EasterEgg", ItemType::EasterEgg},
        {"Milk", ItemType::Milk},
        {"Wool", ItemType::Wool},
        {"Coin", ItemType::Coin},
        {"Diamond", ItemType::Diamond},
        {"CoinPopUp", ItemType::CoinPopUp},
        {"ProductPopUp", ItemType::ProductPopUp},
        {"Barrel", ItemType::Barrel},
        {"None", ItemType::None},
        {"GoldenWool", ItemType::GoldenWool},
        {"Milkbox", ItemType::Milkbox},
        {"CoinUI", ItemType::CoinUI},
        {"DiamondUI", ItemType::DiamondUI},
        {"ToolTip", ItemType::ToolTip},
        {"DiamondPopUp", ItemType::DiamondPopUp},
        {"CoinUIEffect", ItemType::CoinUIEffect},
        {"DiamondUIEffect", ItemType::DiamondUIEffect},
        {"DamagePopUp", ItemType::DamagePopUp},
        {"SaveAnimalItem", ItemType::SaveAnimalItem},
        {"QuestItem", ItemType::QuestItem},
        {"ArchivementItem", ItemType::ArchivementItem},
        {"AnimalItem", ItemType::AnimalItem},
        {"PetItem", ItemType::PetItem},
    }};
};
template <> struct EnumInfo<TagType> {
    static constexpr std::string_view typeName = "TagType";
    // Filled row by row with three entries a line, so value n stands in row n / 3 and column n %
    // 3, counting from zero: Cow1, 21, opens row 7.
    static constexpr std::array<std::pair<std::string_view, TagType>, 25> entries{{
        {"Chicken1", TagType::Chicken1}, {"Chicken2", TagType::Chicken2},   {"Chicken3", TagType::Chicken3},
        {"Chicken4", TagType::Chicken4}, {"NormalEgg", TagType::NormalEgg}, {"EasterEgg", TagType::EasterEgg},
        {"Coin", TagType::Coin},         {"Popup", TagType::Popup},         {"Husky", TagType::Husky},
        {"Rabbit", TagType::Rabbit},     {"Fox1", TagType::Fox1},           {"Wolf1", TagType::Wolf1},
        {"Hyena1", TagType::Hyena1},     {"Fox2", TagType::Fox2},           {"Wolf2", TagType::Wolf2},
        {"Hyena2", TagType::Hyena2},     {"None", TagType::None},           {"Sheep1", TagType::Sheep1},
        {"Sheep2", TagType::Sheep2},     {"Sheep3", TagType::Sheep3},       {"Sheep4", TagType::Sheep4},
        {"Cow1", TagType::Cow1},         {"Cow2", TagType::Cow2},           {"Cow3", TagType::Cow3},
        {"Unicorn", TagType::Unicorn},
    }};
};
template <> struct EnumInfo<AnimalState> {
    static constexpr std::string_view typeName = "AnimalState";
    static constexpr std::array<std::pair<std::string_view, AnimalState>, 12> entries{{
        {"Initial", AnimalState::Initial},
        {"Idle", AnimalState::Idle},
        {"Walk", AnimalState::Walk},
        {"Merge", AnimalState::Merge},
        {"Catch", AnimalState::Catch},
        {"Sleep", AnimalState::Sleep},
        {"None", AnimalState::None},
        {"MoveCatch", AnimalState::MoveCatch},
        {"Run", AnimalState::Run},
        {"Catched", AnimalState::Catched},
        {"Attack", AnimalState::Attack},
        {"SpawnItem", AnimalState::SpawnItem},
    }};
};
template <> struct EnumInfo<BeastState> {
    static constexpr std::string_view typeName = "BeastState";
    static constexpr std::array<std::pair<std::string_view, BeastState>, 6> entries{{
        {"Initial", BeastState::Initial},
        {"Idle", BeastState::Idle},
        {"Move", BeastState::Move},
        {"Catch", BeastState::Catch},
        {"MoveCatch", BeastState::MoveCatch},
        {"Run", BeastState::Run},
    }};
};
template <> struct EnumInfo<PetState> {
    static constexpr std::string_view typeName = "PetState";
    static constexpr std::array<std::pair<std::string_view, PetState>, 6> entries{{
        {"Initial", PetState::Initial},
        {"Idle", PetState::Idle},
        {"Walk", PetState::Walk},
        {"Run", PetState::Run},
        {"Tap", PetState::Tap},
        {"Attack", PetState::Attack},
    }};
};
template <> struct EnumInfo<ObjectType> {
    static constexpr std::string_view typeName = "ObjectType";
    static constexpr std::array<std::pair<std::string_view, ObjectType>, 11> entries{{
        {"Chickens", ObjectType::Chickens},
        {"Cows", ObjectType::Cows},
        {"Sheeps", ObjectType::Sheeps},
        {"Pets", ObjectType::Pets},
        {"Beasts", ObjectType::Beasts},
        {"Eggs", ObjectType::Eggs},
        {"Wools", ObjectType::Wools},
        {"Milks", ObjectType::Milks},
        {"House", ObjectType::House},
        {"Day", ObjectType::Day},
        {"Damage", ObjectType::Damage},
    }};
};
template <> struct EnumInfo<ActionType> {
    static constexpr std::string_view typeName = "ActionType";
    static constexpr std::array<std::pair<std::string_view, ActionType>, 9> entries{{
        {"Collect", ActionType::Collect},
        {"Buy", ActionType::Buy},
        {"LevelUp", ActionType::LevelUp},
        {"Merge", ActionType::Merge},
        {"Reach", ActionType::Reach},
        {"Deal", ActionType::Deal},
        {"ChaseAway", ActionType::ChaseAway},
        {"Earn", ActionType::Earn},
        {"Complete", ActionType::Complete},
    }};
};
template <> struct EnumInfo<ActiveType> {
    static constexpr std::string_view typeName = "ActiveType";
    static constexpr std::array<std::pair<std::string_view, ActiveType>, 3> entries{{
        {"None", ActiveType::None},
        {"Actived", ActiveType::Actived},
        {"Done", ActiveType::Done},
    }};
};
template <> struct EnumInfo<ShopName> {
    static constexpr std::string_view typeName = "ShopName";
    static constexpr std::array<std::pair<std::string_view, ShopName>, 13> entries{{
        {"AnimalShopPanel", ShopName::AnimalShopPanel},
        {"PetShopPanel", ShopName::PetShopPanel},
        {"AnimalCatchedPanel", ShopName::AnimalCatchedPanel},
        {"MarketPanel", ShopName::MarketPanel},
        {"BarrelUI", ShopName::BarrelUI},
        {"QuestLog", ShopName::QuestLog},
        {"QuestAd", ShopName::QuestAd},
        {"ArchivementPanel", ShopName::ArchivementPanel},
        {"SettingPanel", ShopName::SettingPanel},
        {"ShopPanel", ShopName::ShopPanel},
        {"WelcomeBackPanel", ShopName::WelcomeBackPanel},
        {"MarketAdPanel", ShopName::MarketAdPanel},
        {"NoticePanel", ShopName::NoticePanel},
    }};
};
template <> struct EnumInfo<SoundType> {
    static constexpr std::string_view typeName = "SoundType";
    static constexpr std::array<std::pair<std::string_view, SoundType>, 19> entries{{
        {"ButtonClick2", SoundType::ButtonClick2},
        {"AnimalTap1", SoundType::AnimalTap1},
        {"CollectCoin19", SoundType::CollectCoin19},
        {"ButtonCollect3", SoundType::ButtonCollect3},
        {"ButtonConfirm4", SoundType::ButtonConfirm4},
        {"Chicken15", SoundType::Chicken15},
        {"Chicken26", SoundType::Chicken26},
        {"Cow17", SoundType::Cow17},
        {"DogAttack8", SoundType::DogAttack8},
        {"BeastHit9", SoundType::BeastHit9},
        {"MorningStart10", SoundType::MorningStart10},
        {"NighStart11", SoundType::NighStart11},
        {"CoinIncrease12", SoundType::CoinIncrease12},
        {"SellProduct13", SoundType::SellProduct13},
        {"Sheep114", SoundType::Sheep114},
        {"UIOpen15", SoundType::UIOpen15},
        {"UnicornActive16", SoundType::UnicornActive16},
        {"UIClose17", SoundType::UIClose17},
        {"AnimalAppear18", SoundType::AnimalAppear18},
    }};
};
template <> struct EnumInfo<MusicType> {
    static constexpr std::string_view typeName = "MusicType";
    static constexpr std::array<std::pair<std::string_view, MusicType>, 4> entries{{
        {"Intro", MusicType::Intro},
        {"Night", MusicType::Night},
        {"Day1", MusicType::Day1},
        {"Day2", MusicType::Day2},
    }};
};
template <> struct EnumInfo<ToolTipType> {
    static constexpr std::string_view typeName = "ToolTipType";
    static constexpr std::array<std::pair<std::string_view, ToolTipType>, 3> entries{{
        {"Tutorial", ToolTipType::Tutorial},
        {"AnimalHouse", ToolTipType::AnimalHouse},
        {"PetHouse", ToolTipType::PetHouse},
    }};
};

// The member's name; none for a value outside the enumeration.
template <class E> constexpr std::optional<std::string_view> enumName(E value) {
    // Compares values until one matches, so if two entries ever held the same value the earlier
    // name would be returned. The view refers to a string literal and stays valid after the call.
    for (const auto& [name, v] : EnumInfo<E>::entries)
        if (v == value)
            return name;
    // Reached by a number cast into the enumeration without a check: static_cast<ItemType>(24) is
    // a valid object, but no entry equals it. Test the result before using it.
    return std::nullopt;
}

// The member with exactly this name, or nothing. The type argument decides the meaning: "None"
// gives 9 for ItemType, 16 for TagType, 6 for AnimalState and 0 for ActiveType.
template <class E> constexpr std::optional<E> enumFromName(std::string_view name) {
    // The comparison is case-sensitive and trims nothing, so "milk" or "Milk " does not find
    // ItemType::Milk.
    for (const auto& [n, v] : EnumInfo<E>::entries)
        if (n == name)
            return v;
    return std::nullopt;
}

// True when the number is the value of a member.
template <class E> constexpr bool isEnumValue(long long number) {
    // Each member is widened to long long rather than the number narrowed to 32 bits. Narrowed,
    // 4294967296 would wrap to 0 and pass as the first member; compared whole, it is rejected.
    // Make this test before casting a number that was read in.
    for (const auto& entry : EnumInfo<E>::entries)
        if (static_cast<long long>(entry.second) == number)
            return true;
    // Negative numbers and those past the last member end here: 19 is refused for SoundType, whose
    // values run from 0 to 18.
    return false;
}

} // namespace nightfold
