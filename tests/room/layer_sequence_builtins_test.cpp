// Sequence elements through their built-ins: made on a layer with their instance and its event
// scripts, the transform marked for the next evaluation, the head, direction, pause and play, and
// the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/instance/frame_passes.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/room/room_sequences.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/structs.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_builtins.h"
#include "tests/instance/builtins_fixture.h"
#include "tests/instance/test_sprites.h"

namespace builtins_test {
namespace layer_sequence_builtins_test {

// The log is a function-local static shared by the whole process, so entries outlive a test and
// SetUp has to clear it. The recording routines are plain functions and have no other place to
// write.
std::vector<std::string>& Scripts() {
    static std::vector<std::string> scripts;
    return scripts;
}
// One routine is instantiated per event name, because a routine pointer carries no data that could
// tell the events apart. The cast is unchecked, so the routine may be called only with a sequence
// instance as self. Instance 0 being created logs "create 0".
template <const char* Name>
void Record(RValue&, QZObjectBase* self, QZObjectBase*, int32_t, RValue*) {
    Scripts().push_back(std::string(Name) + " " + std::to_string(static_cast<CSequenceInstance*>(self)->index));
}
// The names are namespace-scope arrays because a string literal can't be a template argument,
// while the address of a static array can.
constexpr char kCreate[] = "create", kDestroy[] = "destroy", kCleanUp[] = "clean_up", kAsync[] = "async";

class LayerSequenceBuiltinsTest : public BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Layer_ResetGlobals();
        Layer_InitPools();
        Sequence_ReleaseAll();
        RoomSequences_Install();
        Layer_RegisterFunctions();
        Sequence_RegisterFunctions();
        Scripts().clear();
        // The tests rely on these settings: the name lets a layer element be made from "seqWalk",
        // and the length of 60 is the upper limit the head is clamped to.
        sequence = Sequence_New();
        sequence->length = 60;
        sequence->name = "seqWalk";
        sequence->hasName = true;
        // The sequence's event members hold methods of recording routines.
        // The table keeps the names' pointers: they are literals.
        const struct {
            const char* member;
            const char* function;
            BuiltinRoutine routine;
        } members[] = {{"event_create", "seq_test_create", Record<kCreate>},
                       {"event_destroy", "seq_test_destroy", Record<kDestroy>},
                       {"event_clean_up", "seq_test_clean_up", Record<kCleanUp>},
                       {"event_async_system", "seq_test_async", Record<kAsync>}};
        // Each routine goes through three forms: registered under a function name, looked up for
        // its index, and wrapped in a method value that is stored under the event's member name. A
        // failed assertion here leaves SetUp early, and the test body is then skipped.
        for (const auto& m : members) {
            Function_Add(m.function, m.routine, 0, false);
            int32_t index = -1;
            ASSERT_TRUE(Function_Find(m.function, &index));
            RValue method;
            method.InitUndefined();
            ASSERT_TRUE(Method_NewFromIndex(&method, index));
            sequence->AddNamedValue(m.member, method, 0);
            method.Free();
        }
        // The layer is made through the built-in, so this has to come after
        // Layer_RegisterFunctions. It sits at depth 0.
        layer = Number("layer_create", {Num(0), Str("Seq")});
    }
    void TearDown() override {
        Sequence_ReleaseAll();
        BuiltinsWorld::TearDown();
    }
    // An unknown id and an element of another kind both give null. The type is compared before the
    // cast, which is what makes the static_cast valid.
    CLayerSequenceElement* Element(double id) {
        CLayerElement* e = Layer_FindElementById(room, int32_t(id));
        return e && e->type == kElementSequence ? static_cast<CLayerSequenceElement*>(e) : nullptr;
    }

    CSequence* sequence = nullptr;
    double layer = -1;
};

