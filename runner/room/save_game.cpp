#include "runner/room/save_game.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/datafile/data_file.h"
#include "runner/file/save_location.h"
#include "runner/input/virtual_keys.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/global_vars.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

SaveGameHooks g_SaveGameHooks;

namespace save_game_cpp {

// --- writing ---

void PutS32(IBuffer* b, int32_t v) {
    RValue r;
    r.InitRealFromInt(v);
    b->Write(BUFFER_S32, &r);
}
void PutU32(IBuffer* b, uint32_t v) {
    RValue r;
    r.InitReal(double(v));
    b->Write(BUFFER_U32, &r);
}
void PutF64(IBuffer* b, double v) {
    RValue r;
    r.InitReal(v);
    b->Write(BUFFER_F64, &r);
}
void PutText(IBuffer* b, const RefString* text) { b->WriteString(text ? text->Text() : ""); }

// --- reading: every read is checked; a short read fails the whole load ---

struct SaveReader {
    MemoryBuffer& buffer;
    bool ok = true;
    std::string why;

    bool Fail(const std::string& reason) {
        if (ok) why = reason;
        ok = false;
        return false;
    }
    double Next(int32_t type) {
        RValue v;
        if (!ok) return 0;
        if (buffer.Read(type, &v) != 0) {
            Fail("the file ends early");
            return 0;
        }
        return v.real;
    }
    int32_t S32() { return int32_t(Next(BUFFER_S32)); }
    uint32_t U32() { return uint32_t(Next(BUFFER_U32)); }
    float F32() { return float(Next(BUFFER_F32)); }
    double F64() { return Next(BUFFER_F64); }
    std::string Text() {
        if (!ok) return {};
        char* text = buffer.ReadString();
        if (!text) {
            Fail("the file ends inside a text");
            return {};
        }
        std::string out = text;
        Mem_Free(text);
        return out;
    }
    size_t Left() const { return buffer.Size() - buffer.Position(); }
    // A count of records of at least `least` bytes each that the rest of the file can hold.
    int32_t Count(size_t least, const char* what) {
        const int32_t n = S32();
        if (ok && (n < 0 || size_t(n) > Left() / least)) Fail(std::string("the ") + what + " count is impossible");
        return ok ? n : 0;
    }
};

struct SavedHeader {
    int32_t room = -1, pending = -1, transition = 0, score = 0;
    bool showScore = true, showScoreSet = false, showLives = false, showHealth = false;
    std::string captionScore, captionLives, captionHealth;
    int32_t lives = -1;
    double health = 100;
    int32_t cursorSprite = -1, cursorFrame = 0;
    bool drawEvents = true;
};

// A room read from the save: built aside, out of the id map and the object lists, and handed to
// the game only once the whole save has been read. One that is not handed over is freed here.
void DiscardRoom(CRoom* room) {
    for (std::vector<CInstance*>* list : {&room->active, &room->deactivated}) {
        for (CInstance* instance : *list) Instance_Free(instance);
        list->clear();
    }
    delete room;
}

struct Staged {
    SavedHeader header;
    size_t globalsAt = 0;
    SavedCameras cameras;
    int32_t nextInstanceId = 0, nextTileId = 0;
    std::vector<CRoom*> rooms;  // null: no live room at that index
    size_t virtualKeysAt = 0;   // 0: the save holds no table (an empty section)

