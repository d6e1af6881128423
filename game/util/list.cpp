// List: the ordered container the game keeps its long-lived lists in. It owns one runner list
// and answers through eighteen methods; the methods call each other through the struct's own
// members, so every walk sees what the members hold at the time.
#include "runner/script/game_api/game_api.h"

namespace util {

using namespace zvs;

// The collector's dispose hook: a List that nobody reaches any more frees its runner list, which
// would otherwise live until the game ends. Delete takes the hook away with the list. The hook
// forgets the list it freed: called again (the collector may), it must not free the live list
// that has taken the same number since.
ZVS_FUNCTION_OF(List, Dispose) {
    const Value list = self[v<"list">];
    if (Call(fn<"is_numeric">, list).AsBool() && Call(fn<"ds_exists">, list, 2).AsBool()) Call(fn<"ds_list_destroy">, list);
    self[v<"list">] = noone;
}

// function List() constructor { list = ds_list_create(); Add = ...; ... }
// The struct holds what keeps the runner list's elements alive: they reach back at the List's
// holders often (a block's Owner, a buff's fighter), and as a root of its own the list would keep
// the List, and with it the hook that frees the list, alive for ever.
ZVS_CONSTRUCTOR(List) {
    self[v<"list">] = Call(fn<"ds_list_create">);
    self[v<"@@Dispose@@">] = Method(m::List::Dispose);
    self[v<"@@ListHeld@@">] = Call(fn<"@@ds_list_hold@@">, self[v<"list">]);
}

// Add(values...): each argument appended in order, one ds_list_add per argument.
ZVS_METHOD(List, Add) {
    const Value list = self[v<"list">];
    for (int32_t i = 0, n = ArgCount(); i < n; ++i) Call(fn<"ds_list_add">, list, Arg(i));
}

// AddArray(array): the array's elements through Add; anything else appends nothing.
ZVS_METHOD(List, AddArray) {
    const Value array = Arg(0);
    if (array.Kind() != VALUE_ARRAY) return;
    for (int32_t i = 0; i < array.Length(); ++i) self.Call(v<"Add">, array[i]);
}

ZVS_METHOD(List, Length) { return Call(fn<"ds_list_size">, self[v<"list">]); }

// Find(x): a numeric x is a position (the element there, undefined outside); anything else is
// searched for as a value (its position, -1 when absent).
ZVS_METHOD(List, Find) {
    const Value x = Arg(0);
    if (Call(fn<"is_numeric">, x).AsBool()) return Call(fn<"ds_list_find_value">, self[v<"list">], x);
    return self.Call(v<"FindIndex">, x);
}

ZVS_METHOD(List, FindIndex) { return Call(fn<"ds_list_find_index">, self[v<"list">], Arg(0)); }

// FindByFunc(predicate): the first element the predicate accepts, -1 when none does.
ZVS_METHOD(List, FindByFunc) {
    const Value predicate = Arg(0);
    for (int32_t i = 0; i < self.Call(v<"Length">); ++i) {
        const Value element = self.Call(v<"Find">, i);
        if (Invoke(predicate, element).AsBool()) return element;
    }
    return Value(-1);
}

ZVS_METHOD(List, Last) {
    const Value list = self[v<"list">];
    return Call(fn<"ds_list_find_value">, list, Call(fn<"ds_list_size">, list) - 1);
}

ZVS_METHOD(List, Write) { Call(fn<"ds_list_set">, self[v<"list">], Arg(0), Arg(1)); }

ZVS_METHOD(List, Insert) { Call(fn<"ds_list_insert">, self[v<"list">], Arg(0), Arg(1)); }

// Remove(x): the first equal element; nothing when absent.
ZVS_METHOD(List, Remove) {
    const Value list = self[v<"list">];
    const Value index = Call(fn<"ds_list_find_index">, list, Arg(0));
    if (index >= 0) Call(fn<"ds_list_delete">, list, index);
}

// Foreach(method): over a copy taken first, so the method may change the list: every element
// present at the start is visited once, elements added meanwhile are not.
ZVS_METHOD(List, Foreach) {
    const Value method = Arg(0);
    const Value snapshot = self.Call(v<"GetArray">);
    for (int32_t i = 0; i < snapshot.Length(); ++i) Invoke(method, snapshot[i]);
}

// FindRandom(): a uniformly chosen element, noone when empty.
ZVS_METHOD(List, FindRandom) {
    const Value length = self.Call(v<"Length">);
    if (length <= 0) return Value(noone);
    return self.Call(v<"Find">, Call(fn<"irandom">, length - 1));
}

// MoveTo(value, position): the value taken out (if present) and put back at the position,
// clamped to 0..Length; a value that was absent is inserted all the same.
ZVS_METHOD(List, MoveTo) {
    const Value value = Arg(0);
    self.Call(v<"Remove">, value);
    const int32_t length = self.Call(v<"Length">).AsInt32();
    const Value position = Call(fn<"clamp">, Arg(1), 0, length);
    Value before = Call(fn<"array_create">, 0);
    Value after = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < length; ++i) {
        const Value element = self.Call(v<"Find">, i);
        if (i < position)
            before.Push(element);
        else
            after.Push(element);
    }
    self.Call(v<"Clear">);
    for (Value element : before.Elements()) self.Call(v<"Add">, element);
    self.Call(v<"Add">, value);
    for (Value element : after.Elements()) self.Call(v<"Add">, element);
}

ZVS_METHOD(List, Shuffle) { Call(fn<"ds_list_shuffle">, self[v<"list">]); }

// Sort(ordering): true ascending, false descending, or a comparison method, by array_sort.
ZVS_METHOD(List, Sort) {
    const Value array = self.Call(v<"GetArray">);
    Call(fn<"array_sort">, array, Arg(0));
    self.Call(v<"Clear">);
    self.Call(v<"AddArray">, array);
}

ZVS_METHOD(List, GetArray) {
    Value array = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < self.Call(v<"Length">); ++i) array.Push(self.Call(v<"Find">, i));
    return array;
}

ZVS_METHOD(List, Clear) { Call(fn<"ds_list_clear">, self[v<"list">]); }

// Delete(): the runner list destroyed now; the collector then has nothing left to free.
ZVS_METHOD(List, Delete) {
    self[v<"@@Dispose@@">] = Value();
    Call(fn<"ds_list_destroy">, self[v<"list">]);
}

}  // namespace util
