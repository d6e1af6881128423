/*
 * Keeps the table of texture pages, addressed by index, and the entries that refer to those pages.
 * MakePage ties a device texture to a slot from TexturePage_Alloc; Texture_Resolve later asks
 * Texture_RequestLoad for the page's own texture and, failing that, lends it one from the loading
 * sprite or the fallback image. A page either owns its texture or has borrowed set, and a borrowed
 * texture is not deleted through the borrower. Entries are reached by file offset, by handle or
 * through the embedded image table. Run TexturePage_LoadFileEntries and Texture_LoadEmbeddedImages
 * before Texture_FindFallback, so that the fallback can pick up the shared entry.
 */
#include "runner/graphics/texture_page.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_load_manager.h"

TexturePlaceholderServices g_TexturePlaceholderServices;

namespace texture_page_cpp {

// Held by pointer so that a TexturePage* stays good while the vector grows. Slots are reused
// rather than erased, which keeps the other indices stable.
std::vector<std::unique_ptr<TexturePage>> g_pages;
// Entries handed out as handles, and the data file's entries by offset.
std::vector<const TexturePageEntry*> g_entryHandles;
std::vector<std::unique_ptr<TexturePageEntry>> g_fileEntries;
// Points into g_fileEntries without owning, so the two are always cleared together.
std::unordered_map<uint32_t, TexturePageEntry*> g_fileEntryByOffset;
// "EMBI": each image's name, its entry's file offset and a copy of the entry for when "TPAG" does
// not list it.
struct Embedded {
    // The name points into the data file's image, which must outlive this table; the entry points
    // at copy or at the shared entry.
    EmbeddedImage image;
    uint32_t entryOffset = 0;
    // On the heap, so image.entry stays right when the table is moved.
    std::unique_ptr<TexturePageEntry> copy;
};
std::vector<Embedded> g_embedded;
// Index into g_embedded, or -1 when there is no fallback.
int32_t g_fallback = -1;

// Little-endian, read byte by byte so p needs no alignment: 2C 01 00 00 gives 300.
uint32_t EmbiWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The page a page that cannot be drawn borrows from the fallback image, or -1.
int32_t FallbackPage(int32_t page) {
    const EmbeddedImage* fallback = Texture_Fallback();
    // The fallback's own page gets -1, as it cannot borrow from itself.
    if (!fallback || !fallback->entry || fallback->entry->page == page) return -1;
    return fallback->entry->page;
}

// Without a texture the page's own size stands in, so width and height must be set first. A size
// of zero or less gives a texel of 1 instead of a division by zero; 256 gives 1/256.
void SetDeviceSize(TexturePage& p, DeviceTexture* t) {
    p.deviceWidth = int16_t(t ? t->width : p.width);
    p.deviceHeight = int16_t(t ? t->height : p.height);
    p.texelWidth = p.deviceWidth > 0 ? 1.0f / float(p.deviceWidth) : 1.0f;
    p.texelHeight = p.deviceHeight > 0 ? 1.0f / float(p.deviceHeight) : 1.0f;
}

int32_t MakePage(DeviceTexture* t, int32_t width, int32_t height) {
    const int32_t index = TexturePage_Alloc();
    TexturePage& p = *g_pages[size_t(index)];
    p.texture = t;
    p.width = int16_t(width);
    p.height = int16_t(height);
    SetDeviceSize(p, t);
    // Until valid is set, Texture_Find does not see the slot and TexturePage_Alloc may hand it out
    // again.
    p.valid = true;
    p.borrowed = false;
    if (t) t->pageIndex = index;
    return index;
}

}  // namespace texture_page_cpp

using namespace texture_page_cpp;

// Takes the first invalid slot, reset to defaults, before growing the table. The caller has to set
// valid itself, as MakePage does.
int32_t TexturePage_Alloc() {
    for (size_t i = 0; i < g_pages.size(); ++i)
        if (!g_pages[i]->valid) {
            *g_pages[i] = TexturePage{};
            return int32_t(i);
        }
    g_pages.push_back(std::make_unique<TexturePage>());
    return int32_t(g_pages.size() - 1);
}

