// The artifact and curse catalogue: 160 artifacts and 20 curses in the order their Ids are saved
// in (the loadout keeps Ids), thirteen class groups, the level group, the event group and the
// curses, each group on an icon sheet of its own. Each entry's item constructor is found by
// name; one not written yet is kept as its name (the factory refuses it, naming it).
#include <string>

#include "game/meta/catalogue_rows.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace artifact_catalogue_cpp {

// Marks of the tables: what the catalogue does right after making the entry.
enum Mark : char {
    kPlain = 0,
    kStart = 's',    // the class's starting artifact: never dropped, owned from the start
    kNoDrop = 'n',   // never dropped
    kLocked = 'l',   // locked, and no quest opens it
    kQuest = 'q',    // built like a plain one; its quest locks it after each load
    kNotInAll = 'x', // kept out of All (and so of the save): a part of a chain
    kEnemy = 'e',    // a curse that acts on the enemies
};

struct ArtifactRow {
    const char* member;
    const char* name;     // null: the member's name
    const char* numbers;  // "" none, "50,2"
    Mark mark;
};
struct ClassGroup {
    const char* hero;  // the class: the hero catalogue's entry of this name
    const ArtifactRow* rows;
    size_t count;
};

constexpr ArtifactRow kKnight[] = {
    {"KnightHpRegen", "HpRegen", "20", kStart},      {"KnightCritChance", "CritChance", "30", kPlain},
    {"KnightBlockMark", "BlockMark", "", kPlain},    {"KnightIncreaseArmor", "IncreaseArmor", "100", kPlain},
    {"KnightExtraMark", "ExtraMark", "50", kPlain},  {"KnightSaveArmor", "SaveArmor", "", kQuest},
};
constexpr ArtifactRow kHungry[] = {
    {"AttackSpeedForHp", nullptr, "4", kStart}, {"IncreaseMaxHp", nullptr, "50", kPlain},
    {"DrawWhenHpChange", nullptr, "25", kPlain}, {"AttacksMaim", nullptr, "", kPlain},
    {"HealDealDamage", nullptr, "", kQuest},     {"ChanceExtraAttack", nullptr, "33", kPlain},
};
constexpr ArtifactRow kBow[] = {
    {"BowDodgeByCard", "DodgeByCard", "1", kStart},
    {"BowCritByCard", "CritByCard", "", kPlain},
    {"BowAttackUpForDodgeProc", "AttackUpForDodgeProc", "1", kPlain},
    {"BowBerserkWhenDodging", "BerserkWhenDodging", "", kPlain},
    {"BowIncreaseDodge", "IncreaseDodge", "1", kQuest},
    {"BowIncreasePoison", "IncreasePoison", "2", kPlain},
};
constexpr ArtifactRow kVidezari[] = {
    {"BlockByDifferentTypeCard", nullptr, "2", kStart}, {"CardsUniversal", nullptr, "3", kQuest},
    {"ComboGiveCrit", nullptr, "", kPlain},             {"BlockCombo", nullptr, "2", kPlain},
    {"GiveSteroids", nullptr, "4", kPlain},             {"BlockDraw", nullptr, "20", kPlain},
};
constexpr ArtifactRow kGun[] = {
    {"GunKillShotHealByDamage", "KillShotHealByDamage", "", kNoDrop},
    {"CrappyBulletByCard", nullptr, "", kPlain},
    {"CrappyIntoGoodBullet", nullptr, "50", kPlain},
    {"SummonTreasureChest", nullptr, "5,3", kPlain},
    {"ShuffleBulletBuffInDeck", nullptr, "", kPlain},
    {"DynamiteForKill", nullptr, "25", kQuest},
};
constexpr ArtifactRow kMage[] = {
    {"CastForCard", nullptr, "", kStart},
    {"IncreaseCastMeteorOneTarget", nullptr, "1", kPlain},
    {"IncreaseTargetCastPassiveAdd", nullptr, "100", kQuest},
    {"MeteorDamageUp", nullptr, "100", kPlain},
    {"MeteorAttackAdd", nullptr, "", kPlain},
    {"NothingToCard", nullptr, "25", kPlain},
};
constexpr ArtifactRow kSummoner[] = {
    {"FightStartCompanion", nullptr, "", kStart}, {"SpellSummonSpdUp", nullptr, "50", kPlain},
    {"IncreaseSummonStat", nullptr, "100", kPlain}, {"SummonAttackAttack", nullptr, "", kPlain},
    {"DieSummonGiveStat", nullptr, "", kPlain},   {"TauntHero", nullptr, "", kQuest},
};
constexpr ArtifactRow kExhaust[] = {
    {"ExhaustAttackByExhaust", "AttackByExhaust", "", kStart},
    {"UnexhaustGiveCardForSec", nullptr, "5", kQuest},
    {"ExhaustGiveAttackForExhausted", "GiveAttackForExhausted", "2", kPlain},
    {"ExhaustDoubleExhaust", "DoubleExhaust", "", kLocked},
    {"ExhaustStunByExhaust", "StunByExhaust", "1", kLocked},
    {"ExhaustReflectBash", "ReflectBash", "", kPlain},
};
constexpr ArtifactRow kPet[] = {
    {"PetguyPetSweety", "PetSweety", "", kStart},
    {"PetguyPetAttackSpeedUp", "PetAttackSpeedUp", "", kPlain},
    {"DeactivatePetsBuffHero", nullptr, "4", kPlain},
    {"PetguyPetEthereal", "PetEthereal", "", kQuest},
    {"PetguyPetArmor", "PetArmor", "", kPlain},
    {"LvlUpForPoison", nullptr, "", kPlain},
    {"PetguyPetDodge", "PetDodge", "", kNoDrop},
};
constexpr ArtifactRow kEngineer[] = {
    {"Rally", nullptr, "2", kStart},          {"EnemiesGetBombDeathrattle", nullptr, "", kPlain},
    {"KillApplyAccurate", nullptr, "", kPlain}, {"RallyUp", nullptr, "", kPlain},
    {"IncreaseArmorUpForBlock", nullptr, "50,2", kPlain}, {"DoubleDamageDeleteFirstArt", nullptr, "", kPlain},
};
constexpr ArtifactRow kNegative[] = {
    {"BlockForDebuff", nullptr, "", kStart},        {"SpdUpForDebuff", nullptr, "15", kPlain},
    {"AttackApplyRandomDebuff", nullptr, "", kPlain}, {"ReflectDebuff", nullptr, "50", kPlain},
    {"BlockAttackAdd", nullptr, "3", kPlain},       {"IncreaseBlock", nullptr, "1", kPlain},
};
constexpr ArtifactRow kBomb[] = {
    {"GetDamageSummonBomb", nullptr, "", kPlain},
    {"AddSplashCard", nullptr, "", kPlain},
    {"AttackDealPercentDamage", nullptr, "20", kQuest},
};
constexpr ArtifactRow kStance[] = {
    {"Stances", nullptr, "50,2,300,2", kStart},  {"AttackAndDodgeForAttackStance", nullptr, "3", kPlain},
    {"BuffCoolStance", nullptr, "", kPlain},     {"BuffParry", nullptr, "", kPlain},
    {"BuffDefense", nullptr, "", kPlain},        {"SpdUpForChangeStance", nullptr, "100,2", kPlain},
};
#define ROWS(table) table, sizeof(table) / sizeof(table[0])
// Sheets 1 to 13, in this order.
constexpr ClassGroup kClassGroups[] = {
    {"KnightGuy", ROWS(kKnight)},     {"HungryGuy", ROWS(kHungry)},     {"BowGuy", ROWS(kBow)},
    {"VidezariViv", ROWS(kVidezari)}, {"GunGuy", ROWS(kGun)},           {"MageGuy", ROWS(kMage)},
    {"SummonerGuy", ROWS(kSummoner)}, {"ExhaustGuy", ROWS(kExhaust)},   {"PetGuy", ROWS(kPet)},
    {"EngineerGuy", ROWS(kEngineer)}, {"NegativeGuy", ROWS(kNegative)}, {"BombGuy", ROWS(kBomb)},
    {"StanceGuy", ROWS(kStance)},
};
#undef ROWS

