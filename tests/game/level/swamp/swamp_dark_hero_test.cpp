// The dark hero's fight set-up: every artifact and card of its class from the catalogues (four
// of each family kept out), a skill that answers each card the player plays with the card it
// shows beside it, one answer per update, and for the negative hero a quest its death completes.
#include <set>
#include <string>
#include <vector>

#include "tests/game/level/swamp/swamp_world.h"

namespace swamp_dark_hero_test_cards {

using namespace zvs;

// A card that notes its steps in the global swamp_card_log: "PrePlay(n);Play(n);" and "Drawn(n);",
// n its serial from the global swamp_card_serial.
ZVS_CONSTRUCTOR(SwampTestCard) {
    Inherit(script<"StructCard">);
    Obj global(GlobalStruct_Get());
    global[v<"swamp_card_serial">] += 1;
    self[v<"Serial">] = Value(global[v<"swamp_card_serial">]);
}
ZVS_METHOD(SwampTestCard, PrePlay) {
    Obj global(GlobalStruct_Get());
    global[v<"swamp_card_log">] = Value(global[v<"swamp_card_log">]) + Format("PrePlay(%d);", Value(self[v<"Serial">]).AsInt32());
}
ZVS_METHOD(SwampTestCard, Play) {
    Obj global(GlobalStruct_Get());
    global[v<"swamp_card_log">] = Value(global[v<"swamp_card_log">]) + Format("Play(%d);", Value(self[v<"Serial">]).AsInt32());
}
ZVS_METHOD(SwampTestCard, DrawGui) {
    Obj global(GlobalStruct_Get());
    global[v<"swamp_card_log">] = Value(global[v<"swamp_card_log">]) + Format("Drawn(%d);", Value(self[v<"Serial">]).AsInt32());
}

// The meta object's save, counted in the global swamp_saves.
ZVS_FUNCTION_OF(SwampTestMeta, SaveData) {
    Obj global(GlobalStruct_Get());
    global[v<"swamp_saves">] += 1;
}

}  // namespace swamp_dark_hero_test_cards

namespace game_test {
namespace swamp_dark_hero_test {

using namespace zvs;

class SwampDarkHero : public SwampWorld {
protected:
    void SetUp() override {
        SwampWorld::SetUp();
        if (HasFatalFailure()) return;
        level = Made(3);
        Obj global(GlobalStruct_Get());
        global[v<"swamp_card_log">] = "";
        global[v<"swamp_card_serial">] = 0;
    }
    // A dark hero of the named class, as the level makes it, before its fight.
    Value DarkOf(const char* name) {
        OnlyUnlocked({std::string(name) == "NegativeGuy" ? "KnightGuy" : name});
        for (int32_t i = 0; i < 60; ++i) {
            const Value hero = Value(level.Get().Call(v<"SetBoss">, 3)).Call(v<"Find">, 0);
            if (Text(hero[v<"Name">]) == name) return hero;
        }
        ADD_FAILURE() << "no dark " << name;
        return Value();
    }
    // The dark hero of the class with its fight begun.
    Value Fighting(const char* name) {
        const Value hero = DarkOf(name);
        hero.Call(v<"PreFightStart">);
        return hero;
    }
    // Whether a catalogue entry belongs to the hero entry (its Class that entry, or an array
    // holding it).
    static bool OfClass(const Value& entry, const Value& hero) {
        const Value of = entry[v<"Class">];
        if (of.Kind() != VALUE_ARRAY) return of == hero;
        for (Value one : of.Elements())
            if (one == hero) return true;
        return false;
    }
    // The names of the catalogue's entries of the class, but the excluded ones, in catalogue order.
    std::vector<std::string> ClassEntries(const char* catalogue, const char* className, const std::set<std::string>& excluded) {
        std::vector<std::string> out;
        const Value all = Value(top->Call(fn<"variable_struct_get">, MetaObject(), catalogue))[v<"All">];
        for (Value entry : all.Call(v<"GetArray">).Elements())
            if (OfClass(entry, HeroEntry(className)) && !excluded.count(Text(entry[v<"Name">]))) out.push_back(Text(entry[v<"Name">]));
        return out;
    }
    static std::vector<std::string> NamesOf(const Value& list, bool entries) {
        std::vector<std::string> out;
        for (Value item : list.Call(v<"GetArray">).Elements())
            out.push_back(Text(entries ? Value(item[v<"Name">]) : Value(Value(item[v<"MetaArtifact">])[v<"Name">])));
        return out;
    }
    static std::string Log() {
        Obj global(GlobalStruct_Get());
        const std::string log = Text(global[v<"swamp_card_log">]);
        global[v<"swamp_card_log">] = "";
        return log;
    }
    // The skill's cards become test cards: a fresh one shown.
    void TestCards(const Value& hero) {
        const Value list = New(script<"List">);
        list.Call(v<"Add">, top->Struct({{v<"Card">, top->Method(script<"SwampTestCard">, Obj())},
                                         {v<"Name">, "SwampTest"},
                                         {v<"Rarity">, 1},
                                         {v<"Sprite">, 0},
                                         {v<"Index">, 0},
                                         {v<"Type">, 0},
                                         {v<"Id">, 0}}));
        hero[v<"CardsList">] = list;
        Value(hero[v<"Skill">]).Call(v<"AddCard">);
    }
    // The player plays a card: the pipeline's pre-play step tells the fight's listeners.
    void PlayerPlays() { Call(script<"CreateCard">, Value(Value(Obj{GlobalStruct_Get()}[v<"swamp_player_entry">]))).Call(v<"PrePlayCard">); }
    static Value Skill(const Value& hero) { return hero[v<"Skill">]; }
    static Value Shown(const Value& hero) { return Skill(hero)[v<"NextCard">]; }

