// The hero catalogue: the fifteen playable heroes, their unlock state, the quest that unlocks each,
// and their place on the hub's carousel. A hero's number (Index, equal to Class) is its position
// in both All and Save, which is how the rest of the game names a hero.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace hero_catalogue_cpp {

// The voices: the one every hero gets from its constructor, and the ones the catalogue assigns.
constexpr int32_t kVoiceDefault = 140;
constexpr int32_t kVoiceKnight = 144;
constexpr int32_t kVoiceHungry = 148;
constexpr int32_t kVoiceArcher = 149;  // BowGuy and VidezariViv
constexpr int32_t kVoiceGunner = 154;  // GunGuy and NegativeGuy
constexpr int32_t kVoiceExhaust = 156;
constexpr int32_t kVoicePet = 161;
constexpr int32_t kVoiceSummoner = 182;
constexpr int32_t kVoiceEngineer = 188;
constexpr int32_t kVoiceStance = 194;
constexpr int32_t kVoiceBarelyAlive = 196;
constexpr int32_t kVoicePetGuy2 = 197;

// NegativeGuy's carousel height while StanceGuy (who shares its column) is unlocked, and
// StanceGuy's own height, which NegativeGuy takes while StanceGuy is locked.
constexpr int32_t kNegativeAboveStance = 151;
constexpr int32_t kStanceHubY = 207;
constexpr int32_t kUnlocked = 3;

}  // namespace hero_catalogue_cpp

// function StructMetaHero(_name) constructor: one hero, added to the catalogue that makes it.
ZVS_CONSTRUCTOR(StructMetaHero) {
    const Obj factory = other;
    self[v<"Factory">] = Value(factory);
    self[v<"Name">] = Arg(0);
    self[v<"StartingArtifact">] = noone;
    self[v<"Class">] = Value(factory[v<"HeroIndex">]);
    self[v<"Index">] = Value(self[v<"Class">]);
    self[v<"Portrait">] = noone;
    self[v<"Feature">] = Value(text<"Feature">) + Arg(0);
    self[v<"Description">] = Value(text<"Description">) + Arg(0);
    self[v<"SoundVoice">] = hero_catalogue_cpp::kVoiceDefault;
    self[v<"Quest">] = noone;
    self[v<"ForSale">] = false;
    self[v<"Price">] = 0;
    self[v<"Available">] = Call(fn<"int64">, 0);
    factory[v<"All">].Call(v<"Add">, Value(self));
    factory[v<"Save">].Call(v<"Add">, Value(self));
    factory[v<"HeroIndex">] += 1;
    self[v<"hub_x">] = 0;
    self[v<"hub_y">] = 0;
    self[v<"hub_width">] = 0;
    self[v<"hub_height">] = 0;
}