// Sheet 14: the artifacts a level offers; levels "" for none (Level -4).
struct LevelRow {
    const char* member;
    const char* name;
    const char* levels;
    Mark mark;
};
constexpr LevelRow kLevelGroup[] = {
    {"NeutralHpRegenMore", "HpRegenMore", "Jungle,Sewers", kPlain},
    {"NeutralDrawMore", "DrawMore", "Town,Dungeon", kPlain},
    {"NeutralDrawCardForPlay", "DrawCardForPlay", "Dungeon", kPlain},
    {"NeutralAllMarks", "AllMarks", "Jungle", kPlain},
    {"NeutralRebirthPerFight", "RebirthPerFight", "Graveyard,Sewers,Swamp", kPlain},
    {"NeutralHalfHpAttacksHeal", "HalfHpAttacksHeal", "Graveyard", kPlain},
    {"DoubleAttackForFloor", nullptr, "Graveyard,BigCages", kPlain},
    {"AttackForRadiation", nullptr, "Sewers", kPlain},
    {"GoldEarnUp", nullptr, "Town", kPlain},
    {"RandomCardChance", nullptr, "Lab", kPlain},
    {"GetDamageDraw", nullptr, "Dungeon,Tower", kPlain},
    {"NeutralPetDamageDown", "PetDamageDown", "Nursery", kPlain},
    {"NeutralPetPetLvlUp", "PetPetlvlUp", "Nursery", kPlain},
    {"MythCardsDrawLess", nullptr, "BigCages", kPlain},
    {"GetDamageArmorMextFight", nullptr, "BigCages", kPlain},
    {"DoublePlayCardStunSelf", nullptr, "Maintenance", kPlain},
    {"AttacksSplash", nullptr, "Maintenance", kPlain},
    {"PlayLeftCard", nullptr, "Lab,Swamp,MeatPit", kPlain},
    {"FightStartDefendBuff", nullptr, "Lab", kPlain},
    {"AttackSpeedUntilGetDamage", nullptr, "Lab", kPlain},
    {"Reroll", nullptr, "Tower", kPlain},
    {"FirstPartAttackUp", nullptr, "Tower", kPlain},
    {"SecondPartAttackUp", nullptr, "", kPlain},
    {"Blaster", "BlasterWithArms", "Swamp", kPlain},
    {"BladeMail", nullptr, "Rocks", kPlain},
    {"GivePetBullet", "PetBullet", "Rocks", kPlain},
    {"AttackForArmor", nullptr, "", kPlain},
    {"AttackAttackUpAll", nullptr, "", kPlain},
    {"HpUp", nullptr, "", kPlain},
    {"GetDamageGiveDodge", nullptr, "", kPlain},
    {"CardForKill", nullptr, "", kPlain},
    {"PlayCardSummonSquirrel", nullptr, "", kPlain},
    {"PlayCardSummonStunBomb", nullptr, "", kPlain},
    {"PoisonUp", nullptr, "", kPlain},
    {"MarkApplyAccurate", nullptr, "", kPlain},
    {"FightStartBlockForExhaust", nullptr, "", kPlain},
    {"RandomCardTake", nullptr, "MeatPit", kPlain},
    {"ChanceReborn", nullptr, "", kPlain},
    {"FirstPartWin", nullptr, "MeatPit", kPlain},
    {"SecondPartWin", "FirstPartWin", "", kNotInAll},
    {"ThirdPartWin", "FinalPartWin", "", kNotInAll},
    {"BlockAndDodgeGiveCrit", nullptr, "Church", kPlain},
    {"MarkMaim", nullptr, "Church", kPlain},
    {"AttacksPoison", nullptr, "Church", kPlain},
    {"ShotGainManaKillGainBullet", nullptr, "Bridge", kPlain},
    {"LeftCardSummonCompanionExhaust", nullptr, "Bridge", kPlain},
};
// Sheet 15: the artifacts events hand out (members "Event" + name but the last).
constexpr ArtifactRow kEventGroup[] = {
    {"EventChanceToBlockDamage", "ChanceToBlockDamage", "", kPlain},
    {"EventDeleteEvents", "DeleteEvents", "", kPlain},
    {"EventRadiationProtection", "RadiationProtection", "", kPlain},
    {"EventBandits", "Bandits", "", kPlain},
    {"EventDamageReflection", "DamageReflection", "", kPlain},
    {"EventCardBack", "CardBack", "", kPlain},
    {"EventTripleCardPlay", "TripleCardPlay", "", kPlain},
    {"EventBlockCardGetting", "BlockCardGetting", "", kPlain},
    {"EventPetMark", "PetMark", "", kPlain},
    {"EventPetArmor", "PetArmor", "", kPlain},
    {"EventPetDamageUp", "PetDamageUp", "", kPlain},
    {"EventPetCat", "PetCrit", "", kPlain},
    {"EventGetCard", "GetCard", "", kPlain},
    {"EventDamagePerSecond", "DamagePerSecond", "", kPlain},
    {"EventTripleOrNonePlayCard", "TripleOrNonePlayCard", "", kPlain},
    {"EventChanceReflect", "ChanceReflect", "", kPlain},
    {"EventAttackUpSpdDown", "AttackUpSpdDown", "", kPlain},
    {"EventMarkGetCrit", "MarkGetCrit", "", kPlain},
    {"EventBadPotion", "BadPotion", "", kPlain},
    {"EventBlockCardGettingAttackPlayLeftCard", "BlockCardGettingAttackPlayLeftCard", "", kPlain},
    {"EventBlockForeverAddBlock", "BlockForeverAddBlock", "", kPlain},
    {"EventCurseCactus", "CurseCactus", "", kPlain},
    {"EventGoblinSkill", "GoblinSkill", "", kPlain},
    {"EventAttacksLoadBullet", "AttacksLoadBullet", "", kPlain},
    {"EventAttackUpForCard", "AttackUpForCard", "", kPlain},
    {"EventMeteorLoadBullets", "MeteorLoadBullets", "", kPlain},
    {"EventLeftCardMultyPlayExhaust", "LeftCardMultyPlayExhaust", "", kPlain},
    {"EventAttackForSound", "AttackForSound", "", kPlain},
    {"EventJoker", "Joker", "", kPlain},
    {"EventSummonRobot", "SummonRobot", "", kPlain},
    {"EventTakeDamageGiveMana", "TakeDamageGiveMana", "", kPlain},
    {"EventDefenseForCard", "DefenseForCard", "", kPlain},
    {"EventGetRandomClassCard", "GetRandomClassCard", "", kPlain},
    {"EventKillConfusion", "KillConfusion", "", kPlain},
    {"EventGetDamageAttackUp", "GetDamageAttackUp", "", kPlain},
    {"EventSpdDownAttackUp", "SpdDownAttackUp", "", kPlain},
    {"EventAttackUpForCurse", "AttackUpForCurse", "", kPlain},
    {"C4", nullptr, "", kNotInAll},
};
// Sheet 16: the curses (members "MetaCurse" + name).
constexpr ArtifactRow kCurses[] = {
    {"MetaCurseReduceDefense", "ReduceDefense", "", kPlain},
    {"MetaCurseDiscardCards", "DiscardCards", "", kPlain},
    {"MetaCurseCardBlock", "CardBlock", "", kPlain},
    {"MetaCurseWinOrDie", "WinOrDie", "", kPlain},
    {"MetaCurseDeleteArtifact", "DeleteArtifact", "", kPlain},
    {"MetaCurseReduceCardTake", "ReduceCardTake", "", kPlain},
    {"MetaCurseExhaustDeck", "ExhaustDeck", "", kPlain},
    {"MetaCurseReduceAttack", "ReduceAttack", "", kPlain},
    {"MetaCurseDegradeEquip", "DegradeEquip", "", kPlain},
    {"MetaCurseRadiation", "Radiation", "", kPlain},
    {"MetaCurseBulletTimeOff", "BulletTimeOff", "", kPlain},
    {"MetaCurseReduceMaxHp", "ReduceMaxHp", "", kPlain},
    {"MetaCurseSetAttackSpeed", "SetAttackSpeed", "", kPlain},
    {"MetaCurseFpsDown", "FpsDown", "", kPlain},
    {"MetaCurseEnemiesSpdUp", "EnemiesSpdUp", "", kEnemy},
    {"MetaCurseEnemiesDoubleSkill", "EnemiesDoubleSkill", "", kEnemy},
    {"MetaCurseEnemiesResurect", "EnemiesResurect", "", kEnemy},
    {"MetaCurseEnemiesCardPlay", "EnemiesCardPlay", "", kEnemy},
    {"MetaCurseEnemiesTimeIncreasePower", "EnemiesTimeIncreasePower", "", kEnemy},
    {"MetaCurseEnemiesLoadBullets", "EnemiesLoadBullets", "", kEnemy},
};
constexpr size_t kEventCount = sizeof(kEventGroup) / sizeof(kEventGroup[0]);
constexpr size_t kLevelCount = sizeof(kLevelGroup) / sizeof(kLevelGroup[0]);
constexpr size_t kCurseCount = sizeof(kCurses) / sizeof(kCurses[0]);
static_assert(kLevelCount == 46 && kEventCount == 38 && kCurseCount == 20);

