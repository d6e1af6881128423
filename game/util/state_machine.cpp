// The generic state machine the controllers drive their screens with: StructStateMachine holds
// the current and previous state and forwards the frame's calls to the current one; StructState
// is one state, a tag and six callbacks that do nothing until an owner assigns its own.
#include "runner/script/game_api/game_api.h"

namespace util {

using namespace zvs;

// The empty callback of a state, and the machine's StateEnd hook until an owner replaces it.
ZVS_FUNCTION_OF(StructState, Nothing) {}

// function StructState(_tag = 0) constructor { Tag = _tag; Update = ...; ... }
ZVS_CONSTRUCTOR(StructState) {
    const Value tag = Arg(0);
    self[v<"Tag">] = tag.IsUndefined() ? Value(0) : tag;
    self[v<"Update">] = Method(m::StructState::Nothing);
    self[v<"Draw">] = Method(m::StructState::Nothing);
    self[v<"Start">] = Method(m::StructState::Nothing);
    self[v<"Stop">] = Method(m::StructState::Nothing);
    self[v<"Event">] = Method(m::StructState::Nothing);
    self[v<"DrawForeground">] = Method(m::StructState::Nothing);
}

// Set(state): the state becomes current; nothing is called and Previous stays.
ZVS_METHOD(StructStateMachine, Set) { self[v<"Current">] = Arg(0); }

// Is(tag): -1 with no current state, else whether the current state's tag equals tag.
ZVS_METHOD(StructStateMachine, Is) {
    const Value current = self[v<"Current">];
    if (current == noone) return Value(-1);
    return Value(current[v<"Tag">] == Value(Arg(0)));
}

// Change(state): ends and stops the current state (if any), keeps it as Previous, and starts the
// new one, all before returning. Changing to the current state restarts it.
ZVS_METHOD(StructStateMachine, Change) {
    const Value state = Arg(0);
    if (self[v<"Current">] != noone) {
        self.Call(v<"StateEnd">);
        self[v<"Current">].Call(v<"Stop">);
    }
    self[v<"Previous">] = self[v<"Current">];
    self[v<"Current">] = state;
    self[v<"Current">].Call(v<"Start">);
}

// Update(), Draw(), Event(): the current state's callback of the same name, if there is a state.
ZVS_METHOD(StructStateMachine, Update) {
    const Value current = self[v<"Current">];
    if (current != noone) current.Call(v<"Update">);
}
ZVS_METHOD(StructStateMachine, Draw) {
    const Value current = self[v<"Current">];
    if (current != noone) current.Call(v<"Draw">);
}
ZVS_METHOD(StructStateMachine, Event) {
    const Value current = self[v<"Current">];
    if (current != noone) current.Call(v<"Event">);
}

// function StructStateMachine() constructor { Previous = noone; Current = noone; StateEnd = ...; Set = ...; ... }
// (its methods above are bound after the body)
ZVS_CONSTRUCTOR(StructStateMachine) {
    self[v<"Previous">] = noone;
    self[v<"Current">] = noone;
    self[v<"StateEnd">] = Method(m::StructState::Nothing);
}

}  // namespace util
