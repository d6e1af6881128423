// Artifact and curse entries and their catalogue: how an entry registers with the catalogue
// that makes it (counters, the Cursed flag's choice of list), its description, and the whole
// catalogue against its tables (Ids, sheets and frames, classes and levels, the marks).
#include <set>
#include <string>
#include <vector>

#include "tests/game/meta/meta_world.h"

namespace game_test {
namespace artifact_catalogue_test {

using namespace zvs;

class ArtifactEntryTest : public MetaWorld {
protected:
    void SetUp() override {
        MetaWorld::SetUp();
        // The handle refers to the caller itself, not to a copy, so the members written here are
        // the ones the constructors find and the ones the tests read back through Obj{caller}.
        Obj factory = caller;
        for (const char* list : {"All", "CurseAll", "Save"}) top->Call(fn<"variable_struct_set">, Value(factory), list, New(script<"List">));
        factory[v<"Id">] = 0;
        factory[v<"ArtifactIndex">] = 0;
        // 77 is just a recognisable value: an entry that reports it took its sheet from the
        // catalogue and not from an argument.
        factory[v<"ArtifactSprite">] = 77;
        factory[v<"Cursed">] = false;
    }
    Value Factory() { return Value(Obj{caller}); }
    int ListLength(const char* list) { return Member(Factory(), list).Call(v<"Length">).AsInt32(); }
    // Builds a script array, the form in which the constructors take their text numbers and
    // levels. An empty list gives an array of length 0, which is not the same as noone.
    Value Numbers(std::initializer_list<double> numbers) {
        Value array = top->Call(fn<"array_create">, 0);
        for (double n : numbers) array.Push(n);
        return array;
    }
};

// The four cases cross the kind of entry with the state of the flag. The two mixed ones matter
// most: they show that the list follows the catalogue's flag alone, while Curse and Lvl follow the
// constructor alone. All cases share one catalogue, so the counters run on from 0 to 3.
TEST_F(ArtifactEntryTest, EntriesTakeTheCountersAndTheListTheCatalogueFlagChooses) {
    struct Case {
        const char* what;
        bool curse;
        bool cursed;  // the catalogue's flag when the entry is made
        const char* list;
    };
    const Case cases[] = {
        {"an artifact", false, false, "All"},
        {"a curse made while the flag is down", true, false, "All"},
        {"an artifact made while the flag is up", false, true, "CurseAll"},
        {"a curse", true, true, "CurseAll"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag has to be set before the constructor runs, because the entry joins its list
        // while it is being made.
        Obj{caller}[v<"Cursed">] = c.cursed;
        // Two cases go to each list, so its length is compared with what it was just before. For
        // the second case All already holds one entry and must grow to two.
        const int before = ListLength(c.list);
        const Value entry = c.curse ? New(script<"StructMetaCurse">, "ctor", "Probe")
                                    : New(script<"StructMetaArtifact">, "ctor", "Probe", Numbers({}), 3);
        EXPECT_EQ(Value(entry[v<"Id">]).AsInt32(), id);
        // Id and Index agree here only because both counters start at 0 and nothing resets
        // ArtifactIndex between the cases. In the full catalogue Index starts again with each
        // sheet.
        EXPECT_EQ(Value(entry[v<"Index">]).AsInt32(), id);
        EXPECT_EQ(Value(entry[v<"Sprite">]).AsInt32(), 77);
        EXPECT_EQ(ListLength(c.list), before + 1);
        EXPECT_TRUE(Member(Factory(), c.list).Call(v<"Last">) == entry);
        // Save takes the entry whatever the flag says, and its position there equals its Id, which
        // is what makes a lookup by Id work.
        EXPECT_TRUE(Member(Factory(), "Save").Call(v<"Find">, id) == entry);
        EXPECT_TRUE(Value(entry[v<"CanDrop">]).AsBool());
        EXPECT_EQ(Value(entry[v<"Available">]).AsInt32(), 2);
        EXPECT_EQ(Value(entry[v<"Curse">]).AsBool(), c.curse);
        EXPECT_FALSE(Value(entry[v<"CurseEnemy">]).AsBool());
        EXPECT_EQ(Value(entry[v<"Lvl">]).AsInt32(), c.curse ? 1 : 0);
        EXPECT_EQ(Text(entry[v<"Description">]), "DescriptionProbe");
        EXPECT_TRUE(Value(entry[v<"Level">]) == noone);
        // The curse constructor was given neither numbers nor a class, so these are its own
        // defaults: an empty array rather than undefined, and noone.
        if (c.curse) {
            EXPECT_EQ(Value(entry[v<"TextNumber">]).Kind(), uint32_t(VALUE_ARRAY));
            EXPECT_EQ(Value(entry[v<"TextNumber">]).Length(), 0);
            EXPECT_TRUE(Value(entry[v<"Class">]) == noone);
        }
        ++id;
    }
    // Both counters end on the next free value, one past the last entry's 3. This is checked
    // before the extra entries below, which would move them on.
    EXPECT_EQ(Value(Obj{caller}[v<"Id">]).AsInt32(), 4);
    EXPECT_EQ(Value(Obj{caller}[v<"ArtifactIndex">]).AsInt32(), 4);
    EXPECT_EQ(ListLength("Save"), 4);
    // An undefined level is none as well; a given one is kept.
    EXPECT_TRUE(Value(New(script<"StructMetaArtifact">, "c", "L", Numbers({}), 1, Value())[v<"Level">]) == noone);
    EXPECT_EQ(Value(New(script<"StructMetaArtifact">, "c", "L", Numbers({}), 1, Numbers({5}))[v<"Level">]).Length(), 1);
}

// The expected texts come from calling GetTextArtifact directly with the same numbers. The test is
// thus about how Text passes its array on as separate arguments, and does not depend on any
// wording.
TEST_F(ArtifactEntryTest, TheDescriptionTakesNoneOneOrTwoNumbers) {
    Obj global(GlobalStruct_Get());
    // The text map and the language must be in place before the table below, since its expected
    // values are fetched while the table is being built.
    global[v<"GameText">] = top->Call(fn<"ds_map_create">);
    global[v<"TargetLanguage">] = "EN";
    struct Case {
        const char* what;
        Value numbers;
        Value expected;
    };
    const Case cases[] = {
        {"none", Numbers({}), top->Call(script<"GetTextArtifact">, "Probe")},
        {"no array", Value(-4), top->Call(script<"GetTextArtifact">, "Probe")},
        {"one", Numbers({20}), top->Call(script<"GetTextArtifact">, "Probe", 20)},
        {"two", Numbers({5, 3}), top->Call(script<"GetTextArtifact">, "Probe", 5, 3)},
        {"four: no text", Numbers({50, 2, 300, 2}), Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value entry = New(script<"StructMetaArtifact">, "ctor", "Probe", c.numbers, noone);
        const Value text = entry.Call(v<"Text">);
        // Undefined is checked by its kind, so that a missing text can't be mistaken for some
        // string it might convert to.
        if (c.expected.IsUndefined()) {
            EXPECT_TRUE(text.IsUndefined());
        } else {
            EXPECT_EQ(Text(text), Text(c.expected));
        }
    }
}

// Builds the whole catalogue anew for each test, so a test may change entries, as the curse test
// does with Lvl, without touching the others. The base set-up goes first because the entries refer
// to the heroes and levels held in `meta`.
class ArtifactCatalogueTest : public MetaWorld {
protected:
    void SetUp() override {
        MetaWorld::SetUp();
        artifacts = New(script<"MetaArtifactStock">);
    }
    Value Entry(const char* member) { return Member(artifacts, member); }
    int Length(const char* list) { return Member(artifacts, list).Call(v<"Length">).AsInt32(); }
    // Looks for the entry itself in the list; a negative index means it is not there.
    bool InList(const char* list, const Value& entry) { return Member(artifacts, list).Call(v<"FindIndex">, entry) >= 0; }
    Value artifacts;
};

// The totals tie together: 157 in All and 20 in CurseAll make 177, and the other three of the 180
// are SecondPartWin, ThirdPartWin and C4, which only Save still holds.
TEST_F(ArtifactCatalogueTest, CountsAndCountersAfterConstruction) {
    EXPECT_EQ(Value(artifacts[v<"Id">]).AsInt32(), 180);
    EXPECT_EQ(Length("Save"), 180);
    EXPECT_EQ(Length("All"), 157);
    EXPECT_EQ(Length("CurseAll"), 20);
    EXPECT_EQ(Length("BarelyArtifacts"), 0);
    EXPECT_TRUE(Value(artifacts[v<"Cursed">]).AsBool());
    // The curses are made last, with the flag up, as Ids 160 to 179 on a sheet of their own. The
    // frame counter therefore stops at 20, one past the last curse's frame 19.
    EXPECT_EQ(Value(artifacts[v<"ArtifactIndex">]).AsInt32(), 20);
    // Save holds every entry at its Id; sixteen sheets, frames from 0 in each.
    const Value save = artifacts[v<"Save">];
    std::set<double> sheets;
    // No entry has sheet -1, so entry 0 counts as the start of a new sheet and needs no special
    // case.
    double sheet = -1;
    int frame = 0;
    for (int32_t i = 0; i < 180; ++i) {
        const Value entry = save.Call(v<"Find">, i);
        EXPECT_EQ(Value(entry[v<"Id">]).AsInt32(), i);
        const double s = Value(entry[v<"Sprite">]).AsReal();
        if (s != sheet) {
            // The insertion fails if a sheet comes back after another one was in use, so the
            // entries of one sheet must have consecutive Ids.
            EXPECT_TRUE(sheets.insert(s).second) << "sheet of entry " << i << " used before";
            sheet = s;
            frame = 0;
        }
        // Within a sheet the frame is the Id less the Id of the sheet's first entry. Blaster, for
        // example, has Id 99 in the sheet that starts at 76, which gives frame 23.
        EXPECT_EQ(Value(entry[v<"Index">]).AsInt32(), frame++) << i;
    }
    EXPECT_EQ(sheets.size(), 16u);
}

// The sheets the quests and events show a group's artifacts from (the unlock quests' icons, the
// event artifacts'); the three no other table names have slots of their own, apart from every
// other sprite.
TEST_F(ArtifactCatalogueTest, EachGroupDrawsFromItsOwnSheet) {
    struct Row {
        const char* first;  // the group's first entry
        int sheet;
    };
    // These fifteen sheets and the curses' own make up the sixteen counted in the test above.
    const Row rows[] = {
        {"KnightHpRegen", 168},          {"AttackSpeedForHp", 615},     {"BowDodgeByCard", 908},
        {"BlockByDifferentTypeCard", 32}, {"GunKillShotHealByDamage", 879}, {"CastForCard", 752},
        {"FightStartCompanion", 573},    {"ExhaustAttackByExhaust", 952}, {"PetguyPetSweety", 862},
        {"Rally", 1240},                 {"BlockForDebuff", 1089},      {"GetDamageSummonBomb", 405},
        {"Stances", 1245},               {"NeutralHpRegenMore", 1253},  {"EventChanceToBlockDamage", 773},
    };
    for (const Row& r : rows) EXPECT_EQ(Value(Entry(r.first)[v<"Sprite">]).AsInt32(), r.sheet) << r.first;
}

// The member, the Name and the constructor are three separate things and may differ: the member
// EventPetCat has the Name PetCrit and the constructor ArtifactPetCat. Rows with index 0 mark
// where a sheet begins, so an entry added or moved before one of them shifts its Id and fails
// here.
TEST_F(ArtifactCatalogueTest, EntriesKeepTheirIdsFramesAndNames) {
    struct Row {
        const char* member;
        int id, index;
        const char* name;
        const char* item;  // the constructor looked up
    };
    const Row rows[] = {
        {"KnightHpRegen", 0, 0, "HpRegen", "ArtifactHpRegen"},
        {"AttackSpeedForHp", 6, 0, "AttackSpeedForHp", "ArtifactAttackSpeedForHp"},
        {"Stances", 70, 0, "Stances", "ArtifactStances"},
        {"NeutralHpRegenMore", 76, 0, "HpRegenMore", "ArtifactHpRegenMore"},
        {"Blaster", 99, 23, "BlasterWithArms", "ArtifactBlaster"},
        {"SecondPartWin", 115, 39, "FirstPartWin", "ArtifactSecondPartWin"},
        {"ThirdPartWin", 116, 40, "FinalPartWin", "ArtifactThirdPartWin"},
        {"EventChanceToBlockDamage", 122, 0, "ChanceToBlockDamage", "ArtifactChanceToBlockDamage"},
        {"EventPetCat", 133, 11, "PetCrit", "ArtifactPetCat"},
        {"C4", 159, 37, "C4", "ArtifactC4"},
        {"MetaCurseReduceDefense", 160, 0, "ReduceDefense", "CurseReduceDefense"},
        {"MetaCurseEnemiesLoadBullets", 179, 19, "EnemiesLoadBullets", "CurseEnemiesLoadBullets"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        const Value entry = Entry(r.member);
        EXPECT_EQ(Value(entry[v<"Id">]).AsInt32(), r.id);
        EXPECT_EQ(Value(entry[v<"Index">]).AsInt32(), r.index);
        EXPECT_EQ(Text(entry[v<"Name">]), r.name);
        const Value item = entry[v<"Artifact">];
        // What the entry holds depends on whether the constructor can be found by name. If it can,
        // the entry must hold a method; if not, it keeps the bare name as text, and that text is
        // compared with the row.
        EXPECT_TRUE(ScriptByName(r.item).IsMethod() ? item.IsMethod() : Text(item) == r.item) << Text(item);
    }
    // Two entries of one name and one constructor.
    EXPECT_EQ(Text(Entry("PetguyPetArmor")[v<"Name">]), Text(Entry("EventPetArmor")[v<"Name">]));
}

// Dropping, availability and membership of All are independent marks. Stances has 3 and no drop,
// PetguyPetDodge has no drop but the usual 2, ExhaustDoubleExhaust has 0 yet may drop, and C4 has
// the usual values but is not in All.
TEST_F(ArtifactCatalogueTest, MarksGiveStartNoDropLockedAndRemovedEntries) {
    struct Row {
        const char* member;
        bool canDrop;
        int available;
        bool inAll;
    };
    const Row rows[] = {
        {"KnightHpRegen", false, 3, true},      {"KnightCritChance", true, 2, true},
        {"KnightSaveArmor", true, 2, true},     {"Stances", false, 3, true},
        {"PetguyPetDodge", false, 2, true},     {"GunKillShotHealByDamage", false, 2, true},
        {"ExhaustDoubleExhaust", true, 0, true}, {"ExhaustStunByExhaust", true, 0, true},
        {"GetDamageSummonBomb", true, 2, true},  {"SecondPartWin", true, 2, false},
        {"ThirdPartWin", true, 2, false},        {"C4", true, 2, false},
        {"FirstPartWin", true, 2, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        const Value entry = Entry(r.member);
        EXPECT_EQ(Value(entry[v<"CanDrop">]).AsBool(), r.canDrop);
        EXPECT_EQ(Value(entry[v<"Available">]).AsInt32(), r.available);
        EXPECT_EQ(InList("All", entry), r.inAll);
        // Leaving All must not mean leaving Save: a gap there would shift the later entries away
        // from their Ids.
        EXPECT_TRUE(InList("Save", entry));
    }
    // Eleven starting artifacts owned from the start (BombGuy has none; the gun hero's is only kept
    // from dropping).
    int starts = 0;
    const Value all = artifacts[v<"All">];
    for (int32_t i = 0; i < 157; ++i) {
        const Value entry = all.Call(v<"Find">, i);
        // The comparison adds 1 when it is true and 0 otherwise.
        starts += Value(entry[v<"Available">]) == 3;
    }
    // Thirteen heroes less the two exceptions named above.
    EXPECT_EQ(starts, 11);
}

// Comparing structs compares references, so a class or level has to be the very entry of the other
// catalogue; an equal copy would fail.
TEST_F(ArtifactCatalogueTest, ClassesAndLevelsAreTheOtherCataloguesEntries) {
    const Value heroes = meta[v<"Heroes">];
    const Value levels = meta[v<"Levels">];
    struct Row {
        const char* member;
        const char* hero;  // null: noone
        std::vector<const char*> levels;  // empty: noone
    };
    const Row rows[] = {
        {"KnightCritChance", "KnightGuy", {}},
        {"AttackSpeedForHp", "HungryGuy", {}},
        {"CastForCard", "MageGuy", {}},
        {"ExhaustReflectBash", "ExhaustGuy", {}},
        {"SpdUpForChangeStance", "StanceGuy", {}},
        {"NeutralHpRegenMore", nullptr, {"Jungle", "Sewers"}},
        {"NeutralRebirthPerFight", nullptr, {"Graveyard", "Sewers", "Swamp"}},
        {"PlayLeftCard", nullptr, {"Lab", "Swamp", "MeatPit"}},
        {"SecondPartAttackUp", nullptr, {}},
        {"LeftCardSummonCompanionExhaust", nullptr, {"Bridge"}},
        {"EventJoker", nullptr, {}},
        {"MetaCurseFpsDown", nullptr, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        const Value entry = Entry(r.member);
        if (r.hero) {
            EXPECT_TRUE(Value(entry[v<"Class">]) == Member(heroes, r.hero));
        } else {
            EXPECT_TRUE(Value(entry[v<"Class">]) == noone);
        }
        const Value level = entry[v<"Level">];
        if (r.levels.empty()) {
            EXPECT_TRUE(level == noone);
            continue;
        }
        // Stops the test on a wrong length, before the loop can index past the end. The levels are
        // then compared in order, so the same ones in another order fail too.
        ASSERT_EQ(level.Length(), int32_t(r.levels.size()));
        for (size_t i = 0; i < r.levels.size(); ++i) EXPECT_TRUE(level[int32_t(i)] == Member(levels, r.levels[i]));
    }
    // The class groups: thirteen heroes, six entries each but PetGuy's seven and BombGuy's three.
    int perHero[15] = {};
    const Value all = artifacts[v<"All">];
    for (int32_t i = 0; i < 157; ++i) {
        const Value hero = all.Call(v<"Find">, i)[v<"Class">];
        // Entries without a class hold noone, which has no Index to read, so they are passed over.
        if (!(hero == noone)) ++perHero[Value(hero[v<"Index">]).AsInt32()];
    }
    // The counts add up to 76, which is also the Id of NeutralHpRegenMore, the first entry after
    // the class groups. The last two slots stay at 0.
    const int expected[15] = {6, 6, 6, 6, 6, 6, 7, 6, 6, 6, 6, 3, 6, 0, 0};
    for (int hero = 0; hero < 15; ++hero) EXPECT_EQ(perHero[hero], expected[hero]) << "hero " << hero;
}

// The Name decides what is expected: a curse whose Name starts with "Enemies" must have CurseEnemy
// set, any other must not. That gives 6 on the enemies and 14 on the hero.
TEST_F(ArtifactCatalogueTest, CursesActOnTheHeroOrTheEnemiesAndGoBackToLevelOne) {
    const Value curses = artifacts[v<"CurseAll">];
    int enemy = 0;
    for (int32_t i = 0; i < 20; ++i) {
        const Value curse = curses.Call(v<"Find">, i);
        const bool onEnemies = Text(curse[v<"Name">]).rfind("Enemies", 0) == 0;
        EXPECT_EQ(Value(curse[v<"CurseEnemy">]).AsBool(), onEnemies) << Text(curse[v<"Name">]);
        EXPECT_TRUE(Value(curse[v<"Curse">]).AsBool());
        enemy += onEnemies;
        // Raises the level in the entry the list holds, so that UpdateCurses has something to
        // undo. Without this the check for level 1 would pass on the constructor's default alone.
        curse[v<"Lvl">] = 3;
    }
    EXPECT_EQ(enemy, 6);
    artifacts.Call(v<"UpdateCurses">);
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(Value(curses.Call(v<"Find">, i)[v<"Lvl">]).AsInt32(), 1);
    // Artifacts keep their level 0.
    EXPECT_EQ(Value(Entry("KnightCritChance")[v<"Lvl">]).AsInt32(), 0);
}

}  // namespace artifact_catalogue_test
}  // namespace game_test
