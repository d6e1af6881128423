// Small global helpers the cards, items and the meta object call everywhere: membership tests,
// array appends, walks over a List or an array, array <-> runner list, random tests and picks,
// and the number formats of card and item texts.
#include "runner/script/game_api/game_api.h"

namespace util {

using namespace zvs;

namespace helpers {
bool IsArray(const Value& value) { return value.Kind() == VALUE_ARRAY; }
}  // namespace helpers

// check_val(x, target): x is an array holding target, or x equals target.
ZVS_SCRIPT(check_val) {
    const Value x = Arg(0);
    const Value target = Arg(1);
    if (helpers::IsArray(x)) {
        for (int32_t i = 0; i < x.Length(); ++i)
            if (x[i] == target) return true;
        return false;
    }
    return x == target;
}

// check_array(x, candidates): check_val of x and any candidate, in order.
ZVS_SCRIPT(check_array) {
    const Value x = Arg(0);
    const Value candidates = Arg(1);
    for (int32_t i = 0; i < candidates.Length(); ++i)
        if (Call(script<"check_val">, x, candidates[i]).AsBool()) return true;
    return false;
}

// array_add(target, source): the source's elements pushed onto the target, which is returned.
ZVS_SCRIPT(array_add) {
    const Value target = Arg(0);
    const Value source = Arg(1);
    for (int32_t i = 0; i < source.Length(); ++i) Call(fn<"array_push">, target, source[i]);
    return target;
}

// foreach(collection, callback): a struct by its Length and Find (asked again every step, so
// items appended meanwhile are visited), an array by index; anything else calls nothing.
ZVS_SCRIPT(foreach) {
    const Value collection = Arg(0);
    const Value callback = Arg(1);
    if (collection.IsStruct()) {
        for (int32_t i = 0; i < collection.Call(v<"Length">); ++i) Invoke(callback, collection.Call(v<"Find">, i));
    } else if (helpers::IsArray(collection)) {
        for (int32_t i = 0; i < collection.Length(); ++i) Invoke(callback, collection[i]);
    }
}

// array_to_list(array): a new runner list with the elements in order; the caller owns it.
ZVS_SCRIPT(array_to_list) {
    const Value array = Arg(0);
    const Value list = Call(fn<"ds_list_create">);
    for (int32_t i = 0; i < array.Length(); ++i) Call(fn<"ds_list_add">, list, array[i]);
    return list;
}

ZVS_SCRIPT(list_to_array) {
    const Value list = Arg(0);
    Value array = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < Call(fn<"ds_list_size">, list); ++i) array.Push(Call(fn<"ds_list_find_value">, list, i));
    return array;
}

// check_chance(chance): random(1) - chance < -epsilon by the script comparison, so it succeeds
// when the draw is below chance - 0.00002; 0 never succeeds and 2 always does.
ZVS_SCRIPT(check_chance) {
    const Value draw = Call(fn<"random">, 1);
    return draw - Value(Arg(0)) < Value(-0.00001);
}

// choose_in_array(array): a uniformly chosen element (an empty array raises the index error).
ZVS_SCRIPT(choose_in_array) {
    const Value array = Arg(0);
    const Value index = Call(fn<"irandom">, Value(array.Length()) - 1);
    return array[index.AsInt32()];
}

// get_percent(fraction): the percentage rounded half to even, as text ("25" for 0.25).
ZVS_SCRIPT(get_percent) { return Call(fn<"round">, Value(Arg(0)) * 100).String(); }
ZVS_SCRIPT(get_percent_spd) { return Call(script<"get_percent">, Arg(0)); }
ZVS_SCRIPT(get_percent_string) { return Call(script<"get_percent">, Arg(0)) + Value(text<"%">); }
ZVS_SCRIPT(get_percent_spd_string) { return Call(script<"get_percent_spd">, Arg(0)) + Value(text<"%">); }

// get_time(seconds): one digit after the point ("10.0", "2.5").
ZVS_SCRIPT(get_time) { return Call(fn<"string_format">, Arg(0), 1, 1); }
ZVS_SCRIPT(get_time_string) { return Call(script<"get_time">, Arg(0)) + Value(text<"s">); }

// get_attack_goal(count, goal): "2/5".
ZVS_SCRIPT(get_attack_goal) {
    return Arg(0).String() + Value(text<"/">) + Arg(1).String();
}

}  // namespace util
