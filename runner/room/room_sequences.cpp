/*
 * Ties the sequence elements on a room's layers to the sequence instances that play them. Starting
 * an element creates an instance and stores its index in the element; update, events, drawing and
 * stopping find the instance again through that index. The playback code works on a temporary view
 * of an element, and the change flags it leaves there are copied back. One frame rate is shared by
 * the update pass, sprite animation and drawing. RoomSequences_Install puts these functions into
 * the hooks of the layer, instance and async code, so it has to run before those hooks are needed.
 */
#include "runner/room/room_sequences.h"

#include "runner/instance/frame_passes.h"
#include "runner/room/layer.h"
#include "runner/room/layer_draw.h"
#include "runner/room/room.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"

namespace room_sequences_cpp {

// The frame rate of this update pass, which the instances' frame sequences and a re-evaluation
// while drawing use too.
double g_lastFps = 60;

// Takes a snapshot: changes to the view do not reach the element, so a caller must copy changeMask
// back. Without a layer the view gets layer id -1 and no offset.
SequenceElementView ViewOf(const CLayer* layer, const CLayerSequenceElement* e) {
    SequenceElementView v;
    v.id = e->id;
    v.layerId = layer ? layer->id : -1;
    v.layerX = layer ? layer->x : 0;
    v.layerY = layer ? layer->y : 0;
    v.instanceIndex = e->instanceId;
    v.x = e->x;
    v.y = e->y;
    v.xscale = e->xscale;
    v.yscale = e->yscale;
    v.angle = e->angle;
    v.blend = uint32_t(e->blend);
    v.alpha = e->alpha;
    v.changeMask = e->changeFlags;
    return v;
}

void UpdateElement(CRoom* room, int32_t id, bool evaluateOnly, double fps) {
    CLayer* layer = nullptr;
    CLayerElement* element = Layer_FindElementById(room, id, &layer);
    if (!element || element->type != kElementSequence) return;
    auto* e = static_cast<CLayerSequenceElement*>(element);
    SequenceElementView view = ViewOf(layer, e);
    SequenceInstance_Update(&view, evaluateOnly, fps);
    // Without this copy the element would keep its old flags, and the next update would be handed
    // the same changes again.
    e->changeFlags = view.changeMask;
}

void BroadcastToRoomSequences(void*) { Sequence_DispatchRoomEvent(Room_Current(), "event_broadcast_message"); }

}  // namespace room_sequences_cpp
using namespace room_sequences_cpp;

// Returns -1 and leaves the element's instanceId as it was when no instance can be made. If the
// sequence does not exist, the instance keeps the speed scale it was created with.
int32_t Sequence_StartElement(CLayerSequenceElement* e) {
    CSequenceInstance* instance = SequenceInstance_New();
    if (!instance) return -1;
    instance->sequence = e->sequence;
    instance->headPosition = e->headPosition;
    instance->lastHeadPosition = e->headPosition;
    if (Sequence_Exists(e->sequence)) instance->speedScale = e->speedScale;
    instance->elementId = e->id;
    // Set before the event script runs, so that a lookup through the element already finds the
    // instance during the script.
    e->instanceId = instance->index;
    Sequence_RunEventScript(instance, 0, 0);
    return instance->index;
}

void Sequence_StopElement(CLayerSequenceElement* e) {
    CSequenceInstance* instance = SequenceInstance_FromIndex(e->instanceId);
    if (!instance) return;
    // The script needs a live instance, so it runs before the free.
    Sequence_RunEventScript(instance, 12, 0);
    SequenceInstance_Free(instance);
}

void Sequence_SetFrameRate(double fps) { g_lastFps = fps; }
double Sequence_FrameRate() { return g_lastFps; }

// A null room also leaves the stored frame rate unchanged.
void Sequence_UpdateAll(CRoom* room, double fps) {
    if (!room) return;
    g_lastFps = fps;
    Sequence_BeginPass();
    for (size_t i = 0; i < room->sequenceElementIds.size(); ++i)
        UpdateElement(room, room->sequenceElementIds[i], false, fps);
    // Delivered after the loop, so a script that hears a message finds all the room's sequences
    // already moved on to this step.
    Sequence_DeliverEvents(BroadcastToRoomSequences, nullptr);
}

void Sequence_DispatchRoomEvent(CRoom* room, const char* member) {
    if (!room) return;
    for (size_t i = 0; i < room->sequenceElementIds.size(); ++i) {
        CLayerElement* element = Layer_FindElementById(room, room->sequenceElementIds[i]);
        if (!element || element->type != kElementSequence) continue;
        Sequence_RunMember(SequenceInstance_FromIndex(static_cast<CLayerSequenceElement*>(element)->instanceId), member);
    }
}

void Sequence_DrawElement(const RoomCullRect&, CLayer* layer, CLayerElement* element) {
    if (!element || element->type != kElementSequence) return;
    auto* e = static_cast<CLayerSequenceElement*>(element);
    CSequenceInstance* instance = SequenceInstance_FromIndex(e->instanceId);
    if (!instance) return;
    // A change made since the step's update is evaluated before the drawing.
    SequenceElementView view = ViewOf(layer, e);
    // Drawing is given no frame rate, so the last one stored serves here.
    SequenceInstance_Update(&view, true, g_lastFps);
    e->changeFlags = view.changeMask;
    Sequence_DrawInstance(layer, e, instance);
}

namespace room_sequences_cpp {
// The async pass hands the running room's sequences each async event first; only the system
// event (7, 75) names a member of theirs.
void AsyncEventToSequences(int32_t type, int32_t subtype) {
    if (type == 7 && subtype == 75) Sequence_DispatchRoomEvent(Room_Current(), "event_async_system");
}
}  // namespace room_sequences_cpp

namespace room_sequences_cpp {
// The image step of an instance whose sprite has a frame sequence; its messages go out for its
// layer element when it sits on one.
bool AnimateInstance(CInstance* instance) {
    CRoom* room = Room_Current();
    const CLayerInstanceElement* element = room ? room->layerSet.instanceElementMap.Find(instance->id) : nullptr;
    // The id is -1 both when no room is running and when the instance has no layer element.
    return SpriteSequence_AnimateInstance(instance, g_lastFps, element ? element->id : -1);
}
}  // namespace room_sequences_cpp

void Sprite_BroadcastRoomMessages() {
    Sprite_BroadcastMessages(BroadcastToRoomSequences, nullptr);
    // Cleared only after delivery; otherwise the same messages would go out again at the next
    // call.
    Sprite_ClearBroadcastQueue();
}

void RoomSequences_Install() {
    SpriteSequence_Install();
    g_InstanceServices.spriteSequenceAnimate = AnimateInstance;
    g_AsyncPassHooks.sequenceRoomEvent = AsyncEventToSequences;
    g_LayerElementServices.sequenceStart = Sequence_StartElement;
    g_LayerElementServices.sequenceStop = Sequence_StopElement;
    g_LayerElementServices.sequenceExists = Sequence_Exists;
    g_LayerDrawHooks.drawSequence = Sequence_DrawElement;
}
