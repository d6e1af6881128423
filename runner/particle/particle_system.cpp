/*
 * Keeps the tables of particle types and particle systems, hands out their indices to callers, and
 * ties each system to an element on a room layer so that it has a place in the draw order. Setters
 * look an index up and do nothing when it names no entry, apart from the stream setter, which
 * prints a message. Emitters live inside their system and are counted in one global total. With
 * layers in use, the room-end step must run while the old room is still current and the room-start
 * step once the new one is, since both work on the current room.
 */
#include <algorithm>
#include <cstring>

#include "runner/datafile/data_file_header.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/instance/instance.h"
#include "runner/platform/random.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"

// Hooks filled in from outside; layersInUse may be left empty, and LayersInUse then falls back to
// the data file.
ParticleServices g_ParticleServices;

namespace particle_system_cpp {

// An index into either table is the handle that callers keep. Deleting one entry leaves a null
// slot instead of shifting the rest, so the other handles stay valid.
std::vector<std::unique_ptr<ParticleType>> g_types;
std::vector<std::unique_ptr<ParticleSystem>> g_systems;
// Emitters with exists set, over all systems. Draining emitters are not counted, so code that
// drops or ends an emitter must check exists before lowering this.
int32_t g_emitterCount = 0;

// The hook wins when it is set; otherwise the version2 flag of the data file decides.
bool LayersInUse() {
    return g_ParticleServices.layersInUse ? g_ParticleServices.layersInUse() : DataFile_Header().version2;
}

// The first null slot, else a new one at the end.
template <typename T>
int32_t TakeSlot(std::vector<std::unique_ptr<T>>& table) {
    // Low slots are reused first: a table holding {A, null, C} gives 1, and a full table of three
    // grows and gives 3. The slot returned is still null, so the caller must fill it before the
    // next call or it will be handed out twice.
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) return int32_t(i);
    table.emplace_back();
    return int32_t(table.size() - 1);
}

// Stricter than ParticleEmitter_Get: a draining emitter gives null here, so it can no longer be
// changed or destroyed a second time through the functions that use this.
ParticleEmitter* Existing(int32_t system, int32_t emitter) {
    ParticleEmitter* e = ParticleEmitter_Get(ParticleSystem_Get(system), emitter);
    return e && e->exists ? e : nullptr;
}

// Puts the settings back to their defaults while the live particles stay. The list has to be moved
// out first, because assigning a fresh emitter would replace it.
void ResetEmitter(ParticleEmitter* e) {
    ParticleList kept = std::move(e->particles);
    *e = ParticleEmitter();
    e->particles = std::move(kept);
}

// Takes an element from the pool and links it to the system. Until it has been added to a layer,
// the caller must give it back with ElementPool_Return on failure.
CLayerParticleElement* NewElement(int32_t system) {
    auto* e = ElementPool_TakeAs<CLayerParticleElement>(kElementParticleSystem);
    e->systemId = system;
    return e;
}

// Removes the system's element from the running room (an automatic layer left empty goes too).
void DeleteElement(ParticleSystem* s) {
    // An element id of -1 means the system has none. Without a running room there is nothing to
    // remove from, and the id is simply forgotten.
    if (s->element != -1)
        if (CRoom* room = Room_Current()) Layer_DeleteElementById(room, s->element, true, false);
    s->element = -1;
}

// Puts a new element for the system at its depth in the running room (automatic layer if none).
void PlaceAtDepth(int32_t index, ParticleSystem* s) {
    CRoom* room = Room_Current();
    if (!room) return;
    CLayerParticleElement* e = NewElement(index);
    // Particle_ToInt turns the system's float depth into the whole number that layers use.
    const int32_t id = Layer_AddElementAtDepth(room, Particle_ToInt(s->depth), e, false, true);
    // A negative id means the element was not added, so it goes back to the pool and the system's
    // element id is left as it was. Callers clear that id first through DeleteElement.
    if (id < 0) {
        ElementPool_Return(e);
        return;
    }
    e->started = true;
    s->element = id;
}

// Draining emitters were already taken off the total when they were destroyed, so only existing
// ones lower it here. Calling this twice is harmless because the second call finds an empty list.
void FreeEmitters(ParticleSystem* s) {
    for (auto& e : s->emitters)
        if (e && e->exists) --g_emitterCount;
    s->emitters.clear();
}

