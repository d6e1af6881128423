/*
 * Runs a tree of timers that call script callbacks when their periods have passed. Time reaches a
 * root through Tick, TickChildren hands it down, and ProcessChildren then fires what is due and
 * removes marked sources. That order matters, because Due reads both the elapsed count and the
 * last step that Tick stored. Each parent owns its children, so removing one destroys its subtree.
 * Configure checks and stores a source's settings together with a shared call record, which Fire
 * holds for the length of the callback. Seconds are kept as whole microseconds and frames as plain
 * counts.
 */
#include "runner/timesource/time_source.h"

#include <algorithm>
#include <cmath>

#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/ref_array.h"

namespace time_source_cpp {

// One counter serves all trees. Constructing a built-in source sets it to that source's index plus
// one, so built-ins 0, 1 and 2 made in that order leave it at 3; the next configurable source
// takes 3 and moves it to 4.
int32_t g_nextIndex = 0;

// Keeps a callback object alive while it sits in the global object container: several sources
// may share one callback, and each holds its own keeper, so taking one out never frees the
// object another still calls.
class TSCallbackProxy final : public QZObjectBase {
public:
    explicit TSCallbackProxy(QZObjectBase* kept) : QZObjectBase(0, VALUE_UNSET), kept_(kept) {
        objectKind = OBJECT_KIND_CONTAINER;
        GC_RegisterObject(this);
    }
    bool Mark(uint32_t* bitmap, int32_t bitCount) override {
        if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
        // The kept object is reachable for the collector only through this call, so dropping the
        // line would let a callback be collected while a timer still refers to it.
        if (kept_) GC_QueueForMarking(kept_, false);
        return true;
    }
    void Free(bool keepSmallMap) override {
        DetachWeakRefs();
        FreeVariables(keepSmallMap, nullptr);
        delete this;
    }
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override {
        FreeVariables(keepSmallMap, list);
        delete this;
    }

private:
    // A plain pointer that neither Free nor FreeDeferred releases; marking is what keeps the
    // object alive.
    QZObjectBase* kept_;
};

constexpr int64_t kLargestPeriod = 9223372036854774784;  // the largest double below 2^63

// Turns a script period into the stored count: 0.5 seconds becomes 500000, 2.7 frames becomes 2,
// and NaN or a negative number becomes 1.
int64_t ScaledPeriod(double period, int32_t units) {
    const double lowest = units == TS_SECONDS ? 1e-6 : 1.0;
    // NaN counts as too low: a period is always a whole positive count.
    double p = (std::isnan(period) || period < lowest) ? lowest : period;
    if (units == TS_SECONDS) p *= 1000000.0;
    p = std::trunc(p);
    // Converting a double of 2^63 or more to int64_t is undefined, so huge and infinite periods
    // stop here. The lower bound of 1 below covers a product that rounds to just under 1, and it
    // keeps the modulo in Repeat from dividing by zero.
    if (p >= double(kLargestPeriod)) return kLargestPeriod;
    return std::max<int64_t>(int64_t(p), 1);
}

}  // namespace time_source_cpp

using namespace time_source_cpp;

struct TimeSourceCall {
    RValue callback;                  // an object callback is held through the proxy, not counted
    TSCallbackProxy* proxy = nullptr;
    RValue arguments;                 // the private copy (an array value), or unset
    // These point into the elements of the array held by arguments, so they are valid only while
    // that array lives and is not resized.
    std::vector<RValue*> pointers;

    TimeSourceCall() {
        callback.InitUndefined();
        arguments.InitUnset();
    }
    // The proxy is only taken out of the container here, not deleted. The argument array's holder
    // must be removed before arguments.Free(), since it is reached through the array.
    ~TimeSourceCall() {
        if (proxy) ObjectContainer_Remove(proxy);
        if (arguments.Kind() == VALUE_ARRAY && arguments.arr) ObjectContainer_Remove(arguments.arr->holder);
        arguments.Free();
    }
    // A copy would remove the same proxy and holder a second time and share the element pointers,
    // so the record is passed around by shared_ptr.
    TimeSourceCall(const TimeSourceCall&) = delete;
    TimeSourceCall& operator=(const TimeSourceCall&) = delete;
};

int32_t TimeSource_NextIndex() { return g_nextIndex; }
void TimeSource_SetNextIndex(int32_t index) { g_nextIndex = index; }

// --- CTimeSource ---

CTimeSource::CTimeSource(int32_t index) : kind(TS_KIND_BUILTIN), index(index) { g_nextIndex = index + 1; }

