// Drawing the running room's layers for the current view: deepest layer first, each bracketed by
// its effect hooks, shader and begin/end scripts, its elements drawn by kind in list order.
#pragma once

#include <cstdint>

#include "runner/room/tilemap_draw.h"

class CInstance;
class CRoom;
struct CLayer;
struct CLayerBackgroundElement;
struct CLayerElement;
struct RValue;

// The per-layer brackets that live in higher modules (shaders, effects); each null: skipped.
// Sequence elements draw through drawSequence once sequences exist. Layer scripts are run here
// (Layer_RunScript).
struct LayerDrawHooks {
    void (*effectHook)(CLayer* layer, const char* hook, int32_t type, int32_t subtype) = nullptr;
    void (*setShader)(int32_t shader) = nullptr;
    void (*resetShader)() = nullptr;
    void (*drawSequence)(const RoomCullRect& cull, CLayer* layer, CLayerElement* element) = nullptr;
    void (*drawParticles)(const RoomCullRect& cull, CLayer* layer, CLayerElement* element) = nullptr;
};
extern LayerDrawHooks g_LayerDrawHooks;

// The instance whose draw event runs; null outside draw events.
extern CInstance* g_InstanceBeingDrawn;

// Draws every visible layer of the room (the running room when null).
void Layer_Draw(const RoomCullRect& cull, CRoom* room = nullptr);
// Runs a layer's begin or end script with event_object, event_type and event_number reading the
// layer id and the event: a method on the cameras' script-self instance, a script index on the
// layer-script instance (its `layer` the layer id meanwhile); -1 or no layer-script instance:
// nothing.
void Layer_RunScript(int32_t layerId, const RValue& script, int32_t type, int32_t subtype);
void Layer_DrawBackground(const RoomCullRect& cull, const CRoom* room, const CLayer& layer,
                          const CLayerBackgroundElement& element);
// Sets the drawing depth of a layer (the forced depth when forcing is on).
void Layer_SetDrawDepth(const CLayer& layer);
// Draws one instance: its draw event, else its sprite; nothing when it is hidden or gone.
void Layer_DrawInstance(CInstance* instance);
