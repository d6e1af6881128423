// The gear catalogue: the 116 gear designs in the order their Ids are saved in (the loadout keeps
// Ids), each under its member (slot word + name), with the loadout list of BarelyAliveGuy. A
// design's item constructor is found by name; one not written yet is kept as its name, and the
// item factory refuses it naming it.
#include "game/meta/catalogue_rows.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;

namespace gear_catalogue_cpp {

struct GearRow {
    const char* member;    // slot word + name
    const char* classes;   // "0" or "0,5,7": the main class first
    const char* rarities;  // "1-5", "2,4", "3"
    const char* values;    // catalogue_rows.h: "1/2/3", "4/3/2/1;4", "-4", "s1,2,3" (alternatives)
    int32_t price;
};
// In construction order: a row's position is its design's Id.
constexpr GearRow kGear[] = {
    {"WeaponAttackUp", "0,5,7", "1-5", "1/2/3/4/8", 300},
    {"WeaponMark", "0", "1-4", "4/3/2/1", 250},
    {"WeaponAttackSpeed", "0,1,2,3,7", "1-4", "25/50/75/100", 200},
    {"WeaponArmor", "0,5", "1-4", "4/3/2/1;4", 150},
    {"WeaponSlowdown", "0", "0-2", "10/20/30;1", 0},
    {"HeadBlockAttackTime", "0,3,5,6", "1-4", "50/60/70/80;3", 60},
    {"HeadMaxLives", "0,1", "0-2", "10/20/30", 0},
    {"HeadArmorIncrease", "0", "0-4", "1/2/4/8/16", 250},
    {"HeadCardDrawArmorUp", "0", "1-4", "3/6/9/12", 50},
    {"HeadArmorBerserk", "0", "1-4", "1/2/3/4", 200},
    {"BootsAddAttack", "0,9", "0-2", "2/4/8;1", 0},
    {"BootsArmorUp", "0,5,6", "0-4", "4/6/8/10/12", 100},
    {"BootsAttack", "0,3,7,9", "1-3", "s1,2,3", 150},
    {"BootsTimeMark", "0", "0-4", "6/5/4/3/2", 50},
    {"BootsDraw", "0,4,5,7,6", "1-4", "s1,2,3,4", 350},
    {"WeaponAttackChanceMaim", "1", "0-2", "10/20/30", 0},
    {"WeaponAttackSpeedIfHpChange", "1", "1-4", "50/100/150/200;3;10", 250},
    {"WeaponAttackUpDamageSelf", "1", "1-4", "4/5/6/7;20;5", 100},
    {"HeadDoubleHealCard", "1", "0-4", "20/30/40/50/100", 250},
    {"HeadIncreaseMaim", "1", "0-2", "20/30/40", 0},
    {"HeadDamageSelfDuplicateCard", "1,0", "1-4", "20/30/40/50;5/4/3/2", 150},
    {"BootsRadiance", "1", "0-3", "1/1.5/2/4", 120},
    {"BootsStartApplyMaim", "1", "0-4", "1/2/3/4/5", 300},
    {"BootsHeal", "1", "0-2", "4/6/8", 0},
    {"WeaponCrit", "2,4", "1-4", "4/3/2/1", 300},
    {"WeaponSpeedUpByCrit", "2,4", "1-4", "40;2/4/6/8", 400},
    {"WeaponPoison", "2,6", "0-2", "3;1/2/3", 0},
    {"HeadCardPlaySpeedUp", "2,1,0,7", "0-4", "50/75/100/125/150;2", 200},
    {"HeadDodgeProcPoison", "2", "1-4", "1/2/3/4", 180},
    {"HeadIncreaseCritDamage", "2", "0-2", "25/50/100", 0},
    {"BootsDodge", "2", "0-3", "2/3/4/5", 400},
    {"BootsCrit", "2", "0-2", "1/2/3", 0},
    {"BootsCritApplyPoison", "2", "1-4", "1/2/3/4", 200},
    {"WeaponCombo", "3", "1-4", "5/4/3/2", 150},
    {"WeaponAtackUpForType", "3", "1-4", "0.5/1/1.5/2", 250},
    {"WeaponReduceBlockAttackUp", "3", "0-2", "1/1/2;2/3/4", 0},
    {"HeadGetDamageGiveBlock", "3,9", "0-5", "20/25/30/35/40/50", 200},
    {"HeadChangeLeftCard", "3,7", "2,4", "1/2", 400},
    {"HeadIncreaseCombo", "3", "0-2", "0.2/0.3/0.4", 0},
    {"BootsCombo", "3", "1-4", "2/3/4/5", 300},
    {"BootsBlock", "3", "0-2", "1/2/3", 0},
    {"BootsDoublePlay", "3,8,7", "1-4", "20/15/10/5", 200},
    {"WeaponBulletBack", "4", "1-4", "10/20/30/40", 150},
    {"WeaponLastBulletCrit", "4", "0-2", "100/200/300", 0},
    {"WeaponSplash", "4", "1-4", "4/5/6/7", 300},
    {"HeadKillAttackSpeedUp", "4", "1-5", "40/60/80/100/200", 200},
    {"HeadKillStreakAttackUp", "4,3,2,6", "1-4", "7/6/5/4;1", 1000},
    {"HeadFightStartSummonTarget", "4,7", "0-2", "5/10/15", 0},
    {"BootsFightStartLoadCrappyBullet", "4", "0-4", "1/2/3/4/5", 130},
    {"BootsCritHeal", "4,2", "1-4", "25/50/75/100", 220},
    {"BootsDrawAmmo", "4", "0,2", "s0,3", 0},
    {"WeaponUnexhaust", "5", "1-4", "6/5/4/3", 100},
    {"WeaponAttackUpIfStunned", "5", "0-2", "2/3/4", 0},
    {"WeaponSpeedUpStunSelf", "5", "1-4", "1/2/3/4;25/50/100/200", 50},
    {"HeadAttackUpForUnexhaust", "5", "1-4", "1/2/3/4", 200},
    {"HeadIncreaseStun", "5", "0-2", "1/2/3", 0},
    {"HeadArmorUpForStun", "5", "1-4", "6/8/10/12", 300},
    {"BootsUnexhaust", "5", "0,2", "1/2", 0},
    {"BootsGetDamageStun", "5,1", "1-4", "4/3/2/1;1", 400},
    {"BootsExhaustGiveCards", "5", "1-4", "4;2/4/6/8", 200},
    {"WeaponCast", "7", "0-2", "5/4/3", 0},
    {"WeaponSpdUpForCast", "7", "1-4", "5/10/15/20", 150},
    {"WeaponNothingDealDamage", "7", "1-4", "25/50/75/100", 250},
    {"HeadTimeNothing", "7", "1-4", "5/4/3/2", 200},
    {"HeadReduceTargetCast", "7", "0-2", "1/2/3", 0},
    {"BootsDrawNothing", "7", "1-4", "2/3/4/5", 400},
    {"BootsPlayCardScarecrow", "7", "0-2", "4;5/10/15", 0},
    {"BootsPlayNothingStun", "7", "1-4", "15/20/25/30", 300},
    {"WeaponAttackSpdUpSummons", "8", "1-4", "20/30/40/50;3", 250},
    {"WeaponAttackUpForSummon", "8", "0-2", "0.5/1/1.5", 0},
    {"WeaponSummonDieDrawCard", "8", "1-4", "8/7/6/5", 0},
    {"HeadArmorUpSummon", "8,7", "1-4", "2/3/4/5", 400},
    {"HeadAttackSpellParry", "8", "1-4", "7/6/5/4", 500},
    {"HeadHpUpSummons", "8,7", "0-2", "2/4/6", 0},
    {"HeadDrawAnySummonCard", "8,7", "3", "-4", 15},
    {"BootsSquirrelBunchCardToPull", "8", "0-2", "1/2/3", 0},
    {"BootsSummonsRegen", "8", "1-4", "1/2/3/4", 200},
    {"BootsSummonGetCombo", "8", "1-4", "1/2/3/4", 100},
    {"WeaponPetSpell", "6", "2-5", "8/6/4/2", 200},
    {"WeaponPlayCardSpellPoison", "6", "0-2", "2/4/6", 0},
    {"WeaponAddPetCard", "6", "3,5", "1/2", 300},
    {"HeadLvlUp", "6", "0-4", "3/6/9/12/15", 150},
    {"HeadArmorForPetCards", "6", "1-4", "2/3/4/6", 100},
    {"HeadCardsHaveRerollChance", "6", "0-2", "5/4/3", 0},
    {"BootsPoisonFaster", "6", "1-4", "1/2/3/4", 120},
    {"BootsSpeedUpIfNotPlayPetCard", "6", "0-2", "40/60/80", 0},
    {"BootsBlockPetLvlUp", "6", "1-5", "1/2/3/4/5", 120},
    {"WeaponAttackTurretBuffed", "9", "0-2", "1;30/60/90", 0},
    {"WeaponAttackUpForEnemies", "9", "1-4", "0.5/1/1.5/2", 200},
    {"WeaponAccurate", "9", "2-5", "4/3/2/1", 300},
    {"HeadAttackUpTurret", "9", "0-2", "2/4/6", 0},
    {"HeadPlayCardIncreaseArmorUp", "9", "2-5", "1/2/3/4;4", 300},
    {"HeadBlockApplyAccurate", "9", "1-4", "25/50/75/100", 75},
    {"BootsBuffAccurate", "9", "0-2", "15/20/25", 0},
    {"BootsSummonMicrobots", "9", "1-4", "1/2/3/4", 300},
    {"BootsSummonIncreaseArmor", "9", "2-4", "4/6/8", 400},
    {"WeaponDebuffAttackUp", "10", "0-2", "1/2/3;3", 0},
    {"WeaponPoisonDamage", "10", "1-4", "25/50/75/100", 200},
    {"HeadPoisonAll", "10", "0-2", "2/4/6", 0},
    {"HeadAccurateAll", "10", "1-4", "1/2/3/4", 200},
    {"HeadReuceHpAddCardTake", "10", "1-4", "40/35/30/25", 300},
    {"BootsMaimAll", "10", "1-4", "1/2/3/4", 200},
    {"BootsCardPlayPoisonAll", "10", "1-4", "3;3/4/5/6", 100},
    {"BootsHealForDebuff", "10", "1-4", "1/2/3/4", 0},
    {"WeaponAttackUpForAttackStance", "12", "0-2", "1/2/3;3", 0},
    {"WeaponAttackEnterAttackStance", "12", "1-4", "4/3/2/1", 0},
    {"WeaponAttackGetParryInCoolioStance", "12", "1-5", "5/4/3/2/1", 0},
    {"HeadGetParryInDefense", "12", "0-2", "1/2/3", 0},
    {"HeadIncreaseCoolioDuration", "12", "1-4", "2/3/4/5", 0},
    {"HeadDamageAllStanceChange", "12", "1-4", "25/50/75/100", 0},
    {"BootsHealInDefense", "12", "0-2", "2/4/6", 0},
    {"BootsDoubleAttackChanceInAttackStance", "12", "1-4", "20/40/60/80", 0},
    {"BootsParrySplash", "12", "2-5", "3/4/5/8", 0},
    {"WeaponShowel", "15", "3", "20", 0},
    {"WeaponNinjaTurtle", "2,1", "1-4", "s1,2,3,4", 0},
    {"WeaponExcalibur", "15", "2,5", "4/10", 0},
};
constexpr size_t kGearCount = sizeof(kGear) / sizeof(kGear[0]);
static_assert(kGearCount == 116);

// The exceptions to "Name is the member less its slot word" and "the item is Gear + member".
struct Renamed {
    const char* member;
    const char* name;
    const char* item;
};
constexpr Renamed kRenamed[] = {
    {"WeaponExcalibur", "AttackUp", "GearWeaponExcalibur"},     // shares WeaponAttackUp's texts and save key
    {"BootsDoublePlay", "DoublePlay", "GearHeadDoublePlay"},  // a boots design made by the head item
};
// The locked design with no price: SplinterDefeated hands it out.
constexpr const char* kLockedFree = "WeaponNinjaTurtle";
// Icons: the design's own sprite, "sGear" + member, where the game data has one; else a slot of
// its own per design, from this one on, in Id order (placeholder art).
constexpr int32_t kFirstIcon = 1100;

const struct GearMembersWritten {
    GearMembersWritten() {
        for (const GearRow& row : kGear) detail::MarkWritten(row.member);
    }
} kGearMembersWritten;

// The slot of a member (0 weapon, 1 head, 2 boots) and the length of its slot word.
int32_t SlotOf(const std::string& member, size_t* wordLength) {
    static const char* const kWords[] = {"Weapon", "Head", "Boots"};
    for (int32_t slot = 0; slot < 3; ++slot) {
        const std::string word = kWords[slot];
        if (member.compare(0, word.size(), word) == 0) {
            *wordLength = word.size();
            return slot;
        }
    }
    *wordLength = 0;
    return 0;
}

}  // namespace gear_catalogue_cpp

