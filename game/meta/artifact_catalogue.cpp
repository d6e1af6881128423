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
    // kPlain and kQuest make the catalogue do nothing extra; the other marks are acted on in make,
    // once the entry exists.
    kPlain = 0,
    kStart = 's',    // the class's starting artifact: never dropped, owned from the start
    kNoDrop = 'n',   // never dropped
    kLocked = 'l',   // locked, and no quest opens it
    kQuest = 'q',    // built like a plain one; its quest locks it after each load
    kNotInAll = 'x', // kept out of All (and so of the save): a part of a chain
    kEnemy = 'e',    // a curse that acts on the enemies
};

// A row names what differs from the plain entry: named as its member, no numbers, no mark.
struct ArtifactRow {
    // The member is the key the entry is stored under. The name goes to the entry and normally
    // builds its item constructor's name too, so the exact spelling of both counts.
    const char* member;
    const char* name = nullptr;  // null: the member's name
    const char* numbers = "";    // "" none, "50,2"
    Mark mark = kPlain;
};
// The pointer and the count belong together, since the tables differ in length: most have six
// rows, the pet hero's seven and the bomb hero's three.
struct ClassGroup {
    const char* hero;  // the class: the hero catalogue's entry of this name
    const ArtifactRow* rows;
    size_t count;
};

