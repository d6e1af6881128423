/*
 * Exercises object types from the data file to the running instance lists. The load tests build an
 * "OBJT" image from ObjtObject records, load it and read the resulting types back, also after
 * spoiling a word of the image. The link tests create types and events in code, call Object_Link
 * and check which event a type finds for itself, its ancestors and its collision targets. The map
 * tests cover the hash tables for events and children without a fixture, and the last group
 * follows instances through the own and family lists that InstanceIterator walks. Types live in a
 * shared table, so types and events must exist before linking, and linking comes before instances
 * are created.
 */
#include "runner/instance/object_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_set>

#include "runner/instance/event_dispatch.h"
#include "tests/instance/object_fixture.h"

namespace object_test {
namespace {

using frame_test::FindChunk;
using frame_test::ReadWord;
using frame_test::WriteWord;

// --- loading ---

class ObjectLoadTest : public ObjectFixture {
protected:
    // oBase (create, step, collision with oWall), oChild (its own step; the base's create), an
    // empty slot, oHero with a physics outline, oWall, oWallChild.
    static std::vector<ObjtObject> Objects() {
        // A position in this vector is the object's index, so parent 0, parent 4 and the collision
        // subtype 4 all name entries here. Inserting an object in the middle would silently
        // redirect them.
        std::vector<ObjtObject> objects(6);
        objects[0].name = "oBase";
        objects[0].events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, STEP_NORMAL, 0}, {EVENT_COLLISION, 4, 0}};
        objects[1].name = "oChild";
        objects[1].parent = 0;
        // Has bit 31 set and bit 30 clear, which loading turns into plain 5. The sprite of oHero
        // has both bits set and has to come through untouched.
        objects[1].sprite = int32_t(0x80000005u);
        objects[1].solid = true;
        objects[1].persistent = true;
        objects[1].visible = false;
        objects[1].managed = true;
        objects[1].depth = -10;
        objects[1].mask = 7;
        // The step repeats a key that oBase has as well, so it tests overriding. The other event
        // carries -1 in place of a code index and must load as an event whose code is null.
        objects[1].events = {{EVENT_STEP, STEP_NORMAL, 0}, {EVENT_OTHER, OTHER_ROOM_START, -1}};
        // An absent object still uses up its index: oHero stays 3 and oWall stays 4.
        objects[2].present = false;
        objects[3].name = "oHero";
        objects[3].sprite = int32_t(0xC0000001u);
        objects[3].usesPhysics = true;
        objects[3].sensor = true;
        objects[3].shape = 2;
        objects[3].density = 0.75f;
        objects[3].restitution = 0.25f;
        objects[3].collisionGroup = -3;
        objects[3].linearDamping = 0.5f;
        objects[3].angularDamping = 0.125f;
        objects[3].friction = 0.9f;
        objects[3].awake = false;
        objects[3].kinematic = true;
        objects[3].points = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}};
        objects[4].name = "oWall";
        objects[5].name = "oWallChild";
        objects[5].parent = 4;
        return objects;
    }
};