    Rooted level;
};

// A dark knight wears every knight artifact of the catalogue, the locked ones too (an entry
// still new is now seen), and draws from every knight card; it shows one card and owes nothing.
TEST_F(SwampDarkHero, TheSetUpTakesEveryArtifactAndCardOfTheClass) {
    const Value hero = DarkOf("KnightGuy");
    const std::vector<std::string> artifacts = ClassEntries("Artifacts", "KnightGuy", {});
    ASSERT_GT(artifacts.size(), 1u);
    Value first;
    for (Value entry : Value(Value(MetaObject()[v<"Artifacts">])[v<"All">]).Call(v<"GetArray">).Elements())
        if (Text(entry[v<"Name">]) == artifacts[0]) first = entry;
    ASSERT_TRUE(first.IsStruct());
    first[v<"Available">] = 2;
    Obj{GlobalStruct_Get()}[v<"swamp_saves">] = 0;
    MetaObject()[v<"SaveData">] = top->Method(swamp_dark_hero_test_cards::m::SwampTestMeta::SaveData, Obj());
    hero.Call(v<"PreFightStart">);
    EXPECT_GE(Value(Obj{GlobalStruct_Get()}[v<"swamp_saves">]).AsInt32(), 1) << "the seen artifact saved";
    EXPECT_EQ(NamesOf(hero[v<"ListArtifacts">], false), artifacts);
    for (Value artifact : Value(hero[v<"ListArtifacts">]).Call(v<"GetArray">).Elements()) EXPECT_TRUE(Value(artifact[v<"Hero">]) == hero);
    EXPECT_EQ(Value(first[v<"Available">]).AsInt32(), 3);
    EXPECT_EQ(NamesOf(hero[v<"CardsList">], true), ClassEntries("Cards", "KnightGuy", {}));

    const Value skill = Skill(hero);
    EXPECT_EQ(Value(skill[v<"Type">]).AsInt32(), 1);
    EXPECT_TRUE(Value(skill[v<"Owner">]) == hero && Value(skill[v<"Creator">]) == hero);
    const Value card = Shown(hero);
    ASSERT_TRUE(card.IsStruct());
    EXPECT_TRUE(Value(card[v<"Hero">]) == hero);
    EXPECT_TRUE(OfClass(card[v<"MetaCard">], HeroEntry("KnightGuy")));
    EXPECT_EQ(Value(skill[v<"PlayCard">]).AsInt32(), 0);
    auto holds = [&](const Value& list) {
        for (Value item : list.Call(v<"GetArray">).Elements())
            if (item == skill) return true;
        return false;
    };
    EXPECT_TRUE(holds(Instance(7)[v<"ListDrawGui">])) << "the foreground's drawing";
    EXPECT_TRUE(holds(Instance(2)[v<"ListBuffPreCardPlay">])) << "the card plays' listeners";
    EXPECT_TRUE(holds(Value(hero[v<"Buffs">])[v<"ListUpdate">])) << "the hero's updates";
    EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, hero, "SkillQuest").AsBool());
}

