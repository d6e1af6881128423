/*
 * Joins the sprite module to collision tests, the running room, downloads, files, surfaces and the
 * asset lookups by filling tables of callbacks. The helpers translate the collision layer's
 * placements, quads and masks into the sprite module's types, and look a sprite up by index when
 * called, so a deleted sprite is noticed at that moment. Slots are written only while empty: a
 * repeated install leaves them alone, and an entry set beforehand stays. The resource built-ins
 * are only wired here; their registration runs when the registrar slot is called.
 */
#include "runner/host/host_sprites.h"

#include "runner/audio/core/audio_core.h"
#include "runner/fx/fx_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/file/file_areas.h"
#include "runner/file/json_convert.h"
#include "runner/graphics/font/font_builtins.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture_builtins.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_sprites.h"
#include "runner/host/graphics_functions.h"
#include "runner/host/host_fonts.h"
#include "runner/profiler/profiler.h"
#include "runner/net/http_client.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_builtins.h"
#include "runner/instance/object_type.h"
#include "runner/instance/path_asset_builtins.h"
#include "runner/instance/path_table.h"
#include "runner/instance/room_state.h"
#include "runner/room/background.h"
#include "runner/room/room.h"
#include "runner/room/room_info_builtins.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/animcurve_builtins.h"
#include "runner/sequence/timeline.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_builtins.h"
#include "runner/sequence/timeline_builtins.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/collision_tilemaps.h"
#include "runner/sprite/asset_builtins.h"
#include "runner/sprite/asset_lookup.h"
#include "runner/sprite/pending_calls.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_add_ext.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_download.h"
#include "runner/sprite/script_asset_builtins.h"
#include "runner/sprite/sprite_draw_builtins.h"

namespace host_sprites_cpp {

// Copies field by field because the two layers keep separate placement types. The sprite index is
// not carried over: callers use it first to find the CSprite that the result is handed to.
SpritePlacement PlacementOf(const MaskPlacement& m) {
    SpritePlacement p;
    p.frame = m.frame;
    p.left = m.left, p.top = m.top, p.right = m.right, p.bottom = m.bottom;
    p.x = m.x, p.y = m.y;
    p.xscale = m.xscale, p.yscale = m.yscale, p.angle = m.angle;
    return p;
}

// Returns false for a missing sprite and leaves info untouched, so the caller must check the
// result before reading it.
bool SpriteInfo(int32_t index, CollisionSpriteInfo* info) {
    const CSprite* s = Sprite_FromIndex(index);
    if (!s) return false;
    info->frameCount = s->frameCount;
    info->left = s->bboxLeft, info->top = s->bboxTop, info->right = s->bboxRight, info->bottom = s->bboxBottom;
    info->xorigin = s->xorigin, info->yorigin = s->yorigin;
    info->kind = s->collisionKind;
    // A sprite may have no nine-slice data at all, so the pointer is tested before its enabled
    // flag.
    info->nineSlice = s->nineSlice && s->nineSlice->enabled;
    return true;
}

// A missing sprite yields the box 0, 0, 0, 0, so the four outputs are written either way. The
// legacy box rule is asked for at each call, not remembered from install.
void ScaledBox(int32_t index, float xscale, float yscale, float* left, float* top, float* right, float* bottom) {
    const CSprite* s = Sprite_FromIndex(index);
    float box[4] = {0, 0, 0, 0};
    if (s) s->GetScaledBBox(box, xscale, yscale, CollisionMasks_Legacy());
    *left = box[0], *top = box[1], *right = box[2], *bottom = box[3];
}

// A sprite that is gone has no mask: the box alone decides.
bool Point(const MaskPlacement& m, float px, float py) {
    const CSprite* s = Sprite_FromIndex(m.sprite);
    // The point is cut to whole pixels toward zero: 10.7 becomes 10 and -0.5 becomes 0. Line does
    // the same with its ends, while Rectangle and Ellipse pass their floats on.
    return !s || s->CollidePoint(PlacementOf(m), int32_t(px), int32_t(py));
}
bool Rectangle(const MaskPlacement& m, float x1, float y1, float x2, float y2) {
    const CSprite* s = Sprite_FromIndex(m.sprite);
    return !s || s->CollideRectangle(PlacementOf(m), x1, y1, x2, y2);
}
bool Ellipse(const MaskPlacement& m, float x1, float y1, float x2, float y2) {
    const CSprite* s = Sprite_FromIndex(m.sprite);
    return !s || s->CollideEllipse(PlacementOf(m), x1, y1, x2, y2);
}
bool Line(const MaskPlacement& m, float x1, float y1, float x2, float y2) {
    const CSprite* s = Sprite_FromIndex(m.sprite);
    return !s || s->CollideLine(PlacementOf(m), int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2));
}
// Unlike the shape tests above, a missing first sprite here means no collision. The profile mark
// opens after that check, so it times only the precise test, in either its legacy or its current
// form.
bool Masks(const MaskPlacement& a, const MaskPlacement& b, bool legacy) {
    const CSprite* sa = Sprite_FromIndex(a.sprite);
    const CSprite* sb = Sprite_FromIndex(b.sprite);
    if (!sa) return false;
    ProfileScope mark(kProfPreciseCollision);
    return legacy ? sa->PreciseCollisionLegacy(PlacementOf(a), sb, PlacementOf(b))
                  : sa->PreciseCollision(PlacementOf(a), sb, PlacementOf(b));
}