// The first row is stored as KnightHpRegen, carries the name HpRegen and the number 20, and uses
// the constructor ArtifactHpRegen. Row order is part of the data: a row put in the middle shifts
// the saved Ids and the icons of those after it.
constexpr ArtifactRow kKnight[] = {
    {"KnightHpRegen", "HpRegen", "20", kStart},
    {"KnightCritChance", "CritChance", "30"},
    {"KnightBlockMark", "BlockMark"},
    {"KnightIncreaseArmor", "IncreaseArmor", "100"},
    {"KnightExtraMark", "ExtraMark", "50"},
    {"KnightSaveArmor", "SaveArmor", "", kQuest},
};
// A null name falls back to the member, so AttackSpeedForHp is member and name at once and its
// item is ArtifactAttackSpeedForHp.
constexpr ArtifactRow kHungry[] = {
    {"AttackSpeedForHp", nullptr, "4", kStart},
    {"IncreaseMaxHp", nullptr, "50"},
    {"DrawWhenHpChange", nullptr, "25"},
    {"AttacksMaim"},
    {"HealDealDamage", nullptr, "", kQuest},
    {"ChanceExtraAttack", nullptr, "33"},
};
// The Bow prefix is only in the member. The names go without it because the item constructors do:
// BowDodgeByCard uses ArtifactDodgeByCard.
constexpr ArtifactRow kBow[] = {
    {"BowDodgeByCard", "DodgeByCard", "1", kStart},
    {"BowCritByCard", "CritByCard"},
    {"BowAttackUpForDodgeProc", "AttackUpForDodgeProc", "1"},
    {"BowBerserkWhenDodging", "BerserkWhenDodging"},
    {"BowIncreaseDodge", "IncreaseDodge", "1", kQuest},
    {"BowIncreasePoison", "IncreasePoison", "2"},
};
constexpr ArtifactRow kVidezari[] = {
    {"BlockByDifferentTypeCard", nullptr, "2", kStart},
    {"CardsUniversal", nullptr, "3", kQuest},
    {"ComboGiveCrit"},
    {"BlockCombo", nullptr, "2"},
    {"GiveSteroids", nullptr, "4"},
    {"BlockDraw", nullptr, "20"},
};
// No row here is marked kStart. The first is kNoDrop, which stops it dropping but, unlike kStart,
// leaves Available as the entry's constructor set it.
constexpr ArtifactRow kGun[] = {
    {"GunKillShotHealByDamage", "KillShotHealByDamage", "", kNoDrop},
    {"CrappyBulletByCard"},
    {"CrappyIntoGoodBullet", nullptr, "50"},
    {"SummonTreasureChest", nullptr, "5,3"},
    {"ShuffleBulletBuffInDeck"},
    {"DynamiteForKill", nullptr, "25", kQuest},
};
constexpr ArtifactRow kMage[] = {
    {"CastForCard", nullptr, "", kStart},
    {"IncreaseCastMeteorOneTarget", nullptr, "1"},
    {"IncreaseTargetCastPassiveAdd", nullptr, "100", kQuest},
    {"MeteorDamageUp", nullptr, "100"},
    {"MeteorAttackAdd"},
    {"NothingToCard", nullptr, "25"},
};
constexpr ArtifactRow kSummoner[] = {
    {"FightStartCompanion", nullptr, "", kStart},
    {"SpellSummonSpdUp", nullptr, "50"},
    {"IncreaseSummonStat", nullptr, "100"},
    {"SummonAttackAttack"},
    {"DieSummonGiveStat"},
    {"TauntHero", nullptr, "", kQuest},
};
// The two kLocked rows get Available 0, while the kQuest row is left as built.
constexpr ArtifactRow kExhaust[] = {
    {"ExhaustAttackByExhaust", "AttackByExhaust", "", kStart},
    {"UnexhaustGiveCardForSec", nullptr, "5", kQuest},
    {"ExhaustGiveAttackForExhausted", "GiveAttackForExhausted", "2"},
    {"ExhaustDoubleExhaust", "DoubleExhaust", "", kLocked},
    {"ExhaustStunByExhaust", "StunByExhaust", "1", kLocked},
    {"ExhaustReflectBash", "ReflectBash"},
};
constexpr ArtifactRow kPet[] = {
    {"PetguyPetSweety", "PetSweety", "", kStart},
    {"PetguyPetAttackSpeedUp", "PetAttackSpeedUp"},
    {"DeactivatePetsBuffHero", nullptr, "4"},
    {"PetguyPetEthereal", "PetEthereal", "", kQuest},
    {"PetguyPetArmor", "PetArmor"},
    {"LvlUpForPoison"},
    {"PetguyPetDodge", "PetDodge", "", kNoDrop},
};
// A row may carry several numbers: "50,2" reaches its entry as two values in this order.
constexpr ArtifactRow kEngineer[] = {
    {"Rally", nullptr, "2", kStart},
    {"EnemiesGetBombDeathrattle"},
    {"KillApplyAccurate"},
    {"RallyUp"},
    {"IncreaseArmorUpForBlock", nullptr, "50,2"},
    {"DoubleDamageDeleteFirstArt"},
};
constexpr ArtifactRow kNegative[] = {
    {"BlockForDebuff", nullptr, "", kStart},
    {"SpdUpForDebuff", nullptr, "15"},
    {"AttackApplyRandomDebuff"},
    {"ReflectDebuff", nullptr, "50"},
    {"BlockAttackAdd", nullptr, "3"},
    {"IncreaseBlock", nullptr, "1"},
};
// This hero has no starting artifact, so no row is marked kStart.
constexpr ArtifactRow kBomb[] = {
    {"GetDamageSummonBomb"},
    {"AddSplashCard"},
    {"AttackDealPercentDamage", nullptr, "20", kQuest},
};
// The starting artifact takes four numbers, and their order matters because they are handed over
// as a plain list.
constexpr ArtifactRow kStance[] = {
    {"Stances", nullptr, "50,2,300,2", kStart},
    {"AttackAndDodgeForAttackStance", nullptr, "3"},
    {"BuffCoolStance"},
    {"BuffParry"},
    {"BuffDefense"},
    {"SpdUpForChangeStance", nullptr, "100,2"},
};
// Gives the two initialisers rows and count of a ClassGroup. It works only on a real array: on a
// pointer the sizeof division would give a wrong count.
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
    // There is no numbers column, as entries of this group are made with an empty list. The levels
    // are members of Meta's Levels, separated by commas.
    const char* member;
    const char* name = nullptr;
    const char* levels = "";
    Mark mark = kPlain;
};
// NeutralHpRegenMore is offered in Jungle and Sewers, while a row without levels, such as HpUp,
// gets noone. SecondPartWin shares the name FirstPartWin with the row before it, so its item has
// to be found by member.
constexpr LevelRow kLevelGroup[] = {
    {"NeutralHpRegenMore", "HpRegenMore", "Jungle,Sewers"},
    {"NeutralDrawMore", "DrawMore", "Town,Dungeon"},
    {"NeutralDrawCardForPlay", "DrawCardForPlay", "Dungeon"},
    {"NeutralAllMarks", "AllMarks", "Jungle"},
    {"NeutralRebirthPerFight", "RebirthPerFight", "Graveyard,Sewers,Swamp"},
    {"NeutralHalfHpAttacksHeal", "HalfHpAttacksHeal", "Graveyard"},
    {"DoubleAttackForFloor", nullptr, "Graveyard,BigCages"},
    {"AttackForRadiation", nullptr, "Sewers"},
    {"GoldEarnUp", nullptr, "Town"},
    {"RandomCardChance", nullptr, "Lab"},
    {"GetDamageDraw", nullptr, "Dungeon,Tower"},
    {"NeutralPetDamageDown", "PetDamageDown", "Nursery"},
    {"NeutralPetPetLvlUp", "PetPetlvlUp", "Nursery"},
    {"MythCardsDrawLess", nullptr, "BigCages"},
    {"GetDamageArmorMextFight", nullptr, "BigCages"},
    {"DoublePlayCardStunSelf", nullptr, "Maintenance"},
    {"AttacksSplash", nullptr, "Maintenance"},
    {"PlayLeftCard", nullptr, "Lab,Swamp,MeatPit"},
    {"FightStartDefendBuff", nullptr, "Lab"},
    {"AttackSpeedUntilGetDamage", nullptr, "Lab"},
    {"Reroll", nullptr, "Tower"},
    {"FirstPartAttackUp", nullptr, "Tower"},
    {"SecondPartAttackUp"},
    {"Blaster", "BlasterWithArms", "Swamp"},
    {"BladeMail", nullptr, "Rocks"},
    {"GivePetBullet", "PetBullet", "Rocks"},
    {"AttackForArmor"},
    {"AttackAttackUpAll"},
    {"HpUp"},
    {"GetDamageGiveDodge"},
    {"CardForKill"},
    {"PlayCardSummonSquirrel"},
    {"PlayCardSummonStunBomb"},
    {"PoisonUp"},
    {"MarkApplyAccurate"},
    {"FightStartBlockForExhaust"},
    {"RandomCardTake", nullptr, "MeatPit"},
    {"ChanceReborn"},
    {"FirstPartWin", nullptr, "MeatPit"},
    {"SecondPartWin", "FirstPartWin", "", kNotInAll},
    {"ThirdPartWin", "FinalPartWin", "", kNotInAll},
    {"BlockAndDodgeGiveCrit", nullptr, "Church"},
    {"MarkMaim", nullptr, "Church"},
    {"AttacksPoison", nullptr, "Church"},
    {"ShotGainManaKillGainBullet", nullptr, "Bridge"},
    {"LeftCardSummonCompanionExhaust", nullptr, "Bridge"},
};
// Sheet 15: the artifacts events hand out (members "Event" + name but the last).
constexpr ArtifactRow kEventGroup[] = {
    {"EventChanceToBlockDamage", "ChanceToBlockDamage"},
    {"EventDeleteEvents", "DeleteEvents"},
    {"EventRadiationProtection", "RadiationProtection"},
    {"EventBandits", "Bandits"},
    {"EventDamageReflection", "DamageReflection"},
    {"EventCardBack", "CardBack"},
    {"EventTripleCardPlay", "TripleCardPlay"},
    {"EventBlockCardGetting", "BlockCardGetting"},
    {"EventPetMark", "PetMark"},
    {"EventPetArmor", "PetArmor"},
    {"EventPetDamageUp", "PetDamageUp"},
    {"EventPetCat", "PetCrit"},
    {"EventGetCard", "GetCard"},
    {"EventDamagePerSecond", "DamagePerSecond"},
    {"EventTripleOrNonePlayCard", "TripleOrNonePlayCard"},
    {"EventChanceReflect", "ChanceReflect"},
    {"EventAttackUpSpdDown", "AttackUpSpdDown"},
    {"EventMarkGetCrit", "MarkGetCrit"},
    {"EventBadPotion", "BadPotion"},
    {"EventBlockCardGettingAttackPlayLeftCard", "BlockCardGettingAttackPlayLeftCard"},
    {"EventBlockForeverAddBlock", "BlockForeverAddBlock"},
    {"EventCurseCactus", "CurseCactus"},
    {"EventGoblinSkill", "GoblinSkill"},
    {"EventAttacksLoadBullet", "AttacksLoadBullet"},
    {"EventAttackUpForCard", "AttackUpForCard"},
    {"EventMeteorLoadBullets", "MeteorLoadBullets"},
    {"EventLeftCardMultyPlayExhaust", "LeftCardMultyPlayExhaust"},
    {"EventAttackForSound", "AttackForSound"},
    {"EventJoker", "Joker"},
    {"EventSummonRobot", "SummonRobot"},
    {"EventTakeDamageGiveMana", "TakeDamageGiveMana"},
    {"EventDefenseForCard", "DefenseForCard"},
    {"EventGetRandomClassCard", "GetRandomClassCard"},
    {"EventKillConfusion", "KillConfusion"},
    {"EventGetDamageAttackUp", "GetDamageAttackUp"},
    {"EventSpdDownAttackUp", "SpdDownAttackUp"},
    {"EventAttackUpForCurse", "AttackUpForCurse"},
    {"C4", nullptr, "", kNotInAll},
};
// Sheet 16: the curses (members "MetaCurse" + name).
constexpr ArtifactRow kCurses[] = {
    {"MetaCurseReduceDefense", "ReduceDefense"},
    {"MetaCurseDiscardCards", "DiscardCards"},
    {"MetaCurseCardBlock", "CardBlock"},
    {"MetaCurseWinOrDie", "WinOrDie"},
    {"MetaCurseDeleteArtifact", "DeleteArtifact"},
    {"MetaCurseReduceCardTake", "ReduceCardTake"},
    {"MetaCurseExhaustDeck", "ExhaustDeck"},
    {"MetaCurseReduceAttack", "ReduceAttack"},
    {"MetaCurseDegradeEquip", "DegradeEquip"},
    {"MetaCurseRadiation", "Radiation"},
    {"MetaCurseBulletTimeOff", "BulletTimeOff"},
    {"MetaCurseReduceMaxHp", "ReduceMaxHp"},
    {"MetaCurseSetAttackSpeed", "SetAttackSpeed"},
    {"MetaCurseFpsDown", "FpsDown"},
    {"MetaCurseEnemiesSpdUp", "EnemiesSpdUp", "", kEnemy},
    {"MetaCurseEnemiesDoubleSkill", "EnemiesDoubleSkill", "", kEnemy},
    {"MetaCurseEnemiesResurect", "EnemiesResurect", "", kEnemy},
    {"MetaCurseEnemiesCardPlay", "EnemiesCardPlay", "", kEnemy},
    {"MetaCurseEnemiesTimeIncreasePower", "EnemiesTimeIncreasePower", "", kEnemy},
    {"MetaCurseEnemiesLoadBullets", "EnemiesLoadBullets", "", kEnemy},
};
// A row added to or lost from these three tables stops the build until the expected number is
// changed too. The class tables are not part of this check.
constexpr size_t kEventCount = sizeof(kEventGroup) / sizeof(kEventGroup[0]);
constexpr size_t kLevelCount = sizeof(kLevelGroup) / sizeof(kLevelGroup[0]);
constexpr size_t kCurseCount = sizeof(kCurses) / sizeof(kCurses[0]);
static_assert(kLevelCount == 46 && kEventCount == 38 && kCurseCount == 20);

