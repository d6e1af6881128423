// The curse NFT: the hand invested and staged at the head of the next floor; the cursed path's
// two curses, the whole hand swapped for curses and given back, invested or with four draws;
// CurseNFTLoot paying each card back twice and re-investing until floor 4, then into the scam.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace nft_events_test {

using namespace zvs;

class NftEvents : public CurseEventWorld {
protected:
    void SetUp() override {
        CurseEventWorld::SetUp();
        Floors({1, 0, 2}, 0, {0, 2});
    }
    std::string Stored(const char* event, int32_t page) { return Names(Page(event, page)[v<"Cards">]); }
    void Hold(std::initializer_list<const char*> names) {
        for (const char* name : names) HandCard(name);
    }
};

TEST_F(NftEvents, EachWayThroughTheCurseNft) {
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* walk;
        const char* hand;
        const char* invested;
        const char* next;
    };
    const char* curses = "CursedCardPlayHurt";
    const Case cases[] = {
        {{0, 0, 0}, "CurseNFT1 > CurseNFT2 > End", "", "A,B", "1:CurseNFTLoot0 0:Next0 2:Next1"},
        {{0, 1, 1, 0}, "CurseNFT1 > CurseNFT3 > CurseNFT2 > End", "", "A,B,C,C", "1:CurseNFTLoot0 0:Next0 2:Next1"},
        {{0, 1, 0, 0, 0}, "CurseNFT1 > CurseNFT3 > CurseNFT4 > CurseNFT2 > End", "", "A,B,C,C", "1:CurseNFTLoot0 0:Next0 2:Next1"},
        {{0, 1, 0, 1, 0}, "CurseNFT1 > CurseNFT3 > CurseNFT4 > CurseNFT5 > End", "A,B,C,C,Plain,Plain,Plain,Plain", "", "0:Next0 2:Next1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        table = New(script<"EventStock">);
        objects::LevelControl[v<"EventFactory">] = table.Get();
        Fresh();
        Floors({1, 0, 2}, 0, {0, 2});
        Hold({"A", "B"});
        std::string walk = Walk("CurseNFT", c.answers);
        EXPECT_EQ(walk, c.walk);
        std::string hand = Names(HandCards());
        for (size_t at; (at = hand.find(curses)) != std::string::npos;) hand.replace(at, std::string(curses).size(), "C");
        EXPECT_EQ(hand, c.hand);
        std::string invested = Stored("CurseNFTLoot", 0);
        for (size_t at; (at = invested.find(curses)) != std::string::npos;) invested.replace(at, std::string(curses).size(), "C");
        EXPECT_EQ(invested, c.invested);
        EXPECT_EQ(NextFloor(), c.next);
    }
}

// The whole hand, the two curses of the page before included, swapped for as many curses.
TEST_F(NftEvents, TheCursedHandIsSavedAndComesBack) {
    Hold({"A", "B", "D"});
    ClearCalls();
    EXPECT_EQ(Walk("CurseNFT", {0, 1, 0}), "CurseNFT1 > CurseNFT3 > CurseNFT4");
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 5);
    for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) EXPECT_EQ(Text(card[v<"Name">]), "CursedCardPlayHurt");
    EXPECT_NE(Calls().find("glitch 5"), std::string::npos) << Calls();
    const Value saved = Page("CurseNFT", 4)[v<"Cards">];
    EXPECT_EQ(saved.Call(v<"Length">).AsInt32(), 5);
    Page("CurseNFT", 4).Call(v<"BackCards">);
    EXPECT_EQ(Value(HandCards().Call(v<"Find">, 0)), Value(saved.Call(v<"Find">, 0))) << "the very cards";
    EXPECT_EQ(saved.Call(v<"Length">).AsInt32(), 5) << "the store is kept";
    // An empty hand on a later visit adds nothing, and the giving back gives what was saved before.
    HandCards().Call(v<"Clear">);
    Enter(Page("CurseNFT", 4));
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 0);
    Page("CurseNFT", 4).Call(v<"BackCards">);
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 5);
}

// Two fresh cards of each stored card's entry; the store emptied, an empty store gives nothing.
TEST_F(NftEvents, TheLootPaysEachCardBackTwice) {
    const Value loot = Page("CurseNFTLoot", 0);
    Enter(loot);
    EXPECT_EQ(Names(HandCards()), "");
    const Value stored = HandCard("A");
    HandCards().Call(v<"Clear">);
    Value(loot[v<"Cards">]).Call(v<"Add">, stored);
    Value(loot[v<"Cards">]).Call(v<"Add">, stored);
    Enter(loot);
    EXPECT_EQ(Names(HandCards()), "A,A,A,A");
    for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) EXPECT_FALSE(card == stored);
    EXPECT_EQ(Stored("CurseNFTLoot", 0), "");
    EXPECT_EQ(Take(loot, 1), "End");
}

// Re-investing moves the hand into the store on any floor; below floor 4 the loot comes again at
// the next floor's head, from floor 4 the scam does.
TEST_F(NftEvents, ReinvestingLoopsUntilFloorFour) {
    for (const auto& [floor, head] : {std::pair{0, "CurseNFTLoot0"}, std::pair{3, "CurseNFTLoot0"}, std::pair{4, "NFTScam0"}, std::pair{6, "NFTScam0"}}) {
        SCOPED_TRACE(floor);
        Floors({1, 0, 2}, 0, {0, 2});
        Value(Page("CurseNFTLoot", 0)[v<"Cards">]).Call(v<"Clear">);
        HandCards().Call(v<"Clear">);
        OnFloor(floor);
        Hold({"A"});
        EXPECT_EQ(Take(Page("CurseNFTLoot", 0), 0), "CurseNFTLoot1");
        EXPECT_EQ(Names(HandCards()), "");
        EXPECT_EQ(Stored("CurseNFTLoot", 0), "A");
        EXPECT_EQ(NextFloor(), std::string("1:") + head + " 0:Next0 2:Next1");
    }
}

}  // namespace nft_events_test
}  // namespace game_test
