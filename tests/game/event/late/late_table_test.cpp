// The late events as the table builds them: each event's pages under its key, its first page in
// the pool under its id (the follow-ups nowhere in it), each page's answers (their keys, where
// they lead, which have a click, an availability or a goto function) and which pages run a start
// function on entry or show the gold.
#include <string>

#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace late_table_test {

using namespace zvs;

// Flattens an event's page graph into one string, so a whole event is checked by a single
// comparison and a failure prints the built and the expected graph side by side. Described() only
// reads the table: it enters no page and runs no click, availability or goto function.
class LateEventsTable : public LateEventWorld {
protected:
    // Compares the functions behind the two methods and ignores what each is bound to. Pages that
    // carry the same default start function bound to different structs therefore all count as
    // default.
    bool IsDefault(const Value& method, const char* function) {
        return top->Call(fn<"method_get_index">, method) == top->Call(fn<"method_get_index">, ScriptByName(function));
    }
    // "<page key>[*: a start function][g: shows the gold]:<answer key>><where>[+c][+a][+f],..."
    // for each page with answers, " | " between; where: the page's key, or the word.
    std::string Described(const char* event) {
        const Value pages = top->Call(fn<"variable_struct_get">, table.Get(), event);
        std::string out;
        for (Value page : pages.Elements()) {
            // StartFunc is read on blank pages too, so having one says nothing. A page counts as
            // started only when its function differs from the default one.
            const bool started = !IsDefault(page[v<"StartFunc">], "anon@Nothing@StructEvent");
            // Drops the blank pages that fill out an event's array: TowerSix has nine pages and
            // four are described, so five end here. A page with a start function but no answers
            // would still be printed, as its key, "*:" and nothing after.
            if (Value(page[v<"Answers">]).Length() == 0 && !started) continue;
            out += out.empty() ? "" : " | ";
            // Pages are named by their Text key and not by index, so the string does not show
            // where the skipped blank pages sit.
            out += Text(page[v<"Text">]);
            if (started) out += "*";
            // No row below expects the "g" mark, so a described page that begins to show the gold
            // fails its row.
            if (Value(page[v<"ShowGold">]).AsBool()) out += "g";
            out += ":";
            bool first = true;
            for (Value answer : Value(page[v<"Answers">]).Elements()) {
                out += first ? "" : ",";
                first = false;
                const Value go = answer[v<"Goto">];
                // Goto holds either the target page or a plain word. TowerSix0_A1 holds a page
                // whose Text is TowerSix1 and gives "TowerSix0_A1>TowerSix1"; KeepRunning holds a
                // word and gives "KeepRunning>End". Only the target's key is read, so a page that
                // leads back to itself, as YouDied0 does, causes no endless walk.
                out += Text(answer[v<"Text">]) + ">" + (go.IsStruct() ? Text(go[v<"Text">]) : Text(go));
                // The test is whether the member exists, not what it holds or returns. The marks
                // come in this fixed order, so ClawMachine0_A3, which has all three, must be
                // written "+c+a+f" in the row.
                for (const auto& [member, mark] : {std::pair{"ClickFunc", "+c"}, std::pair{"AvailableFunc", "+a"}, std::pair{"GotoFunc", "+f"}})
                    if (top->Call(fn<"variable_struct_exists">, answer, member).AsBool()) out += mark;
            }
        }
        return out;
    }
};

