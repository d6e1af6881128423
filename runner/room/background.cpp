/*
 * Turns the background chunk of the data file into a table of records addressed by asset index,
 * and answers lookups by index or name. Background_Load empties the table and refills it, checking
 * each offset against the file image before reading through it. Chunk records keep the offset of a
 * page entry. Runner-made ones get pixels through SetBitmap, then a texture, then an entry of
 * their own, in that order. Destroying a record releases its texture and entry, so clearing the
 * table is enough to free everything.
 */
#include "runner/room/background.h"

#include <cmath>
#include <memory>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/error.h"

double g_RoomStepFps = 0;

namespace background_cpp {

// A null record marks an undefined index. Such slots stay in the table so that later indexes do
// not shift.
struct Entry {
    std::unique_ptr<CBackground> record;
    std::string name;
};
// The vector is made on first use and never deleted, so no texture is unloaded by static
// destruction at exit. Background_FreeAll or Background_ReleaseAll has to empty it.
std::vector<Entry>& Table() {
    static auto* table = new std::vector<Entry>();
    return *table;
}

// Tiles a tileset may declare (frames x tiles words follow the record).
constexpr uint64_t kMaxTileWords = uint64_t(1) << 24;

// Returns false so that a reader can report and leave in one statement.
bool Fail(int32_t index, const char* what) {
    DebugConsole_Output("BGND: background %d: %s\n", index, what);
    return false;
}

}  // namespace background_cpp

using namespace background_cpp;

// Defined here and not in the header because the unique_ptr members point to types that are only
// forward declared there.
CBackground::CBackground() = default;
CBackground::~CBackground() { Clear(); }

TexturePageEntry* CBackground::PageEntry() const {
    if (pageEntry != 0) return TPE_FromFileOffset(pageEntry);
    return ownEntry.get();
}

// The page entry's handle wins over the raw texture, so a bitmap-backed background answers
// differently before and after MakeOwnPageEntry.
int32_t CBackground::GetTexture() const {
    if (const TexturePageEntry* entry = PageEntry()) return TPE_Handle(entry);
    return texture;
}

// Only the pixels and the size change. The texture and the owned entry stay those of the old
// bitmap until CreateTexture and MakeOwnPageEntry run again. Null pixels give a size of 0 x 0.
void CBackground::SetBitmap(std::unique_ptr<CBitmap32> pixels) {
    bitmap = std::move(pixels);
    width = bitmap ? bitmap->GetWidth() : 0;
    height = bitmap ? bitmap->GetHeight() : 0;
}

void CBackground::CreateTexture() {
    // The old handle goes first, since the new one overwrites the field and nothing else remembers
    // it. An absent or invalid bitmap therefore ends with -1.
    UnloadTexture();
    if (!bitmap || !bitmap->IsValid()) return;
    uint8_t* pixels = nullptr;
    const int32_t size = bitmap->GetBuffer(&pixels);
    texture = Texture_CreateFromPixels(bitmap->GetWidth(), bitmap->GetHeight(), pixels, uint32_t(size), kTexFormatRGBA8);
    if (texture >= 0 && preload) Texture_Prefetch(texture);
}

void CBackground::FreeOwnEntry() {
    if (!ownEntry) return;
    // A script may still hold the entry's handle: it names nothing from now on.
    TPE_ForgetHandle(ownEntry.get());
    ownEntry.reset();
}

void CBackground::MakeOwnPageEntry() {
    if (pageEntry != 0) return;
    // The old entry is dropped even when no new one can be made, so it never outlives a bitmap or
    // texture that is gone.
    FreeOwnEntry();
    if (!bitmap || texture < 0) return;
    const int16_t w = int16_t(bitmap->GetWidth()), h = int16_t(bitmap->GetHeight());
    ownEntry = std::make_unique<TexturePageEntry>(TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(texture)});
}

void CBackground::UnloadTexture() {
    if (texture >= 0) Texture_Unload(texture);
    texture = -1;
}

void CBackground::Clear() {
    bitmap.reset();
    // The entry names the texture, so it goes before the texture is unloaded.
    FreeOwnEntry();
    UnloadTexture();
    width = height = 0;
    transparent = smooth = preload = false;
    pageEntry = 0;
    tileWidth = tileHeight = tileHSeparator = tileVSeparator = tileColumns = frameCount = tileCount = 0;
    collisionSprite = -1;
    frameLength = 0;
    tileFrames.clear();
}

// Frames wrap in both directions. With 4 frames per tile, tile 3 at frame 5.7 floors to 5, wraps
// to 1 and reads element 1 + 4 * 3 = 13. Frame -1 leaves a remainder of -1, which becomes 3.
int32_t CBackground::TileAt(uint32_t tile, double frame) const {
    if (!IsTileset() || tile >= uint32_t(tileCount)) return 0;
    int64_t f = int64_t(std::floor(frame)) % frameCount;
    if (f < 0) f += frameCount;
    return tileFrames[size_t(f) + size_t(frameCount) * tile];
}

// Every tile has its separator on both sides, so the step is the tile size plus two separators.
// With 32 x 32 tiles, separators of 2 and 8 columns, tile 10 is column 2 of row 1: left is 2 * 36
// + 2 = 74 and top is 36 + 2 = 38.
bool CBackground::TileRect(int32_t k, int32_t* left, int32_t* top) const {
    if (tileColumns <= 0) return false;
    *left = (k % tileColumns) * (tileWidth + 2 * tileHSeparator) + tileHSeparator;
    *top = (k / tileColumns) * (tileHeight + 2 * tileVSeparator) + tileVSeparator;
    return true;
}

