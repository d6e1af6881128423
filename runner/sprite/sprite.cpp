/*
 * Keeps the process-wide table of sprites and fills it, either from the data file's "SPRT" chunk
 * or one empty run-time sprite at a time. Loading builds a whole new table from the entries,
 * reading for each the payload its type calls for, and swaps it in only once every entry has read.
 * Run-time sprites get their texture pages first and then page entries that refer to those pages;
 * sprites with file entries skip both steps. Frame lookups choose between these sources. Two
 * global counters move when slots change, so caches built elsewhere can tell that they are stale.
 */
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_epoch.h"
#include "runner/sprite/sprite_add_ext.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_header.h"
#include "runner/datafile/image_reader.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"

// Raised when the table changes and also by each CSprite::Free, so a reload in place of one sprite
// shows here even though the table's slots stay the same.
uint32_t g_SpriteSkeletonEpoch = 0;

namespace sprite_cpp {

// A filled slot holds its sprite and its name; the sprite's name field points at the slot's text.
struct SpriteSlot {
    // Held by pointer, so a CSprite* stays valid when the slot vector grows and moves its slots.
    std::unique_ptr<CSprite> sprite;
    // Also behind a pointer: a short std::string keeps its text inside itself, so by value the
    // text would move with the slot and leave the sprite's name field dangling.
    std::unique_ptr<std::string> name;
};

// Changes with every change of the table's slots or names (the name lookups' index follows it).
uint32_t g_namesVersion = 0;

// The three members must agree: pointers[i] mirrors slots[i].sprite, and byName gives the index a
// name is found under. Code that changes slots updates byName itself and then calls Sync.
struct SpriteTable {
    std::vector<SpriteSlot> slots;
    // The slots' sprites again, for the handle reads' table test.
    std::vector<void*> pointers;
    // Rebuilds the whole mirror, one entry per slot with null for an empty one. The resize may
    // move the array, so a pointer taken from Sprite_SlotTable before this call must be fetched
    // again.
    void Sync() {
        ++g_namesVersion;
        ++g_SpriteSkeletonEpoch;
        pointers.resize(slots.size());
        for (size_t i = 0; i < slots.size(); ++i) pointers[i] = slots[i].sprite.get();
    }
    std::unordered_map<std::string, int32_t> byName;
};

// Built on first use and never destroyed, so it works during static initialisation and no sprite
// destructor runs from it at process exit.
SpriteTable& SpriteTableRef() {
    static auto* table = new SpriteTable();
    return *table;
}

// The result is false in every case, which lets a reader report and fail in one return statement.
bool EntryMalformed(const char* what) {
    DebugConsole.Output("SPRT: sprite entry %s\n", what);
    return false;
}

// A frame count larger than this cannot be a list of entry offsets in any file under 4 GB.
constexpr uint32_t kMaxListWords = 0x3FFFFFFF;

bool ReadOffsetList(const ImageReader& image, uint64_t at, uint32_t count, std::vector<uint32_t>* out) {
    // Checked before the resize, so a corrupt count fails here instead of asking for gigabytes.
    // The range check also covers the reads in the loop, whose results are therefore not tested.
    if (count > kMaxListWords || !image.Has(at, uint64_t(count) * 4)) return false;
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) image.U32(at + 4ull * i, &(*out)[i]);
    return true;
}

