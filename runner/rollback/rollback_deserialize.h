// The saved game state read back: into the running room (instances reused by id, surplus ones
// destroyed, missing ones made, every value rebuilt), into detached records for the diff and the
// summary, or as one single value (player preferences). Malformed bytes raise a script run-time
// error and stop the read: nothing is read past the image or left half-made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/rollback/rollback_state.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/gc.h"

class QZObjectBase;
class CInstance;

// A bounded little-endian reader; a read past the end raises once and then reads zeros.
class StateReader {
public:
    StateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t U8() { return Get<uint8_t>(); }
    int16_t I16() { return Get<int16_t>(); }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t I32() { return Get<int32_t>(); }
    float F32() { return Get<float>(); }
    double F64() { return Get<double>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    // A text up to its zero byte; an unterminated text is malformed.
    std::string Text();
    bool Bytes(void* out, size_t n);
    // Raises the message and makes every later read fail.
    void Fail(const char* message);
    // A count of items of at least minBytes each: refused when negative or past the bytes left.
    bool Count(int32_t count, size_t minBytes);
    bool Failed() const { return failed_; }
    size_t Position() const { return position_; }
    size_t Remaining() const { return size_ - position_; }

private:
    template <class T>
    T Get() {
        T v{};
        Bytes(&v, sizeof v);
        return v;
    }
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};

// The built-in fields of one instance record, in record order.
struct InstanceFields {
    uint32_t flags = 0;
    int32_t objectIndex = -1, spriteIndex = -1;
    float sequencePos = 0, lastSequencePos = 0, sequenceDir = 0, imageIndex = 0, imageSpeed = 0, scaleX = 0,
          scaleY = 0, angle = 0, alpha = 0;
    uint32_t blend = 0;
    int32_t maskIndex = -1;
    float depth = 0, x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0, direction = 0, speed = 0,
          friction = 0, gravityDirection = 0, gravity = 0, hspeed = 0, vspeed = 0, bboxLeft = 0, bboxRight = 0,
          bboxTop = 0, bboxBottom = 0;
    int32_t persistent = 0;
    int32_t alarm[12] = {};
    bool hasPath = false;
    int32_t pathIndex = -1;
    float pathPosition = 0, pathPositionPrevious = 0, pathSpeed = 0, pathScale = 0, pathOrientation = 0;
    int32_t pathEnd = 0;
    float pathXStart = 0, pathYStart = 0;
    int32_t timelineIndex = -1;
    float timelinePrevious = 0, timelinePosition = 0, timelineSpeed = 0;
    int16_t mouseOver = 0;
    float lastImageNumber = 0;
};

// One instance read away from the room: its fields, and a struct holding its variables (kept
// alive while the record lives).
class DetachedInstance {
public:
    DetachedInstance();
    ~DetachedInstance();
    DetachedInstance(const DetachedInstance&) = delete;
    DetachedInstance& operator=(const DetachedInstance&) = delete;
    InstanceFields fields;
    QZObjectBase* variables = nullptr;

private:
    RValue held_;
    GCRootCell root_;
};

// The instance section into the running room; the id list (count then ids) may be null.
bool Rollback_DeserializeInstances(StateReader& in, const int32_t* idList, int32_t idListBytes);
// The instance section into detached records (instance mapping off, no instance looked up).
bool Rollback_DeserializeDetached(StateReader& in, std::vector<std::unique_ptr<DetachedInstance>>* out);
// One value on its own (no root, no owner, mapping off); false when the bytes were malformed.
bool Rollback_DeserializeSingleValue(StateReader& in, RValue* value);
// A saved state back into the running game (the listener's load): frame, room, instances,
// synced input, random state. False when the bytes were refused.
bool Rollback_LoadState(const uint8_t* state, int32_t size, const uint8_t* ids, int32_t idsSize);

// The preferences value of a record; undefined for a record that is not valid.
void Rollback_DecodePrefs(const PreferencesRecord& record, RValue* value);