bool Background_Load(const uint8_t* body, uint32_t length) {
    Background_FreeAll();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0, count = 0;
    // The body holds a count and then one 4-byte offset per background. The product is taken in 64
    // bits because a count of 0x40000000 would wrap to 0 in 32 bits and pass.
    if (!image.OffsetOf(body, length, &bodyAt) || length < 4 || !image.U32(bodyAt, &count) ||
        uint64_t(count) * 4 > length - 4) {
        DebugConsole_Output("BGND: background count does not fit the chunk\n");
        return false;
    }
    auto& table = Table();
    table.resize(count);
    const bool layered = DataFile_Header().version2;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &at);
        // A zero offset is an undefined background, not an error, and its slot stays empty.
        if (at == 0) continue;
        // Covers the six words read below, which is why the results of those reads are not
        // checked.
        if (!image.Has(at, 24)) return Fail(int32_t(i), "record runs past the end");
        auto b = std::make_unique<CBackground>();
        uint32_t nameAt = 0, word = 0;
        int32_t format = 0;
        image.U32(at, &nameAt);
        const char* name = image.Text(nameAt);
        if (!name) return Fail(int32_t(i), "name is not a text inside the file");
        image.U32(at + 4, &word), b->transparent = word != 0;
        image.U32(at + 8, &word), b->smooth = word != 0;
        image.U32(at + 12, &word), b->preload = word != 0;
        image.U32(at + 16, &b->pageEntry);
        image.I32(at + 20, &format);
        if (b->pageEntry != 0) {
            // The page entry's full frame size: its int16 fields at 16 and 18.
            uint32_t size = 0;
            // One word holds both halves, width in the low one. 0x00F00140 gives 320 x 240.
            if (!image.U32(uint64_t(b->pageEntry) + 16, &size)) return Fail(int32_t(i), "page entry runs past the end");
            b->width = int32_t(int16_t(size & 0xFFFF));
            b->height = int32_t(int16_t(size >> 16));
        }
        if (layered && format > 1) {
            // Eight 32-bit fields from 24 to 55 and the 64-bit frame length at 56 make 64 bytes,
            // with the tile ids right after.
            if (!image.Has(at, 64)) return Fail(int32_t(i), "tileset runs past the end");
            image.I32(at + 24, &b->tileWidth);
            image.I32(at + 28, &b->tileHeight);
            image.I32(at + 32, &b->tileHSeparator);
            image.I32(at + 36, &b->tileVSeparator);
            image.I32(at + 40, &b->tileColumns);
            image.I32(at + 44, &b->frameCount);
            image.I32(at + 48, &b->tileCount);
            image.I32(at + 52, &b->collisionSprite);
            uint32_t lo = 0, hi = 0;
            image.U32(at + 56, &lo);
            image.U32(at + 60, &hi);
            b->frameLength = uint64_t(hi) << 32 | lo;
            // Negative counts must go before the multiplication, where the unsigned casts would
            // turn them into huge values.
            if (b->frameCount < 0 || b->tileCount < 0) return Fail(int32_t(i), "tileset counts are negative");
            const uint64_t words = uint64_t(b->frameCount) * uint64_t(b->tileCount);
            if (words > kMaxTileWords || !image.Has(uint64_t(at) + 64, words * 4))
                return Fail(int32_t(i), "tile frames run past the end");
            b->tileFrames.resize(size_t(words));
            // The file keeps all frames of tile 0, then those of tile 1, the same layout TileAt
            // indexes.
            for (uint64_t k = 0; k < words; ++k) image.I32(uint64_t(at) + 64 + 4 * k, &b->tileFrames[size_t(k)]);
        }
        // Stored only once the whole record has been read. A failure leaves this slot empty and
        // keeps the earlier records.
        table[i].record = std::move(b);
        table[i].name = name;
    }
    return true;
}

void Background_FreeAll() { Table().clear(); }

void Background_ReleaseAll() { Table().clear(); }

// Null for an index out of range and for an empty slot. The record lives on the heap, so the
// pointer survives growth of the table, but not replacement or clearing of its slot.
CBackground* Background_FromIndex(int32_t index) {
    auto& table = Table();
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)].record.get() : nullptr;
}

bool Background_IsDefined(int32_t index) { return Background_FromIndex(index) != nullptr; }

// The text belongs to the table, so the pointer must not be kept across a change to the table.
const char* Background_GetName(int32_t index) {
    return Background_FromIndex(index) ? Table()[size_t(index)].name.c_str() : "<undefined>";
}

// The lowest index wins when names repeat.
int32_t Background_FindByName(const char* name) {
    if (!name) return -1;
    auto& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].record && table[i].name == name) return int32_t(i);
    return -1;
}

int32_t Background_Count() { return int32_t(Table().size()); }

// Appends to the list without clearing it.
void Background_CollectIds(std::vector<int32_t>& out) {
    auto& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].record) out.push_back(int32_t(i));
}

// Replaces and destroys a record already at the index. Adding at 5 to a table of 3 leaves 3 and 4
// undefined.
CBackground* Background_Add(int32_t index, const char* name) {
    if (index < 0) return nullptr;
    auto& table = Table();
    if (size_t(index) >= table.size()) table.resize(size_t(index) + 1);
    table[size_t(index)].record = std::make_unique<CBackground>();
    table[size_t(index)].name = name ? name : "";
    return table[size_t(index)].record.get();
}

void Background_InitTextures() {
    for (Entry& entry : Table())
        if (CBackground* background = entry.record.get()) {
            // The texture comes first, since MakeOwnPageEntry stores its handle and makes nothing
            // while it is -1. Chunk records have no bitmap and pass through both calls without
            // gaining either.
            background->CreateTexture();
            background->MakeOwnPageEntry();
        }
}
