/*
 * Turns the "TGIN" chunk into a table of groups and keeps each group's loaded, fetched and failed
 * flags in step with its pages. The chunk and the page table may arrive in either order; whichever
 * comes second has the groups' file page numbers mapped to page-table indices and the pages given
 * their group index. From then on the flags are recomputed from the pages by
 * TextureGroup_UpdateStatus and read by the status query, the load manager and the overlay. Names
 * and asset lists point into the data file image, so it must outlive the groups.
 */
#include "runner/graphics/texture_group.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_image.h"
#include "runner/datafile/data_file_services.h"
#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"

TextureGroupDebugServices g_TextureGroupDebugServices;

namespace texture_group_cpp {

// A group's position here is its index, which pages store in their group field. Pointers handed
// out by the look-ups go stale once a chunk load or TextureGroup_DeleteAll clears the vector.
std::vector<TextureGroup> g_groups;
int32_t g_debugLevel = 0;
// Set once the page lists hold page-table indices. A second mapping would treat those indices as
// file page numbers and look them up again.
bool g_remapped = false;

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A text at an offset of the image: null for offset 0; false when it does not end inside.
bool Text(const uint8_t* image, uint32_t size, uint32_t offset, const char** out) {
    *out = nullptr;
    if (offset == 0) return true;
    if (offset >= size || !std::memchr(image + offset, 0, size - offset)) return false;
    *out = reinterpret_cast<const char*>(image + offset);
    return true;
}

// A list (count, then count words) at an offset; offset 0 is an empty list.
bool List(const uint8_t* image, uint32_t size, uint32_t offset, int32_t* count, const uint8_t** entries) {
    *count = 0;
    *entries = nullptr;
    if (offset == 0) return true;
    // Summed in 64 bits: offset 0xFFFFFFFE plus 4 would wrap to 2 in 32 bits and pass.
    if (uint64_t(offset) + 4 > size) return false;
    const uint32_t n = Word(image + offset);
    if (uint64_t(offset) + 4 + uint64_t(n) * 4 > size || n > 0x7fffffff) return false;
    *count = int32_t(n);
    *entries = image + offset + 4;
    return true;
}

// Reached from the linkTextureGroups hook and from ReadChunk. It leaves the groups alone until
// they exist and again once they are mapped, so either chunk order ends in one mapping followed by
// one link.
void AfterPages() {
    TexturePage_LoadFileEntries();
    if (g_remapped || g_groups.empty()) return;
    TextureGroup_RemapPages(DataFile_TexturePageMap());
    TextureGroup_LinkPages();
}

bool ReadEmbedded(const uint8_t* body, uint32_t length) {
    return Texture_LoadEmbeddedImages(DataFile_Image(), DataFile_Size(), body, length);
}

// The step after the last chunk is shared: whatever another module put there runs after ours.
void (*g_afterChunksBefore)() = nullptr;
void AfterChunks() {
    Texture_FindFallback();
    if (g_afterChunksBefore) g_afterChunksBefore();
}

bool ReadChunk(const uint8_t* body, uint32_t length) {
    if (!TextureGroup_LoadChunk(DataFile_Image(), DataFile_Size(), body, length)) return false;
    // Read after the pages were made: link them now.
    if (!DataFile_TexturePageMap().empty()) AfterPages();
    return true;
}

}  // namespace texture_group_cpp

using namespace texture_group_cpp;

// The body holds a version, a count and that many offsets to 32-byte records: name, directory,
// extension, type, then the lists of pages, sprites, fonts and tilesets. Groups are built in a
// local vector and moved into the table only when the last one has parsed, so a bad record leaves
// the table empty, not half filled.
bool TextureGroup_LoadChunk(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length) {
    g_groups.clear();
    g_remapped = false;
    if (!image || !body || length < 8 || body < image || uint64_t(body - image) + length > size) {
        DebugConsole.Output("TGIN: the chunk is too short\n");
        return false;
    }
    const int32_t version = int32_t(Word(body));
    if (version > 1) return false;
    const uint32_t count = Word(body + 4);
    // Checked before the vector is sized, so the chunk's length bounds the allocation; 10 groups
    // need 48 bytes.
    if (uint64_t(count) * 4 + 8 > length) {
        DebugConsole.Output("TGIN: %u groups do not fit the chunk\n", count);
        return false;
    }
    std::vector<TextureGroup> groups(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Word(body + 8 + i * 4);
        TextureGroup& g = groups[i];
        bool ok = uint64_t(at) + 32 <= size;
        const uint8_t* r = ok ? image + at : nullptr;
        int32_t pages = 0;
        const uint8_t* pageList = nullptr;
        ok = ok && Text(image, size, Word(r), &g.name) && Text(image, size, Word(r + 4), &g.directory) &&
             Text(image, size, Word(r + 8), &g.extension) &&
             List(image, size, Word(r + 16), &pages, &pageList) &&
             List(image, size, Word(r + 20), &g.spriteCount, &g.sprites) &&
             List(image, size, Word(r + 24), &g.fontCount, &g.fonts) &&
             List(image, size, Word(r + 28), &g.tilesetCount, &g.tilesets);
        if (!ok) {
            DebugConsole.Output("TGIN: group %u lies outside the data file\n", i);
            return false;
        }
        if (!g.name) g.name = "";
        if (!g.extension) g.extension = "";
        g.type = int32_t(Word(r + 12));
        g.loaded = g.type == 0;
        for (int32_t k = 0; k < pages; ++k) g.pages.push_back(int32_t(Word(pageList + k * 4)));
    }
    g_groups = std::move(groups);
    return true;
}