TEST_F(ObjectLoadTest, RecordsSettingsPhysicsAndInheritedEventsInEveryLayout) {
    // The four versions sit around two limits checked below: under 6 no physics settings arrive,
    // from 6 to 8 they arrive without friction, awake and kinematic, and from 9 on all of them do.
    for (uint8_t version : {5, 8, 9, 15}) {
        SCOPED_TRACE(int(version));
        std::vector<uint8_t> image = Image(version, Objects());
        ASSERT_TRUE(Load(image)) << Console();

        // Six slots, the absent one included, and the internal type that loading puts behind them
        // at index 6.
        EXPECT_EQ(Object_Count(), 7);
        EXPECT_EQ(Object_InternalIndex(), 6);
        EXPECT_STREQ(Object_GetName(6), "__QZInternalObject__6");
        // An empty slot answers with a text, whereas a defined type that was given no name answers
        // with null (see TableOrderIsBucketByBucket).
        EXPECT_STREQ(Object_GetName(2), "<undefined>");
        EXPECT_FALSE(Object_IsDefined(2));
        EXPECT_EQ(Object_FindByName("oHero"), 3);
        EXPECT_TRUE(Object_AnyManaged());

        const CObjectType* child = Object_Find(1);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->spriteIndex, 5);  // bit 31 alone is cleared
        // 0xC0000001 has bit 30 set beside bit 31, and then neither is removed.
        EXPECT_EQ(Object_Find(3)->spriteIndex, int32_t(0xC0000001u));
        // Compared for equality, so a surplus bit fails as surely as a missing one. The last two
        // flags have no counterpart among the fields set in Objects(); they come from loading and
        // linking.
        EXPECT_EQ(child->flags, uint32_t(OBJECT_SOLID | OBJECT_PERSISTENT | OBJECT_MANAGED | OBJECT_INDEXABLE |
                                         OBJECT_COLLISION_INHERITED));
        EXPECT_EQ(child->depth, -10);
        EXPECT_EQ(child->maskIndex, 7);
        EXPECT_EQ(child->parent, Object_Find(0));
        EXPECT_EQ(Object_Find(0)->children, std::vector<CObjectType*>{Object_Find(1)});

        // The child's own step wins, the create comes from the base, an event without code stays.
        EXPECT_EQ(child->GetEvent(EVENT_STEP, 0)->ownerIndex, 1);
        // Compares pointers: the child's table refers to the very event the base holds, not to a
        // copy. That is why the owner read on the next line is still 0.
        EXPECT_EQ(child->GetEvent(EVENT_CREATE, 0), Object_Find(0)->GetEvent(EVENT_CREATE, 0));
        EXPECT_EQ(child->GetEvent(EVENT_CREATE, 0)->ownerIndex, 0);
        // An event without code is found and has a null code, which differs from an event that is
        // not there. The assertion guards the dereference that follows.
        ASSERT_NE(child->GetEvent(EVENT_OTHER, OTHER_ROOM_START), nullptr);
        EXPECT_EQ(child->GetEvent(EVENT_OTHER, OTHER_ROOM_START)->code, nullptr);
        EXPECT_NE(child->GetEvent(EVENT_STEP, 0)->code, nullptr);
        // Inheritance runs downwards: what the child declares does not show up in its base.
        EXPECT_FALSE(Object_Find(0)->HasEvent(EVENT_OTHER, OTHER_ROOM_START));
        // The base's collision with oWall reaches oWallChild, and the child inherits both.
        EXPECT_EQ(child->GetEvent(EVENT_COLLISION, 5), Object_Find(0)->GetEvent(EVENT_COLLISION, 4));
        EXPECT_EQ(Object_Find(0)->GetEvent(EVENT_COLLISION, 5), Object_Find(0)->GetEvent(EVENT_COLLISION, 4));
        // Being the target of a collision event adds nothing to the target's own table; the event
        // belongs to the type that declared it.
        EXPECT_EQ(Object_Find(4)->events->Count(), 0);
        // A managed type asks for the collision-pair set.
        Object_BuildEventLists();
        // Two holders of the event (0 and its child 1) times two targets (4 and its child 5) make
        // four pairs. An entry more or less would show that one of the two inheritance directions
        // was missed or doubled.
        EXPECT_EQ(Object_CollisionPairs(),
                  (std::unordered_set<uint64_t>{CollisionPairKey(0, 4), CollisionPairKey(0, 5), CollisionPairKey(1, 4),
                                                CollisionPairKey(1, 5)}));
        Object_FreeEventLists();

        const CObjectType* hero = Object_Find(3);
        // Objects() sets physics for oHero whatever the version, so these checks show that nothing
        // of it reaches the type below version 6.
        if (version < 6) {
            EXPECT_FALSE(hero->usesPhysics);
            EXPECT_TRUE(hero->shapePoints.empty());
            continue;
        }
        EXPECT_TRUE(hero->usesPhysics);
        EXPECT_TRUE(hero->sensor);
        EXPECT_EQ(hero->shape, 2);
        // Exact comparison is fine for these floats, since the value is stored and read back as
        // the same 32 bits and no arithmetic happens in between.
        EXPECT_EQ(hero->density, 0.75f);
        EXPECT_EQ(hero->restitution, 0.25f);
        EXPECT_EQ(hero->collisionGroup, -3);
        EXPECT_EQ(hero->linearDamping, 0.5f);
        EXPECT_EQ(hero->angularDamping, 0.125f);
        EXPECT_EQ(hero->shapePoints, (std::vector<float>{1, 2, 3, 4, 5, 6}));
        // From version 6 to 8 the values 0.9, false and true set in Objects() do not arrive, and
        // the type keeps its defaults of 0.2, true and false.
        if (version < 9) {
            EXPECT_EQ(hero->friction, 0.2f);
            EXPECT_TRUE(hero->awake);
            EXPECT_FALSE(hero->kinematic);
        } else {
            EXPECT_EQ(hero->friction, 0.9f);
            EXPECT_FALSE(hero->awake);
            EXPECT_TRUE(hero->kinematic);
        }
        DataFile_Release();
    }
}

TEST_F(ObjectLoadTest, EventRecordsWithoutCodeAndRepeatedKeys) {
    std::vector<ObjtObject> objects(1);
    objects[0].name = "oOdd";
    ObjtEvent noActions{EVENT_STEP, 0, 0};
    // A step record with no action at all and, below, one whose action is null both have to yield
    // an event with null code instead of being dropped or failing the load.
    noActions.actions = 0;
    ObjtEvent nullAction{EVENT_STEP, 1, 0};
    nullAction.nullAction = true;
    ObjtEvent twoActions{EVENT_STEP, 2, 0};
    twoActions.actions = 2;
    // The last two records share a key and differ in code: -1 first, then 0. In this order a table
    // that kept the first record would end up with null code, so the check on EVENT_DRAW can tell
    // which one won.
    objects[0].events = {noActions, nullAction, twoActions, {EVENT_DRAW, 0, -1}, {EVENT_DRAW, 0, 0}};
    std::vector<uint8_t> image = Image(15, objects);
    ASSERT_TRUE(Load(image)) << Console();
    const CObjectType* odd = Object_Find(0);
    ASSERT_TRUE(odd->HasEvent(EVENT_STEP, 0));
    EXPECT_EQ(odd->GetEvent(EVENT_STEP, 0)->code, nullptr);
    ASSERT_TRUE(odd->HasEvent(EVENT_STEP, 1));
    EXPECT_EQ(odd->GetEvent(EVENT_STEP, 1)->code, nullptr);
    EXPECT_NE(odd->GetEvent(EVENT_STEP, 2)->code, nullptr);
    // The later record with the same key is the one found.
    EXPECT_NE(odd->GetEvent(EVENT_DRAW, 0)->code, nullptr);
    // Five records with two under one key leave four entries.
    EXPECT_EQ(odd->events->Count(), 4);
}

