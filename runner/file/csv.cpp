#include "runner/file/csv.h"

#include <algorithm>
#include <new>

#include "runner/file/file_areas.h"
#include "runner/file/save_location.h"
#include "runner/script/error/console.h"

namespace {

CsvGridStore g_gridStore = nullptr;

// Splits one row (no line breaks outside quotes) into its fields; with `kept` above 0 the fields
// past the first `kept` are counted but not kept (the grid stores none of them). The count in
// *count.
std::vector<std::string> SplitRow(std::string_view row, size_t kept, size_t* count) {
    std::vector<std::string> fields(1);
    size_t n = 1;
    bool quoted = false;
    for (size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        const bool keep = kept == 0 || n <= kept;
        if (c == '"') {
            if (quoted && i + 1 < row.size() && row[i + 1] == '"') {
                if (keep) fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            ++n;
            if (kept == 0 || n <= kept) fields.emplace_back();
        } else if (keep) {
            fields.back() += c;
        }
    }
    *count = n;
    return fields;
}

}  // namespace

CsvTable CSV_Parse(std::string_view text) {
    CsvTable table;
    CSV_ParseBounded(text, 0, &table);
    return table;
}

bool CSV_ParseBounded(std::string_view text, uint64_t mostCells, CsvTable* table) {
    *table = CsvTable{};
    bool quoted = false;
    size_t rowStart = 0;
    bool within = true;
    auto endRow = [&](size_t end) {
        if (!within || end <= rowStart) return;
        size_t count = 0;
        table->rows.push_back(SplitRow(text.substr(rowStart, end - rowStart), mostCells ? size_t(table->columns) : 0, &count));
        if (table->rows.size() == 1) table->columns = int32_t(std::min<size_t>(count, size_t(INT32_MAX)));
        // The grid is as wide as the first row and as tall as the rows: its cells are counted as
        // the rows come, so a text that would make too many is not read further.
        if (mostCells && uint64_t(table->columns) * table->rows.size() > mostCells) within = false;
    };
    for (size_t i = 0; i < text.size() && within; ++i) {
        const char c = text[i];
        // A doubled quote toggles twice, so toggling on every quote tracks the state exactly.
        if (c == '"') {
            quoted = !quoted;
        } else if ((c == '\r' || c == '\n') && !quoted) {
            endRow(i);
            rowStart = i + 1;
        }
    }
    endRow(text.size());
    if (!within) *table = CsvTable{};
    return within;
}

uint64_t CSV_MostCells(size_t bytes) {
    // A grid as the rows give it makes at most a cell a byte (each field but a row's last ends at
    // a comma, each row at a line end); twice that, and a floor for small files, leaves room for
    // rows shorter than the first, and keeps a file from making a grid of its bytes squared.
    return std::min<uint64_t>(uint64_t(2) * bytes + (uint64_t(1) << 20), kCsvGridMostCells);
}

void CSV_SetGridStore(CsvGridStore store) { g_gridStore = store; }

int32_t CSV_Load(const char* fileName) {
    if (g_gridStore == nullptr || fileName == nullptr || fileName[0] == '\0') return -1;
    std::string paths[2];
    LoadSave_SavePath(paths[0], fileName);
    LoadSave_BundlePath(paths[1], fileName);
    // The save area's file first; one that is missing, cannot be read or would make too large a
    // grid leaves the bundle's.
    for (const std::string& path : paths) {
        std::vector<uint8_t> bytes;
        if (path.empty() || !File_ReadWholeAs(path, kCsvMostBytes, "comma-separated file", bytes))
            continue;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const uint64_t most = CSV_MostCells(bytes.size());
        CsvTable table;
        bool within = false;
        try {
            within = CSV_ParseBounded(text, most, &table);
        } catch (const std::bad_alloc&) {
            table = CsvTable{};
            File_SayOutOfMemory(path);
            continue;
        }
        if (!within) {
            DebugConsole.Output("%s would make a grid of more than the %llu cells its %zu bytes may: it is not read\n",
                                path.c_str(), static_cast<unsigned long long>(most), bytes.size());
            continue;
        }
        std::vector<uint8_t>().swap(bytes);
        return g_gridStore(table);
    }
    return -1;
}
