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
// The same, but false (the table left empty) when the grid it makes, as wide as its first row and
// as tall as its rows, would hold more than `mostCells` cells (0: no bound): the parse stops
// there, and keeps no field past the first row's width.
bool CSV_ParseBounded(std::string_view text, uint64_t mostCells, CsvTable* table);
// The most a load_csv file may hold: its bytes, and the cells of its grid for that many bytes.
constexpr uint64_t kCsvMostBytes = uint64_t(4) << 20;
constexpr uint64_t kCsvGridMostCells = uint64_t(1) << 26;  // what a grid may hold at all
uint64_t CSV_MostCells(size_t bytes);

// Stores a table into a new grid of table.columns x rows (fields past the last column are not
// stored) and returns its index, or -1.
using CsvGridStore = int32_t (*)(const CsvTable& table);
// Null (the default): CSV_Load has nowhere to store and returns -1.
void CSV_SetGridStore(CsvGridStore store);

// Reads `fileName` from the save area, else from the game's bundle (the file-access rules decide
// where a name leads and refuse names that lead outside), and stores it in a grid. A file past
// kCsvMostBytes, whose grid would pass CSV_MostCells, or whose read meets an allocation failure is
// refused in one line, and the bundle's is read instead. -1 when neither holds a file that reads
// or no grid store is installed.
int32_t CSV_Load(const char* fileName);
