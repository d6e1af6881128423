// Cameras: what frames a room view. A camera holds a view rectangle with an angle, follow settings
// (target, borders, speeds), three optional scripts (begin, end, update) and six cached matrices
// (projection, view, their product and the three inverses). Cameras live in one global set and
// are named by id, which is the camera's slot in the set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/script/value/rvalue.h"

class CInstance;
class IBuffer;
class QZObjectBase;
struct RoomViewSlot;
using RoomView = RoomViewSlot;

// id, six 4x4 matrices, nine view numbers, target, three scripts, the 2D and dirty flags.
constexpr size_t kCameraRecordBytes = 4 * (1 + 6 * 16 + 9 + 1 + 3 + 2);
static_assert(kCameraRecordBytes == 448);

class CCamera {
public:
    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // The orthographic / perspective view around a centre; dirty becomes false.
    void BuildOrthographicView(float cx, float cy);
    void BuildPerspectiveView(float cx, float cy);
    // Around the rectangle's centre: orthographic when the projection's (2,3) element is 0.
    void RebuildView();
    bool IsPerspective() const { return projection[11] != 0; }
    // Store the matrix, its inverse, the product and its inverse; false when the product could
    // not be inverted (its inverse slot then holds the product itself).
    bool SetViewMatrix(const float* m);
    bool SetProjMatrix(const float* m);
    // Moves the view to follow its target (or runs the update script instead).
    void UpdateFollow();
    // Runs a script value with the script-self instance; false when there is none (-1).
    bool RunScript(const RValue& script);
    bool RunBeginScript() { return RunScript(beginScript); }
    bool RunEndScript() { return RunScript(endScript); }
    // Check the value ("<name> :: invalid script reference" otherwise) and store a copy.
    void SetBeginScript(const RValue& value);
    void SetEndScript(const RValue& value);
    void SetUpdateScript(const RValue& value);
    // The matrices, the view rectangle and the angle.
    void CopyViewFrom(const CCamera& other);
    // Makes the camera's matrices the current drawing transform, rebuilt first when dirty, with
    // the projection y-flipped for drawing (and the 2D view and cull rectangle follow them).
    void Apply();
    // The projection used for drawing: y flipped.
    void DrawProjection(float* out) const;
    // Stores a projection given as drawing uses it (a matrix read back from the drawing state).
    bool SetDrawnProjection(const float* drawn);

    // Serialised record (game save): kCameraRecordBytes. Deserialise is false on a short read.
    void Serialise(IBuffer* buffer) const;
    bool Deserialise(IBuffer* buffer);

    float projection[16], view[16], viewProjection[16];
    float inverseProjection[16], inverseView[16], inverseViewProjection[16];
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float hspeed = 0, vspeed = 0, hborder = 0, vborder = 0;
    float angle = 0;
    int32_t target = -1;
    int32_t id = -1;
    RValue beginScript, endScript, updateScript;
    bool is2D = true;
    bool dirty = false;
    bool roomViewCopy = false;
    bool persistentRoom = false;
    QZObjectBase* proxy = nullptr;

private:
    void UpdateIs2D();
    void StoreScript(RValue& slot, const RValue& value, const char* name);
};

// --- the camera set ---
CCamera* Camera_New();
// Stores the camera at that id (-1: as Camera_New places it), replacing a camera there.
void Camera_Insert(CCamera* camera, int32_t id);
CCamera* Camera_FindById(int32_t id);
void Camera_Destroy(int32_t id);
CCamera* Camera_CloneById(int32_t id);
CCamera* Camera_CreateFromViewData(const RoomView* view);
void Camera_RefreshViewCameras();
void Camera_RoomStart();
// Room end: the room-view copies of rooms that are not persistent are destroyed.
void Camera_RoomEnd();
void Camera_ClearAll();
CCamera* Camera_GetActive();
void Camera_SetActiveById(int32_t id);
void Camera_SetActive(CCamera* camera);
CCamera* Camera_GetInternal();
int32_t Camera_Capacity();
// New cameras are placed from this slot on (the room views' cameras keep theirs).
void Camera_SetFirstDynamicSlot(int32_t slot);
int32_t Camera_LastCreatedSlot();
// The camera used when the room is drawn without views.
extern int32_t g_DefaultCameraId;
// The instance camera scripts run with.
CInstance* Camera_ScriptSelf();

// Reports "%s :: invalid script reference" unless the value is a number, int32, int64, bool or
// a method; true when it passed.
bool Camera_CheckScriptArg(const RValue& value, const char* name);

// The camera block of a game save. Reading is split from replacing so that a game load can check
// every part of a save before it changes anything: Camera_ReadAll is false (and gives nothing) on
// a short or malformed block; Camera_ReplaceAll destroys every camera and stores the read ones
// under their ids. Camera_DeserialiseAll does both, and changes nothing when the read fails.
void Camera_SerialiseAll(IBuffer* buffer);
struct SavedCameras {
    int32_t capacity = 0;
    std::vector<std::unique_ptr<CCamera>> cameras;
};
bool Camera_ReadAll(IBuffer* buffer, SavedCameras* cameras);
void Camera_ReplaceAll(SavedCameras& cameras);
bool Camera_DeserialiseAll(IBuffer* buffer);

// --- drawing with a camera ---
// The camera the room is drawn with when views are off; made once while the game data loads.
int32_t Camera_CreateDefault();
// Frames the rectangle with the camera and applies it: a perspective camera is rebuilt around
// it; a 2D one takes a recent identical set-up from a small cache, else builds one and caches it
// (the least recently used entry goes). Nothing without a camera.
constexpr int32_t kCameraSetupCacheSize = 16;
void Camera_SetupForRect(float x, float y, float width, float height, float angle, CCamera* camera);
// Whether the cache holds that set-up (tests); emptied by Camera_ClearSetupCache.
int32_t Camera_SetupCacheHits(float x, float y, float width, float height, float angle);
void Camera_ClearSetupCache();
// The default camera (else the internal one) set up for the rectangle and made active; the
// camera active before.
CCamera* Camera_ShowRect(float x, float y, float width, float height, float angle);
