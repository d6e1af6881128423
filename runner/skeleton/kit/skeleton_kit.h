// The skeleton-animation kit: atlas text, skeleton JSON, bones, slots, skins, region, mesh,
// bounding-box and clipping attachments, animation state with mixing, bounds and a clipper. It
// is the small set of operations the skeleton sprites use, written for this runner; it knows
// nothing of the runner and reports failures through its own error text.
//
// Conventions: bone data keep the authoring convention (y up, rotations in degrees anticlockwise);
// a skeleton in y-down mode maps its world into screen space by flipping y at the root, so world
// vertices come out in screen coordinates. Keys move to the next linearly, stepped or along a
// Bezier curve; IK, transform and path constraints pose bones after the keys, in their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct json_object;

namespace skel {

// The kit's allocator: every kit object is allocated through it (the runner hands over its
// memory manager). Null hooks: the C++ heap. Each block remembers the free of the allocator
// that made it, so objects made before a change are still freed rightly.
struct Allocator {
    void* (*alloc)(size_t size) = nullptr;
    void (*free)(void* block) = nullptr;
};
void SetAllocator(const Allocator& allocator);

// The base of the kit's objects: their storage comes from the kit's allocator.
struct KitObject {
    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;
};

struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
};

// --- atlas ---

struct AtlasPage : KitObject {
    std::string name;
    int32_t width = 0, height = 0;
    void* rendererObject = nullptr;  // what the page draws with (the runner's page record)
};

struct AtlasRegion : KitObject {
    std::string name;
    AtlasPage* page = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int32_t offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
    bool rotate = false;
    int32_t index = -1;
};

class Atlas;
// Called per page while an atlas is read (path = directory + page name), and per page when the
// atlas is disposed.
struct AtlasHooks {
    void (*createPage)(AtlasPage* page, const char* path, Atlas* atlas) = nullptr;
    void (*disposePage)(AtlasPage* page) = nullptr;
};
extern AtlasHooks g_AtlasHooks;

class Atlas : public KitObject {
public:
    Atlas() = default;
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;
    // Reads atlas text; null (with the error text set) when it does not read.
    static std::unique_ptr<Atlas> Read(const char* text, size_t length, const char* directory, void* rendererObject);
    AtlasRegion* FindRegion(const std::string& name);
    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::vector<std::unique_ptr<AtlasRegion>> regions;
    void* rendererObject = nullptr;
};

// --- attachments ---

enum class AttachmentType { kRegion, kBoundingBox, kMesh, kClipping, kPath };

struct Attachment : KitObject {
    explicit Attachment(AttachmentType t, std::string n) : type(t), name(std::move(n)) {}
    virtual ~Attachment() = default;
    AttachmentType type;
    std::string name;
};

struct Bone;
struct Slot;

struct RegionAttachment : Attachment {
    explicit RegionAttachment(std::string n) : Attachment(AttachmentType::kRegion, std::move(n)) {}
    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Colour colour;
    AtlasRegion* region = nullptr;
    float offset[8] = {};  // bone-space corners: bottom-left, top-left, top-right, bottom-right
    float uvs[8] = {};
    // Places the corners from the size, scale, rotation and the region's packing offsets.
    void UpdateOffset();
    void SetRegion(AtlasRegion* r);
    // Four corners, x, y pairs at the given stride, in the bone's world space.
    void ComputeWorldVertices(const Bone& bone, float* out, int32_t offset, int32_t stride) const;
};

// Bounding boxes, meshes, clipping polygons and paths: vertices in their slot's bone space, or
// weighted over several bones (each vertex a sum of bone-space points, one per bone, weighted).
// A slot's deform (offsets keyed by an animation) moves the points before they are placed.
struct VertexAttachment : Attachment {
    using Attachment::Attachment;
    std::vector<float> vertices;  // unweighted: x, y pairs; weighted: x, y, weight per bone entry
    std::vector<int32_t> bones;   // weighted: per vertex the count, then that many bone indices
    int32_t worldVerticesLength = 0;
    int32_t WorldVerticesLength() const { return worldVerticesLength; }
    // Reads "vertices" of vertexCount points: plain pairs, or the weighted form (count, then bone,
    // x, y, weight per entry); false when the list does not hold that.
    bool SetVertices(const std::vector<float>& read, int32_t vertexCount, int32_t boneCount, float scale);
    void ComputeWorldVertices(const Slot& slot, float* out) const;
    // How many offsets a deform of it holds (x, y per vertex or per weighted entry).
    int32_t DeformLength() const;
};