// Takes the four corners in the order given; the tile tests below use it for the room quad and,
// where there is a mask, for the second quad too.
SpriteTileQuad QuadOf(const TileQuad& q) {
    SpriteTileQuad out;
    for (int32_t i = 0; i < 4; ++i) out.x[i] = q.x[i], out.y[i] = q.y[i];
    return out;
}
SpriteTileMask MaskOf(const TileMaskBits& m) {
    SpriteTileMask out;
    out.bits = m.bits, out.width = m.width, out.height = m.height;
    return out;
}
// This and TileLine take no mask, so the room quad alone describes the tile. The TileMask variants
// add the tile's bits and a second quad.
bool TileEllipse(const TileQuad& room, float x1, float y1, float x2, float y2) {
    return CSprite::TileCollideEllipse(QuadOf(room), x1, y1, x2, y2);
}
bool TileLine(const TileQuad& room, float x1, float y1, float x2, float y2) {
    return CSprite::TileCollideLine(QuadOf(room), x1, y1, x2, y2);
}
bool TileMaskEllipse(const TileMaskBits& mask, const TileQuad& room, const TileQuad& q, float x1, float y1, float x2,
                     float y2) {
    return CSprite::TileMaskCollideEllipse(MaskOf(mask), QuadOf(room), QuadOf(q), x1, y1, x2, y2);
}
bool TileMaskRect(const TileMaskBits& mask, const TileQuad& room, const TileQuad& q, float x1, float y1, float x2,
                  float y2) {
    return CSprite::TileMaskCollideRect(MaskOf(mask), QuadOf(room), QuadOf(q), x1, y1, x2, y2);
}
bool TileMaskLine(const TileMaskBits& mask, const TileQuad& room, const TileQuad& q, float x1, float y1, float x2,
                  float y2) {
    return CSprite::TileMaskCollideLine(MaskOf(mask), QuadOf(room), QuadOf(q), x1, y1, x2, y2);
}
// An instance whose sprite is gone has no mask: its box against the tile's mask decides.
bool TileInstance(const MaskPlacement& m, const TileQuad& room, const TileQuad& q, const TileMaskBits& mask) {
    const CSprite* s = Sprite_FromIndex(m.sprite);
    if (!s) return CSprite::TileMaskCollideRect(MaskOf(mask), QuadOf(room), QuadOf(q), m.left, m.top, m.right, m.bottom);
    return s->TileCollideInstance(PlacementOf(m), QuadOf(room), QuadOf(q), MaskOf(mask));
}

// Instances showing a changed sprite recompute their boxes, deactivated ones too.
void MarkInstancesBBoxDirty(int32_t sprite) {
    // Between rooms there may be no running room, and then there are no instance lists to go
    // through.
    RoomState* room = RunningRoom();
    if (!room) return;
    // Both lists can be walked with one loop because it takes their addresses, which avoids
    // copying them. Empty entries are skipped, and boxes are only marked here, not recomputed.
    for (auto* list : {&room->active, &room->deactivated})
        for (CInstance* instance : *list)
            if (instance && instance->spriteIndex == sprite) instance->MarkBoxDirty();
}

// Fills what a draw call takes from the calling instance. Self may be null or a plain struct, and
// the IsInstance test is what makes the cast below valid; on false neither output has been
// written.
bool DrawingInstance(QZObjectBase* self, int32_t* sprite, SpriteDrawInstance* out) {
    if (!self || !self->IsInstance()) return false;
    auto* instance = static_cast<CInstance*>(self);
    *sprite = instance->spriteIndex;
    out->x = instance->x, out->y = instance->y;
    out->xscale = instance->imageXScale, out->yscale = instance->imageYScale;
    out->angle = instance->imageAngle;
    out->blend = instance->imageBlend;
    out->alpha = instance->imageAlpha;
    // The image index comes through the instance's getter, where the other values are read
    // straight from fields.
    out->imageIndex = instance->GetImageIndex();
    return true;
}