// Resets a system in place but keeps what links it to the rooms: its element id, its room-end rule
// and its remembered layer name. Losing the element id would leave an element in the room that
// DeleteElement could no longer find.
void ClearFields(ParticleSystem* s) {
    // Must come before the reset below, which would drop the emitters without lowering the global
    // total.
    FreeEmitters(s);
    const int32_t element = s->element;
    const bool destroyAtRoomEnd = s->destroyAtRoomEnd;
    std::string remembered = std::move(s->rememberedLayer);
    *s = ParticleSystem();
    s->element = element;
    s->destroyAtRoomEnd = destroyAtRoomEnd;
    s->rememberedLayer = std::move(remembered);
}

// The layer that holds the system's element in the running room, or null.
CLayer* ElementLayer(const ParticleSystem* s) {
    // The stored id is looked up in the current room only, so a system without an element, or a
    // moment without a room, gives null.
    CRoom* room = Room_Current();
    if (!room || s->element == -1) return nullptr;
    CLayer* layer = nullptr;
    Layer_FindElementById(room, s->element, &layer);
    return layer;
}

// Makes the system and links both sides: the system stores the element's id and the element stores
// the system's index. The element must already have been added, so that its id is final.
int32_t Allocate(bool persistent, CLayerParticleElement* element, const CLayer* layer) {
    const int32_t index = TakeSlot(g_systems);
    g_systems[index] = std::make_unique<ParticleSystem>();
    ParticleSystem* s = g_systems[index].get();
    if (element) {
        s->element = element->id;
        element->systemId = index;
    }
    // The flag is stored inverted: a persistent system has destroyAtRoomEnd false and is carried
    // over by Particle_RoomEnd.
    s->destroyAtRoomEnd = !persistent;
    // The system takes over the depth of a layer chosen by the caller, so a layer at depth -50
    // gives -50.0. With no layer the default depth stays.
    if (layer) s->depth = float(layer->depth);
    return index;
}

// The layer work of system creation: the element on its layer and the layer, or false.
bool PlaceNewElement(int32_t layerId, CLayerParticleElement* element, CLayer** placed) {
    CRoom* running = Room_Current();
    *placed = nullptr;
    // No layer was asked for, so the element goes to depth 0. The placed layer stays null, and the
    // new system therefore keeps its default depth.
    if (layerId == -1) {
        if (Layer_AddElementAtDepth(running, 0, element, false, true) < 0) return false;
        element->started = true;
        return true;
    }
    CRoom* target = Layer_GetTargetRoom();
    CLayer* layer = target ? Layer_FindById(target, layerId) : nullptr;
    if (!layer) return false;
    // The layer was found in a target room that is not the running one. The element still goes
    // into the running room, at depth 0, and no layer is reported back.
    if (target != running) {
        if (Layer_AddElementAtDepth(running, 0, element, false, true) < 0) return false;
    } else {
        if (Layer_AddElement(running, layer, element, false) < 0) return false;
        *placed = layer;
    }
    element->started = true;
    return true;
}

}  // namespace particle_system_cpp

using namespace particle_system_cpp;

// --- tables ---

void Particle_Init() {
    // Empties both tables and the count without touching any room, so elements are not removed
    // here; ParticleSystem_DeleteAll does that.
    g_types.clear();
    g_systems.clear();
    g_emitterCount = 0;
}

// Null for a negative index, one past the end, or a slot whose type was destroyed. The sign is
// tested first because a negative number cast to size_t would become huge.
ParticleType* ParticleType_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_types.size() ? g_types[index].get() : nullptr;
}
ParticleSystem* ParticleSystem_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_systems.size() ? g_systems[index].get() : nullptr;
}
// Returns draining emitters as well as existing ones, since a destroyed emitter may still hold
// particles. A slot that is neither is free for reuse and gives null.
ParticleEmitter* ParticleEmitter_Get(ParticleSystem* system, int32_t index) {
    if (!system || index < 0 || size_t(index) >= system->emitters.size()) return nullptr;
    ParticleEmitter* e = system->emitters[index].get();
    return e && (e->exists || e->draining) ? e : nullptr;
}
int32_t ParticleType_TableSize() { return int32_t(g_types.size()); }
int32_t ParticleSystem_TableSize() { return int32_t(g_systems.size()); }
int32_t Particle_EmitterCount() { return g_emitterCount; }