// The skeleton block after a skeleton sprite's entry list (layout in skeleton_sprite_data.h's
// owner: version, unread word, JSON length, atlas length, then by version the page records).
// False only when the block runs past the image; skeleton data that does not build keeps the
// sprite with an invalid record and the banner.
bool ReadSkeletonBlock(CSprite& sprite, const char* name, const ImageReader& image, uint64_t at) {
    uint32_t version = 0, jsonLength = 0, atlasLength = 0;
    if (!image.U32(at, &version) || !image.U32(at + 8, &jsonLength) || !image.U32(at + 12, &atlasLength))
        return EntryMalformed("skeleton block runs past the end of the file");
    sprite.skeleton = std::make_unique<SkeletonSpriteData>();
    std::vector<SkeletonSpriteData::ChunkPage> pages;
    uint64_t text = 0;
    // Here the single page's three words sit between the lengths and the texts, so the texts start
    // at +28. In versions 2 and 3 a page count stands there, the texts start at +20 and the page
    // records follow them.
    if (version <= 1) {
        int32_t third = 0, pw = 0, ph = 0;
        if (!image.I32(at + 16, &third) || !image.I32(at + 20, &pw) || !image.I32(at + 24, &ph))
            return EntryMalformed("skeleton block runs past the end of the file");
        // The one page draws with the sprite's first entry when it has one.
        TexturePageEntry* entry = sprite.fileEntries.empty() ? nullptr : TPE_FromFileOffset(sprite.fileEntries[0]);
        pages.push_back({entry, pw, ph, third});
        text = at + 28;
    } else if (version <= 3) {
        uint32_t count = 0;
        if (!image.U32(at + 16, &count)) return EntryMalformed("skeleton block runs past the end of the file");
        text = at + 20;
        // With a JSON length of 1000 and an atlas length of 200 the records start at +1220, and
        // record 2 at +1244. The sums are done in 64 bits so that large lengths cannot wrap back
        // into the image.
        const uint64_t records = text + uint64_t(jsonLength) + uint64_t(atlasLength);
        if (count > kMaxListWords || !image.Has(records, uint64_t(count) * 12))
            return EntryMalformed("skeleton pages run past the end of the file");
        for (uint32_t i = 0; i < count; ++i) {
            SkeletonSpriteData::ChunkPage page;
            image.I32(records + 12ull * i, &page.width);
            image.I32(records + 12ull * i + 4, &page.height);
            image.I32(records + 12ull * i + 8, &page.third);
            // Pages pair with the sprite's entries by position; a page beyond the entry list keeps
            // a null entry.
            if (i < sprite.fileEntries.size()) page.entry = TPE_FromFileOffset(sprite.fileEntries[i]);
            pages.push_back(page);
        }
    }
    // Still 0 for a version above 3: no text is read, the record stays invalid and the banner
    // below is printed, but the sprite itself loads.
    if (text != 0) {
        if (!image.Has(text, uint64_t(jsonLength) + uint64_t(atlasLength)))
            return EntryMalformed("skeleton texts run past the end of the file");
        const uint8_t* base = DataFile_Image();
        sprite.skeleton->CreateFromChunk(base + text, jsonLength, base + text + jsonLength, atlasLength, pages);
    }
    if (!sprite.skeleton->IsValid()) {
        char message[1024];
        std::snprintf(message, sizeof message, "Spine Error Detected: %s - %s\n", name ? name : "",
                      skel::LastError().c_str());
        // The kit's last error now also names the sprite. Its old text was already copied into the
        // message, which is cut at 1023 characters.
        skel::ReplaceLastError(message);
        const std::string bang(77, '!');
        DebugConsole.Output("%s\n%s\n%s%s\n%s\n", bang.c_str(), bang.c_str(), message, bang.c_str(), bang.c_str());
    }
    return true;
}

}  // namespace sprite_cpp

using namespace sprite_cpp;

// The members are null until the sequence code fills them, so load and release are tested before
// each call here.
SpriteSequenceHooks g_SpriteSequenceHooks;
// Raised when LoadFromChunk attaches a sequence and lowered when Free lets it go; the two must
// stay paired.
int32_t g_SpritesWithFrameSequence = 0;

// std::fmod keeps the sign of a, hence the added b and the second fmod: -30 in 360 gives -30, then
// 330, then 330; -360 gives 0, then 360, then 0.
double Math_WrapFloat(double a, double b) {
    if (b <= 0 || (a >= 0 && a < b)) return a;
    return std::fmod(std::fmod(a, b) + b, b);
}