// A sprite image download: its record rides on the request and is freed with it.
bool SpriteDownloadStart(const char* url, const SpriteAddRecord& record) {
    // Marks HTTP as used by scripts before the request is made, as SpriteRequestStart does too.
    Http_SetScriptsUseHttp(true);
    // The request outlives this call, so it gets its own heap copy of the record instead of the
    // caller's reference. A negative result from the request call is reported as false.
    return LoadSave_HttpGet(url, 5, Sprite_HttpProcess, Sprite_HttpCleanup, new SpriteAddRecord(record)) >= 0;
}

// A sprite_add_ext download: the request id rides on the request.
int32_t SpriteRequestDataLoaded(HTTP_REQ_CONTEXT* request, void* user, int32_t* asyncLoad) {
    // The error text and the response body belong to the derived request type, hence the cast; the
    // status is read from the base.
    const auto* http = static_cast<HTTP_REQ_CONTEXT_WIN32*>(request);
    // Empty error text counts as a complete download. Otherwise the loader is still called, with
    // the status but with null data and size 0, so it hears of the failure.
    const bool whole = http->errorText.empty();
    *asyncLoad = SpriteLoad_OnDataLoaded(*static_cast<const int32_t*>(user), request->httpStatus,
                                         whole ? http->response.data() : nullptr, whole ? http->response.size() : 0);
    return 0;  // the request's own pass reports the outcome
}
void SpriteRequestFree(HTTP_REQ_CONTEXT* request) {
    // Frees the id allocated in SpriteRequestStart, so the cast must name that same type. Clearing
    // the pointer makes a second call harmless, since deleting null does nothing.
    delete static_cast<int32_t*>(request->userData);
    request->userData = nullptr;
}
bool SpriteRequestStart(const char* url, int32_t requestId) {
    Http_SetScriptsUseHttp(true);
    // The id is copied to the heap because the answer arrives after this function has returned;
    // SpriteRequestFree is handed over with it to release the copy.
    return LoadSave_HttpGet(url, 5, SpriteRequestDataLoaded, SpriteRequestFree, new int32_t(requestId)) >= 0;
}

// Without a running room it returns false and leaves width and height as they were.
bool RunningRoomSize(int32_t* width, int32_t* height) {
    const RoomState* room = RunningRoom();
    if (!room) return false;
    *width = room->width, *height = room->height;
    return true;
}

}  // namespace host_sprites_cpp

// Kept apart from the full install so that the tile tests can be set up alone; they need no
// registrar, file or asset table.
void HostSprites_InstallTileTests() {
    using namespace host_sprites_cpp;
    if (!g_CollisionMasks.tileEllipse) g_CollisionMasks.tileEllipse = TileEllipse;
    if (!g_CollisionMasks.tileLine) g_CollisionMasks.tileLine = TileLine;
    if (!g_CollisionMasks.tileMaskEllipse) g_CollisionMasks.tileMaskEllipse = TileMaskEllipse;
    if (!g_CollisionMasks.tileMaskRect) g_CollisionMasks.tileMaskRect = TileMaskRect;
    if (!g_CollisionMasks.tileMaskLine) g_CollisionMasks.tileMaskLine = TileMaskLine;
    if (!g_CollisionMasks.tileInstance) g_CollisionMasks.tileInstance = TileInstance;
}

