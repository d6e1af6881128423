// The base of every collected object of the sequence and animation-curve family: its slot in the
// collector's object table, its object kind and the change stamps through which cached evaluation
// data notices edits. The family is freed only by the collector; no object of it deletes another.
#pragma once

#include <cstdint>

#include "runner/script/value/object_base.h"

// The object kinds of the family (the kind field every collected object carries).
enum SequenceObjectKind : int32_t {
    OBJECT_KIND_SEQUENCE = 8,
    OBJECT_KIND_SEQUENCE_INSTANCE = 9,
    OBJECT_KIND_SEQUENCE_TRACK = 10,
    OBJECT_KIND_ANIMCURVE = 11,
    OBJECT_KIND_ANIMCURVE_CHANNEL = 12,
    OBJECT_KIND_CURVE_POINT = 13,
    OBJECT_KIND_KEYFRAME_STORE = 14,
    OBJECT_KIND_KEYFRAME = 15,
    OBJECT_KIND_TRACK_KEY = 16,
    OBJECT_KIND_TRACK_EVAL_NODE = 18,
};

// The one change counter of the family: 1 at start, raised at every construction and every
// MarkModified.
extern int32_t g_SequenceChangeCounter;

class CSequenceBaseClass : public QZObjectBase {
public:
    // Registered with the collector, both stamps at the counter (which then rises), kind 0: the
    // subclass sets its own.
    CSequenceBaseClass();
    ~CSequenceBaseClass() override = default;

    // DetachWeakRefs through the object's own table (so overrides leave their stores), the
    // variables released, then the object deleted.
    void Free(bool releaseMapVariables) override;
    void FreeDeferred(bool releaseMapVariables, GCReleaseList* list) override;

    // A container folds the stamps of its modified children into its own; the base has none.
    virtual void UpdateStampFromChildren() {}
    // True when stamp is older than this object's change stamp, after folding in the children's
    // stamps at most once per counter value.
    bool IsModifiedSince(int32_t stamp);
    void MarkModified() { changeStamp = g_SequenceChangeCounter++; }

    int32_t changeStamp;
    int32_t refreshStamp;
};