CSprite::~CSprite() { Free(); }

// Each id becomes -1 once unloaded, so calling this again, as the destructor does after
// Sprite_Delete, unloads nothing twice. The vector keeps its length.
void CSprite::FreeTexturePages() {
    for (int32_t& page : texturePages) {
        if (page >= 0) Texture_Unload(page);
        page = -1;
    }
}

// Touches only the masks built at run time; those read from the data file stay.
void CSprite::FreeBuiltMasks() {
    if (!masksBuilt) return;
    builtMasks.clear();
    masksBuilt = false;
}

void CSprite::Free() {
    ownedEntries.clear();
    ownsFrameEntries = false;
    frameBitmaps.clear();
    SetNineSlice(nullptr);
    // Has to come before the clear, which would lose the page ids and leave the pages loaded.
    FreeTexturePages();
    texturePages.clear();
    frameCount = 0;
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    width = height = 1;
    xorigin = yorigin = 0;
    transparent = true;
    smooth = false;
    preload = true;
    bboxMode = 0;
    collisionKind = 1;
    fileEntries.clear();
    FreeBuiltMasks();
    skeleton.reset();
    vector.reset();
    if (frameSequence) {
        if (g_SpriteSequenceHooks.release) g_SpriteSequenceHooks.release(frameSequence);
        frameSequence = nullptr;
        --g_SpritesWithFrameSequence;
    }
    // The text belongs to the table slot, so it is only let go here. Whoever refills the sprite
    // must set name and spriteIndex again.
    name = nullptr;
    spriteIndex = 0;
    spriteType = SPRITE_BITMAP;
    ++g_SpriteSkeletonEpoch;
}