// Spoils one word per case in an otherwise valid image, going from the chunk's count inwards to
// records, lists, events and actions, and ending with bad parent links. Loading must fail with a
// message and leave no types behind.
TEST_F(ObjectLoadTest, MalformedBodiesStopWithAMessageNamingTheChunk) {
    struct Case {
        const char* what;
        // The body argument is the offset of the chunk's contents. The word there is the object
        // count and the next one, at body + 4, is the offset of oBase's record, so a nested
        // ReadWord follows one stored offset after another.
        void (*spoil)(std::vector<uint8_t>& image, uint32_t body);
    };
    // oBase's record in the version-15 layout: 36 bytes, a 48-byte physics block, then the
    // event table (count, then one offset per type).
    static constexpr uint32_t kEventTable = 36 + 48;
    // The event table sits at the fixed offset 84 because oBase has no shape points. Several
    // values are picked for 32-bit arithmetic: 0x40000000 entries of 4 bytes are 2^32 bytes, which
    // wraps to 0, and 0x80000000 is negative when read as signed.
    const Case cases[] = {
        {"count past the chunk", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, body, 100000); }},
        {"negative count", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, body, 0xFFFFFFFFu); }},
        {"record past the file",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, body + 4, uint32_t(im.size()) - 8); }},
        {"name outside the file",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4), 0xFFFFFFF0u); }},
        {"negative shape point count",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4) + 36 + 32, 0x80000000u); }},
        {"shape points past the file",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4) + 36 + 32, 0x10000000u); }},
        {"event table count past the file",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4) + kEventTable, 0x40000000u); }},
        {"event list outside the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             // Skips the table's count and overwrites the first list offset, so the table itself
             // is still well formed and the fault appears one level deeper.
             WriteWord(im, ReadWord(im, body + 4) + kEventTable + 4, 0xFFFFFF00u);
         }},
        {"event count past the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             const uint32_t list = ReadWord(im, ReadWord(im, body + 4) + kEventTable + 4);
             // 0x3FFFFFFF offsets of 4 bytes take 0xFFFFFFFC bytes. The product still fits 32
             // bits, but adding the list's position to it would wrap, so a check done by such an
             // addition would let it pass.
             WriteWord(im, list, 0x3FFFFFFFu);
         }},
        {"event record outside the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             const uint32_t list = ReadWord(im, ReadWord(im, body + 4) + kEventTable + 4);
             // A list is a count followed by record offsets, so list + 4 is the offset of its
             // first event.
             WriteWord(im, list + 4, 0xFFFFFFF0u);
         }},
        {"action record outside the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             const uint32_t list = ReadWord(im, ReadWord(im, body + 4) + kEventTable + 4);
             // An event record is the subtype, the action count and then the action offsets, which
             // puts the first action's offset at byte 8.
             WriteWord(im, ReadWord(im, list + 4) + 8, 0xFFFFFFF0u);
         }},
        {"action count past the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             const uint32_t list = ReadWord(im, ReadWord(im, body + 4) + kEventTable + 4);
             // Byte 4 of the event record is the action count. This value is the largest positive
             // signed one, so a test for negative counts alone does not catch it.
             WriteWord(im, ReadWord(im, list + 4) + 4, 0x7FFFFFFFu);
         }},
        {"parent is itself", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4) + 28, 0); }},
        {"parents loop", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4) + 28, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the message of the previous case would still be in the text and satisfy the
        // search below, even if this case printed nothing.
        Console().clear();
        // Built anew for each case, because the spoiling writes into the image and the faults must
        // not add up.
        std::vector<uint8_t> image = Image(15, Objects());
        c.spoil(image, FindChunk(image, "OBJT").first);
        EXPECT_FALSE(Load(image));
        EXPECT_NE(Console().find("Data file chunk \"OBJT\" is malformed: "), std::string::npos) << Console();
        // A refusal empties the table altogether: neither the records read before the fault nor
        // the internal type remain.
        EXPECT_EQ(Object_Count(), 0);
        EXPECT_EQ(Object_Find(0), nullptr);
        DataFile_Release();
    }
}

// Here each count and offset is in range when looked at alone. The load has to be refused for the
// total number of entries, which the reader must therefore add up across lists.
TEST_F(ObjectLoadTest, ListsSharedPastTheSizeOfTheFileAreRefused) {
    // One record whose 64 event types all name one list of 2000 entries, all naming one event
    // record: 128,000 events from a file of a few kilobytes.
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    b.BeginChunk("OBJT");
    // A label is placed once but may be referenced any number of times, which is how one list can
    // serve 64 types and one event 2000 entries.
    const auto record = b.NewLabel(), list = b.NewLabel(), event = b.NewLabel(), action = b.NewLabel();
    b.U32(1);
    b.LabelRef(record);
    b.Place(record);
    b.NullStringRef();
    // With the name reference these eight words fill the 36-byte head of the record. The seventh
    // lies at byte 28, the parent, so -1 gives the type no parent and keeps the parent checks out
    // of this test.
    for (int32_t word : {-1, 1, 0, 0, 0, 0, -1, -1}) b.I32(word);
    b.Zeros(48);  // the physics block without points
    b.U32(64);
    for (int32_t t = 0; t < 64; ++t) b.LabelRef(list);
    b.Place(list);
    b.U32(2000);
    for (int32_t e = 0; e < 2000; ++e) b.LabelRef(event);
    b.Place(event);
    b.I32(0);
    b.U32(1);
    b.LabelRef(action);
    b.Place(action);
    b.Zeros(32);
    b.I32(-1);
    b.EndChunk();
    std::vector<uint8_t> image = b.Build();
    EXPECT_FALSE(Load(image));
    // Looks for the specific message, since a refusal for another reason would also make Load
    // return false.
    EXPECT_NE(Console().find("list more entries than the file holds"), std::string::npos) << Console();
    EXPECT_EQ(Object_Count(), 0);
}

