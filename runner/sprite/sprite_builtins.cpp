/*
 * Answers the script calls that query, load, change, save and delete sprites, and those that put a
 * sprite's texture pages on the device or take them off. A typical built-in wraps its raw
 * arguments in an ArgView, turns the first one into a CSprite through Bounded or Lenient, and
 * leaves the pixel and table work to the sprite code. Files, downloads, surfaces and the event for
 * asynchronous loads are reached through the hooks in g_SpriteBuiltinServices. Loads that finish
 * later need their slot first, because the request or download record carries the sprite's index.
 * Changes to a sprite's box or origin end in MarkDirty, so that instances using the sprite are
 * told.
 */
#include "runner/sprite/sprite_builtins.h"

#include <cstring>

#include "runner/graphics/font/font_builtins.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/platform/ascii.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_add_ext.h"
#include "runner/sprite/sprite_edit.h"

// Shared with the asynchronous loader, which posts its events and marks instances through the same
// hooks. Code that calls a hook tests it first, so a program that installs only some of them still
// runs: the features behind the others fail or do nothing.
SpriteBuiltinServices g_SpriteBuiltinServices;

namespace sprite_builtins_cpp {

// The sprite argument, checked against the table (an empty slot raises the invalid reference
// error); the sprite or null.
CSprite* Bounded(const ArgView& a, int32_t n = 0) {
    // The second argument position lets the two-sprite built-ins (assign, merge, alpha copy) check
    // each sprite the same way. Callers must still test for null, since a sprite is not guaranteed
    // after the check.
    return Sprite_FromIndex(a.RefBounded(n, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false));
}

// No table check; a reference of another type reads as no sprite.
CSprite* Lenient(const ArgView& a, int32_t n = 0) { return Sprite_FromIndex(a.Ref(n, REFTYPE_SPRITE, true)); }

// Instances are found by the sprite's index, so the index must be valid when this runs:
// F_SpriteReplace writes the kept index back before calling it. A null sprite or an unset hook
// makes it do nothing.
void MarkDirty(const CSprite* s) {
    if (s && g_SpriteBuiltinServices.markInstancesBBoxDirty) g_SpriteBuiltinServices.markInstancesBBoxDirty(s->spriteIndex);
}

}  // namespace sprite_builtins_cpp

using namespace sprite_builtins_cpp;

// A probe has to accept any id, so it goes through Lenient: an id with no sprite is the answer 0
// here, where Bounded would raise the invalid reference error.
BUILTIN(F_SpriteExists) {
    ArgView a(argc, args);
    result.SetReal(Lenient(a) ? 1 : 0);
}

// The name comes from the table by index, not from the sprite's own field. A missing sprite gives
// the text "<undefined>", so the result is a string either way.
BUILTIN(F_SpriteGetName) {
    ArgView a(argc, args);
    const CSprite* s = Lenient(a);
    RValue_SetString(&result, s ? Sprite_GetName(s->spriteIndex) : "<undefined>");
}

// -1 means no sprite, which keeps it apart from 0, a sprite with no frames yet (a download still
// running, for example). A skeleton sprite built by the asynchronous load reports 2147483647, the
// count that load stores.
BUILTIN(F_SpriteGetNumber) {
    ArgView a(argc, args);
    const CSprite* s = Lenient(a);
    result.SetReal(s ? double(s->frameCount) : -1);
}

// Written out, not made with SPRITE_QUERY below, because it looks the sprite up leniently: a bad
// id reads as -1 with no table check. The height and the other queries do check the table.
BUILTIN(F_SpriteGetWidth) {
    ArgView a(argc, args);
    const CSprite* s = Lenient(a);
    result.SetReal(s ? double(s->width) : -1);
}

// The expression is pasted in where a local named s is in scope, so it has to use that name. It is
// evaluated only when s is not null; otherwise the answer is -1. Integer and float fields alike go
// through double, the type script numbers have.
#define SPRITE_QUERY(routine, expression)                     \
    BUILTIN(routine) {                                        \
        const CSprite* s = Bounded(ArgView(argc, args));      \
        result.SetReal(s ? double(expression) : -1);          \
    }
SPRITE_QUERY(F_SpriteGetHeight, s->height)
SPRITE_QUERY(F_SpriteGetXOffset, s->xorigin)
SPRITE_QUERY(F_SpriteGetYOffset, s->yorigin)
SPRITE_QUERY(F_SpriteGetBBoxMode, s->bboxMode)
SPRITE_QUERY(F_SpriteGetBBoxLeft, s->bboxLeft)
SPRITE_QUERY(F_SpriteGetBBoxRight, s->bboxRight)
SPRITE_QUERY(F_SpriteGetBBoxTop, s->bboxTop)
SPRITE_QUERY(F_SpriteGetBBoxBottom, s->bboxBottom)
#undef SPRITE_QUERY