CTimeSource::~CTimeSource() = default;

// A built-in source is its own parent, so a request to destroy it through GetParent() arrives with
// child equal to this; it then loses its children but stays itself.
void CTimeSource::DestroyChild(CTimeSource* child) {
    if (child != this) {
        RemoveChild(child);
        return;
    }
    children.clear();
}

CTimeSource* CTimeSource::FindRunning() {
    for (auto& child : children)
        if (CTimeSource* running = child->FindRunning()) return running;
    return nullptr;
}

// A built-in source has no mark of its own, so without recursive nothing happens here.
void CTimeSource::MarkForDestruction(bool recursive) {
    if (!recursive) return;
    for (auto& child : children) child->MarkForDestruction(true);
}

// The source joins the tree only after Configure succeeds. Its index is taken in the constructor,
// so a failed attempt still uses one up.
CConfigurableTimeSource* CTimeSource::CreateChild(double period, int32_t units, const RValue& callback,
                                                  const RValue* arguments, int64_t repetitions, int32_t expiryType) {
    auto source = std::make_unique<CConfigurableTimeSource>(this);
    source->Configure(period, units, callback, arguments, repetitions, expiryType);
    children.push_back(std::move(source));
    return static_cast<CConfigurableTimeSource*>(children.back().get());
}

CConfigurableTimeSource* CTimeSource::CreateSelfDestructingChild(double period, int32_t units,
                                                                 const RValue& callback, bool repeat) {
    auto source = std::make_unique<CSelfDestructingTimeSource>(this);
    source->Configure(period, units, callback, nullptr, repeat ? -1 : 1, 1);
    // Set after Configure, whose Reset leaves the source inactive.
    source->state = TS_ACTIVE;
    children.push_back(std::move(source));
    return static_cast<CConfigurableTimeSource*>(children.back().get());
}

// Clearing the total after handing it down keeps the same time from being counted again on the
// next call.
void CTimeSource::TickChildren() {
    for (auto& child : children) child->Tick(pendingTime);
    pendingTime = 0;
}

CTimeSource* CTimeSource::ChildByIndex(int32_t wanted) const {
    for (const auto& child : children)
        if (child->index == wanted) return child.get();
    return nullptr;
}

void CTimeSource::ProcessChildren() {
    // Indices, not pointers: a callback may delete a sibling and make another at its address.
    std::vector<int32_t> snapshot;
    snapshot.reserve(children.size());
    for (const auto& child : children) snapshot.push_back(child->index);
    for (int32_t entry : snapshot) {
        // Null when an earlier callback in this pass removed the child. Children added to this
        // list during the pass are not in the snapshot and wait for the next one.
        CTimeSource* child = ChildByIndex(entry);
        if (!child) continue;
        const bool markedBefore = child->IsMarked();
        if (!markedBefore) {
            if (auto* configurable = dynamic_cast<CConfigurableTimeSource*>(child);
                configurable && configurable->state == TS_ACTIVE && configurable->Due())
                configurable->Fire();
            // Runs after the child's own callback, so sources that callback adds beneath the child
            // are visited in this same pass.
            child->ProcessChildren();
        }
        // Checked again after the callback, which may have marked the child. A child marked
        // beforehand is removed without firing.
        if (child->IsMarked()) RemoveChild(child);
    }
}

void CTimeSource::RemoveChild(CTimeSource* child) {
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() != child) continue;
        // Out of the list first, so the subtree's destructors never see a half-removed list.
        std::unique_ptr<CTimeSource> gone = std::move(*it);
        children.erase(it);
        return;
    }
}

CTimeSource* CTimeSource::FindDescendant(int32_t wanted) {
    if (index == wanted) return this;
    for (auto& child : children)
        if (CTimeSource* found = child->FindDescendant(wanted)) return found;
    return nullptr;
}

// --- CStatefulTimeSource ---

CStatefulTimeSource::CStatefulTimeSource(int32_t index) : CTimeSource(index) { kind = TS_KIND_STATEFUL_BUILTIN; }

void CStatefulTimeSource::Start() {
    state = TS_ACTIVE;
    for (auto& child : children)
        if (auto* stateful = dynamic_cast<CStatefulTimeSource*>(child.get())) stateful->SetStateTree(TS_ACTIVE);
}

