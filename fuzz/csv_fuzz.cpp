// Feeds one input through the CSV rules and the base64 decoder, checking what must hold of any
// text: the column count comes from the first row, no row is empty, a bounded parse refuses
// exactly the grids past its bound and keeps the same rows otherwise, and a decode stays inside the
// size the text announces (the size is read off the text's length and last group, so a stray
// character earlier ends the decode short of it) and never writes past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/file/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CsvTable table = CSV_Parse(text);
    if (table.rows.empty() != (table.columns == 0)) std::abort();
    if (!table.rows.empty() && table.rows.front().size() != static_cast<size_t>(table.columns)) std::abort();
    for (const auto& row : table.rows)
        if (row.empty()) std::abort();
    // Bounded (here by a bound this input may pass): refused exactly when its grid would hold more
    // cells, else the same rows, cut to the first row's width.
    const uint64_t most = size / 4 + 1;
    CsvTable bounded;
    const bool within = CSV_ParseBounded(text, most, &bounded);
    if (within != (uint64_t(table.columns) * table.rows.size() <= most)) std::abort();
    if (!within && !bounded.rows.empty()) std::abort();
    if (within) {
        if (bounded.columns != table.columns || bounded.rows.size() != table.rows.size()) std::abort();
        for (size_t y = 0; y < table.rows.size(); ++y) {
            std::vector<std::string> cut = table.rows[y];
            if (cut.size() > size_t(table.columns)) cut.resize(size_t(table.columns));
            if (bounded.rows[y] != cut) std::abort();
        }
    }

    const std::string terminated(text);
    const int32_t announced = Base64_DecodedSize(terminated.c_str(), int32_t(terminated.size()));
    const int32_t expected = announced > 0 ? announced : 0;
    std::vector<uint8_t> buffer(size_t(expected) + 1, 0xA5);
    if (Base64_Decode(terminated.c_str(), expected, buffer.data(), false) > expected) std::abort();
    if (buffer[size_t(expected)] != 0xA5) std::abort();
    return 0;
}