namespace particle_system_cpp {
// For a table of {A, null, C} this returns 2, with highest 2 and tableSize 3. An empty table
// returns 0, with highest -1.
template <typename T>
int32_t CountUsed(const std::vector<std::unique_ptr<T>>& table, int32_t* highest, int32_t* tableSize) {
    int32_t used = 0;
    *highest = -1;
    *tableSize = int32_t(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]) ++used, *highest = int32_t(i);
    return used;
}
}  // namespace particle_system_cpp

int32_t ParticleType_CountUsed(int32_t* highest, int32_t* tableSize) {
    return CountUsed(g_types, highest, tableSize);
}
int32_t ParticleSystem_CountUsed(int32_t* highest, int32_t* tableSize) {
    return CountUsed(g_systems, highest, tableSize);
}

void ParticleType_DeleteAll() { g_types.clear(); }

void ParticleSystem_DeleteAll() {
    // Asked once for the whole loop. Elements are removed while the systems still exist, because
    // their ids are stored there.
    const bool layers = LayersInUse();
    for (auto& s : g_systems) {
        if (!s) continue;
        FreeEmitters(s.get());
        if (layers) DeleteElement(s.get());
    }
    g_systems.clear();
}

void Particle_ReleaseAll() {
    // Empties the emitter lists up front; ParticleSystem_DeleteAll goes over the same systems
    // again but finds no emitters left to count.
    for (auto& s : g_systems)
        if (s) FreeEmitters(s.get());
    ParticleType_DeleteAll();
    ParticleSystem_DeleteAll();
    g_emitterCount = 0;
    Particle_DeleteShapeTextures();
}

// --- types ---

void ParticleType_ResetFields(ParticleType* t) {
    // Everything returns to the defaults except colour slots 3 to 5 and the blend flag, which
    // survive a clear. Those three slots are written only by the RGB and HSV setters and by
    // ParticleType_Create.
    const ParticleType defaults;
    uint32_t kept[3] = {t->colours[3], t->colours[4], t->colours[5]};
    const bool additive = t->additive;
    *t = defaults;
    std::memcpy(t->colours + 3, kept, sizeof kept);
    t->additive = additive;
}

int32_t ParticleType_Create() {
    const int32_t index = TakeSlot(g_types);
    g_types[index] = std::make_unique<ParticleType>();
    ParticleType* t = g_types[index].get();
    // ParticleType_ResetFields carries these fields over instead of resetting them, so a new type
    // has to set them beforehand.
    t->colours[3] = t->colours[4] = t->colours[5] = 0;
    t->additive = false;
    ParticleType_ResetFields(t);
    return index;
}

void ParticleType_Destroy(int32_t type) {
    // Only the slot is emptied. Emitters that name this type keep the number, and a type created
    // later may take the same slot.
    if (ParticleType_Get(type)) g_types[type].reset();
}
bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }
void ParticleType_Clear(int32_t type) {
    if (ParticleType* t = ParticleType_Get(type)) ParticleType_ResetFields(t);
}

// Declares t and leaves the calling function when the type does not exist. It expands to several
// statements, so it fits only void functions and must stand as a statement of its own, not as the
// body of an unbraced if.
#define WITH_TYPE(type)                      \
    ParticleType* t = ParticleType_Get(type); \
    if (!t) return