// Only active sources become paused, so inactive and stopped ones are left alone by a later
// ResumeTree. A descendant paused on its own earlier does resume with the rest.
void CStatefulTimeSource::PauseTree() {
    if (state == TS_ACTIVE) state = TS_PAUSED;
    for (auto& child : children)
        if (auto* stateful = dynamic_cast<CStatefulTimeSource*>(child.get())) stateful->PauseTree();
}

void CStatefulTimeSource::ResumeTree() {
    if (state == TS_PAUSED) state = TS_ACTIVE;
    for (auto& child : children)
        if (auto* stateful = dynamic_cast<CStatefulTimeSource*>(child.get())) stateful->ResumeTree();
}

void CStatefulTimeSource::SetStateTree(int32_t newState) {
    state = newState;
    for (auto& child : children)
        if (auto* stateful = dynamic_cast<CStatefulTimeSource*>(child.get())) stateful->SetStateTree(newState);
}

// --- CConfigurableTimeSource ---

CConfigurableTimeSource::CConfigurableTimeSource(CTimeSource* parent)
    : CStatefulTimeSource(TS_KIND_CONFIGURABLE, g_nextIndex++), parent(parent) {
    state = TS_INACTIVE;
}

CConfigurableTimeSource::~CConfigurableTimeSource() = default;

// A frame-based source adds 1 per tick whatever the delta. Children receive the time even when
// this source is not active, and each decides by its own state whether to count it.
void CConfigurableTimeSource::Tick(int64_t delta) {
    pendingTime = delta;
    if (state == TS_ACTIVE) elapsed += units == TS_SECONDS ? delta : 1;
    for (auto& child : children) child->Tick(delta);
}

// Tests itself before its children, so with nested calls the uppermost executing source is
// returned.
CTimeSource* CConfigurableTimeSource::FindRunning() {
    if (executing) return this;
    return CTimeSource::FindRunning();
}

void CConfigurableTimeSource::MarkForDestruction(bool recursive) {
    marked = true;
    CTimeSource::MarkForDestruction(recursive);
}

// Only a source that has used up its repetitions is rewound; a paused one continues from its
// elapsed count. The completed count is kept.
void CConfigurableTimeSource::Start() {
    if (remaining == 0) {
        remaining = repetitions;
        elapsed = 0;
    }
    CStatefulTimeSource::Start();
}

bool CConfigurableTimeSource::Due() const {
    if (elapsed >= period) return true;
    if (expiryType != 0 || units != TS_SECONDS) return false;
    const int64_t left = period - elapsed;
    const int64_t d = pendingTime;
    // Fires early when this step is nearer to the deadline than the next would be, taking the next
    // step as equally long. With period 100000, elapsed 95000 and a step of 16667, left is 5000,
    // which is less than 11667, so it is due.
    return left <= d && left < d - left;
}

// An early firing carries a debt: 95000 of 100000 becomes -5000, so the next period still ends on
// schedule. A late one keeps the remainder: 250000 becomes 50000, and the extra whole period is
// dropped without a second call.
void CConfigurableTimeSource::Repeat() {
    if (elapsed < period) elapsed -= period;
    else elapsed %= period;
}

// All counting is finished before the callback runs, so the callback sees the new state, and a
// restart or Configure made inside it is not overwritten afterwards.
void CConfigurableTimeSource::Fire() {
    ++completed;
    // A remaining count of -1 means forever: it is never decremented and so never reaches 0.
    if (remaining > 0) --remaining;
    if (remaining == 0) {
        if (kind == TS_KIND_SELF_DESTRUCTING) marked = true;
        else state = TS_STOPPED;
        // Makes the time remaining read 0 after the last firing, whether it came early or late.
        elapsed = period;
    } else {
        Repeat();
    }
    // The call keeps its own reference: a callback that reconfigures this source replaces the
    // source's callback and arguments, and the old ones stay alive until this call returns.
    const std::shared_ptr<TimeSourceCall> running = call;
    if (!running) return;
    // The destructor clears the flag even when a script error unwinds through the call. The source
    // must outlive its callback, because the flag is written here and ProcessChildren reads the
    // mark afterwards.
    struct Executing {
        bool& flag;
        explicit Executing(bool& f) : flag(f) { flag = true; }
        ~Executing() { flag = false; }
    } guard(executing);
    QZObjectBase* global = GlobalStruct_Get();
    RValue result;
    result.InitUndefined();
    struct Scratch {
        RValue& value;
        ~Scratch() { value.Free(); }
    } scratch{result};
    Method_Call(global, global, result, int32_t(running->pointers.size()), running->callback,
                running->pointers.empty() ? nullptr : running->pointers.data());
}

