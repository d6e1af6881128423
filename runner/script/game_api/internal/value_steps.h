// The reference steps of values, inline where every value is copied and released. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

namespace detail {
// The reference steps of values, out of line: every value in game code is released somewhere,
// and the inline release would be repeated at each of those places. A release takes the value's
// parts, not its address: a value whose address never leaves the function stays in registers,
// and the loop around it need not read it back after every call it makes.
void TakeRef(RValue* value);
void Release(RValue value);
inline bool HoldsReference(const RValue& value) { return (REF_OR_PTR_KIND_MASK >> (value.kind & 31)) & 1u; }
inline void Copy(RValue* to, const RValue& from) {
    // The kind is tested on the source and the copy written field by field: a kind read back
    // from a fresh 16-byte copy waits for the store to retire instead of being forwarded.
    const uint32_t kind = from.kind;
    to->bits = from.bits;
    to->flags = from.flags;
    to->kind = kind;
    if (Kind_IsRef(kind)) TakeRef(to);
}
inline void Drop(RValue* value) {
    if (HoldsReference(*value)) Release(*value);
}
// A compiled function presets its result to undefined. Callers almost always pass one that is
// undefined already, with no attribute flags, and that one is kept as it is: the kind and flags,
// tested at once, are all that reads an undefined value.
inline bool IsPresetResult(const RValue& result) {
    static_assert(offsetof(RValue, kind) == offsetof(RValue, flags) + 4);
    uint64_t tag;
    __builtin_memcpy(&tag, &result.flags, sizeof tag);
    return tag == uint64_t(VALUE_UNDEFINED) << 32;
}
// Any other result: released and set undefined, then function is called with it.
__attribute__((cold)) RValue& PresetAndCall(RValue& (*function)(QZObjectBase*, QZObjectBase*, RValue&, int32_t,
                                                                 RValue**),
                                            QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                                            RValue** args);
}  // namespace detail

}  // namespace zvs
