/*
 * Checks the lists that say which objects answer an event, and the collision marks and pairs built
 * along with them. Each fixture test declares object types and events, links them with
 * Object_Link, calls Object_BuildEventLists and then reads the results back. That state is global,
 * so the test that builds several times frees the lists and the types before each round. The last
 * test needs no objects and checks the pair key alone.
 */
#include "runner/instance/event_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/instance/event_dispatch.h"
#include "tests/instance/object_fixture.h"

namespace object_test {
namespace {

class EventListTest : public ObjectFixture {
protected:
    // A null list turns into count copies of -99, so it matches an empty expectation only if the
    // count was set to 0; null with a count of 2 would show up as {-99, -99}. The starting -1
    // exposes a count left unwritten beside a null list, as it converts to an impossible vector
    // size.
    static std::vector<int32_t> List(int32_t type, int32_t subtype) {
        int32_t count = -1;
        const int32_t* objects = Object_EventList(type, subtype, &count);
        return objects ? std::vector<int32_t>(objects, objects + count) : std::vector<int32_t>(size_t(count), -99);
    }
};

TEST_F(EventListTest, ListsHoldTheObjectsThatAnswerWithCode) {
    CObjectType* parent = Type(0, "oParent");
    CObjectType* child = Type(1, "oChild", 0);
    CObjectType* quiet = Type(3, "oQuiet");
    CObjectType* keys = Type(5, "oKeys");
    Event(parent, EVENT_DRAW, 0);
    Event(parent, EVENT_CREATE, 0);
    Event(child, EVENT_CREATE, 0, false);  // overrides the parent's with an event without code
    Event(quiet, EVENT_STEP, 0, false);
    Event(quiet, EVENT_ALARM, 0, false);
    Event(quiet, EVENT_ALARM, 12);
    Event(quiet, EVENT_STEP, 16);
    Event(quiet, 14, 0);
    Event(keys, EVENT_KEYBOARD, 200);
    Event(keys, EVENT_KEYPRESS, 255);
    Event(keys, EVENT_KEYRELEASE, 160);
    Event(keys, EVENT_MOUSE, 129);  // past the mouse range
    Event(keys, EVENT_OTHER, 75);
    Event(keys, EVENT_DRAW, 78);    // past the draw range
    Event(keys, 13, 76);
    Event(keys, 11, 0);             // type 11 has no lists
    Event(keys, EVENT_COLLISION, 0);
    Type(7, "__QZInternalObject__7");
    Event(Object_Find(7), EVENT_STEP, 0);
    // Linking has to come before building: oChild declares no draw event of its own and gets into
    // the draw list {0, 1} only through its parent.
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();

    struct Case {
        int32_t type, subtype;
        std::vector<int32_t> objects;
    };
    // The last three rows ask for a type or subtype outside the lists, and must give an empty
    // result with a count of 0.
    const Case cases[] = {
        {EVENT_DRAW, 0, {0, 1}},   // the child inherits the draw event
        {EVENT_CREATE, 0, {0}},    // the child's own create has no code
        {EVENT_STEP, 0, {7}},      // a step without code is not listed; the internal object is
        {EVENT_ALARM, 0, {3}},     // an alarm is listed with or without code
        {EVENT_ALARM, 12, {3}},
        {EVENT_STEP, 16, {3}},
        {14, 0, {3}},
        {EVENT_KEYBOARD, 200, {5}},
        {EVENT_KEYPRESS, 255, {5}},
        {EVENT_KEYRELEASE, 160, {5}},
        {EVENT_MOUSE, 129, {}},
        {EVENT_OTHER, 75, {5}},
        {EVENT_DRAW, 78, {}},
        {13, 76, {5}},
        {11, 0, {}},
        {EVENT_COLLISION, 0, {}},  // collisions use the pair logic
        {15, 0, {}},
        {EVENT_STEP, 256, {}},
        {EVENT_STEP, -1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(List(c.type, c.subtype), c.objects) << c.type << "/" << c.subtype;

    Object_FreeEventLists();
    EXPECT_TRUE(List(EVENT_DRAW, 0).empty());
}

TEST_F(EventListTest, ListsAreInAscendingObjectOrderAcrossBuckets) {
    // The types are added out of order, so the sorted result can't come from insertion order. 600
    // and 88 differ by 512, as do 512 and 0, so each pair shares a bucket wherever the low bits of
    // the index choose among 512 or fewer.
    for (int32_t index : {600, 3, 88, 512, 0}) Event(Type(index, "o"), EVENT_STEP, 1);
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    EXPECT_EQ(List(EVENT_STEP, 1), (std::vector<int32_t>{0, 3, 88, 512, 600}));
}

TEST_F(EventListTest, CollisionTypesAreMarkedAndPairsKeptOnlyWhenNeeded) {
    struct Case {
        const char* what;
        void (*setUp)();
        bool pairs;
    };
    // Each setUp changes one condition and runs after the types exist, since the physics case
    // looks up object 4 of the current round. The last two cases differ only in the bit set, which
    // shows that bit 57 decides and bit 56 does not.
    const Case cases[] = {
        {"plain game", [] {}, false},
        {"a physics type", [] { Object_Find(4)->usesPhysics = true; }, true},
        {"the header option", [] { g_EventListServices.headerOptionWord = [] { return uint64_t(1) << 57; }; }, true},
        {"another header option", [] { g_EventListServices.headerOptionWord = [] { return uint64_t(1) << 56; }; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object_FreeEventLists();
        Object_FreeAll();
        g_EventListServices.headerOptionWord = nullptr;
        // Old text has to go, or the searches below could match a line printed by an earlier case.
        Console().clear();
        CObjectType* hero = Type(0, "oHero");
        CObjectType* wall = Type(1, "oWall");
        Type(2, "oWallChild", 1);
        CObjectType* self = Type(3, "oSelf");
        Type(4, "oBystander");
        Event(hero, EVENT_COLLISION, 1);
        Event(self, EVENT_COLLISION, 3);
        Event(self, EVENT_COLLISION, 9);  // no such object
        ASSERT_TRUE(Object_Link());
        c.setUp();
        Object_BuildEventLists();

        EXPECT_TRUE(hero->flags & OBJECT_COLLISION_EVENTS);
        EXPECT_TRUE(wall->flags & OBJECT_COLLISION_EVENTS);
        EXPECT_TRUE(Object_Find(2)->flags & OBJECT_COLLISION_EVENTS);  // a target through the extension
        EXPECT_TRUE(self->flags & OBJECT_COLLISION_EVENTS);
        // This holds in the physics case too, where object 4 is the physics type: the mark follows
        // collision events, not physics.
        EXPECT_FALSE(Object_Find(4)->flags & OBJECT_COLLISION_EVENTS);

        const auto& set = Object_CollisionPairs();
        if (c.pairs) {
            // The pairs are hero with wall, hero with the wall's child, and oSelf with itself. The
            // event against the missing object 9 adds none.
            EXPECT_EQ(set.size(), 3u);
            EXPECT_TRUE(set.count((uint64_t(1) << 32) | 0));
            EXPECT_TRUE(set.count((uint64_t(2) << 32) | 0));
            EXPECT_TRUE(set.count((uint64_t(3) << 32) | 3));
            // The search text starts after the measured time, which differs from run to run.
            EXPECT_NE(Console().find(" usecs for 5 object types obj_col_numb=0 physobjcount=2 resizes 0 final size 3\n"),
                      std::string::npos)
                << Console();
        } else {
            EXPECT_TRUE(set.empty());
            EXPECT_NE(Console().find(" usecs for 5 object types obj_col_numb=0 physobjcount=0 resizes 0 final size 0\n"),
                      std::string::npos)
                << Console();
        }
        EXPECT_NE(Console().find("CreateColPairs took "), std::string::npos);
    }
}

// Both argument orders give one key, so a pair needs a single entry. With -1 and 3, the unsigned
// comparison sees 0xFFFFFFFF as the larger and puts it in the high half; a signed one would put 3
// there.
TEST(CollisionPairKeyTest, LargerIndexGoesHighComparedUnsigned) {
    EXPECT_EQ(CollisionPairKey(1, 2), (uint64_t(2) << 32) | 1);
    EXPECT_EQ(CollisionPairKey(2, 1), (uint64_t(2) << 32) | 1);
    EXPECT_EQ(CollisionPairKey(7, 7), (uint64_t(7) << 32) | 7);
    EXPECT_EQ(CollisionPairKey(-1, 3), (uint64_t(0xFFFFFFFFu) << 32) | 3);
}

}  // namespace
}  // namespace object_test