// With map {4, 5, 6} a list 0, 2 becomes 4, 6. Numbers outside the map keep their value.
void TextureGroup_RemapPages(const std::vector<int32_t>& map) {
    for (TextureGroup& g : g_groups)
        for (int32_t& e : g.pages)
            if (e >= 0 && size_t(e) < map.size()) e = map[size_t(e)];
    g_remapped = true;
}

// Must follow the mapping, since Texture_Find takes page-table indices. A page listed by two
// groups ends up with the later one.
void TextureGroup_LinkPages() {
    for (size_t i = 0; i < g_groups.size(); ++i)
        for (int32_t page : g_groups[i].pages)
            if (TexturePage* p = Texture_Find(page)) {
                p->group = int32_t(i);
                p->internal = std::strncmp(g_groups[i].name, "__QZ__", 6) == 0;
            }
}

int32_t TextureGroup_Count() { return int32_t(g_groups.size()); }

TextureGroup* TextureGroup_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_groups.size() ? &g_groups[size_t(index)] : nullptr;
}

TextureGroup* TextureGroup_FindByName(const char* name, int32_t* index) {
    for (size_t i = 0; name && i < g_groups.size(); ++i)
        if (std::strcmp(g_groups[i].name, name) == 0) {
            if (index) *index = int32_t(i);
            return &g_groups[i];
        }
    if (index) *index = -1;
    return nullptr;
}

TextureGroup* TextureGroup_FindByTexture(int32_t page) {
    for (TextureGroup& g : g_groups)
        for (int32_t p : g.pages)
            if (p == page) return &g;
    return nullptr;
}

// Starts from the best case and lets each page take it back, so a group without pages counts as
// loaded and fetched. The failure mark is read before the missing-texture test, because a page
// that could not be loaded has no texture of its own and ends the walk there.
void TextureGroup_UpdateStatus(int32_t group) {
    TextureGroup* g = TextureGroup_Get(group);
    if (!g) return;
    g->loaded = g->fetched = true;
    g->failed = false;
    for (int32_t page : g->pages) {
        const TexturePage* p = Texture_Find(page);
        if (p && p->loadFailed) g->failed = true;
        // A borrowed texture is a placeholder's, so the page still counts as missing.
        if (!p || !p->texture || p->borrowed) {
            g->loaded = g->fetched = false;
            break;
        }
        if (!p->texture->gpu) g->fetched = false;
    }
}

// Reads the flags of the last TextureGroup_UpdateStatus rather than the pages. A queued request
// only turns 0 into 1: a loaded group reports 2 with or without one.
int32_t TextureGroup_GetStatus(int32_t group) {
    const TextureGroup* g = TextureGroup_Get(group);
    if (!g) return -1;
    if (g->fetched) return 3;
    const bool queued = TextureLoadManager::FindGroupRequest(group, false) >= 0;
    if (queued) return g->loaded ? 2 : 1;
    return g->loaded ? 2 : 0;
}

// Directory "tex", name "level", slot 2 and extension ".png" give "tex/level_2.png"; the extension
// has to bring its own dot.
void TextureGroup_PageFileName(int32_t page, char* out, size_t size) {
    const TexturePage* p = Texture_Find(page);
    const TextureGroup* g = p ? TextureGroup_Get(p->group) : nullptr;
    if (!g)
        std::snprintf(out, size, "texture_%d.qztex", p ? p->filePage : page);
    else if (g->directory && g->directory[0])
        std::snprintf(out, size, "%s/%s_%d%s", g->directory, g->name, p->groupSlot, g->extension);
    else
        std::snprintf(out, size, "%s_%d%s", g->name, p->groupSlot, g->extension);
}