TEST_F(ObjectLoadTest, LinkingTimesTheInheritanceOnTheDebugConsole) {
    std::vector<uint8_t> image = Image(15, Objects());
    ASSERT_TRUE(Load(image));
    EXPECT_NE(Console().find("Collision Event time(microsecs)="), std::string::npos) << Console();
    // Drops what loading printed, so that the next check can compare the whole text.
    // Object_Prepare prints its one line and no second timing; the 7 includes the internal type.
    Console().clear();
    EXPECT_TRUE(Object_Prepare());
    EXPECT_EQ(Console(), "Preparing 7 objects:\n");
}

// --- inheritance made in code ---

class ObjectLinkTest : public ObjectFixture {};

// Three generations in which the create event is declared twice, the draw event once at the top
// and the step once at the bottom, plus a type whose parent index leads nowhere.
TEST_F(ObjectLinkTest, EventsComeFromTheNearestAncestor) {
    CObjectType* grand = Type(0, "oGrand");
    CObjectType* parent = Type(1, "oParent", 0);
    CObjectType* child = Type(2, "oChild", 1);
    CObjectType* lone = Type(3, "oLone", 100000);  // out of range: no parent
    CEvent* grandCreate = Event(grand, EVENT_CREATE, 0);
    CEvent* grandDraw = Event(grand, EVENT_DRAW, 0);
    CEvent* parentCreate = Event(parent, EVENT_CREATE, 0);
    CEvent* childStep = Event(child, EVENT_STEP, 0);
    // Types and their own events are set up first; the expectations below read what linking makes
    // of them.
    ASSERT_TRUE(Object_Link());

    EXPECT_EQ(parent->GetEvent(EVENT_CREATE, 0), parentCreate);
    EXPECT_EQ(parent->GetEvent(EVENT_DRAW, 0), grandDraw);
    // Both ancestors declare this event, and the closer one, oParent, has to win over oGrand.
    EXPECT_EQ(child->GetEvent(EVENT_CREATE, 0), parentCreate);
    EXPECT_EQ(child->GetEvent(EVENT_DRAW, 0), grandDraw);  // through a parent that lacks it
    EXPECT_EQ(child->GetEvent(EVENT_STEP, 0), childStep);
    EXPECT_EQ(grand->GetEvent(EVENT_CREATE, 0), grandCreate);
    EXPECT_FALSE(grand->HasEvent(EVENT_STEP, 0));
    EXPECT_EQ(lone->parent, nullptr);

    EXPECT_TRUE(child->InheritsFrom(0));
    EXPECT_TRUE(child->InheritsFrom(1));
    // A type does not count as its own ancestor.
    EXPECT_FALSE(child->InheritsFrom(2));
    EXPECT_FALSE(grand->InheritsFrom(1));
    // oLone has no parent, and asking for -1 must not be taken as a match with that.
    EXPECT_FALSE(lone->InheritsFrom(-1));
}

TEST_F(ObjectLinkTest, CollisionEventsReachTheDescendantsOfTheirTargets) {
    // oX with child oC and grandchild oG; oA collides with oX; oB collides with oX and has its own
    // collision with oC; oD is a child of oA.
    CObjectType* x = Type(0, "oX");
    CObjectType* c = Type(1, "oC", 0);
    CObjectType* g = Type(2, "oG", 1);
    CObjectType* a = Type(3, "oA");
    CObjectType* b = Type(4, "oB");
    CObjectType* d = Type(5, "oD", 3);
    // For a collision event the subtype is the index of the other type, so 0 means oX and 1 means
    // oC.
    CEvent* aWithX = Event(a, EVENT_COLLISION, 0);
    CEvent* bWithX = Event(b, EVENT_COLLISION, 0);
    CEvent* bWithC = Event(b, EVENT_COLLISION, 1);
    ASSERT_TRUE(Object_Link());
    (void)x;
    (void)g;

    // oA names only oX. Its entries for 1 and 2 come from the targets' parents: oG leads to oC and
    // on to oX, which is where the event is found.
    EXPECT_EQ(a->GetEvent(EVENT_COLLISION, 1), aWithX);
    EXPECT_EQ(a->GetEvent(EVENT_COLLISION, 2), aWithX);
    EXPECT_EQ(b->GetEvent(EVENT_COLLISION, 0), bWithX);
    // oC descends from oX, but the event oB declares for oC itself must not be overwritten by the
    // extension of the one for oX.
    EXPECT_EQ(b->GetEvent(EVENT_COLLISION, 1), bWithC);
    EXPECT_EQ(b->GetEvent(EVENT_COLLISION, 2), bWithC);  // C's own event reaches C's descendants
    // Inherited from the parent with its extension.
    EXPECT_EQ(d->GetEvent(EVENT_COLLISION, 0), aWithX);
    EXPECT_EQ(d->GetEvent(EVENT_COLLISION, 1), aWithX);
    // oD declares nothing. It reaches oG by both routes together, through its own parent oA and
    // through the target's line up to oX.
    EXPECT_EQ(d->GetEvent(EVENT_COLLISION, 2), aWithX);
    // The extension fills the tables of the holders of collision events, not those of the types
    // collided with.
    EXPECT_FALSE(c->HasEvent(EVENT_COLLISION, 0));
    // The flag marks that linking has gone over a type; the types without any collision event get
    // it as well.
    for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(Object_Find(i)->flags & OBJECT_COLLISION_INHERITED) << i;
}

// The parents run 0 to 2 to 1 and back to 0, while oD hangs on the loop from outside without being
// part of it.
TEST_F(ObjectLinkTest, ParentLoopsAreRefused) {
    Type(0, "oA", 2);
    Type(1, "oB", 0);
    Type(2, "oC", 1);
    Type(3, "oD", 0);
    EXPECT_FALSE(Object_Link());
    EXPECT_NE(Console().find("comes back"), std::string::npos) << Console();
    // The parent pointers are null for oD as well, although it is not on the loop. The parent
    // indices survive, as the InheritsFrom calls below still find a way along them.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Object_Find(i)->parent, nullptr);
    // Walks of parent indices stay bounded.
    EXPECT_TRUE(Object_Find(3)->InheritsFrom(1));
    // The walk from oD goes 0, 2, 1, 0 and so on without ever meeting 3. Only a bound on the
    // number of steps ends it, so losing the bound would hang this test.
    EXPECT_FALSE(Object_Find(3)->InheritsFrom(3));
}

