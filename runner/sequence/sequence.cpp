/*
 * Owns the two slot arrays that give sequences and their instances their indices, and the stack of
 * objects under evaluation. Listing an object also puts it in the collector's object container;
 * unlisting takes it out of both and deletes nothing. Marking then follows an instance to its
 * sequence, and a sequence to its stores and tracks. Separately, Sequence_Wrap holds the loop mode
 * arithmetic, which WrapHeadPosition turns into changes of a head's direction and flags.
 */
#include "runner/sequence/sequence.h"

#include "runner/instance/instance.h"

#include <cmath>

#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/sequence/sequence_properties.h"

namespace sequence_cpp {

// Slot arrays: the lowest free slot is taken; full arrays double (0 becomes 1).
template <typename T>
struct SlotArray {
    std::vector<T*> slots;
    int32_t count = 0;

    int32_t Add(T* object) {
        // Growing only appends empty slots, so indices already handed out stay valid. The sizes
        // run 0, 1, 2, 4, 8.
        if (count == int32_t(slots.size())) slots.resize(slots.empty() ? 1 : slots.size() * 2, nullptr);
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i]) continue;
            slots[i] = object;
            ++count;
            ObjectContainer_Add(object);
            return int32_t(i);
        }
        return -1;
    }
    // The slot is emptied, not erased, so other objects keep their indices; the next Add may reuse
    // it, and an old index can then name a different object.
    void Remove(T* object) {
        for (T*& slot : slots)
            if (slot == object) {
                slot = nullptr;
                --count;
            }
        ObjectContainer_Remove(object);
    }
    // Any index is accepted: a negative one, one past the end or an empty slot gives null.
    T* At(int32_t index) const { return index >= 0 && size_t(index) < slots.size() ? slots[size_t(index)] : nullptr; }
    void ReleaseAll() {
        for (T* object : slots)
            if (object) ObjectContainer_Remove(object);
        slots.clear();
        count = 0;
    }
};

SlotArray<CSequence> g_sequences;
SlotArray<CSequenceInstance> g_instances;
std::vector<const void*> g_objectStack;

constexpr const char* kEventMembers[] = {"event_create",     "event_destroy",    "event_clean_up",
                                         "event_step",       "event_step_begin", "event_step_end",
                                         "event_async_system", "event_broadcast_message"};

}  // namespace sequence_cpp
using namespace sequence_cpp;

CSequence::CSequence() {
    objectKind = OBJECT_KIND_SEQUENCE;
    SequenceProperties_Install(this);
    messageEvents = new CKeyFrameStore(KEY_MESSAGE);
    momentEvents = new CKeyFrameStore(KEY_MOMENT);
    // The stores are reachable only through this sequence, so the collector is told of each new
    // reference.
    GC_WriteBarrier(this, messageEvents);
    GC_WriteBarrier(this, momentEvents);
    // No script is bound until preparation binds one.
    for (const char* member : kEventMembers) AddNamedReal(member, -1, 0);
}

bool CSequence::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    if (messageEvents) GC_QueueForMarking(messageEvents, false);
    if (momentEvents) GC_QueueForMarking(momentEvents, false);
    for (CSequenceBaseTrack* t = firstTrack; t; t = t->next) GC_QueueForMarking(t, false);
    return true;
}

// Tracks pushed as A, B, C are listed C, B, A, and lastTrack stays A. The track must be in no
// other list, since its links are overwritten without unlinking it.
void CSequence::PushTrack(CSequenceBaseTrack* track) {
    track->parent = nullptr;
    track->previous = nullptr;
    track->next = firstTrack;
    if (firstTrack) firstTrack->previous = track;
    firstTrack = track;
    if (!lastTrack) lastTrack = track;
    GC_WriteBarrier(this, track);
}

namespace sequence_cpp {
// fmod into [0, length); a length that is not a positive finite number leaves the value (an
// infinite one would give NaN).
float WrapFloat(float value, float length) {
    // Written as a negated comparison so that a NaN length is caught too.
    if (!(length > 0) || std::isinf(length)) return value;
    // The inner fmod keeps the sign of value, so length is added and the outer one removes any
    // excess. For length 10, -3 goes to 7 and stays 7, while 23 goes to 3, then 13, then 3.
    return std::fmod(std::fmod(value, length) + length, length);
}
}  // namespace sequence_cpp

SequenceWrap Sequence_Wrap(float p, int32_t mode, float L) {
    using namespace sequence_cpp;
    SequenceWrap w;
    w.position = p;
    switch (mode) {
        case SEQUENCE_PLAY_ONCE:
            // A head exactly at 0 counts as clamped too; WrapHeadPosition ignores that unless the
            // head moves backward, so a forward start does not finish at once.
            if (p <= 0) {
                w.position = 0;
                w.clampedLow = true;
            } else if (p >= L) {
                w.position = L;
                w.clampedHigh = true;
            }
            break;
        case SEQUENCE_LOOP:
            // The length itself is outside the range, so a looping head that lands on it goes to
            // 0.
            if (p < 0 || p >= L) {
                w.position = WrapFloat(p, L);
                w.wrapped = true;
            }
            break;
        case SEQUENCE_PINGPONG:
            if (p < 0 || p >= L) {
                const float positive = p < 0 ? -p : p;
                const float within = WrapFloat(positive, L);
                // Whether the head holds an odd number of whole lengths, counted as a real: a head
                // far past a tiny length holds more than any integer counts (an even number).
                const bool odd = L > 0 && std::fmod(std::trunc(positive / L), 2.0f) == 1.0f;
                // For length 10, a head at 13 has passed one whole length and is 3 into the next,
                // so it sits at 7 moving backward. A head at 23 sits at 3 moving forward, as does
                // one at -3, mirrored to 3.
                w.position = odd ? L - within : within;
                w.direction = odd ? -1.0f : 1.0f;
                w.wrapped = true;
            }
            break;
        default: break;
    }
    return w;
}