int32_t TexturePage_Count() { return int32_t(g_pages.size()); }

TexturePage* Texture_Find(int32_t page) {
    if (page < 0 || size_t(page) >= g_pages.size() || !g_pages[size_t(page)]->valid) return nullptr;
    return g_pages[size_t(page)].get();
}

// Data is taken as raw texels when its size matches exactly and as an image file when its first
// bytes say so. With 4 bytes per texel, 16 by 16 raw needs 1024 bytes; 1000 bytes of no known kind
// match neither way and give -1.
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* data, uint32_t size, int32_t format) {
    if (width <= 0 || height <= 0 || !data) return -1;
    // Multiplied in 64 bits so that large sizes do not wrap around and match by accident.
    const uint64_t rawSize = uint64_t(width) * uint64_t(height) * uint64_t(Surface_FormatPixelSize(format));
    // Raw texels that happen to begin like an image file stay raw unless that file's size reader
    // accepts them; an exact size alone does not decide.
    bool encoded = Image_KindOf(data, size) != kImageUnknown && Image_KindOf(data, size) != kImageRaw;
    if (encoded && size == rawSize) {
        int32_t w = -1, h = -1;
        switch (Image_KindOf(data, size)) {
            case kImagePNG: encoded = PNG_DecodeForTexture(data, size, &w, &h); break;
            case kImageGIF: encoded = GIF_DecodeForTexture(data, size, &w, &h); break;
            case kImageJPEG: encoded = JPEG_DecodeForTexture(data, size, &w, &h); break;
            default: break;
        }
    }
    DeviceTexture* t = nullptr;
    if (!encoded && size == rawSize) {
        TextureImageInfo info;
        t = GR_Texture_CreateFromPixels(data, size, width, height, &info, format);
    } else if (encoded) {
        TextureImageInfo info;
        t = Texture_DecodeImage(data, size, &info, format, true, true);
        if (t && t->format == 0) {  // no decoder could read its size: nothing to draw
            GR_Texture_Delete(t);
            return -1;
        }
    }
    if (!t) return -1;
    // The page keeps the size asked for, while SetDeviceSize records the texture's real one; the
    // UV size comes from the ratio of the two.
    return MakePage(t, width, height);
}

int32_t Texture_CreateFromImage(const uint8_t* blob, uint32_t size) {
    TextureImageInfo info;
    DeviceTexture* t = Texture_DecodeImage(blob, size, &info, kTexFormatRGBA8, true, true);
    if (t && t->format == 0) {
        GR_Texture_Delete(t);
        return -1;
    }
    if (!t) return -1;
    return MakePage(t, t->width, t->height);
}

int32_t Texture_CreateFromChunkImage(const uint8_t* blob, uint32_t size, bool noDownscale) {
    // No data still makes a valid page, without a texture, so the index exists before anything is
    // loaded. Its 1 by 1 size is a filler that Texture_CreateFromChunkEntry replaces.
    if (!blob) {
        const int32_t index = MakePage(nullptr, 1, 1);
        return index;
    }
    TextureImageInfo info;
    DeviceTexture* t = Texture_DecodeImage(blob, size, &info, kTexFormatRGBA8, !noDownscale, false);
    if (!t) return -1;
    return MakePage(t, t->width, t->height);
}

int32_t Texture_CreateFromChunkEntry(const TextureEntry& entry) {
    const int32_t index = Texture_CreateFromChunkImage(entry.dataLength ? entry.data : nullptr, entry.dataLength,
                                                       (entry.flags & 1) != 0);
    TexturePage* p = Texture_Find(index);
    if (!p) return index;
    // A filePage other than -1 makes Texture_Unload keep the slot, so the page can be loaded again
    // under the same index.
    p->filePage = int32_t(entry.index);
    p->groupSlot = int32_t(entry.groupIndex);
    p->mipLevels = int32_t(entry.levels);
    if (!p->texture) {
        p->width = p->deviceWidth = entry.width;
        p->height = p->deviceHeight = entry.height;
        p->texelWidth = entry.width > 0 ? 1.0f / float(entry.width) : 1.0f;
        p->texelHeight = entry.height > 0 ? 1.0f / float(entry.height) : 1.0f;
    } else if (entry.levels > 0) {
        p->texture->flags |= kTexMarkedForMips;
        p->texture->maxMipLevel = int32_t(entry.levels);
    }
    return index;
}

