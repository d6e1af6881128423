// Sprites: image assets of one or more frames with an origin, a collision box and collision masks,
// held in one process-wide table by slot index. Sprites of the game data file are read from
// "SPRT"; sprites made at run time own their frame bitmaps, texture pages and page entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/graphics/bitmap.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/value/object_base.h"
#include "runner/sprite/skeleton_sprite_data.h"
#include "runner/sprite/vector_sprite_data.h"

// The nine-slice settings of a sprite: the four borders in frame pixels, the switch, and how each
// of the five stretchable parts (left, top, right, bottom, centre) fills its area. Scripts see it
// as a "NineSlice" struct; one struct may be attached to several sprites and is shared by them.
class CNineSliceData : public QZObjectBase {
public:
    // The plain settings, unknown to the collector: a sprite holding one owns it.
    CNineSliceData();
    // A script struct: registered with the collector and given its class and six properties.
    static CNineSliceData* Create();
    // The settings of another struct, in a new script struct (the cache is not copied).
    static CNineSliceData* CreateCopy(const CNineSliceData& source);
    bool Collected() const { return tableIndex >= 0; }
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;

    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = false;
    int32_t tileModes[5] = {0, 0, 0, 0, 0};
    bool dirty = true;  // the cached drawing geometry must be rebuilt

    // The geometry of the last tiled build, relative to the draw point, and what it was built for.
    struct Cache {
        float width = 0, height = 0;
        int32_t sprite = -1, frame = -1;
        float originX = 0, originY = 0;
        std::vector<float> positions;  // x, y pairs
        std::vector<float> uvs;        // u, v pairs
    } cache;
};

// What a frame draws with: a page entry, or a bare texture page (entry null), or nothing (both
// unset).
struct SpriteFrameRef {
    TexturePageEntry* entry = nullptr;
    int32_t page = -1;
    bool Valid() const { return entry != nullptr || page >= 0; }
};

// Where an instance puts a sprite frame for the per-pixel tests: its frame (wrapped by the mask
// lookup), its collision box in room space, its position, scales and angle in degrees.
struct SpritePlacement {
    int32_t frame = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    float x = 0, y = 0;
    float xscale = 1, yscale = 1, angle = 0;
};

// A tile's four corners, top-left, top-right, bottom-right, bottom-left: in the room (axis-aligned)
// or, in the order the tile's mirror, flip and rotation give, inside the tile set's mask.
struct SpriteTileQuad {
    float x[4];
    float y[4];
};

// The tile set's first mask for the tile tests; null bits make every pixel of a tile solid.
struct SpriteTileMask {
    const uint8_t* bits = nullptr;
    int32_t width = 0, height = 0;  // the tile set sprite's size; the width sets the row stride
};

// What an instance's default draw reads of the instance.
struct SpriteDrawInstance {
    float x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1;
    double imageIndex = 0;
};

enum SpriteType : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };

// Mask kinds of the mask builders.
enum SpriteMaskKind : int32_t { MASKSHAPE_PRECISE = 0, MASKSHAPE_RECTANGLE = 1, MASKSHAPE_ELLIPSE = 2, MASKSHAPE_DIAMOND = 3 };

