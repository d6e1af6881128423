// The gameplay feature catalogue: the six upgrades the shop's "Gameplay" section sells for meta
// gold. Buying one sets a flag (or, for CardsPick, a counter) of the meta object, which the rest
// of the game reads; the entry only says how the feature is offered.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace gameplay_catalogue_cpp {
// Icons and preview pictures: sprites of the features' own, found by name (their indices in the
// data file are the builder's; fixed numbers here once fell on enemies' and spells' pictures).
constexpr const char* kIconEquip = "sFeatureEquip", *kIconCardsPick = "sFeatureMoreCards", *kIconSorting = "sFeatureSorting",
                      *kIconByNum = "sFeatureByNum", *kIconBulletTime = "sFeatureBulletTime", *kIconCommunism = "sFeatureCommunism";
constexpr const char* kPreviewEquip = "sFeatureEquipShow", *kPreviewSorting = "sFeatureSortingShow", *kPreviewByNum = "sFeatureByNumShow",
                      *kPreviewBulletTime = "sFeatureBulletTimeShow", *kPreviewCommunism = "sFeatureCommunismShow";
// CardsPick's previews by Index 0 to 4; the last two are one picture.
constexpr const char* kPreviewCardsPick[] = {"sFeatureMoreCardsShow", "sFeatureMoreCardsShow1", "sFeatureMoreCardsShow2",
                                             "sFeatureMoreCardsShow3", "sFeatureMoreCardsShow3"};
constexpr int32_t kCardsPickLastStage = 4;
constexpr int32_t kCommunismGold = 999999;
template <class F>
Value Sprite(F& f, const char* name) {
    return f.Call(fn<"asset_get_index">, name);
}
}  // namespace gameplay_catalogue_cpp

// function StructMetaGameplay(_name, _sprite) constructor
ZVS_CONSTRUCTOR(StructMetaGameplay) {
    self[v<"Factory">] = Value(other);
    self[v<"Name">] = Arg(0);
    self[v<"Sprite">] = Arg(1);
    self[v<"Index">] = 0;
    self[v<"Description">] = Value(text<"Description">) + Arg(0);
    self[v<"Price">] = 0;
    BindMethods();
    self[v<"Available">] = Call(fn<"int64">, 1);
    self[v<"Stage">] = 0;
    other[v<"All">].Call(v<"Add">, Value(self));
}
// The constructor's methods, in its order: BuyFunc, Update, Visible.
ZVS_METHOD(StructMetaGameplay, BuyFunc) {}
ZVS_METHOD(StructMetaGameplay, Update) {}
ZVS_METHOD(StructMetaGameplay, Visible) { return Value(true); }

// The catalogue's own methods of each feature.
ZVS_FUNCTION_OF(MetaGameplayStock, EquipBuy) {
    Meta[v<"EquipAvailable">] = true;
    self[v<"Available">] = 3;
}
ZVS_FUNCTION_OF(MetaGameplayStock, EquipPoint) { return gameplay_catalogue_cpp::Sprite(*this, gameplay_catalogue_cpp::kPreviewEquip); }
ZVS_FUNCTION_OF(MetaGameplayStock, CardsPickUpdate) {
    self[v<"Index">] = Value(self[v<"Stage">]);
    self[v<"Price">] = Value(10) * Call(fn<"power">, 2, self[v<"Stage">]);
    if (self[v<"Stage">] >= gameplay_catalogue_cpp::kCardsPickLastStage) self[v<"Available">] = Call(fn<"int64">, 3);
}
ZVS_FUNCTION_OF(MetaGameplayStock, CardsPickBuy) {
    Meta[v<"CardsPick">] += 1;
    self[v<"Stage">] = Call(fn<"min">, Value(self[v<"Stage">]) + 1, gameplay_catalogue_cpp::kCardsPickLastStage);
    self.Call(v<"Update">);
}
ZVS_FUNCTION_OF(MetaGameplayStock, CardsPickPoint) {
    using namespace gameplay_catalogue_cpp;
    const int32_t index = Value(self[v<"Index">]).AsInt32();
    return Sprite(*this, kPreviewCardsPick[index < 0 ? 0 : index > kCardsPickLastStage ? kCardsPickLastStage : index]);
}
ZVS_FUNCTION_OF(MetaGameplayStock, SortingBuy) {
    Meta[v<"CardsSorting">] = true;
    self[v<"Available">] = 3;
}
ZVS_FUNCTION_OF(MetaGameplayStock, SortingPoint) { return gameplay_catalogue_cpp::Sprite(*this, gameplay_catalogue_cpp::kPreviewSorting); }
ZVS_FUNCTION_OF(MetaGameplayStock, ByNumBuy) {
    Meta[v<"PlayCardsByNum">] = true;
    self[v<"Available">] = 3;
}
// Number keys are a keyboard feature: not offered while the player uses a gamepad.
ZVS_FUNCTION_OF(MetaGameplayStock, ByNumVisible) { return Value(!Value(Global()[v<"Gamepad">]).AsBool()); }
ZVS_FUNCTION_OF(MetaGameplayStock, ByNumPoint) { return gameplay_catalogue_cpp::Sprite(*this, gameplay_catalogue_cpp::kPreviewByNum); }
ZVS_FUNCTION_OF(MetaGameplayStock, BulletTimeUpdate) {
    self[v<"Name">] = Value(Global()[v<"Gamepad">]).AsBool() ? Value(text<"GP_BulletTime">) : Value(text<"BulletTime">);
}
ZVS_FUNCTION_OF(MetaGameplayStock, BulletTimeBuy) {
    Meta[v<"BulletTime">] = true;
    self[v<"Available">] = 3;
}
ZVS_FUNCTION_OF(MetaGameplayStock, BulletTimePoint) { return gameplay_catalogue_cpp::Sprite(*this, gameplay_catalogue_cpp::kPreviewBulletTime); }
ZVS_FUNCTION_OF(MetaGameplayStock, CommunismBuy) {
    Meta[v<"Communism">] = true;
    self[v<"Available">] = 3;
    Global()[v<"Gold">] = gameplay_catalogue_cpp::kCommunismGold;
}
ZVS_FUNCTION_OF(MetaGameplayStock, CommunismPoint) { return gameplay_catalogue_cpp::Sprite(*this, gameplay_catalogue_cpp::kPreviewCommunism); }

