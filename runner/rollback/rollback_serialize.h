// The saved game state: the byte image of one rollback frame (the frame number, the room, every
// managed instance with its fields and variables and what they reach, the synced input, the
// random state), and the writer. All numbers little-endian, nothing padded.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runner/rollback/rollback_state.h"

struct RValue;
class QZObjectBase;
class CInstance;

// The reference prefix of arrays and objects.
enum ReferenceKind : uint8_t { kRefNew = 0, kRefExisting = 1, kRefRoot = 2, kRefNewUnrecorded = 3 };

// A reference that is not to an instance (a data structure, an asset) keeps what it names: after
// its kind word this marker (no instance position or id takes it), the reference type and the
// index; a data structure's contents follow (rollback_containers.h). Instance references keep
// the one-number form.
constexpr int32_t kTypedRefMarker = INT32_MIN;

// A growable little-endian byte image.
class StateWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void I16(int16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void F64(double v) { Raw(&v, 8); }
    void U64(uint64_t v) { Raw(&v, 8); }
    // The bytes up to the first zero and a zero; no text at all is the two bytes 04 00.
    void Text(const char* text);
    void Raw(const void* data, size_t n) {
        const size_t at = bytes.size();
        bytes.resize(at + n);
        if (n) __builtin_memcpy(bytes.data() + at, data, n);
    }
    size_t Size() const { return bytes.size(); }
    void PatchI32(size_t at, int32_t v) { __builtin_memcpy(bytes.data() + at, &v, 4); }
    std::vector<uint8_t> bytes;
};

// The state of one write: RefIDs by object, and positions by instance id (mapping on when the
// list of saved instances is not empty).
class RollbackWriter {
public:
    explicit RollbackWriter(const std::vector<CInstance*>& instances);
    bool Mapping() const { return !positions_.empty(); }
    // -1 when the id is not among the saved instances.
    int32_t PositionOf(int32_t id) const;
    // The RefID of an object already written, or -1; Record gives the next one.
    int32_t Find(const void* object) const;
    int32_t Record(const void* object);
    // True the first time a data structure is met in this write.
    bool RecordContainer(const void* container) { return containers_.insert(container).second; }

private:
    int32_t nextRefId_ = 0;
    std::unordered_map<const void*, int32_t> objects_;
    std::unordered_set<const void*> containers_;
    std::unordered_map<int32_t, int32_t> positions_;
};

// The managed instances a saved state holds: the running room's active list in order, managed
// and neither destroyed nor waiting for a deferred destruction.
std::vector<CInstance*> Rollback_ManagedInstances();

// The instance section; ids receives the instance-id list (count, then the ids).
bool Rollback_SerializeInstances(StateWriter& out, std::vector<int32_t>* ids, int32_t* count);
bool Rollback_SerializeState(RollbackWriter& writer, StateWriter& out, CInstance* instance);
bool Rollback_SerializeVariables(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, QZObjectBase* object,
                                 int32_t* count);
bool Rollback_SerializeValue(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, const RValue& value);

// A whole saved state of the running game (frame, room, instances, synced input, random state).
bool Rollback_SaveState(std::vector<uint8_t>* state, std::vector<int32_t>* ids, int32_t* instanceBytes);

// One value encoded on its own (player preferences). Values longer than the record refuse:
// the record keeps the full size and no data, and valid is false.
PreferencesRecord Rollback_EncodePrefs(const RValue& value);