class CSprite {
public:
    CSprite() = default;
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Reads one "SPRT" entry at a file offset of the loaded image. False (after saying why on the
    // debug console) when a count or offset leaves the image.
    bool LoadFromChunk(uint32_t entryAt);
    // Releases the contents and returns the sprite to the defaults of a new one.
    void Free();
    SpriteFrameRef GetFrameTPE(int32_t frame) const;
    void CreateTextures();
    void BuildFrameEntries();
    void FreeTexturePages();

    // Masks and boxes.
    static bool MaskBitSet(int32_t x, int32_t y, const uint8_t* bits, int32_t width);
    const uint8_t* GetMaskData(int32_t frame) const;
    void SetCollisionMask(bool separate, int32_t bboxMode, const float rect[4], int32_t kind, uint32_t tolerance);
    void BuildFrameMask(const uint8_t* accumulator, uint8_t* mask, const CBitmap32* bitmap, int32_t kind) const;
    void BuildMasksFromFrames();
    void ComputeBoundingBox();
    void ComputeRadius();
    // The box relative to the instance position, far edges inclusive (minus 1 under the legacy
    // collision option).
    void GetScaledBBox(float out[4], float xscale, float yscale, bool legacy) const;
    void SetFromBitmap(TBitmap* bitmap, int32_t collisionKind, bool transparent, bool smooth, bool preload,
                       int32_t xorigin, int32_t yorigin, bool keepAlpha);
    void FreeBuiltMasks();

    // Editing: a copy of another bitmap sprite (name, index and speed kept); the other's frames
    // appended (false, after a script error, for a destination read from the game data); the box
    // mode changed and the box recomputed (modes 0 to 2 only).
    void Assign(const CSprite& source);
    bool AddFromSprite(const CSprite& source);
    void SetBBoxMode(int32_t mode);
    // Each frame's alpha limited by the brightness of the other sprite's frame of the same number
    // (wrapped); both must hold frame bitmaps (a script error otherwise).
    void SetAlphaFromSprite(const CSprite& source);
    // One more frame from the image, fitted to the sprite's size (the first frame sets the size).
    void AddFrameFromBitmap(TBitmap* bitmap, bool removeBack, bool smooth, bool keepAlpha);

    // Per-pixel tests (the placement's box is in room space).
    bool PreciseCollisionLegacy(const SpritePlacement& a, const CSprite* other, const SpritePlacement& b) const;
    bool PreciseCollision(const SpritePlacement& a, const CSprite* other, const SpritePlacement& b) const;
    bool CollideEllipse(const SpritePlacement& p, float left, float top, float right, float bottom) const;
    bool CollideRectangle(const SpritePlacement& p, float left, float top, float right, float bottom) const;
    bool CollideLine(const SpritePlacement& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool CollidePoint(const SpritePlacement& p, int32_t px, int32_t py) const;
    // Tiles of a tile-set sprite: the tile's room quad against a shape (lines with x1 <= x2), by
    // its whole rectangle or by the pixels of its mask; the instance test places this sprite.
    static bool TileCollideEllipse(const SpriteTileQuad& room, float x1, float y1, float x2, float y2);
    static bool TileCollideLine(const SpriteTileQuad& room, float x1, float y1, float x2, float y2);
    static bool TileMaskCollideEllipse(const SpriteTileMask& mask, const SpriteTileQuad& room,
                                       const SpriteTileQuad& maskQuad, float x1, float y1, float x2, float y2);
    static bool TileMaskCollideRect(const SpriteTileMask& mask, const SpriteTileQuad& room,
                                    const SpriteTileQuad& maskQuad, float x1, float y1, float x2, float y2);
    static bool TileMaskCollideLine(const SpriteTileMask& mask, const SpriteTileQuad& room,
                                    const SpriteTileQuad& maskQuad, float x1, float y1, float x2, float y2);
    bool TileCollideInstance(const SpritePlacement& p, const SpriteTileQuad& room, const SpriteTileQuad& maskQuad,
                             const SpriteTileMask& mask) const;

    // Drawing; angles in degrees, anticlockwise on screen.
    void DrawExt(float subimage, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                 float alpha) const;
    void DrawInstance(const SpriteDrawInstance& instance) const;
    void DrawSimple(float subimage, float x, float y) const;
    void DrawInstanceSimple(const SpriteDrawInstance& instance) const;
    void DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha) const;
    void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                   float top, float width, float height, uint32_t colour, float alpha) const;
    void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;
    void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha) const;
    void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha) const;

    // Frames of a run-time sprite: one RGBA image each.
    std::vector<std::unique_ptr<CBitmap32>> frameBitmaps;
    std::vector<int32_t> texturePages;  // created pages, -1 for none
    // Data-file sprites: file offsets of their page entries (0: none). Run-time sprites: owned entries.
    std::vector<uint32_t> fileEntries;
    std::vector<TexturePageEntry> ownedEntries;
    bool ownsFrameEntries = false;

    // Masks built at run time, one block per entry.
    std::vector<std::vector<uint8_t>> builtMasks;
    bool masksBuilt = false;
    // Masks read with the "SPRT" entry (copied out of the image), valid only for the size they
    // were stored with.
    std::vector<uint8_t> chunkMasks;
    int32_t chunkMaskCount = 0;
    int32_t chunkMaskWidth = 0, chunkMaskHeight = 0;

    // The attached nine-slice settings. A struct known to the collector is kept alive by the
    // sprite's collector proxy while attached; plain settings are owned by the sprite.
    CNineSliceData* nineSlice = nullptr;
    QZObjectBase* gcProxy = nullptr;
    // Kept on the sprite so that letting go never reads an object the collector may have freed
    // at shutdown.
    bool ownsNineSlice = false;
    QZObjectBase* gcProxyContainer = nullptr;
    // Attaches the settings (null detaches); the one way they change.
    void SetNineSlice(CNineSliceData* slice);
    const char* name = nullptr;
    // The skeleton of a skeleton sprite (type 2); it may be invalid when its data did not read.
    std::unique_ptr<SkeletonSpriteData> skeleton;
    // The items and timeline of a vector sprite (type 1).
    std::unique_ptr<VectorSpriteData> vector;
    // The sequence whose frames track animates the sprite (read with an extended "SPRT" entry),
    // or null; kept alive in the collector's object container while the sprite holds it. The
    // sequence code reads it (g_SpriteSequenceHooks).
    QZObjectBase* frameSequence = nullptr;

    int32_t bboxMode = 0;
    float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int32_t frameCount = 0;
    int32_t width = 1, height = 1;
    int32_t xorigin = 0, yorigin = 0;
    int32_t radius = 0;
    int32_t spriteIndex = 0;
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = 0;
    int32_t spriteType = SPRITE_BITMAP;
    bool fromDataFile = false;
    int32_t collisionKind = 1;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool perFrameMasks = true;

    bool HasForeignEntries() const { return !fileEntries.empty(); }
    int32_t RowBytes() const { return (width + 7) >> 3; }
};

