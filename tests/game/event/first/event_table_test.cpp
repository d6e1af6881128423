// The first events as the table builds them: each event's pages under its key, its first page in
// the pool under its id, and each page's answers (their keys, where they lead, which have a click
// or an availability function), which pages run a start function on entry and which show the
// radiation text at the bottom.
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {
namespace event_table_test {

using namespace zvs;

// Turns an event's pages into one line of text, so a single string comparison covers page order,
// keys, answers and links. Functions are only told apart as own or default, or present or absent;
// none of the page or answer functions is called while describing.
class FirstEventsTable : public EventWorld {
protected:
    // Compares the script index behind the two methods rather than the method values, since
    // methods bound to different structs are different values even when they share one function. A
    // page that never set its own function therefore counts as default.
    bool IsDefault(const Value& method, const char* function) {
        return top->Call(fn<"method_get_index">, method) == top->Call(fn<"method_get_index">, ScriptByName(function));
    }
    // "<page key>[*: a start function][$: its own bottom line]:<answer key>><where>[+c][+a],..."
    // for each page, " | " between; where: the page's key, or the word.
    std::string Described(const char* event) {
        // The event is looked up by name as a field of the table, and the name must match the
        // field exactly. What comes back is the array of its pages, walked in order.
        const Value pages = top->Call(fn<"variable_struct_get">, table.Get(), event);
        std::string out;
        for (Value page : pages.Elements()) {
            out += out.empty() ? "" : " | ";
            out += Text(page[v<"Text">]);
            // Both functions are read from the page without an existence check, so each page must
            // carry them; a mark means the page replaced the default. LittleGoblin1 replaces its
            // start function and gives "LittleGoblin1*:", while LittleRat1 replaces both and gives
            // "LittleRat1*$:".
            if (!IsDefault(page[v<"StartFunc">], "anon@Nothing@StructEvent")) out += "*";
            if (!IsDefault(page[v<"TextStats">], "anon@NoStats@StructEvent")) out += "$";
            out += ":";
            // Kept per page because out already holds the page key by now, so its emptiness can't
            // tell whether a comma is due. A page with no answers stops at its colon, as
            // "LittleGoblin2:" does.
            bool first = true;
            for (Value answer : Value(page[v<"Answers">]).Elements()) {
                out += first ? "" : ",";
                first = false;
                const Value go = answer[v<"Goto">];
                // An answer leads either to a page struct, shown by its key, or to a word such as
                // End, Stay Here or Function, shown as it is. With Function the target is settled
                // only when the answer is taken, so RussianRoulette0_A1 shows the word and not a
                // page.
                out += Text(answer[v<"Text">]) + ">" + (go.IsStruct() ? Text(go[v<"Text">]) : Text(go));
                // Unlike the page functions, these two are optional fields on an answer, so their
                // existence is tested and not their identity. The click mark comes before the
                // availability mark, which fixes the order in "End+c+a".
                if (top->Call(fn<"variable_struct_exists">, answer, "ClickFunc").AsBool()) out += "+c";
                if (top->Call(fn<"variable_struct_exists">, answer, "AvailableFunc").AsBool()) out += "+a";
            }
        }
        return out;
    }
};

// Each case pins down a whole event. Adding, dropping or reordering a page or an answer in the
// table means changing the expected string here, and a new pool event also needs its id.
TEST_F(FirstEventsTable, EachEventsPagesAnswersAndLinks) {
    struct Case {
        const char* event;
        int32_t id;  // -1: none
        const char* pages;
    };
    // The ids listed run from 0 to 24 with 7 left out, plus one event at -1. Adjacent string
    // literals join into one, so each " | " has to stand inside the quotes where a line is split.
    const Case cases[] = {
        {"NoCards", 0, "NoCards0:NoCards0_A1>End+c"},
        {"NoEvent", 1, "NoEvent0:NoEvent0_A1>End+c"},
        {"LittleGoblin", 2,
         "LittleGoblin0:LittleGoblin0_A1>LittleGoblin1,KeepRunning>End+c | LittleGoblin1*:KeepRunning>End | LittleGoblin2:"},
        {"GetBuff", 3,
         "GetBuff0:GetBuff0_A1>GetBuff1,GetBuff0_A2>GetBuff2,GetBuff0_A3>GetBuff3 | GetBuff1*:KeepRunning>End | "
         "GetBuff2*:KeepRunning>End | GetBuff3*:KeepRunning>End"},
        {"BananaBarbel", 4,
         "BananaBarbel0:BananaBarbell0_A1>BananaBarbel1,BananaBarbell0_A2>BananaBarbel2 | BananaBarbel1*:KeepRunning>End | "
         "BananaBarbel2*:KeepRunning>End"},
        {"Lootbox", 5,
         "Lootbox0:Lootbox0_A1>Lootbox1,Lootbox0_A2>Lootbox2,Lootbox0_A3>Lootbox3 | Lootbox1*:KeepRunning>End | "
         "Lootbox2*:KeepRunning>End | Lootbox3*:KeepRunning>End"},
        {"DoubleCard", 6,
         "DoubleCard0*:DoubleCard0_A1>DoubleCard1,DoubleCard0_A2>DoubleCard2,DoubleCard0_A3>DoubleCard3 | "
         "DoubleCard1*:KeepRunning>End | DoubleCard2*:KeepRunning>End | DoubleCard3*:KeepRunning>End | DoubleCard4:"},
        {"InteractCard", 8,
         "InteractCard0*:InteractCard0_A1>InteractCard1,InteractCard0_A2>InteractCard2,InteractCard0_A3>InteractCard3,"
         "InteractCard0_A4>InteractCard4 | InteractCard1*:KeepRunning>End | InteractCard2*:KeepRunning>End | "
         "InteractCard3*:KeepRunning>End | InteractCard4*:KeepRunning>End"},
        {"RussianRoulette", 9,
         "RussianRoulette0:RussianRoulette0_A1>Function,RussianRoulette0_A2>RussianRoulette3 | RussianRoulette1*:KeepRunning>End | "
         "RussianRoulette2*:KeepRunning>End | RussianRoulette3*:KeepRunning>End"},
        {"Gravedigger", 10,
         "Gravedigger0:Gravedigger0_A1>Gravedigger1,Gravedigger0_A2>Gravedigger2 | Gravedigger1*:KeepRunning>End | "
         "Gravedigger2*:KeepRunning>End"},
        {"Mausoleum", 11,
         "Mausoleum0:Mausoleum0_A1>Mausoleum1,Mausoleum0_A2>Mausoleum2 | Mausoleum1*:KeepRunning>End | Mausoleum2*:KeepRunning>End"},
        {"WhatToDoWithEnemies", 12,
         "WhatToDoWithEnemies0:WhatToDoWithEnemies0_A1>WhatToDoWithEnemies1,WhatToDoWithEnemies0_A2>WhatToDoWithEnemies2,"
         "WhatToDoWithEnemies0_A3>WhatToDoWithEnemies3 | WhatToDoWithEnemies1*:KeepRunning>End | "
         "WhatToDoWithEnemies2*:KeepRunning>End | WhatToDoWithEnemies3*:KeepRunning>End"},
        {"GravediggerSearch", 13,
         "GravediggerSearch0:GravediggerSearch0_A1>End+c,GravediggerSearch0_A2>End+c,GravediggerSearch0_A3>End+c"},
        {"GeigerCounter", 14,
         "GeigerCounter0:GeigerCounter0_A1>GeigerCounter1,GeigerCounter0_A2>GeigerCounter2,GeigerCounter0_A3>GeigerCounter3 | "
         "GeigerCounter1*:KeepRunning>End | GeigerCounter2*:KeepRunning>End | GeigerCounter3*$:KeepRunning>End"},
        {"LittleRat", 15,
         "LittleRat0:LittleRat0_A1>LittleRat1,LittleRat0_A2>LittleRat2,LittleRat0_A3>LittleRat3 | LittleRat1*$:KeepRunning>End | "
         "LittleRat2*$:KeepRunning>End | LittleRat3*$:KeepRunning>End"},
        {"SuperPowerFake", 16,
         "SuperPowerFake0:SuperPowerFake0_A1>SuperPowerFake1,SuperPowerFake0_A2>SuperPowerFake2,SuperPowerFake0_A3>SuperPowerFake3 | "
         "SuperPowerFake1*$:KeepRunning>End | SuperPowerFake2*$:KeepRunning>End | SuperPowerFake3*$:KeepRunning>End"},
        {"Puddle", 17,
         "Puddle0:Puddle0_A1>Puddle1,Puddle0_A2>Puddle2 | Puddle1*$:KeepRunning>End | Puddle2:Puddle2_A1>Puddle3,Puddle2_A2>Puddle4 | "
         "Puddle3*:KeepRunning>End | Puddle4*$:KeepRunning>End"},
        {"TooManyEvents", 18,
         "TooManyEvents0:TooManyEvents0_A1>TooManyEvents1 | "
         "TooManyEvents1$:TooManyEvents1_A1>TooManyEvents2,TooManyEvents1_A2>End+c,TooManyEvents1_A3>End+c+a | "
         "TooManyEvents2*$:KeepRunning>End"},
        {"SuperPowerTrue", 19,
         "SuperPowerTrue0:SuperPowerTrue0_A1>SuperPowerTrue1,SuperPowerTrue0_A2>SuperPowerTrue2,SuperPowerTrue0_A3>SuperPowerTrue3 | "
         "SuperPowerTrue1*$:KeepRunning>End | SuperPowerTrue2*:KeepRunning>End | SuperPowerTrue3*:KeepRunning>End"},
        {"RadiactiveSlime", 20,
         "RadiactiveSlime0:RadiactiveSlime0_A1>RadiactiveSlime1+a,RadiactiveSlime0_A2>RadiactiveSlime2,"
         "RadiactiveSlime0_A3>RadiactiveSlime3 | RadiactiveSlime1*$:KeepRunning>End | RadiactiveSlime2*$:KeepRunning>End | "
         "RadiactiveSlime3*$:KeepRunning>End"},
        {"RadiactiveCards", 21,
         "RadiactiveCards0$:RadiactiveCards0_A1>Stay Here+c,RadiactiveCards0_A2>End | RadiactiveCards1:KeepRunning>End"},
        {"Tentacles", 22, "Tentacles0:Tentacles0_A1>Tentacles1,Tentacles0_A2>Tentacles2 | Tentacles1*:KeepRunning>End | Tentacles2*:KeepRunning>End"},
        {"Splinter", 23, "Splinter0:Splinter0_A1>Splinter1,Splinter0_A2>Splinter2 | Splinter1*:Splinter1_A1>End | Splinter2*:KeepRunning>End"},
        {"SplinterDefeated", -1, "SplinterDefeated0:SplinterDefeated0_A1>End+c+a,SplinterDefeated0_A2>End+c"},
        {"SewersEnd", 24,
         "SewersEnd0:SewersEnd0_A1>SewersEnd1,SewersEnd0_A2>SewersEnd2,SewersEnd0_A3>SewersEnd3 | SewersEnd1*:KeepRunning>End | "
         "SewersEnd2*:KeepRunning>End | SewersEnd3*:KeepRunning>End"},
    };
    // The pool is an array indexed by event id, holding first pages and not the arrays of pages.
    const Value pool = table.Get()[v<"AllArray">];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(Described(c.event), c.pages);
        // Only the first page is checked for its id and for the link back to the table it was
        // built by; later pages are covered by their description alone.
        const Value first = Page(c.event, 0);
        EXPECT_EQ(Text(first[v<"Id">]), std::to_string(c.id));
        EXPECT_TRUE(Value(first[v<"Factory">]) == table.Get());
        // An event with id -1 has no slot, and -1 is no index into the pool, so the lookup is made
        // for real ids only.
        if (c.id >= 0) {
            EXPECT_TRUE(Value(pool[c.id]) == first);
        }
        // For ids from 0 up the condition holds at once, so the search matters for
        // SplinterDefeated alone: no pool entry may be its first page, whatever index it sits at.
        for (Value entry : pool.Elements()) EXPECT_TRUE(c.id >= 0 || !(entry == first)) << "a follow-up event is in the pool";
    }
    // No event has the id 7.
    EXPECT_EQ(Text(pool[7]), "-4");
}

// The pages that move radiation show its key word at the bottom; the others nothing.
TEST_F(FirstEventsTable, RadiationPagesShowTheRadiationKeyWord) {
    // The expected text comes from the game's own key word lookup, so the test does not depend on
    // how the word is written.
    const std::string keyWord = Text(top->Call(script<"GetTextKeyWord">, "Radiation"));
    EXPECT_EQ(Text(Page("Puddle", 1).Call(v<"TextStats">)), keyWord);
    EXPECT_EQ(Text(Page("RadiactiveCards", 0).Call(v<"TextStats">)), keyWord);
    // Puddle3 has no "$" in the table test, so this calls the default function and shows that it
    // gives an empty text.
    EXPECT_EQ(Text(Page("Puddle", 3).Call(v<"TextStats">)), "");
}

}  // namespace event_table_test
}  // namespace game_test
