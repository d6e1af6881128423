// The quest catalogue: the 69 quests in five families (hero, artifact and potion unlocks, the
// new-game-plus mode, gold rewards), each under its member, with its goal, save name, family
// sheet and place in it, banner data, secrecy and reward number. The order of All is the order
// every pass over the quests follows.
#include "game/quest/quest_kit.h"
#include "runner/script/game_api/game_api.h"

namespace quest {

using namespace zvs;

namespace quest_catalogue_cpp {

// One quest as constant data. `member` is the key in the catalogue struct and the string a
// family's binder compares with its table, so a spelling that differs there leaves the quest on
// the record's defaults with no error.
struct QuestRow {
    const char* member;
    const char* name;  // null: the member's name
    // Add and Set cap progress at this number, and CheckAward completes the quest once NumCurrent
    // reaches it. With DamagePotion's goal of 5, Set(7) stores 5 and completes.
    double goal;
    // Banner data only: Unlock copies these and the two strings below into the entry queued on the
    // award. The quest's own Sprite and Index come from its family.
    int32_t unlockSprite, unlockIndex;
    const char* unlockTitle;
    const char* unlockName;
    bool hidden;
    int32_t showNum;      // -4: none
    const char* extra;    // a member of the quest's own ("Time", "NeedArtifact"), or null
    int32_t extraValue;
};
// A run of quests sharing one sheet and one binder. A quest's Index is firstIndex plus its
// position in `rows`, so inserting or reordering rows changes the Index of the rows that move.
struct Family {
    int32_t sheet;
    int32_t firstIndex;
    const QuestRow* rows;
    size_t count;
    // Binds the family's callbacks into a quest just registered (null: all keep the defaults).
    void (*bind)(ScriptFrame&, const char* member, const Value& quest);
};

constexpr int32_t kHeroBanner = 240, kPotionBanner = 1180, kModeBanner = 994;
// The family starts at index 1, so HungryGuy gets Index 1 and StanceGuy, the twelfth row, Index
// 12. Each row's banner index is written by hand to the same number and has to be kept in step
// when rows move.
constexpr QuestRow kHeroes[] = {
    {"HungryGuy", nullptr, 5, kHeroBanner, 1, "HeroUnlock", "HungryGuy", false, -4, nullptr, 0},
    {"BowGuy", nullptr, 1, kHeroBanner, 2, "HeroUnlock", "BowGuy", true, -4, nullptr, 0},
    {"VidezariViv", nullptr, 1, kHeroBanner, 3, "HeroUnlock", "VidezariViv", false, -4, nullptr, 0},
    {"GunGuy", nullptr, 1, kHeroBanner, 4, "HeroUnlock", "GunGuy", false, -4, nullptr, 0},
    {"ExhaustGuy", nullptr, 1, kHeroBanner, 5, "HeroUnlock", "ExhaustGuy", false, -4, nullptr, 0},
    {"PetGuy", nullptr, 20, kHeroBanner, 6, "HeroUnlock", "PetGuy", false, -4, nullptr, 0},
    {"MageGuy", nullptr, 250, kHeroBanner, 7, "HeroUnlock", "MageGuy", false, -4, nullptr, 0},
    {"SummonerGuy", nullptr, 10, kHeroBanner, 8, "HeroUnlock", "SummonerGuy", false, -4, nullptr, 0},
    {"EngineerGuy", nullptr, 30, kHeroBanner, 9, "HeroUnlock", "EngineerGuy", false, -4, nullptr, 0},
    {"NegativeGuy", nullptr, 1, kHeroBanner, 10, "HeroUnlock", "NegativeGuy", true, -4, nullptr, 0},
    {"BombGuy", nullptr, 1, kHeroBanner, 11, "HeroUnlock", "BombGuy", true, -4, nullptr, 0},
    {"StanceGuy", nullptr, 1, kHeroBanner, 12, "HeroUnlock", "StanceGuy", false, -4, nullptr, 0},
};
// Here member and name differ: BowArtifact is the key on the catalogue and for the binder, while
// ArtifactBow is the quest's Name, which Text passes to GetTextQuest.
constexpr QuestRow kArtifacts[] = {
    {"KnightArtifact", "ArtifactKnight", 10000, 168, 5, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"HungryArtifact", "ArtifactHungry", 1, 615, 4, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"BowArtifact", "ArtifactBow", 100, 908, 4, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"MegachadArtifact", "ArtifactMegachad", 8, 32, 1, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"GunArtifact", "ArtifactGun", 30, 879, 5, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"ExhaustArtifact", "ArtifactExhaust", 75, 952, 4, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"PetArtifact", "ArtifactPet", 50, 862, 3, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"SummonerArtifact", "ArtifactSummoner", 30, 573, 4, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"MageArtifact", "ArtifactMage", 20, 752, 2, "ArtifactUnlock", "", false, -4, nullptr, 0},
    {"BombArtifact", "ArtifactBomb", 1, 405, 2, "ArtifactUnlock", "", true, -4, nullptr, 0},
};
// Fixes what potion rows share: no separate name, banner frame 0, no reward number and no extra
// member.
#define POTION(member, goal, title, unlockName, hidden) \
    {member, nullptr, goal, kPotionBanner, 0, title, unlockName, hidden, -4, nullptr, 0}
// Some goals work together with the callbacks. BulletTimePotion shows from 10 tickets but
// completes at 15; ArtifactsPullPotion, with goal 5, shows from 4 unlocked heroes. An upgrade row
// names the potion it raises, not itself, as unlockName.
constexpr QuestRow kPotions[] = {
    POTION("CardPotion", 1, "PotionUnlock", "CardPotion", false),
    POTION("CardPotionUpgrade", 20, "PotionUpgrade", "CardPotion", false),
    POTION("CardPotionSecondUpgrade", 31, "PotionUpgrade", "CardPotion", false),
    POTION("RebornPotion", 1, "PotionUnlock", "RebornPotion", false),
    POTION("RebornPotionUpgrade", 3, "PotionUpgrade", "RebornPotion", false),
    POTION("RebornPotionSecondUpgrade", 1, "PotionUpgrade", "RebornPotion", true),
    POTION("EventPotion", 1, "PotionUnlock", "EventPotion", false),
    POTION("EventPotionUpgrade", 1, "PotionUpgrade", "EventPotion", false),
    POTION("DamagePotion", 5, "PotionUnlock", "DamagePotion", false),
    POTION("DamagePotionUpgrade", 1, "PotionUpgrade", "DamagePotion", false),
    POTION("DamagePotionSecondUpgrade", 1, "PotionUpgrade", "DamagePotion", false),
    POTION("EarnPotion", 2000, "PotionUnlock", "EarnPotion", false),
    POTION("RerollPotion", 1, "PotionUnlock", "RerollPotion", false),
    POTION("RoboPotion", 1, "PotionUnlock", "RoboPotion", false),
    POTION("RoboPotionUpgrade", 50, "PotionUpgrade", "RoboPotion", false),
    POTION("BulletTimePotion", 15, "PotionUnlock", "BulletTimePotion", false),
    POTION("ArtifactsPullPotion", 5, "PotionUnlock", "ChangeArtifactsPullPotion", false),
    POTION("SheepPotion", 1, "PotionUnlock", "SheepPotion", false),
    POTION("ZevivuPotion", 1, "PotionUnlock", "ZevivuPotion", true),
    POTION("EquipPotion", 25, "PotionUnlock", "EquipPotion", false),
    POTION("PetPotion", 40, "PotionUnlock", "PetPotion", false),
    POTION("TimeSpeedPotion", 50, "PotionUnlock", "TimeSpeedPotion", false),
    POTION("ChangeHeroPotion", 75, "PotionUnlock", "ChangeHeroPotion", false),
};
#undef POTION
constexpr QuestRow kMode[] = {
    {"NewGamePlus", nullptr, 1, kModeBanner, 0, "ModeUnlock", "PlusMode", false, -4, nullptr, 0},
};
// The gold amount goes into showNum, so these are the rows whose ShowNum is replaced.
#define GOLD(member, name, goal, gold, extra, extraValue) \
    {member, name, goal, kModeBanner, 0, "Reward", "Gold", false, gold, extra, extraValue}
// Extra members carry a quest's own parameter: GoldManyArtifacts gets NeedArtifact = 5, and the
// two timed quests get Time = 240.
constexpr QuestRow kGold[] = {
    GOLD("GoldForEnemies", nullptr, 100, 150, nullptr, 0),
    GOLD("GoldForGoblins", nullptr, 15, 100, nullptr, 0),
    GOLD("GoldMetaDamage", nullptr, 5000, 400, nullptr, 0),
    GOLD("GoldWinChurchForTime", nullptr, 1, 800, "Time", 240),
    GOLD("GoldForWinTownByGunGuy", nullptr, 1, 200, nullptr, 0),
    GOLD("GoldForSaveDeckExhaustGuy", "GoldForSaveDechExhaustGuy", 1, 400, nullptr, 0),
    GOLD("GoldEatCandy", nullptr, 1, 50, nullptr, 0),
    GOLD("GoldDungeonNoDamage", nullptr, 1, 400, nullptr, 0),
    GOLD("GoldManyArtifacts", nullptr, 1, 400, "NeedArtifact", 5),
    GOLD("GoldHungryBigHp", nullptr, 200, 200, nullptr, 0),
    GOLD("CompleteEvents", nullptr, 50, 200, nullptr, 0),
    GOLD("DrawCardEvents", nullptr, 100, 150, nullptr, 0),
    GOLD("Radiation", nullptr, 50, 100, nullptr, 0),
    GOLD("Casino", nullptr, 1, 10, nullptr, 0),
    GOLD("SomeoneElseDeck", nullptr, 12, 300, nullptr, 0),
    GOLD("Bloodsucker3000", nullptr, 1, 50, nullptr, 0),
    GOLD("ChangeBody", nullptr, 1, 100, nullptr, 0),
    GOLD("BreakingLegs", nullptr, 1, 1500, nullptr, 0),
    GOLD("CursePlay", nullptr, 15, 200, nullptr, 0),
    GOLD("KillParasite", nullptr, 15, 150, nullptr, 0),
    GOLD("KillFlesh", nullptr, 200, 200, nullptr, 0),
    GOLD("ChooseReroll", nullptr, 6, 700, nullptr, 0),
    GOLD("SpeedrunTower", nullptr, 1, 2000, "Time", 240),
};
#undef GOLD
// Expands to two initializers, the pointer and the row count. The argument has to be the array
// itself, since sizeof on a pointer would give a wrong count.
#define ROWS(table) table, sizeof(table) / sizeof(table[0])
// Family order, then row order, decides the order of All. The mode quest is a family of its own
// but shares the gold binder.
constexpr Family kFamilies[] = {
    {81, 1, ROWS(kHeroes), BindHeroQuest}, {275, 0, ROWS(kArtifacts), BindArtifactQuest}, {241, 0, ROWS(kPotions), BindPotionQuest},
    {94, 0, ROWS(kMode), BindGoldQuest},   {94, 0, ROWS(kGold), BindGoldQuest},
};
#undef ROWS

// Members named by run-time strings have no assignment written in code, so they are reported here,
// during static initialization. Reading kFamilies this early works because it and its rows are
// constexpr and need no initialization order.
const struct QuestMembersWritten {
    QuestMembersWritten() {
        for (const Family& family : kFamilies)
            for (size_t i = 0; i < family.count; ++i) {
                detail::MarkWritten(family.rows[i].member);
                if (family.rows[i].extra) detail::MarkWritten(family.rows[i].extra);
            }
    }
} kQuestMembersWritten;

}  // namespace quest_catalogue_cpp

// function MetaQuestsStock() constructor
ZVS_CONSTRUCTOR(MetaQuestsStock) {
    using namespace quest_catalogue_cpp;
    const Value me(self);
    // The list has to exist before the first quest is made, because each record's constructor adds
    // itself to it.
    self[v<"All">] = New(script<"List">);
    for (const Family& family : kFamilies) {
        // The record's constructor reads QuestSprite and QuestIndex from its factory, this object,
        // so both are set before the family's first quest. It also advances QuestIndex, which is
        // why the loop below never does; the assignment here restarts the count for each family.
        self[v<"QuestSprite">] = family.sheet;
        self[v<"QuestIndex">] = family.firstIndex;
        for (size_t i = 0; i < family.count; ++i) {
            const QuestRow& row = family.rows[i];
            // A null name falls back to the member: HungryGuy is named HungryGuy, KnightArtifact
            // is named ArtifactKnight. Creation already puts the quest in All; the next call only
            // makes it reachable by member.
            const Value quest = New(script<"StructMetaQuest">, row.name ? row.name : row.member, row.goal);
            Call(fn<"variable_struct_set">, me, row.member, quest);
            quest[v<"unlockSprite">] = row.unlockSprite;
            // The key's spelling matches the one the record's constructor, Unlock and SetUnlock
            // use; changing it here alone would leave the banner on index 0.
            quest[v<"unlockUndex">] = row.unlockIndex;
            quest[v<"unlockTitle">] = row.unlockTitle;
            quest[v<"unlockName">] = row.unlockName;
            // The constructor has already set Hidden to false and ShowNum to noone (-4), so only
            // rows that differ write them.
            if (row.hidden) quest[v<"Hidden">] = true;
            if (row.showNum != noone) quest[v<"ShowNum">] = row.showNum;
            if (row.extra) Call(fn<"variable_struct_set">, quest, row.extra, row.extraValue);
            // Binding comes after construction so that the family's callbacks replace the defaults
            // and the methods the constructor bound, such as GetNum and ConditionAward.
            if (family.bind) family.bind(*this, row.member, quest);
        }
    }
}

}  // namespace quest

namespace quest {

// The asset's top-level code, run once at start-up: the record's and the catalogue's
// constructors reachable by name from the global struct (the meta object builds the catalogue).
ZVS_GLOBAL_SCRIPT(MetaQuestsStock) {
    // Only the constructors are published here; no quest is created until MetaQuestsStock is
    // constructed.
    Global()[zvs::v<"StructMetaQuest">] = Method(zvs::script<"StructMetaQuest">, zvs::Obj());
    Global()[zvs::v<"MetaQuestsStock">] = Method(zvs::script<"MetaQuestsStock">, zvs::Obj());
}

}  // namespace quest
