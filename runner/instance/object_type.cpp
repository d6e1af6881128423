#include "runner/instance/object_type.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/host/data_file.h"
#include "runner/instance/image_reader.h"
#include "runner/instance/instance.h"
#include "runner/script/code.h"
#include "runner/script/error.h"

namespace {

std::vector<std::unique_ptr<CObjectType>>& Table() {
    static auto* table = new std::vector<std::unique_ptr<CObjectType>>();
    return *table;
}
int32_t g_internalIndex = -1;

void EraseFrom(std::vector<CInstance*>& list, CInstance* instance) {
    auto it = std::find(list.begin(), list.end(), instance);
    if (it != list.end()) list.erase(it);
}

// Event types a record may list; anything past this is a malformed table.
constexpr uint32_t kMaxEventTypes = 64;
// Bytes of an action record up to and including its code index.
constexpr uint32_t kActionSize = 36;

bool Fail(const char* what, int32_t index) {
    DebugConsole_Output("OBJT: object %d: %s\n", index, what);
    return false;
}

// One object record at offset; the type gets its settings and own events.
bool LoadRecord(const ImageReader& image, uint32_t offset, int32_t version, CObjectType* type) {
    const int32_t index = type->index;
    int32_t words[9];
    for (int32_t i = 0; i < 9; ++i)
        if (!image.I32(uint64_t(offset) + 4u * uint32_t(i), &words[i])) return Fail("record runs past the end", index);
    if (words[0] != 0) {
        const char* name = image.Text(uint32_t(words[0]));
        if (!name) return Fail("name is not a text inside the file", index);
        type->hasName = name[0] != 0;
        type->name = name;
    }
    uint32_t sprite = uint32_t(words[1]);
    if ((sprite & 0x70000000u) == 0) sprite &= 0x7FFFFFFFu;
    type->spriteIndex = int32_t(sprite);
    auto setFlag = [type](uint32_t bit, int32_t on) { type->flags = on ? (type->flags | bit) : (type->flags & ~bit); };
    setFlag(OBJECT_VISIBLE, words[2]);
    setFlag(OBJECT_MANAGED, words[3]);
    setFlag(OBJECT_SOLID, words[4]);
    type->depth = words[5];
    setFlag(OBJECT_PERSISTENT, words[6]);
    type->parentIndex = words[7];
    type->maskIndex = words[8];

    uint64_t at = uint64_t(offset) + 36;
    if (version >= 6) {
        // The physics block: only its point count matters until physics lands.
        int32_t points = 0;
        if (!image.I32(at + 32, &points)) return Fail("physics block runs past the end", index);
        const uint64_t pointsAt = at + (version >= 9 ? 48 : 36);
        if (points < 0 || !image.Has(pointsAt, uint64_t(points) * 8)) return Fail("shape points run past the end", index);
        at = pointsAt + uint64_t(points) * 8;
    }
    uint32_t typeCount = 0;
    if (!image.U32(at, &typeCount)) return Fail("event table runs past the end", index);
    if (typeCount > kMaxEventTypes || !image.Has(at + 4, uint64_t(typeCount) * 4))
        return Fail("event table is malformed", index);
    for (uint32_t eventType = 0; eventType < typeCount; ++eventType) {
        uint32_t listAt = 0, count = 0;
        image.U32(at + 4 + 4u * eventType, &listAt);
        if (!image.U32(listAt, &count) || !image.Has(uint64_t(listAt) + 4, uint64_t(count) * 4))
            return Fail("event list runs past the end", index);
        for (uint32_t e = 0; e < count; ++e) {
            uint32_t recordAt = 0, actions = 0, actionAt = 0;
            int32_t subtype = 0, codeIndex = -1;
            image.U32(uint64_t(listAt) + 4 + 4u * e, &recordAt);
            if (!image.I32(recordAt, &subtype) || !image.U32(uint64_t(recordAt) + 4, &actions))
                return Fail("event record runs past the end", index);
            if (actions > 0) {
                if (!image.U32(uint64_t(recordAt) + 8, &actionAt) || !image.Has(actionAt, kActionSize) ||
                    !image.Has(uint64_t(recordAt) + 8, uint64_t(actions) * 4))
                    return Fail("action record runs past the end", index);
                image.I32(uint64_t(actionAt) + 32, &codeIndex);
            }
            Object_AddEvent(type, int32_t(eventType), subtype, codeIndex);
        }
    }
    return true;
}

}  // namespace

// --- CEvent ---

CEvent::CEvent(int32_t owner, int32_t index) : ownerIndex(owner), codeIndex(index) {
    if (index != -1) code = new CCode(index, 0);
}

CEvent::~CEvent() { delete code; }

// --- CObjectType ---

CObjectType::CObjectType(int32_t objectIndex) : index(objectIndex) {}

CEvent* CObjectType::GetEvent(int32_t type, int32_t subtype) const {
    auto it = events.find(EventKey(type, subtype));
    return it == events.end() ? nullptr : it->second;
}

