// The check a code buffer passes before it runs: every path keeps the value stack consistent
// (nothing popped that was not pushed, every item read as the type it was pushed as), so that
// bytecode from outside cannot make the interpreter read or release anything but values.
#pragma once

#include <cstdint>

bool VM_Verify(const uint8_t* code, int32_t size);