void CSelfDestructingTimeSource::Fire() { CConfigurableTimeSource::Fire(); }

// Every check comes before the first assignment, so a script error leaves the previous
// configuration in place.
void CConfigurableTimeSource::Configure(double newPeriod, int32_t newUnits, const RValue& callback,
                                        const RValue* arguments, int64_t newRepetitions, int32_t newExpiry) {
    if (newUnits != TS_SECONDS && newUnits != TS_FRAMES) Script_RuntimeError("Illegal time source unit type: %d", newUnits);
    if (newUnits == TS_SECONDS) {
        // Written as a negated comparison so that NaN is warned about too. The clipping itself
        // happens in ScaledPeriod.
        if (!(newPeriod >= 1e-6))
            DebugConsole_Output("Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n");
    } else if (newUnits == TS_FRAMES) {
        if (!(newPeriod >= 1))
            DebugConsole_Output("Warning: Frame-based time source period was too low and will be clipped (min: 1).\n");
        else if (newPeriod != std::trunc(newPeriod))
            DebugConsole_Output("Warning: Non-integral period for a frame-based time source will be converted to an integer.\n");
    } else {
        DebugConsole_Output("Error: Time source units were invalid and so the period could not be validated.\n");
        Script_RuntimeError("Illegal time source unit type: %d", newUnits);
    }
    if (!Method_IsCallableValue(callback)) Script_RuntimeError("Time source callback must be a method or function");
    if (arguments && (arguments->Kind() != VALUE_ARRAY || !arguments->arr))
        Script_RuntimeError("Time source callback arguments must be an array");
    if (newRepetitions != -1 && newRepetitions < 1)
        Script_RuntimeError("Illegal time source repetition value: %d", int32_t(newRepetitions));
    if (newExpiry != 0 && newExpiry != 1) Script_RuntimeError("Illegal time source expiry type: %d", newExpiry);

    period = ScaledPeriod(newPeriod, newUnits);
    units = newUnits;
    repetitions = newRepetitions;
    expiryType = newExpiry;

    auto next = std::make_shared<TimeSourceCall>();
    if (QZObjectBase* object = callback.AsObject()) {
        next->proxy = new TSCallbackProxy(object);
        ObjectContainer_Add(next->proxy);
        next->callback.InitObject(object);  // kept by the proxy, no reference taken
    } else {
        next->callback = callback;
    }
    if (arguments && arguments->Kind() == VALUE_ARRAY && arguments->arr) {
        // The copy keeps later changes to the caller's array from altering the stored argument
        // list.
        RefArray* copy = RefArray_NewCopy(arguments->arr, nullptr, 0, INT32_MAX);
        RValue_InitArray(&next->arguments, copy);
        ObjectContainer_Add(copy->holder);
        next->pointers.reserve(size_t(copy->length));
        for (int32_t i = 0; i < copy->length; ++i) next->pointers.push_back(&copy->elements[i]);
    }
    // A running call holds its own reference to the old one.
    call = std::move(next);
    // Leaves the source inactive, so a running timer that is reconfigured must be started again.
    Reset();
}

// Descendants are only made inactive; their elapsed and remaining counts stay.
void CConfigurableTimeSource::Reset() {
    state = TS_INACTIVE;
    for (auto& child : children)
        if (auto* stateful = dynamic_cast<CStatefulTimeSource*>(child.get())) stateful->SetStateTree(TS_INACTIVE);
    remaining = repetitions;
    elapsed = 0;
    completed = 0;
}

void CConfigurableTimeSource::StopTree() {
    // A source that has finished its repetitions keeps its elapsed count at the full period, and
    // one never started stays inactive. Otherwise the current period is lost but the remaining
    // repetitions are kept.
    if (state != TS_INACTIVE && remaining != 0) {
        state = TS_STOPPED;
        elapsed = 0;
    }
    for (auto& child : children)
        if (auto* configurable = dynamic_cast<CConfigurableTimeSource*>(child.get())) configurable->StopTree();
}

double CConfigurableTimeSource::PeriodInUnits() const {
    return units == TS_SECONDS ? double(period) / 1000000.0 : double(period);
}

double CConfigurableTimeSource::TimeRemainingInUnits() const {
    // Late sources read as 0 rather than negative. After an early firing the result can exceed the
    // period: elapsed -5000 of 100000 gives 0.105 seconds.
    const int64_t left = std::max<int64_t>(period - elapsed, 0);
    return units == TS_SECONDS ? double(left) / 1000000.0 : double(left);
}