// The item constructors whose names do not follow "Artifact" + Name.
struct OwnItem {
    const char* member;
    const char* item;
};
constexpr OwnItem kOwnItems[] = {
    {"Blaster", "ArtifactBlaster"},
    {"SecondPartWin", "ArtifactSecondPartWin"},
    {"ThirdPartWin", "ArtifactThirdPartWin"},
    {"EventPetCat", "ArtifactPetCat"},
};
// The sixteen icon sheets, sheet n at kSheets[n - 1]: the sprites the quests and events show for
// a group's artifacts; the engineer's, the negative hero's and the stance hero's sheets, which
// nothing else names, in slots of their own.
constexpr int32_t kSheets[16] = {168, 615, 908, 32, 879, 752, 573, 952, 862, 1240, 1089, 405, 1245, 1253, 773, 1255};
constexpr int32_t kLevelSheet = 14, kEventSheet = 15, kCurseSheet = 16;
constexpr int32_t Sheet(int32_t n) { return kSheets[n - 1]; }

const struct ArtifactMembersWritten {
    ArtifactMembersWritten() {
        for (const ClassGroup& group : kClassGroups)
            for (size_t i = 0; i < group.count; ++i) detail::MarkWritten(group.rows[i].member);
        for (const LevelRow& row : kLevelGroup) detail::MarkWritten(row.member);
        for (const ArtifactRow& row : kEventGroup) detail::MarkWritten(row.member);
        for (const ArtifactRow& row : kCurses) detail::MarkWritten(row.member);
    }
} kArtifactMembersWritten;