// The string and the page count complete each other: the string leaves blank pages out, and the
// count alone would not notice a changed link. Changing an event's pages, answers or links means
// changing its row here.
TEST_F(LateEventsTable, EachEventsPagesAnswersAndLinks) {
    struct Case {
        const char* event;
        // Serves both as the first page's Id and as its index in the pool's array.
        int32_t id;  // -1: none
        // Counts the blank pages as well: RunForest has 12, of which ten are described.
        int32_t pages;
        const char* described;
    };
    // An answer's key need not start with its own page's key. ClawMachine4 offers ClawMachine0_A3
    // again, and YouDiedChadEdition1 uses YouDiedChadEdition0_A2.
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
        {"GenericEvent", 117, 9,
         "GenericEvent0:GenericEvent0_A1>GenericEvent1,GenericEvent0_A2>GenericEvent2,GenericEvent0_A3>GenericEvent3,"
         "GenericEvent0_A4>GenericEvent4 | GenericEvent1*:KeepRunning>End | GenericEvent2*:KeepRunning>End | "
         "GenericEvent3*:KeepRunning>End | GenericEvent4*:KeepRunning>End"},
        {"RunForest", 118, 12,
         "RunForest0:RunForest0_A1>RunForest1,RunForest0_A2>RunForest8 | RunForest1:RunForest1_A1>RunForest2,RunForest1_A2>RunForest3 | "
         "RunForest2*:KeepRunning>End | RunForest3:RunForest3_A1>RunForest4,RunForest3_A2>RunForest5 | RunForest4*:KeepRunning>End | "
         "RunForest5:RunForest5_A1>RunForest6,RunForest5_A2>RunForest7 | RunForest6*:KeepRunning>End | RunForest7*:KeepRunning>End | "
         "RunForest8:RunForest8_A1>RunForest9+c,RunForest8_A2>RunForest9+c,RunForest8_A3>RunForest9+c | RunForest9*:KeepRunning>End"},
        {"CurseDevConsole", 119, 9,
         "CurseDevConsole0:CurseDevConsole0_A1>CurseDevConsole1,CurseDevConsole0_A2>CurseDevConsole2 | CurseDevConsole1*:KeepRunning>End | "
         "CurseDevConsole2*:KeepRunning>End"},
        {"FinalBoss", 120, 9, "FinalBoss0:FinalBoss0_A1>FinalBoss1,FinalBoss0_A2>FinalBoss1 | FinalBoss1*:KeepRunning>End"},
        {"ZevivuDestroyer", 121, 9,
         "ZevivuDestroyer0:ZevivuDestroyer0_A1>ZevivuDestroyer1,ZevivuDestroyer0_A2>ZevivuDestroyer2,ZevivuDestroyer0_A3>ZevivuDestroyer3 | "
         "ZevivuDestroyer1*:KeepRunning>End | ZevivuDestroyer2*:KeepRunning>End | "
         "ZevivuDestroyer3:ZevivuDestroyer3_A1>ZevivuDestroyer4+c,ZevivuDestroyer3_A2>ZevivuDestroyer4+c,ZevivuDestroyer3_A3>ZevivuDestroyer4+c,"
         "ZevivuDestroyer3_A4>ZevivuDestroyer4+c | ZevivuDestroyer4*:KeepRunning>End"},
        {"Jogging", 122, 9,
         "Jogging0:Jogging0_A1>Jogging1,Jogging0_A2>Jogging2,Jogging0_A3>Jogging3,Jogging0_A4>Jogging4 | Jogging1*:KeepRunning>End | "
         "Jogging2*:KeepRunning>End | Jogging3*:KeepRunning>End | Jogging4*:KeepRunning>End"},
        {"Pockets", 123, 9,
         "Pockets0:Pockets0_A1>Pockets1,Pockets0_A2>Pockets2,Pockets0_A3>Pockets3,Pockets0_A4>Pockets4 | Pockets1*:KeepRunning>End | "
         "Pockets2*:KeepRunning>End | Pockets3*:KeepRunning>End | Pockets4*:KeepRunning>End"},
        {"ManyArtifacts", 124, 9,
         "ManyArtifacts0:ManyArtifacts0_A1>ManyArtifacts1 | ManyArtifacts1:ManyArtifacts1_A1>ManyArtifacts2 | "
         "ManyArtifacts2:ManyArtifacts2_A1>ManyArtifacts3+c,ManyArtifacts2_A2>ManyArtifacts3+c,ManyArtifacts2_A3>ManyArtifacts3+c,"
         "ManyArtifacts2_A4>ManyArtifacts4 | ManyArtifacts3*:KeepRunning>End | ManyArtifacts4*:KeepRunning>End"},
        {"RPGTwo", 125, 9,
         "RPGTwo0:RPGTwo0_A1>RPGTwo1,RPGTwo0_A2>RPGTwo2,RPGTwo0_A3>RPGTwo3 | RPGTwo1*:KeepRunning>End | RPGTwo2*:KeepRunning>End | "
         "RPGTwo3*:KeepRunning>End"},
        {"StrategyAgainstZevivu", 126, 9,
         "StrategyAgainstZevivu0:StrategyAgainstZevivu0_A1>StrategyAgainstZevivu1,StrategyAgainstZevivu0_A2>StrategyAgainstZevivu2,"
         "StrategyAgainstZevivu0_A3>StrategyAgainstZevivu3,StrategyAgainstZevivu0_A4>StrategyAgainstZevivu4 | "
         "StrategyAgainstZevivu1*:KeepRunning>End | StrategyAgainstZevivu2*:KeepRunning>End | StrategyAgainstZevivu3*:KeepRunning>End | "
         "StrategyAgainstZevivu4*:KeepRunning>End"},
        {"MeatPitWin", -1, 9, "MeatPitWin0:MeatPitWin0_A1>End+c"},
    };
    const Value pool = table.Get()[v<"AllArray">];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(Described(c.event), c.described);
        EXPECT_EQ(Value(top->Call(fn<"variable_struct_get">, table.Get(), c.event)).Length(), c.pages);
        const Value first = Page(c.event, 0);
        // Ids are compared as text, so a follow-up's first page must read "-1".
        EXPECT_EQ(Text(first[v<"Id">]), std::to_string(c.id));
        // Keeps the -1 of a follow-up from being used as an array index.
        if (c.id >= 0) {
            // The pool must hold this very page at its own id, TowerSix's at index 88 for example.
            EXPECT_TRUE(Value(pool[c.id]) == first);
        }
        // For an event with an id the left side is already true and the loop checks nothing. For a
        // follow-up it compares every pool entry with the event's first page; its later pages are
        // not searched for.
        for (Value entry : pool.Elements()) EXPECT_TRUE(c.id >= 0 || !(entry == first)) << "a follow-up event is in the pool";
    }
}

}  // namespace late_table_test
}  // namespace game_test