struct BoundingBoxAttachment : VertexAttachment {
    explicit BoundingBoxAttachment(std::string n) : VertexAttachment(AttachmentType::kBoundingBox, std::move(n)) {}
};

struct MeshAttachment : VertexAttachment {
    explicit MeshAttachment(std::string n) : VertexAttachment(AttachmentType::kMesh, std::move(n)) {}
    std::string path;
    std::vector<float> regionUVs;  // 0..1 within the region
    std::vector<float> uvs;        // on the page
    std::vector<uint16_t> triangles;
    Colour colour;
    AtlasRegion* region = nullptr;
    void UpdateUVs();
};

struct SlotData;
struct ClippingAttachment : VertexAttachment {
    explicit ClippingAttachment(std::string n) : VertexAttachment(AttachmentType::kClipping, std::move(n)) {}
    SlotData* endSlot = nullptr;  // clipping stops after this slot (null: at the end)
};

// A curve through its vertices (in, point, out per point): the path constraints' rail.
struct PathAttachment : VertexAttachment {
    explicit PathAttachment(std::string n) : VertexAttachment(AttachmentType::kPath, std::move(n)) {}
    bool closed = false, constantSpeed = true;
    std::vector<float> lengths;  // per curve, as the data gives them
};

// Makes the attachments of skins from an atlas (the region by the path or name).
class AtlasAttachmentLoader {
public:
    explicit AtlasAttachmentLoader(Atlas* a) : atlas(a) {}
    // Null (with the error set) when the atlas lacks the region.
    std::unique_ptr<RegionAttachment> NewRegion(const std::string& name, const std::string& path);
    std::unique_ptr<MeshAttachment> NewMesh(const std::string& name, const std::string& path);
    Atlas* atlas;
    std::string error;
};

// --- setup data ---

enum class BlendMode { kNormal = 0, kAdditive = 1, kMultiply = 2, kScreen = 3 };

// What a bone takes of its parent's transform (besides the position, always taken).
enum class TransformMode {
    kNormal = 0,
    kOnlyTranslation = 1,
    kNoRotationOrReflection = 2,
    kNoScale = 3,
    kNoScaleOrReflection = 4,
};

struct BoneData : KitObject {
    int32_t index = 0;
    std::string name;
    BoneData* parent = nullptr;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::kNormal;
};

struct SlotData : KitObject {
    int32_t index = 0;
    std::string name;
    BoneData* bone = nullptr;
    Colour colour;
    bool hasDark = false;
    Colour dark{0, 0, 0, 0};
    std::string attachmentName;  // setup attachment; empty for none
    BlendMode blend = BlendMode::kNormal;
};

// Constraints: what they pose and their starting values (an animation keys the mixes).
struct IkConstraintData : KitObject {
    std::string name;
    int32_t order = 0;
    std::vector<BoneData*> bones;  // one, or a parent and its child
    BoneData* target = nullptr;
    float mix = 1, softness = 0;
    int32_t bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
};

struct TransformConstraintData : KitObject {
    std::string name;
    int32_t order = 0;
    std::vector<BoneData*> bones;
    BoneData* target = nullptr;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool local = false, relative = false;
};

enum class PositionMode { kFixed, kPercent };
enum class SpacingMode { kLength, kFixed, kPercent, kProportional };
enum class RotateMode { kTangent, kChain, kChainScale };

struct PathConstraintData : KitObject {
    std::string name;
    int32_t order = 0;
    std::vector<BoneData*> bones;
    SlotData* target = nullptr;
    PositionMode positionMode = PositionMode::kPercent;
    SpacingMode spacingMode = SpacingMode::kLength;
    RotateMode rotateMode = RotateMode::kTangent;
    float offsetRotation = 0, position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
};

class Skin : public KitObject {
public:
    explicit Skin(std::string n) : name(std::move(n)) {}
    std::string name;
    // Takes ownership; replaces an attachment of the same slot and name.
    void SetAttachment(int32_t slot, const std::string& name, std::shared_ptr<Attachment> attachment);
    Attachment* GetAttachment(int32_t slot, const std::string& name) const;
    // Every attachment of another skin (this kit keeps no bones or constraints in skins).
    void AddSkin(const Skin& other);
    // (slot, name) -> attachment, ordered.
    std::map<std::pair<int32_t, std::string>, std::shared_ptr<Attachment>> entries;
};