int32_t TexturePage_AddDeviceTexture(DeviceTexture* texture, int32_t width, int32_t height) {
    return MakePage(texture, width, height);
}

int32_t Texture_CreateTarget(int32_t width, int32_t height, bool renderTarget, bool extra, int32_t format) {
    uint32_t flags = 0;
    // extra counts only together with renderTarget, and so does the depth buffer.
    if (renderTarget) flags = kCreateRenderTarget | kCreateDepth | (extra ? 8u : 0u);
    DeviceTexture* t = GR_Texture_Create(width, height, 0, flags, format);
    return MakePage(t, width, height);
}

// Starts a load when the page has no texture of its own and says whether the page can be used.
// With reportTrue the answer is mostly just that the page exists, so the caller must still check
// its texture. force gets past implicit loading being off, and synchronous runs the load to its
// end now.
bool Texture_RequestLoad(int32_t page, bool reportTrue, bool force, bool synchronous, bool byGroup) {
    TexturePage* p = Texture_Find(page);
    if (!p) return false;
    // A lambda because it is asked again after the request: a load that is not stepwise may have
    // filled in the texture by then.
    auto owned = [&] { return p->texture && !p->borrowed; };
    // The common case answers from the page alone, with no lock and nothing made.
    if (!force && !p->internal && !TextureLoadManager::ImplicitLoading()) return reportTrue || owned();
    const bool stepwise = TextureLoadManager::Asynchronous() && !synchronous;
    const TextureGroup* group = byGroup ? TextureGroup_Get(p->group) : nullptr;
    if (group && group->type != 0) {
        // Trusts the group's flag without looking at the page, which is why Texture_Unload clears
        // it.
        if (group->loaded) return true;
        TextureLoadManager::RequestGroup(p->group, stepwise);
        // reportTrue is not consulted here: a page whose group is still loading answers false
        // until it has its own texture.
        return owned();
    }
    if (!owned()) TextureLoadManager::RequestPage(page, stepwise);
    return reportTrue || owned();
}

// Tries the page itself, then the loading sprite's page, then the fallback page, and returns null
// when none can serve. The result is always the page asked for, never the lender, so its own sizes
// stay in use with a borrowed texture.
TexturePage* Texture_Resolve(int32_t page, bool reportTrue, bool force, bool synchronous, bool byGroup) {
    TexturePage* p = Texture_Find(page);
    if (!p) return nullptr;
    if (Texture_RequestLoad(page, reportTrue, force, synchronous, byGroup)) return p;
    // While it loads, the page borrows the loading placeholder's texture when the game set one.
    const int32_t sprite = TextureLoadManager::LoadingSprite();
    const int32_t holder = sprite >= 0 && g_TexturePlaceholderServices.spriteFirstPage
                               ? g_TexturePlaceholderServices.spriteFirstPage(sprite)
                               : -1;
    // Forced, so the placeholder loads even with implicit loading off. reportTrue lets a page
    // without a texture through, hence the check below; a lender that is itself borrowing is
    // refused, so each loan leads straight to an owner.
    if (holder >= 0 && holder != page && Texture_RequestLoad(holder, true, true, false, false)) {
        const TexturePage* h = Texture_Find(holder);
        if (h && h->texture && !h->borrowed) {
            p->texture = h->texture;
            p->borrowed = true;
            return p;
        }
    }
    const int32_t fallback = FallbackPage(page);
    if (fallback >= 0 && Texture_RequestLoad(fallback, false, true, false, false)) {
        const TexturePage* f = Texture_Find(fallback);
        if (f && f->texture && !f->borrowed) {
            p->texture = f->texture;
            p->borrowed = true;
            return p;
        }
    }
    return nullptr;
}

DeviceTexture* Texture_GetDeviceTexture(int32_t page) {
    const TexturePage* p = Texture_Resolve(page, false, false, false, true);
    // A placeholder is not passed off as the page's own texture.
    return p && !p->borrowed ? p->texture : nullptr;
}

