// LevelMeatPit: six floors of five stages, each opening on a neutral event and closing on one of
// Zevivu's forms; until the player has completed it once, a run starts with the toilet Zevivu.
// Fights are dealt from shuffled pools; the first six events are six gifts against Zevivu, each
// once, the later ones the curse and odd events, drawn again and again. The hero's own extra
// artifacts join the run's pool when the level is made.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(LevelMeatPit, FillPools);
ZVS_DECLARE_METHOD(LevelMeatPit, AddHeroArtifacts);
ZVS_DECLARE_METHOD(LevelMeatPit, Boss);
ZVS_DECLARE_METHOD(LevelMeatPit, DrawRoom);

// function LevelMeatPit() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelMeatPit) {
    using encounter_pools::Array;
    Inherit(script<"LevelTemplate">);
    // The first floor has two events around its fights; the others one, first.
    self[v<"StageTypes">] = Array(*this, {Array(*this, {1, 0, 0, 1, 2}), Array(*this, {1, 0, 0, 0, 2}), Array(*this, {1, 0, 0, 0, 2}),
                                          Array(*this, {1, 0, 0, 0, 2}), Array(*this, {1, 0, 0, 0, 2}), Array(*this, {1, 0, 0, 0, 2})});
    self[v<"spr_wall">] = Array(*this, {456, 456, 456, 456, 456, 1077});
    self[v<"spr_floor">] = Array(*this, {1085, 1085, 1085, 1231, 184, 184});
    self[v<"spr_bottom">] = Array(*this, {1087, 1087, 1087, 1087, 1087, 1087});
    self[v<"spr_back_door">] = Array(*this, {500, 500, 500, 500, 500, 274});
    self[v<"spr_door">] = Array(*this, {849, 560, 383, 400, 1252, 901});
    self[v<"spr_light">] = Array(*this, {813, 813, 813, 813, 813, 813});
    // Calm, transition, then a fight and a boss track per floor.
    self[v<"Music">] = Array(*this, {163, 130, Array(*this, {39, 90}), Array(*this, {169, 243}), Array(*this, {71, 172}),
                                     Array(*this, {64, 141}), Array(*this, {51, 138}), Array(*this, {212, 218})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelMeatPit, toString) { return Value(text<"MeatPit">); }

// Create(): every pool built whole and shuffled, the gifts in an order of this build, the extra
// events as listed (SetNeutral shuffles them when it needs them), the hero's artifacts.
ZVS_METHOD(LevelMeatPit, Create) {
    using namespace encounter_pools;
    Call(m::LevelMeatPit::FillPools);
    ShufflePools(*this);
    self[v<"array_events">] = Call(fn<"array_shuffle">, Ids(*this, {121, 122, 123, 124, 125, 126}));
    self[v<"array_extra_events">] = Ids(*this, {106, 109, 117, 118, 116, 111});
    Call(m::LevelMeatPit::AddHeroArtifacts);
}

// SetEnemies(floor, stage): the last encounter of the floor's pool (the empty opening pool at
// floor 0 stage 0, which this level's layout never asks for). A pool emptied by fights added
// during the run gives a fight without enemies.
ZVS_METHOD(LevelMeatPit, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetNeutral(floor, stage = -1): the next of the gifts while any is left, then one of the extra
// events, drawn anew each time; neither argument matters.
ZVS_METHOD(LevelMeatPit, SetNeutral) {
    Value gifts = self[v<"array_events">];
    if (gifts.Length() > 0) {
        self[v<"event_id">] = Call(fn<"array_pop">, gifts);
    } else {
        self[v<"array_extra_events">] = Call(fn<"array_shuffle">, self[v<"array_extra_events">]);
        self[v<"event_id">] = Value(self[v<"array_extra_events">])[0];
    }
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[Value(self[v<"event_id">]).AsInt32()];
}

// PostInit(): before the first completion, a fight against the toilet Zevivu opens the first
// floor (the stage walk is done: the layout row and the floor's list take it together).
ZVS_METHOD(LevelMeatPit, PostInit) {
    if (Value(Meta[v<"Levels">][v<"MeatPit">][v<"Completed">]).AsBool()) return;
    const Value enemies = New(script<"List">);
    enemies.Call(v<"Add">, New(script<"ZadedOdavidToilet">));
    const Value stage = Struct({{v<"Enemies">, enemies}, {v<"Type">, 0}});
    Value layout = self[v<"StageTypes">];
    Value first = layout[0];
    Call(fn<"array_insert">, first, 0, 0);
    layout[0] = first;
    self[v<"StageTypes">] = layout;
    Value(self[v<"Events">]).Call(v<"Insert">, 0, stage);
}

ZVS_METHOD(LevelMeatPit, SetBoss) { return Call(m::LevelMeatPit::Boss, Arg(0)); }

ZVS_METHOD(LevelMeatPit, Draw) { Call(m::LevelMeatPit::DrawRoom); }

}  // namespace level
