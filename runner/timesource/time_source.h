// Time sources: the scripts' timers, a tree under three built-in roots. A configurable source
// counts seconds or frames while active and, when its period has passed, calls its callback with
// its stored arguments, a set number of times or forever. Every source hands the time it receives
// to its children, and starting, pausing and stopping act on a whole subtree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/script/value/rvalue.h"

struct RefArray;

enum TimeSourceKind : int32_t {
    TS_KIND_BUILTIN = 0,
    TS_KIND_STATEFUL_BUILTIN = 1,
    TS_KIND_CONFIGURABLE = 2,
    TS_KIND_SELF_DESTRUCTING = 3,
};
enum TimeSourceState : int32_t { TS_INACTIVE = 0, TS_ACTIVE = 1, TS_PAUSED = 2, TS_STOPPED = 3 };
enum TimeSourceUnits : int32_t { TS_SECONDS = 0, TS_FRAMES = 1 };

class CTimeSource {
public:
    explicit CTimeSource(int32_t index);  // a built-in source; the counter moves past its index
    virtual ~CTimeSource();
    CTimeSource(const CTimeSource&) = delete;
    CTimeSource& operator=(const CTimeSource&) = delete;

    virtual void DestroyChild(CTimeSource* child);
    virtual CTimeSource* GetParent() { return this; }
    virtual void Tick(int64_t delta) { pendingTime += delta; }
    // The executing source of this subtree, or null.
    virtual CTimeSource* FindRunning();
    virtual void MarkForDestruction(bool recursive);
    virtual bool IsMarked() const { return false; }

    // A new inactive configurable child (script errors of Configure unwind with nothing added).
    class CConfigurableTimeSource* CreateChild(double period, int32_t units, const RValue& callback,
                                               const RValue* arguments, int64_t repetitions, int32_t expiryType);
    // A new active self-destructing child that counts from the next tick.
    class CConfigurableTimeSource* CreateSelfDestructingChild(double period, int32_t units, const RValue& callback,
                                                              bool repeat);
    void TickChildren();
    void ProcessChildren();
    void RemoveChild(CTimeSource* child);
    CTimeSource* FindDescendant(int32_t index);
    // The child holding this index, or null.
    CTimeSource* ChildByIndex(int32_t index) const;

    int32_t Kind() const { return kind; }
    int32_t Index() const { return index; }
    const std::vector<std::unique_ptr<CTimeSource>>& Children() const { return children; }

    int64_t pendingTime = 0;

protected:
    CTimeSource(int32_t kind, int32_t index) : kind(kind), index(index) {}

    std::vector<std::unique_ptr<CTimeSource>> children;
    int32_t kind = TS_KIND_BUILTIN;
    int32_t index = 0;
};

class CStatefulTimeSource : public CTimeSource {
public:
    explicit CStatefulTimeSource(int32_t index);  // a built-in source, active
    virtual void Start();
    void PauseTree();
    void ResumeTree();
    void SetStateTree(int32_t state);
    int32_t State() const { return state; }

    int32_t state = TS_ACTIVE;

protected:
    CStatefulTimeSource(int32_t kind, int32_t index) : CTimeSource(kind, index) {}
};

// What a callback call uses: the callback, its keeper and the private argument copy. Shared, so a
// source reconfigured from inside its own callback replaces its own reference while the running
// call keeps the old one until it returns.
struct TimeSourceCall;

class CConfigurableTimeSource : public CStatefulTimeSource {
public:
    explicit CConfigurableTimeSource(CTimeSource* parent);  // a new index, period 1, expiry 1
    ~CConfigurableTimeSource() override;

    void DestroyChild(CTimeSource* child) override { RemoveChild(child); }
    CTimeSource* GetParent() override { return parent; }
    void Tick(int64_t delta) override;
    CTimeSource* FindRunning() override;
    void MarkForDestruction(bool recursive) override;
    bool IsMarked() const override { return marked; }
    void Start() override;
    virtual void Fire();

    // Checks (script errors and console warnings) and stores a whole configuration, then resets.
    void Configure(double period, int32_t units, const RValue& callback, const RValue* arguments,
                   int64_t repetitions, int32_t expiryType);
    void Reset();
    void StopTree();
    // Whether the source is due this frame (on time, or early for expiry type 0 in seconds).
    bool Due() const;

    double PeriodInUnits() const;
    double TimeRemainingInUnits() const;

    int64_t elapsed = 0;
    int64_t period = 1;
    bool marked = false;
    CTimeSource* parent = nullptr;
    int32_t units = TS_SECONDS;
    int64_t repetitions = 1;
    int64_t remaining = 1;
    int64_t completed = 0;
    int32_t expiryType = 1;
    bool executing = false;
    std::shared_ptr<TimeSourceCall> call;

protected:
    void Repeat();
};

class CSelfDestructingTimeSource final : public CConfigurableTimeSource {
public:
    explicit CSelfDestructingTimeSource(CTimeSource* parent) : CConfigurableTimeSource(parent) {
        kind = TS_KIND_SELF_DESTRUCTING;
    }
    void Fire() override;
};

// The index the next script-made source takes.
int32_t TimeSource_NextIndex();
void TimeSource_SetNextIndex(int32_t index);