// What sprites use of the sequence code above them: their frame sequences, read and let go, and
// the playback speed a frame sequence holds in place of the sprite's. The sequence code fills it.
struct SpriteSequenceHooks {
    // The sequence record at the offset of the image (after its leading word); null, after saying
    // why on the debug console, when it leaves the image. Its origin comes back in *x, *y.
    QZObjectBase* (*load)(const uint8_t* image, uint32_t size, uint32_t at, float* x, float* y) = nullptr;
    // The sprite lets go: the collector frees the sequence once nothing else holds it.
    void (*release)(QZObjectBase* sequence) = nullptr;
    float (*speed)(const QZObjectBase* sequence) = nullptr;
    int32_t (*speedType)(const QZObjectBase* sequence) = nullptr;
    void (*setSpeed)(QZObjectBase* sequence, float speed, int32_t type) = nullptr;
};
extern SpriteSequenceHooks g_SpriteSequenceHooks;
// How many sprites hold a frame sequence (the instances' image step tests it before any sprite).
extern int32_t g_SpritesWithFrameSequence;

// The sprite table.
CSprite* Sprite_FromIndex(int32_t index);
bool Sprite_Exists(int32_t index);
// Compares the names themselves.
int32_t Sprite_Find(const char* name);
const char* Sprite_GetName(int32_t index);
int32_t Sprite_Count();
// Changes whenever a sprite is added or deleted or the table is loaded or emptied.
uint32_t Sprite_NamesVersion();
int32_t Sprite_CountUsed();
void Sprite_ListIndices(std::vector<int32_t>* out);
int32_t Sprite_AddNew();
// Empties the slot (its index is not reused); false when it held no sprite.
bool Sprite_Delete(int32_t index);
// One pointer per slot, null for an empty one (the table test of the handle reads).
void* const* Sprite_SlotTable();
// The "SPRT" reader.
bool Sprite_LoadChunk(const uint8_t* body, uint32_t length);
void Sprite_DeleteAll();
void Sprite_InitTextures();
void Sprite_ReleaseAll();

// a when b <= 0 or a already lies in [0, b); else a wrapped into [0, b).
double Math_WrapFloat(double a, double b);