// The four artifacts and four cards no dark hero takes, each class's own; the rest of its class
// it takes.
TEST_F(SwampDarkHero, SomeArtifactsAndCardsAreKeptFromTheDarkHero) {
    struct Case {
        const char* hero;
        std::set<std::string> artifacts, cards;
    };
    const Case cases[] = {
        {"HungryGuy", {"DrawWhenHpChange"}, {"EatEnemy", "FlipHpApplyRot"}},
        {"SummonerGuy", {"TauntHero"}, {"EnemyIsBro"}},
        {"VidezariViv", {"GiveSteroids"}, {}},
        {"NegativeGuy", {"BlockForDebuff"}, {"CloneDebuffs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        const Value hero = Fighting(c.hero);
        EXPECT_EQ(NamesOf(hero[v<"ListArtifacts">], false), ClassEntries("Artifacts", c.hero, c.artifacts));
        EXPECT_EQ(NamesOf(hero[v<"CardsList">], true), ClassEntries("Cards", c.hero, c.cards));
        for (const std::string& kept : c.artifacts) EXPECT_EQ(ClassEntries("Artifacts", c.hero, {}).size(), ClassEntries("Artifacts", c.hero, {kept}).size() + 1) << kept;
        for (const std::string& kept : c.cards) EXPECT_EQ(ClassEntries("Cards", c.hero, {}).size(), ClassEntries("Cards", c.hero, {kept}).size() + 1) << kept;
        RunFrames(1);
    }
}

// No card of the player, no card of the dark hero; three played before its update are answered
// on its next three updates, one each, a new card shown after each.
TEST_F(SwampDarkHero, EachCardThePlayerPlaysIsAnsweredOnALaterUpdate) {
    const Value hero = Fighting("KnightGuy");
    TestCards(hero);
    Obj{GlobalStruct_Get()}[v<"swamp_player_entry">] = Value(Value(hero[v<"CardsList">]).Call(v<"Find">, 0));
    const Value buffs = hero[v<"Buffs">];
    for (int32_t i = 0; i < 30; ++i) buffs.Call(v<"TriggerUpdate">);
    EXPECT_EQ(Log(), "");
    const int32_t shownFirst = Value(Shown(hero)[v<"Serial">]).AsInt32();
    for (int32_t i = 0; i < 3; ++i) PlayerPlays();
    EXPECT_EQ(Log(), "PrePlay(2);PrePlay(3);PrePlay(4);") << "the player's own cards";
    EXPECT_EQ(Value(Skill(hero)[v<"PlayCard">]).AsInt32(), 3);
    std::string answers;
    int32_t shown = shownFirst;
    for (int32_t update = 0; update < 4; ++update) {
        buffs.Call(v<"TriggerUpdate">);
        const std::string log = Log();
        answers += log + "|";
        const int32_t now = Value(Shown(hero)[v<"Serial">]).AsInt32();
        EXPECT_EQ(now != shown, update < 3) << update;
        shown = now;
    }
    EXPECT_EQ(answers, "PrePlay(1);Play(1);|PrePlay(5);Play(5);|PrePlay(6);Play(6);||");
    EXPECT_EQ(Value(Skill(hero)[v<"PlayCard">]).AsInt32(), 0);
}

// The shown card settles 64 right of the dark hero, at its height, follows it, and is drawn with
// the foreground; once the dark hero is dead it is no longer drawn and cards played then are not
// answered.
TEST_F(SwampDarkHero, TheShownCardFollowsTheDarkHeroUntilItDies) {
    const Value hero = Fighting("KnightGuy");
    TestCards(hero);
    Obj{GlobalStruct_Get()}[v<"swamp_player_entry">] = Value(Value(hero[v<"CardsList">]).Call(v<"Find">, 0));
    const Value buffs = hero[v<"Buffs">];
    struct Place {
        double x, y;
    };
    for (const Place& p : {Place{100, 50}, Place{220, 80}}) {
        hero[v<"Draw">][v<"X">] = p.x;
        hero[v<"Draw">][v<"Y">] = p.y;
        for (int32_t i = 0; i < 120; ++i) buffs.Call(v<"TriggerUpdate">);
        EXPECT_NEAR(Value(Shown(hero)[v<"X">]).AsReal(), p.x + 64, 0.01);
        EXPECT_NEAR(Value(Shown(hero)[v<"Y">]).AsReal(), p.y, 0.01);
    }
    Skill(hero).Call(v<"Draw">);
    EXPECT_EQ(Log(), "Drawn(1);");
    hero.Call(v<"Died">);
    Log();
    PlayerPlays();
    buffs.Call(v<"TriggerUpdate">);
    Skill(hero).Call(v<"Draw">);
    EXPECT_EQ(Log(), "PrePlay(2);");
    EXPECT_EQ(Value(Skill(hero)[v<"PlayCard">]).AsInt32(), 0);
}

// A dark negative hero's death completes the negative hero's quest; a dark knight's leaves it.
TEST_F(SwampDarkHero, ADarkNegativeHerosDeathCompletesItsQuest) {
    const Value quest = Value(MetaObject()[v<"Quests">])[v<"NegativeGuy">];
    const Value knight = Fighting("KnightGuy");
    knight.Call(v<"Died">);
    EXPECT_FALSE(Value(quest[v<"Completed">]).AsBool());
    const Value negative = Fighting("NegativeGuy");
    ASSERT_TRUE(Value(negative[v<"SkillQuest">]).IsStruct());
    EXPECT_EQ(Value(Value(negative[v<"SkillQuest">])[v<"Type">]).AsInt32(), 0);
    negative.Call(v<"Died">);
    EXPECT_TRUE(Value(quest[v<"Completed">]).AsBool());
    EXPECT_EQ(Value(quest[v<"NumCurrent">]).AsInt32(), 1);
}

}  // namespace swamp_dark_hero_test
}  // namespace game_test
