// The hero catalogue as the meta object builds and reads it: the fifteen heroes in number order,
// the one unlocked from the start, the carousel column StanceGuy and NegativeGuy share, and the
// quests linked after a load.
#include <map>
#include <set>
#include <vector>
#include <string>

#include "tests/game/test_world.h"

namespace game_test {
namespace hero_catalogue_test {

using namespace zvs;

// A meta object holding the quest catalogue SetQuest reads: a struct whose member of each name
// is the text "quest <name>".
ZVS_EVENT(MetaDouble, Create, 0) {
    // Thirteen plain texts stand in for the quests, so a link made by SetQuest can be checked by
    // comparing strings. KnightGuy and StanceGuy have a text here although the link test expects
    // noone for both: their quest is there to be taken, so noone shows that SetQuest passes them
    // by.
    Value quests = Struct({});
    for (const char* name : {"HungryGuy", "BowGuy", "VidezariViv", "GunGuy", "ExhaustGuy", "PetGuy", "MageGuy",
                             "SummonerGuy", "EngineerGuy", "NegativeGuy", "BombGuy", "StanceGuy", "KnightGuy"})
        Call(fn<"variable_struct_set">, quests, name, Value(text<"quest ">) + Value(name));
    self[v<"Quests">] = quests;
}

class HeroCatalogueTest : public TestWorld {
protected:
    // The order matters: the object and its room are declared before Start, and the catalogue is
    // made after it, when the running meta object already holds the Quests that SetQuest reads.
    void SetUp() override {
        TestWorld::SetUp();
        Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_MetaDouble_Create_0"}});
        Room(0, "rMeta", {32});
        Start();
        heroes = New(script<"MetaHeroStock">);
    }
    // Looks the name up in whatever catalogue the heroes member holds at that moment. After a test
    // puts a new catalogue there, the same call answers with the new entry.
    Value Hero(const char* name) { return top->Call(fn<"variable_struct_get">, heroes, name); }
    // What the meta object's PostLoad does with the catalogue.
    void PostLoad() {
        heroes.Call(v<"SetQuest">);
        // Moves NegativeGuy from the 151 he is built with to 207 as long as StanceGuy is locked.
        heroes.Call(v<"UpdateCoord">);
    }
    // An entry made outside the catalogue, by a caller that holds the counter and lists an entry
    // registers with.
    Value Probe() {
        // The entry's constructor finds its factory through the caller, so the counter and the two
        // lists have to be there before New runs. They stay on the caller afterwards, where a test
        // can read them back. The counter starts at 7 because a number other than zero cannot be
        // mistaken for a default.
        Obj factory = caller;
        factory[v<"All">] = New(script<"List">);
        factory[v<"Save">] = New(script<"List">);
        factory[v<"HeroIndex">] = 7;
        return New(script<"StructMetaHero">, "Probe");
    }
    Value heroes;
};

TEST_F(HeroCatalogueTest, AnEntryTakesTheFactorysNumberAndJoinsBothLists) {
    const Value probe = Probe();
    const Value factory(Obj{caller});
    EXPECT_TRUE(Value(probe[v<"Factory">]) == factory);
    EXPECT_EQ(Value(probe[v<"Class">]).AsInt32(), 7);
    EXPECT_EQ(Value(probe[v<"Index">]).AsInt32(), 7);
    // The entry takes the counter as it stands (7) and then moves it on, so the next entry would
    // get 8.
    EXPECT_EQ(Value(factory[v<"HeroIndex">]).AsInt32(), 8);
    EXPECT_TRUE(Value(factory[v<"All">]).Call(v<"Find">, 0) == probe);
    EXPECT_TRUE(Value(factory[v<"Save">]).Call(v<"Find">, 0) == probe);
    EXPECT_EQ(Text(probe[v<"Feature">]), "FeatureProbe");
    EXPECT_EQ(Value(probe[v<"hub_x">]).AsInt32(), 0);
    EXPECT_EQ(Value(probe[v<"hub_height">]).AsInt32(), 0);
    EXPECT_EQ(Value(probe[v<"Available">]).AsInt32(), 0);
}

TEST_F(HeroCatalogueTest, EveryHeroHasItsNumberPlaceAndVoice) {
    struct Row {
        const char* name;
        int index, hubX, hubY, hubWidth, hubHeight;
        const char* voiceGroup;  // heroes in one group share a voice; "" none; "default" the constructor's
    };
    // The places are those the catalogue is built with: NegativeGuy is at 151 because UpdateCoord
    // has not run in this test.
    const Row rows[] = {
        {"KnightGuy", 0, 232, 203, 50, 85, "knight"},        {"HungryGuy", 1, 682, 197, 50, 60, "hungry"},
        {"BowGuy", 2, 404, 200, 50, 100, "archer"},          {"VidezariViv", 3, 522, 191, 50, 100, "archer"},
        {"GunGuy", 4, 457, 166, 40, 90, "gunner"},           {"ExhaustGuy", 5, 601, 190, 50, 70, "exhaust"},
        {"PetGuy", 6, 936, 200, 50, 90, "pet"},              {"MageGuy", 7, 289, 172, 50, 60, "default"},
        {"SummonerGuy", 8, 336, 192, 50, 75, "summoner"},    {"EngineerGuy", 9, 764, 188, 50, 60, "engineer"},
        {"NegativeGuy", 10, 1161, 151, 50, 100, "gunner"},   {"BombGuy", 11, 1050, 222, 50, 100, ""},
        {"StanceGuy", 12, 1163, 207, 50, 50, "stance"},      {"BarelyAliveGuy", 13, 838, 219, 50, 90, "barely"},
        {"PetGuy2", 14, 1300, 198, 50, 100, "petguy2"},
    };
    const Value all = heroes[v<"All">];
    const Value save = heroes[v<"Save">];
    // An assertion that ends the test, because the loop below looks up positions 0 to 14 in both
    // lists.
    ASSERT_EQ(all.Call(v<"Length">).AsInt32(), 15);
    ASSERT_EQ(save.Call(v<"Length">).AsInt32(), 15);
    EXPECT_EQ(Value(heroes[v<"HeroIndex">]).AsInt32(), 15);
    // The probe gets nothing but what the constructor gives it, so its voice is the default one.
    // MageGuy is the hero expected to have kept it.
    const Value defaultVoice = Probe()[v<"SoundVoice">];
    // The first hero of a group records the group's voice here and later ones are compared with
    // it: BowGuy stores "archer", then VidezariViv has to match. No sound number is written in the
    // table.
    std::map<std::string, double> voiceOfGroup;
    // Shared by all rows: insert reports false for a number already present, so fifteen heroes
    // have to bring thirty different sprites.
    std::set<double> sprites;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Value hero = Hero(r.name);
        EXPECT_TRUE(all.Call(v<"Find">, r.index) == hero);
        EXPECT_TRUE(save.Call(v<"Find">, r.index) == hero);
        EXPECT_EQ(Text(hero[v<"Name">]), r.name);
        EXPECT_EQ(Value(hero[v<"Index">]).AsInt32(), r.index);
        EXPECT_EQ(Value(hero[v<"Class">]).AsInt32(), r.index);
        EXPECT_EQ(Text(hero[v<"Feature">]), std::string("Feature") + r.name);
        EXPECT_EQ(Text(hero[v<"Description">]), std::string("Description") + r.name);
        EXPECT_TRUE(Value(hero[v<"Factory">]) == heroes);
        EXPECT_EQ(Value(hero[v<"Available">]).AsInt32(), r.index == 0 ? 3 : 0);
        EXPECT_FALSE(Value(hero[v<"ForSale">]).AsBool());
        EXPECT_EQ(Value(hero[v<"Price">]).AsInt32(), 0);
        EXPECT_TRUE(hero[v<"StartingArtifact">] == noone);
        EXPECT_TRUE(hero[v<"Portrait">] == noone);
        EXPECT_TRUE(hero[v<"Quest">] == noone);
        EXPECT_EQ(Value(hero[v<"hub_x">]).AsInt32(), r.hubX);
        EXPECT_EQ(Value(hero[v<"hub_y">]).AsInt32(), r.hubY);
        EXPECT_EQ(Value(hero[v<"hub_width">]).AsInt32(), r.hubWidth);
        EXPECT_EQ(Value(hero[v<"hub_height">]).AsInt32(), r.hubHeight);
        const double voice = Value(hero[v<"SoundVoice">]).AsReal();
        const std::string group = r.voiceGroup;
        if (group.empty()) {
            EXPECT_EQ(voice, noone);
        } else if (group == "default") {
            EXPECT_EQ(voice, defaultVoice.AsReal());
        } else if (voiceOfGroup.count(group)) {
            EXPECT_EQ(voice, voiceOfGroup[group]) << "shares its voice";
        } else {
            // A new group has to differ from each group recorded so far, which in the end compares
            // every pair of groups. The voice is stored only after these checks, or it would be
            // compared with itself.
            for (const auto& [other, sound] : voiceOfGroup) EXPECT_NE(voice, sound) << "voice of " << other;
            EXPECT_NE(voice, defaultVoice.AsReal());
            EXPECT_NE(voice, noone);
            voiceOfGroup[group] = voice;
        }
        // Two carousel sprites of its own.
        EXPECT_TRUE(sprites.insert(Value(hero[v<"hub_sprite">]).AsReal()).second);
        EXPECT_TRUE(sprites.insert(Value(hero[v<"hub_sprite_chosen">]).AsReal()).second);
    }
}

TEST_F(HeroCatalogueTest, CountIsTheNumberOfUnlockedHeroesAndStaysOnTheCatalogue) {
    struct Case {
        const char* what;
        std::vector<const char*> unlock;
        int expected;
    };
    const Case cases[] = {
        {"a fresh start: the knight alone", {}, 1},
        {"two more", {"PetGuy2", "BombGuy"}, 3},
        {"the same hero twice counts once", {"PetGuy2", "PetGuy2"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own catalogue. If the unlocks stayed, the third case would still
        // count BombGuy and give 3 instead of 2.
        heroes = New(script<"MetaHeroStock">);
        for (const char* name : c.unlock) Hero(name)[v<"Available">] = 3;
        EXPECT_EQ(heroes.Call(v<"Count">).AsInt32(), c.expected);
        EXPECT_EQ(Value(heroes[v<"count_heroes">]).AsInt32(), c.expected);
    }
    // Only state 3 is unlocked.
    Hero("HungryGuy")[v<"Available">] = 2;
    // The catalogue is still that of the last case, with the knight and PetGuy2 unlocked.
    // HungryGuy in state 2 must leave the count at 2.
    EXPECT_EQ(heroes.Call(v<"Count">).AsInt32(), 2);
}

TEST_F(HeroCatalogueTest, NegativeGuyStandsAboveStanceGuyOnlyWhileStanceGuyIsUnlocked) {
    struct Case {
        const char* what;
        int stanceAvailable;
        int negativeY;
    };
    // One catalogue serves all three cases, so the last one also shows that NegativeGuy comes back
    // down after having stood above.
    const Case cases[] = {
        {"locked: NegativeGuy takes StanceGuy's place", 0, 207},
        {"unlocked: NegativeGuy above", 3, 151},
        {"any state but 3 is locked", 2, 207},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hero("StanceGuy")[v<"Available">] = c.stanceAvailable;
        // The second call must change nothing: the place is set, not shifted. Moving up by 56 on
        // every call would give 151 and then 95.
        for (int i = 0; i < 2; ++i) {
            heroes.Call(v<"UpdateCoord">);
            EXPECT_EQ(Value(Hero("NegativeGuy")[v<"hub_y">]).AsInt32(), c.negativeY);
            EXPECT_EQ(Value(Hero("StanceGuy")[v<"hub_y">]).AsInt32(), 207);
            EXPECT_EQ(Value(Hero("NegativeGuy")[v<"hub_x">]).AsInt32(), 1161);
        }
    }
}

TEST_F(HeroCatalogueTest, SetQuestLinksTheElevenQuestHeroesOnly) {
    PostLoad();
    struct Case {
        const char* name;
        const char* quest;  // null: noone
    };
    const Case cases[] = {
        {"KnightGuy", nullptr},        {"HungryGuy", "quest HungryGuy"},   {"BowGuy", "quest BowGuy"},
        {"VidezariViv", "quest VidezariViv"}, {"GunGuy", "quest GunGuy"},  {"ExhaustGuy", "quest ExhaustGuy"},
        {"PetGuy", "quest PetGuy"},    {"MageGuy", "quest MageGuy"},       {"SummonerGuy", "quest SummonerGuy"},
        {"EngineerGuy", "quest EngineerGuy"}, {"NegativeGuy", "quest NegativeGuy"}, {"BombGuy", "quest BombGuy"},
        {"StanceGuy", nullptr},        {"BarelyAliveGuy", nullptr},        {"PetGuy2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The eleven links are the texts the Create event stored. BarelyAliveGuy and PetGuy2 have
        // no text there, and their entries must hold noone after SetQuest.
        const Value quest = Hero(c.name)[v<"Quest">];
        if (c.quest) {
            EXPECT_EQ(Text(quest), c.quest);
        } else {
            EXPECT_TRUE(quest == noone);
        }
    }
    // A fresh start after the load: NegativeGuy in StanceGuy's place.
    EXPECT_EQ(Value(Hero("NegativeGuy")[v<"hub_y">]).AsInt32(), 207);
}

TEST_F(HeroCatalogueTest, RebuildingTheCatalogueReturnsEveryHeroToItsDefaults) {
    // Changes the old catalogue in three ways, an unlock, the quest links and NegativeGuy's place,
    // so that each check below would notice something carried over.
    Hero("PetGuy2")[v<"Available">] = 3;
    PostLoad();
    heroes = New(script<"MetaHeroStock">);
    EXPECT_EQ(heroes.Call(v<"Count">).AsInt32(), 1);
    EXPECT_TRUE(Hero("HungryGuy")[v<"Quest">] == noone);
    // This is the place the hero is built with. UpdateCoord has not run on the new catalogue; with
    // StanceGuy locked it would give 207.
    EXPECT_EQ(Value(Hero("NegativeGuy")[v<"hub_y">]).AsInt32(), 151);
}

}  // namespace hero_catalogue_test
}  // namespace game_test