    Staged() = default;
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged() {
        for (CRoom* room : rooms)
            if (room) DiscardRoom(room);
    }
};

bool ReadHeader(SaveReader& in, SavedHeader* h) {
    const int32_t version = in.S32();
    if (in.ok && version != kSaveGameVersion) return in.Fail("the format version is " + std::to_string(version));
    const int32_t gameId = in.S32();
    if (in.ok && gameId != DataFile_Header().gameId) return in.Fail("it belongs to another game");
    h->room = in.S32();
    h->pending = in.S32();
    // The room change the save was waiting for: none, an end or restart, or a room that exists.
    const bool known = h->pending == kPendingNone || h->pending == kPendingGameEnd || h->pending == kPendingRestart ||
                       h->pending == kPendingFailureEnd || Room_IsDefined(h->pending);
    if (in.ok && !known) return in.Fail("the pending room " + std::to_string(h->pending) + " does not exist");
    h->transition = in.S32();
    h->score = in.S32();
    h->showScore = in.S32() != 0;
    h->showScoreSet = in.S32() != 0;
    h->captionScore = in.Text();
    h->lives = in.S32();
    h->showLives = in.S32() != 0;
    h->captionLives = in.Text();
    h->health = in.F64();
    h->showHealth = in.S32() != 0;
    h->captionHealth = in.Text();
    h->cursorSprite = in.S32();
    h->cursorFrame = in.S32();
    h->drawEvents = in.S32() != 0;
    return in.ok;
}

// The global variables as GlobalVars_WriteToBuffer writes them: the data file's global count,
// each value, then the declaration flags. Whatever passes here GlobalVars_ReadFromBuffer takes.
bool CheckGlobals(SaveReader& in) {
    const int32_t count = in.S32();
    if (in.ok && count != Variable_GlobalCount()) return in.Fail("Save game format has changed");
    for (int32_t i = 0; i < count && in.ok; ++i) {
        RValue value;
        value.InitUndefined();
        const bool read = RValue_Deserialise(&value, &in.buffer);
        value.Free();
        if (!read) return in.Fail("a global value cannot be read");
    }
    const int32_t flags = in.S32();
    const int32_t most = std::max(kGlobalFlagCount, Variable_GlobalFlagCount());
    if (in.ok && (flags < 0 || flags > most || size_t(flags) > in.Left() / 4))
        return in.Fail("the global flag count is impossible");
    for (int32_t i = 0; i < flags && in.ok; ++i) in.S32();
    return in.ok;
}

bool CheckCameras(SaveReader& in, Staged* s) {
    if (!Camera_ReadAll(&in.buffer, &s->cameras)) return in.Fail("its cameras cannot be read");
    return true;
}

// What the room record itself does not check of its instances: ids that are unique and in range,
// objects that exist, and a deactivated bit that agrees with the list the record sits in.
bool CheckInstances(SaveReader& in, const CRoom* room, std::unordered_set<int32_t>& ids) {
    for (const std::vector<CInstance*>* list : {&room->active, &room->deactivated}) {
        const bool deactivatedList = list == &room->deactivated;
        for (const CInstance* instance : *list) {
            const std::string id = std::to_string(instance->id);
            if (instance->id < kFirstInstanceId || !ids.insert(instance->id).second)
                return in.Fail("instance id " + id + " is out of range or used twice");
            if (!instance->objectType)
                return in.Fail("an instance names object " + std::to_string(instance->objectIndex) +
                               ", which does not exist");
            if (((instance->instanceFlags & INSTANCE_DEACTIVATED) != 0) != deactivatedList)
                return in.Fail("instance " + id + " sits in the wrong list");
        }
    }
    return true;
}

bool CheckRooms(SaveReader& in, Staged* s) {
    const int32_t count = in.Count(4, "room");
    s->nextInstanceId = in.S32();
    s->nextTileId = in.S32();
    std::unordered_set<int32_t> ids;
    for (int32_t i = 0; i < count && in.ok; ++i) {
        const bool present = in.S32() != 0;
        if (!in.ok) break;
        if (!present) {
            s->rooms.push_back(nullptr);
            continue;
        }
        CRoom* room = Room_Deserialise(&in.buffer, false);
        if (!room) return in.Fail("the record of room " + std::to_string(i) + " cannot be read");
        s->rooms.push_back(room);
        if (!CheckInstances(in, room, ids)) return false;
    }
    if (in.ok && s->nextInstanceId < kFirstInstanceId) return in.Fail("the next instance id is out of range");
    return in.ok;
}

// The virtual-key table: its version, a count the table can hold and the bytes of its entries.
// Saves written before the table was saved hold a lone 0 there: no table.
bool CheckVirtualKeys(SaveReader& in, Staged* s) {
    constexpr size_t kEntryBytes = 44;
    const size_t at = in.buffer.Position();
    const int32_t version = in.S32();
    if (!in.ok || version == 0) return in.ok;
    if (version != kVirtualKeySaveVersion) return in.Fail("its virtual keys have version " + std::to_string(version));
    const int32_t count = in.S32();
    if (in.ok && (count < 0 || count > kVirtualKeyCount || in.Left() / kEntryBytes < size_t(count)))
        return in.Fail("the virtual key count is impossible");
    if (!in.ok) return false;
    in.buffer.Seek(in.buffer.Position() + size_t(count) * kEntryBytes);
    s->virtualKeysAt = at;
    return true;
}

RefString* NewText(const std::string& text) { return RefString::New(text.c_str()); }
void ReplaceText(RefString*& field, const std::string& text) {
    if (field) RefString::Release(field);
    field = NewText(text);
}

// --- replacing the running game (only after the whole file was checked) ---

void ApplyHeader(const SavedHeader& h) {
    GameVariablesState& g = g_GameVariables;
    PendingRoom = h.pending;
    g.transitionKind = h.transition;
    g.score = h.score;
    g.showScore = h.showScore;
    g.showScoreSet = h.showScoreSet;
    ReplaceText(g.captionScore, h.captionScore);
    g.lives = h.lives;
    g.showLives = h.showLives;
    ReplaceText(g.captionLives, h.captionLives);
    g.health = h.health;
    g.showHealth = h.showHealth;
    ReplaceText(g.captionHealth, h.captionHealth);
    g.cursorSprite = h.cursorSprite;
    if (g_SaveGameHooks.setCursorFrame) g_SaveGameHooks.setCursorFrame(h.cursorFrame);
    if (g_SaveGameHooks.setDrawEventsEnabled) g_SaveGameHooks.setDrawEventsEnabled(h.drawEvents);
}

void ApplyGlobals(MemoryBuffer& buffer, size_t at) {
    buffer.Seek(at);
    GlobalVars_ReadFromBuffer(&buffer);  // checked already: it reads whole
}

// Every live room and instance goes, without events: the saved game replaces them.
void ForgetRunningGame() {
    for (int32_t i = 0; i < RoomArray_Length(); ++i) {
        CRoom* room = RoomArray_Get(i);
        if (!room) continue;
        for (CInstance* instance : room->active) room->TakeOffLayer(instance);
        for (CInstance* instance : room->deactivated) room->TakeOffLayer(instance);
        room->active.clear();
        room->deactivated.clear();
    }
    Instance_DeleteAll();
    for (int32_t i = 0; i < RoomArray_Length(); ++i) {
        delete RoomArray_Get(i);
        RoomArray_Set(i, nullptr);
    }
    Room_SetCurrent(-1, nullptr);
}

// Bits that describe where the runner keeps an instance rather than the instance: a saved word
// may carry any of them, and a loaded instance gets them from the list it is placed in.
constexpr uint32_t kPlacementFlags = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_DESTROY_RUNNING |
                                     INSTANCE_CARRIED_IN | INSTANCE_IN_COLLISION_INDEX | INSTANCE_OBJECT_CHANGED |
                                     INSTANCE_IN_DEACTIVATED_LIST | INSTANCE_BEING_DESTROYED |
                                     INSTANCE_DEFERRED_DESTROY_EVENT | INSTANCE_OUT_OF_ROOM;

// A saved flag word may carry any of them; a loaded instance gets them from the list it is in.
void SettleFlags(CInstance* instance, bool active) {
    const uint32_t kept = instance->instanceFlags & ~kPlacementFlags;
    instance->instanceFlags = kept | (active ? 0u : uint32_t(INSTANCE_DEACTIVATED | INSTANCE_IN_DEACTIVATED_LIST));
}

void ApplyRooms(Staged& s) {
    ForgetRunningGame();
    Camera_ReplaceAll(s.cameras);
    RoomArray_SetLength(int32_t(s.rooms.size()));
    for (size_t i = 0; i < s.rooms.size(); ++i) {
        CRoom* room = s.rooms[i];
        if (!room) continue;
        s.rooms[i] = nullptr;
        room->asset = Room_FromIndex(int32_t(i));
        if (room->asset) room->name = room->asset->name;
        for (CInstance* instance : room->active) SettleFlags(instance, true);
        for (CInstance* instance : room->deactivated) SettleFlags(instance, false);
        // Rooms that are not running stay parked as a left persistent room is: their instances
        // out of the id map and the object lists, their layer elements not started.
        RoomArray_Set(int32_t(i), room);
    }
    Instance_SetLastId(s.nextInstanceId - 1);
    CRoom* running = RoomArray_Get(s.header.room);
    Room_SetCurrent(running ? s.header.room : -1, running);
    Room_FitWindowToViews();
    if (running) {
        for (CInstance* instance : running->active) {
            instance->JoinObjectLists();
            Instance_Register(instance);
            CollisionIndex_AddInstance(instance);
        }
        for (CInstance* instance : running->deactivated) Instance_Register(instance);
        // Its elements start and its instances go on their layers, as at a room start.
        Room_StartLayers(running);
    }
    CollisionIndex_Rebuild(true);
}

// --- the queue ---

struct LoadQueue {
    std::vector<uint8_t> bytes;
    bool queued = false;
    bool fromFile = false;  // a file load is pending: a second load is refused
};

LoadQueue& Pending() {
    static auto* queue = new LoadQueue();
    return *queue;
}

// A physics world cannot be saved; any live room with one stops the save before a byte is written.
bool AnyRoomUsesPhysics() {
    for (int32_t i = 0; i < RoomArray_Length(); ++i)
        if (CRoom* room = RoomArray_Get(i); room && room->physicsWorld) return true;
    return false;
}

// A line for the debugger, which this runner does not have: nothing to post to.
void PostToDebugger(const char*) {}

}  // namespace save_game_cpp

