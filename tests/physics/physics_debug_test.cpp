// The debug picture's colours and flags, exact.
#include <gtest/gtest.h>

#include "runner/physics/physics_debug_render.h"

namespace {

TEST(PhysicsDebugColour, ComponentsAreTimes256KeepingTheLowByte) {
    struct Case {
        b2Color colour;
        uint32_t word;
    };
    const Case cases[] = {
        {{0.5f, 0, 0}, 0x000080},
        {{0, 0.5f, 0.25f}, 0x408000},
        {{1.0f, 1.0f, 1.0f}, 0x000000},  // exactly 1 wraps to 0: white draws black
        {{0.999f, 0, 0}, 0x0000FF},
    };
    for (const Case& c : cases) EXPECT_EQ(PhysicsDebug_Colour(c.colour), c.word) << c.colour.r;
}

}  // namespace