void ParticleType_SetShape(int32_t type, int32_t shape) {
    WITH_TYPE(type);
    t->shape = shape;
    // A shape and a sprite exclude each other: choosing a shape drops the sprite.
    // ParticleType_SetSprite leaves the shape number alone.
    t->sprite = -1;
}
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random) {
    WITH_TYPE(type);
    t->sprite = sprite, t->animate = animate, t->stretch = stretch, t->random = random;
}
void ParticleType_SetSubimage(int32_t type, int32_t frame) {
    WITH_TYPE(type);
    t->frame = frame;
}
void ParticleType_SetSizeX(int32_t type, float min, float max, float incr, float wiggle) {
    WITH_TYPE(type);
    t->size_xmin = min, t->size_xmax = max, t->size_xincr = incr, t->size_xwiggle = wiggle;
}
void ParticleType_SetSizeY(int32_t type, float min, float max, float incr, float wiggle) {
    WITH_TYPE(type);
    t->size_ymin = min, t->size_ymax = max, t->size_yincr = incr, t->size_ywiggle = wiggle;
}
// Gives both axes the same range, growth and wiggle; the X and Y setters change one axis and leave
// the other.
void ParticleType_SetSize(int32_t type, float min, float max, float incr, float wiggle) {
    ParticleType_SetSizeX(type, min, max, incr, wiggle);
    ParticleType_SetSizeY(type, min, max, incr, wiggle);
}
void ParticleType_SetScale(int32_t type, float xscale, float yscale) {
    WITH_TYPE(type);
    t->xscale = xscale, t->yscale = yscale;
}
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max) {
    WITH_TYPE(type);
    t->life_min = min, t->life_max = max;
}
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType) {
    WITH_TYPE(type);
    t->step_number = number, t->step_type = stepType;
}
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType) {
    WITH_TYPE(type);
    t->death_number = number, t->death_type = deathType;
}
void ParticleType_SetSpeed(int32_t type, float min, float max, float incr, float wiggle) {
    WITH_TYPE(type);
    t->speed_min = min, t->speed_max = max, t->speed_incr = incr, t->speed_wiggle = wiggle;
}
void ParticleType_SetDirection(int32_t type, float min, float max, float incr, float wiggle) {
    WITH_TYPE(type);
    t->dir_min = min, t->dir_max = max, t->dir_incr = incr, t->dir_wiggle = wiggle;
}
void ParticleType_SetGravity(int32_t type, float amount, float direction) {
    WITH_TYPE(type);
    t->grav_amount = amount, t->grav_dir = direction;
}
void ParticleType_SetOrientation(int32_t type, float min, float max, float incr, float wiggle, bool relative) {
    WITH_TYPE(type);
    t->ang_min = min, t->ang_max = max, t->ang_incr = incr, t->ang_wiggle = wiggle, t->ang_relative = relative;
}
void ParticleType_SetColour1(int32_t type, uint32_t c1) {
    WITH_TYPE(type);
    // colourMode tells how the colours array is to be read: 0, 1 and 2 for one, two and three
    // colours, 3 for RGB ranges, 4 for HSV ranges and 5 for a mix of two. Each setter writes only
    // the slots its mode needs, so older values stay in the rest.
    t->colourMode = 0, t->colours[0] = c1;
}
void ParticleType_SetColour2(int32_t type, uint32_t c1, uint32_t c2) {
    WITH_TYPE(type);
    t->colourMode = 1, t->colours[0] = c1, t->colours[1] = c2;
}
void ParticleType_SetColour3(int32_t type, uint32_t c1, uint32_t c2, uint32_t c3) {
    WITH_TYPE(type);
    t->colourMode = 2, t->colours[0] = c1, t->colours[1] = c2, t->colours[2] = c3;
}
void ParticleType_SetColourMix(int32_t type, uint32_t c1, uint32_t c2) {
    WITH_TYPE(type);
    t->colourMode = 5, t->colours[0] = c1, t->colours[1] = c2;
}
void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax) {
    WITH_TYPE(type);
    t->colourMode = 3;
    const int32_t v[6] = {rmin, rmax, gmin, gmax, bmin, bmax};
    // The slots hold min and max pairs: red in 0 and 1, green in 2 and 3, blue in 4 and 5. A red
    // range of 10 to 20 puts 10 in slot 0 and 20 in slot 1.
    for (int i = 0; i < 6; ++i) t->colours[i] = uint32_t(v[i]);
}
void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax) {
    WITH_TYPE(type);
    t->colourMode = 4;
    const int32_t v[6] = {hmin, hmax, smin, smax, vmin, vmax};
    // Same pairing as for RGB, with hue, saturation and value in that order.
    for (int i = 0; i < 6; ++i) t->colours[i] = uint32_t(v[i]);
}
void ParticleType_SetAlpha1(int32_t type, float a) {
    WITH_TYPE(type);
    t->alpha1 = t->alpha2 = t->alpha3 = a;
}
void ParticleType_SetAlpha2(int32_t type, float a1, float a2) {
    WITH_TYPE(type);
    // Three alpha values are always stored, so the middle one is the average: 1.0 and 0.5 give
    // 1.0, 0.75, 0.5.
    t->alpha1 = a1, t->alpha2 = (a1 + a2) / 2, t->alpha3 = a2;
}
void ParticleType_SetAlpha3(int32_t type, float a1, float a2, float a3) {
    WITH_TYPE(type);
    t->alpha1 = a1, t->alpha2 = a2, t->alpha3 = a3;
}
void ParticleType_SetBlend(int32_t type, bool additive) {
    WITH_TYPE(type);
    t->additive = additive;
}

