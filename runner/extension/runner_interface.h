// The runner interface: a table of 100 routine slots handed to an extension library's
// initialiser, through which the library reaches the runner (consoles, argument reads, values,
// structs, buffers, data structures, file rules, HTTP requests, sprite downloads, async events,
// mutexes and the extension options). The slot numbers are the libraries' contract.
#pragma once

#include <cstdint>

constexpr int32_t kRunnerInterfaceSlots = 100;
void Extension_FillRunnerInterface(void* (&slots)[kRunnerInterfaceSlots]);