// Reads a fixed header of 15 words, then optional words that depend on the layout, then the
// payload of the sprite's type. A false result can leave the sprite partly filled, so the caller
// has to discard it.
bool CSprite::LoadFromChunk(uint32_t entryAt) {
    const uint32_t at = entryAt;
    Free();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    if (!image.Has(at, 60)) return EntryMalformed("header runs past the end of the file");
    int32_t w[15];
    for (int k = 0; k < 15; ++k) image.I32(uint64_t(at) + 4u * k, &w[k]);
    width = w[1];
    height = w[2];
    // The box is stored as left, right, bottom, top, not in the order of the fields.
    bboxLeft = float(w[3]);
    bboxRight = float(w[4]);
    bboxBottom = float(w[5]);
    bboxTop = float(w[6]);
    transparent = w[7] != 0;
    smooth = w[8] != 0;
    preload = w[9] != 0;
    bboxMode = w[10];
    collisionKind = w[11];
    xorigin = w[12];
    yorigin = w[13];
    fromDataFile = true;

    const bool version2 = DataFile_Header().version2;
    uint64_t payload = uint64_t(at) + 60;
    uint32_t sequenceAt = 0, nineSliceAt = 0;
    // The last header word does two jobs: zero or more is the frame count of the short layout,
    // while a negative value announces a layout version and a sprite type in the next two words.
    bool legacy = w[14] >= 0;
    int32_t legacyFrames = w[14];
    if (!legacy) {
        int32_t layoutVersion = 0;
        if (!image.I32(payload, &layoutVersion) || !image.I32(payload + 4, &spriteType))
            return EntryMalformed("header runs past the end of the file");
        // Each optional field moves the payload on. Layout version 3 in a version2 file adds 8 + 8
        // + 4 + 4 bytes to the 60 of the header, so its payload starts 84 bytes into the entry.
        payload += 8;
        if (version2) {
            if (!image.F32(payload, &playbackSpeed) || !image.I32(payload + 4, &playbackSpeedType))
                return EntryMalformed("header runs past the end of the file");
            payload += 8;
            if (layoutVersion >= 2) {
                if (!image.U32(payload, &sequenceAt)) return EntryMalformed("header runs past the end of the file");
                payload += 4;
            }
            if (layoutVersion >= 3) {
                if (!image.U32(payload, &nineSliceAt)) return EntryMalformed("header runs past the end of the file");
                payload += 4;
            }
        }
    } else {
        spriteType = SPRITE_BITMAP;
    }

    if (spriteType == SPRITE_BITMAP) {
        uint32_t frames = 0;
        // A header count of 5 means five offsets follow at once. A count of 0 in a version2 file
        // means the real count is the next word, as it is in the extended layout of such files.
        // The extended layout without version2 has no frame list, and the mask count comes next.
        if (legacy && !(legacyFrames == 0 && version2)) {
            frames = uint32_t(legacyFrames);
        } else if (!legacy && !version2) {
            frames = 0;
        } else {
            if (!image.U32(payload, &frames)) return EntryMalformed("frame count runs past the end of the file");
            payload += 4;
        }
        if (!ReadOffsetList(image, payload, frames, &fileEntries))
            return EntryMalformed("frame list runs past the end of the file");
        payload += uint64_t(frames) * 4;
        frameCount = int32_t(frames);
        int32_t masks = 0;
        if (!image.I32(payload, &masks)) return EntryMalformed("mask count runs past the end of the file");
        payload += 4;
        if (masks >= 1) {
            if (width <= 0 || height <= 0) return EntryMalformed("has masks but no size");
            // One bit per pixel, with each row padded to whole bytes: two masks of 33 by 10 take
            // (33 + 7) >> 3 = 5 bytes a row, 50 a mask and 100 in all.
            const uint64_t bytes = uint64_t(masks) * uint64_t(height) * uint64_t((uint64_t(width) + 7) >> 3);
            if (!image.Has(payload, bytes)) return EntryMalformed("masks run past the end of the file");
            chunkMasks.assign(DataFile_Image() + payload, DataFile_Image() + payload + bytes);
            chunkMaskCount = masks;
            chunkMaskWidth = width;
            chunkMaskHeight = height;
            // True only when there is exactly one mask for each frame.
            perFrameMasks = masks == frameCount;
        } else {
            chunkMasks.clear();
            chunkMaskCount = 0;
        }
        ComputeRadius();
    } else if (spriteType == SPRITE_SKELETON) {
        uint32_t count = 0;
        if (!image.U32(payload, &count)) return EntryMalformed("payload runs past the end of the file");
        payload += 4;
        if (!ReadOffsetList(image, payload, count, &fileEntries))
            return EntryMalformed("page list runs past the end of the file");
        payload += uint64_t(count) * 4;
        // The largest int32_t, so the wrap in GetFrameTPE leaves ordinary frame numbers as they
        // are; numbers past the page list then give an empty reference.
        frameCount = 2147483647;
        uint32_t nameAt = 0;
        image.U32(entryAt, &nameAt);
        if (!ReadSkeletonBlock(*this, image.Text(nameAt), image, payload)) return false;
    } else if (spriteType == SPRITE_VECTOR) {
        // W, then (W >= 8) the entries holding the bitmap items' images, then the vector data.
        uint32_t first = 0;
        if (!image.U32(payload, &first)) return EntryMalformed("payload runs past the end of the file");
        payload += 4;
        if (first >= 8) {
            uint32_t count = 0;
            if (!image.U32(payload, &count)) return EntryMalformed("payload runs past the end of the file");
            payload += 4;
            if (!ReadOffsetList(image, payload, count, &fileEntries))
                return EntryMalformed("page list runs past the end of the file");
            payload += uint64_t(count) * 4;
        }
        frameCount = 0;
        // The position is compared first because the size passed on is an unsigned difference,
        // which would wrap to a huge value if the payload lay past the end.
        if (payload > DataFile_Size() ||
            !Sprite_LoadVectorData(*this, DataFile_Image() + payload, size_t(DataFile_Size() - payload), xorigin, yorigin))
            return EntryMalformed("vector data runs past the end of the file");
    } else {
        return EntryMalformed("has an unknown sprite type");
    }

    if (version2 && nineSliceAt != 0) {
        // Ten words: four borders, the switch and five tile modes. The record lies elsewhere in
        // the image, so it gets its own range check.
        if (!image.Has(nineSliceAt, 40)) return EntryMalformed("nine-slice record runs past the end of the file");
        CNineSliceData* slice = CNineSliceData::Create();
        int32_t v[10];
        for (int k = 0; k < 10; ++k) image.I32(uint64_t(nineSliceAt) + 4u * k, &v[k]);
        slice->left = v[0];
        slice->top = v[1];
        slice->right = v[2];
        slice->bottom = v[3];
        slice->enabled = v[4] != 0;
        for (int k = 0; k < 5; ++k) slice->tileModes[k] = v[5 + k];
        slice->dirty = true;
        SetNineSlice(slice);
    }
    // Without the hook the sequence is skipped and the sprite still loads. The offset passed on
    // steps over the record's leading word, and the origin that comes back replaces the header's,
    // with fractions dropped (15.7 becomes 15).
    if (version2 && sequenceAt != 0 && g_SpriteSequenceHooks.load) {
        float x = 0, y = 0;
        QZObjectBase* sequence =
            g_SpriteSequenceHooks.load(DataFile_Image(), DataFile_Size(), sequenceAt + 4u, &x, &y);
        if (!sequence) return EntryMalformed("frame sequence does not read");
        xorigin = int32_t(x);
        yorigin = int32_t(y);
        frameSequence = sequence;
        ++g_SpritesWithFrameSequence;
    }
    return true;
}

