/*
 * Finds the instances a gesture touches and runs their events. Collecting stores ids, not
 * pointers, and dispatch looks each id up again, since instances may go in between. Dispatch then
 * runs the global variant through the object lists. The maps made for the events are kept in
 * g_gestureMaps until the next frame's processing destroys them.
 */
#include "runner/instance/gesture_events.h"

#include <algorithm>

#include "runner/datafile/data_file_header.h"
#include "runner/ds/ds_map.h"
#include "runner/input/gestures.h"
#include "runner/instance/bbox.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/game_state.h"
#include "runner/instance/instance.h"
#include "runner/instance/listed_walk.h"
#include "runner/instance/object_type.h"

namespace gesture_events_cpp {

constexpr int32_t kGestureEventType = 13;
// The event maps made this frame, destroyed before the next frame's are made.
std::vector<int32_t> g_gestureMaps;

}  // namespace gesture_events_cpp

using namespace gesture_events_cpp;

bool GestureEvents_Wanted() {
    // Adds up the listed objects over both subtype ranges, plain and global; one object anywhere
    // is enough.
    int32_t total = 0;
    for (int32_t base : {0, kGestureGlobalOffset}) {
        for (int32_t sub = 0; sub <= kGestureRotateEnd; ++sub) {
            int32_t count = 0;
            Object_EventList(kGestureEventType, base + sub, &count);
            total += count;
        }
    }
    return total > 0;
}

void GestureEvents_CollectTargets(int32_t subtype, float x, float y, std::vector<int32_t>* ids) {
    // Marks the ids left by earlier calls. Only those are searched for duplicates, because one
    // walk meets an instance once. With ids 7 and 9 already present, 9 is skipped and 12 is
    // appended.
    const size_t before = ids->size();
    const int64_t limit = EventPass_Begin();
    int32_t count = 0;
    const int32_t* objects = Object_EventList(kGestureEventType, subtype, &count);
    for (int32_t i = 0; i < count; ++i) {
        const CObjectType* type = Object_Find(objects[i]);
        if (!type) continue;
        ForEachListed(type->instances, limit, [&](CInstance* instance) {
            if (!Collision_InstancePoint(instance, x, y, true)) return;
            if (std::find(ids->begin(), ids->begin() + std::ptrdiff_t(before), instance->id) != ids->begin() + std::ptrdiff_t(before))
                return;
            ids->push_back(instance->id);
        });
    }
}

void GestureEvents_Dispatch(const QueuedGesture& e) {
    // One limit serves both halves, so an instance created by a target's event does not get the
    // global event of the same gesture.
    const int64_t limit = EventPass_Begin();
    std::vector<const char*> keys;
    std::vector<double> reals;
    // Bound by reference: keys keeps pointers into these strings until the map is built, and a
    // copied pair would leave them dangling.
    for (const auto& [key, value] : e.data) {
        keys.push_back(key.c_str());
        reals.push_back(value);
    }
    const int32_t map = DsMap_CreateFromPairs(int32_t(keys.size()), keys.data(), reals.data(), nullptr);
    g_gestureMaps.push_back(map);
    g_GameVariables.eventDataMap = map;
    for (int32_t id : e.targets) {
        // An earlier target's event may have destroyed this one or changed its object, so
        // existence, stamp and event are checked again just before the call.
        CInstance* instance = id >= 0 ? CInstance::FindById(id) : nullptr;
        if (!instance || instance->IsGone() || instance->creationStamp > limit) continue;
        if (!instance->objectType || !instance->objectType->HasEvent(kGestureEventType, e.subtype)) continue;
        PerformEventGuarded(instance, instance, kGestureEventType, e.subtype);
    }
    int32_t count = 0;
    const int32_t* objects = Object_EventList(kGestureEventType, e.subtype + kGestureGlobalOffset, &count);
    for (int32_t i = 0; i < count; ++i)
        if (const CObjectType* type = Object_Find(objects[i]))
            ForEachListed(type->instances, limit, [&](CInstance* instance) {
                PerformEventGuarded(instance, instance, kGestureEventType, e.subtype + kGestureGlobalOffset);
            });
    // Only the variable is cleared; the map itself lives on until the next
    // GestureEvents_ProcessTouches.
    g_GameVariables.eventDataMap = -1;
}

void GestureEvents_ProcessTouches() {
    if (DataFile_Header().majorVersion <= 1) return;
    // Last frame's event maps go before this frame's are made.
    for (int32_t map : g_gestureMaps) DsMap_Destroy(map);
    g_gestureMaps.clear();
    Gesture_ProcessTouches();
}
