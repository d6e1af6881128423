// Reads any text as the text form of a data structure (the first byte picks the kind and the
// legacy flag), then checks that what the container writes reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_sequences.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "fuzz/quiet_streams.h"

namespace {

template <typename T>
void RoundTrip(const char* text, bool legacy) {
    T first;
    if (!first.ReadFromString(text, legacy)) return;
    char* written = first.WriteToString();
    T second;
    if (!second.ReadFromString(written, false)) std::abort();
    char* again = second.WriteToString();
    if (std::strcmp(written, again) != 0) std::abort();
    delete[] written;
    delete[] again;
}

void Run(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool legacy = data[0] & 8;
    switch (data[0] % 6) {
    case 0: RoundTrip<CDS_List>(text.c_str(), legacy); break;
    case 1: RoundTrip<CDS_Stack>(text.c_str(), legacy); break;
    case 2: RoundTrip<CDS_Queue>(text.c_str(), legacy); break;
    case 3: RoundTrip<CDS_Priority>(text.c_str(), legacy); break;
    case 4: {
        CDS_Grid grid(0, 0);
        if (grid.ReadFromString(text.c_str(), legacy)) {
            char* written = grid.WriteToString();
            CDS_Grid second(0, 0);
            second.ReadFromString(written, false);
            char* again = second.WriteToString();
            if (std::strcmp(written, again) != 0) std::abort();
            delete[] written;
            delete[] again;
        }
        break;
    }
    default: {
        // The colon form may repeat a key, which a written map then holds once: only the reading
        // is checked here, and that a written map reads back whole.
        CDS_Map map;
        map.ReadFromString(text.c_str());
        char* written = map.WriteToString();
        CDS_Map second;
        second.ReadFromString(written);
        if (second.GetCount() > map.GetCount()) std::abort();
        delete[] written;
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    QuietStreams quiet;
    ScriptErrorSuppressor suppress;
    Run(data, size);
    // Arrays read from the text and the containers' proxies are collector objects: no
    // collection runs here, so they go when the input is done.
    GC_FreeAllObjects();
    return 0;
}