using namespace save_game_cpp;

void SaveGame_Write(IBuffer* b) {
    const GameVariablesState& g = g_GameVariables;
    PutS32(b, kSaveGameVersion);
    PutS32(b, DataFile_Header().gameId);
    PutS32(b, Room_CurrentIndex());
    PutS32(b, PendingRoom);
    PutS32(b, g.transitionKind);
    PutS32(b, g.score);
    PutS32(b, g.showScore ? 1 : 0);
    PutS32(b, g.showScoreSet ? 1 : 0);
    PutText(b, g.captionScore);
    PutS32(b, g.lives);
    PutS32(b, g.showLives ? 1 : 0);
    PutText(b, g.captionLives);
    PutF64(b, g.health);
    PutS32(b, g.showHealth ? 1 : 0);
    PutText(b, g.captionHealth);
    PutS32(b, g.cursorSprite);
    PutS32(b, g_SaveGameHooks.cursorFrame ? g_SaveGameHooks.cursorFrame() : 0);
    PutS32(b, !g_SaveGameHooks.drawEventsEnabled || g_SaveGameHooks.drawEventsEnabled() ? 1 : 0);

    GlobalVars_WriteToBuffer(b);
    Camera_SerialiseAll(b);

    const int32_t count = RoomArray_Length();
    PutS32(b, count);
    const int32_t next = Instance_NextId();  // reading the counter takes an id: give it back
    Instance_SetLastId(next - 1);
    PutS32(b, next);
    PutS32(b, DataFile_Header().lastTileId + 1);
    for (int32_t i = 0; i < count; ++i) {
        CRoom* room = RoomArray_Get(i);
        PutS32(b, room ? 1 : 0);
        if (room) Room_Serialise(room, b);
    }
    // The virtual-key table, as the input module writes it.
    std::vector<uint8_t> keys;
    VirtualKeys_Save(keys);
    for (uint8_t byte : keys) {
        RValue v;
        v.InitReal(byte);
        b->Write(BUFFER_U8, &v);
    }
}