// --- systems ---

int32_t ParticleSystem_Alloc(bool persistent) { return Allocate(persistent, nullptr, nullptr); }

// Works only with layers in use; ParticleSystem_Alloc makes a system without an element. Nothing
// enters the system table until the element has been placed, so a failure uses up no index.
int32_t ParticleSystem_Create(int32_t layerId, bool persistent) {
    if (!LayersInUse()) return -1;
    // The system has no index yet, so the element starts with -1 and Allocate fills in the real
    // one.
    CLayerParticleElement* element = NewElement(-1);
    CLayer* layer = nullptr;
    if (!PlaceNewElement(layerId, element, &layer)) {
        // An element that reached no layer goes straight back to the pool, while one already on a
        // layer must be removed through the room.
        if (!element->layer) ElementPool_Return(element);
        else Layer_DeleteElementById(Room_Current(), element->id, true, false);
        return -1;
    }
    return Allocate(persistent, element, layer);
}

int32_t ParticleSystem_CreateFromAsset(int32_t asset, int32_t layerId, bool persistent,
                                       CLayerParticleElement* element) {
    int32_t index;
    // An element that is already part of a room is taken over where it stands, and layerId is
    // ignored. Otherwise a new element is made, which can fail with -1.
    if (element) {
        index = Allocate(persistent, element, element->layer);
    } else {
        index = ParticleSystem_Create(layerId, persistent);
        if (index < 0) return -1;
    }
    ParticleSystem_FillFromAsset(index, asset);
    return index;
}

void Particle_StartLayerElement(CLayer*, CLayerParticleElement* element) {
    // A room's element keeps its system when the room ends (unless persistent systems took it).
    ParticleSystem_CreateFromAsset(element->asset, -1, false, element);
}

void ParticleSystem_Destroy(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    // Clearing first lowers the emitter total and keeps the element id, which DeleteElement needs
    // next. The slot is emptied last because s points into it.
    ParticleSystem_Clear(system, false);
    if (LayersInUse()) DeleteElement(s);
    g_systems[system].reset();
}

bool ParticleSystem_Exists(int32_t system) { return ParticleSystem_Get(system) != nullptr; }

void ParticleSystem_Clear(int32_t system, bool relayer) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    ClearFields(s);
    if (!relayer || !LayersInUse()) return;
    const CLayer* layer = ElementLayer(s);
    // A layer at depth 0 is left as it is. In other cases the element is replaced by one at the
    // depth that the reset has just put back.
    if (layer && layer->depth == 0) return;
    DeleteElement(s);
    PlaceAtDepth(system, s);
}

void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->oldToNew = oldToNew;
}

void ParticleSystem_SetDepth(int32_t system, float depth) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    s->depth = depth;
    // Only the number changes here; the system is queued for a later move and keeps its element
    // for now. The search keeps a system from being queued twice when its depth is set several
    // times.
    auto& waiting = g_PendingInstances.particleDepthChanged;
    if (std::find(waiting.begin(), waiting.end(), system) == waiting.end()) waiting.push_back(system);
}

void ParticleSystem_RelayerAtDepth(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s || !LayersInUse()) return;
    DeleteElement(s);
    PlaceAtDepth(system, s);
}

void ParticleSystem_SetLayer(int32_t system, int32_t layerId) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s || !LayersInUse()) return;
    // The old element goes first, which also sets the id to -1. The last line of this function
    // relies on that to tell whether the new layer took the system.
    DeleteElement(s);
    CRoom* running = Room_Current();
    CRoom* target = Layer_GetTargetRoom();
    CLayer* layer = target ? Layer_FindById(target, layerId) : nullptr;
    // Only a layer of the running room can take the element. A missing layer, or one from another
    // target room, leads to the fallback at the system's own depth.
    if (layer && target == running) {
        CLayerParticleElement* e = NewElement(system);
        const int32_t id = Layer_AddElement(running, layer, e, false);
        if (id < 0) {
            ElementPool_Return(e);
        } else {
            e->started = true;
            s->element = id;
            s->depth = float(layer->depth);
        }
    }
    if (s->element == -1) PlaceAtDepth(system, s);
}

