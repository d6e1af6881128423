// Rooms: the room assets read from the "ROOM" chunk, the live room records of the room array (a
// room is made from its asset when first entered; a persistent one stays for a later visit), the
// room order, and the running room with its layers. A room's instance lists and the settings
// instance code uses are its RoomState, which the instance layer owns; the room module answers
// the instance layer's questions about rooms and layers through RoomServices (Room_Install).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/instance/room_state.h"
#include "runner/room/layer.h"

class CCode;
class IBuffer;
class CInstance;

// One instance placed in a room asset.
struct RoomInstanceRecord {
    int32_t x = 0, y = 0;
    int32_t objectIndex = -1;
    int32_t id = 0;
    int32_t creationCodeIndex = -1;
    int32_t preCreateCodeIndex = -1;
    float xscale = 1, yscale = 1, imageSpeed = 1;
    int32_t imageIndex = 0;
    uint32_t colour = 0xFFFFFFFF;
    float angle = 0;
    // Owned entries for the two code indices (null for -1).
    CCode* creationCode = nullptr;
    CCode* preCreateCode = nullptr;
};

// One of the 8 legacy backgrounds of a room.
struct RoomBackground {
    bool visible = false, foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool htiled = true, vtiled = true;
    float hspeed = 0, vspeed = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};

// One of the 8 views of a room; its camera frames it. The view variables read the same records.
using RoomView = RoomViewSlot;

// A legacy tile of the running room.
struct RoomTile {
    float x = 0, y = 0;
    int32_t background = 0, left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1, yscale = 1;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
    bool visible = true;
};

// A legacy tile record of the room data (also the form room_duplicate copies).
using RoomTileRecord = LegacyTileRecord;

class CRoom : public RoomState {
public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // The defaults of a new room: 640 x 480 at speed 30, colour 0xC0C0C0 shown, 8 default
    // backgrounds and views, no instances, tiles or layers.
    void ResetToDefaults();
    // Fills this room from the source: settings, backgrounds, views (each with a clone of the
    // source view's camera), layers, the records (shared, or copied when this room owns its
    // data) and, with createInstances, an instance for every record whose object exists and
    // whose id no carried instance holds, listed in the creation order, and the runtime tiles.
    void CopyFrom(const CRoom* source, bool reset, bool createInstances);
    void CopyFrom(const CRoom& asset) { CopyFrom(&asset, false, true); }

    // --- instance lists (adding, finding and the end-of-step removal are RoomState's) ---
    // Out of the active or deactivated list without freeing it.
    void TakeOutInstance(CInstance* instance);
    // Moves instances whose deactivated flag changed between the two lists.
    void ApplyActivationChanges();
    // Clean-up event for every instance not yet destroyed, then frees them all.
    void FreeInstances();

    // --- layers ---
    CLayer* FindLayer(int32_t id);
    CLayer* FindLayerByName(const std::string& name);  // letter case ignored
    CLayer* CreateLayer(double depth, const std::string& name, bool automatic);
    // Its layer when that exists, else the automatic layer at its depth (made when missing).
    void AddInstanceToLayer(CInstance* instance);
    void RemoveInstanceFromLayer(CInstance* instance);
    // Layer count and the layers in depth order (tests, drawing).
    std::vector<CLayer*> Layers() const;

    // The running lists of sequence elements and of layers with an effect object.
    void AddSequenceElementId(int32_t id);
    void RemoveSequenceElementId(int32_t id);
    void AddFxLayerId(int32_t id);
    void RemoveFxLayerId(int32_t id);
    void ClearFxLayerIds() { fxLayerIds.clear(); }

    // Per step: layer offsets and element animation (fps: the game's frame rate), and the
    // scrolling of the legacy backgrounds.
    void StepLayers(double fps);
    void ScrollBackgrounds();