// Wraps the frame in both directions: with 4 frames, 5 gives 1, and -1 leaves a remainder of -1,
// which becomes 3. The test for no frames also keeps the remainder from dividing by zero. File
// entries win over the other sources, and an offset of 0 gives an empty reference without trying
// them.
SpriteFrameRef CSprite::GetFrameTPE(int32_t frame) const {
    SpriteFrameRef ref;
    if (spriteType == SPRITE_VECTOR || frameCount <= 0) return ref;
    int32_t i = frame % frameCount;
    if (i < 0) i += frameCount;
    if (!fileEntries.empty()) {
        if (size_t(i) < fileEntries.size() && fileEntries[size_t(i)] != 0) {
            ref.entry = TPE_FromFileOffset(fileEntries[size_t(i)]);
            if (ref.entry) ref.page = ref.entry->page;
        }
    } else if (ownsFrameEntries && size_t(i) < ownedEntries.size()) {
        // Points into the vector, so the reference holds only until BuildFrameEntries or Free
        // changes the entries.
        ref.entry = const_cast<TexturePageEntry*>(&ownedEntries[size_t(i)]);
        ref.page = ref.entry->page;
    } else if (size_t(i) < texturePages.size()) {
        ref.page = texturePages[size_t(i)];
    }
    return ref;
}

// Makes one page per frame bitmap. The old pages are unloaded first since the assign overwrites
// their ids. A frame without a bitmap or pixels keeps -1, so page numbers still line up with frame
// numbers.
void CSprite::CreateTextures() {
    FreeTexturePages();
    if (HasForeignEntries()) return;
    texturePages.assign(size_t(std::max(frameCount, 0)), -1);
    for (int32_t i = 0; i < frameCount; ++i) {
        if (size_t(i) >= frameBitmaps.size() || !frameBitmaps[size_t(i)]) continue;
        const CBitmap32& bitmap = *frameBitmaps[size_t(i)];
        uint8_t* pixels = nullptr;
        const int32_t bytes = bitmap.GetBuffer(&pixels);
        if (!pixels) continue;
        // Format 6: RGBA, 8 bits a channel.
        texturePages[size_t(i)] =
            Texture_CreateFromPixels(bitmap.GetWidth(), bitmap.GetHeight(), pixels, uint32_t(bytes), 6);
        if (preload && texturePages[size_t(i)] >= 0)
            Texture_RequestLoad(texturePages[size_t(i)], true, false, false, true);
    }
}

