#include "game/content/ContentRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/AssetNames.h"

namespace nightfold {

void registerContentTypes(nf::ComponentRegistry& registry) {
    registry.addEnum<AnimalType>("AnimalType", {
                                                   {"Chicken", AnimalType::Chicken},
                                                   {"Sheep", AnimalType::Sheep},
                                                   {"Cow", AnimalType::Cow},
                                               });
    registry.addEnum<BeastType>("BeastType", {
                                                 {"Fox1", BeastType::Fox1},
                                                 {"Wolf1", BeastType::Wolf1},
                                                 {"Hyena1", BeastType::Hyena1},
                                                 {"Fox2", BeastType::Fox2},
                                                 {"Wolf2", BeastType::Wolf2},
                                                 {"Hyena2", BeastType::Hyena2},
                                             });
    registry.addEnum<PetType>("PetType", {
                                             {"Husky", PetType::Husky},
                                             {"Unicorn", PetType::Unicorn},
                                             {"Rabit", PetType::Rabit},
                                         });
    registry.addEnum<EggType>("EggType", {
                                             {"NormalEgg", EggType::NormalEgg},
                                             {"EasterEgg", EggType::EasterEgg},
                                         });
    registry.addEnum<CurrencyType>("CurrencyType", {
                                                       {"Coin", CurrencyType::Coin},
                                                       {"Diamond", CurrencyType::Diamond},
                                                   });
    registry.addEnum<FxType>("FxType", {
                                           {"Tap", FxType::Tap},
                                       });
    registry.addEnum<VideoType>("VideoType", {
                                                 {"Barrel", VideoType::Barrel},
                                             });
    registry.addEnum<ItemType>("ItemType", {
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
                                           });
    registry.addEnum<TagType>("TagType",
                              {
                                  {"Chicken1", TagType::Chicken1},   {"Chicken2", TagType::Chicken2},
                                  {"Chicken3", TagType::Chicken3},   {"Chicken4", TagType::Chicken4},
                                  {"NormalEgg", TagType::NormalEgg}, {"EasterEgg", TagType::EasterEgg},
                                  {"Coin", TagType::Coin},           {"Popup", TagType::Popup},
                                  {"Husky", TagType::Husky},         {"Rabbit", TagType::Rabbit},
                                  {"Fox1", TagType::Fox1},           {"Wolf1", TagType::Wolf1},
                                  {"Hyena1", TagType::Hyena1},       {"Fox2", TagType::Fox2},
                                  {"Wolf2", TagType::Wolf2},         {"Hyena2", TagType::Hyena2},
                                  {"None", TagType::None},           {"Sheep1", TagType::Sheep1},
                                  {"Sheep2", TagType::Sheep2},       {"Sheep3", TagType::Sheep3},
                                  {"Sheep4", TagType::Sheep4},       {"Cow1", TagType::Cow1},
                                  {"Cow2", TagType::Cow2},           {"Cow3", TagType::Cow3},
                                  {"Unicorn", TagType::Unicorn},
                              });
    registry.addEnum<AnimalState>("AnimalState", {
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
                                                 });
    registry.addEnum<BeastState>("BeastState", {
                                                   {"Initial", BeastState::Initial},
                                                   {"Idle", BeastState::Idle},
                                                   {"Move", BeastState::Move},
                                                   {"Catch", BeastState::Catch},
                                                   {"MoveCatch", BeastState::MoveCatch},
                                                   {"Run", BeastState::Run},
                                               });
    registry.addEnum<PetState>("PetState", {
                                               {"Initial", PetState::Initial},
                                               {"Idle", PetState::Idle},
                                               {"Walk", PetState::Walk},
                                               {"Run", PetState::Run},
                                               {"Tap", PetState::Tap},
                                               {"Attack", PetState::Attack},
                                           });
    registry.addEnum<ObjectType>("ObjectType", {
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
                                               });
    registry.addEnum<ActionType>("ActionType", {
                                                   {"Collect", ActionType::Collect},
                                                   {"Buy", ActionType::Buy},
                                                   {"LevelUp", ActionType::LevelUp},
                                                   {"Merge", ActionType::Merge},
                                                   {"Reach", ActionType::Reach},
                                                   {"Deal", ActionType::Deal},
                                                   {"ChaseAway", ActionType::ChaseAway},
                                                   {"Earn", ActionType::Earn},
                                                   {"Complete", ActionType::Complete},
                                               });
    registry.addEnum<ActiveType>("ActiveType", {
                                                   {"None", ActiveType::None},
                                                   {"Actived", ActiveType::Actived},
                                                   {"Done", ActiveType::Done},
                                               });
    registry.addEnum<ShopName>("ShopName", {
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
                                           });
    registry.addEnum<SoundType>("SoundType", {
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
                                             });
    registry.addEnum<MusicType>("MusicType", {
                                                 {"Intro", MusicType::Intro},
                                                 {"Night", MusicType::Night},
                                                 {"Day1", MusicType::Day1},
                                                 {"Day2", MusicType::Day2},
                                             });
    registry.addEnum<ToolTipType>("ToolTipType", {
                                                     {"Tutorial", ToolTipType::Tutorial},
                                                     {"AnimalHouse", ToolTipType::AnimalHouse},
                                                     {"PetHouse", ToolTipType::PetHouse},
                                                 });
    registry.addEnum<AssetName>("AssetName",
                                {
                                    {"Chicken_1", AssetName::Chicken_1},
                                    {"Chicken_2", AssetName::Chicken_2},
                                    {"Chicken_3", AssetName::Chicken_3},
                                    {"Chicken_4", AssetName::Chicken_4},
                                    {"Cow_1", AssetName::Cow_1},
                                    {"Cow_2", AssetName::Cow_2},
                                    {"Cow_3", AssetName::Cow_3},
                                    {"Sheep_1", AssetName::Sheep_1},
                                    {"Sheep_2", AssetName::Sheep_2},
                                    {"Sheep_3", AssetName::Sheep_3},
                                    {"Sheep_4", AssetName::Sheep_4},
                                    {"Fox_1", AssetName::Fox_1},
                                    {"Fox_2", AssetName::Fox_2},
                                    {"Hyena_1", AssetName::Hyena_1},
                                    {"Hyena_2", AssetName::Hyena_2},
                                    {"Wolf_1", AssetName::Wolf_1},
                                    {"Wolf_2", AssetName::Wolf_2},
                                    {"Tap", AssetName::Tap},
                                    {"Barrel", AssetName::Barrel},
                                    {"Coin", AssetName::Coin},
                                    {"Coin_Text", AssetName::Coin_Text},
                                    {"Diamond", AssetName::Diamond},
                                    {"Diamond_Text", AssetName::Diamond_Text},
                                    {"EasterEgg", AssetName::EasterEgg},
                                    {"Egg", AssetName::Egg},
                                    {"Golden_Wool", AssetName::Golden_Wool},
                                    {"Wool", AssetName::Wool},
                                    {"Milk", AssetName::Milk},
                                    {"Milk_Box", AssetName::Milk_Box},
                                    {"Product_Text", AssetName::Product_Text},
                                    {"Husky", AssetName::Husky},
                                    {"Rabbit", AssetName::Rabbit},
                                    {"Unicorn", AssetName::Unicorn},
                                    {"ToolTipUI", AssetName::ToolTipUI},
                                    {"CoinDrop_UI", AssetName::CoinDrop_UI},
                                    {"DiamondDrop_UI", AssetName::DiamondDrop_UI},
                                    {"Save_Slot", AssetName::Save_Slot},
                                    {"Quest_Slot", AssetName::Quest_Slot},
                                    {"Achievement_Slot", AssetName::Achievement_Slot},
                                    {"Animal_slot", AssetName::Animal_slot},
                                    {"Pet_Slot", AssetName::Pet_Slot},
                                    {"CoinSprite", AssetName::CoinSprite},
                                    {"DiamondSprite", AssetName::DiamondSprite},
                                    {"Agent", AssetName::Agent},
                                    {"AnimalPoolManager", AssetName::AnimalPoolManager},
                                    {"BeastPoolManager", AssetName::BeastPoolManager},
                                    {"PetPoolManager", AssetName::PetPoolManager},
                                    {"ItemPoolManager", AssetName::ItemPoolManager},
                                    {"FXPoolManager", AssetName::FXPoolManager},
                                    {"QuestLogManager", AssetName::QuestLogManager},
                                    {"BeastChallengeManager", AssetName::BeastChallengeManager},
                                    {"AnimalHouseManager", AssetName::AnimalHouseManager},
                                    {"ArchivementPoolManager", AssetName::ArchivementPoolManager},
                                    {"RewardNewDayManager", AssetName::RewardNewDayManager},
                                    {"SoundAudioClip", AssetName::SoundAudioClip},
                                    {"MusicAudioClip", AssetName::MusicAudioClip},
                                    {"TutorialToolTipManager", AssetName::TutorialToolTipManager},
                                    {"AnimalHouseToolTipManager", AssetName::AnimalHouseToolTipManager},
                                    {"PetToolTipManager", AssetName::PetToolTipManager},
                                    {"Grayscale", AssetName::Grayscale},
                                    {"Archivement_UI", AssetName::Archivement_UI},
                                    {"Barrel_UI", AssetName::Barrel_UI},
                                    {"House_UI", AssetName::House_UI},
                                    {"Market_UI", AssetName::Market_UI},
                                    {"Market_ad", AssetName::Market_ad},
                                    {"Quest_ad", AssetName::Quest_ad},
                                    {"Quest_UI", AssetName::Quest_UI},
                                    {"SaveAnimal_UI", AssetName::SaveAnimal_UI},
                                    {"Setting_UI", AssetName::Setting_UI},
                                    {"Shop_UI", AssetName::Shop_UI},
                                    {"TutorialController", AssetName::TutorialController},
                                    {"WB_Reward", AssetName::WB_Reward},
                                    {"DeleteDataWarning_UI", AssetName::DeleteDataWarning_UI},
                                });
    registry.addEnum<BundleName>("BundleName", {
                                                   {"characterpool", BundleName::characterpool},
                                                   {"item", BundleName::item},
                                                   {"quest", BundleName::quest},
                                                   {"beastchallenge", BundleName::beastchallenge},
                                                   {"audio", BundleName::audio},
                                                   {"tooltip", BundleName::tooltip},
                                               });
    registry.add<AssetBundleManager>("AssetBundleManager");
}

} // namespace nightfold
