// Loading comma-separated text into a grid: the parsing rules, and the load that reads the file
// and hands the rows to the grid store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CsvTable {
    int32_t columns = 0;  // 1 + the commas outside quotes in the first row; 0 without rows
    std::vector<std::vector<std::string>> rows;  // every field of every row, quotes resolved
};

// Rows end at a CR or LF outside double quotes (CR LF once; empty lines are no rows; a last row
// needs no line break). Fields end at commas outside quotes; quotes are removed and a doubled
// double quote inside quotes stands for one.
CsvTable CSV_Parse(std::string_view text);
// A text read as a grid, measured without keeping a field: as wide as its first row (1 + its
// commas outside quotes; 0 without rows), as tall as its rows, the rules CSV_Parse's.
class CsvSheet {
public:
    explicit CsvSheet(std::string_view text);
    int32_t Columns() const { return columns_; }
    uint64_t Rows() const { return rows_; }
    uint64_t Cells() const { return uint64_t(columns_) * rows_; }

    // Visits the fields within the grid's width, row by row and left to right, their quotes
    // resolved; the text lives for the call only. Only for a sheet of at most INT32_MAX rows.
    using CellVisitor = void (*)(void* context, int32_t x, int32_t y, std::string_view text);
    void ForEachCell(CellVisitor visit, void* context) const;
    template <class Visit>
    void ForEachCell(Visit& visit) const {
        ForEachCell([](void* context, int32_t x, int32_t y, std::string_view text) { (*static_cast<Visit*>(context))(x, y, text); },
                    &visit);
    }

private:
    std::string_view text_;
    int32_t columns_ = 0;
    uint64_t rows_ = 0;
};

// The most a load_csv file may hold: its bytes, and the cells of its grid for that many bytes.
constexpr uint64_t kCsvMostBytes = uint64_t(4) << 20;
constexpr uint64_t kCsvGridMostCells = uint64_t(1) << 26;  // what a grid may hold at all
uint64_t CSV_MostCells(size_t bytes);

// Stores a sheet into a new grid of its columns x rows, every field a string, and returns its
// index, or -1. An allocation failure (std::bad_alloc, thrown by the memory manager too while
// CSV_Load stores) leaves no grid behind.
using CsvGridStore = int32_t (*)(const CsvSheet& sheet);
// Null (the default): CSV_Load has nowhere to store and returns -1.
void CSV_SetGridStore(CsvGridStore store);

// Reads `fileName` from the save area, else from the game's bundle (the file-access rules decide
// where a name leads and refuse names that lead outside), and stores it in a grid. A file past
// kCsvMostBytes, whose grid would pass CSV_MostCells, or whose read meets an allocation failure is
// refused in one line, and the bundle's is read instead. -1 when neither holds a file that reads
// or no grid store is installed.
int32_t CSV_Load(const char* fileName);