// function MetaGameplayStock() constructor
ZVS_CONSTRUCTOR(MetaGameplayStock) {
    using namespace gameplay_catalogue_cpp;
    namespace own = m::MetaGameplayStock;
    self[v<"All">] = New(script<"List">);

    Value entry = New(script<"StructMetaGameplay">, text<"Equip">, Sprite(*this, kIconEquip));
    self[v<"EquipAvailable">] = entry;
    entry[v<"Price">] = 1;
    entry[v<"BuyFunc">] = Method(own::EquipBuy, entry.Object());
    entry[v<"GetPointSprite">] = Method(own::EquipPoint, entry.Object());

    entry = New(script<"StructMetaGameplay">, text<"MoreCards">, Sprite(*this, kIconCardsPick));
    self[v<"CardsPick">] = entry;
    entry[v<"Price">] = 10;
    entry[v<"Update">] = Method(own::CardsPickUpdate, entry.Object());
    entry[v<"BuyFunc">] = Method(own::CardsPickBuy, entry.Object());
    entry[v<"GetPointSprite">] = Method(own::CardsPickPoint, entry.Object());

    entry = New(script<"StructMetaGameplay">, text<"SortingCards">, Sprite(*this, kIconSorting));
    self[v<"CardsSorting">] = entry;
    entry[v<"Price">] = 20;
    entry[v<"BuyFunc">] = Method(own::SortingBuy, entry.Object());
    entry[v<"GetPointSprite">] = Method(own::SortingPoint, entry.Object());

    entry = New(script<"StructMetaGameplay">, text<"PlayCardsByNum">, Sprite(*this, kIconByNum));
    self[v<"PlayCardsByNum">] = entry;
    entry[v<"Price">] = 100;
    entry[v<"BuyFunc">] = Method(own::ByNumBuy, entry.Object());
    entry[v<"Visible">] = Method(own::ByNumVisible, entry.Object());
    entry[v<"GetPointSprite">] = Method(own::ByNumPoint, entry.Object());

    entry = New(script<"StructMetaGameplay">, text<"BulletTime">, Sprite(*this, kIconBulletTime));
    self[v<"BulletTime">] = entry;
    entry[v<"Price">] = 200;
    entry[v<"Update">] = Method(own::BulletTimeUpdate, entry.Object());
    entry[v<"BuyFunc">] = Method(own::BulletTimeBuy, entry.Object());
    entry[v<"GetPointSprite">] = Method(own::BulletTimePoint, entry.Object());

    entry = New(script<"StructMetaGameplay">, text<"Communism">, Sprite(*this, kIconCommunism));
    self[v<"Communism">] = entry;
    entry[v<"Price">] = 9999;
    entry[v<"BuyFunc">] = Method(own::CommunismBuy, entry.Object());
    entry[v<"GetPointSprite">] = Method(own::CommunismPoint, entry.Object());
}

}  // namespace meta