TEST_F(ObjectLinkTest, MarkIndexedReachesEveryDescendantUnlessCollisionEventsDecide) {
    CObjectType* root = Type(0, "oRoot");
    CObjectType* child = Type(1, "oChild", 0);
    CObjectType* grandchild = Type(2, "oGrandchild", 1);
    CObjectType* other = Type(3, "oOther", 0);
    CObjectType* below = Type(4, "oBelow", 3);
    // Set on oOther alone, not on oBelow, to see whether the flag cuts off the whole branch
    // beneath it.
    other->flags |= OBJECT_COLLISION_EVENTS;
    ASSERT_TRUE(Object_Link());
    root->MarkIndexed();
    EXPECT_TRUE(root->flags & OBJECT_INDEXED);
    EXPECT_TRUE(child->flags & OBJECT_INDEXED);
    EXPECT_TRUE(grandchild->flags & OBJECT_INDEXED);
    EXPECT_FALSE(other->flags & OBJECT_INDEXED);
    // oBelow lacks the flag but can be reached only through oOther, where the marking stops.
    EXPECT_FALSE(below->flags & OBJECT_INDEXED);
}

// --- the table ---

TEST_F(ObjectLinkTest, TableOrderIsBucketByBucket) {
    // Indices 0 and 512 share bucket 0, which comes before bucket 1.
    Type(1, "oTwin");
    // Carries the same name as index 1, and is created after it, to show that a lookup by name
    // follows the buckets and not the index or the time of creation.
    Type(512, "oTwin");
    Type(0, "oFirst");
    Type(2, nullptr);
    Type(513, "__QZInternalObject__513");
    EXPECT_EQ(Object_FindByName("oTwin"), 512);
    std::vector<int32_t> indices;
    Object_CollectIndices(indices);
    // Within bucket 0 the order is 512 before 0, as they were created here. Index 2, which has no
    // name, and 513, with the internal name, are left out of the collection.
    EXPECT_EQ(indices, (std::vector<int32_t>{512, 0, 1}));
    EXPECT_EQ(Object_GetName(2), nullptr);
    EXPECT_EQ(Object_FindByName("oMissing"), -1);
    // Both 1024 and -512 reduce to bucket 0, which has entries, so the lookup must compare the
    // full index and not trust the bucket.
    EXPECT_EQ(Object_Find(1024), nullptr);
    EXPECT_EQ(Object_Find(-512), nullptr);
    // The count is the highest index plus one, 513 + 1, and not the five types that exist.
    EXPECT_EQ(Object_Count(), 514);
}

// --- the event map ---

TEST(EventMapTest, GrowsPastSixTenthsAndKeepsEveryKey) {
    EventMap map;
    // The map holds pointers to these events, so what it is given has to outlive its use.
    CEvent events[40];
    EXPECT_EQ(map.Capacity(), 8);
    for (int32_t i = 0; i < 40; ++i) {
        // The subtype i differs in each round, so the 40 keys are distinct even though the type
        // repeats after 15.
        map.Insert(EventKey(i % 15, i), &events[i]);
        // The check comes before each insertion: the map doubles once the count passed 0.6.
        const int32_t count = i + 1;
        // Replays the growth rule from the start. At capacity 8 the limit is 4.8 cut to 4, so the
        // sixth insertion, which finds 5 entries, doubles it to 16. The eleventh goes to 32, the
        // twenty-first to 64 and the fortieth, finding 39 against a limit of 38, to 128.
        int32_t capacity = 8;
        for (int32_t before = 0; before < count; ++before)
            if (before > int32_t(float(capacity) * 0.6f)) capacity *= 2;
        EXPECT_EQ(map.Capacity(), capacity) << count;
    }
    EXPECT_EQ(map.Count(), 40);
    for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(map.Find(EventKey(i % 15, i)), &events[i]) << i;
    EXPECT_EQ(map.Find(EventKey(3, 1000)), nullptr);

    CEvent replacement;
    // The key is already present from round 5, so the pointer is exchanged and the count stays.
    map.Insert(EventKey(5, 5), &replacement);
    EXPECT_EQ(map.Count(), 40);
    EXPECT_EQ(map.Find(EventKey(5, 5)), &replacement);

    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Find(EventKey(5, 5)), nullptr);
}

TEST(EventMapTest, HashAndSlotsFollowTheKey) {
    // Adding 1 keeps the key 0 from getting the hash 0, which marks an empty slot.
    EXPECT_EQ(EventMap::Hash(0), 1u);
    const uint64_t key = EventKey(3, 2);
    EXPECT_EQ(EventMap::Hash(key), (uint32_t((key * 0x9E3779B97F4A7C55ull) >> 32) + 1) & 0x7FFFFFFFu);
    // A negative subtype is sign-extended into the type half.
    EXPECT_EQ(EventKey(7, -1), 0xFFFFFFFFFFFFFFFFull);
    EventMap map;
    CEvent event;
    map.Insert(key, &event);
    const int32_t slot = map.FindSlot(key);
    // With a single entry nothing competes for the place, so it sits in its home slot: the low
    // three bits of the hash at the initial capacity of 8.
    EXPECT_EQ(slot, int32_t(EventMap::Hash(key) & 7));
    EXPECT_EQ(map.Slots()[slot].key, key);
}

