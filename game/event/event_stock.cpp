// EventStock: the run's table of neutral events, made once by the level builder. Its pool
// (AllArray, 64 entries of noone at first) holds the first page of every event the levels draw,
// by id; each event is a member holding its pages. The events are built in the order below, one
// builder each (their own files).
#include "runner/script/game_api/game_api.h"

namespace event {

using namespace zvs;

ZVS_DECLARE_METHOD(EventStock, BuildNoCards);
ZVS_DECLARE_METHOD(EventStock, BuildNoEvent);

namespace event_stock_cpp {
constexpr int32_t kPoolSize = 64;
}  // namespace event_stock_cpp

// function EventStock() constructor
ZVS_CONSTRUCTOR(EventStock) {
    self[v<"AllArray">] = Call(fn<"array_create">, event_stock_cpp::kPoolSize, noone);
    Call(m::EventStock::BuildNoCards);
    Call(m::EventStock::BuildNoEvent);
}

// A new answer record: its text key and its destination, then the optional functions given.
ZVS_SCRIPT(EventAnswer) {
    const Value answer = Struct({{v<"Text">, Arg(0)}, {v<"Goto">, Arg(1)}});
    if (!Value(Arg(2)).IsUndefined()) answer[v<"ClickFunc">] = Arg(2);
    if (!Value(Arg(3)).IsUndefined()) answer[v<"AvailableFunc">] = Arg(3);
    return answer;
}

// The pages of an event: n new pages numbered under the key.
ZVS_SCRIPT(EventPages) {
    Value pages = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < Value(Arg(1)).AsInt32(); ++i) pages.Push(New(script<"StructEvent">));
    Call(script<"event_set_text">, pages, Arg(0));
    return pages;
}

}  // namespace event
