// Feeds one input through the CSV rules and the base64 decoder, checking what must hold of any
// text: the column count comes from the first row, no row is empty, the sheet a grid is filled
// from measures the same grid and walks the same rows cut to its width, and a decode stays inside the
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
    // Measured without keeping a field, the same grid; walked, the same rows cut to its width.
    const CsvSheet sheet(text);
    if (sheet.Columns() != table.columns || sheet.Rows() != table.rows.size()) std::abort();
    std::vector<std::vector<std::string>> walked(table.rows.size());
    auto visit = [&](int32_t x, int32_t y, std::string_view field) {
        if (y < 0 || size_t(y) >= walked.size() || x < 0 || x >= sheet.Columns() || size_t(x) != walked[size_t(y)].size())
            std::abort();
        walked[size_t(y)].emplace_back(field);
    };
    sheet.ForEachCell(visit);
    for (size_t y = 0; y < table.rows.size(); ++y) {
        std::vector<std::string> cut = table.rows[y];
        if (cut.size() > size_t(table.columns)) cut.resize(size_t(table.columns));
        if (walked[y] != cut) std::abort();
    }

    const std::string terminated(text);
    const int32_t announced = Base64_DecodedSize(terminated.c_str(), int32_t(terminated.size()));
    const int32_t expected = announced > 0 ? announced : 0;
    std::vector<uint8_t> buffer(size_t(expected) + 1, 0xA5);
    if (Base64_Decode(terminated.c_str(), expected, buffer.data(), false) > expected) std::abort();
    if (buffer[size_t(expected)] != 0xA5) std::abort();
    return 0;
}
