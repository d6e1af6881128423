// A stand-in for the fighter's drawing until it can be written (its hurt and lunge curves and
// sprite speeds have no built-ins yet): what the fight's timing depends on is kept, a hit-stop on
// every strike at normal speed and five frozen frames on a death, and the drawn position eases.
#include "runner/script/game_api/game_api.h"

namespace fighter_draw_double {

using namespace zvs;

constexpr int kObjSound = 44;
constexpr int kObjTime = 29;

ZVS_CONSTRUCTOR(FighterDraw) {
    self[v<"Fighter">] = Value(other);
    self[v<"State">] = "Idle";
    self[v<"ListEffects">] = New(script<"List">);
    self[v<"XDraw">] = 0;
    self[v<"YDraw">] = 0;
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"FighterX">] = 0;
    self[v<"SpriteHeight">] = 96;
    self[v<"hits_shown">] = 0;
}
ZVS_METHOD(FighterDraw, Attacked) {
    Value(kObjSound).Call(v<"Play">, Value(self[v<"Fighter">])[v<"SoundAttack">]);
    if (Global()[v<"TimeCoefficient">].AsReal() >= 1) Value(kObjTime).Call(v<"Slow">, 0);
}
ZVS_METHOD(FighterDraw, GetDamage) { self[v<"hits_shown">] = Value(self[v<"hits_shown">]) + 1; }
ZVS_METHOD(FighterDraw, Died) {
    self[v<"State">] = "PreDied";
    Value(kObjTime).Call(v<"Pause">, 5);
}
ZVS_METHOD(FighterDraw, FightStart) {
    if (!(Value(self[v<"State">]) == Value("Died"))) self[v<"State">] = "Fight";
}
ZVS_METHOD(FighterDraw, Update) {
    const Value fighter = self[v<"Fighter">];
    self[v<"XDraw">] = Value(self[v<"XDraw">]) + (Value(fighter[v<"x">]) - self[v<"XDraw">]) / 10;
    self[v<"YDraw">] = Value(self[v<"YDraw">]) + (Value(fighter[v<"y">]) - self[v<"YDraw">]) / 10;
    self[v<"X">] = self[v<"XDraw">];
    self[v<"Y">] = self[v<"YDraw">];
    self[v<"FighterX">] = self[v<"X">];
}
ZVS_METHOD(FighterDraw, UpdateEffects) {}
// Drawing leaves a trace the tests read: each call appends "<what>:<Name>;" to the global.
ZVS_METHOD(FighterDraw, DrawFighter) {
    Global()[v<"test_draws">] = Value(Global()[v<"test_draws">]) + Value("body:") + Value(self[v<"Fighter">])[v<"Name">] + Value(";");
}
ZVS_METHOD(FighterDraw, DrawEffects) {
    Global()[v<"test_draws">] = Value(Global()[v<"test_draws">]) + Value("effects:") + Value(self[v<"Fighter">])[v<"Name">] + Value(";");
}
ZVS_METHOD(FighterDraw, DrawUI) {
    Global()[v<"test_draws">] = Value(Global()[v<"test_draws">]) + Value("ui:") + Value(self[v<"Fighter">])[v<"Name">] + Value(";");
}
ZVS_METHOD(FighterDraw, DrawPetUI) {
    Global()[v<"test_draws">] = Value(Global()[v<"test_draws">]) + Value("petui:") + Value(self[v<"Fighter">])[v<"Name">] + Value(";");
}

}  // namespace fighter_draw_double