bool CObjectType::InheritsFrom(int32_t ancestor) const {
    int32_t steps = 0;
    for (const CObjectType* at = Object_Find(parentIndex); at && steps <= Object_Count(); at = Object_Find(at->parentIndex), ++steps)
        if (at->index == ancestor) return true;
    return false;
}

void CObjectType::AddInstance(CInstance* instance) {
    instances.push_back(instance);
    int32_t steps = 0;
    for (CObjectType* at = this; at && steps <= Object_Count(); at = at->parent, ++steps) at->familyInstances.push_back(instance);
}

void CObjectType::RemoveInstance(CInstance* instance) {
    EraseFrom(instances, instance);
    int32_t steps = 0;
    for (CObjectType* at = this; at && steps <= Object_Count(); at = at->parent, ++steps) EraseFrom(at->familyInstances, instance);
}

// --- the table ---

CObjectType* Object_Find(int32_t index) {
    auto& table = Table();
    if (index < 0 || size_t(index) >= table.size()) return nullptr;
    return table[size_t(index)].get();
}

bool Object_IsDefined(int32_t index) { return Object_Find(index) != nullptr; }

const char* Object_GetName(int32_t index) {
    const CObjectType* type = Object_Find(index);
    if (!type) return "<undefined>";
    return type->hasName ? type->name.c_str() : nullptr;
}

int32_t Object_FindByName(const char* name) {
    if (!name) return -1;
    for (const auto& type : Table())
        if (type && type->hasName && type->name == name) return type->index;
    return -1;
}

int32_t Object_Count() { return int32_t(Table().size()); }
int32_t Object_InternalIndex() { return g_internalIndex; }

CObjectType* Object_Add(int32_t index, const char* name, int32_t parentIndex) {
    auto& table = Table();
    if (index < 0) return nullptr;
    if (size_t(index) >= table.size()) table.resize(size_t(index) + 1);
    auto type = std::make_unique<CObjectType>(index);
    if (name && name[0]) {
        type->name = name;
        type->hasName = true;
    }
    type->parentIndex = parentIndex;
    table[size_t(index)] = std::move(type);
    return table[size_t(index)].get();
}

void Object_AddEvent(CObjectType* type, int32_t eventType, int32_t subtype, int32_t codeIndex) {
    auto event = std::make_unique<CEvent>(type->index, codeIndex);
    // A second record with the same key replaces the first.
    type->events[EventKey(eventType, subtype)] = event.get();
    type->ownEvents.push_back(std::move(event));
}

bool Object_Link() {
    auto& table = Table();
    const int32_t count = int32_t(table.size());
    for (auto& type : table) {
        if (!type) continue;
        type->parent = nullptr;
        if (type->parentIndex >= 0 && type->parentIndex < 100000) type->parent = Object_Find(type->parentIndex);
    }
    // A chain longer than the table loops; such a game cannot be dispatched safely.
    for (auto& type : table) {
        if (!type) continue;
        int32_t steps = 0;
        for (const CObjectType* at = type->parent; at; at = at->parent)
            if (++steps > count) {
                DebugConsole_Output("OBJT: object %d: parent chain loops\n", type->index);
                for (auto& each : table)
                    if (each) each->parent = nullptr;
                return false;
            }
    }
    // Flatten: the nearest ancestor's handler wins for every key the type lacks.
    for (auto& type : table) {
        if (!type) continue;
        for (const CObjectType* at = type->parent; at; at = at->parent)
            for (const auto& [key, event] : at->events)
                if (event->ownerIndex == at->index) type->events.emplace(key, event);
    }
    return true;
}

bool Object_Load(const uint8_t* body, uint32_t length) {
    Object_FreeAll();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0;
    if (!image.OffsetOf(body, length, &bodyAt)) {
        DebugConsole_Output("OBJT: chunk body lies outside the game data\n");
        return false;
    }
    uint32_t count = 0;
    if (length < 4 || !image.U32(bodyAt, &count) || uint64_t(count) * 4 > length - 4) {
        DebugConsole_Output("OBJT: object count %u does not fit the chunk\n", count);
        return false;
    }
    const int32_t version = DataFile_Header().version;
    Table().resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t recordAt = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &recordAt);
        if (recordAt == 0) continue;
        CObjectType* type = Object_Add(int32_t(i), nullptr, -1);
        if (!LoadRecord(image, recordAt, version, type)) {
            Object_FreeAll();
            return false;
        }
    }
    if (!Object_Link()) {
        Object_FreeAll();
        return false;
    }
    g_internalIndex = int32_t(count);
    Object_Add(g_internalIndex, ("__QZInternalObject__" + std::to_string(count)).c_str(), -1);
    return true;
}

void Object_FreeAll() {
    // Instances still listed keep no pointer to a freed type.
    for (auto& type : Table()) {
        if (!type) continue;
        for (CInstance* instance : type->instances) {
            instance->inObjectLists = false;
            instance->objectType = nullptr;
        }
    }
    Table().clear();
    g_internalIndex = -1;
}
