// The page and answer model of the neutral events: StructEvent is one page (its text key, its
// answers, the function run when it is entered, its pool id); an answer is a plain record the
// event table builds (text key, destination, and optional click, availability and destination
// functions). event_set_text numbers an event's page keys; SetId registers an event's first page
// in the table's pool under the id the levels draw.
#include "runner/script/game_api/game_api.h"

namespace event {

using namespace zvs;

ZVS_FUNCTION_OF(StructEvent, Nothing) {}
ZVS_FUNCTION_OF(StructEvent, NoStats) { return Value(text<"">); }

// function StructEvent() constructor: the creating struct (the event table) is its Factory.
ZVS_CONSTRUCTOR(StructEvent) {
    self[v<"Factory">] = Value(other);
    self[v<"Text">] = "";
    self[v<"StartFunc">] = Method(m::StructEvent::Nothing);
    self[v<"Answers">] = Call(fn<"array_create">, 0);
    self[v<"ShowGold">] = false;
    BindMethods();
    self[v<"TextStats">] = Method(m::StructEvent::NoStats);
    self[v<"Id">] = -1;
}

// Init(answers, start_func = noone): the answers array itself; a start function only when given.
ZVS_METHOD(StructEvent, Init) {
    self[v<"Answers">] = Arg(0);
    const Value start = ArgCount() > 1 ? Value(Arg(1)) : Value(noone);
    if (start != noone && !start.IsUndefined()) self[v<"StartFunc">] = start;
}

// SetId(id): the page is the pool's entry id of its table (the pool grows for a larger id).
ZVS_METHOD(StructEvent, SetId) {
    self[v<"Id">] = Arg(0);
    const Value factory = self[v<"Factory">];
    Value pool = factory[v<"AllArray">];
    pool[Call(fn<"floor">, Arg(0)).AsInt32()] = Value(self);
    factory[v<"AllArray">] = pool;
}

// event_set_text(pages, key): page i's key is key followed by i.
ZVS_SCRIPT(event_set_text) {
    const Value pages = Arg(0), key = Arg(1);
    for (int32_t i = 0; i < pages.Length(); ++i) pages[i][v<"Text">] = key + Value(i).String();
}

}  // namespace event