bool SaveGame_SaveFile(const char* name) {
    if (AnyRoomUsesPhysics()) {
        DebugConsole_Output("ERROR: game_save unavailable for rooms using physics\n");
        return false;
    }
    MemoryBuffer buffer;
    SaveGame_Write(&buffer);
    const bool written = LoadSave_WriteFile(name, buffer.Data(), buffer.Position());
    if (written) PostToDebugger("Save game");
    return written;
}

bool SaveGame_SaveBuffer(int32_t index) {
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) return false;
    if (AnyRoomUsesPhysics()) {
        DebugConsole_Output("ERROR: game_save unavailable for rooms using physics\n");
        return true;
    }
    SaveGame_Write(buffer);
    PostToDebugger("Save game");
    return true;
}

void SaveGame_QueueLoadFile(const char* name) {
    if (!name) {
        DebugConsole_Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    std::string path;
    size_t size = 0;
    uint8_t* block = nullptr;
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_SavePath(path, name);
        block = LoadSave_ReadSaveFile(name, &size);
    } else if (LoadSave_BundleFileExists(name)) {
        LoadSave_BundlePath(path, name);
        block = LoadSave_ReadBundleFile(name, &size);
    }
    if (!block) {
        DebugConsole_Output("WARNING: Game load failed, %s not found\n", path.c_str());
        return;
    }
    LoadQueue& q = Pending();
    if (q.fromFile) {
        DebugConsole_Output("WARNING: Load game being ignored due to load game already queued\n");
        MemoryManager::Free(block);
        return;
    }
    q.bytes.assign(block, block + size);
    MemoryManager::Free(block);
    q.queued = true;
    q.fromFile = true;
    PostToDebugger("Load game");
}