// Copies the page ids, so it must run after CreateTextures and again whenever the pages are
// remade. A missing bitmap still gets an entry, of size 0, to keep the indices equal to the frame
// numbers.
void CSprite::BuildFrameEntries() {
    if (HasForeignEntries()) return;
    ownedEntries.clear();
    for (size_t i = 0; i < frameBitmaps.size(); ++i) {
        TexturePageEntry e{};
        const int16_t w = frameBitmaps[i] ? int16_t(frameBitmaps[i]->GetWidth()) : int16_t(0);
        const int16_t h = frameBitmaps[i] ? int16_t(frameBitmaps[i]->GetHeight()) : int16_t(0);
        e.width = e.targetWidth = e.frameWidth = w;
        e.height = e.targetHeight = e.frameHeight = h;
        e.page = int16_t(i < texturePages.size() ? texturePages[i] : -1);
        ownedEntries.push_back(e);
    }
    ownsFrameEntries = true;
}

// --- the table ---

CSprite* Sprite_FromIndex(int32_t index) {
    // The sign is tested before the cast, which would turn -1 into a huge index. An empty slot
    // also gives null.
    auto& slots = SpriteTableRef().slots;
    return index >= 0 && size_t(index) < slots.size() ? slots[size_t(index)].sprite.get() : nullptr;
}

bool Sprite_Exists(int32_t index) { return Sprite_FromIndex(index) != nullptr; }

int32_t Sprite_Find(const char* name) {
    if (!name) return -1;
    const auto& byName = SpriteTableRef().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

// The text belongs to the slot, so the pointer is good only while that sprite stays in the table.
const char* Sprite_GetName(int32_t index) {
    if (!Sprite_Exists(index)) return "<undefined>";
    return SpriteTableRef().slots[size_t(index)].name->c_str();
}

// Counts empty slots too, which makes it the upper bound for indices; Sprite_CountUsed counts the
// sprites.
int32_t Sprite_Count() { return int32_t(SpriteTableRef().slots.size()); }

uint32_t Sprite_NamesVersion() { return g_namesVersion; }

int32_t Sprite_CountUsed() {
    int32_t used = 0;
    for (const SpriteSlot& slot : SpriteTableRef().slots) used += slot.sprite ? 1 : 0;
    return used;
}

// Appends in ascending order and leaves what the list already holds.
void Sprite_ListIndices(std::vector<int32_t>* out) {
    const auto& slots = SpriteTableRef().slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].sprite) out->push_back(int32_t(i));
}

// The index is the slot count, so gaps are not refilled: after deleting sprite 3 of 10, the next
// one is 10, named "__newsprite10". The new sprite has no frames yet.
int32_t Sprite_AddNew() {
    auto& table = SpriteTableRef();
    const int32_t index = int32_t(table.slots.size());
    SpriteSlot slot;
    slot.name = std::make_unique<std::string>("__newsprite" + std::to_string(index));
    slot.sprite = std::make_unique<CSprite>();
    slot.sprite->spriteIndex = index;
    slot.sprite->name = slot.name->c_str();
    table.byName[*slot.name] = index;
    table.slots.push_back(std::move(slot));
    table.Sync();
    return index;
}

