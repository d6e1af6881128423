/*
 * Implements stamp-based change detection for the sequence objects, and the two ways they are
 * deleted.
 */
#include "runner/sequence/sequence_base.h"

#include "runner/script/value/gc.h"

int32_t g_SequenceChangeCounter = 1;

CSequenceBaseClass::CSequenceBaseClass() : QZObjectBase(0, 0xffffff) {
    GC_RegisterObject(this);
    refreshStamp = changeStamp = g_SequenceChangeCounter++;
    objectKind = 0;
}

void CSequenceBaseClass::Free(bool releaseMapVariables) {
    DetachWeakRefs();
    FreeVariables(releaseMapVariables, nullptr);
    delete this;
}

void CSequenceBaseClass::FreeDeferred(bool releaseMapVariables, GCReleaseList* list) {
    FreeVariables(releaseMapVariables, list);
    delete this;
}

// With changeStamp 5, a cache built at stamp 4 is stale and one built at 5 is current. An
// unchanged counter skips the walk over the children.
bool CSequenceBaseClass::IsModifiedSince(int32_t stamp) {
    if (refreshStamp < g_SequenceChangeCounter) {
        UpdateStampFromChildren();
        refreshStamp = g_SequenceChangeCounter;
    }
    return stamp < changeStamp;
}