// The item constructors whose names do not follow "Artifact" + Name.
struct OwnItem {
    // Matched by member, since two entries may share one name.
    const char* member;
    const char* item;
};
// Without these rows the names would lead elsewhere: Blaster to ArtifactBlasterWithArms,
// SecondPartWin to ArtifactFirstPartWin, ThirdPartWin to ArtifactFinalPartWin and EventPetCat to
// ArtifactPetCrit.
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
// These go on from the thirteen class sheets, so a further class group would need these numbers
// and kSheets moved along.
constexpr int32_t kLevelSheet = 14, kEventSheet = 15, kCurseSheet = 16;
// Sheets count from 1 and the array from 0: Sheet(1) is 168 and Sheet(14) is 1253. n must lie
// between 1 and 16.
constexpr int32_t Sheet(int32_t n) { return kSheets[n - 1]; }

// The constructor below stores entries under names known only as text, so the start-up name check
// has to be told of them. This static object does so before main runs; a new table needs its own
// loop here.
const struct ArtifactMembersWritten {
    ArtifactMembersWritten() {
        for (const ClassGroup& group : kClassGroups)
            for (size_t i = 0; i < group.count; ++i) detail::MarkWritten(group.rows[i].member);
        for (const LevelRow& row : kLevelGroup) detail::MarkWritten(row.member);
        for (const ArtifactRow& row : kEventGroup) detail::MarkWritten(row.member);
        for (const ArtifactRow& row : kCurses) detail::MarkWritten(row.member);
    }
} kArtifactMembersWritten;