void HostSprites_Install() {
    using namespace host_sprites_cpp;
    // Uses the same guards as the slots below, so it does not matter if the tile tests were
    // installed earlier on their own.
    HostSprites_InstallTileTests();
    if (!g_CollisionMasks.spriteInfo) g_CollisionMasks.spriteInfo = SpriteInfo;
    if (!g_CollisionMasks.scaledBox) g_CollisionMasks.scaledBox = ScaledBox;
    if (!g_CollisionMasks.collidePoint) g_CollisionMasks.collidePoint = Point;
    if (!g_CollisionMasks.collideRectangle) g_CollisionMasks.collideRectangle = Rectangle;
    if (!g_CollisionMasks.collideEllipse) g_CollisionMasks.collideEllipse = Ellipse;
    if (!g_CollisionMasks.collideLine) g_CollisionMasks.collideLine = Line;
    if (!g_CollisionMasks.collideMasks) g_CollisionMasks.collideMasks = Masks;
    if (!g_SpriteBuiltinServices.markInstancesBBoxDirty)
        g_SpriteBuiltinServices.markInstancesBBoxDirty = MarkInstancesBBoxDirty;
    if (!g_SpriteDrawServices.instance) g_SpriteDrawServices.instance = DrawingInstance;
    if (!g_SpriteDrawServices.roomSize) g_SpriteDrawServices.roomSize = RunningRoomSize;
    // Sprite files follow the file rules: written to the save area, read from it or the bundle.
    if (!g_SpriteBuiltinServices.savePath) g_SpriteBuiltinServices.savePath = FileArea_SavePath;
    // The two download slots differ in what travels with the request: this one carries a whole
    // SpriteAddRecord, the next only a request id.
    if (!g_SpriteBuiltinServices.httpGet) g_SpriteBuiltinServices.httpGet = SpriteDownloadStart;
    if (!g_SpriteBuiltinServices.httpGetForRequest) g_SpriteBuiltinServices.httpGetForRequest = SpriteRequestStart;
    // Calls queued by the debug overlay run in the async pass, their JSON argument parsed first.
    if (!g_PendingCallParseJson) g_PendingCallParseJson = Json_ParseToValue;
    if (!g_SpriteBuiltinServices.postMapEvent) g_SpriteBuiltinServices.postMapEvent = Async_PostMapEvent;
    // Sprites made from surfaces read them back through the surface module.
    if (!g_SpriteBuiltinServices.surfaceExists) g_SpriteBuiltinServices.surfaceExists = Surface_Exists;
    if (!g_SpriteBuiltinServices.readSurface)
        g_SpriteBuiltinServices.readSurface = [](int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height,
                                                 std::vector<uint8_t>* rgba) {
            // Refused before the size is computed: a negative width cast to size_t would become an
            // enormous allocation.
            if (width <= 0 || height <= 0) return false;
            // Four bytes per pixel, so 64 by 32 needs 8192 bytes. The buffer is sized and zeroed
            // first because the read writes through a raw pointer.
            rgba->assign(size_t(width) * size_t(height) * 4, 0);
            return Surface_ReadPixels(surface, x, y, width, height, rgba->data());
        };
    if (!g_SpriteBuiltinServices.readFile)
        g_SpriteBuiltinServices.readFile = [](const char* name, std::vector<uint8_t>* bytes) {
            // An empty path means that no file was found, and the read is then not tried.
            const std::string path = FileArea_FindForRead(name);
            return !path.empty() && File_ReadWholeOrRefuse(path, *bytes);
        };
    // The lambda asks for the header's version2 when it runs, not at install, so the data file's
    // header must be in place by the time the registrar is called.
    if (!g_Registrar_Resource)
        g_Registrar_Resource = [] {
            // The resource family in its fixed order; the texture, font, timeline, sequence,
            // animation-curve and effect rows take their places between these as they arrive.
            Sprite_RegisterFunctions(DataFile_Header().version2);
            Texture_RegisterFunctions(DataFile_Header().version2);
            Font_RegisterFunctions();
            ScriptAsset_RegisterFunctions();
            PathAsset_RegisterFunctions();
            TimeLine_RegisterFunctions();
            Sequence_RegisterFunctions();
            Object_RegisterFunctions();
            RoomInfo_RegisterFunctions(DataFile_Header().version2);
            Asset_RegisterFunctions();
            AnimCurve_RegisterFunctions(DataFile_Header().version2);
            Effect_RegisterFunctions(DataFile_Header().version2);
            Tag_RegisterFunctions();
        };
    // The graphics family, the sprite drawing rows among it.
    GraphicsFunctions_Install();
    // The asset tables the lookups by name search (the others join as their modules arrive).
    AssetTable& objects = g_AssetTables[ASSET_OBJECT];
    // The name callback marks a table as filled, here and for the tables below. An undefined index
    // answers null instead of a name, so gaps in the numbering can be told from real assets.
    if (!objects.name)
        objects = {Object_Count, [](int32_t i) { return Object_IsDefined(i) ? Object_GetName(i) : nullptr; },
                   [](std::vector<int32_t>* out) { Object_CollectIndices(*out); }, Object_NamesVersion};
    AssetTable& sounds = g_AssetTables[ASSET_SOUND];
    if (!sounds.name)
        sounds = {Audio_CountSounds,
                  [](int32_t i) {
                      // The audio side returns a pointer to its string, null for an unknown sound.
                      // That null is passed on, as calling c_str through it would be undefined.
                      const std::string* name = Audio_SoundName(i);
                      return name ? name->c_str() : nullptr;
                  },
                  Audio_ListSoundIds};
    AssetTable& rooms = g_AssetTables[ASSET_ROOM];
    if (!rooms.name) rooms = {Room_Count, [](int32_t i) { return Room_IsDefined(i) ? Room_GetName(i) : nullptr; }};
    AssetTable& paths = g_AssetTables[ASSET_PATH];
    if (!paths.name) paths = {Path_Count, [](int32_t i) { return Path_IsDefined(i) ? Path_GetName(i) : nullptr; }};
    AssetTable& backgrounds = g_AssetTables[ASSET_BACKGROUND];
    if (!backgrounds.name)
        backgrounds = {Background_Count,
                       [](int32_t i) { return Background_IsDefined(i) ? Background_GetName(i) : nullptr; }};
    AssetTable& curves = g_AssetTables[ASSET_ANIMCURVE];
    if (!curves.name)
        curves = {AnimCurve_SlotCount, AnimCurve_GetName, [](std::vector<int32_t>* out) { AnimCurve_ListIds(out); }};
    // Sequences: every filled slot is listed, also one past the count of those held.
    AssetTable& sequences = g_AssetTables[ASSET_SEQUENCE];
    if (!sequences.name)
        sequences = {Sequence_SlotCount, Sequence_GetName, [](std::vector<int32_t>* out) {
                         // The loop runs over slots, not over the sequences held: with slots 0, 1
                         // and 3 filled out of 4, it lists 0, 1 and 3.
                         for (int32_t i = 0; i < Sequence_SlotCount(); ++i)
                             if (Sequence_Exists(i)) out->push_back(i);
                     }};
    // Timelines: the store the instances' timeline pass and the timeline built-ins share.
    AssetTable& timelines = g_AssetTables[ASSET_TIMELINE];
    if (!timelines.name)
        timelines = {TimeLine_Count, [](int32_t i) { return TimeLine_IsDefined(i) ? TimeLine_GetName(i) : nullptr; }};
    TimelineServices& t = g_TimelineServices;
    // One test covers the whole group: when exists is already set, none of the timeline callbacks
    // below is replaced.
    if (!t.exists) {
        t.exists = TimeLine_IsDefined;
        // A moment may delete its own timeline: every answer holds up without one.
        static const CTimeLine none;
        // Falls back to the empty timeline when the index no longer resolves, so the callbacks
        // below can call methods without a null test. Both it and the fallback are static, which
        // lets those lambdas use them without capturing anything.
        static constexpr auto Of = [](int32_t i) -> const CTimeLine& {
            const CTimeLine* timeline = TimeLine_FromIndex(i);
            return timeline ? *timeline : none;
        };
        t.momentCount = [](int32_t i) { return Of(i).GetMomentCount(); };
        t.momentEntry = [](int32_t i, int32_t m) { return Of(i).MomentEntry(m); };
        t.momentTime = [](int32_t i, int32_t m) { return float(Of(i).GetMomentTime(m)); };
        t.firstMomentAtOrAfter = [](int32_t i, float at) { return Of(i).FirstMomentAtOrAfter(at); };
        t.lastMomentAtOrBefore = [](int32_t i, float at) { return Of(i).LastMomentAtOrBefore(at); };
    }
    // The texture built-ins' placeholder sprite, and the page a loading page borrows from it.
    if (!g_TextureBuiltinServices.spriteExists) g_TextureBuiltinServices.spriteExists = Sprite_Exists;
    if (!g_TexturePlaceholderServices.spriteFirstPage)
        g_TexturePlaceholderServices.spriteFirstPage = [](int32_t index) {
            // The page is looked up afresh at each call, so a placeholder sprite deleted in the
            // meantime gives -1 and not a stale page.
            const CSprite* sprite = Sprite_FromIndex(index);
            if (!sprite) return -1;
            const SpriteFrameRef frame = sprite->GetFrameTPE(0);
            // A frame with a texture entry answers with that entry's page; one without falls back
            // to the page number held in the frame reference itself.
            return frame.entry ? int32_t(frame.entry->page) : frame.page;
        };
    // Image loads of run-time sprites end with the "Image Loaded" event (other event 60).
    SpriteLoad_InstallServices();
    // Also brings in the shader assets, because HostFonts_Install calls HostShaders_Install. The
    // font and shader asset tables are therefore filled here too, after the ones above.
    HostFonts_Install();
}
