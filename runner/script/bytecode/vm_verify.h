// The check a code buffer passes before it runs: every path keeps the value stack consistent
// (nothing popped that was not pushed, every item read as the type it was pushed as), so that
// bytecode from outside cannot make the interpreter read or release anything but values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the code leaves on its call's value stack where it ends: running off its end (listed at
// the code's size; every path that gets there must leave the same items), a ret (the items below
// the returned one) and an exit. Each place lists the items' operand nibbles from the top down
// (VT_V for an array-cell pointer too, VT_E for a with-block's items); places that leave nothing
// are not listed. The run releases these items, which otherwise nothing would.
struct VMEndItems {
    std::vector<std::pair<int32_t, std::string>> places;  // by offset
    // The items left at offset, or null when it leaves nothing.
    const std::string* At(int32_t offset) const;
};

bool VM_Verify(const uint8_t* code, int32_t size, VMEndItems* ends = nullptr);
// The items on the call's stack that the instruction at offset leaves where they are (those below
// what it pops or moves), as operand nibbles from the bottom up: what a run stopped at that
// instruction still holds besides the instruction's own operands. False when the buffer is refused
// or the instruction is none the check followed.
bool VM_ItemsBelow(const uint8_t* code, int32_t size, int32_t offset, std::string* items);