std::string NameOf(const char* member, const char* name) { return name ? name : member; }
std::string ItemOf(const char* member, const std::string& name, const char* prefix) {
    for (const OwnItem& own : kOwnItems)
        if (std::string(member) == own.member) return own.item;
    return prefix + name;
}

}  // namespace artifact_catalogue_cpp

// function MetaArtifactStock() constructor
ZVS_CONSTRUCTOR(MetaArtifactStock) {
    using namespace artifact_catalogue_cpp;
    self[v<"Save">] = New(script<"List">);
    self[v<"All">] = New(script<"List">);
    self[v<"CurseAll">] = New(script<"List">);
    self[v<"BarelyArtifacts">] = New(script<"List">);
    self[v<"Id">] = 0;
    self[v<"ArtifactIndex">] = 0;
    self[v<"ArtifactSprite">] = Sheet(1);
    self[v<"Cursed">] = false;
    const Value heroes = Meta[v<"Heroes">];
    const Value levels = Meta[v<"Levels">];
    const Value me(self);
    // Made, stored under its member, then marked.
    auto make = [&](const char* member, const Value& entry, Mark mark) {
        Call(fn<"variable_struct_set">, me, member, entry);
        if (mark == kStart) {
            entry[v<"CanDrop">] = false;
            entry[v<"Available">] = 3;
        } else if (mark == kNoDrop) {
            entry[v<"CanDrop">] = false;
        } else if (mark == kLocked) {
            entry[v<"Available">] = 0;
        } else if (mark == kNotInAll) {
            self[v<"All">].Call(v<"Remove">, entry);
        } else if (mark == kEnemy) {
            entry[v<"CurseEnemy">] = true;
        }
    };
    auto Item = [](const char* member, const std::string& name) {
        return catalogue_rows::ItemConstructor(ItemOf(member, name, "Artifact").c_str());
    };
    int32_t sheet = 1;
    for (const ClassGroup& group : kClassGroups) {
        if (sheet > 1) {
            self[v<"ArtifactSprite">] = Sheet(sheet);
            self[v<"ArtifactIndex">] = 0;
        }
        const Value hero = Call(fn<"variable_struct_get">, heroes, group.hero);
        for (size_t i = 0; i < group.count; ++i) {
            const ArtifactRow& row = group.rows[i];
            const std::string name = NameOf(row.member, row.name);
            Value numbers = Call(fn<"array_create">, 0);
            if (row.numbers[0]) numbers = catalogue_rows::Numbers(row.numbers);
            const Value entry = New(script<"StructMetaArtifact">, Item(row.member, name), name.c_str(), numbers, hero);
            make(row.member, entry, row.mark);
        }
        ++sheet;
    }
    self[v<"ArtifactSprite">] = Sheet(kLevelSheet);
    self[v<"ArtifactIndex">] = 0;
    for (const LevelRow& row : kLevelGroup) {
        const std::string name = NameOf(row.member, row.name);
        Value where = noone;
        if (row.levels[0]) {
            where = Call(fn<"array_create">, 0);
            const std::string list = row.levels;
            size_t at = 0;
            while (at <= list.size()) {
                size_t end = list.find(',', at);
                if (end == std::string::npos) end = list.size();
                where.Push(Call(fn<"variable_struct_get">, levels, list.substr(at, end - at).c_str()));
                at = end + 1;
            }
        }
        const Value none = Call(fn<"array_create">, 0);
        make(row.member, New(script<"StructMetaArtifact">, Item(row.member, name), name.c_str(), none, noone, where), row.mark);
    }
    self[v<"ArtifactSprite">] = Sheet(kEventSheet);
    self[v<"ArtifactIndex">] = 0;
    for (const ArtifactRow& row : kEventGroup) {
        const std::string name = NameOf(row.member, row.name);
        const Value none = Call(fn<"array_create">, 0);
        make(row.member, New(script<"StructMetaArtifact">, Item(row.member, name), name.c_str(), none, noone, noone), row.mark);
    }
    self[v<"ArtifactSprite">] = Sheet(kCurseSheet);
    self[v<"ArtifactIndex">] = 0;
    self[v<"Cursed">] = true;
    for (const ArtifactRow& row : kCurses) {
        const std::string name = NameOf(row.member, row.name);
        const Value curse = catalogue_rows::ItemConstructor(("Curse" + name).c_str());
        make(row.member, New(script<"StructMetaCurse">, curse, name.c_str()), row.mark);
    }
}

// UpdateCurses(): every curse back to level 1 (each room start).
ZVS_FUNCTION_OF(MetaArtifactStock, ResetCurse) { Arg(0)[v<"Lvl">] = 1; }
ZVS_METHOD(MetaArtifactStock, UpdateCurses) {
    self[v<"CurseAll">].Call(v<"Foreach">, Method(m::MetaArtifactStock::ResetCurse));
}

}  // namespace meta
