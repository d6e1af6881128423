// Where a variable name last led (kept in every name). Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

namespace detail {
// Where a variable name last led: the own cell of member `id` in the variable map whose stamp was
// `stamp`. A map's stamp is unique among maps and changes whenever one of its ids stops leading
// to the same cell, so an unchanged stamp proves the cell still is the member's: a hit is a few
// compares and loads instead of a map probe. Only plain own cells are kept: no slot array, not a built-in of an
// instance, and for an instance only while no managed object exists (their writes are checked).
// Game code runs on the main thread, which alone uses these.
//
// The entry index where the id was found is kept too. Objects of one type built the same way
// have maps of the same layout, and an id lives in at most one entry of a map, so when another
// object's entry at that index holds the id, it is that object's member: walking many instances
// in turn then costs one entry check per object instead of a probe.
struct MemberCache {
    uint64_t stamp = 0;  // 0: nothing kept (no map carries 0)
    RValue* cell = nullptr;
    int32_t id = -1;
    int32_t slot = -1;  // the entry index of id in the kept map; -1: none
    bool instance = false;
};
}  // namespace detail

}  // namespace zvs
