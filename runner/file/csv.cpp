#include "runner/file/csv.h"

#include "runner/file/save_location.h"
#include "runner/script/memory/memory.h"

namespace {

CsvGridStore g_gridStore = nullptr;

// Splits one row (no line breaks outside quotes) into its fields.
std::vector<std::string> SplitRow(std::string_view row) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (c == '"') {
            if (quoted && i + 1 < row.size() && row[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

CsvTable CSV_Parse(std::string_view text) {
    CsvTable table;
    bool quoted = false;
    size_t rowStart = 0;
    auto endRow = [&](size_t end) {
        if (end > rowStart) table.rows.push_back(SplitRow(text.substr(rowStart, end - rowStart)));
    };
    for (size_t i = 0; i < text.size(); ++i) {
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
    if (!table.rows.empty()) table.columns = static_cast<int32_t>(table.rows.front().size());
    return table;
}

void CSV_SetGridStore(CsvGridStore store) { g_gridStore = store; }

int32_t CSV_Load(const char* fileName) {
    if (g_gridStore == nullptr || fileName == nullptr || fileName[0] == '\0') return -1;
    size_t size = 0;
    uint8_t* block = LoadSave_ReadSaveFile(fileName, &size);
    if (block == nullptr) block = LoadSave_ReadBundleFile(fileName, &size);
    if (block == nullptr) return -1;
    const CsvTable table = CSV_Parse(std::string_view(reinterpret_cast<const char*>(block), size));
    MemoryManager::Free(block);
    return g_gridStore(table);
}
