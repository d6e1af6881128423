// The sweep's runs from the hub ("-sweep hub"): every hero unlocked, the tutorial behind the
// player and the barely-alive hero's loadout filled; then, for each hero the carousel offers, the
// player's way in with the hub's own controls: the hero's figure, the hub's "Next", the map's
// first level, its "Play"; the run must reach its first fight. On the way each section of the
// shop is opened, and once the fight is reached every neutral stage of the level must hold an
// event.
#include <string>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace sweep_fixture {

using namespace zvs;
using namespace objects;

namespace sweep_hub {
constexpr int32_t kUnlocked = 3;
constexpr int32_t kForSale = 1;
constexpr int32_t kHubScreen = 4;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kMostFrames = 3000;
constexpr int32_t kFighting = 3;
}  // namespace sweep_hub

// HubPrepare(): before the menu room is made: what a player who has come far has (the shop's
// gear and potions sections; every design and potion on sale).
ZVS_SCRIPT(SweepHubPrepare) {
    using namespace sweep_hub;
    Meta[v<"EquipAvailable">] = true;
    Meta[v<"Potion">] = true;
    for (Value gear : Value(Meta[v<"Gears">][v<"All">]).Call(v<"GetArray">).Elements()) gear[v<"Available">] = Call(fn<"int64">, kForSale);
    for (Value potion : Value(Meta[v<"Potions">][v<"All">]).Call(v<"GetArray">).Elements())
        potion[v<"Available">] = Call(fn<"int64">, kForSale);
}

// HubBegin(): in the menu room: every hero unlocked, the tutorial completed, the loadout full;
// the hub shown; one unit a hero of the carousel.
ZVS_SCRIPT(SweepHubBegin) {
    using namespace sweep_hub;
    const Value sweep = Global()[v<"Sweep">];
    for (Value hero : Value(Meta[v<"Heroes">][v<"Save">]).Call(v<"GetArray">).Elements()) hero[v<"Available">] = Call(fn<"int64">, kUnlocked);
    Meta[v<"Trained">] = true;
    Meta[v<"Levels">][v<"Tutorial">][v<"Completed">] = true;
    auto fill = [&](const Value& all, const Value& loadout, int32_t most) {
        for (Value entry : all.Call(v<"GetArray">).Elements()) {
            if (loadout.Call(v<"Length">) >= Value(most)) break;
            entry[v<"Available">] = Call(fn<"int64">, kUnlocked);
            loadout.Call(v<"Add">, entry);
        }
    };
    fill(Meta[v<"Cards">][v<"All">], Meta[v<"Cards">][v<"BarelyCards">], Value(oBarelyDeck[v<"maxCards">]).AsInt32());
    fill(Meta[v<"Artifacts">][v<"All">], Meta[v<"Artifacts">][v<"BarelyArtifacts">], Value(oBarelyDeck[v<"maxArtifacts">]).AsInt32());
    fill(Meta[v<"Gears">][v<"All">], Meta[v<"Gears">][v<"BarelyGear">], Value(oBarelyDeck[v<"maxGear">]).AsInt32());
    Global()[v<"MenuState">] = Call(fn<"int64">, kHubScreen);
    oHub.Call(v<"Init">);
    Value plan = Call(fn<"array_create">, 0);
    for (Value figure : Value(oHub[v<"ListHeroBtn">]).Call(v<"GetArray">).Elements()) {
        Value unit = Call(fn<"array_create">, 0);
        unit.Push(Struct({{v<"Name">, figure[v<"Name">]}, {v<"Hero">, figure[v<"HeroNumb">]}, {v<"Failed">, false}}));
        plan.Push(unit);
    }
    sweep[v<"Units">] = plan;
    sweep[v<"At">] = -1;
}

// HubUnit(): one frame of the current hero's way from the hub to its first fight.
ZVS_SCRIPT(SweepHubUnit) {
    using namespace sweep_hub;
    const Value sweep = Global()[v<"Sweep">];
    const Value unit = Value(sweep[v<"Unit">])[0];
    const int32_t step = Value(sweep[v<"Step">]).AsInt32();
    auto fail = [&](const std::string& why) {
        unit[v<"Failed">] = true;
        ShowDebugMessage(Format("sweep: hub %s: failed: %s", Value(unit[v<"Name">]).Chars(), why.c_str()));
    };
    auto next = [&] {
        if (!Value(unit[v<"Failed">]).AsBool()) ShowDebugMessage(Format("sweep: hub %s: ok", Value(unit[v<"Name">]).Chars()));
        if (!sweep.Call(v<"NextUnit">).AsBool()) return;
        Global()[v<"MenuState">] = Call(fn<"int64">, kHubScreen);
        Call(fn<"room_goto">, kMenuRoom);
    };
    if (Value(sweep[v<"Frame">]) - Value(sweep[v<"Since">]) > Value(kMostFrames)) {
        fail(Format("stuck on the way to the first fight (room %d, menu state %d, run state %s)", Value(g<"room">).AsInt32(),
                    Global()[v<"MenuState">].AsInt32(), Value(sweep.Call(v<"RunState">)).Chars())
                     .Chars());
        next();
        return;
    }
    // The run plays faster than the player's, as the sweep's own runs do.
    Call(script<"SweepSpeed">);
    const Value room = g<"room">;
    if (room == Value(kMenuRoom)) {
        if (step == 0) {
            // The hub: the shop's sections, then the hero's figure.
            oHub.Call(v<"Init">);
            const Value sections = oShop[v<"Section">];
            for (int32_t i = 0; i < sections.Call(v<"Length">).AsInt32(); ++i) oShop.Call(v<"SetSection">, i);
            for (Value figure : Value(oHub[v<"ListHeroBtn">]).Call(v<"GetArray">).Elements())
                if (Value(figure[v<"HeroNumb">]) == Value(unit[v<"Hero">])) figure.Call(v<"ClickFunc">);
            oHub[v<"btn_play">].Call(v<"ClickFunc">);
            sweep[v<"Step">] = 1;
            return;
        }
        if (step == 1) {
            // The map: the first title, then "Play".
            const Value titles = oMap[v<"LevelBtnList">];
            if (titles.Call(v<"Length">) > Value(0)) Value(titles.Call(v<"Find">, 0)).Call(v<"ClickFunc">);
            if (Value(oMap[v<"Select">]) == Value(noone)) {
                fail("the map shows no level");
                next();
                return;
            }
            oMap[v<"btn_play">].Call(v<"ClickFunc">);
            sweep[v<"Step">] = 2;
        }
        return;
    }
    if (room != Value(kRunRoom) || !Call(fn<"instance_exists">, oControl).AsBool()) return;
    if (!Value(oControl[v<"State">]).Call(v<"Is">, kFighting).AsBool()) return;
    // The first fight: each neutral stage of the level holds an event's first page.
    for (Value floor : Value(LevelControl[v<"Level">][v<"ArrayEvents">]).Elements())
        for (Value stage : floor.Call(v<"GetArray">).Elements())
            if (Value(stage[v<"Type">]) == Value(1) && !Value(stage[v<"Neutral">]).IsStruct()) fail("a neutral stage holds no event");
    ShowDebugMessage(Format("sweep: hub %s reached the first fight of %s", Value(unit[v<"Name">]).Chars(),
                            Value(Value(Global()[v<"ThisLevel">]).Call(v<"toString">)).String().Chars()));
    next();
}

}  // namespace sweep_fixture
