// The sequence elements of rooms: starting and stopping their sequence instances, the room's
// per-step sequence pass and the sequences' event scripts, and drawing an element's instance.
// RoomSequences_Install fills the layer code's element seams with these.
#pragma once

#include <cstdint>

class CLayer;
class CRoom;
class CSequenceInstance;
struct CLayerElement;
struct CLayerSequenceElement;
struct RoomCullRect;

void RoomSequences_Install();
// A new sequence instance for a starting element (its sequence, head and speed copied, then its
// "event_create" run); its index, or -1.
int32_t Sequence_StartElement(CLayerSequenceElement* element);
// "event_clean_up", then the instance releases what it started and leaves the manager.
void Sequence_StopElement(CLayerSequenceElement* element);
// Every sequence element of the room advanced and evaluated, then the messages and moments they
// passed delivered; fps is the game clock's frame rate.
void Sequence_UpdateAll(CRoom* room, double fps);
// The game clock's frame rate for this step's animation of frame-sequence sprites.
void Sequence_SetFrameRate(double fps);
double Sequence_FrameRate();
// Runs the member ("event_step_begin", "event_step", "event_step_end", "event_async_system",
// "event_broadcast_message") of the sequence of every sequence element of the room.
void Sequence_DispatchRoomEvent(CRoom* room, const char* member);
// The broadcast messages that sprite animations queued this step (the room's sequences' broadcast
// scripts hear each too), then the queue emptied.
void Sprite_BroadcastRoomMessages();
void Sequence_DrawElement(const RoomCullRect& cull, CLayer* layer, CLayerElement* element);
// Draws the instance's evaluated tracks for the element (on the layer, which may be null).
void Sequence_DrawInstance(const CLayer* layer, const CLayerSequenceElement* element, CSequenceInstance* instance);