BUILTIN(F_SpriteGetSpeed) {
    ArgView a(argc, args);
    const CSprite* s = Bounded(a);
    if (!s) DebugConsole.Output("Sprite id %d not found\n", a.Int32(0));
    if (!s) {
        result.SetReal(-1);
        return;
    }
    // A frame sequence holds the speed the sprite plays at.
    const SpriteSequenceHooks& h = g_SpriteSequenceHooks;
    // The sequence's speed wins over the sprite's own field only when there is both a sequence and
    // a hook to read it. Without either, playbackSpeed is the answer, and F_SpriteSetSpeed keeps
    // that field current in both cases.
    result.SetReal(s->frameSequence && h.speed ? double(h.speed(s->frameSequence)) : double(s->playbackSpeed));
}

BUILTIN(F_SpriteGetSpeedType) {
    ArgView a(argc, args);
    const CSprite* s = Bounded(a);
    if (!s) DebugConsole.Output("Sprite id %d not found\n", a.Int32(0));
    if (!s) {
        result.SetReal(-1);
        return;
    }
    const SpriteSequenceHooks& h = g_SpriteSequenceHooks;
    // Chosen by the same rule as the speed, so that a speed and its type are read from the same
    // place when both hooks are set.
    result.SetReal(s->frameSequence && h.speedType ? double(h.speedType(s->frameSequence))
                                                   : double(s->playbackSpeedType));
}

BUILTIN(F_SpriteSetSpeed) {
    ArgView a(argc, args);
    CSprite* s = Bounded(a);
    if (!s) {
        DebugConsole.Output("Sprite id %d not found\n", a.Int32(0));
        return;
    }
    // The sprite's own fields are written first and then passed on to the frame sequence, so both
    // hold the same pair and the getters agree whichever one they read. The type is stored as
    // given, with no range check here.
    s->playbackSpeed = a.Float(1);
    s->playbackSpeedType = a.Int32(2);
    if (s->frameSequence && g_SpriteSequenceHooks.setSpeed)
        g_SpriteSequenceHooks.setSpeed(s->frameSequence, s->playbackSpeed, s->playbackSpeedType);
}

// This query and the two cache size calls below read none of their arguments and change nothing; a
// script calling them just gets 0.
BUILTIN(F_SpriteGetTpe) { result.SetReal(0); }
BUILTIN(F_SpriteSetCacheSize) { result.SetReal(0); }
BUILTIN(F_SpriteSetCacheSizeExt) { result.SetReal(0); }

BUILTIN(F_SpriteSetOffset) {
    ArgView a(argc, args);
    CSprite* s = Bounded(a);
    if (!s) return;
    // Both origin values have to be in place before ComputeRadius runs, and the instances are
    // marked last, once the sprite is consistent again.
    s->xorigin = a.Int32(1);
    s->yorigin = a.Int32(2);
    s->ComputeRadius();
    MarkDirty(s);
}

BUILTIN(F_SpriteSetBBoxMode) {
    ArgView a(argc, args);
    CSprite* s = Bounded(a);
    if (!s) return;
    // The mode goes to SetBBoxMode as given, without a check here. Mode 2 is the one that lets
    // F_SpriteSetBBox store values afterwards, so a script sets the mode before the box.
    s->SetBBoxMode(a.Int32(1));
    MarkDirty(s);
}

BUILTIN(F_SpriteSetBBox) {
    ArgView a(argc, args);
    CSprite* s = Bounded(a);
    if (!s) return;
    // Only a manual box takes values.
    if (s->bboxMode == 2) {
        // The script gives left, top, right, bottom, which is not the left, right, top, bottom
        // order used elsewhere for the box. Mixing the two up would swap the top and right edges.
        s->bboxLeft = a.Float(1);
        s->bboxTop = a.Float(2);
        s->bboxRight = a.Float(3);
        s->bboxBottom = a.Float(4);
    }
    // Runs even when the mode refused the values, so a call that changed nothing still costs the
    // instances a new box.
    MarkDirty(s);
}

