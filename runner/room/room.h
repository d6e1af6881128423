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

class CCode;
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

// A layer in its least form: instances name it by id; carried instances find it by name.
struct RoomLayer {
    int32_t id = 0;
    std::string name;
    double depth = 0;
    bool automatic = false;  // made for a depth by the runner, not named by the game
};

class CRoom : public RoomState {
public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // Fills a live room from its asset: settings, then an instance for every record whose id is
    // not in use (a persistent instance with that id already lives), in record order, listed in
    // the creation order.
    void CopyFrom(const CRoom& asset);

    // --- instance lists (adding, finding and the end-of-step removal are RoomState's) ---
    // Out of the active or deactivated list without freeing it.
    void TakeOutInstance(CInstance* instance);
    // Moves instances whose deactivated flag changed between the two lists.
    void ApplyActivationChanges();
    // Clean-up event for every instance not yet destroyed, then frees them all.
    void FreeInstances();

    // --- layers ---
    RoomLayer* FindLayer(int32_t id);
    RoomLayer* FindLayerByName(const std::string& name);  // letter case ignored
    RoomLayer* CreateLayer(double depth, const std::string& name, bool automatic);
    // Its layer id when that layer exists, else the automatic layer at its depth (made when
    // missing); sets the on-layer flag.
    void AddInstanceToLayer(CInstance* instance);
    void RemoveInstanceFromLayer(CInstance* instance);

    // --- settings (from the asset; the rest are RoomState's) ---
    std::string name;
    uint32_t flags = 0;
    int32_t creationCodeIndex = -1;
    CCode* creationCode = nullptr;  // owned by the asset
    bool ownsCode = false;
    std::vector<RoomInstanceRecord> records;  // the asset's placed instances

    // --- live state ---
    const CRoom* asset = nullptr;
    // The instances made from the asset's records, in record order, for their creation events.
    struct CreationEntry {
        int32_t id;
        const RoomInstanceRecord* record;
    };
    std::vector<CreationEntry> creationOrder;
    std::vector<RoomLayer> layers;
    int32_t nextLayerId = 1;
};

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