void Texture_Unload(int32_t page) {
    TexturePage* p = Texture_Find(page);
    if (!p) return;
    if (p->texture && !p->borrowed) {
        // Pages that borrowed it must not keep a texture that is gone.
        for (auto& other : g_pages)
            if (other->borrowed && other->texture == p->texture) {
                other->texture = nullptr;
                other->borrowed = false;
            }
        GR_Texture_Delete(p->texture);
        p->texture = nullptr;
    }
    // Otherwise Texture_RequestLoad would keep answering true for this page and not load it again.
    if (TextureGroup* group = TextureGroup_Get(p->group)) group->loaded = false;
    // Pages made at run time give up their slot here, and TexturePage_Alloc may reuse the index
    // for another page.
    if (p->filePage == -1) p->valid = false;
}

void Texture_UpdateGroupStatus(int32_t page) {
    if (const TexturePage* p = Texture_Find(page)) TextureGroup_UpdateStatus(p->group);
}

// Forces the load even with implicit loading off. A borrowed texture is not prepared, as it
// belongs to another page.
void Texture_Prefetch(int32_t page) {
    TexturePage* p = Texture_Resolve(page, false, true, false, true);
    if (!p) return;
    if (p->texture && !p->borrowed) GR_Texture_Prepare(p->texture);
    TextureGroup_UpdateStatus(p->group);
}

void Texture_FlushPage(int32_t page) {
    const TexturePage* p = Texture_Find(page);
    if (!p) return;
    TextureLoadManager::CancelTextureRequests(page, true);
    if (p->texture && !p->borrowed) GR_Texture_Flush(p->texture);
}

bool Texture_IsReady(int32_t page) {
    const TexturePage* p = Texture_Find(page);
    return p && p->texture && !p->borrowed && (p->texture->flags & kTexResident);
}

void Texture_DeleteAll() {
    // Borrowers are skipped, or their owner's texture would be deleted twice.
    for (auto& p : g_pages)
        if (p->valid && p->texture && !p->borrowed) GR_Texture_Delete(p->texture);
    g_pages.clear();
    g_entryHandles.clear();
    g_fileEntries.clear();
    g_fileEntryByOffset.clear();
    g_embedded.clear();
    g_fallback = -1;
}

// The same entry always gets the same handle; the third distinct entry gets kEntryHandleBase + 2.
int32_t TPE_Handle(const TexturePageEntry* entry) {
    if (!entry) return -1;
    for (size_t i = 0; i < g_entryHandles.size(); ++i)
        if (g_entryHandles[i] == entry) return kEntryHandleBase + int32_t(i);
    g_entryHandles.push_back(entry);
    return kEntryHandleBase + int32_t(g_entryHandles.size() - 1);
}

// The slot is emptied, not erased, since erasing would shift every later handle to another entry.
// The old handle then resolves to null.
void TPE_ForgetHandle(const TexturePageEntry* entry) {
    for (const TexturePageEntry*& slot : g_entryHandles)
        if (slot == entry) slot = nullptr;
}

TexturePageEntry* TPE_FromHandle(int32_t handle) {
    if (handle < kEntryHandleBase) return nullptr;
    const size_t index = size_t(handle - kEntryHandleBase);
    return index < g_entryHandles.size() ? const_cast<TexturePageEntry*>(g_entryHandles[index]) : nullptr;
}

namespace texture_page_cpp {

// The part of the device texture that the page covers: a page 1000 wide on a texture 1024 wide
// gives about 0.977. handle may be a page index or an entry handle, and anything that cannot be
// resolved gives 1.
float UVSize(int32_t handle, bool horizontal) {
    if (handle < 0) return 1.0f;
    int32_t page = handle;
    if (!Texture_RequestLoad(handle, true, false, false, true)) {
        // A number within the page table is a page that is free or whose group is still loading,
        // not an entry handle.
        if (handle < TexturePage_Count()) return 1.0f;
        const TexturePageEntry* entry = TPE_FromHandle(handle);
        if (!entry) return 1.0f;
        page = entry->page;
    }
    const TexturePage* p = Texture_Resolve(page, true, false, false, true);
    if (!p) return 1.0f;
    return horizontal ? float(p->width) * p->texelWidth : float(p->height) * p->texelHeight;
}

}  // namespace texture_page_cpp