BUILTIN(F_SpriteCollisionMask) {
    ArgView a(argc, args);
    CSprite* s = Bounded(a);
    // A sprite with no frames returns quietly, before the kind is looked at, so a sprite still
    // waiting for its download raises no error.
    if (!s || s->frameCount <= 0) return;
    if (s->spriteType != SPRITE_BITMAP) {
        Script_RuntimeError("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    // Script booleans are numbers here: anything of 1 or more counts as true, 0 and negative
    // values as false.
    const bool separate = a.Int32(1) > 0;
    const int32_t mode = a.Int32(2);
    const float rect[4] = {a.Float(3), a.Float(4), a.Float(5), a.Float(6)};
    const int32_t kind = a.Int32(7);
    // The tolerance is moved to the top byte of a 32-bit word: 1 becomes 0x01000000 and 255
    // becomes 0xFF000000. Higher bits fall off the end, so 256 turns into 0.
    const uint32_t tolerance = uint32_t(a.Int32(8)) << 24;
    // The sprite keeps only whether its shape is the plain rectangle (0) or something finer (1).
    // The exact shape is used just below, while the mask is built.
    s->collisionKind = kind == MASKSHAPE_RECTANGLE ? 0 : 1;
    s->SetCollisionMask(separate, mode, rect, kind, tolerance);
    MarkDirty(s);
}

BUILTIN(F_SpriteSetAlphaFromSprite) {
    ArgView a(argc, args);
    // Both references are resolved before either is tested, so each gets its own table check even
    // when the first one gives no sprite.
    CSprite* to = Bounded(a, 0);
    const CSprite* from = Bounded(a, 1);
    if (!to || !from) return;
    // The destination's kind is tested before the source's, so with two unsuitable sprites the
    // script hears about the one it wanted to change.
    if (to->spriteType != SPRITE_BITMAP)
        return Script_RuntimeError(
            "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
    if (from->spriteType != SPRITE_BITMAP)
        return Script_RuntimeError("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                                   "transparency from is a vector sprite");
    to->SetAlphaFromSprite(*from);
}

// Gives three answers: -1 when there was no sprite, 1 when it was deleted, 0 when Sprite_Delete
// did not delete it.
BUILTIN(F_SpriteDelete) {
    ArgView a(argc, args);
    const CSprite* s = Bounded(a);
    if (!s) {
        result.SetReal(-1);
        return;
    }
    result.SetReal(Sprite_Delete(s->spriteIndex) ? 1 : 0);
}

namespace sprite_builtins_cpp {

// A vector sprite file (".qzs" in any case).
bool IsVectorSpriteFile(const char* name) {
    // Only the text from the last dot on counts: "hero.v2.QZS" matches, while "hero.qzs.png" ends
    // in ".png" and does not. A null name or one without a dot is simply no vector file.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return dot && Ascii_EqualNoCase(dot, ".qzs");
}

bool Sprite_IsSkeletonFile(const char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    // The length test keeps the pointer inside the string, since the ending takes five characters.
    // For "a.json" n is 6, so the comparison starts at index 1, on ".json". A null name has length
    // 0 and fails the test.
    return n > 4 && Ascii_EqualNoCase(name + n - 5, ".json");
}


// A new vector sprite from a file's bytes; -1 (and no slot taken) when they do not read.
int32_t Sprite_AddVectorFile(const std::vector<uint8_t>& bytes, int32_t xorigin, int32_t yorigin) {
    {
        // The bytes are first read into a throwaway sprite, because a slot taken for bad data
        // would shift the indices of later sprites. The inner braces end its life before the real
        // slot is made, and the same bytes are then read a second time into that slot.
        CSprite trial;
        if (!Sprite_LoadVectorData(trial, bytes.data(), bytes.size(), xorigin, yorigin)) return -1;
    }
    const int32_t index = Sprite_AddNew();
    CSprite* s = Sprite_FromIndex(index);
    // From here on the slot exists, so its index is returned whatever happens; only the trial
    // above can give -1.
    if (!s || !Sprite_LoadVectorData(*s, bytes.data(), bytes.size(), xorigin, yorigin)) return index;
    s->spriteType = SPRITE_VECTOR;
    return index;
}

}  // namespace sprite_builtins_cpp

BUILTIN(F_SpriteAdd) {
    ArgView a(argc, args);
    // Read from the last argument to the first: the file name last.
    const int32_t yorigin = a.Int32(5), xorigin = a.Int32(4);
    const bool smooth = a.Int32(3) > 0, removeBack = a.Int32(2) > 0;
    const int32_t frames = a.Int32(1);
    const char* name = a.String(0);
    int32_t index = -1;
    if (Sprite_IsUrl(name)) {
        // An empty sprite now; the download fills it.
        index = Sprite_AddNew();
        // The record holds all that is needed to build the sprite later, with the two switches
        // packed into flag bits. It names the sprite by index, which is why the slot has to exist
        // before the download starts.
        SpriteAddRecord record{index, frames, xorigin, yorigin,
                               (removeBack ? SPRITE_ADD_REMOVE_BACK : 0) | (smooth ? SPRITE_ADD_SMOOTH : 0)};
        // If no download can be started, nothing will ever fill the slot, so it is given back and
        // the script gets -1.
        if (!g_SpriteBuiltinServices.httpGet || !g_SpriteBuiltinServices.httpGet(name, record)) {
            Sprite_Delete(index);
            index = -1;
        }
    } else {
        std::vector<uint8_t> bytes;
        // A skeleton file pair (tried first outside the table, so that a failure takes no slot);
        // a ".json" that is no skeleton goes on as an image file.
        if (Sprite_IsSkeletonFile(name)) {
            // Frame count, background removal and smoothing have no part in a skeleton sprite;
            // only the origin is carried over. It is set after Sprite_SetSkeleton has made the
            // slot a skeleton sprite.
            if (std::unique_ptr<SkeletonSpriteData> skeleton = Skeleton_LoadFilePair(name)) {
                index = Sprite_AddNew();
                if (CSprite* s = Sprite_FromIndex(index)) {
                    Sprite_SetSkeleton(*s, std::move(skeleton));
                    s->xorigin = xorigin, s->yorigin = yorigin;
                }
                result.InitRef(REFTYPE_SPRITE, uint32_t(index));
                return;
            }
        }
        // A vector sprite file: its data from the head word on.
        if (name && IsVectorSpriteFile(name) && g_SpriteBuiltinServices.readFile &&
            g_SpriteBuiltinServices.readFile(name, &bytes)) {
            // Returns here even when the data did not read, so a broken vector file is never tried
            // as an image.
            index = Sprite_AddVectorFile(bytes, xorigin, yorigin);
            result.InitRef(REFTYPE_SPRITE, uint32_t(index));
            return;
        }
        // The ending is tested again because a vector file whose read failed falls through to this
        // point. It must not be read as an image, and index stays -1.
        if (name && !IsVectorSpriteFile(name) && g_SpriteBuiltinServices.readFile &&
            g_SpriteBuiltinServices.readFile(name, &bytes))
            index = Sprite_AddFromImage(bytes.data(), uint32_t(bytes.size()), frames, removeBack, smooth, xorigin, yorigin,
                                        false);
    }
    // A failed load still yields a sprite reference, one holding -1 (4294967295 as unsigned), so a
    // script has to test the value and not the type.
    result.InitRef(REFTYPE_SPRITE, uint32_t(index));
}

// Returns a slot index at once while the contents arrive later. An index of -1 means that no slot
// was taken: the name was null, the file could not be read, or a vector file did not parse.
BUILTIN(F_SpriteAddExt) {
    ArgView a(argc, args);
    // Read from the last argument to the first: the file name last.
    const bool prefetch = a.Has(4) && a.Bool(4);
    const int32_t yorigin = a.Int32(3), xorigin = a.Int32(2);
    const int32_t frames = a.Int32(1);
    const char* name = a.String(0);
    int32_t index = -1;
    if (Sprite_IsUrl(name)) {
        // The slot comes first because the request stores its index, and the request comes before
        // the download because the download reports back by request id. Unlike in F_SpriteAdd, a
        // download that cannot start leaves the slot in place: the script already relies on the
        // event to learn how the load ended.
        index = Sprite_AddNew();
        const int32_t id = SpriteLoad_Queue(name, index, frames, xorigin, yorigin, prefetch);
        if (!g_SpriteBuiltinServices.httpGetForRequest || !g_SpriteBuiltinServices.httpGetForRequest(name, id))
            SpriteLoad_OnDataLoaded(id, 0, nullptr, 0);  // ends through the event, as a failed download
    } else if (name && Sprite_IsSkeletonFile(name)) {
        // A skeleton file pair: read and parsed on workers, its pages read by the manager, the
        // sprite built on a later step and reported by the event.
        std::vector<uint8_t> bytes;
        // This read only shows whether the file is there; the bytes are dropped, and
        // SpriteLoad_QueueSkeleton starts a load of its own from the path. A file that cannot be
        // read posts the event with sprite -1 and status -3, and takes no slot.
        if (!g_SpriteBuiltinServices.readFile || !g_SpriteBuiltinServices.readFile(name, &bytes)) {
            SpriteLoad_PostEvent(name, -1, 0, -3);
        } else {
            index = Sprite_AddNew();
            SpriteLoad_QueueSkeleton(name, index, xorigin, yorigin, prefetch);
        }
    } else if (name) {
        // Read before a slot is made, so that a missing file leaves the next index free.
        std::vector<uint8_t> bytes;
        if (!g_SpriteBuiltinServices.readFile || !g_SpriteBuiltinServices.readFile(name, &bytes)) {
            SpriteLoad_PostEvent(name, -1, 0, -3);
        } else if (IsVectorSpriteFile(name)) {
            // Read at once; only a failure is reported.
            index = Sprite_AddVectorFile(bytes, xorigin, yorigin);
            // Status -4 marks a file that was read but did not parse, as opposed to -3 for one
            // that could not be read. A vector file that loads posts no event, so its index is the
            // only sign of success.
            if (index < 0) SpriteLoad_PostEvent(name, -1, 0, -4);
        } else {
            index = Sprite_AddNew();
            // The request is queued while the arguments are worked out, so it can already be found
            // by id when SpriteLoad_OnFileRead looks for it. A file that was read but is empty
            // also takes this path, and its request ends in the no-data state with the slot kept.
            SpriteLoad_OnFileRead(std::move(bytes), SpriteLoad_Queue(name, index, frames, xorigin, yorigin, prefetch));
        }
    }
    result.InitRef(REFTYPE_SPRITE, uint32_t(index));
}

namespace sprite_builtins_cpp {

// A rectangle of a surface as an image, or false when it cannot be read.
bool ReadSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, TBitmap* out) {
    // The hook must deliver exactly four bytes per pixel: a 16 by 8 rectangle needs 512 bytes. Any
    // other size is refused, since the row copies below trust that length. The image is left
    // untouched on failure.
    std::vector<uint8_t> rgba;
    if (w <= 0 || h <= 0 || !g_SpriteBuiltinServices.readSurface ||
        !g_SpriteBuiltinServices.readSurface(surface, x, y, w, h, &rgba) || rgba.size() != size_t(w) * size_t(h) * 4)
        return false;
    out->SetFormat(7);
    out->SetWidth(w);
    out->SetHeight(h);
    for (int32_t row = 0; row < h; ++row) {
        uint8_t* line = nullptr;
        int32_t pitch = 0;
        // Rows are copied one by one through the pointer each Lock gives, so the image's rows need
        // not lie back to back in memory. Row 2 of a 16 pixel wide image is taken from byte 128. A
        // row that gives no pointer is skipped.
        out->Lock(row, &line, &pitch);
        if (line) std::memcpy(line, rgba.data() + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    }
    return true;
}

// The existence hook is handed over as the test to use and is not called here; whether it is set
// is left to RefChecked.
int32_t SurfaceArgument(const ArgView& a, int32_t n) {
    return a.RefChecked(n, REFTYPE_SURFACE, g_SpriteBuiltinServices.surfaceExists, false);
}

}  // namespace sprite_builtins_cpp

BUILTIN(F_SpriteCreateFromSurface) {
    ArgView a(argc, args);
    // The slot first: it is the answer whatever the surface gives.
    const int32_t index = Sprite_AddNew();
    result.SetReal(index);
    const int32_t surface = SurfaceArgument(a, 0);
    const int32_t x = a.Int32(1), y = a.Int32(2), w = a.Int32(3), h = a.Int32(4);
    const bool removeBack = a.Int32(5) > 0, smooth = a.Int32(6) > 0;
    const int32_t xorigin = a.Int32(7), yorigin = a.Int32(8);
    TBitmap image;
    // A failed read leaves an empty sprite behind an index that the script has already been given,
    // and no error is raised here.
    if (!ReadSurface(surface, x, y, w, h, &image)) return;
    if (CSprite* s = Sprite_FromIndex(index))
        s->SetFromBitmap(&image, 1, removeBack, smooth, false, xorigin, yorigin, !removeBack);
}

BUILTIN(F_SpriteAddFromSurface) {
    ArgView a(argc, args);
    CSprite* s = Bounded(a);
    const int32_t surface = SurfaceArgument(a, 1);
    const int32_t x = a.Int32(2), y = a.Int32(3), w = a.Int32(4), h = a.Int32(5);
    const bool removeBack = a.Int32(6) > 0, smooth = a.Int32(7) > 0;
    // The missing sprite is tested only after all arguments have been read, so a bad surface
    // reference is still checked when the sprite is bad too.
    if (!s) return;
    if (s->spriteType != SPRITE_BITMAP) return Script_RuntimeError("sprite_add_from_surface: not supported with vector sprites");
    // New frames are added to the bitmaps the sprite holds itself. A sprite drawn only from
    // texture pages has none, and duplicating it first is the way the message points to.
    if (s->frameBitmaps.empty())
        return Script_RuntimeError("sprite_add_from_surface() requires the destination sprite to have been duplicated");
    TBitmap image;
    if (!ReadSurface(surface, x, y, w, h, &image)) return;
    s->AddFrameFromBitmap(&image, removeBack, smooth, !removeBack);
    MarkDirty(s);
}

BUILTIN(F_SpriteReplace) {
    ArgView a(argc, args);
    CSprite* s = Bounded(a);
    if (!s) {
        result.SetReal(-1);
        return;
    }
    const char* name = a.String(1);
    const int32_t frames = a.Int32(2);
    const bool removeBack = a.Int32(3) > 0, smooth = a.Int32(4) > 0;
    const int32_t xorigin = a.Int32(5), yorigin = a.Int32(6);
    // False is the answer from here on unless a path below succeeds, so the early returns need not
    // set it themselves.
    result.SetReal(0);
    if (Sprite_IsUrl(name)) {
        // Replaced when the download ends; false now.
        SpriteAddRecord record{s->spriteIndex, frames, xorigin, yorigin,
                               SPRITE_ADD_PRECISE | SPRITE_ADD_REPLACE | (removeBack ? SPRITE_ADD_REMOVE_BACK : 0) |
                                   (smooth ? SPRITE_ADD_SMOOTH : 0)};
        // The return value is ignored: if the download cannot start, the sprite simply keeps its
        // present contents, and the script gets false as it does for one that did start.
        if (g_SpriteBuiltinServices.httpGet) g_SpriteBuiltinServices.httpGet(name, record);
        return;
    }
    if (Sprite_IsSkeletonFile(name)) {
        // A skeleton file pair replaces the sprite's contents; its name and index stay.
        if (std::unique_ptr<SkeletonSpriteData> skeleton = Skeleton_LoadFilePair(name)) {
            // Name and index are saved before Free and written back after the new contents are in,
            // so the slot keeps its identity. The pair is loaded before Free, so a ".json" that is
            // no skeleton leaves the old contents alone and goes on to the image path.
            const char* keptName = s->name;
            const int32_t keptIndex = s->spriteIndex;
            s->Free();
            Sprite_SetSkeleton(*s, std::move(skeleton));
            s->name = keptName, s->spriteIndex = keptIndex;
            s->xorigin = xorigin, s->yorigin = yorigin;
            result.SetReal(1);
            MarkDirty(s);
            return;
        }
    }
    std::vector<uint8_t> bytes;
    if (!name || !g_SpriteBuiltinServices.readFile || !g_SpriteBuiltinServices.readFile(name, &bytes)) return;
    // Only a successful load marks the instances; a failed one leaves the result at 0.
    if (Sprite_LoadImage(*s, bytes.data(), uint32_t(bytes.size()), frames, removeBack, smooth, xorigin, yorigin, true)) {
        result.SetReal(1);
        MarkDirty(s);
    }
}

BUILTIN(F_SpriteDuplicate) {
    ArgView a(argc, args);
    const CSprite* s = Bounded(a);
    if (!s) {
        result.SetReal(-1);
        return;
    }
    // Only bitmap sprites get past these two tests. Each test has its own message, so the script
    // learns which kind it passed.
    if (s->spriteType == SPRITE_VECTOR) return Script_RuntimeError("sprite_duplicate: not supported for vector sprites");
    if (s->spriteType == SPRITE_SKELETON)
        return Script_RuntimeError("sprite_duplicate: not supported for skeleton based sprites");
    result.SetReal(Sprite_Duplicate(s->spriteIndex));
}

namespace sprite_builtins_cpp {

// The checks of assign and merge, in their order; the two sprites or nulls after the error.
bool PairChecks(const char* what, const char* missing, CSprite* to, CSprite* from) {
    if (!to || !from) {
        // The text is passed as an argument and not as the format, so a percent sign in it would
        // be printed as it stands.
        Script_RuntimeError("%s", missing);
        return false;
    }
    // The order decides which message appears: both sprites are tested for the vector kind before
    // either is tested for the skeleton kind. With a skeleton destination and a vector source, the
    // first row does not match and the second does, so the script reads about the vector source.
    const struct {
        const CSprite* sprite;
        int32_t type;
        const char* text;
    } checks[] = {
        {to, SPRITE_VECTOR, "not supported for vector sprites - destination sprite is a vector sprite"},
        {from, SPRITE_VECTOR, "not supported for vector sprites - source sprite is a vector sprite"},
        {to, SPRITE_SKELETON, "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {from, SPRITE_SKELETON, "not supported for skeleton based sprites - source sprite is a skeleton sprite"},
    };
    for (const auto& c : checks)
        if (c.sprite->spriteType == c.type) {
            Script_RuntimeError("%s: %s", what, c.text);
            return false;
        }
    return true;
}

}  // namespace sprite_builtins_cpp

BUILTIN(F_SpriteAssign) {
    ArgView a(argc, args);
    CSprite* to = Bounded(a, 0);
    CSprite* from = Bounded(a, 1);
    if (!PairChecks("sprite_assign", "Cannot assign to or from non-existing sprite", to, from)) return;
    // Works on table indices, not on the two pointers. PairChecks has already raised an error for
    // a missing or unsuitable sprite, so this message is only about the assignment itself failing.
    if (!Sprite_Assign(to->spriteIndex, from->spriteIndex)) Script_RuntimeError("Error assigning a sprite.");
}

BUILTIN(F_SpriteMerge) {
    ArgView a(argc, args);
    CSprite* to = Bounded(a, 0);
    CSprite* from = Bounded(a, 1);
    if (!PairChecks("sprite_merge", "Cannot merge to or from non-existing sprite", to, from)) return;
    to->AddFromSprite(*from);
}

BUILTIN(F_SpriteSave) {
    ArgView a(argc, args);
    const CSprite* s = Bounded(a);
    const int32_t frame = a.Int32(1);
    const char* name = a.String(2);
    if (!s) return;
    if (s->spriteType != SPRITE_BITMAP) return Script_RuntimeError("sprite_save: not supported for vector sprites");
    if (!name) return;
    // The frame number is passed on as the script gave it, with no range check here.
    Sprite_SaveFrame(*s, frame, name);
}

BUILTIN(F_SpriteSaveStrip) {
    ArgView a(argc, args);
    const CSprite* s = Bounded(a);
    const char* name = a.String(1);
    // These cases end quietly, before the kind is tested: a vector sprite with no frames raises no
    // error, one with frames does.
    if (!s || s->frameCount <= 0 || !name) return;
    if (s->spriteType != SPRITE_BITMAP) return Script_RuntimeError("sprite_save_strip: not supported for vector sprites");
    Sprite_SaveStrip(*s, name);
}

BUILTIN(F_SpriteNineSliceCreate) {
    // The result may hold an earlier value, which has to be released before the new struct takes
    // its place.
    result.Free();
    result.InitObject(CNineSliceData::Create());
}

BUILTIN(F_SpriteGetNineSlice) {
    ArgView a(argc, args);
    if (!a.ExpectText(1, "Invalid number of arguments to sprite_get_nineslice() - should be 1 argument")) return;
    CSprite* s = Bounded(a);
    if (!s) {
        DebugConsole.Output("Sprite id %d not found\n", a.Int32(0));
        result.SetReal(-1);
        return;
    }
    // Settings that did not come from a script are not a collected object and cannot be handed to
    // one. They are copied into a struct once, and that struct replaces them on the sprite, so
    // later calls find it and skip this step.
    if (!s->nineSlice || !s->nineSlice->Collected()) {
        // Plain settings become a script struct carrying the same values.
        s->SetNineSlice(s->nineSlice ? CNineSliceData::CreateCopy(*s->nineSlice) : CNineSliceData::Create());
    }
    result.Free();
    // The script gets the sprite's own struct and not a copy, so what it changes there changes the
    // sprite.
    result.InitObject(s->nineSlice);
}

BUILTIN(F_SpriteSetNineSlice) {
    ArgView a(argc, args);
    if (!a.ExpectText(2, "Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments")) return;
    // This is the answer on every path below, success included, so a script cannot use it to tell
    // whether the settings were taken.
    result.SetReal(-1);
    CSprite* s = Bounded(a);
    if (!s) {
        DebugConsole.Output("Sprite id %d not found\n", a.Int32(0));
        return;
    }
    // The object is looked at before the number, so -1 is only considered when the argument is no
    // object at all. -1 clears the settings; an object of another kind or any other number just
    // prints the message.
    QZObjectBase* object = a[1].AsObject();
    if (object && object->objectKind == OBJECT_KIND_NINE_SLICE) {
        s->SetNineSlice(static_cast<CNineSliceData*>(object));
    } else if (!object && a.Int32(1) == -1) {
        s->SetNineSlice(nullptr);
    } else {
        DebugConsole.Output("Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
    }
}

namespace sprite_builtins_cpp {

// The pages a bitmap sprite's frames lie on, in frame order.
std::vector<int32_t> FramePages(const CSprite& s) {
    // Gives one entry per frame, repeats included, so three frames on one page name that page
    // three times. Call it for bitmap sprites only: the frame count of a skeleton sprite can be
    // 2147483647, and this loop would run through all of it.
    std::vector<int32_t> pages;
    for (int32_t f = 0; f < s.frameCount; ++f) pages.push_back(s.GetFrameTPE(f).page);
    return pages;
}

// One sprite of prefetch or flush: 0 when done, -1 for a kind that has no pages here (the walk of
// the multi forms stops there).
int32_t Residency(const CSprite* s, int32_t id, const char* name, bool prefetch) {
    if (!s) {
        DebugConsole.Output("%s: Sprite id %d not found\n", name, id);
        // A missing sprite counts as done, so one stale id in an array does not keep the sprites
        // after it from being handled.
        return 0;
    }
    if (s->spriteType == SPRITE_VECTOR) {
        DebugConsole.Output("%s: not supported for vector sprites (sprite id %d)\n", name, id);
        return -1;
    }
    std::vector<int32_t> pages;
    if (s->spriteType == SPRITE_SKELETON) {
        if (!s->skeleton || !s->skeleton->IsValid()) {
            DebugConsole.Output("%s: spine sprite does not have skeleton (sprite id %d)\n", name, id);
            return -1;
        }
        // Its atlas pages, each as a bitmap frame's page.
        for (int32_t n = 0; n < s->skeleton->GetPageCount(); ++n) {
            const int32_t page = s->skeleton->GetPageTexture(n);
            // A bad atlas page is reported and left out, while the sprite's other pages are still
            // handled.
            if (page < 0)
                DebugConsole.Output("%s: spine sprite atlas texture not valid (sprite id %d)\n", name, id);
            else
                pages.push_back(page);
        }
    } else {
        pages = FramePages(*s);
    }
    // A page that only borrows the loading placeholder's texture is neither put on the device nor
    // taken off it: the texture is not its own.
    int32_t group = -1;
    // Frames without a page have a negative number and are passed over. When no page could be
    // prepared, group is still -1 as it goes to TextureGroup_UpdateStatus.
    for (int32_t page : pages) {
        if (page < 0) continue;
        if (prefetch) {
            if (TexturePage* p = Texture_Resolve(page, true, true, false, true); p && p->texture && !p->borrowed) {
                group = p->group;
                GR_Texture_Prepare(p->texture);
            }
        } else if (TexturePage* p = Texture_Find(page); p && p->texture && !p->borrowed) {
            GR_Texture_Flush(p->texture);
        }
    }
    if (prefetch) TextureGroup_UpdateStatus(group);
    // A skeleton sprite is done, but ends a walk of the multi forms.
    return s->spriteType == SPRITE_SKELETON ? -1 : 0;
}

void ResidencyMulti(RValue& result, const ArgView& a, const char* name, bool prefetch) {
    if (a.Kind(0) != VALUE_ARRAY || !a[0].arr) {
        DebugConsole.Output("%s: parameter should be array of sprite indices\n", name);
        result.SetReal(-1);
        return;
    }
    const RefArray* array = a[0].arr;
    // Only an array that claims entries but has no storage is refused. An empty one passes, runs
    // the loop zero times and gives 0.
    if (!array->elements && array->length > 0) {
        DebugConsole.Output("%s: array parameter invalid\n", name);
        result.SetReal(-1);
        return;
    }
    // One flush before the walk covers all its sprites: draws still waiting in the batch may need
    // pages that are about to leave the device. A prefetch takes nothing away, so it needs none.
    if (!prefetch) VertexBuilder_Flush();
    for (int32_t i = 0; i < array->length; ++i) {
        const int32_t id = Arg_GetRef(array->elements, i, REFTYPE_SPRITE, true);
        // The walk stops at the first negative answer, and what was done before stays done. For
        // bitmap, vector, bitmap, the first is handled, the second prints its message, the third
        // is never reached, and the result is -1.
        if (Residency(Sprite_FromIndex(id), id, name, prefetch) < 0) {
            result.SetReal(-1);
            return;
        }
    }
    result.SetReal(0);
}

}  // namespace sprite_builtins_cpp

BUILTIN(F_SpritePrefetch) {
    ArgView a(argc, args);
    const int32_t id = a.Ref(0, REFTYPE_SPRITE, true);
    // A skeleton sprite gives -1 here even when its pages were prepared, and a missing sprite
    // gives 0, so the number does not show success by itself. The messages on the console tell
    // more.
    result.SetReal(Residency(Sprite_FromIndex(id), id, "sprite_prefetch", true));
}

BUILTIN(F_SpriteFlush) {
    ArgView a(argc, args);
    const int32_t id = a.Ref(0, REFTYPE_SPRITE, true);
    // What the batch holds is drawn before the pages leave the device.
    VertexBuilder_Flush();
    result.SetReal(Residency(Sprite_FromIndex(id), id, "sprite_flush", false));
}

BUILTIN(F_SpritePrefetchMulti) {
    ResidencyMulti(result, ArgView(argc, args), "sprite_prefetch_multi", true);
}

BUILTIN(F_SpriteFlushMulti) {
    ResidencyMulti(result, ArgView(argc, args), "sprite_flush_multi", false);
}

// Ties the script names to the routines above. The number in a row matches how many arguments its
// routine takes, the optional ones included: sprite_add_ext has 5 although its prefetch flag may
// be left out. A routine that starts reading another argument needs its row changed too.
void Sprite_RegisterFunctions(bool version2) {
    // In the order of the resource table's sprite family.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"sprite_exists", F_SpriteExists, 1},
        {"sprite_get_name", F_SpriteGetName, 1},
        {"sprite_get_number", F_SpriteGetNumber, 1},
        {"sprite_get_width", F_SpriteGetWidth, 1},
        {"sprite_get_height", F_SpriteGetHeight, 1},
        {"sprite_get_xoffset", F_SpriteGetXOffset, 1},
        {"sprite_get_yoffset", F_SpriteGetYOffset, 1},
        {"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1},
        {"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1},
        {"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1},
        {"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1},
        {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1},
        {"sprite_collision_mask", F_SpriteCollisionMask, 9},
        {"sprite_set_cache_size", F_SpriteSetCacheSize, 2},
        {"sprite_set_cache_size_ext", F_SpriteSetCacheSizeExt, 3},
        {"font_set_cache_size", F_FontSetCacheSize, 2},  // the fonts' row sits among the sprites'
        {"sprite_get_tpe", F_SpriteGetTpe, 2},
        {"sprite_set_offset", F_SpriteSetOffset, 3},
        {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2},
        {"sprite_set_bbox", F_SpriteSetBBox, 5},
        {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2},
        {"sprite_add", F_SpriteAdd, 6},
        {"sprite_add_ext", F_SpriteAddExt, 5},
        {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9},
        {"sprite_add_from_surface", F_SpriteAddFromSurface, 8},
        {"sprite_replace", F_SpriteReplace, 7},
        {"sprite_save_strip", F_SpriteSaveStrip, 2},
        {"sprite_delete", F_SpriteDelete, 1},
        {"sprite_duplicate", F_SpriteDuplicate, 1},
        {"sprite_assign", F_SpriteAssign, 2},
        {"sprite_merge", F_SpriteMerge, 2},
        {"sprite_save", F_SpriteSave, 3},
        {"sprite_prefetch", F_SpritePrefetch, 1},
        {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1},
        {"sprite_flush", F_SpriteFlush, 1},
        {"sprite_flush_multi", F_SpriteFlushMulti, 1},
    };
    // Only for version-2 data, in their place among the others.
    static constexpr BuiltinFunctionEntry kVersion2Rows[] = {
        {"sprite_set_speed", F_SpriteSetSpeed, 3},
        {"sprite_get_speed_type", F_SpriteGetSpeedType, 1},
        {"sprite_get_speed", F_SpriteGetSpeed, 1},
    };
    // Kept apart from the version-2 rows because these are registered for every version.
    static constexpr BuiltinFunctionEntry kNineSliceRows[] = {
        {"sprite_get_nineslice", F_SpriteGetNineSlice, 1},
        {"sprite_set_nineslice", F_SpriteSetNineSlice, 2},
        {"sprite_nineslice_create", F_SpriteNineSliceCreate, 0},
    };
    Builtins_Register(kRows);
    if (version2) Builtins_Register(kVersion2Rows);
    Builtins_Register(kNineSliceRows);
}
