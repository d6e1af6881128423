// The second events as the table builds them: each event's pages under its key, its first page in
// the pool under its id (the follow-ups nowhere in it), each page's answers (their keys, where
// they lead, which have a click, an availability or a goto function), which pages run a start
// function on entry, show a bottom line or the gold.
#include <string>

#include "tests/game/event/second/second_world.h"

namespace game_test {
namespace second_table_test {

using namespace zvs;

// Both helpers only read the table as it was built: no page is opened and no answer is taken, so a
// test here needs no hero state and leaves none behind. What a start, click or goto function does
// when it runs is outside what the described string can show.
class SecondEventsTable : public SecondEventWorld {
protected:
    // Compares the functions under two method values rather than the values themselves, because
    // methods made from one function for different pages are separate values. The name must be the
    // script's full global name, with its "anon@" part and the constructor it sits in, so renaming
    // either function or its constructor means changing the strings passed here.
    bool IsDefault(const Value& method, const char* function) {
        return top->Call(fn<"method_get_index">, method) == top->Call(fn<"method_get_index">, ScriptByName(function));
    }
    // "<page key>[*: a start function][$: its own bottom line][g: shows the gold]:<answer
    // key>><where>[+c][+a][+f],..." for each page, " | " between; where: the page's key, or the word.
    std::string Described(const char* event) {
        // The event's name is a member of the table and holds its pages as an array. The array
        // order is the order in the string, so swapping two pages fails the comparison even when
        // their links still hold.
        const Value pages = top->Call(fn<"variable_struct_get">, table.Get(), event);
        std::string out;
        for (Value page : pages.Elements()) {
            // An empty result is enough to tell the first page, since each page adds at least its
            // ":" and the string can't be empty after it.
            out += out.empty() ? "" : " | ";
            out += Text(page[v<"Text">]);
            // The marks come in the fixed order "*", "$", "g", so a page with a start function
            // that shows the gold reads "BumCage2*g". An expected string with the marks the other
            // way round would not match.
            if (!IsDefault(page[v<"StartFunc">], "anon@Nothing@StructEvent")) out += "*";
            // This tells only that the page has a function of its own for the bottom line, not
            // what text it returns; the DeckDestroyer test below calls it for that.
            if (!IsDefault(page[v<"TextStats">], "anon@NoStats@StructEvent")) out += "$";
            if (Value(page[v<"ShowGold">]).AsBool()) out += "g";
            // Written even for a page with no answers, which is why such a page reads "Casino7:"
            // with nothing after the colon.
            out += ":";
            // Starts anew for each page. The emptiness of the result can't serve here as it does
            // between pages, because the page's key is already in it.
            bool first = true;
            for (Value answer : Value(page[v<"Answers">]).Elements()) {
                out += first ? "" : ",";
                first = false;
                // Holds either the next page's struct or a word such as "End" or "Function". For a
                // struct only its key is printed and its answers are not followed, so pages that
                // lead back to each other, as Casino0 and Casino1 do, can't make this loop
                // endlessly.
                const Value go = answer[v<"Goto">];
                out += Text(answer[v<"Text">]) + ">" + (go.IsStruct() ? Text(go[v<"Text">]) : Text(go));
                // Looks for the member itself, not its value, so an answer gets a mark as soon as
                // the member exists on it. The order is fixed as well: an answer with a click and
                // an availability always reads "+c+a".
                for (const auto& [member, mark] : {std::pair{"ClickFunc", "+c"}, std::pair{"AvailableFunc", "+a"}, std::pair{"GotoFunc", "+f"}})
                    if (top->Call(fn<"variable_struct_exists">, answer, member).AsBool()) out += mark;
            }
        }
        return out;
    }
};

// One string for each event lets a single comparison cover its keys, links and functions. The
// checks are EXPECT and not ASSERT, so one wrong event doesn't hide the others, and the trace
// names the event that failed.
TEST_F(SecondEventsTable, EachEventsPagesAnswersAndLinks) {
    struct Case {
        const char* event;
        // Serves two checks: the Id kept on the first page, and the index in the pool where that
        // same page must stand.
        int32_t id;  // -1: none
        // Compared character by character. Long rows are adjacent literals that the compiler
        // joins, so the space after " | " or the comma at a break must stay inside the quotes.
        const char* pages;
    };
    // Begins with the colon and leaves out the page's key, so that it can follow either a bare key
    // or a key with its "*" mark when the expected string is put together below.
    const char* bloodAnswers = ":Bloodsucker30000_A1>Function+f,Bloodsucker30000_A2>End";
    // The test walks these rows and not the table's members, so a new event is checked only once
    // it has a row here.
    const Case cases[] = {
        {"NFT", 25, "NFT0:NFT0_A1>NFT1,NFT0_A2>NFT2 | NFT1*:KeepRunning>End | NFT2*:NFT2_A1>NFT1,NFT2_A2>End"},
        {"NFTLoot", -1, "NFTLoot0*:KeepRunning>End"},
        {"NFTScam", -1, "NFTScam0:KeepRunning>End"},
        {"GunGuy", 26, "GunGuy0:GunGuy0_A1>GunGuy1 | GunGuy1*:KeepRunning>End"},
        {"PowerupForGold", 27,
         "PowerupForGold0g:PowerupForGold0_A1>End+c+a,PowerupForGold0_A2>End+c+a,PowerupForGold0_A3>End+c+a,"
         "PowerupForGold0_A4>Function+f,PowerupForGold0_A5>End+c | PowerupForGold1*:KeepRunning>End | PowerupForGold2*g:KeepRunning>End"},
        {"RPG", 28,
         "RPG0:RPG0_A1>RPG1,RPG0_A2>RPG2,RPG0_A3>RPG3 | RPG1*:KeepRunning>End | RPG2*:KeepRunning>End | RPG3*:KeepRunning>End"},
        {"Casino", 29,
         "Casino0g:Casino0_A1>Casino1,Casino0_A2>Casino2,Casino0_A3>Casino3 | "
         "Casino1g:Casino1_A1>Function+f,Casino1_A2>Function+f,Casino1_A3>Function+f,Casino1_A4>Casino6,Casino1_A5>Casino0 | "
         "Casino2*:KeepRunning>End | Casino3*:KeepRunning>End | Casino4g:Casino4_A1>Casino1,Casino4_A2>End | "
         "Casino5g:Casino5_A1>Casino1,Casino5_A2>End | Casino6g:KeepRunning>End | Casino7: | Casino8:"},
        {"GunGuyTeacher", 30, "GunGuyTeacher0:GunGuyTeacher0_A1>End+c"},
        {"Sheeps", 31,
         "Sheeps0:Sheeps0_A1>Sheeps1,Sheeps0_A2>Sheeps2,Sheeps0_A3>End+c | Sheeps1*:KeepRunning>End | Sheeps2*:KeepRunning>End | Sheeps3:"},
        {"Bandits", 32,
         "Bandits0:Bandits0_A1>Bandits1,Bandits0_A2>Bandits2,Bandits0_A3>End+c | Bandits1*:KeepRunning>End | Bandits2*:KeepRunning>End"},
        {"BanditDefeated", -1, "BanditDefeated0*:KeepRunning>End"},
        {"DarkTown", -1, "DarkTown0:DarkTown0_A1>DarkTown1,DarkTown0_A2>DarkTown2 | DarkTown1*:KeepRunning>End+c | DarkTown2:KeepRunning>End"},
        {"ChurchEnter", 33,
         "ChurchEnter0:ChurchEnter0_A1>ChurchEnter1,ChurchEnter0_A2>ChurchEnter1,ChurchEnter0_A3>ChurchEnter2 | "
         "ChurchEnter1:ChurchEnter1_A1>ChurchEnter2 | ChurchEnter2:ChurchEnter2_A1>End+c,ChurchEnter2_A2>End+c,ChurchEnter2_A3>End+c"},
        {"FuckDeck", 35,
         "FuckDeck0:FuckDeck0_A1>FuckDeck1,FuckDeck0_A2>FuckDeck2,FuckDeck0_A3>FuckDeck3 | FuckDeck1*:KeepRunning>End | "
         "FuckDeck2*:KeepRunning>End | FuckDeck3*:KeepRunning>End"},
        {"Pursuit", 36, "Pursuit0:Pursuit0_A1>End+c"},
        {"TwoArtifacts", 37,
         "TwoArtifacts0:TwoArtifacts0_A1>TwoArtifacts1,TwoArtifacts0_A2>TwoArtifacts2 | TwoArtifacts1*:KeepRunning>End | "
         "TwoArtifacts2*:KeepRunning>End | TwoArtifacts3:"},
        {"CandyTrap", 38,
         "CandyTrap0:CandyTrap0_A1>CandyTrap1,CandyTrap0_A2>CandyTrap2,CandyTrap0_A3>CandyTrap3 | CandyTrap1*:KeepRunning>End | "
         "CandyTrap2*:KeepRunning>End | CandyTrap3:CandyTrap3_A1>CandyTrap4,CandyTrap3_A2>CandyTrap5 | "
         "CandyTrap4:CandyTrap4_A1>CandyTrap6,CandyTrap4_A2>CandyTrap7 | CandyTrap5:CandyTrap4_A1>CandyTrap6,CandyTrap4_A2>CandyTrap7 | "
         "CandyTrap6*:KeepRunning>End | CandyTrap7*:KeepRunning>End"},
        {"ChangeRarity", 41,
         "ChangeRarity0:ChangeRarity0_A1>ChangeRarity1,ChangeRarity0_A2>ChangeRarity2,ChangeRarity0_A3>ChangeRarity3 | "
         "ChangeRarity1*:KeepRunning>End | ChangeRarity2*:KeepRunning>End | ChangeRarity3*:KeepRunning>End | ChangeRarity4:"},
        {"GetCardBuff", 42,
         "GetCardBuff0:GetCardBuff0_A1>GetCardBuff1,GetCardBuff0_A2>GetCardBuff2,GetCardBuff0_A3>GetCardBuff3 | "
         "GetCardBuff1*:KeepRunning>End | GetCardBuff2*:KeepRunning>End | GetCardBuff3*:KeepRunning>End"},
        {"Cactus", 43,
         "Cactus0:Cactus0_A1>Cactus1+c,Cactus0_A2>End+c | Cactus1:Cactus1_A1>Cactus2+c,Cactus1_A2>End+c | "
         "Cactus2:Cactus2_A1>Cactus3+c,Cactus2_A2>End+c | Cactus3*:KeepRunning>End | Cactus4:"},
        {"ReduceMaxHpIncreaseDamage", 44,
         "ReduceMaxHpIncreaseDamage0:ReduceMaxHpIncreaseDamage0_A1>ReduceMaxHpIncreaseDamage1,"
         "ReduceMaxHpIncreaseDamage0_A2>ReduceMaxHpIncreaseDamage2,ReduceMaxHpIncreaseDamage0_A3>ReduceMaxHpIncreaseDamage3 | "
         "ReduceMaxHpIncreaseDamage1*:KeepRunning>End | ReduceMaxHpIncreaseDamage2*:KeepRunning>End | "
         "ReduceMaxHpIncreaseDamage3*:KeepRunning>End | ReduceMaxHpIncreaseDamage4:"},
        {"OneHp", 45,
         "OneHp0:OneHp0_A1>OneHp1,OneHp_ACacnel>OneHp2 | OneHp1:OneHp1_A1>OneHp3,OneHp_ACacnel>OneHp2 | OneHp2*:KeepRunning>End | "
         "OneHp3:OneHp3_A1>OneHp4,OneHp_ACacnel>OneHp2 | OneHp4*:KeepRunning>End"},
        {"GameBreak", 46,
         "GameBreak0:GameBreak0_A1>GameBreak1,GameBreak0_A2>GameBreak2,GameBreak0_A3>GameBreak3 | GameBreak1*:KeepRunning>End | "
         "GameBreak2*:KeepRunning>End | GameBreak3*:KeepRunning>End | GameBreak4:"},
        {"SummonGoblin", 47, "SummonGoblin0:SummonGoblin0_A1>SummonGoblin1,SummonGoblin0_A2>SummonGoblin1 | SummonGoblin1*:KeepRunning>End"},
        {"BlockGettingCards", 48,
         "BlockGettingCards0:BlockGettingCards0_A1>BlockGettingCards1,BlockGettingCards0_A2>BlockGettingCards2 | "
         "BlockGettingCards1*:KeepRunning>End | BlockGettingCards2*:KeepRunning>End | BlockGettingCards3: | BlockGettingCards4:"},
        {"SpeedRunner", 49,
         "SpeedRunner0:SpeedRunner0_A1>SpeedRunner1,SpeedRunner0_A2>SpeedRunner2 | SpeedRunner1*:KeepRunning>End | "
         "SpeedRunner2*:KeepRunning>End | SpeedRunner3: | SpeedRunner4:"},
        {"FreePet", 50,
         "FreePet0:FreePet0_A1>FreePet1,FreePet0_A2>FreePet2,FreePet0_A3>FreePet3,FreePet0_A4>FreePet4+a,FreePet0_A5>End+a | "
         "FreePet1*:KeepRunning>End | FreePet2*:KeepRunning>End | FreePet3*:KeepRunning>End | FreePet4*:KeepRunning>End"},
        {"CatBite", 51,
         "CatBite0:CatBite0_A1>CatBite1,CatBite0_A2>CatBite2,CatBite0_A3>CatBite3 | "
         "CatBite1:CatBite1_A1>Function+f,CatBite1_A2>Function+f,CatBite1_A3>Function+f | CatBite2*:KeepRunning>End | "
         "CatBite3*:KeepRunning>End | CatBite4*:KeepRunning>End | CatBite5*:KeepRunning>End"},
        {"BumCage", 52,
         "BumCage0:BumCage0_A1>BumCage1,BumCage0_A2>BumCage2,BumCage0_A3>BumCage3 | BumCage1*:KeepRunning>End | "
         "BumCage2*g:KeepRunning>End | BumCage3*:KeepRunning>End"},
        {"Bait", 53,
         "Bait0:Bait0_A1>Bait1,Bait0_A2>Bait2,Bait0_A3>Bait3 | Bait1:Bait1_A1>End+c | Bait2*:KeepRunning>End | Bait3*:KeepRunning>End"},
        {"Mutanotron3000", 54,
         "Mutanotron30000:Mutanotron30000_A1>Mutanotron30001,Mutanotron30000_A2>Mutanotron30002,Mutanotron30000_A3>Mutanotron30003 | "
         "Mutanotron30001*:KeepRunning>End | Mutanotron30002*:KeepRunning>End | Mutanotron30003*:KeepRunning>End"},
        {"DeckDestroyer", 56,
         "DeckDestroyer0$:DeckDestroyer0_A1>DeckDestroyer1,DeckDestroyer0_A2>DeckDestroyer2 | "
         "DeckDestroyer1*$:DeckDestroyer1_A1>DeckDestroyer3,DeckDestroyer1_A2>DeckDestroyer4 | "
         "DeckDestroyer2*$:DeckDestroyer2_A1>DeckDestroyer5,DeckDestroyer2_A2>DeckDestroyer6 | DeckDestroyer3*:KeepRunning>End | "
         "DeckDestroyer4*:KeepRunning>End | DeckDestroyer5*:KeepRunning>End | DeckDestroyer6*:KeepRunning>End"},
        {"SellingSoul", 57,
         "SellingSoul0:SellingSoul0_A1>SellingSoul1,SellingSoul0_A2>SellingSoul2 | SellingSoul1*:KeepRunning>End | SellingSoul2*:KeepRunning>End"},
        {"GoblinGuild", 58,
         "GoblinGuild0:GoblinGuild0_A1>GoblinGuild1,GoblinGuild0_A2>GoblinGuild2,GoblinGuild0_A3>GoblinGuild3 | "
         "GoblinGuild1*:KeepRunning>End | GoblinGuild2*:KeepRunning>End | GoblinGuild3*:KeepRunning>End"},
        {"ConeGuild", 59,
         "ConeGuild0:ConeGuild0_A1>ConeGuild1,ConeGuild0_A2>ConeGuild2,ConeGuild0_A3>ConeGuild3 | ConeGuild1*:KeepRunning>End | "
         "ConeGuild2*:KeepRunning>End | ConeGuild3*:KeepRunning>End"},
        {"BigCage", 60,
         "BigCage0:BigCage0_A1>BigCage1,BigCage0_A2>BigCage2 | BigCage1:BigCage1_A1>BigCage3,BigCage1_A2>BigCage4,BigCage1_A3>BigCage5 | "
         "BigCage2*:BigCage0_A1>BigCage1,BigCage0_A2>BigCage2 | BigCage3*:BigCage3_A1>End | BigCage4*:KeepRunning>End | "
         "BigCage5*:KeepRunning>End"},
    };
    const Value pool = table.Get()[v<"AllArray">];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(Described(c.event), c.pages);
        const Value first = Page(c.event, 0);
        // Runs for the follow-ups too: their first page must carry the Id -1.
        EXPECT_EQ(Text(first[v<"Id">]), std::to_string(c.id));
        // An Id of -1 is no index into the pool, so the lookup is made only for events that have a
        // place there.
        if (c.id >= 0) {
            EXPECT_TRUE(Value(pool[c.id]) == first);
        }
        // The condition holds at once for a row with an id, so the loop matters only for the -1
        // rows, where each entry of the pool is compared. Places without an event hold a number,
        // which differs from any page.
        for (Value entry : pool.Elements()) EXPECT_TRUE(c.id >= 0 || !(entry == first)) << "a follow-up event is in the pool";
    }
    // Bloodsucker3000: seven pages offer the machine's two answers, each its own records.
    std::string blood = "Bloodsucker30000" + std::string(bloodAnswers);
    // Builds "Bloodsucker30001" to "Bloodsucker30006", each with a start function, while page 0
    // before them has none. Page 7 then has a single closing answer and page 8 no answer, which
    // makes nine pages in all.
    for (int32_t page = 1; page <= 6; ++page) blood += " | Bloodsucker3000" + std::to_string(page) + "*" + bloodAnswers;
    blood += " | Bloodsucker30007:KeepRunning>End | Bloodsucker30008:";
    EXPECT_EQ(Described("Bloodsucker3000"), blood);
    // The two answers print the same text, so the string above can't tell a shared record from two
    // equal ones. This compares the records themselves: if pages shared one, a change made to it
    // for one page would show on the others.
    EXPECT_FALSE(Value(Value(Page("Bloodsucker3000", 0)[v<"Answers">])[0]) == Value(Value(Page("Bloodsucker3000", 1)[v<"Answers">])[0]));
    // The id is written out here because this event has no row in the table above, its expected
    // string being built by the loop.
    EXPECT_TRUE(Value(pool[55]) == Page("Bloodsucker3000", 0));
    // No event of these has the ids 34, 39 and 40.
    for (int32_t id : {34, 39, 40}) EXPECT_EQ(Text(pool[id]), "-4") << id;
}

// DeckDestroyer's first three pages explain hyper-exhausting at the bottom; its last pages nothing.
TEST_F(SecondEventsTable, DeckDestroyerShowsTheHyperexhaustKeyWord) {
    // Taken from the game's own text at run time, so the test holds whatever the wording is.
    const std::string keyWord = Text(top->Call(script<"GetTextKeyWord">, "Hyperexhaust"));
    // Calls the function straight from the built page, without entering it. These are the three
    // pages marked "$" in the event's row.
    for (int32_t page : {0, 1, 2}) EXPECT_EQ(Text(Page("DeckDestroyer", page).Call(v<"TextStats">)), keyWord) << page;
    // Page 3 has no "$" in its row, so this call reaches the default function and also shows that
    // the default returns an empty text. Pages 4 to 6 have the same default by their row.
    EXPECT_EQ(Text(Page("DeckDestroyer", 3).Call(v<"TextStats">)), "");
}

}  // namespace second_table_test
}  // namespace game_test