// Only a null pointer falls back to the member; an empty text would be kept as the name.
std::string NameOf(const char* member, const char* name) { return name ? name : member; }
std::string ItemOf(const char* member, const std::string& name, const char* prefix) {
    // The exceptions come first, then the usual rule of prefix and name. Wrapping member in a
    // std::string makes the comparison one of characters, not of addresses.
    for (const OwnItem& own : kOwnItems)
        if (std::string(member) == own.member) return own.item;
    return prefix + name;
}

}  // namespace artifact_catalogue_cpp

// function MetaArtifactStock() constructor
ZVS_CONSTRUCTOR(MetaArtifactStock) {
    using namespace artifact_catalogue_cpp;
    // The lists must exist before the first entry is made, because make already takes some entries
    // out of All.
    self[v<"Save">] = New(script<"List">);
    self[v<"All">] = New(script<"List">);
    self[v<"CurseAll">] = New(script<"List">);
    self[v<"BarelyArtifacts">] = New(script<"List">);
    self[v<"Id">] = 0;
    self[v<"ArtifactIndex">] = 0;
    // The sheet, the icon index and Cursed are not arguments of the entries; the stock carries
    // them, so each has to be set before the rows it applies to.
    self[v<"ArtifactSprite">] = Sheet(1);
    self[v<"Cursed">] = false;
    // Heroes and Levels have to be filled before this constructor runs, since the rows below look
    // up their hero and levels in them by name.
    const Value heroes = Meta[v<"Heroes">];
    const Value levels = Meta[v<"Levels">];
    const Value me(self);
    // Made, stored under its member, then marked.
    auto make = [&](const char* member, const Value& entry, Mark mark) {
        // The entry is stored first and marked after its constructor has finished, so the marks
        // override the values it set.
        Call(fn<"variable_struct_set">, me, member, entry);
        if (mark == kStart) {
            entry[v<"CanDrop">] = false;
            entry[v<"Available">] = 3;
        } else if (mark == kNoDrop) {
            entry[v<"CanDrop">] = false;
        } else if (mark == kLocked) {
            entry[v<"Available">] = 0;
        } else if (mark == kNotInAll) {
            // The entry stays reachable through its member, so the chain can still use it, but a
            // walk over All does not meet it. SecondPartWin, ThirdPartWin and C4 are treated this
            // way.
            self[v<"All">].Call(v<"Remove">, entry);
        } else if (mark == kEnemy) {
            entry[v<"CurseEnemy">] = true;
        }
    };
    // The member is passed along with the name so that ItemOf can spot the exceptions: GoldEarnUp
    // gives ArtifactGoldEarnUp, but Blaster gives ArtifactBlaster.
    auto Item = [](const char* member, const std::string& name) {
        return catalogue_rows::ItemConstructor(ItemOf(member, name, "Artifact").c_str());
    };
    // A group's icons on a sheet of its own, counted from its first.
    auto onSheet = [&](int32_t n) {
        // Sheet and index change together. Without the reset a group's icons would count on from
        // the end of the group before.
        self[v<"ArtifactSprite">] = Sheet(n);
        self[v<"ArtifactIndex">] = 0;
    };
    int32_t sheet = 1;
    for (const ClassGroup& group : kClassGroups) {
        // Sheet 1 is already set above, so the first group skips this. The number follows the
        // order of kClassGroups: the bomb hero, twelfth in the list, gets sheet 12.
        if (sheet > 1) onSheet(sheet);
        const Value hero = Call(fn<"variable_struct_get">, heroes, group.hero);
        for (size_t i = 0; i < group.count; ++i) {
            const ArtifactRow& row = group.rows[i];
            const std::string name = NameOf(row.member, row.name);
            // Each entry gets a list of its own, which stays empty when the row has no numbers.
            // The test looks at the first character, which is zero in an empty text.
            Value numbers = Call(fn<"array_create">, 0);
            if (row.numbers[0]) numbers = catalogue_rows::Numbers(row.numbers);
            const Value entry = New(script<"StructMetaArtifact">, Item(row.member, name), name.c_str(), numbers, hero);
            make(row.member, entry, row.mark);
        }
        ++sheet;
    }
    onSheet(kLevelSheet);
    for (const LevelRow& row : kLevelGroup) {
        const std::string name = NameOf(row.member, row.name);
        // With levels given, their names are turned into the matching members of Levels; otherwise
        // the entry gets noone.
        const Value where = row.levels[0] ? catalogue_rows::Members(*this, levels, row.levels) : Value(noone);
        const Value none = Call(fn<"array_create">, 0);
        // noone stands in the hero's place here, and the levels follow as a further argument that
        // class entries do not pass.
        make(row.member, New(script<"StructMetaArtifact">, Item(row.member, name), name.c_str(), none, noone, where), row.mark);
    }
    onSheet(kEventSheet);
    // Neither hero nor levels: both are noone. Only member, name and mark are read from these
    // rows, so a number written in one would have no effect.
    for (const ArtifactRow& row : kEventGroup) {
        const std::string name = NameOf(row.member, row.name);
        const Value none = Call(fn<"array_create">, 0);
        make(row.member, New(script<"StructMetaArtifact">, Item(row.member, name), name.c_str(), none, noone, noone), row.mark);
    }
    onSheet(kCurseSheet);
    // Set only now, after the last artifact, so that the entries made from here on are made with
    // Cursed true.
    self[v<"Cursed">] = true;
    for (const ArtifactRow& row : kCurses) {
        const std::string name = NameOf(row.member, row.name);
        // Curses skip ItemOf, so kOwnItems does not apply to them: MetaCurseRadiation uses
        // CurseRadiation. The six kEnemy rows also get CurseEnemy from make.
        const Value curse = catalogue_rows::ItemConstructor(("Curse" + name).c_str());
        make(row.member, New(script<"StructMetaCurse">, curse, name.c_str()), row.mark);
    }
}

// UpdateCurses(): every curse back to level 1 (each room start).
ZVS_FUNCTION_OF(MetaArtifactStock, ResetCurse) { Arg(0)[v<"Lvl">] = 1; }
// Sets a fixed level instead of counting down, so calling it again changes nothing.
ZVS_METHOD(MetaArtifactStock, UpdateCurses) {
    self[v<"CurseAll">].Call(v<"Foreach">, Method(m::MetaArtifactStock::ResetCurse));
}

}  // namespace meta