namespace hero_catalogue_cpp {

struct HeroRow {
    const char* name;
    int32_t hubX, hubY, hubWidth, hubHeight;
    int32_t voice;  // noone: silent
};
// In construction order: a hero's position is its number.
constexpr HeroRow kHeroes[] = {
    {"KnightGuy", 232, 203, 50, 85, kVoiceKnight},
    {"HungryGuy", 682, 197, 50, 60, kVoiceHungry},
    {"BowGuy", 404, 200, 50, 100, kVoiceArcher},
    {"VidezariViv", 522, 191, 50, 100, kVoiceArcher},
    {"GunGuy", 457, 166, 40, 90, kVoiceGunner},
    {"ExhaustGuy", 601, 190, 50, 70, kVoiceExhaust},
    {"PetGuy", 936, 200, 50, 90, kVoicePet},
    {"MageGuy", 289, 172, 50, 60, kVoiceDefault},
    {"SummonerGuy", 336, 192, 50, 75, kVoiceSummoner},
    {"EngineerGuy", 764, 188, 50, 60, kVoiceEngineer},
    {"NegativeGuy", 1161, kNegativeAboveStance, 50, 100, kVoiceGunner},
    {"BombGuy", 1050, 222, 50, 100, noone},
    {"StanceGuy", 1163, kStanceHubY, 50, 50, kVoiceStance},
    {"BarelyAliveGuy", 838, 219, 50, 90, kVoiceBarelyAlive},
    {"PetGuy2", 1300, 198, 50, 100, kVoicePetGuy2},
};
// The carousel sprites, a pair per hero in the order above (normal, chosen): slots of their own
// (862 is the pet hero's artifact sheet; 123, 125, 132 and 870 are level art).
constexpr int32_t kHubSprites[][2] = {
    {120, 861}, {121, 1247}, {122, 863}, {117, 864}, {124, 865}, {118, 866}, {126, 867}, {127, 868},
    {128, 869}, {129, 276}, {130, 871}, {131, 872}, {137, 873}, {133, 189}, {134, 207},
};
constexpr size_t kHeroCount = sizeof(kHeroes) / sizeof(kHeroes[0]);
static_assert(sizeof(kHubSprites) / sizeof(kHubSprites[0]) == kHeroCount);

// The heroes a quest of the same name unlocks, in the order SetQuest links them. StanceGuy has an
// unlock quest too but keeps Quest noone, as the hero carousel and the shop expect.
constexpr const char* kQuestHeroes[] = {"HungryGuy",   "BowGuy",      "VidezariViv", "GunGuy",
                                        "ExhaustGuy",  "PetGuy",      "MageGuy",     "SummonerGuy",
                                        "EngineerGuy", "NegativeGuy", "BombGuy"};

// The catalogue writes its hero members by name from the table: the start-up name check learns
// them here, so that readers such as Heroes.KnightGuy pass it.
const struct HeroMembersWritten {
    HeroMembersWritten() {
        for (const HeroRow& row : kHeroes) detail::MarkWritten(row.name);
    }
} kHeroMembersWritten;

}  // namespace hero_catalogue_cpp

// function MetaHeroStock() constructor
ZVS_CONSTRUCTOR(MetaHeroStock) {
    using namespace hero_catalogue_cpp;
    self[v<"Save">] = New(script<"List">);
    self[v<"All">] = New(script<"List">);
    self[v<"HeroIndex">] = 0;
    for (size_t i = 0; i < kHeroCount; ++i) {
        const HeroRow& row = kHeroes[i];
        const Value hero = New(script<"StructMetaHero">, row.name);
        Call(fn<"variable_struct_set">, Value(self), row.name, hero);
        hero[v<"hub_sprite">] = kHubSprites[i][0];
        hero[v<"hub_sprite_chosen">] = kHubSprites[i][1];
        hero[v<"hub_x">] = row.hubX;
        hero[v<"hub_y">] = row.hubY;
        hero[v<"hub_width">] = row.hubWidth;
        hero[v<"hub_height">] = row.hubHeight;
        hero[v<"SoundVoice">] = row.voice;
        if (i == 0) hero[v<"Available">] = kUnlocked;
    }
}

// Count(): the number of unlocked heroes, kept in count_heroes as well.
ZVS_FUNCTION_OF(MetaHeroStock, CountOne) {
    if (Arg(0)[v<"Available">] == hero_catalogue_cpp::kUnlocked) self[v<"count_heroes">] += 1;
}
ZVS_METHOD(MetaHeroStock, Count) {
    self[v<"count_heroes">] = 0;
    self[v<"All">].Call(v<"Foreach">, Method(m::MetaHeroStock::CountOne));
    return Value(self[v<"count_heroes">]);
}

// UpdateCoord(): NegativeGuy stands above StanceGuy when StanceGuy is on the carousel, in its
// place otherwise.
ZVS_METHOD(MetaHeroStock, UpdateCoord) {
    using namespace hero_catalogue_cpp;
    const bool stance = self[v<"StanceGuy">][v<"Available">] == kUnlocked;
    self[v<"NegativeGuy">][v<"hub_y">] = stance ? kNegativeAboveStance : kStanceHubY;
}

// SetQuest(): each quest-unlocked hero names its quest of the quest catalogue (Meta.Quests).
ZVS_METHOD(MetaHeroStock, SetQuest) {
    const Value quests = Meta[v<"Quests">];
    for (const char* name : hero_catalogue_cpp::kQuestHeroes) {
        const Value hero = Call(fn<"variable_struct_get">, Value(self), name);
        hero[v<"Quest">] = Call(fn<"variable_struct_get">, quests, name);
    }
}

}  // namespace meta
