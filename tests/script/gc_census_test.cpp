// The collector's census: each object counted under the first path from a root that reaches it,
// the root's kind named, and the collector left as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/script/gc_fixture.h"

namespace {

class GCCensus : public GCFixture {
protected:
    static std::string Census(int32_t number) {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        GC_WriteCensus(out, number);
        std::fclose(out);
        std::string written(text, size);
        std::free(text);
        return written;
    }
};

TEST_F(GCCensus, EachObjectIsCountedUnderItsPathFromARootAndTheCollectorIsLeftAsItWas) {
    QZObjectBase* kept = NewStruct();
    Root("Keep", kept);
    RValue items = NewArray(2);
    Store(kept, "Items", items);
    StoreElement(items, 0, NewStruct());
    StoreElement(items, 1, NewStruct());
    items.Free();
    // Stored into the global struct and dropped again: its remembered entry still holds it.
    Root("Gone", NewStruct());
    Drop(global, "Gone");
    NewStruct();  // garbage

    const int64_t live = GC_LiveObjectCount();
    const std::string census = Census(7);
    EXPECT_EQ(census.substr(0, census.find('\n')), "census 7: " + std::to_string(live) + " objects") << census;
    for (const char* line : {"     1 g4 (old) global\n", "     1 g0 (old) global.Keep struct\n",
                             "     1 g0 (old) global.Keep struct.Items array\n",
                             "     2 g0 (old) global.Keep struct.Items array[] struct\n", "     1 g0 (remembered) struct\n",
                             "     1 g0 (unreached) struct\n"})
        EXPECT_NE(census.find(line), std::string::npos) << line << census;

    // A collection afterwards frees the garbage alone, and a census again finds the rest where
    // it was.
    GC_Collect(0);
    EXPECT_EQ(GC_GetStats().objectsCollected, 1);
    EXPECT_EQ(GC_LiveObjectCount(), live - 1);
    EXPECT_EQ(Census(8).find("(unreached)"), std::string::npos);
}

}  // namespace