struct EventData : KitObject {
    std::string name;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

enum class TimelineType {
    kRotate, kTranslate, kScale, kAttachment, kColour, kEvent, kShear,
    kDeform, kDrawOrder, kIk, kTransform, kPathPosition, kPathSpacing, kPathMix,
};

// How a key moves to the next: in a straight line, not until the next key, or along the curve
// from (0, 0) to (1, 1) through (cx1, cy1) and (cx2, cy2), time across, value up.
struct Curve {
    enum Kind : uint8_t { kLinear, kStepped, kBezier } kind = kLinear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The share of the way to the next key at the share of the time between them.
    float At(float fraction) const;
};

struct Timeline {
    TimelineType type = TimelineType::kRotate;
    int32_t target = 0;                  // bone, slot or constraint index
    std::vector<float> times;
    // Per key `width` values: 1 (rotate, path position and spacing), 2 (translate, scale, shear),
    // 3 (path mixes), 4 (colour), 5 (IK: mix, softness, bend, compress, stretch), 6 (transform
    // mixes), or the deformed attachment's vertex entries (deform).
    std::vector<float> values;
    int32_t width = 0;
    std::vector<Curve> curves;           // per key and value: how it moves to the next key
    std::vector<std::string> names;      // attachment keys ("" clears)
    std::vector<Event> events;           // event keys
    std::vector<std::vector<int32_t>> orders;  // draw-order keys: slot indices, empty for setup
    const Attachment* attachment = nullptr;    // deform: the attachment it moves
};

struct Animation : KitObject {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
};

class SkeletonData : public KitObject {
public:
    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::unique_ptr<IkConstraintData>> ikConstraints;
    std::vector<std::unique_ptr<TransformConstraintData>> transformConstraints;
    std::vector<std::unique_ptr<PathConstraintData>> pathConstraints;
    BoneData* FindBone(const std::string& name) const;
    int32_t FindSlotIndex(const std::string& name) const;
    Skin* FindSkin(const std::string& name) const;
    Animation* FindAnimation(const std::string& name) const;
    EventData* FindEvent(const std::string& name) const;
};

// Reads skeleton JSON over an atlas; the error text says why a read gave null.
// How skeleton JSON text is parsed and its tree let go: parse gives the tree, or null with the
// reason in *why (empty: the text is JSON but no object). Null hooks: json-c's own tokener, with
// no bound on what a text makes (the kit alone).
struct JsonHooks {
    json_object* (*parse)(const char* text, size_t length, std::string* why) = nullptr;
    void (*release)(json_object* tree) = nullptr;
};
extern JsonHooks g_JsonHooks;

class SkeletonJson : public KitObject {
public:
    explicit SkeletonJson(Atlas* a) : loader(a) {}
    std::unique_ptr<SkeletonData> Read(const char* text);
    std::string error;
    float scale = 1;

private:
    AtlasAttachmentLoader loader;
};

// --- pose ---

struct Bone : KitObject {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // What the world transform was made from: the pose, as the constraints changed it.
    float ax = 0, ay = 0, appliedRotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    void SetToSetupPose();
    float WorldRotationX() const;
    float WorldRotationY() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
    void WorldToLocal(float wx, float wy, float* lx, float* ly) const;
    void LocalToWorld(float lx, float ly, float* wx, float* wy) const;
};

class Skeleton;
struct Slot : KitObject {
    const SlotData* data = nullptr;
    const Skeleton* skeleton = nullptr;
    Bone* bone = nullptr;
    // Offsets of the attachment's vertex entries keyed by a deform timeline (empty: none).
    std::vector<float> deform;
    Colour colour;
    bool hasDark = false;
    Colour dark{0, 0, 0, 0};
    Attachment* attachment = nullptr;
    void SetToSetupPose();
};

// A constraint's posed values (an animation keys them; the setup pose resets them).
struct IkConstraint {
    const IkConstraintData* data;
    float mix, softness;
    int32_t bendDirection;
    bool compress, stretch;
};
struct TransformConstraint {
    const TransformConstraintData* data;
    float mixRotate, mixX, mixY, mixScaleX, mixScaleY, mixShearY;
};
struct PathConstraint {
    const PathConstraintData* data;
    float position, spacing, mixRotate, mixX, mixY;
};

class Skeleton : public KitObject {
public:
    explicit Skeleton(SkeletonData* data);
    SkeletonData* data;
    std::vector<std::unique_ptr<Bone>> bones;
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<IkConstraint> ikConstraints;
    std::vector<TransformConstraint> transformConstraints;
    std::vector<PathConstraint> pathConstraints;
    std::vector<Slot*> drawOrder;
    Skin* skin = nullptr;
    Colour colour;
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