TEST(EventMapTest, KeysThatShareAHashOrAHomeSlotStayApart) {
    // Two keys with the same 31-bit hash: k and k + 1/C (mod 2^64) differ by 1 after the multiply.
    uint64_t inverse = 0x9E3779B97F4A7C55ull;
    // Newton's iteration for the inverse modulo 2^64, relying on unsigned wraparound. An odd
    // number is its own inverse modulo 8, so the start has 3 correct bits, and each round doubles
    // them: 6, 12, 24, 48 and more than 64 in the fifth. Six rounds are enough.
    for (int i = 0; i < 6; ++i) inverse *= 2 - 0x9E3779B97F4A7C55ull * inverse;
    const uint64_t first = EventKey(4, 17);
    const uint64_t second = first + inverse;
    // The products differ by 1 in the low half, and the hash reads the high half. It would differ
    // only if that 1 carried across, which this assertion rules out for the chosen key.
    ASSERT_EQ(EventMap::Hash(first), EventMap::Hash(second));
    // And a run of keys with the same home slot, so that placement has to carry entries along.
    std::vector<uint64_t> sameHome;
    // Tries subtypes until four of them have home slot 2 in a map of 8, instead of fixing keys
    // that would stop fitting if the hash changed.
    for (int32_t subtype = 0; sameHome.size() < 4; ++subtype)
        if ((EventMap::Hash(EventKey(3, subtype)) & 7) == 2) sameHome.push_back(EventKey(3, subtype));

    // A key whose hash would come out as 0, the empty-slot mark, is kept all the same.
    const uint64_t zeroHash = inverse * (uint64_t(0x7FFFFFFF) << 32);
    // The product is 0x7FFFFFFF in the high half. Adding 1 gives 0x80000000, and the mask to 31
    // bits leaves 0.
    ASSERT_EQ((uint32_t((zeroHash * 0x9E3779B97F4A7C55ull) >> 32) + 1) & 0x7FFFFFFFu, 0u);

    EventMap map;
    CEvent a, b, c[4], z;
    map.Insert(zeroHash, &z);
    map.Insert(first, &a);
    // The first key is present with the same hash, so a lookup that compared hashes without
    // comparing keys would wrongly find it.
    EXPECT_EQ(map.Find(second), nullptr);
    map.Insert(second, &b);
    // The third of these is the sixth insertion and doubles the map to 16 slots. Entries with home
    // slot 2 of 8 then have 2 or 10 as home, so the rehash has to place them anew.
    for (size_t i = 0; i < sameHome.size(); ++i) map.Insert(sameHome[i], &c[i]);
    EXPECT_EQ(map.Count(), 7);
    EXPECT_EQ(map.Find(zeroHash), &z);
    EXPECT_EQ(map.Find(first), &a);
    EXPECT_EQ(map.Find(second), &b);
    for (size_t i = 0; i < sameHome.size(); ++i) EXPECT_EQ(map.Find(sameHome[i]), &c[i]);
    // Robin Hood placement: no entry sits farther from home than its predecessor plus one.
    const EventMap::Slot* slots = map.Slots();
    const int32_t capacity = map.Capacity();
    for (int32_t i = 0; i < capacity; ++i) {
        const int32_t next = (i + 1) % capacity;
        // An empty slot ends a run, so the rule applies to two occupied neighbours.
        if (!slots[i].hash || !slots[next].hash) continue;
        // Adding the capacity before the subtraction keeps the result positive when a run wraps
        // past the end. With 16 slots, an entry in slot 1 whose home is 14 is (16 + 1 - 14) % 16 =
        // 3 steps away.
        const int32_t distance = (capacity + i - int32_t(slots[i].hash & uint32_t(capacity - 1))) % capacity;
        const int32_t nextDistance = (capacity + next - int32_t(slots[next].hash & uint32_t(capacity - 1))) % capacity;
        EXPECT_LE(nextDistance, distance + 1) << i;
    }
}

TEST(ObjectChildMapTest, StartsAtFourAndGrowsAfterTwo) {
    ObjectChildMap map;
    EXPECT_EQ(map.Capacity(), 4);
    map.Insert(10, nullptr);
    map.Insert(11, nullptr);
    // This insertion finds 2 entries, which equals the threshold (4 * 0.6 cut to 2) and does not
    // exceed it, so the capacity stays at 4.
    map.Insert(12, nullptr);
    EXPECT_EQ(map.Capacity(), 4);
    map.Insert(13, nullptr);  // 3 entries were past the threshold of 2
    EXPECT_EQ(map.Capacity(), 8);
    // Index 12 is in the map already; storing it again must not raise the count.
    map.Insert(12, nullptr);
    EXPECT_EQ(map.Count(), 4);
    // The stored values are null, so presence has to be read from the slot number and not from a
    // returned pointer.
    for (int32_t index : {10, 11, 12, 13}) EXPECT_GE(map.FindSlot(index), 0) << index;
    EXPECT_EQ(map.FindSlot(14), -1);
    EXPECT_EQ(ObjectChildMap::Hash(0), 1u);
    // The subtraction wraps to 0x9E3779B2, and the mask removes the top bit to leave 0x1E3779B2.
    EXPECT_EQ(ObjectChildMap::Hash(1), (1u - 0x61C8864Fu) & 0x7FFFFFFFu);
}

// --- instance lists and the iterator ---