// Gives -1 for a missing system, a system without an element, or no running room.
int32_t ParticleSystem_GetLayer(int32_t system) {
    const ParticleSystem* s = ParticleSystem_Get(system);
    const CLayer* layer = s ? ElementLayer(s) : nullptr;
    return layer ? layer->id : -1;
}

void ParticleSystem_SetPosition(int32_t system, float x, float y) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->x = x, s->y = y;
}
void ParticleSystem_SetColour(int32_t system, uint32_t colour, float alpha) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->colour = colour, s->alpha = alpha;
}
void ParticleSystem_SetAngle(int32_t system, float angle) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->angle = angle;
}
void ParticleSystem_SetGlobalSpace(int32_t system, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->globalSpace = on;
}
void ParticleSystem_SetAutoUpdate(int32_t system, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->autoUpdate = on;
}
void ParticleSystem_SetAutoDraw(int32_t system, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->autoDraw = on;
}
void ParticleSystem_SetMatrix(int32_t system, const float* m) {
    // Copies the whole matrix, so m must point to at least as many bytes as transform holds.
    if (ParticleSystem* s = ParticleSystem_Get(system)) std::memcpy(s->transform, m, sizeof s->transform);
}

void ParticleSystem_ClearParticles(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    // Only the particles go. Emitters keep their settings and indices, and draining emitters are
    // emptied too.
    for (auto& e : s->emitters)
        if (e) e->particles = ParticleList();
}

int32_t ParticleSystem_CountParticles(int32_t system) {
    const ParticleSystem* s = ParticleSystem_Get(system);
    int32_t n = 0;
    if (s)
        for (const auto& e : s->emitters)
            if (e) n += e->particles.count;
    return n;
}

void Particle_RoomEnd() {
    if (!LayersInUse()) return;
    CRoom* room = Room_Current();
    // Walking by index is fine while systems are destroyed, since that empties a slot but never
    // shrinks the table.
    for (size_t i = 0; i < g_systems.size(); ++i) {
        ParticleSystem* s = g_systems[i].get();
        if (!s) continue;
        CLayer* layer = ElementLayer(s);
        if (!s->destroyAtRoomEnd) {
            // A persistent system loses its element but remembers the layer's name, so that
            // Particle_RoomStart can find a layer of that name in the next room. Automatic and
            // unnamed layers are not remembered.
            if (layer && !layer->automatic && !layer->name.empty()) s->rememberedLayer = layer->name;
            DeleteElement(s);
            continue;
        }
        // On a layer that is not automatic the element stays with the room. Both links are cut
        // first, because ParticleSystem_Destroy would otherwise delete the element along with the
        // system.
        if (layer && !layer->automatic) {
            CLayer* found = nullptr;
            auto* e = static_cast<CLayerParticleElement*>(Layer_FindElementById(room, s->element, &found));
            if (e && e->type == kElementParticleSystem) e->systemId = -1;
            s->element = -1;
        }
        ParticleSystem_Destroy(int32_t(i));
    }
}

void Particle_RoomStart() {
    if (!LayersInUse()) return;
    CRoom* room = Room_Current();
    if (!room) return;
    for (size_t i = 0; i < g_systems.size(); ++i) {
        ParticleSystem* s = g_systems[i].get();
        // A system that already has an element in this room needs no placing.
        if (!s || s->element != -1) continue;
        if (!s->rememberedLayer.empty()) {
            CLayer* layer = Layer_FindByName(room, s->rememberedLayer.c_str());
            // When the new room has no layer of that name, one is created at the system's depth.
            if (!layer) layer = Layer_CreateNamed(room, Particle_ToInt(s->depth), s->rememberedLayer.c_str());
            CLayerParticleElement* e = NewElement(int32_t(i));
            const int32_t id = layer ? Layer_AddElement(room, layer, e, false) : -1;
            if (id < 0) ElementPool_Return(e);
            else e->started = true, s->element = id;
        }
        // Covers systems with no remembered name and those whose named layer could not take the
        // element. The name is then dropped, so it serves one room change only.
        if (s->element == -1) PlaceAtDepth(int32_t(i), s);
        s->rememberedLayer.clear();
    }
}

