// Reads any bytes as a zip archive the way extraction does. What must hold: every entry handed
// over has a canonical relative path and no more bytes than the caps allow, and the entries read
// written again as an archive read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/quiet_streams.h"
#include "runner/file/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const QuietStreams quietStreams;
    Zip_Limits().maxEntryBytes = 1 << 20;
    Zip_Limits().maxTotalBytes = 4 << 20;
    std::vector<ZipEntryRead> read;
    Zip_ReadArchive(data, size, [&](ZipEntryRead& entry) {
        if (entry.verdict != ZipEntryVerdict::Read) return;
        std::string again;
        if (!Zip_CanonicalEntryPath(entry.path, &again) || again != entry.path) std::abort();
        if (int64_t(entry.bytes.size()) > Zip_Limits().maxEntryBytes) std::abort();
        read.push_back(std::move(entry));
    }, nullptr);

    if (read.empty()) return 0;  // libzip writes no archive without entries
    std::vector<ZipEntryBytes> entries;
    for (const ZipEntryRead& e : read) entries.push_back({e.path, e.bytes.data(), e.bytes.size()});
    std::vector<uint8_t> archive;
    if (!Zip_WriteArchive(entries, &archive)) std::abort();
    size_t index = 0;
    bool same = true;
    Zip_ReadArchive(archive.data(), archive.size(), [&](ZipEntryRead& entry) {
        // Repeated names were skipped by the writer: compare with the first of each name.
        while (index < read.size() && read[index].path != entry.path) ++index;
        if (index == read.size() || entry.bytes != read[index].bytes) same = false;
        ++index;
    }, nullptr);
    if (!same) std::abort();
    return 0;
}