    void UpdateWorldTransform();
    void SetToSetupPose();
    // The bones' and the constraints' setup values.
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // A new skin: with no skin before, each slot's setup attachment from the new skin; otherwise
    // each slot showing an attachment of the old skin shows the new skin's of that name.
    void SetSkin(Skin* newSkin);
    // False (skin kept) when no skin has that name.
    bool SetSkinByName(const std::string& name);
    Attachment* GetAttachment(int32_t slot, const std::string& name) const;
    Bone* FindBone(const std::string& name) const;
    Slot* FindSlot(const std::string& name) const;
    int32_t FindSlotIndex(const std::string& name) const;
};

// Y-down mode for every skeleton (screen coordinates).
void SetYDown(bool down);
bool YDown();

// --- animation state ---

class AnimationStateData : public KitObject {
public:
    explicit AnimationStateData(SkeletonData* d) : data(d) {}
    SkeletonData* data;
    float defaultMix = 0;
    // Names the data lacks are ignored.
    void SetMix(const std::string& from, const std::string& to, float duration);
    void SetMix(const Animation* from, const Animation* to, float duration);
    float GetMix(const Animation* from, const Animation* to) const;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes;
};

struct TrackEntry : KitObject {
    Animation* animation = nullptr;
    int32_t trackIndex = 0;
    bool loop = false;
    float trackTime = 0, trackLast = -1, timeScale = 1;
    float mixTime = 0, mixDuration = 0;
    std::unique_ptr<TrackEntry> mixingFrom;
    // Animation time of the entry (wrapped when looping, held at the end otherwise).
    float AnimationTime() const;
};

enum class EventType { kStart = 0, kInterrupt = 1, kEnd = 2, kComplete = 3, kDispose = 4, kEvent = 5 };

class AnimationState;
using AnimationStateListener = void (*)(AnimationState* state, EventType type, TrackEntry* entry, const Event* event);

class AnimationState : public KitObject {
public:
    explicit AnimationState(AnimationStateData* d) : data(d) {}
    AnimationStateData* data;
    std::vector<std::unique_ptr<TrackEntry>> tracks;
    void* rendererObject = nullptr;
    AnimationStateListener listener = nullptr;
    float timeScale = 1;

    TrackEntry* SetAnimation(int32_t track, Animation* animation, bool loop);
    TrackEntry* SetEmptyAnimation(int32_t track, float mixDuration);
    TrackEntry* GetCurrent(int32_t track) const;
    void ClearTrack(int32_t track);
    void ClearTracks();
    void Update(float delta);
    // Poses the skeleton from every track and fires the events keyed since the last apply.
    void Apply(Skeleton& skeleton);
    static Animation* EmptyAnimation();
};

// --- bounds and clipping ---

class SkeletonBounds : public KitObject {
public:
    struct Polygon {
        std::vector<float> vertices;  // x, y pairs
        bool Contains(float x, float y) const;
        bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
    };
    std::vector<Polygon> polygons;
    std::vector<BoundingBoxAttachment*> boxes;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    void Update(const Skeleton& skeleton, bool updateAabb);
    void ComputeAabb();
    // The first polygon holding the point, or null.
    const Polygon* ContainsPoint(float x, float y) const;
    const Polygon* IntersectsSegment(float x1, float y1, float x2, float y2) const;
};

// Clips triangles against the polygon of a clipping attachment (taken as convex, in world space).
class SkeletonClipping : public KitObject {
public:
    void ClipStart(const Slot& slot, const ClippingAttachment& clip);
    void ClipEnd(const Slot& slot);
    void ClipEnd();
    bool IsClipping() const { return clipAttachment != nullptr; }
    void ClipTriangles(const float* vertices, const uint16_t* triangles, int32_t triangleCount, const float* uvs);
    std::vector<float> clippedVertices, clippedUVs;
    std::vector<uint16_t> clippedTriangles;

private:
    const ClippingAttachment* clipAttachment = nullptr;
    std::vector<float> polygon;  // anticlockwise in screen terms after normalising
};

// Where the kit says what it passed over without failing (a timeline of a kind it does not
// play); null: nowhere. May be called on a worker thread.
extern void (*g_MessageHook)(const char* text);

// The text of the last kit failure (atlas or JSON), and how many failures there were; kept
// under a lock, since skeletons are also read on worker threads.
std::string LastError();
int32_t ErrorCount();
void SetError(const std::string& text);
// Replaces the last error text without counting another failure.
void ReplaceLastError(const std::string& text);

}  // namespace skel
