// Object types: the templates of instances, read from the "OBJT" chunk, with their events keyed by
// (type, subtype). Each type's event map also holds every event it inherits (and collision
// events extended to the descendants of their targets), so dispatch needs one lookup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/table/robin_hood_table.h"

class CCode;
class CInstance;
class QZObjectBase;

// Object flags.
enum ObjectTypeFlags : uint32_t {
    OBJECT_SOLID = 0x1,
    OBJECT_VISIBLE = 0x2,
    OBJECT_PERSISTENT = 0x4,
    OBJECT_COLLISION_EVENTS = 0x8,
    OBJECT_INDEXABLE = 0x10,
    OBJECT_INDEXED = 0x20,
    OBJECT_COLLISION_INHERITED = 0x40,
    OBJECT_MANAGED = 0x80,
};

// One event handler (or timeline moment): its code entry (owned; null: runs nothing) and the
// object that defines it. Types that inherit an event share the ancestor's record.
class CEvent {
public:
    CEvent() = default;
    CEvent(int32_t owner, int32_t codeIndex);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Reads the action list at offset of the loaded game image; the first action's code index
    // gives the code entry. False when the list lies outside the image.
    bool LoadFromChunk(uint32_t actionListOffset);
    bool Prepare() { return true; }
    // Runs the code with argument_relative cleared (and restored after); the result is dropped.
    void Execute(QZObjectBase* self, QZObjectBase* other);

    CCode* code = nullptr;
    int32_t ownerIndex = -1;
    int32_t codeIndex = -1;
};

constexpr uint64_t EventKey(int32_t type, int32_t subtype) {
    return (uint64_t(uint32_t(type)) << 32) | uint64_t(int64_t(subtype));
}

// Keyed by EventKey, over the runtime's Robin Hood table: a stored hash of 0 marks an empty
// slot, and slot order is the iteration order inheritance uses.
class EventMap {
public:
    struct Slot {
        CEvent* event;
        uint64_t key;
        int32_t hash;  // 0: empty
    };
    explicit EventMap(int32_t capacity = 8) { table_.Reset(capacity, capacity); }

    static uint32_t Hash(uint64_t key);
    // The slot index of the key, or -1.
    int32_t FindSlot(uint64_t key) const;
    CEvent* Find(uint64_t key) const {
        const int32_t slot = FindSlot(key);
        return slot < 0 ? nullptr : table_.At(slot).event;
    }
    // Inserts or replaces.
    void Insert(uint64_t key, CEvent* event);
    // Empties it at its current capacity.
    void Clear() { table_.Clear(); }
    int32_t Capacity() const { return table_.Capacity(); }
    int32_t Count() const { return table_.Count(); }
    const Slot* Slots() const { return table_.Entries(); }

private:
    RobinHoodTable<Slot> table_;
};

// A type's live instances, appended at the tail. Nodes belong to the list; an instance keeps
// pointers to its nodes (CInstance::listNodes) so it leaves in constant time.
struct InstanceListNode {
    InstanceListNode* next = nullptr;
    InstanceListNode* prev = nullptr;
    CInstance* instance = nullptr;
    struct InstanceList* list = nullptr;
};
// Counts the list nodes given back, whichever list held them: a walk that keeps nodes further
// along its list across code it runs trusts them only while this is unchanged.
extern uint64_t g_InstanceListNodesFreed;

struct InstanceList {
    InstanceListNode* head = nullptr;
    InstanceListNode* tail = nullptr;
    int32_t count = 0;
    // A family list: its nodes come from a store apart from the own lists' (object_type.cpp).
    bool family = false;

    InstanceListNode* Append(CInstance* instance);
    // Takes out the first node holding the instance; false when none does.
    bool Remove(CInstance* instance);
    void RemoveNode(InstanceListNode* node);
    void Clear();
};

class CObjectType;

// A type's direct children keyed by child index: the event map's scheme with its own hash.
// Slot order is the order collision events reach the children.
class ObjectChildMap {
public:
    struct Slot {
        CObjectType* child;
        int32_t index;
        int32_t hash;  // 0: empty
    };
    explicit ObjectChildMap(int32_t capacity = 4) { table_.Reset(capacity, capacity); }

    static uint32_t Hash(int32_t index);
    int32_t FindSlot(int32_t index) const;
    void Insert(int32_t index, CObjectType* child);
    void Clear() { table_.Clear(); }
    int32_t Capacity() const { return table_.Capacity(); }
    int32_t Count() const { return table_.Count(); }
    const Slot* Slots() const { return table_.Entries(); }

private:
    RobinHoodTable<Slot> table_;
};

class CObjectType {
public:
    explicit CObjectType(int32_t index);
    ~CObjectType();
    CObjectType(const CObjectType&) = delete;
    CObjectType& operator=(const CObjectType&) = delete;

