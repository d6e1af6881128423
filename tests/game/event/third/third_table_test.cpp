// The tower and bridge events as the table builds them: each event's pages (how many, their keys,
// which run a start function and which show their own bottom line), its answers (their keys,
// where they lead, which have a click function), and its first page in the pool under its id;
// the follow-up of the robot has none.
#include <string>

#include "tests/game/event/third/third_world.h"

namespace game_test {
namespace third_table_test {

using namespace zvs;

// Adds nothing to ThirdWorld; it gives these tests a suite name of their own, while each still
// runs on a fresh fixture after ThirdWorld::SetUp.
class ThirdEventsTable : public ThirdWorld {};

// Compares three views of each event: the text that Described makes of its pages, the raw page
// count, and the first page's Id with its place in the pool. The text leaves out pages that have
// neither answers nor a start function, so only the raw count notices when such a page is added or
// lost.
TEST_F(ThirdEventsTable, EachEventsPagesAnswersAndLinks) {
    struct Case {
        // The event's member name in the table, used for lookup. Page texts need not share it:
        // ComicGuys holds pages whose texts start with FunnyGuys.
        const char* event;
        // Both the Id expected on the first page and that page's index in the pool, so moving an
        // event in the pool means changing its Id as well.
        int32_t id;  // -1: none
        // The full length of the page array, blank pages included. VoiceInHead has 9 although its
        // text shows only 0 to 6, so two of its pages have no answers and keep the default start
        // function.
        int32_t pages;
        // Pages are joined by " | ", each as its text, "*" if it has its own start function, "$"
        // if it has its own bottom line, then ":" and the answers as text>target, joined by
        // commas. "+c" marks a click function and "+a" an availability function. No row contains
        // "+a", so giving one of these answers an AvailableFunc fails the test.
        const char* described;
    };
    // In OldWorld, "OldWorld2*:OldWorld2_A1>OldWorld3,OldWorld2_A2>End+c" reads: the page runs a
    // start function, its first answer opens OldWorld3, and its second ends the event after
    // running a click function. A target is the text of the page it leads to, or a plain word such
    // as End or Stay Here. "..." is a real text too, for answers and for one page of
    // EternalResistance, where "EternalResistance1_A2>..." leads to the page written "...*". The
    // Ids run from 61 to 87 without a gap, and the -1 row takes none of them.
    const Case cases[] = {
        {"VoiceInHead", 61, 9,
         "VoiceInHead0:VoiceInHead0_A1>VoiceInHead1,VoiceInHead0_A2>VoiceInHead2 | VoiceInHead1*:KeepRunning>End | "
         "VoiceInHead2:VoiceInHead2_A1>VoiceInHead3,VoiceInHead2_A2>VoiceInHead4,VoiceInHead2_A3>VoiceInHead5 | "
         "VoiceInHead3*:KeepRunning>End | VoiceInHead4*:KeepRunning>End | "
         "VoiceInHead5*:VoiceInHead2_A1>VoiceInHead3,VoiceInHead2_A2>VoiceInHead4,VoiceInHead2_A3>VoiceInHead5 | "
         "VoiceInHead6*:KeepRunning>End"},
        {"NoHumanity", 62, 4,
         "NoHumanity0:NoHumanity0_A1>NoHumanity1,NoHumanity0_A2>NoHumanity2,NoHumanity0_A3>End | NoHumanity1*:KeepRunning>End | "
         "NoHumanity2*$:KeepRunning>End"},
        {"OtherCharacter", 63, 6,
         "OtherCharacter0:OtherCharacter0_A1>OtherCharacter1 | OtherCharacter1:OtherCharacter1_A1>OtherCharacter2,"
         "OtherCharacter1_A2>OtherCharacter3 | OtherCharacter2*:KeepRunning>End | OtherCharacter3*:KeepRunning>End"},
        {"ControlPanel", 64, 8,
         "ControlPanel0:ControlPanel0_A1>ControlPanel1,ControlPanel0_A2>ControlPanel2,ControlPanel0_A3>End | "
         "ControlPanel1:ControlPanel1_A1>Stay Here+c,ControlPanel1_A2>Stay Here+c,ControlPanel1_A3>ControlPanel0 | "
         "ControlPanel2:ControlPanel2_A1>ControlPanel3,ControlPanel2_A2>ControlPanel0 | ControlPanel3*:KeepRunning>End | "
         "ControlPanel4*:KeepRunning>End"},
        {"OldWorld", 65, 6,
         "OldWorld0:OldWorld0_A1>OldWorld1,OldWorld0_A2>OldWorld1 | OldWorld1:OldWorld1_A1>OldWorld2,OldWorld1_A2>OldWorld2 | "
         "OldWorld2*:OldWorld2_A1>OldWorld3,OldWorld2_A2>End+c | OldWorld3*:KeepRunning>End"},
        {"RunExhausted", 66, 6,
         "RunExhausted0:RunExhausted0_A1>RunExhausted1,RunExhausted0_A2>RunExhausted2 | RunExhausted1*$:KeepRunning>End | "
         "RunExhausted2:RunExhausted2_A1>RunExhausted3,RunExhausted2_A2>RunExhausted3 | "
         "RunExhausted3:RunExhausted3_A1>RunExhausted1,RunExhausted3_A2>RunExhausted4 | RunExhausted4*:RunExhausted4_A1>End | "
         "RunExhausted5*:KeepRunning>End"},
        {"LivingTryDestroy", 67, 6,
         "LivingTryDestroy0:LivingTryDestroy0_A1>LivingTryDestroy1,LivingTryDestroy0_A2>LivingTryDestroy1 | "
         "LivingTryDestroy1:LivingTryDestroy1_A1>LivingTryDestroy2,LivingTryDestroy1_A2>LivingTryDestroy2 | "
         "LivingTryDestroy2:LivingTryDestroy2_A1>LivingTryDestroy3,LivingTryDestroy2_A2>LivingTryDestroy4 | "
         "LivingTryDestroy3*$:KeepRunning>End | LivingTryDestroy4*:KeepRunning>End"},
        {"AfterDeath", 68, 6,
         "AfterDeath0:AfterDeath0_A1>AfterDeath1,AfterDeath0_A2>AfterDeath1+c,AfterDeath0_A3>AfterDeath1+c | "
         "AfterDeath1*$:AfterDeath1_A1>End"},
        {"IsItReal", 69, 6,
         "IsItReal0:IsItReal0_A1>IsItReal1,IsItReal0_A2>IsItReal1,IsItReal0_A3>IsItReal1 | "
         "IsItReal1*$:IsItReal1_A1>IsItReal2,IsItReal1_A2>IsItReal3,KeepRunning>End+c | IsItReal2*:KeepRunning>End | "
         "IsItReal3*:KeepRunning>End"},
        {"NoDoors", 70, 6,
         "NoDoors0:...>NoDoors1 | NoDoors1:NoDoors1_A1>NoDoors2,...>NoDoors3 | NoDoors2*:...>End | "
         "NoDoors3:NoDoors3_A1>NoDoors4,NoDoors3_A2>NoDoors4,...>End+c | NoDoors4*:...>End"},
        {"HeyTutorial", 71, 6,
         "HeyTutorial0:HeyTutorial0_A1>HeyTutorial1 | HeyTutorial1:HeyTutorial1_A1>HeyTutorial2,HeyTutorial1_A2>HeyTutorial2 | "
         "HeyTutorial2:HeyTutorial2_A1>HeyTutorial3,HeyTutorial2_A2>HeyTutorial3 | HeyTutorial3:HeyTutorial3_A1>End+c,...>End+c"},
        {"Memories", 72, 6,
         "Memories0:...>Memories1,Memories0_A1>Memories1 | Memories1:Memories1_A1>Memories2,...>Memories3,Memories1_A2>Memories3 | "
         "Memories2:Memories2_A1>End+c,Memories2_A2>Memories1 | Memories3:...>End+c"},
        {"CriminalBunch", 73, 6,
         "CriminalBunch0:CriminalBunch0_A1>CriminalBunch1,CriminalBunch0_A2>CriminalBunch1 | "
         "CriminalBunch1:CriminalBunch1_A1>CriminalBunch2,...>CriminalBunch2 | "
         "CriminalBunch2:CriminalBunch2_A1>CriminalBunch3,CriminalBunch2_A2>CriminalBunch4 | CriminalBunch3*:CriminalBunch3_A1>End | "
         "CriminalBunch4*:...>End"},
        {"EternalResistance", 74, 6,
         "EternalResistance0:EternalResistance0_A1>EternalResistance1,EternalResistance0_A2>EternalResistance1 | "
         "EternalResistance1:EternalResistance1_A1>EternalResistance2,EternalResistance1_A2>... | EternalResistance2*:...>End | "
         "...*:...>End"},
        {"VoiceInHeadAgain", 75, 6,
         "VoiceInHeadAgain0:...>VoiceInHeadAgain1 | VoiceInHeadAgain1:...>VoiceInHeadAgain2,VoiceInHeadAgain1_A1>VoiceInHeadAgain5 | "
         "VoiceInHeadAgain2:...>VoiceInHeadAgain3,VoiceInHeadAgain1_A1>VoiceInHeadAgain5 | "
         "VoiceInHeadAgain3:...>VoiceInHeadAgain4,VoiceInHeadAgain3_A1>VoiceInHeadAgain5 | VoiceInHeadAgain4*:...>End | "
         "VoiceInHeadAgain5*:VoiceInHeadAgain5_A1>End"},
        {"RobotPhilosopher", 76, 6,
         "RobotPhilosopher0:RobotPhilosopher0_A1>RobotPhilosopher1,RobotPhilosopher0_A2>RobotPhilosopher1 | "
         "RobotPhilosopher1:RobotPhilosopher1_A1>RobotPhilosopher2+c,RobotPhilosopher1_A2>RobotPhilosopher2+c | "
         "RobotPhilosopher2:RobotPhilosopher2_A1>RobotPhilosopher3,...>RobotPhilosopher3 | "
         "RobotPhilosopher3:RobotPhilosopher3_A1>RobotPhilosopher4,RobotPhilosopher3_A2>RobotPhilosopher5 | "
         "RobotPhilosopher4*:...>End | RobotPhilosopher5*:...>End"},
        {"RobotPhilosopherAlived", -1, 3,
         "RobotPhilosopherAlived0:RobotPhilosopherAlived0_A1>RobotPhilosopherAlived1 | "
         "RobotPhilosopherAlived1:RobotPhilosopherAlived1_A1>RobotPhilosopherAlived2 | RobotPhilosopherAlived2*:KeepRunning>End"},
        {"ReligiousScientist", 77, 9,
         "ReligiousScientist0:ReligiousScientist0_A1>ReligiousScientist1,ReligiousScientist0_A2>ReligiousScientist4 | "
         "ReligiousScientist1:ReligiousScientist1_A1>ReligiousScientist2,ReligiousScientist1_A2>ReligiousScientist3 | "
         "ReligiousScientist2*:KeepRunning>End | ReligiousScientist3*:KeepRunning>End | "
         "ReligiousScientist4:ReligiousScientist4_A1>ReligiousScientist5,ReligiousScientist4_A2>ReligiousScientist6 | "
         "ReligiousScientist5:ReligiousScientist5_A1>ReligiousScientist6,ReligiousScientist5_A2>ReligiousScientist7 | "
         "ReligiousScientist6*:KeepRunning>End | ReligiousScientist7*:KeepRunning>End"},
        {"ChemicalStation", 78, 16,
         "ChemicalStation0:ChemicalStation0_A1>ChemicalStation1,ChemicalStation0_A2>ChemicalStation2 | "
         "ChemicalStation1:ChemicalStation1_A1>Stay Here+c,ChemicalStation1_A2>Stay Here+c,ChemicalStation1_A3>Stay Here+c | "
         "ChemicalStation2*:KeepRunning>End | ChemicalStation3*:KeepRunning>End | ChemicalStation4*:KeepRunning>End | "
         "ChemicalStation5*:KeepRunning>End | ChemicalStation6*:KeepRunning>End | ChemicalStation7*:KeepRunning>End | "
         "ChemicalStation8*:KeepRunning>End | ChemicalStation9:ChemicalStation9_A1>End+c,ChemicalStation9_A2>End | "
         "ChemicalStation10*:KeepRunning>End | ChemicalStation11*:KeepRunning>End | ChemicalStation12*:KeepRunning>End"},
        {"AAAAA", 79, 9, "AAAAA0:AAAAA0_A1>AAAAA1,AAAAA0_A2>AAAAA1 | AAAAA1:AAAAA1_A1>AAAAA2,AAAAA1_A2>AAAAA2 | AAAAA2*:KeepRunning>End"},
        {"BoundlessEmptiness", 80, 9,
         "BoundlessEmptiness0:BoundlessEmptiness0_A1>BoundlessEmptiness1,BoundlessEmptiness0_A2>BoundlessEmptiness1 | "
         "BoundlessEmptiness1:BoundlessEmptiness1_A1>BoundlessEmptiness2,BoundlessEmptiness1_A2>BoundlessEmptiness2,"
         "BoundlessEmptiness1_A3>End+c | BoundlessEmptiness2:BoundlessEmptiness2_A1>BoundlessEmptiness3,"
         "BoundlessEmptiness2_A2>BoundlessEmptiness4 | BoundlessEmptiness3*:KeepRunning>End | BoundlessEmptiness4*:KeepRunning>End"},
        {"BeforeDeath", 81, 9,
         "BeforeDeath0:BeforeDeath0_A1>BeforeDeath1,BeforeDeath0_A2>BeforeDeath1 | BeforeDeath1:BeforeDeath1_A1>BeforeDeath2,"
         "BeforeDeath1_A2>BeforeDeath2 | BeforeDeath2:BeforeDeath2_A1>BeforeDeath3,...>BeforeDeath3 | BeforeDeath3*:KeepRunning>End"},
        {"ComicGuys", 82, 9,
         "FunnyGuys0:FunnyGuys0_A1>FunnyGuys1 | FunnyGuys1:FunnyGuys1_A1>FunnyGuys2,FunnyGuys1_A2>FunnyGuys3 | "
         "FunnyGuys2*:KeepRunning>End | FunnyGuys3*:KeepRunning>End"},
        {"TowerOne", 83, 9,
         "TowerOne0:TowerOne0_A1>TowerOne1,TowerOne0_A2>TowerOne1 | TowerOne1:TowerOne1_A1>TowerOne2,TowerOne1_A2>TowerOne2 | "
         "TowerOne2*:KeepRunning>End"},
        {"TowerTwo", 84, 9,
         "TowerTwo0:TowerTwo0_A1>TowerTwo1,TowerTwo0_A2>TowerTwo1 | TowerTwo1:TowerTwo1_A1>TowerTwo2,TowerTwo1_A2>TowerTwo3,"
         "TowerTwo1_A3>TowerTwo4 | TowerTwo2*:KeepRunning>End | TowerTwo3*:KeepRunning>End | TowerTwo4*:KeepRunning>End"},
        {"TowerFree", 85, 9,
         "TowerFree0:TowerFree0_A1>TowerFree1 | TowerFree1:TowerFree1_A1>TowerFree2,TowerFree1_A2>TowerFree3,TowerFree1_A3>TowerFree4 | "
         "TowerFree2*:KeepRunning>End | TowerFree3*:KeepRunning>End | TowerFree4*:KeepRunning>End"},
        {"TowerFour", 86, 9,
         "TowerFour0:TowerFour0_A1>TowerFour1,TowerFour0_A2>TowerFour2,TowerFour0_A3>TowerFour3 | TowerFour1*:TowerFour1_A1>End | "
         "TowerFour2*:KeepRunning>End | TowerFour3*:KeepRunning>End"},
        {"TowerFive", 87, 9,
         "TowerFive0:TowerFive0_A1>TowerFive1,TowerFive0_A2>TowerFive2,TowerFive0_A3>TowerFive3 | TowerFive1*:KeepRunning>End | "
         "TowerFive2*:TowerFive2_A1>End | TowerFive3*:KeepRunning>End"},
    };
    // The pool is one array indexed by event Id, taken from the same table object that the pages
    // are read from.
    const Value pool = table.Get()[v<"AllArray">];
    for (const Case& c : cases) {
        // Names the event in a failure message; without it the long strings of a failed row would
        // be hard to place, as all rows share the same expectations.
        SCOPED_TRACE(c.event);
        // Sensitive to the order of pages and answers as well as to their content, so swapping two
        // answers in the table fails here even if both lead to the same page.
        EXPECT_EQ(Described(c.event), c.described);
        // Counts what Described skips. ChemicalStation has 16 pages but only 13 in its text, 0 to
        // 12, so the other three are checked by this number alone.
        EXPECT_EQ(Value(top->Call(fn<"variable_struct_get">, table.Get(), c.event)).Length(), c.pages);
        // Page indexes start at 0, and only this opening page is looked for in the pool; later
        // pages are reached through the answers.
        const Value first = Page(c.event, 0);
        // Compared as text, so the event without a pool place must carry an Id that reads "-1",
        // not merely lack one.
        EXPECT_EQ(Text(first[v<"Id">]), std::to_string(c.id));
        // Keeps -1 from being used as an array index; the absence of that event is checked by the
        // loop below instead.
        if (c.id >= 0) {
            // Ties the Id to the position: for TowerOne, pool[83] has to be the very page that the
            // table lists first under TowerOne. A right Id in the wrong slot fails here.
            EXPECT_TRUE(Value(pool[c.id]) == first);
        }
        // Has an effect only for the row with id -1: for the others the left side of the || is
        // already true. For RobotPhilosopherAlived it walks the whole pool and fails on an entry
        // equal to its first page, which would let the follow-up turn up as an ordinary event.
        for (Value entry : pool.Elements()) EXPECT_TRUE(c.id >= 0 || !(entry == first)) << "a follow-up event is in the pool";
    }
}

// The pages that cost death stacks show its key word at the bottom, and the radiation page its own.
TEST_F(ThirdEventsTable, BottomLinesNameDeathOrRadiation) {
    // The expected lines are looked up through the game's own text script rather than written out,
    // so rewording the key words does not break the test.
    const std::string death = Text(top->Call(script<"GetTextKeyWord">, "Death"));
    const std::string radiation = Text(top->Call(script<"GetTextKeyWord">, "Radiation"));
    // Without this the test could pass for the wrong reason: if both lookups gave the same text, a
    // page showing the wrong key word would still match.
    EXPECT_NE(death, radiation);
    // Together with page 2 of NoHumanity, these are exactly the pages marked "$" in the table
    // above. The mark says only that a page has a bottom line of its own, while this test checks
    // what the line says, so a page newly marked there needs an entry here too.
    const std::pair<const char*, int32_t> deathPages[] = {{"RunExhausted", 1}, {"LivingTryDestroy", 3}, {"AfterDeath", 1}, {"IsItReal", 1}};
    // TextStats is a method, so it is called to get the line that would be shown. The event name
    // is added to the message because the loop sets no trace.
    for (const auto& [event, page] : deathPages) EXPECT_EQ(Text(Page(event, page).Call(v<"TextStats">)), death) << event;
    // The one "$" page outside the death list; its line must be the radiation text and so, by the
    // inequality above, not the death one.
    EXPECT_EQ(Text(Page("NoHumanity", 2).Call(v<"TextStats">)), radiation);
}

}  // namespace third_table_test
}  // namespace game_test
