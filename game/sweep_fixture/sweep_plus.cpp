// The sweep's New Game Plus run ("-sweep plus"): the mode switched on in a save past the
// tutorial, the knight sent in by the hub's own "Play" (which skips the map for the mode's first
// level), the level played through, its fights ended quickly and every reward and event taken;
// the won level must offer curses only, one is taken, and the run must reach the first fight of
// the next level with it.
#include <string>

#include "game/objects.h"
#include "game/sweep_fixture/sweep_driver.h"
#include "runner/script/game_api/game_api.h"

namespace sweep_fixture {

using namespace zvs;
using namespace objects;

namespace sweep_plus {
constexpr int32_t kUnlocked = 3;
constexpr int32_t kHubScreen = 4;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
// Frames the whole run may take: a level of a dozen stages at the sweep's speed, with room.
constexpr int32_t kMostFrames = 40000;
// Game seconds a fight lasts before the sweep ends it.
constexpr double kFightSeconds = 1;
}  // namespace sweep_plus

// PlusBegin(): in the menu room: the tutorial behind the player, the mode on, the hub shown; one
// unit.
ZVS_FUNCTION_OF(oSweep, PlusBegin) {
    using namespace sweep_plus;
    Meta[v<"Trained">] = true;
    Meta[v<"Levels">][v<"Tutorial">][v<"Completed">] = true;
    Value(Meta[v<"Heroes">][v<"Save">]).Call(v<"Find">, 0)[v<"Available">] = Call(fn<"int64">, kUnlocked);
    Meta[v<"PlusMode">] = true;
    Global()[v<"MenuState">] = Call(fn<"int64">, kHubScreen);
    oHub.Call(v<"Init">);
    Value unit = Call(fn<"array_create">, 0);
    unit.Push(Struct({{v<"Name">, "NewGamePlus"}, {v<"Failed">, false}}));
    Value plan = Call(fn<"array_create">, 0);
    plan.Push(unit);
    self[v<"Units">] = plan;
    self[v<"At">] = -1;
    self[v<"FirstLevel">] = "";
    self[v<"Curse">] = "";
}

// PlusUnit(): one frame of the run.
ZVS_FUNCTION_OF(oSweep, PlusUnit) {
    using namespace sweep_plus;
    const Value unit = Value(self[v<"Unit">])[0];
    auto next = [&] {
        Call(m::oSweep::Ok);
        self.Call(v<"NextUnit">);
    };
    if (Value(self[v<"Frame">]) - Value(self[v<"Since">]) > Value(kMostFrames)) {
        // The state is "" outside the run room: the text form of each, never a null.
        const std::string at = Call(fn<"variable_global_exists">, "ThisLevel").AsBool()
                                   ? Value(Value(Global()[v<"ThisLevel">]).Call(v<"toString">)).String().Chars()
                                   : "none";
        const std::string state = Value(self.Call(v<"RunState">)).String().Chars();
        Call(m::oSweep::Fail, unit, Format("the run did not reach the next level (level %s, run state %s)", at.c_str(), state.c_str()).Chars());
        next();
        return;
    }
    Call(script<"SweepSpeed">);
    const Value room = g<"room">;
    if (room == Value(kMenuRoom)) {
        if (Value(self[v<"Step">]) == Value(0)) {
            // The knight's figure, then "Play", with the hub's own controls.
            oHub.Call(v<"Init">);
            for (Value figure : Value(oHub[v<"ListHeroBtn">]).Call(v<"GetArray">).Elements())
                if (Value(figure[v<"HeroNumb">]) == Value(0)) figure.Call(v<"ClickFunc">);
            oHub[v<"btn_play">].Call(v<"ClickFunc">);
            self[v<"Step">] = 1;
        }
        return;
    }
    if (room != Value(kRunRoom) || !Call(fn<"instance_exists">, oControl).AsBool()) return;
    Call(m::oSweep::KeepTough);
    Call(m::oSweep::CloseDialogue);
    const Value state = self.Call(v<"RunState">);
    const Value was = self[v<"RunWas">];
    self[v<"RunWas">] = state;
    const Value level = Value(Global()[v<"ThisLevel">]).Call(v<"toString">);
    if (Value(self[v<"FirstLevel">]) == Value("")) self[v<"FirstLevel">] = level;
    if (state == Value("Lose")) {
        Call(m::oSweep::Fail, unit, "the hero fell");
        next();
        return;
    }
    const bool fighting = state == Value("Fighting") && Call(m::oSweep::FightProper).AsBool();
    if (fighting && !Value(self[v<"InFight">]).AsBool()) self[v<"FightBegan">] = Call(m::oSweep::Seconds);
    self[v<"InFight">] = fighting;
    if (fighting) {
        // On the next level with the curse taken: done.
        if (Value(self[v<"Curse">]) != Value("") && level != Value(self[v<"FirstLevel">])) {
            Call(m::oSweep::Say, Format("plus NewGamePlus reached the first fight of %s holding %s", level.String().Chars(),
                                        Value(self[v<"Curse">]).Chars()));
            next();
            return;
        }
        if (Call(m::oSweep::Seconds) - Value(self[v<"FightBegan">]) >= Value(kFightSeconds)) Call(m::oSweep::KillAll);
        return;
    }
    if (state == Value("GetNewCards") && was != state) Value(oCardBreak[v<"Giver">]).Call(v<"Loot">);
    if (state == Value("Neutral") && Value(oNeutral[v<"Active">]).AsBool()) oNeutral.Call(v<"Choose">, 0);
    if (state == Value("GetNewArtifact") && Value(oArtifactGiver[v<"Active">]).AsBool()) {
        const bool curses = Value(oArtifactGiver[v<"CurseMode">]).AsBool();
        const Value items = Value(oArtifactGiver[v<"Artifacts">]).Call(v<"GetArray">);
        if (curses) {
            std::string names;
            for (Value item : items.Elements()) {
                names += " " + std::string(Value(item[v<"Name">]).String().Chars());
                if (!Value(Value(item[v<"MetaArtifact">])[v<"Curse">]).AsBool())
                    Call(m::oSweep::Fail, unit, Format("the level's end offers %s, which is no curse", Value(item[v<"Name">]).String().Chars()));
            }
            Call(m::oSweep::Say, Format("plus NewGamePlus: %s won, the curses offered:%s", level.String().Chars(), names.c_str()));
            if (items.Length() == 0) {
                Call(m::oSweep::Fail, unit, "the level's end offers no curse");
                next();
                return;
            }
            Value(oArtifactGiver[v<"Selected">]).Call(v<"Add">, items[0]);
            self[v<"Curse">] = Value(items[0])[v<"Name">];
        }
        oArtifactGiver.Call(v<"Loot">);
    }
}

}  // namespace sweep_fixture