TEST_F(LayerSequenceBuiltinsTest, AnElementStartsItsInstanceAndEndsIt) {
    const double id = Number("layer_sequence_create", {Num(layer), Num(10), Num(20), Str("seqWalk")});
    CLayerSequenceElement* e = Element(id);
    ASSERT_NE(e, nullptr);
    // The element holds just the index of its instance, so the instance has to be looked up in the
    // manager.
    CSequenceInstance* instance = SequenceInstance_FromIndex(e->instanceId);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->sequence, sequence->index);
    // The create event has already run when layer_sequence_create returns; no frame is stepped in
    // between.
    EXPECT_EQ(Scripts(), std::vector<std::string>{"create 0"});
    EXPECT_EQ(Number("layer_sequence_exists", {Num(layer), Num(id)}), 1);
    // This built-in takes the index of the sequence and not that of the instance or the element.
    EXPECT_EQ(Number("sequence_instance_exists", {Num(sequence->index)}), 1);
    EXPECT_EQ(Number("layer_sequence_get_x", {Num(id)}), 10);
    EXPECT_EQ(Number("layer_sequence_get_length", {Num(id)}), 60);
    const RValue got = Call("layer_sequence_get_instance", {Num(id)});
    EXPECT_EQ(got.Kind(), uint32_t(VALUE_OBJECT));
    // The pointers are compared, so the script receives the live instance itself and not a copy of
    // it.
    EXPECT_EQ(got.obj, instance);

    // The async pass gives the room's sequences the system event first; other events name no member.
    Run_AsyncEventOfType(75);
    // Type 75 above logs "async 0"; type 62 must add nothing to the list compared below.
    Run_AsyncEventOfType(62);
    Call("layer_sequence_destroy", {Num(id)});
    // The order matters: destroy comes before clean_up, and both run within the
    // layer_sequence_destroy call.
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"create 0", "async 0", "destroy 0", "clean_up 0"}));
    EXPECT_EQ(SequenceInstance_FromIndex(0), nullptr) << "the instance left the manager";
    EXPECT_EQ(Number("sequence_instance_exists", {Num(sequence->index)}), 0);
}

// The sequence is given by its index here and by its name in the test before, so both forms of the
// argument are covered.
TEST_F(LayerSequenceBuiltinsTest, TheTransformIsMarkedForTheNextEvaluation) {
    const double id = Number("layer_sequence_create", {Num(layer), Num(0), Num(0), Num(sequence->index)});
    CLayerSequenceElement* e = Element(id);
    // The two positions share one bit and so do the two scales, while the angle has its own.
    const struct {
        const char* setter;
        const char* getter;
        uint64_t bit;
    } cases[] = {
        {"layer_sequence_x", "layer_sequence_get_x", 0x4000},
        {"layer_sequence_y", "layer_sequence_get_y", 0x4000},
        {"layer_sequence_xscale", "layer_sequence_get_xscale", 0x8000},
        {"layer_sequence_yscale", "layer_sequence_get_yscale", 0x8000},
        {"layer_sequence_angle", "layer_sequence_get_angle", 0x100},
    };
    for (const auto& c : cases) {
        // Cleared before each setter because the flags are compared for equality: a bit left from
        // creation or from the previous case would fail the check, as would an extra bit set by
        // the setter.
        e->changeFlags = 0;
        Call(c.setter, {Num(id), Num(3.5)});
        EXPECT_EQ(Number(c.getter, {Num(id)}), 3.5) << c.setter;
        EXPECT_EQ(e->changeFlags, c.bit) << c.setter;
    }
    // The sprite's id is valid but belongs to another kind of element. The setter must print its
    // message to the console and leave the sprite alone, so the console is emptied first for an
    // exact match.
    const double sprite = Number("layer_sprite_create", {Num(layer), Num(0), Num(0), Num(0)});
    frame_test::ConsoleText().clear();
    Call("layer_sequence_x", {Num(sprite), Num(1)});
    EXPECT_EQ(frame_test::ConsoleText(), "layer_sequence_x() - invalid sequence element specified");
}

