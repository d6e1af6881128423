// Atlas text: pages (a name line, then "key: values" lines) and regions (a name line, then
// indented "key: values" lines); a blank line ends a page's regions.
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

// Read calls createPage and ~Atlas calls disposePage through this shared object. Each hook is
// tested before use, so an atlas can be parsed with neither set.
AtlasHooks g_AtlasHooks;

namespace atlas_cpp {

// Stripping '\r' lets text with CRLF line ends parse the same as LF text. A line of blanks comes
// back empty, which Read takes as the end of a page.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Up to four comma-separated integers; the count read.
int ReadInts(const std::string& values, int out[4]) {
    // Parsing stops at the first thing that is not a number, so "true" gives 0 and "10, 20" gives
    // 2. A fifth value is not read. Read compares this count with what each key needs.
    int n = 0;
    const char* p = values.c_str();
    while (*p && n < 4) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // strtol leaves end at p when it finds no digits. Without this return, the count would
        // climb on text that holds no number.
        if (end == p) return n;
        out[n++] = int(v);
        p = end;
        while (*p == ' ' || *p == ',') ++p;
    }
    return n;
}

}  // namespace atlas_cpp

// The body runs before the members are destroyed, so the hook still sees live pages.
Atlas::~Atlas() {
    if (g_AtlasHooks.disposePage)
        for (auto& page : pages) g_AtlasHooks.disposePage(page.get());
}

// Names must match exactly, and with duplicates the first region in file order wins. The atlas
// keeps ownership of the result.
AtlasRegion* Atlas::FindRegion(const std::string& name) {
    for (auto& r : regions)
        if (r->name == name) return r.get();
    return nullptr;
}

// Walks the text line by line, with page and region as the parser's state, then creates the pages
// and works out texture coordinates. A null directory counts as no prefix.
std::unique_ptr<Atlas> Atlas::Read(const char* text, size_t length, const char* directory, void* rendererObject) {
    using namespace atlas_cpp;
    auto atlas = std::make_unique<Atlas>();
    atlas->rendererObject = rendererObject;
    const std::string dir = directory ? directory : "";
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    size_t at = 0;
    int lineNumber = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != '\n' && text[end] != '\0') ++end;
        const std::string line = Trim(std::string(text + at, end - at));
        // A NUL inside the given length ends the text, but the line before it is still handled.
        const bool stop = end < length && text[end] == '\0';
        at = end + 1;
        ++lineNumber;
        if (line.empty()) {
            page = nullptr;
            region = nullptr;
        } else if (line.find(':') == std::string::npos) {
            // A line without a colon is a name. With no page open it starts a page, otherwise a
            // region of that page, so the blank line between pages is what tells the two apart.
            if (!page) {
                atlas->pages.push_back(std::make_unique<AtlasPage>());
                page = atlas->pages.back().get();
                page->name = line;
            } else {
                atlas->regions.push_back(std::make_unique<AtlasRegion>());
                region = atlas->regions.back().get();
                region->name = line;
                region->page = page;
            }
        } else {
            if (!page) {
                SetError("Atlas line " + std::to_string(lineNumber) + " has a value outside any page");
                return nullptr;
            }
            const size_t colon = line.find(':');
            const std::string key = Trim(line.substr(0, colon)), values = Trim(line.substr(colon + 1));
            int v[4] = {0, 0, 0, 0};
            const int n = ReadInts(values, v);
            // Until the first region name, values belong to the page. Unknown keys, and known ones
            // with the wrong number of values, are skipped without an error.
            if (!region) {
                if (key == "size" && n == 2) {
                    page->width = v[0];
                    page->height = v[1];
                }
            } else if (key == "rotate") {
                region->rotate = values == "true" || values == "90";
            } else if (key == "xy" && n == 2) {
                region->x = v[0], region->y = v[1];
            } else if (key == "size" && n == 2) {
                region->width = v[0], region->height = v[1];
            } else if (key == "bounds" && n == 4) {
                region->x = v[0], region->y = v[1], region->width = v[2], region->height = v[3];
            } else if (key == "orig" && n == 2) {
                region->originalWidth = v[0], region->originalHeight = v[1];
            } else if (key == "offset" && n == 2) {
                region->offsetX = v[0], region->offsetY = v[1];
            } else if (key == "offsets" && n == 4) {
                region->offsetX = v[0], region->offsetY = v[1];
                region->originalWidth = v[2], region->originalHeight = v[3];
            } else if (key == "index" && n == 1) {
                region->index = v[0];
            }
        }
        if (stop) break;
    }
    // The hooks wait until the whole text has parsed, so they see the page sizes. The path string
    // is a temporary that lasts just for the call.
    for (auto& p : atlas->pages) {
        if (g_AtlasHooks.createPage) g_AtlasHooks.createPage(p.get(), (dir + p->name).c_str(), atlas.get());
    }
    // This pass follows the hooks, so a page size set by createPage is the one used here.
    for (auto& r : atlas->regions) {
        // No original size means nothing was trimmed, so the packed size stands in.
        if (r->originalWidth == 0) r->originalWidth = r->width;
        if (r->originalHeight == 0) r->originalHeight = r->height;
        // A page without a size divides by 1, which avoids division by zero and leaves the
        // coordinates in pixels.
        const float w = r->page->width > 0 ? float(r->page->width) : 1.0f;
        const float h = r->page->height > 0 ? float(r->page->height) : 1.0f;
        r->u = float(r->x) / w;
        r->v = float(r->y) / h;
        // A rotated region is stored turned a quarter turn clockwise: its size on the page swaps.
        r->u2 = float(r->x + (r->rotate ? r->height : r->width)) / w;
        // For y 32, width 32 and height 16 on a page 128 high, v2 is (32 + 32) / 128 = 0.5 when
        // rotated and (32 + 16) / 128 = 0.375 when not.
        r->v2 = float(r->y + (r->rotate ? r->width : r->height)) / h;
    }
    return atlas;
}

}  // namespace skel
