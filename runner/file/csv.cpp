#include "runner/file/csv.h"

#include <algorithm>
#include <new>

#include "runner/file/file_areas.h"
#include "runner/file/save_location.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"

namespace {

CsvGridStore g_gridStore = nullptr;

// Walks the rows and fields of a text: field(x, y, text) for each of the first `width` fields of
// each row (every field with 0), its quotes resolved (the text lives for the call only), then
// rowEnd(y, fields) with the row's count of fields. With kText false, field gets no text (an
// empty view) and nothing is copied. A row ends at a CR or LF outside quotes; a row of no bytes
// is none. A doubled quote inside quotes stands for one; any other quote opens or closes quotes.
template <bool kText, class Field, class RowEnd>
void Walk(std::string_view text, size_t width, Field field, RowEnd rowEnd) {
    const size_t n = text.size();
    std::string resolved;  // the field so far, once it holds a quote
    bool quoted = false, hasQuote = false;
    size_t rowStart = 0, fieldStart = 0, x = 0, y = 0;
    auto emit = [&](size_t end) {
        if (width == 0 || x < width) {
            if constexpr (kText)
                field(x, y, hasQuote ? std::string_view(resolved) : text.substr(fieldStart, end - fieldStart));
            else
                field(x, y, std::string_view());
        }
        hasQuote = false;
        fieldStart = end + 1;
    };
    for (size_t i = 0; i <= n; ++i) {
        const char c = i < n ? text[i] : '\n';
        if (i < n && c == '"') {
            if (kText && !hasQuote && (width == 0 || x < width)) resolved.assign(text, fieldStart, i - fieldStart);
            hasQuote = true;
            if (quoted && i + 1 < n && text[i + 1] == '"') {
                if (kText && (width == 0 || x < width)) resolved += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (quoted && i < n) {
            // An open quote belongs to this field: it holds a quote already.
            if (kText && (width == 0 || x < width)) resolved += c;
        } else if (c == ',') {
            emit(i);
            ++x;
        } else if (c == '\r' || c == '\n') {
            if (i > rowStart) {
                emit(i);
                rowEnd(y, x + 1);
                ++y;
            }
            x = 0;
            hasQuote = false;
            rowStart = fieldStart = i + 1;
        } else if (kText && hasQuote && (width == 0 || x < width)) {
            resolved += c;
        }
    }
}

}  // namespace

CsvTable CSV_Parse(std::string_view text) {
    CsvTable table;
    Walk<true>(
        text, 0,
        [&](size_t x, size_t, std::string_view field) {
            if (x == 0) table.rows.emplace_back();
            table.rows.back().emplace_back(field);
        },
        [&](size_t y, size_t fields) {
            if (y == 0) table.columns = int32_t(std::min<size_t>(fields, size_t(INT32_MAX)));
        });
    return table;
}

CsvSheet::CsvSheet(std::string_view text) : text_(text) {
    Walk<false>(
        text, 1, [](size_t, size_t, std::string_view) {},
        [&](size_t y, size_t fields) {
            if (y == 0) columns_ = int32_t(std::min<size_t>(fields, size_t(INT32_MAX)));
            ++rows_;
        });
}

void CsvSheet::ForEachCell(CellVisitor visit, void* context) const {
    if (columns_ <= 0) return;
    Walk<true>(
        text_, size_t(columns_),
        [&](size_t x, size_t y, std::string_view field) { visit(context, int32_t(x), int32_t(y), field); },
        [](size_t, size_t) {});
}

uint64_t CSV_MostCells(size_t bytes) {
    // A grid whose rows are as wide as its first makes at most a cell a byte and one more (each
    // field but a row's last ends at a comma, each row but the last at a line end). A cell is the
    // most a byte can cost (a 16-byte value, its text shared when empty), so the grid is held to
    // that; the floor leaves small files room for rows shorter than the first, and no file makes a
    // grid of its bytes squared.
    return std::min<uint64_t>(uint64_t(bytes) + (uint64_t(1) << 20), kCsvGridMostCells);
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
        const CsvSheet sheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        const uint64_t most = CSV_MostCells(bytes.size());
        if (sheet.Cells() > most) {
            DebugConsole.Output("%s would make a grid of more than the %llu cells its %zu bytes may: it is not read\n",
                                path.c_str(), static_cast<unsigned long long>(most), bytes.size());
            continue;
        }
        // The grid is filled straight from the bytes; a failed allocation of the memory manager
        // (a cell's text) throws as the grid's own does, and the store leaves nothing behind.
        try {
            MemoryThrowOnOutOfMemory throwing;
            return g_gridStore(sheet);
        } catch (const std::bad_alloc&) {
            File_SayOutOfMemory(path);
        }
    }
    return -1;
}