// finished is reset on each call, but wrapped is only ever raised, so the caller must clear it
// beforehand.
void CSequence::WrapHeadPosition(float* head, float* direction, bool* finished, bool* wrapped) const {
    *finished = false;
    const SequenceWrap w = Sequence_Wrap(*head, loopmode, length);
    *head = w.position;
    // Being held at an end finishes the sequence only if the head was moving toward that end.
    if ((w.clampedLow && *direction < 0) || (w.clampedHigh && *direction > 0)) *finished = *wrapped = true;
    if (w.wrapped) *wrapped = true;
    // Zero means no turn took place, and the caller's direction stands.
    if (w.direction != 0) *direction = w.direction;
}

CSequenceInstance::CSequenceInstance() {
    objectKind = OBJECT_KIND_SEQUENCE_INSTANCE;
    SequenceProperties_Install(this);
}

bool CSequenceInstance::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    if (CSequence* s = Sequence_FromIndex(sequence)) GC_QueueForMarking(s, false);
    if (nodes) GC_QueueForMarking(nodes, false);
    for (int32_t slot = 0; slot < trackInstances.BucketCount(); ++slot) {
        if (!trackInstances.Occupied(slot)) continue;
        const TrackInstanceState& state = trackInstances.ValueAt(slot);
        if (state.key) GC_QueueForMarking(state.key, false);
        // Only the id is stored, so the instance may be gone by now and the lookup may give null.
        if (CInstance* shown = state.instanceId >= 0 ? CInstance::FindById(state.instanceId) : nullptr)
            GC_QueueForMarking(shown, false);
    }
    return true;
}

// --- the manager ---

CSequence* Sequence_New() {
    auto* sequence = new CSequence();
    const int32_t index = g_sequences.Add(sequence);
    if (index < 0) {
        delete sequence;
        return nullptr;
    }
    sequence->index = index;
    return sequence;
}

// On failure the sequence is neither deleted nor given an index, and stays with the caller.
int32_t Sequence_Register(CSequence* sequence) {
    const int32_t index = g_sequences.Add(sequence);
    if (index >= 0) sequence->index = index;
    return index;
}

void Sequence_Free(CSequence* sequence) {
    if (sequence) g_sequences.Remove(sequence);
}

CSequence* Sequence_FromIndex(int32_t index) { return g_sequences.At(index); }
bool Sequence_Exists(int32_t index) { return Sequence_FromIndex(index) != nullptr; }

CSequence* Sequence_FindByName(const char* name) {
    if (!name) return nullptr;
    // Among sequences of the same name, the one in the lowest slot wins.
    for (CSequence* s : g_sequences.slots)
        if (s && s->hasName && s->name == name) return s;
    return nullptr;
}

const char* Sequence_GetName(int32_t index) {
    const CSequence* s = Sequence_FromIndex(index);
    return s ? s->Name() : nullptr;
}

// Counts empty slots as well, so this is the bound for a walk by index; Sequence_Count gives only
// the listed ones.
int32_t Sequence_SlotCount() { return int32_t(g_sequences.slots.size()); }
int32_t Sequence_Count() { return g_sequences.count; }

// Compares addresses without reading through object, so null simply gives false.
bool Sequence_IsKnownObject(const QZObjectBase* object) {
    for (const CSequence* s : g_sequences.slots)
        if (s && s == object) return true;
    return false;
}

CSequenceInstance* SequenceInstance_New() {
    auto* instance = new CSequenceInstance();
    const int32_t index = g_instances.Add(instance);
    if (index < 0) {
        delete instance;
        return nullptr;
    }
    instance->index = index;
    return instance;
}

CSequenceInstance* SequenceInstance_FromIndex(int32_t index) { return g_instances.At(index); }

void SequenceManager_ReleaseAll() {
    g_sequences.ReleaseAll();
    g_instances.ReleaseAll();
}

// The instance's own index field keeps its old value afterwards.
void SequenceInstance_Unlist(CSequenceInstance* instance) { g_instances.Remove(instance); }

// --- the object stack ---

void SequenceObjectStack_Push(const void* object) { g_objectStack.push_back(object); }
void SequenceObjectStack_Pop() {
    // A pop on an empty stack does nothing.
    if (!g_objectStack.empty()) g_objectStack.pop_back();
}
// Refers to the live stack, which the next push or pop changes; copy it to keep a path.
const std::vector<const void*>& SequenceObjectStack_Path() { return g_objectStack; }