bool SaveGame_QueueLoadBuffer(int32_t index) {
    LoadQueue& q = Pending();
    if (q.fromFile) {
        DebugConsole_Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    std::vector<uint8_t> bytes;
    const ByteBuffer* buffer = Buffer_Get(index);
    // The bytes written to it (a grown buffer's spare room is no part of the saved game).
    if (buffer && buffer->data && buffer->usedSize > 0) bytes.assign(buffer->data, buffer->data + buffer->usedSize);
    if (!buffer) {
        DebugConsole_Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    // The buffer's contents are taken now: a later change to the buffer does not reach the load.
    q.bytes = std::move(bytes);
    q.queued = true;
    PostToDebugger("Load game");
    return true;
}

void SaveGame_ClearQueue() { Pending() = LoadQueue{}; }

bool SaveGame_ProcessPending() {
    LoadQueue& q = Pending();
    if (!q.queued) return false;
    const std::vector<uint8_t> bytes = std::move(q.bytes);
    SaveGame_ClearQueue();
    std::string why;
    if (SaveGame_Load(bytes.data(), bytes.size(), &why)) return true;
    DebugConsole_Output("WARNING: Game load failed, %s; the game goes on unchanged\n", why.c_str());
    return false;
}

bool SaveGame_Load(const uint8_t* bytes, size_t size, std::string* why) {
    MemoryBuffer buffer(bytes, size);
    SaveReader in{buffer};
    Staged staged;
    const int32_t lastIdBefore = Instance_NextId() - 1;  // reading the counter takes an id: give it back
    Instance_SetLastId(lastIdBefore);
    // Everything is read and checked first: rooms and cameras into new ones set aside.
    if (ReadHeader(in, &staged.header)) {
        staged.globalsAt = buffer.Position();
        CheckGlobals(in);
    }
    if (in.ok) CheckCameras(in, &staged);
    if (in.ok) CheckRooms(in, &staged);
    if (in.ok) CheckVirtualKeys(in, &staged);
    if (in.ok && buffer.Position() != buffer.Size()) in.Fail("bytes follow the end of the saved game");
    if (!in.ok) {
        // Reading a room took instance ids from the counter: they go back with the rest.
        Instance_SetLastId(lastIdBefore);
        if (why) *why = in.why;
        return false;
    }
    // Then the running game is replaced.
    ApplyHeader(staged.header);
    ApplyGlobals(buffer, staged.globalsAt);
    ApplyRooms(staged);
    if (staged.virtualKeysAt) {
        size_t used = 0;
        VirtualKeys_Load(bytes + staged.virtualKeysAt, size - staged.virtualKeysAt, &used);
    }
    return true;
}