bool Sprite_LoadChunk(const uint8_t* body, uint32_t length) {
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0, count = 0;
    // The body is a count followed by that many offsets, so 3 sprites need at least 16 bytes. The
    // length is tested against 4 before 4 is subtracted, as the unsigned result would otherwise
    // wrap.
    if (!image.OffsetOf(body, length, &bodyAt) || length < 4 || !image.U32(bodyAt, &count) ||
        uint64_t(count) * 4 > length - 4) {
        DebugConsole.Output("SPRT: sprite count does not fit the chunk\n");
        return false;
    }
    // Filled apart from the live table, so any failed return below leaves the current sprites in
    // place.
    SpriteTable fresh;
    fresh.slots.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4ull * i, &at);
        // An offset of 0 leaves an empty slot, and the sprites after it keep their indices.
        if (at == 0) continue;
        uint32_t nameAt = 0;
        image.U32(at, &nameAt);
        const char* name = image.Text(nameAt);
        if (!name) {
            DebugConsole.Output("SPRT: sprite %u has no name inside the file\n", i);
            return false;
        }
        auto sprite = std::make_unique<CSprite>();
        if (!sprite->LoadFromChunk(at)) {
            DebugConsole.Output("SPRT: sprite %u (%s) is malformed\n", i, name);
            return false;
        }
        SpriteSlot& slot = fresh.slots[i];
        slot.name = std::make_unique<std::string>(name);
        // Set after LoadFromChunk, which starts with Free and would reset both fields.
        sprite->spriteIndex = int32_t(i);
        sprite->name = slot.name->c_str();
        slot.sprite = std::move(sprite);
        // The first sprite of a name is the one found by it.
        fresh.byName.emplace(*slot.name, int32_t(i));
    }
    // Must precede the move, which carries the finished pointer array along. The sprites are on
    // the heap, so those addresses stay right.
    fresh.Sync();
    SpriteTableRef() = std::move(fresh);
    return true;
}

void* const* Sprite_SlotTable() { return SpriteTableRef().pointers.data(); }

// Empties the slot without removing it, so other sprites keep their indices. If sprites 2, 5 and 7
// share a name, deleting 2 makes the name find 5, while deleting 5 first leaves it finding 2.
bool Sprite_Delete(int32_t index) {
    auto& table = SpriteTableRef();
    if (!Sprite_Exists(index)) return false;
    // Its loads in flight end as cancelled rather than build into a freed slot.
    SpriteLoad_CancelSprite(index);
    SpriteSlot& slot = table.slots[size_t(index)];
    // A copy, because the slot's own text is destroyed before the name map is searched.
    const std::string name = *slot.name;
    slot.sprite->FreeTexturePages();
    slot.sprite.reset();
    slot.name.reset();
    // A later sprite of the same name is now the first of it.
    if (const auto it = table.byName.find(name); it != table.byName.end() && it->second == index) {
        table.byName.erase(it);
        for (size_t i = size_t(index) + 1; i < table.slots.size(); ++i)
            if (table.slots[i].name && *table.slots[i].name == name) {
                table.byName.emplace(name, int32_t(i));
                break;
            }
    }
    table.Sync();
    return true;
}

// Clears the slots before the allocator is changed, so the table's skeletons are destroyed under
// the allocator they have been using.
void Sprite_DeleteAll() {
    ++g_namesVersion;
    ++g_SpriteSkeletonEpoch;
    SpriteTableRef().pointers.clear();
    SpriteTableRef().slots.clear();
    SpriteTableRef().byName.clear();
    // The skeleton kit allocates from the runner's memory manager.
    skel::SetAllocator({[](size_t size) { return MemoryManager::Alloc(size, "Files/Sprite/Sprite_Main", __LINE__, false); },
                        [](void* block) { MemoryManager::Free(block); }});
}

// The order inside the loop matters, because the entries take their page ids from the pages just
// created.
void Sprite_InitTextures() {
    for (SpriteSlot& slot : SpriteTableRef().slots) {
        if (!slot.sprite) continue;
        slot.sprite->CreateTextures();
        slot.sprite->BuildFrameEntries();
    }
}

// Unlike Sprite_DeleteAll, this leaves the skeleton kit's allocator alone.
void Sprite_ReleaseAll() {
    for (SpriteSlot& slot : SpriteTableRef().slots)
        if (slot.sprite) slot.sprite->FreeTexturePages();
    ++g_namesVersion;
    ++g_SpriteSkeletonEpoch;
    SpriteTableRef().pointers.clear();
    SpriteTableRef().slots.clear();
    SpriteTableRef().byName.clear();
}
