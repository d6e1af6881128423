// The late events as the table builds them: each event's pages under its key, its first page in
// the pool under its id (the follow-ups nowhere in it), each page's answers (their keys, where
// they lead, which have a click, an availability or a goto function) and which pages run a start
// function on entry or show the gold.
#include <string>

#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace late_table_test {

using namespace zvs;

class LateEventsTable : public LateEventWorld {
protected:
    bool IsDefault(const Value& method, const char* function) {
        return top->Call(fn<"method_get_index">, method) == top->Call(fn<"method_get_index">, ScriptByName(function));
    }
    // "<page key>[*: a start function][g: shows the gold]:<answer key>><where>[+c][+a][+f],..."
    // for each page with answers, " | " between; where: the page's key, or the word.
    std::string Described(const char* event) {
        const Value pages = top->Call(fn<"variable_struct_get">, table.Get(), event);
        std::string out;
        for (Value page : pages.Elements()) {
            const bool started = !IsDefault(page[v<"StartFunc">], "anon@Nothing@StructEvent");
            if (Value(page[v<"Answers">]).Length() == 0 && !started) continue;
            out += out.empty() ? "" : " | ";
            out += Text(page[v<"Text">]);
            if (started) out += "*";
            if (Value(page[v<"ShowGold">]).AsBool()) out += "g";
            out += ":";
            bool first = true;
            for (Value answer : Value(page[v<"Answers">]).Elements()) {
                out += first ? "" : ",";
                first = false;
                const Value go = answer[v<"Goto">];
                out += Text(answer[v<"Text">]) + ">" + (go.IsStruct() ? Text(go[v<"Text">]) : Text(go));
                for (const auto& [member, mark] : {std::pair{"ClickFunc", "+c"}, std::pair{"AvailableFunc", "+a"}, std::pair{"GotoFunc", "+f"}})
                    if (top->Call(fn<"variable_struct_exists">, answer, member).AsBool()) out += mark;
            }
        }
        return out;
    }
};

TEST_F(LateEventsTable, EachEventsPagesAnswersAndLinks) {
    struct Case {
        const char* event;
        int32_t id;  // -1: none
        int32_t pages;
        const char* described;
    };
    const Case cases[] = {
        {"TowerSix", 88, 9,
         "TowerSix0:TowerSix0_A1>TowerSix1,TowerSix0_A2>TowerSix2,TowerSix0_A3>TowerSix3 | TowerSix1*:TowerSix1_A1>End | "
         "TowerSix2*:KeepRunning>End | TowerSix3*:TowerSix3_A1>End"},
        {"TowerSeven", 89, 9,
         "TowerSeven0:TowerSeven0_A1>TowerSeven1,TowerSeven0_A2>TowerSeven2,TowerSeven0_A3>TowerSeven3 | TowerSeven1*:TowerSeven1_A1>End | "
         "TowerSeven2*:KeepRunning>End | TowerSeven3:KeepRunning>End"},
        {"Excalibur", 90, 9,
         "Excalibur0:Excalibur0_A1>Function+f,Excalibur0_A2>Excalibur3,Excalibur0_A3>Excalibur4+a | Excalibur1*:KeepRunning>End | "
         "Excalibur2:KeepRunning>End | Excalibur3*:KeepRunning>End | Excalibur4*:KeepRunning>End"},
        {"ExcaliburPartTwo", -1, 9,
         "ExcaliburPartTwo0:ExcaliburPartTwo0_A1>ExcaliburPartTwo1 | "
         "ExcaliburPartTwo1:ExcaliburPartTwo1_A1>ExcaliburPartTwo2,ExcaliburPartTwo1_A2>ExcaliburPartTwo5+a,ExcaliburPartTwo1_A3>End | "
         "ExcaliburPartTwo2:ExcaliburPartTwo2_A1>Function+f,ExcaliburPartTwo2_A2>ExcaliburPartTwo2 | "
         "ExcaliburPartTwo3*:KeepRunning>End | ExcaliburPartTwo4:KeepRunning>End | ExcaliburPartTwo5*:KeepRunning>End"},
        {"ClawMachine", 99, 9,
         "ClawMachine0:ClawMachine0_A1>ClawMachine1,ClawMachine0_A2>ClawMachine2,ClawMachine0_A3>Function+c+a+f | "
         "ClawMachine1*:KeepRunning>End | ClawMachine2*:KeepRunning>End | ClawMachine3*:KeepRunning>End | "
         "ClawMachine4:ClawMachine0_A3>Function+c+a+f,KeepRunning>End"},
        {"ClawMachineWin", -1, 1, "ClawMachineWin0*:KeepRunning>End"},
        {"BombBand", 103, 9,
         "BombBand0:BombBand0_A1>BombBand1,BombBand0_A2>BombBand3 | BombBand1:BombBand1_A1>BombBand2 | BombBand2*:KeepRunning>End | "
         "BombBand3:BombBand3_A1>End+c,BombBand3_A2>End+c,BombBand3_A3>End+c"},
        {"YouDied", 105, 9,
         "YouDied0*:YouDied0_A1>YouDied0,YouDied0_A2>YouDied1 | YouDied1:YouDied1_A1>YouDied2 | YouDied2:YouDied2_A1>End"},
        {"YouDiedChadEdition", -1, 3,
         "YouDiedChadEdition0:YouDiedChadEdition0_A1>YouDiedChadEdition0,YouDiedChadEdition0_A2>YouDiedChadEdition1 | "
         "YouDiedChadEdition1:YouDiedChadEdition0_A2>End"},
    };
    const Value pool = table.Get()[v<"AllArray">];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(Described(c.event), c.described);
        EXPECT_EQ(Value(top->Call(fn<"variable_struct_get">, table.Get(), c.event)).Length(), c.pages);
        const Value first = Page(c.event, 0);
        EXPECT_EQ(Text(first[v<"Id">]), std::to_string(c.id));
        if (c.id >= 0) {
            EXPECT_TRUE(Value(pool[c.id]) == first);
        }
        for (Value entry : pool.Elements()) EXPECT_TRUE(c.id >= 0 || !(entry == first)) << "a follow-up event is in the pool";
    }
}

}  // namespace late_table_test
}  // namespace game_test
