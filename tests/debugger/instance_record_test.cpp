// The debugger's instance record: its physics fields read as the phy_* variables read them (zeros
// without a body), the path fields of an instance without a path, and the sequence it plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/debugger/debug_packet.h"
#include "runner/debugger/debug_records.h"
#include "runner/script/value/object_base.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

// The record's fields by number (1 to 80) as raw 32-bit words, then the sequence value.
struct InstanceRecord {
    std::vector<uint32_t> words;  // words[n] is field n; words[0] unused
    // The whole kind word as it was sent. The tests mask it with 0xFFFFFF before comparing it, so
    // only its low 24 bits count as the kind.
    uint32_t sequenceKind = 0;
    uint64_t sequenceObject = 0;

    // Copies the word's bits into a float without converting the number: the word 0x3F800000 reads
    // as 1.0. Use U for flags and integers, since a flag word of 1 read here would be a tiny
    // denormal, not 1.0.
    float F(int n) const {
        float f;
        std::memcpy(&f, &words[size_t(n)], sizeof f);
        return f;
    }
    uint32_t U(int n) const { return words[size_t(n)]; }
};

// Has DebugRecord_Instance write the record into a packet, then reads the bytes back in the order
// they were written. The reads must keep step with the writer: one field more or less before the
// sequence value would shift all that follows.
InstanceRecord ReadRecord(CInstance* in) {
    PacketWriter w;
    DebugRecord_Instance(w, in);
    PacketReader r(w.bytes.data(), w.Size());
    InstanceRecord out;
    // A filler for index 0, so that field n lands at words[n].
    out.words.push_back(0);
    for (int field = 1; field <= 80; ++field) out.words.push_back(r.U32());
    out.sequenceKind = r.U32();
    // Just an object value is followed by a 64-bit pointer and a 32-bit word. For other kinds the
    // reading stops at the kind word.
    if ((out.sequenceKind & 0xFFFFFF) == VALUE_OBJECT) {
        out.sequenceObject = r.U64();
        r.S32();
    }
    EXPECT_FALSE(r.Failed());
    return out;
}

class InstanceRecordTest : public PhysicsWorldTest {};

TEST_F(InstanceRecordTest, ABodysFieldsAreThePhysicsVariablesAndNoBodyGivesZeros) {
    // With a scale of 0.1, a length in the physics world is a tenth of the script's: 5 there is 50
    // in a script.
    MakeWorld(0.1f, 0, 0);
    PhysicsObject(0, "oCrate", 8, 1);
    Object(1, "oPlain", {});
    LinkObjects();
    CInstance* crate = Body(0, 40, 30);
    CInstance* plain = Make(1, 10, 10);
    b2Body* body = crate->physicsObject->body;
    // State is set on the body itself, in physics units and radians, so the record has to convert
    // it: x 5 becomes 50, a quarter turn becomes 90 degrees, and a speed of 6 becomes 60.
    body->SetTransform(b2Vec2(5, 2), kPhysicsPi / 2);
    body->SetLinearVelocity(b2Vec2(6, -3));
    body->SetAngularVelocity(kPhysicsPi);
    body->SetBullet(true);

    const InstanceRecord r = ReadRecord(crate);
    struct Field {
        int number;
        const char* variable;
        bool flag;
    };
    // Pairs each field number with the script variable it must equal. The flag column tells
    // whether the word holds an integer 0 or 1, or the bits of a float.
    const Field fields[] = {
        {57, "phy_active", true},           {58, "phy_fixed_rotation", true},   {59, "phy_angular_velocity", false},
        {60, "phy_linear_velocity_x", false}, {61, "phy_linear_velocity_y", false}, {62, "phy_speed_x", false},
        {63, "phy_speed_y", false},         {64, "phy_position_x", false},      {65, "phy_position_y", false},
        {66, "phy_rotation", false},        {67, "phy_bullet", true},           {68, "phy_com_x", false},
        {69, "phy_com_y", false},           {70, "phy_dynamic", true},          {71, "phy_kinematic", true},
        {72, "phy_inertia", false},         {73, "phy_mass", false},            {74, "phy_sleeping", true},
    };
    // Both sides come from the same body, so this loop alone would also pass if both were zero or
    // wrong in the same way. The literal values after it rule that out.
    for (const Field& f : fields) {
        const double expected = ReadReal(crate, f.variable);
        if (f.flag) EXPECT_EQ(r.U(f.number), uint32_t(expected)) << f.variable;
        else EXPECT_FLOAT_EQ(r.F(f.number), float(expected)) << f.variable;
    }
    // The values are the scripts' units, and the set ones are not zero.
    EXPECT_FLOAT_EQ(r.F(64), 50.0f);
    EXPECT_FLOAT_EQ(r.F(66), 90.0f);
    EXPECT_FLOAT_EQ(r.F(60), 60.0f);
    EXPECT_EQ(r.U(67), 1u);
    EXPECT_EQ(r.U(70), 1u);
    EXPECT_GT(r.F(73), 0.0f);

    const InstanceRecord none = ReadRecord(plain);
    // Compared as raw words, so the float fields must have all bits clear as well.
    for (int n = 57; n <= 74; ++n) EXPECT_EQ(none.U(n), 0u) << n;
    // No path record: path_index -1, path_scale 1.
    EXPECT_EQ(none.U(35), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(none.F(39), 1.0f);
}

TEST_F(InstanceRecordTest, TheSequenceAnInstancePlaysIsItsSequenceInstanceValue) {
    Object(0, "oActor", {});
    LinkObjects();
    CInstance* actor = Make(0, 0, 0);
    // Before a sequence is set, the value is still present in the record, with the undefined kind.
    EXPECT_EQ(ReadRecord(actor).sequenceKind & 0xFFFFFF, uint32_t(VALUE_UNDEFINED));

    QZObjectBase* sequence = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    actor->sequenceOwner = sequence;
    const InstanceRecord r = ReadRecord(actor);
    EXPECT_EQ(r.sequenceKind & 0xFFFFFF, uint32_t(VALUE_OBJECT));
    // The record carries the object's address. Going through uintptr_t widens it to 64 bits
    // whatever the pointer size.
    EXPECT_EQ(r.sequenceObject, uint64_t(reinterpret_cast<uintptr_t>(sequence)));
    // Detaches the struct again, so the instance no longer points to it when the fixture tears
    // down.
    actor->sequenceOwner = nullptr;
}

}  // namespace
}  // namespace physics_test