class InstanceListTest : public ObjectFixture {
protected:
    // Linking must precede the creation of instances in the tests, because joining the family
    // lists goes up through the ancestors. oChild is the child of oBase; oOther stands apart.
    void SetUp() override {
        ObjectFixture::SetUp();
        Type(0, "oBase");
        Type(1, "oChild", 0);
        Type(2, "oOther");
        ASSERT_TRUE(Object_Link());
    }
    static std::vector<CInstance*> Members(const InstanceList& list) {
        std::vector<CInstance*> out;
        for (const InstanceListNode* node = list.head; node; node = node->next) out.push_back(node->instance);
        return out;
    }
    // Collects the ids in the order the iterator gives them. An object that is not an instance is
    // recorded as -5, which lets the global target be compared like the rest.
    static std::vector<int32_t> Iterate(int32_t target, QZObjectBase* self = nullptr, QZObjectBase* other = nullptr,
                                        bool includeDeactivated = false) {
        std::vector<int32_t> ids;
        InstanceIterator it;
        it.Init(target, self, other, includeDeactivated);
        for (QZObjectBase* at = it.Current(); at; it.Next(), at = it.Current())
            ids.push_back(at->IsInstance() ? static_cast<CInstance*>(at)->id : -5);
        return ids;
    }
};

TEST_F(InstanceListTest, InstancesJoinTheirOwnAndEveryAncestorsFamilyList) {
    CInstance* base = CInstance::Create(0, 0, 0, 100001);
    CInstance* child = CInstance::Create(1, 0, 0, 100002);
    ASSERT_TRUE(base && child);
    EXPECT_EQ(Members(Object_Find(0)->instances), std::vector<CInstance*>{base});
    EXPECT_EQ(Members(Object_Find(0)->familyInstances), (std::vector<CInstance*>{base, child}));
    EXPECT_EQ(Members(Object_Find(1)->familyInstances), std::vector<CInstance*>{child});
    // Three memberships: the own list of oChild, the family list of oChild and the family list of
    // oBase.
    EXPECT_EQ(child->listNodes.size(), 3u);

    // One call on the instance's own type undoes all three memberships, the one in the ancestor's
    // family list included.
    Object_Find(1)->RemoveInstance(child);
    EXPECT_TRUE(Object_Find(1)->instances.head == nullptr);
    EXPECT_EQ(Members(Object_Find(0)->familyInstances), std::vector<CInstance*>{base});
    EXPECT_TRUE(child->listNodes.empty());
    EXPECT_EQ(Object_Find(0)->familyInstances.count, 1);

    // A second membership leaves the first node (nearest the head) first.
    Object_Find(0)->AddInstance(base);
    CInstance* later = CInstance::Create(0, 0, 0, 100003);
    Object_Find(0)->AddInstance(base);
    // Adding does not look for an existing membership, so base appears three times.
    EXPECT_EQ(Members(Object_Find(0)->instances), (std::vector<CInstance*>{base, base, later, base}));
    // Takes out one membership, the one nearest the head. Removing from the tail would have left
    // base, base, later.
    Object_Find(0)->RemoveInstance(base);
    EXPECT_EQ(Members(Object_Find(0)->instances), (std::vector<CInstance*>{base, later, base}));

    // Clears both sides: the lists of the types and the nodes remembered by the instances. Nodes
    // left behind there would refer to lists that no longer hold them.
    Object_ClearAllInstanceLists();
    EXPECT_EQ(Object_Find(0)->instances.count, 0);
    EXPECT_TRUE(base->listNodes.empty());
    EXPECT_TRUE(later->listNodes.empty());
    // Rebuilt lists (a loaded game) take them in again.
    EXPECT_FALSE(later->inObjectLists);
    later->JoinObjectLists();
    EXPECT_EQ(Members(Object_Find(0)->instances), std::vector<CInstance*>{later});
}

// Nodes let go by leaving instances are handed out again to the next ones that join: through
// rounds of joining and leaving (own and family lists at once, nodes of the middle, the head and
// the tail, and whole lists cleared) every list holds exactly what a plain model of it holds, in
// order, with links that agree both ways.
TEST_F(InstanceListTest, ListsStayExactWhileTheirNodesAreReused) {
    std::vector<CInstance*> model[3];      // own lists of types 0, 1, 2
    std::vector<CInstance*> baseFamily;    // type 0 and its child 1
    auto expectModel = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int32_t type = 0; type < 3; ++type) {
            EXPECT_EQ(Members(Object_Find(type)->instances), model[type]) << type;
            EXPECT_EQ(Object_Find(type)->instances.count, int32_t(model[type].size()));
        }
        EXPECT_EQ(Members(Object_Find(0)->familyInstances), baseFamily);
        // oChild has no children, so its family list equals its own list and needs no model of its
        // own.
        EXPECT_EQ(Members(Object_Find(1)->familyInstances), model[1]);
        for (int32_t type = 0; type < 3; ++type)
            for (const InstanceList* list : {&Object_Find(type)->instances, &Object_Find(type)->familyInstances}) {
                // Starting with null checks that the head has no predecessor. After the loop it is
                // the last node, which must be the tail; for an empty list both are null.
                const InstanceListNode* previous = nullptr;
                for (const InstanceListNode* node = list->head; node; previous = node, node = node->next) {
                    EXPECT_EQ(node->prev, previous);
                    EXPECT_EQ(node->list, list);
                }
                EXPECT_EQ(list->tail, previous);
            }
    };
    auto join = [&](int32_t type, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            CInstance* instance = CInstance::Create(type, 0, 0);
            model[type].push_back(instance);
            // Types 0 and 1 form the family of oBase; oOther is outside it.
            if (type != 2) baseFamily.push_back(instance);
        }
    };
    auto leave = [&](CInstance* instance) {
        const int32_t type = instance->objectIndex;
        instance->LeaveObjectLists();
        std::erase(model[type], instance);
        std::erase(baseFamily, instance);
    };
    for (int32_t round = 0; round < 3; ++round) {
        join(0, 5);
        join(1, 4);
        join(2, 3);
        expectModel("joined");
        // Every third of type 0 and the head and tail of type 1 leave, then others take their nodes.
        std::vector<CInstance*> leaving;
        // The leavers are gathered first because leave erases from model[0], which would shift the
        // positions under this loop.
        for (size_t i = 0; i < model[0].size(); i += 3) leaving.push_back(model[0][i]);
        for (CInstance* instance : leaving) leave(instance);
        leave(model[1].front());
        leave(model[1].back());
        expectModel("left");
        // Type 1 joins before type 0 here, the reverse of the first join, so a node freed by one
        // type can end up in the lists of the other.
        join(1, 2);
        join(0, 3);
        expectModel("joined again");
    }
    Object_Find(2)->ClearInstanceLists();
    // The model still names the nine instances of the cleared type, and each must know that it has
    // left its lists. Their entries in the model are dropped after this check.
    for (CInstance* instance : model[2]) EXPECT_FALSE(instance->inObjectLists);
    model[2].clear();
    join(2, 4);
    join(0, 1);
    expectModel("after a clear");
}

