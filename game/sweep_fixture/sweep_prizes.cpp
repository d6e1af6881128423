// The sweep's prize runs ("-sweep prizes", one event with "-sweeponly <event>"): for each of the four
// challenge events, Surgialtron9000, KungFuMaster, BombBand and HelpYourself, the knight plays the
// rocks level through as the New Game Plus run plays its level (fights ended quickly, every reward
// and other event taken); on every floor the event is put right before the boss, its challenge
// taken, and its goal met in the boss fight: 20 damage taken, one card played, the fight over at
// once, no hit taken. Said on the output: each challenge taken, each boss fight begun, each prize
// staged with the stage it was staged from and where it went, each prize page met with whether its
// artifact is held, every stage the run takes after a prize staged from the last floor's boss
// fight, and the level's end screen, which ends the unit.
#include <string>

#include "game/objects.h"
#include "game/sweep_fixture/sweep_driver.h"
#include "runner/script/game_api/game_api.h"

namespace sweep_fixture {

using namespace zvs;
using namespace objects;

namespace sweep_prizes {
constexpr int32_t kUnlocked = 3;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kKnight = 0;
constexpr int32_t kBossStage = 2;
constexpr int32_t kNeutralStage = 1;
// Frames a run of the level may take (it takes about 4000), with room.
constexpr int32_t kMostFrames = 16000;
// Game seconds an ordinary fight lasts before the sweep ends it.
constexpr double kFightSeconds = 1;
// The hit the challenge to take damage takes, every frame until it is met.
constexpr double kHit = 10;
// Frames a card's play is given to reach the fight's listeners.
constexpr int32_t kCardSettle = 3;

enum class Goal { kDamage, kOneCard, kQuick, kUnhurt };
struct Challenge {
    const char* event;
    int32_t firstAnswer;  // on the event's first page: the way to its challenge
    const char* buff;
    const char* prize;
    const char* artifact;
    Goal goal;
};
constexpr Challenge kChallenges[] = {
    {"Surgialtron9000", 2, "QuestDamaged", "Surgialtron9000Win", "EventBlockCardGettingAttackPlayLeftCard", Goal::kDamage},
    {"KungFuMaster", 0, "QuestCards", "KungFuMasterWin", "AttackSpeedUntilGetDamage", Goal::kOneCard},
    {"BombBand", 0, "QuestTime", "BombBandWin", "AttacksSplash", Goal::kQuick},
    {"HelpYourself", 0, "QuestHp", "HelpYourselfWin", "EventBlockForeverAddBlock", Goal::kUnhurt},
};

const Challenge& Of(const Value& unit) {
    const std::string name = Value(unit[v<"Name">]).Chars();
    for (const Challenge& c : kChallenges)
        if (name == c.event) return c;
    return kChallenges[0];
}
}  // namespace sweep_prizes

// PrizesBegin(): the tutorial behind the player; a unit for each challenge event (or the one named).
ZVS_FUNCTION_OF(oSweep, PrizesBegin) {
    using namespace sweep_prizes;
    Meta[v<"Trained">] = true;
    Meta[v<"Levels">][v<"Tutorial">][v<"Completed">] = true;
    Value(Meta[v<"Heroes">][v<"Save">]).Call(v<"Find">, 0)[v<"Available">] = Call(fn<"int64">, kUnlocked);
    Value plan = Call(fn<"array_create">, 0);
    for (const Challenge& c : kChallenges) {
        if (!Value(self[v<"Only">]).IsUndefined() && Value(self[v<"Only">]) != Value(c.event)) continue;
        Value unit = Call(fn<"array_create">, 0);
        unit.Push(Struct({{v<"Name">, c.event}, {v<"Failed">, false}}));
        plan.Push(unit);
    }
    self[v<"Units">] = plan;
    self[v<"At">] = -1;
}

// PrizesSay(text): "prizes <event>: <text>".
ZVS_FUNCTION_OF(oSweep, PrizesSay) {
    Call(m::oSweep::Say, Format("prizes %s: %s", Value(Value(self[v<"Unit">])[0][v<"Name">]).Chars(), Value(Arg(0)).String().Chars()));
}

// PrizesStaged(): each prize record not said yet, said with where it stands and what the run was
// at when it came: the record marked, so that it is said once however the floor moves.
ZVS_FUNCTION_OF(oSweep, PrizesStaged) {
    const sweep_prizes::Challenge& c = sweep_prizes::Of(Value(self[v<"Unit">])[0]);
    const Value level = Global()[v<"ThisLevel">];
    const Value page = Value(Call(fn<"variable_struct_get">, LevelControl[v<"EventFactory">], c.prize))[0];
    const Value current = LevelControl[v<"CurrentEvent">];
    const Value floors = level[v<"ArrayEvents">];
    for (int32_t f = 0; f < floors.Length(); ++f) {
        const Value records = floors[f];
        for (int32_t s = 0; s < records.Call(v<"Length">).AsInt32(); ++s) {
            const Value record = records.Call(v<"Find">, s);
            if (Value(record[v<"Type">]) != Value(sweep_prizes::kNeutralStage) || Value(record[v<"Neutral">]) != page ||
                Call(fn<"variable_struct_exists">, record, "SweepSaid").AsBool())
                continue;
            record[v<"SweepSaid">] = true;
            const bool boss = Value(current[v<"Type">]) == Value(sweep_prizes::kBossStage);
            if (boss && Value(level[v<"Floor">]).AsInt32() + 1 == floors.Length()) self[v<"Watched">] = current;
            Call(m::oSweep::PrizesSay, Format("%s staged from the %s of floor %d at floor %d stage %d of %d", c.prize,
                                              boss ? "boss fight" : "stage", Value(level[v<"Floor">]).AsInt32(), f, s,
                                              records.Call(v<"Length">).AsInt32()));
        }
    }
}

// PrizesWatch(): once a prize is staged from the last floor's boss fight, each stage the run takes
// after that fight, said as it comes: the boss again, a fight or the event page it opens.
ZVS_FUNCTION_OF(oSweep, PrizesWatch) {
    const Value watched = self[v<"Watched">];
    const Value current = LevelControl[v<"CurrentEvent">];
    if (!watched.IsStruct() || Value(self[v<"WatchedStage">]) == Value(Global()[v<"ThisLevel">][v<"Stage">])) return;
    self[v<"WatchedStage">] = Value(Global()[v<"ThisLevel">][v<"Stage">]);
    if (!Value(self[v<"WatchStarted">]).AsBool()) {
        // The stage of the fight itself, where the prize now stands.
        self[v<"WatchStarted">] = true;
        return;
    }
    const int32_t type = Value(current[v<"Type">]).AsInt32();
    const Value what = current == watched                      ? Value("the boss again")
                       : type == sweep_prizes::kBossStage    ? Value("a boss")
                       : type == sweep_prizes::kNeutralStage ? Value(Value(current[v<"Neutral">])[v<"Text">])
                                                             : Value("a fight");
    Call(m::oSweep::PrizesSay, Format("then stage %d: %s", Value(self[v<"WatchedStage">]).AsInt32(), what.String().Chars()));
}

// PrizesGoal(): in the boss fight while the challenge runs, what meets its goal.
ZVS_FUNCTION_OF(oSweep, PrizesGoal) {
    using namespace sweep_prizes;
    const Challenge& c = Of(Value(self[v<"Unit">])[0]);
    const Value holder = self[v<"Challenger">];
    if (!holder.IsStruct() || Value(holder[v<"Buffs">].Call(v<"FindByName">, c.buff)) == Value(noone)) return Value(false);
    switch (c.goal) {
        case Goal::kDamage:
            holder.Call(v<"GetDamage">, kHit);
            break;
        case Goal::kOneCard: {
            // The fight ends once a card's play has reached the challenge; a card the play refused
            // (one that cannot be played now) is followed by another a few frames on.
            if (Value(holder[v<"Buffs">].Call(v<"FindByName">, c.buff)[v<"CardPlyed">]) >= Value(1)) {
                Call(m::oSweep::KillAll);
                break;
            }
            if (Value(self[v<"Frame">]) - Value(self[v<"PlayedAt">]) < Value(kCardSettle)) break;
            // A card of the hero's own: a pet card deals its pet's card and tells no card-play
            // listener. With none in the hand, the hero draws one.
            Value play = noone;
            for (Value card : Value(Value(oHand[v<"Cards">]).Call(v<"GetArray">)).Elements())
                if (play == Value(noone) && !card.IsInstanceof(script<"StructPetCard">) && card.Call(v<"CanPlay">).AsBool()) play = card;
            self[v<"PlayedAt">] = self[v<"Frame">];
            if (play == Value(noone)) Value(Fight[v<"Hero">][v<"Spell">][v<"Draw">]).Call(v<"Play">);
            else Call(m::oSweep::Play, play);
            break;
        }
        case Goal::kQuick:
        case Goal::kUnhurt:
            Call(m::oSweep::KillAll);
            break;
    }
    return Value(true);
}

// PrizesUnit(): one frame of the unit's run.
ZVS_FUNCTION_OF(oSweep, PrizesUnit) {
    using namespace sweep_prizes;
    const Value unit = Value(self[v<"Unit">])[0];
    const Challenge& c = Of(unit);
    auto next = [&] {
        Call(m::oSweep::Ok);
        if (self.Call(v<"NextUnit">).AsBool()) self[v<"Step">] = 0;
    };
    if (Value(self[v<"Step">]) == Value(0)) {
        self[v<"Step">] = 1;
        self[v<"StagedFloor">] = -1;
        self[v<"Challenger">] = noone;
        self[v<"Watched">] = noone;
        self[v<"WatchStarted">] = false;
        self[v<"WatchedStage">] = -1;
        Call(m::oSweep::Restart, kKnight, Meta[v<"Levels">][v<"Rocks">]);
        return;
    }
    if (Value(self[v<"Frame">]) - Value(self[v<"Since">]) > Value(kMostFrames)) {
        const std::string state = Value(self.Call(v<"RunState">)).String().Chars();
        Call(m::oSweep::Fail, unit, Format("the level's end screen was not reached (run state %s)", state.c_str()).Chars());
        next();
        return;
    }
    if (Value(g<"room">) != Value(kRunRoom) || !Call(fn<"instance_exists">, oControl).AsBool()) return;
    Call(script<"SweepSpeed">);
    Call(m::oSweep::KeepTough);
    Call(m::oSweep::CloseDialogue);
    const Value state = self.Call(v<"RunState">);
    const Value was = self[v<"RunWas">];
    self[v<"RunWas">] = state;
    if (state == Value("Lose")) {
        Call(m::oSweep::Fail, unit, "the hero fell");
        next();
        return;
    }
    Call(m::oSweep::PrizesStaged);
    Call(m::oSweep::PrizesWatch);
    if (state == Value("WinLevel")) {
        Call(m::oSweep::PrizesSay, "the level's end screen");
        next();
        return;
    }
    const Value level = Global()[v<"ThisLevel">];
    const int32_t floor = Value(level[v<"Floor">]).AsInt32();
    const Value factory = LevelControl[v<"EventFactory">];
    // A floor's first frames: the event right before its boss.
    if (floor != Value(self[v<"StagedFloor">]).AsInt32()) {
        self[v<"StagedFloor">] = floor;
        const Value row = Value(level[v<"StageTypes">])[floor];
        int32_t boss = row.Length() - 1;
        while (boss > 0 && Value(row[boss]) != Value(kBossStage)) --boss;
        LevelControl.Call(v<"AddEncounterToLevel">, floor, boss, kNeutralStage,
                          Value(Call(fn<"variable_struct_get">, factory, c.event))[0]);
        self[v<"Challenger">] = noone;
    }
    // The challenge once its page has put it on the hero.
    const Value hero = Fight[v<"Hero">];
    if (hero.IsStruct() && Value(hero[v<"Buffs">].Call(v<"FindByName">, c.buff)) != Value(noone) &&
        Value(self[v<"Challenger">]) != hero) {
        self[v<"Challenger">] = hero;
        self[v<"PlayedAt">] = 0;
        Call(m::oSweep::PrizesSay, Format("challenge taken on floor %d stage %d", floor, Value(level[v<"Stage">]).AsInt32()));
    }
    const bool fighting = state == Value("Fighting") && Call(m::oSweep::FightProper).AsBool();
    const bool boss = Value(LevelControl[v<"CurrentEvent">][v<"Type">]) == Value(kBossStage);
    if (fighting && !Value(self[v<"InFight">]).AsBool()) {
        self[v<"FightBegan">] = Call(m::oSweep::Seconds);
        if (boss) Call(m::oSweep::PrizesSay, Format("boss fight on floor %d stage %d", floor, Value(level[v<"Stage">]).AsInt32()));
    }
    self[v<"InFight">] = fighting;
    if (fighting) {
        if (boss && Call(m::oSweep::PrizesGoal).AsBool()) return;
        if (Call(m::oSweep::Seconds) - Value(self[v<"FightBegan">]) >= Value(kFightSeconds)) Call(m::oSweep::KillAll);
        return;
    }
    if (state == Value("GetNewCards") && was != state) Value(oCardBreak[v<"Giver">]).Call(v<"Loot">);
    if (state == Value("GetNewArtifact") && Value(oArtifactGiver[v<"Active">]).AsBool()) oArtifactGiver.Call(v<"Loot">);
    if (state == Value("ChangeHero") && Value(oChangeHero[v<"Active">]).AsBool()) oChangeHero.Call(v<"Loot">);
    if (state == Value("ChangePath") && Value(oChangePath[v<"Active">]).AsBool()) oChangePath.Call(v<"Loot">);
    if (state == Value("Neutral") && Value(oNeutral[v<"Active">]).AsBool()) {
        // The first answer, or the last on a page that came again (one that leads back to itself).
        const Value page = oNeutral[v<"Event">];
        int32_t answer = page == Value(self[v<"LastPage">]) ? Value(oNeutral[v<"btnNum">]).AsInt32() - 1 : 0;
        self[v<"LastPage">] = page;
        if (page == Value(Value(Call(fn<"variable_struct_get">, factory, c.event))[0])) answer = c.firstAnswer;
        if (page == Value(Value(Call(fn<"variable_struct_get">, factory, c.prize))[0])) {
            bool held = false;
            const Value entry = Call(fn<"variable_struct_get">, Meta[v<"Artifacts">], c.artifact);
            for (Value artifact : Value(Value(hero[v<"ListArtifacts">]).Call(v<"GetArray">)).Elements())
                held = held || Value(artifact[v<"MetaArtifact">]) == entry;
            Call(m::oSweep::PrizesSay, Format("%s shown on floor %d stage %d, %s %s", c.prize, floor, Value(level[v<"Stage">]).AsInt32(),
                                              c.artifact, held ? "held" : "not held"));
        }
        oNeutral.Call(v<"Choose">, answer);
    }
}

}  // namespace sweep_fixture
