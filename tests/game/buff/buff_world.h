// What the buff tests share: a fight controller stand-in (object 2 with the run-wide buff lists
// and the clear pass), a fighter stand-in holding its FighterBuffs, and handlers that record
// what they hear and then do one thing to the lists (leave, clear, end, bring in another buff).
#pragma once

#include <string>
#include <vector>

#include "runner/instance/event_lists.h"
#include "game/objects.h"
#include "tests/game/test_world.h"

namespace game_test {

// Every handler call the recording handlers saw, in order ("A", "A(x)", "rattle A" ...).
std::vector<std::string>& BuffHeard();

class BuffWorld : public TestWorld {
protected:
    static constexpr int32_t kFightObject = objects::Fight.Index();

    void SetUp() override {
        TestWorld::SetUp();
        if (HasFatalFailure()) return;
        BuffHeard().clear();
        Object(kFightObject, "Fight", {{EVENT_CREATE, 0, "zvs_Object_BuffTestFight_Create_0"}});
        Room(0, "rFight", {kFightObject});
        Start();
        top->Global()[v<"TimeCoefficient">] = 1;
    }

    // A fighter stand-in named name, with its Buffs component.
    Value Fighter(const char* name) { return New(script<"BuffTestFighter">, name); }
    // A buff named name whose handler member `handler` records and then does `then` ("" nothing,
    // "unsub" leaves `walked`, "clear", "end", "join": `joiner` subscribes to `walked`).
    Value MakeBuff(const char* name) {
        Value buff = New(script<"Buff">);
        buff[v<"Name">] = name;
        return buff;
    }
    void Hear(Value& buff, const VarName& handler, const char* then = "", const Value& walked = Value(),
              const Value& joiner = Value()) {
        buff[v<"Then">] = then;
        buff[v<"Walked">] = walked;
        buff[v<"Joiner">] = joiner;
        Obj(buff.Object())[handler] = top->Method(script<"BuffTest_Handler">, buff.Object());
    }
    // The fight controller's lists, and its clear pass.
    Value FightList(const VarName& list) { return Value(Value(kFightObject)[list]); }
    void ClearPass() { Call(script<"BuffTest_ClearPass">); }
    // The names of a list's buffs, "A,B".
    static std::string Names(const Value& list) {
        std::string out;
        const int32_t n = list.Call(v<"Length">).AsInt32();
        for (int32_t i = 0; i < n; ++i) out += (i ? "," : "") + Text(list.Call(v<"Find">, i)[v<"Name">]);
        return out;
    }
    static std::string Heard() {
        std::string out;
        for (size_t i = 0; i < BuffHeard().size(); ++i) out += (i ? " " : "") + BuffHeard()[i];
        return out;
    }
};

}  // namespace game_test
