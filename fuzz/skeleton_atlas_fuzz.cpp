// Feeds one input through the atlas text reader. What must hold of any text: an atlas or an
// error text, every region on one of the atlas's pages, the page hook called once per page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/quiet_streams.h"
#include "runner/skeleton/kit/skeleton_kit.h"

namespace {
size_t g_pagesSeen = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 18) return 0;
    const QuietStreams quietStreams;
    g_pagesSeen = 0;
    skel::g_AtlasHooks = {};
    skel::g_AtlasHooks.createPage = [](skel::AtlasPage*, const char*, skel::Atlas*) { ++g_pagesSeen; };
    auto atlas = skel::Atlas::Read(reinterpret_cast<const char*>(data), size, "dir/", nullptr);
    if (!atlas) {
        if (skel::LastError().empty()) std::abort();
        return 0;
    }
    if (g_pagesSeen != atlas->pages.size()) std::abort();
    for (const auto& r : atlas->regions) {
        bool found = false;
        for (const auto& p : atlas->pages) found = found || p.get() == r->page;
        if (!found) std::abort();
        atlas->FindRegion(r->name);
    }
    return 0;
}
