// The path table: the path assets by index, read from the "PATH" chunk and added, copied and
// deleted at run time. A deleted path leaves its slot empty; slots are never compacted, so an
// index stays valid for as long as its path lives.
#pragma once

#include <cstdint>
#include <vector>

class CPath;

// Empties the table (before the chunks are read, and at game-data unload).
void Path_Init();
void Path_Free();
// The "PATH" chunk reader: false (after saying why) when a record, its name or its points lie
// outside the file, and the table is then left empty.
bool Path_Load(const uint8_t* body, uint32_t length);
// Appends an empty path named "__newpath<index>"; returns its index.
int32_t Path_Add();
// Appends a copy of a defined path; -1 when the source is not defined.
int32_t Path_Duplicate(int32_t index);
// Copies source into target (an empty target slot gets a new path); false unless the source is
// defined and the target in range, and for a path assigned to itself (a script error).
bool Path_Assign(int32_t target, int32_t source);
bool Path_Delete(int32_t index);
CPath* Path_FromIndex(int32_t index);
bool Path_IsDefined(int32_t index);
int32_t Path_Count();
int32_t Path_CountDefined();
// "<undefined>" for an index out of range or an empty slot.
const char* Path_GetName(int32_t index);
int32_t Path_FindByName(const char* name);
void Path_CollectIds(std::vector<int32_t>& list);