TEST_F(InstanceListTest, TargetsSelectTheirInstances) {
    CInstance* base = CInstance::Create(0, 0, 0, 100001);
    CInstance* child = CInstance::Create(1, 0, 0, 100002);
    CInstance* other = CInstance::Create(2, 0, 0, 100003);
    CRoom* room = Room_AddAsset(0, "rTest");
    // The room's order is the reverse of creation, so a walk over the room and a walk over a
    // family list give visibly different sequences.
    room->active = {other, child, base};
    EXPECT_TRUE(Iterate(-3).empty());  // no room runs
    Room_SetCurrent(0, room);

    EXPECT_EQ(Iterate(-1, base, other), std::vector<int32_t>{100001});
    EXPECT_EQ(Iterate(-2, base, other), std::vector<int32_t>{100003});
    EXPECT_EQ(Iterate(-3), (std::vector<int32_t>{100003, 100002, 100001}));
    EXPECT_EQ(Iterate(-5), std::vector<int32_t>{-5});
    // An object index follows the family list, in order of creation, and takes in the instances of
    // child types.
    EXPECT_EQ(Iterate(0), (std::vector<int32_t>{100001, 100002}));
    EXPECT_EQ(Iterate(1), std::vector<int32_t>{100002});
    EXPECT_EQ(Iterate(100002), std::vector<int32_t>{100002});
    // Two negative values without instances, a type that does not exist, the number just below the
    // first instance id and an id that nobody has: all end at once and raise nothing.
    for (int32_t nothing : {-4, -6, 7, 99999, 100009}) EXPECT_TRUE(Iterate(nothing).empty()) << nothing;
    Room_SetCurrent(-1, nullptr);
    EXPECT_TRUE(Iterate(-3).empty());
}

TEST_F(InstanceListTest, ObjectTargetsAlsoSeeThisPassesChangesAndOptionallyTheDeactivated) {
    CInstance* base = CInstance::Create(0, 0, 0, 100001);
    CInstance* changed = CInstance::Create(2, 0, 0, 100002);   // changing into oChild this pass
    CInstance* activated = CInstance::Create(2, 0, 0, 100003);
    CInstance* asleep = CInstance::Create(1, 0, 0, 100004);
    CInstance* stranger = CInstance::Create(2, 0, 0, 100005);
    CRoom* room = Room_AddAsset(0, "rTest");
    Room_SetCurrent(0, room);
    // The changed instance already reads its new type; the activated child of oBase is still held
    // in the deactivated list.
    changed->objectType = Object_Find(1);
    // Only the type pointer changes. Both instances stay in the lists of oOther, which is the
    // state in the middle of a pass that the iterator has to cope with.
    activated->objectType = Object_Find(1);
    activated->instanceFlags |= INSTANCE_IN_DEACTIVATED_LIST;
    Object_Find(1)->RemoveInstance(asleep);
    // The stranger is put in all three lists to show that their entries are filtered by type.
    room->deactivated = {stranger, asleep, activated};
    g_PendingInstances.objectChanged = {stranger, changed};
    g_PendingInstances.activated = {stranger, activated, base};

    // 100001 is from the family list, 100002 from the changed ones and 100003 from the activated
    // ones. base is among the activated too but is not held in the deactivated list, so it is not
    // returned a second time.
    EXPECT_EQ(Iterate(0), (std::vector<int32_t>{100001, 100002, 100003}));
    // The deactivated list comes last and adds 100004, then 100003 once more. An instance that is
    // in two of the sources is returned twice, so a caller must not count on distinct results.
    EXPECT_EQ(Iterate(0, nullptr, nullptr, true), (std::vector<int32_t>{100001, 100002, 100003, 100004, 100003}));
    EXPECT_EQ(Iterate(1, nullptr, nullptr, true), (std::vector<int32_t>{100002, 100003, 100004, 100003}));
    // The first three are members of the list of oOther, returned without another look at their
    // type. The second 100005 is the stranger among the changed instances.
    EXPECT_EQ(Iterate(2), (std::vector<int32_t>{100002, 100003, 100005, 100005}));
    // A destroyed instance still in the family list is returned: the caller skips it.
    base->instanceFlags |= INSTANCE_DESTROYED;
    EXPECT_EQ(Iterate(0).front(), 100001);
    base->instanceFlags &= ~uint32_t(INSTANCE_DESTROYED);
    // Brings types, flags and list membership back into agreement before the fixture ends.
    changed->objectType = activated->objectType = Object_Find(2);
    activated->instanceFlags &= ~uint32_t(INSTANCE_IN_DEACTIVATED_LIST);
    Object_Find(1)->AddInstance(asleep);
}

}  // namespace
}  // namespace object_test