    // --- settings (from the asset; the rest are RoomState's) ---
    std::string name;
    uint32_t flags = 0;
    int32_t formatLevel = 0;
    // The room's views are its RoomState slots, so that the view variables and drawing agree.
    bool& enableViews = slots.viewsEnabled;
    bool clearViewportBackground = false;
    bool clearDisplayBuffer = false;
    int32_t creationCodeIndex = -1;
    CCode* creationCode = nullptr;  // owned by the asset
    bool ownsCode = false;
    int32_t physicsGravityX = 0, physicsGravityY = 0;
    float physicsPixToMeters = 0.1f;
    RoomBackground backgrounds[8];
    RoomView (&views)[kRoomSlotCount] = slots.views;
    std::vector<RoomInstanceRecord> records;  // the asset's placed instances
    bool hasInstanceRecords = false;
    bool ownsRecords = false;  // its records are its own (room_add, room_duplicate)
    bool sharesCode = false;   // its records' code entries are another room's (room_assign)
    std::vector<RoomTileRecord> tileRecords;  // the asset's legacy tiles
    std::vector<int32_t> sequenceIds;          // the room data's sequences

    // --- live state ---
    const CRoom* asset = nullptr;
    // The instances made from the asset's records, in record order, for their creation events.
    struct CreationEntry {
        int32_t id;
        const RoomInstanceRecord* record;
    };
    std::vector<CreationEntry> creationOrder;
    std::vector<RoomTile> tiles;
    RoomLayers layerSet;
    std::vector<int32_t> sequenceElementIds;
    std::vector<int32_t> fxLayerIds;
};

// The legacy tile id counter (a new id is ++counter).
int32_t Room_NextTileId();
int32_t Room_LastTileId();
void Room_SetLastTileId(int32_t id);

// Room assets made at run time: room_add (a new empty room named "__newroom<index>"),
// room_duplicate (-1 for a source that is no room) and room_assign (false unless both are rooms).
int32_t Room_CreateNew();
int32_t Room_DuplicateNew(int32_t source);
bool Room_AssignCopy(int32_t index, int32_t source);
// room_instance_add on an asset: a record at (x, y) with the next instance id; returns the id.
int32_t Room_AddInstanceRecord(CRoom* room, float x, float y, int32_t object);
void Room_ClearInstanceRecords(CRoom* room);
// Appends the index of every defined room.
void Room_CollectIds(std::vector<int32_t>& out);

// Game-save records: a room with a physics world cannot be saved (a run-time error; false). The
// reader gives a new room, or null (and changes nothing) for a short or hostile record.
bool Room_Serialise(const CRoom* room, IBuffer* buffer);
CRoom* Room_Deserialise(IBuffer* buffer, bool isCurrentRoom);

// The "ROOM" reader (a chunk reader): one asset per record, bounds-checked against the loaded
// image; the room order and the last instance id come from the header. False, after a message
// naming the chunk, on a malformed body.
bool Room_Load(const uint8_t* body, uint32_t length);
// Frees the live rooms, the assets, their names and the room order.
void Room_FreeAll();

// Assets.
int32_t Room_Count();
bool Room_IsDefined(int32_t index);
CRoom* Room_FromIndex(int32_t index);
// "<undefined>" for an index out of range or an empty slot.
const char* Room_GetName(int32_t index);
int32_t Room_FindByName(const char* name);
// Adds an asset at the index (tests and runner-made rooms); the table grows to hold it.
CRoom* Room_AddAsset(int32_t index, const char* name);

// The room order; -1 from the first and last when it is empty, and from next and previous when
// there is no such room.
void Room_SetOrder(const std::vector<int32_t>& order);
const std::vector<int32_t>& Room_Order();
int32_t Room_FirstInOrder();
int32_t Room_LastInOrder();
int32_t Room_NextInOrder(int32_t room);
int32_t Room_PreviousInOrder(int32_t room);

// The room array: live rooms by index (null until entered, or after a non-persistent room ended).
int32_t RoomArray_Length();
void RoomArray_SetLength(int32_t length);
CRoom* RoomArray_Get(int32_t index);
void RoomArray_Set(int32_t index, CRoom* room);
// Frees every live room and empties the array (no current room afterwards).
void RoomArray_FreeAll();

// The running room and its index (null and -1 when none), kept where the instance layer reads
// them in place (g_RunningRoom): every running room is a CRoom.
inline CRoom* Room_Current() { return static_cast<CRoom*>(RunningRoom()); }
inline int32_t Room_CurrentIndex() { return RunningRoomIndex(); }
void Room_SetCurrent(int32_t index, CRoom* room);

// Fills the instance layer's RoomServices (the room order, the room array and layers) and the
// room names of error reports. Run once at start-up.
void Room_Install();
