// The states between fights: each opens its screen (the break screen with its card reward, the
// artifact or curse reward, the hero change, the path choice, the neutral event) and undoes its
// own settings when it stops; the screen, once the player is done, reaches the state's Event,
// which picks what follows. A floor's end runs the artifact reward, the hero change and the path
// choice where the level asks for them, the card reward, then the floor change.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace run_reward_states_cpp {
template <class F>
void Change(F& f, const VarName& state) {
    const Value machine = f.self[v<"State">];
    machine.Call(v<"Change">, Value(machine[state]));
}
// A screen's opening: the scene dimmed, the screen active, the hand in the given layout.
void Open(const ObjectType& screen, const char* hand) {
    oBlackScreen[v<"On">] = true;
    screen.Call(v<"Activate">);
    oHand[v<"CardShow">] = hand;
}
}  // namespace run_reward_states_cpp

// The dimming off and the hand back: the Stop of every screen state but the event's.
ZVS_FUNCTION_OF(oControl, ScreenStop) {
    oBlackScreen[v<"On">] = false;
    oHand[v<"CardShow">] = "Yes";
}

// --- GetNewCards ---

ZVS_FUNCTION_OF(oControl, GetNewCardsStart) {
    oBlackScreen[v<"On">] = true;
    oCardBreak.Call(v<"Activate">);
    oHand[v<"CanSelect">] = true;
    oHand[v<"CardShow">] = "So so";
}
// Within a floor the next fight; at a floor's first stage (the floor's end came before) the
// floor change.
ZVS_FUNCTION_OF(oControl, GetNewCardsEvent) {
    if (Value(LevelControl[v<"Level">][v<"Stage">]) > Value(0)) run_reward_states_cpp::Change(*this, v<"Fighting">);
    else run_reward_states_cpp::Change(*this, v<"NextFloor">);
}

// --- GetNewArtifact ---

ZVS_FUNCTION_OF(oControl, GetNewArtifactStart) { run_reward_states_cpp::Open(oArtifactGiver, "No"); }

// The floor's end: in New Game Plus the last floor leads to the next level of the catalogue,
// otherwise the level goes to its next floor, through the hero change and the path choice when
// the level asks for them. The standing is uploaded once the next state has started.
ZVS_FUNCTION_OF(oControl, GetNewArtifactEvent) {
    using run_reward_states_cpp::Change;
    if (LevelControl.Call(v<"CheckEndFloor">).AsBool() && Value(Meta[v<"PlusMode">]).AsBool()) {
        Meta[v<"PlusRunStarted">] = true;
        Meta[v<"PlusHeroSelected">] = Meta[v<"HeroChosen">];
        Meta[v<"PlusLevelCompleted">] += 1;
        Meta.Call(v<"SetLevel">, Value(Meta[v<"Levels">][v<"All">]).Call(v<"Find">, Meta[v<"PlusLevelCompleted">]));
        self[v<"new_level">] = Meta[v<"LevelStructChosen">][v<"Level">];
        Change(*this, v<"ChangeLevel">);
        self.Call(v<"EndPlusRun">);
        return;
    }
    const Value level = Global()[v<"ThisLevel">];
    level.Call(v<"FloorUp">);
    LevelControl.Call(v<"NextStage">);
    if (Value(level[v<"ChangeHero">]).AsBool()) Change(*this, v<"ChangeHero">);
    else if (Value(level[v<"ChangePath">]).AsBool()) Change(*this, v<"ChangePath">);
    else Change(*this, v<"GetNewCards">);
    self.Call(v<"EndPlusRun">);
}

// --- ChangeHero, ChangePath ---

ZVS_FUNCTION_OF(oControl, ChangeHeroStart) { run_reward_states_cpp::Open(oChangeHero, "No"); }
ZVS_FUNCTION_OF(oControl, ChangeHeroEvent) {
    if (Value(Global()[v<"ThisLevel">][v<"ChangePath">]).AsBool()) run_reward_states_cpp::Change(*this, v<"ChangePath">);
    else run_reward_states_cpp::Change(*this, v<"GetNewCards">);
}
ZVS_FUNCTION_OF(oControl, ChangePathStart) { run_reward_states_cpp::Open(oChangePath, "No"); }
ZVS_FUNCTION_OF(oControl, ChangePathEvent) { run_reward_states_cpp::Change(*this, v<"GetNewCards">); }

// --- Neutral ---

// The event is shown over the fight scene, whose machine runs (it is not restarted when it
// already does); the dimming is left alone.
ZVS_FUNCTION_OF(oControl, NeutralStart) {
    oHand[v<"CardShow">] = "So so";
    const Value fight = Fight[v<"State">];
    if (Value(fight[v<"Current">]) != Value(fight[v<"Run">])) fight.Call(v<"Change">, Value(fight[v<"Run">]));
    oNeutral.Call(v<"Activate">, Value(LevelControl[v<"CurrentEvent">][v<"Neutral">]));
}
ZVS_FUNCTION_OF(oControl, NeutralStop) { oHand[v<"CardShow">] = "Yes"; }
ZVS_FUNCTION_OF(oControl, NeutralEvent) { run_reward_states_cpp::Change(*this, v<"Progress">); }

}  // namespace run