float Texture_GetUVWidth(int32_t handle) { return UVSize(handle, true); }
float Texture_GetUVHeight(int32_t handle) { return UVSize(handle, false); }

// Frees the entries of an earlier call, so pointers to them must not be kept across it. Offsets
// without 22 readable bytes are skipped; for an offset listed twice the later entry is the one
// found.
void TexturePage_LoadFileEntries() {
    g_fileEntries.clear();
    g_fileEntryByOffset.clear();
    for (uint32_t offset : DataFile_PageEntries()) {
        if (!datafile::g_loaded.Has(offset, 22)) continue;
        auto entry = std::make_unique<TexturePageEntry>();
        std::memcpy(entry.get(), datafile::g_loaded.bytes + offset, 22);
        g_fileEntryByOffset[offset] = entry.get();
        g_fileEntries.push_back(std::move(entry));
    }
}

TexturePageEntry* TPE_FromFileOffset(uint32_t offset) {
    const auto it = g_fileEntryByOffset.find(offset);
    return it == g_fileEntryByOffset.end() ? nullptr : it->second;
}

// The body is a version word that must be 1, a count, then a name offset and an entry offset per
// image; a count of 2 needs 8 + 16 = 24 bytes. Offsets count from the start of image, and 0 means
// none.
bool Texture_LoadEmbeddedImages(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length) {
    g_embedded.clear();
    g_fallback = -1;
    if (!image || !body || length < 8 || body < image || uint64_t(body - image) + length > size) return false;
    if (EmbiWord(body) != 1) return false;
    const uint32_t count = EmbiWord(body + 4);
    if (uint64_t(count) * 8 + 8 > length) return false;
    // Filled on the side, so a bad record leaves g_embedded empty rather than half read.
    std::vector<Embedded> table(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t name = EmbiWord(body + 8 + 8 * i), entry = EmbiWord(body + 12 + 8 * i);
        Embedded& e = table[i];
        if (name != 0) {
            // The terminator must lie inside the file, because the search later runs strcmp and
            // strstr on the name.
            if (name >= size || !std::memchr(image + name, 0, size - name)) return false;
            e.image.name = reinterpret_cast<const char*>(image + name);
        }
        if (entry != 0) {
            if (uint64_t(entry) + 22 > size) return false;
            e.entryOffset = entry;
            e.copy = std::make_unique<TexturePageEntry>();
            std::memcpy(e.copy.get(), image + entry, 22);
            e.image.entry = e.copy.get();
        }
    }
    g_embedded = std::move(table);
    return true;
}

// The first match in file order wins, and images without a name are skipped. With bySubstring,
// name may appear anywhere in the image's name. The result points into g_embedded and lasts until
// that table is reloaded or cleared.
const EmbeddedImage* Texture_FindEmbeddedImage(const char* name, bool bySubstring) {
    if (!name) return nullptr;
    for (Embedded& e : g_embedded) {
        if (!e.image.name) continue;
        if (bySubstring ? std::strstr(e.image.name, name) != nullptr : std::strcmp(e.image.name, name) == 0) {
            // The entry "TPAG" made, when it lists this one: the same entry sprites draw.
            if (e.entryOffset)
                if (TexturePageEntry* shared = TPE_FromFileOffset(e.entryOffset)) e.image.entry = shared;
            return &e.image;
        }
    }
    return nullptr;
}

// Stored as an index rather than a pointer, so Texture_Fallback can check it against the current
// table.
void Texture_FindFallback() {
    g_fallback = -1;
    if (const EmbeddedImage* found = Texture_FindEmbeddedImage("fallbacktexture", true))
        for (size_t i = 0; i < g_embedded.size(); ++i)
            if (&g_embedded[i].image == found) g_fallback = int32_t(i);
}

const EmbeddedImage* Texture_Fallback() {
    return g_fallback >= 0 && size_t(g_fallback) < g_embedded.size() ? &g_embedded[size_t(g_fallback)].image : nullptr;
}
