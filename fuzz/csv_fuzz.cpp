// Feeds one input through the CSV rules and the base64 decoder, checking what must hold of any
// text: the column count comes from the first row, no row is empty, and a decode fills exactly
// the size it announces without writing past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runner/host/base64.h"
#include "runner/host/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CsvTable table = CSV_Parse(text);
    if (table.rows.empty() != (table.columns == 0)) std::abort();
    if (!table.rows.empty() && table.rows.front().size() != static_cast<size_t>(table.columns)) std::abort();
    for (const auto& row : table.rows)
        if (row.empty()) std::abort();

    const std::string terminated(text);
    const size_t expected = Base64_DecodedSize(terminated.c_str());
    std::vector<uint8_t> buffer(expected + 1, 0xA5);
    if (Base64_Decode(terminated.c_str(), buffer.data(), expected) != expected) std::abort();
    if (buffer[expected] != 0xA5) std::abort();
    return 0;
}
