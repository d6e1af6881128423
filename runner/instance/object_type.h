// Object types: the templates of instances, read from the "OBJT" chunk, with their events keyed by
// (type, subtype). Each type's event table also holds every event it inherits, so dispatch needs
// one lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CCode;
class CInstance;

// Object flags.
enum ObjectTypeFlags : uint32_t {
    OBJECT_SOLID = 0x1,
    OBJECT_VISIBLE = 0x2,
    OBJECT_PERSISTENT = 0x4,
    OBJECT_COLLISION_EVENTS = 0x8,
    OBJECT_INDEXABLE = 0x10,
    OBJECT_INDEXED = 0x20,
    OBJECT_MANAGED = 0x80,
};

// One event handler: the object that defines it and its code entry (owned; null: no code).
class CEvent {
public:
    CEvent(int32_t owner, int32_t codeIndex);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    int32_t ownerIndex;
    int32_t codeIndex;
    CCode* code = nullptr;
};

constexpr uint64_t EventKey(int32_t type, int32_t subtype) {
    return (uint64_t(uint32_t(type)) << 32) | uint64_t(uint32_t(subtype));
}

class CObjectType {
public:
    explicit CObjectType(int32_t index);

    // Own or inherited; null when the type answers no such event.
    CEvent* GetEvent(int32_t type, int32_t subtype) const;
    bool HasEvent(int32_t type, int32_t subtype) const { return GetEvent(type, subtype) != nullptr; }
    // True when index is the parent or a further ancestor.
    bool InheritsFrom(int32_t index) const;

    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);

    int32_t index;
    std::string name;  // empty: no name
    bool hasName = false;
    uint32_t flags = OBJECT_VISIBLE | OBJECT_INDEXABLE;
    int32_t spriteIndex = -1;
    int32_t maskIndex = -1;
    int32_t depth = 0;
    int32_t parentIndex = -1;
    CObjectType* parent = nullptr;
    std::vector<std::unique_ptr<CEvent>> ownEvents;
    std::unordered_map<uint64_t, CEvent*> events;  // own and inherited
    std::vector<CInstance*> instances;        // of exactly this type
    std::vector<CInstance*> familyInstances;  // of this type and its descendants
};

// The "OBJT" reader (a chunk reader): every record, bounds-checked against the loaded image, then
// parents linked and events inherited. False, after a message naming the chunk, on a malformed
// body or a parent cycle.
bool Object_Load(const uint8_t* body, uint32_t length);
// Null outside the table or for a slot without a record.
CObjectType* Object_Find(int32_t index);
bool Object_IsDefined(int32_t index);
// The name; "<undefined>" for an index without a record (a record without a name gives null).
const char* Object_GetName(int32_t index);
int32_t Object_FindByName(const char* name);
// Slots, the internal object included.
int32_t Object_Count();
int32_t Object_InternalIndex();
// Adds a type at the index (tests and runner-made types); the table grows to hold it. Events
// are added with Object_AddEvent; Object_Link inherits them once every type is in.
CObjectType* Object_Add(int32_t index, const char* name, int32_t parentIndex);
void Object_AddEvent(CObjectType* type, int32_t eventType, int32_t subtype, int32_t codeIndex);
bool Object_Link();
void Object_FreeAll();
