/*
 * Owns the paths in a vector of slots whose position is the path's index, filled from the game
 * data and extended by scripts. Loading builds a separate vector and installs it only once every
 * record has been read. New slots go at the end and deletion only empties one, so indices never
 * shift. Callers borrow path pointers from the table and must not keep them past a delete or a
 * clear.
 */
#include "runner/instance/path_table.h"

#include <cstring>
#include <memory>
#include <string>

#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/instance/path.h"
#include "runner/script/error/error.h"

namespace path_table_cpp {

// A slot holds a path and its name together, or neither.
struct PathSlot {
    std::unique_ptr<CPath> path;
    std::string name;
};

std::vector<PathSlot>& PathSlots() {
    // Created on first use and never destroyed, so it can be used during static start-up and
    // shutdown.
    static auto* table = new std::vector<PathSlot>();
    return *table;
}

int32_t AppendNamed(std::unique_ptr<CPath> path) {
    auto& table = PathSlots();
    // The size before the push is the new index: with five slots the path becomes index 5, named
    // "__newpath5". Emptied slots are not reused.
    const int32_t index = int32_t(table.size());
    table.push_back(PathSlot{std::move(path), "__newpath" + std::to_string(index)});
    return index;
}

// Five 4-byte fields (name offset, kind, closed, precision, point count), then 12 bytes per point:
// a record with three points takes 20 + 36 = 56 bytes.
constexpr uint32_t kRecordHeader = 20;
constexpr uint32_t kPointSize = 12;

// Returns false so that a caller can report and fail in one statement.
bool PathMalformed(uint32_t slot, const char* why) {
    DebugConsole_Output("PATH: path %u %s\n", slot, why);
    return false;
}

}  // namespace path_table_cpp

using namespace path_table_cpp;

void Path_Init() { PathSlots().clear(); }
void Path_Free() { PathSlots().clear(); }

bool Path_Load(const uint8_t* body, uint32_t length) {
    Path_Init();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0;
    if (!image.OffsetOf(body, length, &bodyAt)) {
        DebugConsole_Output("PATH: chunk body lies outside the game data\n");
        return false;
    }
    uint32_t count = 0;
    // The length test comes first so that length - 4 cannot wrap, and the product is taken in 64
    // bits: a count of 0x40000001 would otherwise wrap to 4 and pass.
    if (length < 4 || !image.U32(bodyAt, &count) || uint64_t(count) * 4 > length - 4) {
        DebugConsole_Output("PATH: path count %u does not fit the chunk\n", count);
        return false;
    }
    std::vector<PathSlot> slots(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &at);
        // A zero offset leaves the slot empty but keeps its place, so later paths retain their
        // indices.
        if (at == 0) continue;
        if (!image.Has(at, kRecordHeader)) return PathMalformed(i, "record runs past the end of the file");
        uint32_t nameAt = 0, closed = 0, precision = 0;
        int32_t kind = 0, pointCount = 0;
        image.U32(at, &nameAt);
        image.I32(at + 4, &kind);
        image.U32(at + 8, &closed);
        image.U32(at + 12, &precision);
        image.I32(at + 16, &pointCount);
        const char* name = image.Text(nameAt);
        if (!name) return PathMalformed(i, "name is not a text inside the file");
        // Checked before the vector is allocated, so a corrupt count cannot request a huge block;
        // a negative count must be refused before the cast to unsigned.
        if (pointCount < 0 || !image.Has(uint64_t(at) + kRecordHeader, uint64_t(pointCount) * kPointSize))
            return PathMalformed(i, "points run past the end of the file");
        std::vector<CPath::Point> points(static_cast<size_t>(pointCount));
        for (int32_t k = 0; k < pointCount; ++k) {
            const uint64_t p = uint64_t(at) + kRecordHeader + uint64_t(k) * kPointSize;
            image.F32(p, &points[size_t(k)].x);
            image.F32(p + 4, &points[size_t(k)].y);
            image.F32(p + 8, &points[size_t(k)].speed);
        }
        auto path = std::make_unique<CPath>();
        path->LoadFromRecord(kind, closed != 0, int32_t(precision), std::move(points));
        slots[i] = PathSlot{std::move(path), name};
    }
    PathSlots() = std::move(slots);
    return true;
}

int32_t Path_Add() { return AppendNamed(std::make_unique<CPath>()); }

int32_t Path_Duplicate(int32_t index) {
    const CPath* source = Path_FromIndex(index);
    if (!source) return -1;
    auto copy = std::make_unique<CPath>();
    copy->Assign(*source);
    return AppendNamed(std::move(copy));
}

bool Path_Assign(int32_t target, int32_t source) {
    // The source is tested first, so assigning an empty slot to itself just returns false without
    // the error below.
    if (!Path_IsDefined(source) || target < 0 || target >= Path_Count()) return false;
    if (target == source) {
        Script_RuntimeError("ERROR: Can not assign a path to itself!");
        return false;
    }
    PathSlot& slot = PathSlots()[size_t(target)];
    if (!slot.path) {
        slot.path = std::make_unique<CPath>();
        // A filled slot always has a name.
        slot.name = "__newpath" + std::to_string(target);
    }
    // A filled target keeps its own name and its CPath object, so pointers to it stay valid.
    slot.path->Assign(*PathSlots()[size_t(source)].path);
    return true;
}

bool Path_Delete(int32_t index) {
    if (!Path_IsDefined(index)) return false;
    // Destroys the path and its name together; Path_Count does not change.
    PathSlots()[size_t(index)] = PathSlot{};
    return true;
}

CPath* Path_FromIndex(int32_t index) {
    auto& table = PathSlots();
    if (index < 0 || size_t(index) >= table.size()) return nullptr;
    return table[size_t(index)].path.get();
}

bool Path_IsDefined(int32_t index) { return Path_FromIndex(index) != nullptr; }

int32_t Path_Count() { return int32_t(PathSlots().size()); }

int32_t Path_CountDefined() {
    int32_t n = 0;
    for (const PathSlot& slot : PathSlots()) n += slot.path != nullptr;
    return n;
}

// The text belongs to the slot. Adding a path may move the slots, so copy the name if it must
// outlast a table change.
const char* Path_GetName(int32_t index) {
    if (!Path_IsDefined(index)) return "<undefined>";
    return PathSlots()[size_t(index)].name.c_str();
}

// Exact, case-sensitive match; with duplicate names the lowest index wins.
int32_t Path_FindByName(const char* name) {
    if (!name) return -1;
    auto& table = PathSlots();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].path && table[i].name == name) return int32_t(i);
    return -1;
}

// Appends in index order without clearing the list first.
void Path_CollectIds(std::vector<int32_t>& list) {
    auto& table = PathSlots();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].path) list.push_back(int32_t(i));
}