TEST_F(LayerSequenceBuiltinsTest, HeadDirectionPauseAndPlay) {
    const double id = Number("layer_sequence_create", {Num(layer), Num(0), Num(0), Num(sequence->index)});
    CLayerSequenceElement* e = Element(id);
    CSequenceInstance* instance = SequenceInstance_FromIndex(e->instanceId);
    // The head is clamped to 0 through the length, both ends included: -3 becomes 0, 1000 becomes
    // 60 and 30 stays.
    const struct {
        double set, expected;
    } heads[] = {{-3, 0}, {1000, 60}, {30, 30}};
    for (const auto& h : heads) {
        Call("layer_sequence_headpos", {Num(id), Num(h.set)});
        EXPECT_EQ(Number("layer_sequence_get_headpos", {Num(id)}), h.expected) << h.set;
        // Setting the head also moves the last head position to the same clamped value.
        EXPECT_EQ(instance->lastHeadPosition, h.expected) << h.set;
    }
    // The flags were not cleared before the loop, so this also shows that creation left no other
    // bit set.
    EXPECT_EQ(e->changeFlags, 0x1000000000ull);
    e->changeFlags = 0;
    Call("layer_sequence_headpos", {Num(id), Num(30)});
    EXPECT_EQ(e->changeFlags, 0u) << "the same head again changes nothing";

    // Only the sign of the argument counts. Zero is taken as forward and reads back as 1, and
    // -0.001 is enough to give -1.
    Call("layer_sequence_headdir", {Num(id), Num(0)});
    EXPECT_EQ(Number("layer_sequence_get_headdir", {Num(id)}), 1);
    Call("layer_sequence_headdir", {Num(id), Num(-0.001)});
    EXPECT_EQ(Number("layer_sequence_get_headdir", {Num(id)}), -1);

    Call("layer_sequence_pause", {Num(id)});
    EXPECT_EQ(Number("layer_sequence_is_paused", {Num(id)}), 1);
    // The finished flag is set by hand, since no frame runs here. Play has to clear both it and
    // the pause, and move the head because the sequence had finished.
    instance->finished = true;
    Call("layer_sequence_play", {Num(id)});
    EXPECT_EQ(Number("layer_sequence_is_paused", {Num(id)}), 0);
    EXPECT_EQ(Number("layer_sequence_is_finished", {Num(id)}), 0);
    // The direction is still -1 from the calls above, so the restart is at 60 - 1 = 59 and not at
    // the 30 set earlier.
    EXPECT_EQ(Number("layer_sequence_get_headpos", {Num(id)}), 59) << "played backwards it restarts a frame before the end";

    // A missing element: the direction reads 1, the other instance getters -1.
    EXPECT_EQ(Number("layer_sequence_get_headdir", {Num(999)}), 1);
    // A script can't take -1 from these getters for a real value, but the 1 read for a missing
    // element's direction looks like a forward one.
    for (const char* getter : {"layer_sequence_get_headpos", "layer_sequence_get_speedscale", "layer_sequence_is_paused",
                               "layer_sequence_get_length", "layer_sequence_get_instance"})
        EXPECT_EQ(Number(getter, {Num(999)}), -1) << getter;
}

TEST_F(LayerSequenceBuiltinsTest, Refusals) {
    // The texts are compared whole, including the line break that ends the second one. In the
    // third case the count of arguments is what gets reported, although id 1 names no sequence
    // element made by this test.
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"layer_sequence_create", {Num(999), Num(0), Num(0), Num(0)},
         "layer_sequence_create() - could not find specified layer in current room"},
        {"layer_sequence_create", {Num(layer), Num(0), Num(0), Str("seqNone")},
         "layer_sequence_create() - couldn't find specified sequence\n"},
        {"layer_sequence_headpos", {Num(1)}, "layer_sequence_headpos() - wrong number of arguments"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.name, c.args), c.error) << c.name;
}

}  // namespace layer_sequence_builtins_test
}  // namespace builtins_test