// Pages still borrowing after the resolve are skipped, as preparing them would upload the
// placeholder instead; the final update records what was reached.
void TextureGroup_Prefetch(int32_t group) {
    const TextureGroup* g = TextureGroup_Get(group);
    if (!g) return;
    for (int32_t page : g->pages) {
        TexturePage* p = Texture_Resolve(page, false, true, false, true);
        if (p && p->texture && !p->borrowed) GR_Texture_Prepare(p->texture);
    }
    TextureGroup_UpdateStatus(group);
}

void TextureGroup_Flush(int32_t group) {
    const TextureGroup* g = TextureGroup_Get(group);
    if (!g) return;
    // Cancelled first, or a queued load could put a page back on the GPU after the flush.
    TextureLoadManager::CancelGroupRequests(group, true);
    for (int32_t page : g->pages)
        if (const TexturePage* p = Texture_Find(page); p && p->texture && !p->borrowed) GR_Texture_Flush(p->texture);
    TextureGroup_UpdateStatus(group);
}

bool TextureGroup_IsReady(int32_t group) {
    const TextureGroup* g = TextureGroup_Get(group);
    if (!g) return false;
    for (int32_t page : g->pages)
        if (!Texture_IsReady(page)) return false;
    return true;
}

void TextureGroup_DeleteAll() {
    g_groups.clear();
    g_remapped = false;
}

void TextureGroup_Install() {
    LoadGame_SetChunkReader(ChunkTag("TGIN"), ReadChunk);
    LoadGame_SetChunkReader(ChunkTag("EMBI"), ReadEmbedded);
    // On a second install the hook already holds AfterChunks; saving it as the previous one would
    // make it call itself without end.
    if (g_DataFileServices.afterChunks != AfterChunks) {
        g_afterChunksBefore = g_DataFileServices.afterChunks;
        g_DataFileServices.afterChunks = AfterChunks;
    }
    g_DataFileServices.linkTextureGroups = AfterPages;
}

int32_t Texture_DebugLevel() { return g_debugLevel; }
void Texture_SetDebugLevel(int32_t level) { g_debugLevel = level; }

namespace texture_group_cpp {

void LogTexture(const DeviceTexture* t, const char* what) {
    if (!t || t->pageIndex == -1) return;
    if (const TextureGroup* g = TextureGroup_FindByTexture(t->pageIndex))
        DebugConsole.Output("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what, g->name,
                            t->pageIndex, t->width, t->height);
    else if (g_debugLevel > 1)
        DebugConsole.Output("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, t->pageIndex,
                            t->width, t->height);
}

}  // namespace texture_group_cpp

void Texture_LogUnpacked(const DeviceTexture* texture) { LogTexture(texture, "unpacked"); }
void Texture_LogFlushed(const DeviceTexture* texture) { LogTexture(texture, "flushed"); }

void TextureGroup_DrawDebugInfo() {
    const TextureGroupDebugServices& d = g_TextureGroupDebugServices;
    if (!d.text) return;
    constexpr uint32_t kOutline = 0xFF000000u, kWhite = 0xFFFFFFFFu;
    const float line = d.lineHeight ? d.lineHeight() : 14.0f;
    auto width = [&](const char* text) { return d.textWidth ? d.textWidth(text) : 8.0f * float(std::strlen(text)); };
    d.text(10, 100, kOutline, kWhite, "Texture Group Info");
    float widest = 0;
    for (const TextureGroup& g : g_groups) widest = std::max(widest, width(g.name));
    // The status column clears the longest name by 20 pixels and never starts left of 210: a
    // widest name of 250 puts it at 280.
    const float column = 10 + std::max(200.0f, widest + 20);
    float y = 100 + 2 * line;
    d.text(10, y, kOutline, kWhite, "Name:");
    d.text(column, y, kOutline, kWhite, "Status:");
    for (size_t i = 0; i < g_groups.size(); ++i) {
        const TextureGroup& g = g_groups[i];
        if (std::strncmp(g.name, "__QZ__", 6) == 0) continue;
        y += line;
        const char* status = "Unknown";
        if (g.fetched) status = "Fetched";
        else if (TextureLoadManager::FindGroupRequest(int32_t(i), false) >= 0) status = g.loaded ? "Loaded" : "Loading";
        else status = g.loaded ? "Loaded" : "Unloaded";
        d.text(10, y, kOutline, kWhite, g.name);
        d.text(column, y, kOutline, kWhite, status);
    }
}
