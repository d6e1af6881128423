// The events that bring company: GunGuy's lasting gunman, GunGuyTeacher's bullet, Sheeps' sheep at
// every fight's start, SummonGoblin's card, FreePet's offers by pets and mode, CatBite's toss and
// pet levels, and the guilds' allies for five, three or one fights.
#include <algorithm>
#include <string>

#include "tests/game/event/second/second_world.h"

namespace game_test {
namespace company_events_test {

using namespace zvs;

class CompanyEvents : public SecondEventWorld {
protected:
    // The sides of the fighters but the hero, in the order they joined: "G,E" for each.
    std::string Sides() {
        std::string out;
        for (Value fighter : Value(Value(Fight()[v<"Fighters">]).Call(v<"GetArray">)).Elements()) {
            if (fighter == Value(Fight()[v<"Hero">]) || Text(fighter[v<"Name">]) != "Sheep") continue;
            out += (out.empty() ? "" : ",") + Text(fighter[v<"Side">]).substr(0, 1);
        }
        return out;
    }
};

// The flock brings three pairs at every fight's start, the hero's side first then his target's;
// the lone sheep one on his side; two flocks twelve; each sheep's record 5 hp, 2 s, 1 attack, and
// each goes with its fight.
TEST_F(CompanyEvents, SheepJoinEveryFightsStart) {
    struct Case {
        std::initializer_list<int32_t> pages;
        const char* sides;
    };
    const Case cases[] = {
        {{1}, "G,E,G,E,G,E"},
        {{2}, "G"},
        {{1, 1}, "G,E,G,E,G,E,G,E,G,E,G,E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        Fresh();
        for (int32_t page : c.pages) EXPECT_EQ(Take(Page("Sheeps", 0), page - 1), "Sheeps" + std::to_string(page));
        EXPECT_EQ(Sides(), "");
        for (int32_t fight = 0; fight < 2; ++fight) {
            StartFight();
            EXPECT_EQ(Sides(), c.sides);
            for (Value sheep : Value(Value(Fight()[v<"Fighters">]).Call(v<"GetArray">)).Elements()) {
                if (Text(sheep[v<"Name">]) != "Sheep") continue;
                EXPECT_EQ(Text(sheep[v<"Params">][v<"hp">]) + "," + Text(sheep[v<"Params">][v<"at_time">]) + "," +
                              Text(sheep[v<"Params">][v<"attack">]),
                          "5,2,1");
                EXPECT_TRUE(Value(sheep[v<"Creator">]) == Value(Fight()[v<"Hero">]));
                EXPECT_NE(BuffNamed(sheep, ""), Value(noone));
            }
            EndFight();
            Frames(1);
            EXPECT_EQ(Sides(), "") << fight;
        }
    }
    Fresh();
    EXPECT_EQ(Walk("Sheeps", {2}), "End");
    EXPECT_EQ(Names(HandCards()), "Plain");
}

// The guilds' allies: one a fight's start while the fights last, the last fight's end ending
// the buff; only the tough goblin taunts; the icon counts the fights left.
TEST_F(CompanyEvents, GuildAlliesComeForTheirFights) {
    struct Case {
        const char* event;
        int32_t page;
        const char* name;
        const char* ally;
        const char* record;  // hp, at_time, attack and the offer's own field
        const char* own;
        int32_t fights;
        bool taunts;
    };
    const Case cases[] = {
        {"GoblinGuild", 1, "SummonGoblin", "Gobbo2", "15,-,4", "armor_up=5", 5, true},
        {"GoblinGuild", 2, "SummonGoblin", "GobboHealer", "15,2,-", "heal=5", 3, false},
        {"GoblinGuild", 3, "SummonGoblin", "Gobbo", "20,0.50,10", "attack_max_range=20", 1, false},
        {"ConeGuild", 1, "SummonCone", "Cone", "15,1,2", "", 5, false},
        {"ConeGuild", 2, "SummonCone", "ConeBuff", "25,1,2", "attack_slow=2", 3, false},
        {"ConeGuild", 3, "SummonCone", "ConeGansta", "30,0.50,2", "time_bash=1", 1, false},
    };
    auto field = [&](const Value& record, const char* name) {
        return top->Call(fn<"variable_struct_exists">, record, name).AsBool() ? Text(top->Call(fn<"variable_struct_get">, record, name))
                                                                              : std::string("-");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.ally);
        Fresh();
        EXPECT_EQ(Walk(c.event, {c.page - 1, 0}), std::string(c.event) + std::to_string(c.page) + " > End");
        const Value hero = Fight()[v<"Hero">];
        const Value buff = BuffNamed(hero, c.name);
        ASSERT_NE(buff, Value(noone));
        EXPECT_EQ(Text(buff[v<"Type">]), "1");
        for (int32_t left = c.fights; left > 0; --left) {
            EXPECT_EQ(Shown(buff.Call(v<"GetDrawVar">)), "[1093,2," + std::to_string(left) + "]");
            StartFight();
            EXPECT_EQ(Allies(), c.ally);
            const Value ally = Value(Fight()[v<"Buddies">]).Call(v<"Last">);
            const Value record = ally[v<"Params">];
            EXPECT_EQ(field(record, "hp") + "," + field(record, "at_time") + "," + field(record, "attack"), c.record);
            if (*c.own) {
                const std::string own = c.own;
                EXPECT_EQ(field(record, own.substr(0, own.find('=')).c_str()), own.substr(own.find('=') + 1));
            }
            EXPECT_EQ(Value(Fight()[v<"BuddiesTaunt">]).Call(v<"Find">, ally) != Value(-1), c.taunts);
            EndFight();
            Fight()[v<"Buddies">].Call(v<"Remove">, ally);
            Fight()[v<"BuddiesTaunt">].Call(v<"Clear">);
        }
        EXPECT_EQ(BuffNamed(hero, c.name), Value(noone));
        StartFight();
        EXPECT_EQ(Allies(), "");
    }
}

// A goblin and a cone buff live side by side, each counting its own fights.
TEST_F(CompanyEvents, TheTwoGuildsCountApart) {
    Walk("GoblinGuild", {2});
    Walk("ConeGuild", {1});
    const Value hero = Fight()[v<"Hero">];
    StartFight();
    EXPECT_EQ(Allies(), "Gobbo,ConeBuff");
    EndFight();
    EXPECT_EQ(BuffNamed(hero, "SummonGoblin"), Value(noone));
    EXPECT_EQ(Shown(BuffNamed(hero, "SummonCone").Call(v<"GetDrawVar">)), "[1093,2,2]");
}

// The pet answer is offered with a pet in the run, the way out only in new-game-plus mode; the
// three artifacts each bring their pet; the ten levels go to the last pet; CatBite's pet page
// lowers a pet's level when there is one and draws two cards either way.
TEST_F(CompanyEvents, FreePetAndCatBiteDealInPets) {
    struct Offer {
        bool pet;
        bool plus;
        const char* offered;
    };
    const Offer offers[] = {
        {false, false, "FreePet0_A1,FreePet0_A2,FreePet0_A3"},
        {true, false, "FreePet0_A1,FreePet0_A2,FreePet0_A3,FreePet0_A4"},
        {false, true, "FreePet0_A1,FreePet0_A2,FreePet0_A3,FreePet0_A5"},
        {true, true, "FreePet0_A1,FreePet0_A2,FreePet0_A3,FreePet0_A4,FreePet0_A5"},
    };
    for (const Offer& o : offers) {
        Fresh();
        Fight()[v<"Pets">].Call(v<"Clear">);
        if (o.pet) Pet();
        Meta()[v<"PlusMode">] = o.plus;
        EXPECT_EQ(Offered(Page("FreePet", 0)), o.offered);
    }
    Meta()[v<"PlusMode">] = false;
    struct Walked {
        const char* event;
        std::initializer_list<int32_t> answers;
        const char* artifacts;
    };
    const Walked walks[] = {
        {"FreePet", {0, 0}, "EventPetMark"}, {"FreePet", {1, 0}, "EventPetArmor"}, {"FreePet", {2, 0}, "EventPetDamageUp"},
        {"CatBite", {1, 0}, "EventPetCat"},
    };
    for (const Walked& w : walks) {
        Fresh();
        Walk(w.event, w.answers);
        EXPECT_EQ(Artifacts(), w.artifacts);
    }
    Fresh();
    Fight()[v<"Pets">].Call(v<"Clear">);
    Walk("FreePet", {3, 0});
    Walk("CatBite", {2, 0});
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
    const Value first = Pet();
    const Value last = Pet();
    const double level = Stat(last, v<"Lvl">);
    Walk("FreePet", {3, 0});
    EXPECT_EQ(Stat(last, v<"Lvl">), level + 10);
    EXPECT_EQ(Stat(first, v<"Lvl">), level);
    Fight()[v<"Pets">].Call(v<"Remove">, first);
    Walk("CatBite", {2, 0});
    EXPECT_EQ(Stat(last, v<"Lvl">), level + 8);
}

// The cat's three answers toss alike between the bite (5 to 10 damage) and the regeneration.
TEST_F(CompanyEvents, TheCatBitesOrSoothesHalfTheTime) {
    const Value hero = Fight()[v<"Hero">];
    for (int32_t answer = 0; answer < 3; ++answer) {
        int32_t bites = 0, soothes = 0;
        for (int32_t i = 0; i < 200; ++i) {
            const std::string to = Text(Value(Value(Page("CatBite", 1)[v<"Answers">])[answer].Call(v<"GotoFunc">))[v<"Text">]);
            bites += to == "CatBite4";
            soothes += to == "CatBite5";
        }
        EXPECT_EQ(bites + soothes, 200);
        EXPECT_GT(bites, 70) << answer;
        EXPECT_GT(soothes, 70) << answer;
    }
    int32_t least = 99, most = 0;
    for (int32_t i = 0; i < 100; ++i) {
        Fresh();
        const Value fresh = Fight()[v<"Hero">];
        const double hp = Hp(fresh);
        Enter(Page("CatBite", 4));
        least = std::min(least, static_cast<int32_t>(hp - Hp(fresh)));
        most = std::max(most, static_cast<int32_t>(hp - Hp(fresh)));
    }
    EXPECT_EQ(least, 5);
    EXPECT_EQ(most, 10);
    (void)hero;
    Enter(Page("CatBite", 5));
    EXPECT_EQ(Artifacts(), "NeutralHpRegenMore");
}

// GunGuyTeacher's bullet comes on the click; SummonGoblin's card whichever answer is taken.
TEST_F(CompanyEvents, TheCardsOfGunGuyTeacherAndSummonGoblin) {
    struct Case {
        const char* event;
        std::initializer_list<int32_t> answers;
        const char* path;
        const char* hand;
    };
    const Case cases[] = {
        {"GunGuyTeacher", {0}, "End", "BaseSilverBullet"},
        {"SummonGoblin", {0, 0}, "SummonGoblin1 > End", "SummonGoblin"},
        {"SummonGoblin", {1, 0}, "SummonGoblin1 > End", "SummonGoblin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fresh();
        Enter(Page(c.event, 0));
        EXPECT_EQ(Names(HandCards()), "");
        EXPECT_EQ(Walk(c.event, c.answers), c.path);
        EXPECT_EQ(Names(HandCards()), c.hand);
    }
}

// GunGuy's gunman joins the hero's side for good (no fight's end takes him); DarkTown's also
// taunts, and his death makes him the fight's hero; leaving DarkTown moves the run on.
TEST_F(CompanyEvents, TheGunmenStayAndDarkTownsIsTheHerosFate) {
    struct Case {
        const char* event;
        bool taunts;
    };
    const Case cases[] = {{"GunGuy", false}, {"DarkTown", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Fresh();
        const Value hero = Fight()[v<"Hero">];
        Enter(Page(c.event, 1));
        const Value gunman = Value(Fight()[v<"Buddies">]).Call(v<"Last">);
        ASSERT_FALSE(gunman == hero);
        EXPECT_TRUE(Value(gunman[v<"Creator">]) == hero);
        EXPECT_EQ(Value(Fight()[v<"BuddiesTaunt">]).Call(v<"Find">, gunman) != Value(-1), c.taunts);
        EndFight();
        Frames(1);
        EXPECT_NE(Value(Fight()[v<"Buddies">]).Call(v<"Find">, gunman), Value(-1));
        gunman.Call(v<"Died">);
        EXPECT_TRUE((Value(Fight()[v<"Hero">]) == gunman) == c.taunts);
        Fight()[v<"Hero">] = hero;
    }
}

}  // namespace company_events_test
}  // namespace game_test