    // Own or inherited; null when the type answers no such event.
    CEvent* GetEvent(int32_t type, int32_t subtype) const { return events->Find(EventKey(type, subtype)); }
    bool HasEvent(int32_t type, int32_t subtype) const { return GetEvent(type, subtype) != nullptr; }
    // True when index is the parent or a further ancestor.
    bool InheritsFrom(int32_t index) const;
    void SetName(const char* text);
    void MarkIndexed();

    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    void ClearInstanceLists();

    int32_t index;
    std::string name;  // empty: no name
    bool hasName = false;
    CObjectType* parent = nullptr;
    std::vector<CObjectType*> children;  // direct children in child-map slot order
    EventMap* events = nullptr;         // own and inherited
    std::vector<CEvent*> ownEvents;     // owned records made by the loader
    // Physics settings.
    std::vector<float> shapePoints;  // x, y pairs
    bool usesPhysics = false, sensor = false, awake = true, kinematic = false;
    int32_t shape = 0, collisionGroup = 0;
    float density = 0, restitution = 0, linearDamping = 0, angularDamping = 0, friction = 0.2f;
    InstanceList instances;        // of exactly this type
    InstanceList familyInstances{nullptr, nullptr, 0, true};  // of this type and its descendants
    uint32_t flags = OBJECT_VISIBLE | OBJECT_INDEXABLE;
    int32_t spriteIndex = -1;
    int32_t depth = 0;
    int32_t parentIndex = -1;
    int32_t maskIndex = -1;

    // --- loading and linking (object table) ---
    // Back to a new record's defaults (name, lists and events gone; the event map keeps its
    // capacity).
    void Reset();
    ObjectChildMap* childMap = nullptr;
    // Every event of every ancestor the type lacks, nearest ancestor first.
    void InheritEvents();
    // Collision events reach the descendants of their targets; runs the parent first.
    void InheritCollisionEvents();
    void AddCollisionEventToDescendants(CEvent* event, CObjectType* target);
};

// The "OBJT" reader (a chunk reader): every record, bounds-checked against the loaded image, then
// parents linked and events inherited. False, after a message naming the chunk, on a malformed
// body or a parent cycle.
bool Object_Load(const uint8_t* body, uint32_t length);
bool Object_Prepare();
// Null outside the table or for a slot without a record.
CObjectType* Object_Find(int32_t index);
bool Object_IsDefined(int32_t index);
// The name; "<undefined>" for an index without a record (a record without a name gives null).
const char* Object_GetName(int32_t index);
int32_t Object_FindByName(const char* name);
void Object_CollectIndices(std::vector<int32_t>& out);
// Slots, the internal object included.
int32_t Object_Count();
// Changes whenever a type is added, freed or renamed.
uint32_t Object_NamesVersion();
int32_t Object_InternalIndex();
// True when some loaded type is managed.
bool Object_AnyManaged();
// Adds a type at the index (tests and runner-made types). Events are added with
// Object_AddEvent; Object_Link links parents and inherits events once every type is in.
CObjectType* Object_Add(int32_t index, const char* name, int32_t parentIndex);
CEvent* Object_AddEvent(CObjectType* type, int32_t eventType, int32_t subtype, int32_t codeIndex);
bool Object_Link();
void Object_ClearAllInstanceLists();
void Object_FreeAll();

// --- object table: loading, hooks and the event-running flag ---
// An empty table (the chunk walk runs it before the chunks; Object_Load also starts from one).
void Object_InitTable();
// Links parents, inherits events and extends collision events (Object_Link is the same). False,
// after a message naming "OBJT", when a parent chain loops: no type is then left half-linked.
bool Object_LinkAll();
// Hooks the error report's event and object names to the tables here.
void Object_InstallHooks();
// The value behind argument_relative; an event reads it false while it runs.
extern bool g_ArgumentRelative;

// The instance iterator of with-like built-ins: target -1 self, -2 other, -3 every instance of
// the running room, -5 the global object, 0..99999 an object and its descendants (family list,
// then the instances changed or activated this pass, then optionally the deactivated ones),
// 100000 and above an instance id. Current gives instances whatever their state; callers skip
// the gone ones.
class InstanceIterator {
public:
    void Init(int32_t target, QZObjectBase* self, QZObjectBase* other, bool includeDeactivated);
    QZObjectBase* Current();
    void Next();

private:
    int32_t target_ = -4;
    int32_t phase_ = 0;
    size_t arrayIndex_ = 0;
    bool includeDeactivated_ = false;
    QZObjectBase* single_ = nullptr;
    InstanceListNode* node_ = nullptr;
    CObjectType* type_ = nullptr;
    size_t roomIndex_ = 0;
};
