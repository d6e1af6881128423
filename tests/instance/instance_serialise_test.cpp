/*
 * Round-trips instances through a memory buffer and through a direct copy, then compares the
 * result with its source. Most comparisons start from one sample whose values differ from the
 * defaults, so a field that is skipped shows up as a mismatch. A buffer that has just been written
 * must be rewound before it is read. Reading and copying both hand over the source's id, so a test
 * gives the copy its own id back before it runs the audit. Damaged input is covered too: short
 * records, coordinates that are not finite, and flags that disagree.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "runner/script/value/ibuffer.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "tests/instance/instance_fixture.h"

namespace instance_test {
namespace {

// Keys for the sample's two variables, one holding a number and the other a string. The copy test
// uses 7051 (kScore + 50) as a key that the source does not have.
constexpr int32_t kScore = 7001;
constexpr int32_t kName = 7002;

class InstanceSerialiseTest : public InstanceWorld {
protected:
    // The base class sets up the world first. Type 1 names type 0 as its parent, so Link comes
    // after both have been added.
    void SetUp() override {
        InstanceWorld::SetUp();
        Type(0, "oBase");
        CObjectType* player = Type(1, "oPlayer", 0, OBJECT_VISIBLE | OBJECT_PERSISTENT);
        // Sprite 1 and depth 5 differ from the sprite 0 and depth -7 that Sample sets. If reading
        // a record took the object's settings instead of the record's, the comparison would show
        // it.
        player->spriteIndex = 1;
        player->depth = 5;
        Link();
    }

    // An instance with something unusual in every group of fields.
    static CInstance* Sample() {
        CInstance* s = CInstance::Create(1, 12.5f, -3);
        // The sprite comes before the frame, because a sprite change can put imageIndex back to 0.
        s->SetSpriteIndex(0);
        s->imageIndex = 6.5f, s->imageSpeed = 0.25f, s->imageAlpha = 0.5f, s->imageBlend = 0x00FF00;
        s->SetImageXScale(2), s->SetImageYScale(-1), s->SetImageAngle(30);
        s->SetMaskIndex(2);
        s->depth = -7;
        s->xstart = 1, s->ystart = 2, s->xprevious = 3, s->yprevious = 4;
        // These two setters also work out hspeed and vspeed, so both of those leave zero without
        // being written here.
        s->SetDirection(45), s->SetSpeed(2);
        s->friction = 0.125f, s->gravity = 0.5f, s->gravityDirection = 180;
        s->bboxLeft = 10, s->bboxTop = 20, s->bboxRight = 30, s->bboxBottom = 40;
        s->SetAlarm(0, 3), s->SetAlarm(11, 99);
        s->layerId = 4;
        // Relative, so the instance stays at 12.5, -3, where an absolute start would move it to
        // the path's first point. Starting forwards also sets the path position to 0, so the 0.25
        // has to be written after this call.
        s->StartPath(0, 4, 1, 0, true, 3);
        s->SetPathPosition(0.25f);
        s->SetTimelineIndex(2), s->SetTimelinePosition(17), s->SetTimelineSpeed(0.5f);
        s->GetOrCreateVariable(kScore)->SetReal(250);
        RValue_SetString(s->GetOrCreateVariable(kName), "Ada");
        // Has to come last, since the setters above mark the box. Serialise recomputes a marked
        // box, and the 10, 20, 30, 40 set by hand would be lost.
        s->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
        return s;
    }

    // Gives a fixed text for a missing variable or one of another kind, so a failed comparison
    // prints something readable and no null pointer is followed.
    static std::string Text(const RValue* value) {
        return value && value->Kind() == VALUE_STRING ? RValue_StringText(*value) : "<not a string>";
    }
};

TEST_F(InstanceSerialiseTest, ARecordReadsBackAsItWasWritten) {
    CInstance* source = Sample();
    MemoryBuffer buffer;
    source->Serialise(&buffer);

    // Starts on object 0, so object 1 and its place in that object's list can only come from the
    // record.
    CInstance* copy = CInstance::Create(0, 0, 0);
    const int32_t ownId = copy->id;
    copy->instanceFlags |= INSTANCE_ON_LAYER;  // the reader's own layer bit stays
    buffer.Seek(0);
    ASSERT_TRUE(copy->Deserialise(&buffer, true));
    // The read must use up exactly what was written. A field handled on one side only would leave
    // the position short of the end or move it past.
    EXPECT_EQ(buffer.Position(), buffer.Size());

    EXPECT_EQ(copy->id, source->id);
    copy->id = ownId;  // two records under one id would trouble the audit
    EXPECT_EQ(copy->instanceFlags, source->instanceFlags | INSTANCE_ON_LAYER);
    EXPECT_EQ(copy->objectIndex, 1);
    EXPECT_EQ(copy->objectType, Object_Find(1));
    EXPECT_EQ(copy->spriteIndex, 0);
    EXPECT_EQ(copy->maskIndex, 2);
    EXPECT_EQ(copy->lastFrameCount, -1);
    // Pointers to members let one loop compare all these fields exactly. The number in a failure
    // message is the index in this array, counted from 0: "field 7" is x.
    const float CInstance::*floats[] = {
        &CInstance::imageIndex, &CInstance::imageSpeed, &CInstance::imageXScale, &CInstance::imageYScale,
        &CInstance::imageAngle, &CInstance::imageAlpha, &CInstance::depth, &CInstance::x, &CInstance::y,
        &CInstance::xstart, &CInstance::ystart, &CInstance::xprevious, &CInstance::yprevious, &CInstance::direction,
        &CInstance::speed, &CInstance::friction, &CInstance::gravityDirection, &CInstance::gravity,
        &CInstance::hspeed, &CInstance::vspeed, &CInstance::bboxLeft, &CInstance::bboxTop, &CInstance::bboxRight,
        &CInstance::bboxBottom};
    for (size_t i = 0; i < std::size(floats); ++i) EXPECT_EQ(copy->*floats[i], source->*floats[i]) << "field " << i;
    EXPECT_EQ(copy->imageBlend, 0x00FF00u);
    EXPECT_EQ(copy->GetAlarm(0), 3);
    EXPECT_EQ(copy->GetAlarm(11), 99);
    EXPECT_EQ(copy->GetAlarm(5), -1);
    EXPECT_EQ(copy->layerId, 4);
    ASSERT_NE(copy->pathRecord, nullptr);
    // Compares the whole record byte by byte, so a field added to it later is covered without a
    // change here.
    EXPECT_EQ(std::memcmp(copy->pathRecord, source->pathRecord, sizeof(InstancePathRecord)), 0);
    ASSERT_NE(copy->FindVariable(kScore), nullptr);
    EXPECT_EQ(copy->FindVariable(kScore)->real, 250);
    EXPECT_EQ(Text(copy->FindVariable(kName)), "Ada");
    EXPECT_EQ(Members(Object_Find(1)->instances), (std::vector<CInstance*>{source, copy}));
    ExpectAudit();
}

// Each case prepares a source, sends it through a buffer into an instance that has no object, and
// checks what the copy did or did not take over.
TEST_F(InstanceSerialiseTest, WhatTheRecordLeavesOutStaysOut) {
    const struct {
        const char* what;
        void (*prepare)(CInstance* source);
        bool addToLists;
        void (*check)(CInstance* copy);
    } cases[] = {
        {"no path record and no variables", [](CInstance*) {}, true,
         [](CInstance* copy) {
             EXPECT_EQ(copy->pathRecord, nullptr);
             EXPECT_EQ(copy->variables, nullptr);
             EXPECT_TRUE(copy->inObjectLists);
         }},
        {"a deactivated instance joins no list", [](CInstance* s) { s->instanceFlags |= INSTANCE_DEACTIVATED; }, true,
         [](CInstance* copy) {
             // The caller asked for the lists here, but the deactivated flag that came with the
             // record outweighs that request.
             EXPECT_FALSE(copy->inObjectLists);
             EXPECT_TRUE(copy->instanceFlags & INSTANCE_DEACTIVATED);
         }},
        {"not asked to join", [](CInstance*) {}, false, [](CInstance* copy) { EXPECT_FALSE(copy->inObjectLists); }},
        {"hidden and not solid, though its object is both",
         [](CInstance* s) {
             // The source loses both flags while its type has both: oPlayer is visible from SetUp
             // and becomes solid here. Flags taken from the type during the read would therefore
             // turn up in the copy.
             s->instanceFlags &= ~(INSTANCE_VISIBLE | INSTANCE_SOLID);
             Object_Find(1)->flags |= OBJECT_SOLID;
         },
         true,
         [](CInstance* copy) {
             EXPECT_FALSE(copy->instanceFlags & (INSTANCE_VISIBLE | INSTANCE_SOLID));
             // The type is shared by all cases, so the solid flag is taken off again for any case
             // added after this one.
             Object_Find(1)->flags &= ~OBJECT_SOLID;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* source = CInstance::Create(1, 4, 5);
        c.prepare(source);
        MemoryBuffer buffer;
        source->Serialise(&buffer);
        CInstance* copy = CInstance::Create(-1, 0, 0);
        const int32_t ownId = copy->id;
        buffer.Seek(0);
        ASSERT_TRUE(copy->Deserialise(&buffer, c.addToLists));
        c.check(copy);
        EXPECT_EQ(copy->x, 4);
        copy->id = ownId;
        ExpectAudit();
    }
}

TEST_F(InstanceSerialiseTest, ADirtyBoxIsRecomputedBeforeWriting) {
    CInstance* source = CInstance::Create(1, 50, 60);
    source->SetPosition(70, 80);
    ASSERT_TRUE(source->instanceFlags & INSTANCE_BBOX_DIRTY);
    MemoryBuffer buffer;
    source->Serialise(&buffer);
    // The move only marked the box. The single computation happens inside Serialise.
    EXPECT_EQ(Assets().boxesComputed, 1);
    CInstance* copy = CInstance::Create(-1, 0, 0);
    buffer.Seek(0);
    ASSERT_TRUE(copy->Deserialise(&buffer, false));
    // The box belongs to the new position: 70 - 1 = 69 and 80 + 2 = 82. Computed at the old
    // position 50, 60 it would give 49 and 62.
    EXPECT_EQ(copy->bboxLeft, 69);
    EXPECT_EQ(copy->bboxBottom, 82);
    EXPECT_FALSE(copy->instanceFlags & INSTANCE_BBOX_DIRTY);
}

TEST_F(InstanceSerialiseTest, SavedDataIsOutsideInput) {
    CInstance* source = Sample();
    MemoryBuffer whole;
    source->Serialise(&whole);

    // A short record reads what is there and says so.
    for (size_t cut : {size_t(0), size_t(3), size_t(60), whole.Size() - 1}) {
        // The cuts are an empty buffer, one that ends inside the first 4-byte word, one that ends
        // on a word boundary (60 = 15 * 4, just after y) and one that lacks only the last byte.
        SCOPED_TRACE(cut);
        MemoryBuffer shortBuffer(whole.Data(), cut);
        CInstance* copy = CInstance::Create(-1, 0, 0);
        EXPECT_FALSE(copy->Deserialise(&shortBuffer, false));
    }

    // Positions that are not finite never reach the instance.
    std::vector<uint8_t> bytes(whole.Data(), whole.Data() + whole.Size());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Words are counted from 0 here, so x starts at byte 52 and y at byte 56. A word added to the
    // record ahead of them would shift these offsets.
    std::memcpy(&bytes[4 * 13], &nan, 4);  // x
    std::memcpy(&bytes[4 * 14], &inf, 4);  // y
    // The persistent word (field 31) decides over the bit in the flag word.
    ASSERT_TRUE(source->instanceFlags & INSTANCE_PERSISTENT);
    // Field 31 counted from one is word 30 counted from zero, at byte 120. The flag word is left
    // as written, so the two disagree.
    std::memset(&bytes[4 * 30], 0, 4);
    MemoryBuffer spoilt(bytes.data(), bytes.size());
    // Created at 9, 10 so that a refused coordinate shows as the copy's own value being kept. The
    // read itself still succeeds.
    CInstance* copy = CInstance::Create(-1, 9, 10);
    ASSERT_TRUE(copy->Deserialise(&spoilt, false));
    EXPECT_EQ(copy->x, 9);
    EXPECT_EQ(copy->y, 10);
    EXPECT_FALSE(copy->instanceFlags & INSTANCE_PERSISTENT);
}

TEST_F(InstanceSerialiseTest, ACopyIsIndependentOfItsSource) {
    CInstance* source = Sample();
    // Unlike Serialise, CopyFrom takes a marked box as it stands: bboxRight is still 30 below, and
    // the mark goes along with the flags.
    source->instanceFlags |= INSTANCE_BBOX_DIRTY;
    CInstance* copy = CInstance::Create(0, 0, 0);
    const int32_t ownId = copy->id;
    copy->GetOrCreateVariable(kScore + 50)->SetReal(1);  // the copy's own variables go
    copy->SetPathXOffset(-8);
    CollisionLists_Reset();
    copy->CopyFrom(source, true);

    EXPECT_EQ(copy->id, source->id);
    EXPECT_EQ(copy->instanceFlags, source->instanceFlags);
    EXPECT_EQ(copy->objectType, source->objectType);
    EXPECT_EQ(copy->x, 12.5f);
    EXPECT_EQ(copy->speed, source->speed);
    EXPECT_EQ(copy->imageAngle, 30);
    EXPECT_EQ(copy->bboxRight, 30);
    EXPECT_EQ(copy->GetAlarm(11), 99);
    EXPECT_EQ(copy->layerId, 4);
    EXPECT_EQ(copy->lastFrameCount, -1);
    ASSERT_NE(copy->pathRecord, nullptr);
    EXPECT_EQ(copy->pathRecord->pathPosition, 0.25f);
    EXPECT_EQ(copy->pathRecord->pathEndAction, 3);
    EXPECT_EQ(copy->pathRecord->timelinePosition, 17);
    EXPECT_EQ(copy->pathRecord->pathXOffset, -8);  // offsets are not copied
    EXPECT_EQ(copy->FindVariable(kScore + 50), nullptr);
    // CopyFrom was asked to join the lists, so the copy has moved from object 0's list to the end
    // of object 1's.
    EXPECT_EQ(Members(Object_Find(1)->instances), (std::vector<CInstance*>{source, copy}));

    // Each has its own reference to the string: changing the source leaves the copy.
    RValue_SetString(source->GetOrCreateVariable(kName), "Grace");
    source->GetOrCreateVariable(kScore)->SetReal(0);
    EXPECT_EQ(Text(copy->FindVariable(kName)), "Ada");
    EXPECT_EQ(copy->FindVariable(kScore)->real, 250);

    // The copy took the id of its source: it gets its own back, as instance_copy does.
    copy->id = ownId;
    ExpectAudit();
}

}  // namespace
}  // namespace instance_test
