// The data structures (lists, maps, grids, queues, stacks, priority queues) a saved game state
// holds: those its managed instances reach through handles. A handle keeps its type and index,
// and the first time a section meets a container its contents follow the handle, so a loaded
// state puts each one back as it was (made again at its index when it has gone since).
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;
class RollbackWriter;
class StateWriter;

// What follows a data-structure handle.
enum ContainerBody : uint8_t {
    kContainerBody = 0,     // the contents, the first time the section meets the container
    kContainerWritten = 1,  // written earlier in this section
    kContainerHandle = 2,   // the handle alone (no such container, or a single value)
};

bool Rollback_IsContainerType(uint32_t type);
// A number stored in a list or map with the mark of a nested list or map: that container's type
// (0 for any other value) and index.
uint32_t Rollback_MarkedContainerType(const RValue& value);
int32_t Rollback_MarkedContainerIndex(const RValue& value);
// The live container of a handle, or null.
void* Rollback_ContainerAt(uint32_t type, int32_t index);
// Writes the body byte and, the first time the writer meets the container, its contents.
bool Rollback_SerializeContainer(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, uint32_t type,
                                 int32_t index);

// The container at the index emptied for its saved contents, made there when the slot is free;
// the containers it owned are left alive (they may be in the state too). Null when no container
// can be put at that index. A map made anew gets the saved bucket count.
void* Rollback_ResetContainer(uint32_t type, int32_t index, int32_t width, int32_t height, int32_t buckets);
// Stores one item of the saved contents: a value (lists, queues, stacks), a key and value (maps),
// a value and priority (priority queues), or cell `at` (grids).
void Rollback_ContainerStore(uint32_t type, void* container, int64_t at, const RValue& first, const RValue& second);
// How many values one saved item takes: 2 for maps and priority queues, else 1.
int32_t Rollback_ContainerItemValues(uint32_t type);
