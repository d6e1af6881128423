#include "runner/datafile/data_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "runner/datafile/chunk_reading.h"

namespace datafile {

LoadedImage g_loaded;

void ForgetTables() {
    StringChunk_Forget();
    CodeChunks_Forget();
    CodeLists_Forget();
    FeatureChunk_Forget();
    TexturePageChunks_Forget();
    g_loaded.codeStart = g_loaded.codeEnd = 0;
    Header_Forget();
}

// The walks patch the bytecode and the texture page entries all over: on a mapped image every first
// write to a page would be a copy-on-write fault of its own, so those pages are made private in one
// call first (DataFileImage has read them into private memory already; then this costs next to
// nothing). Memory that cannot be populated this way (an older kernel, a plain buffer) is left as
// it is.
void PrefaultForPatching(uint8_t* start, uint32_t length) {
#ifdef MADV_POPULATE_WRITE
    if (length == 0) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + length;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)length;
#endif
}

}  // namespace datafile

using datafile::g_loaded;

const char* DataFile_String(uint32_t offset) {
    if (offset == 0 || !g_loaded.bytes || offset >= g_loaded.size) return nullptr;
    // The walks patch the bytecode.
    if (offset >= g_loaded.codeStart && offset < g_loaded.codeEnd) return nullptr;
    return std::memchr(g_loaded.bytes + offset, 0, g_loaded.size - offset)
               ? reinterpret_cast<const char*>(g_loaded.bytes + offset)
               : nullptr;
}

bool DataFile_InImage(uint32_t offset, uint32_t length) { return g_loaded.Has(offset, length); }
const uint8_t* DataFile_Image() { return g_loaded.bytes; }
uint32_t DataFile_Size() { return g_loaded.size; }

void DataFile_Release() {
    DebugInfo_Release();
    datafile::ForgetTables();
    g_loaded.bytes = nullptr;
    g_loaded.size = 0;
}