// function MetaGearStock() constructor
ZVS_CONSTRUCTOR(MetaGearStock) {
    using namespace gear_catalogue_cpp;
    self[v<"All">] = New(script<"List">);
    self[v<"BarelyGear">] = New(script<"List">);
    self[v<"Id">] = 0;
    for (size_t i = 0; i < kGearCount; ++i) {
        const GearRow& row = kGear[i];
        const std::string member = row.member;
        size_t wordLength = 0;
        const int32_t slot = SlotOf(member, &wordLength);
        std::string name = member.substr(wordLength);
        std::string item = "Gear" + member;
        for (const Renamed& renamed : kRenamed)
            if (member == renamed.member) {
                name = renamed.name;
                item = renamed.item;
            }
        const Value classes = catalogue_rows::Numbers(row.classes);
        Value icon = Call(fn<"asset_get_index">, ("sGear" + member).c_str());
        if (icon.IsNumber() && icon < 0) icon = kFirstIcon + int32_t(i);
        const Value entry = New(script<"StructMetaGear">, catalogue_rows::ItemConstructor(item.c_str()), name.c_str(),
                                icon, classes.Length() == 1 ? classes[0] : classes, slot,
                                catalogue_rows::Numbers(row.rarities), catalogue_rows::GearValues(row.values),
                                row.price);
        Call(fn<"variable_struct_set">, Value(self), row.member, entry);
        // Designs whose Values are key suffixes: one line per alternative.
        if (row.values[0] == 's') entry[v<"Text">] = Value(entry[v<"TextAlternative">]);
        if (member == kLockedFree) entry[v<"Available">] = 0;
    }
}

}  // namespace meta

namespace meta {

// The asset's top-level code, run once at start-up: the entry's and the catalogue's
// constructors reachable by name from the global struct (the meta object builds the catalogue).
ZVS_GLOBAL_SCRIPT(MetaGearStock) {
    Global()[zvs::v<"StructMetaGear">] = Method(zvs::script<"StructMetaGear">, zvs::Obj());
    Global()[zvs::v<"MetaGearStock">] = Method(zvs::script<"MetaGearStock">, zvs::Obj());
}

}  // namespace meta
