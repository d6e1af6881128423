// The stand-ins of buff_world.h: the fight controller's lists and clear pass, a fighter, and the
// recording handlers.
#include "tests/game/buff/buff_world.h"

namespace game_test {

using namespace zvs;

std::vector<std::string>& BuffHeard() {
    static std::vector<std::string> heard;
    return heard;
}

namespace buff_world {

std::string TextOf(const Value& value) {
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}

// The fight controller's run-wide buff lists, as its Create event makes them.
ZVS_EVENT(BuffTestFight, Create, 0) {
    self[v<"ListBuffFightEnd">] = New(script<"List">);
    self[v<"ListBuffDeadInBattle">] = New(script<"List">);
    self[v<"ListBuffPrePreCardPlay">] = New(script<"List">);
    self[v<"ListBuffPreCardPlay">] = New(script<"List">);
    self[v<"ListBuffCardPlay">] = New(script<"List">);
    self[v<"ListBuffCardDiscard">] = New(script<"List">);
    self[v<"ListBuffFightStart">] = New(script<"List">);
    self[v<"ListBuffStateEnd">] = New(script<"List">);
    self[v<"ListBuffLevelWin">] = New(script<"List">);
    self[v<"ListBuffUpdate">] = New(script<"List">);
    self[v<"ListBuffTimelessUpdate">] = New(script<"List">);
    self[v<"ListBuffEventChoice">] = New(script<"List">);
    self[v<"ListBuffTakeArtifact">] = New(script<"List">);
    self[v<"ListBuffTakeDamage">] = New(script<"List">);
    self[v<"ListActiveEvent">] = New(script<"List">);
    self[v<"ListBuffClear">] = New(script<"List">);
}

// The controller's clear pass: over a snapshot of the queue, Clear each buff, then drop the entry.
ZVS_SCRIPT(BuffTest_ClearPass) {
    const Value queue = Value(2)[v<"ListBuffClear">];
    const Value snapshot = queue.Call(v<"GetArray">);
    for (Value queued : snapshot.Elements()) {
        queued.Call(v<"Clear">);
        queue.Call(v<"Remove">, queued);
    }
}

ZVS_CONSTRUCTOR(BuffTestFighter) {
    self[v<"Name">] = Arg(0);
    self[v<"Buffs">] = New(script<"FighterBuffs">);
}

// Records "Name" with its arguments ("A(x,y)"), then does what the buff's Then says.
ZVS_SCRIPT(BuffTest_Handler) {
    std::string heard = TextOf(self[v<"Name">]);
    if (ArgCount() > 0) {
        heard += "(";
        for (int32_t i = 0; i < ArgCount(); ++i) {
            const Value arg = Arg(i);
            heard += (i ? "," : "") + (arg.IsStruct() ? TextOf(arg[v<"Name">]) : TextOf(arg));
        }
        heard += ")";
    }
    BuffHeard().push_back(heard);
    const Value then = self[v<"Then">];
    if (then == text<"unsub">) Obj(self).Call(v<"Unsub">, self[v<"Walked">]);
    if (then == text<"clear">) Obj(self).Call(v<"Clear">);
    if (then == text<"end">) Obj(self).Call(v<"End">);
    if (then == text<"clearjoiner">) Value(self[v<"Joiner">]).Call(v<"Clear">);
    if (then == text<"join">) Value(self[v<"Joiner">]).Call(v<"Sub">, self[v<"Walked">]);
}

// The walkers the tests hand to a List's Foreach, as the raisers of those events do.
ZVS_SCRIPT(BuffTest_PlayCard) { Arg(0).Call(v<"CardPlay">, "card"); }
ZVS_SCRIPT(BuffTest_FightEnd) { Arg(0).Call(v<"FightEnd">); }

// An Activate that looks its own buff up on the owner, then subscribes to GetBuff.
ZVS_SCRIPT(BuffTest_ActivateLooksUp) {
    const Value found = Value(self[v<"Owner">])[v<"Buffs">].Call(v<"FindByName">, self[v<"Name">]);
    BuffHeard().push_back(TextOf(self[v<"Name">]) + (found == Value(noone) ? "(found noone)" : "(found it)"));
    Obj(self).Call(v<"SubGetBuff">);
}

}  // namespace buff_world
}  // namespace game_test