// --- emitters ---

int32_t ParticleEmitter_Create(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return -1;
    int32_t slot = -1;
    for (size_t i = 0; i < s->emitters.size(); ++i)
        if (!s->emitters[i]->exists && !s->emitters[i]->draining) {
            slot = int32_t(i);
            break;
        }
    if (slot < 0) {
        s->emitters.push_back(std::make_unique<ParticleEmitter>());
        slot = int32_t(s->emitters.size() - 1);
    }
    // Neither exists nor draining is set by hand here; both come from the defaults of a fresh
    // emitter.
    ResetEmitter(s->emitters[slot].get());
    ++g_emitterCount;
    return slot;
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
    ParticleEmitter* e = Existing(system, emitter);
    if (!e) return;
    // The emitter's particles are left in place and the slot is marked as draining. Existing
    // refuses such an emitter, so the total drops once however often this is called.
    e->exists = false;
    e->draining = true;
    --g_emitterCount;
}

void ParticleEmitter_DestroyAll(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    // Destroying an emitter does not remove it from the list, so the indices hold throughout the
    // loop.
    for (int32_t i = int32_t(s->emitters.size()) - 1; i >= 0; --i) ParticleEmitter_Destroy(system, i);
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return Existing(system, emitter) != nullptr; }

// The emitter keeps its index and its live particles; only its settings start over.
void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
    if (ParticleEmitter* e = Existing(system, emitter)) ResetEmitter(e);
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
    ParticleEmitter* e = Existing(system, emitter);
    if (!e) return;
    e->xmin = xmin, e->xmax = xmax, e->ymin = ymin, e->ymax = ymax;
    e->shape = shape, e->distribution = distribution;
}

void ParticleEmitter_SetRelative(int32_t system, int32_t emitter, bool on) {
    if (ParticleEmitter* e = Existing(system, emitter)) e->relative = on;
}

void ParticleEmitter_Enable(int32_t system, int32_t emitter, bool on) {
    if (ParticleEmitter* e = Existing(system, emitter)) e->enabled = on;
}

void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, float number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        DebugConsole_Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    if (emitter < 0 || size_t(emitter) >= s->emitters.size()) {
        DebugConsole_Output("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    ParticleEmitter* e = s->emitters[emitter].get();
    e->type = type;
    e->number = number;
}

namespace particle_system_cpp {
// lo + a draw below (hi - lo): whole frames for unit 1, seconds otherwise. Bounds less than one
// frame apart give lo without drawing (a draw below 0 frames would mean nothing).
double RollCountdown(double a, double b, int32_t unit) {
    // The bounds may come in either order: 5 and 2 in unit 1 give lo 2 and a span of 3, so the
    // result is 2, 3 or 4 and never 5.
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (lo == hi) return lo;
    if (unit == 1) {
        const int32_t span = Particle_ToInt(hi - lo);
        return span < 1 ? lo : lo + Random_Int(span);
    }
    return lo + Random_Real(hi - lo);
}
}  // namespace particle_system_cpp

void ParticleEmitter_RollDelay(ParticleEmitter* e) {
    e->delayCountdown = RollCountdown(e->delay_min, e->delay_max, e->delay_unit);
}
void ParticleEmitter_RollInterval(ParticleEmitter* e) {
    e->intervalCountdown = RollCountdown(e->interval_min, e->interval_max, e->interval_unit);
}

void ParticleEmitter_SetDelay(int32_t system, int32_t emitter, float min, float max, int32_t unit) {
    ParticleEmitter* e = Existing(system, emitter);
    if (!e) return;
    e->delay_min = min, e->delay_max = max, e->delay_unit = unit;
    // The range must be stored before the roll, which reads it back from the emitter. A countdown
    // already under way is replaced.
    ParticleEmitter_RollDelay(e);
}

void ParticleEmitter_SetInterval(int32_t system, int32_t emitter, float min, float max, int32_t unit) {
    ParticleEmitter* e = Existing(system, emitter);
    if (!e) return;
    e->interval_min = min, e->interval_max = max, e->interval_unit = unit;
    // Starts a new interval countdown at once, as ParticleEmitter_SetDelay does for the delay.
    ParticleEmitter_RollInterval(e);
}
