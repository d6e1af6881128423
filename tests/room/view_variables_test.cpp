// The view variables read and write the running room's own views: what the room data, the
// camera built-ins and drawing use.
#include <gtest/gtest.h>

#include "runner/room/room.h"
#include "tests/instance/variables_fixture.h"

namespace view_variables_test {

using ViewVariables = variables_test::VariablesWorld;

TEST_F(ViewVariables, ReadAndWriteTheRoomsViews) {
    room->views[2].xview = 40;
    room->views[2].visible = true;
    room->views[5].cameraID = 3;
    room->enableViews = true;
    EXPECT_EQ(GlobalReal("view_xview", 2), 40);
    EXPECT_EQ(GlobalReal("view_visible", 2), 1);
    EXPECT_EQ(GlobalReal("view_camera", 5), 3);
    EXPECT_EQ(GlobalReal("view_enabled"), 1);

    SetGlobal("view_wport", 320, 1);
    SetGlobal("view_object", 100001, 1);
    SetGlobal("view_enabled", 0);
    EXPECT_EQ(room->views[1].wport, 320);
    EXPECT_EQ(room->views[1].object, 100001);
    EXPECT_FALSE(room->enableViews);
}

}  // namespace view_variables_test
