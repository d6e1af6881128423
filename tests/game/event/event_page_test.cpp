// Event pages and answers: the page keys, answers and start functions, the pool's registry, and
// the two smallest events (NoCards, NoEvent), whose answer deals two cards from the run's pool.
#include <initializer_list>
#include <string>

#include "tests/game/card/card_world.h"

namespace event {
RValue& zvs_GlobalScript_EventStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace event

namespace event_page_test {

using namespace zvs;

ZVS_FUNCTION_OF(EventPageTest, Start) {}

}  // namespace event_page_test

namespace game_test {

using namespace zvs;

class EventPageTest : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        table = New(script<"EventStock">);
    }
    Value Pages(int32_t n) {
        Value pages = top->Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < n; ++i) pages.Push(New(script<"StructEvent">));
        return pages;
    }
    Rooted table;
};

TEST_F(EventPageTest, PageKeysAreTheEventsKeyAndThePagesNumber) {
    const Value three = Pages(3);
    top->Call(script<"event_set_text">, three, "LittleGoblin");
    std::string keys;
    for (Value page : three.Elements()) keys += Text(page[v<"Text">]) + ";";
    EXPECT_EQ(keys, "LittleGoblin0;LittleGoblin1;LittleGoblin2;");
    // Nothing to number: no page, or no array at all.
    EXPECT_EQ(ErrorOf([&] { top->Call(script<"event_set_text">, Pages(0), "X"); }), "");
    EXPECT_EQ(ErrorOf([&] { top->Call(script<"event_set_text">, 5, "X"); }), "");
}

TEST_F(EventPageTest, ANewPageHasNoAnswersAnEmptyBottomLineAndNoId) {
    const Value page = New(script<"StructEvent">);
    EXPECT_EQ(Text(page[v<"Text">]), "");
    EXPECT_EQ(Value(page[v<"Answers">]).Length(), 0);
    EXPECT_EQ(Text(page.Call(v<"TextStats">)), "");
    EXPECT_EQ(Text(page[v<"Id">]), "-1");
    EXPECT_FALSE(Value(page[v<"ShowGold">]).AsBool());
    EXPECT_TRUE(Value(page[v<"Factory">]) == Value(Obj{caller}));
}

TEST_F(EventPageTest, InitKeepsTheStartFunctionUnlessOneIsGiven) {
    const Value page = New(script<"StructEvent">);
    const Value before = page[v<"StartFunc">];
    const Value answers = Array({top->Struct({{v<"Text">, "A"}, {v<"Goto">, "End"}})});
    page.Call(v<"Init">, answers);
    EXPECT_TRUE(Value(page[v<"StartFunc">]) == before);
    EXPECT_TRUE(Value(page[v<"Answers">]) == answers);
    page.Call(v<"Init">, answers, noone);
    EXPECT_TRUE(Value(page[v<"StartFunc">]) == before);
    const Value start = top->Method(event_page_test::m::EventPageTest::Start);
    page.Call(v<"Init">, answers, start);
    EXPECT_TRUE(Value(page[v<"StartFunc">]) == start);
}

TEST_F(EventPageTest, SetIdRegistersThePageInItsTablesPoolGrowingItWhenNeeded) {
    // The pool starts at 64 entries; ids past them grow it.
    const Value pool = table.Get()[v<"AllArray">];
    EXPECT_GE(pool.Length(), 64);
    // An id no event is given keeps its noone.
    EXPECT_EQ(Text(pool[7]), "-4");
    const int32_t past = pool.Length() + 6;
    const Value page = New(script<"StructEvent">);
    page[v<"Factory">] = table.Get();
    page.Call(v<"SetId">, past);
    const Value grown = table.Get()[v<"AllArray">];
    EXPECT_EQ(grown.Length(), past + 1);
    EXPECT_TRUE(Value(grown[past]) == page);
    EXPECT_EQ(Text(page[v<"Id">]), std::to_string(past));
}

// The asset's top-level code makes the page type, the numbering and the table globals: a table
// made through its global builds its pages with itself as their table, and the numbering works
// from any self.
TEST_F(EventPageTest, TheTableItsPageTypeAndTheNumberingAreGlobals) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    event::zvs_GlobalScript_EventStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const VarName* name : std::initializer_list<const VarName*>{&v<"StructEvent">, &v<"event_set_text">, &v<"EventStock">})
        EXPECT_TRUE(Value(global[*name]).IsMethod()) << name->link.name;
    const Value made = top->NewFrom(Value(global[v<"EventStock">]));
    const Value first = Value(made[v<"NoEvent">])[0];
    EXPECT_TRUE(Value(first[v<"Factory">]) == made);
    const Value pages = Pages(2);
    const Value holder = top->Struct({});
    for (Obj t : top->With(holder)) {
        (void)t;
        top->Invoke(Value(global[v<"event_set_text">]), pages, "Numbered");
    }
    EXPECT_EQ(Text(Value(pages[1])[v<"Text">]), "Numbered1");
}

// NoCards and NoEvent: one page each, registered first in the pool, one answer that ends the
// event after dealing two independent draws of the pool into the hand.
TEST_F(EventPageTest, NoCardsAndNoEventDealTwoCardsAndEnd) {
    Cast();
    Listener();
    Pool()[v<"Cards">].Call(v<"Clear">);
    Pool()[v<"Cards">].Call(v<"Add">, twin.Get());
    struct Case {
        const VarName* member;
        int32_t id;
        const char* key;
    };
    for (const Case& c : {Case{&v<"NoCards">, 0, "NoCards"}, Case{&v<"NoEvent">, 1, "NoEvent"}}) {
        SCOPED_TRACE(c.key);
        const Value pages = table.Get()[*c.member];
        ASSERT_EQ(pages.Length(), 1);
        const Value page = pages[0];
        EXPECT_TRUE(Value(Value(table.Get()[v<"AllArray">])[c.id]) == page);
        EXPECT_EQ(Text(page[v<"Text">]), std::string(c.key) + "0");
        EXPECT_EQ(Text(page[v<"Id">]), std::to_string(c.id));
        const Value answers = page[v<"Answers">];
        ASSERT_EQ(answers.Length(), 1);
        const Value answer = answers[0];
        EXPECT_EQ(Text(answer[v<"Text">]), std::string(c.key) + "0_A1");
        EXPECT_EQ(Text(answer[v<"Goto">]), "End");
        EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, answer, "AvailableFunc").AsBool());
        HandCards().Call(v<"Clear">);
        Log();
        top->Invoke(answer[v<"ClickFunc">]);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 2);
        EXPECT_EQ(Log(), "DrawCard(TestTwin);DrawCard(TestTwin);");
    }
}

}  // namespace game_test
