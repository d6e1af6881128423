// The particle built-ins called by name in a running room: handle checks and their messages, the
// numbers the emitter built-ins pass on, systems on room layers (creation, clearing, depth and
// layer moves, room changes) and the information struct.
#include <gtest/gtest.h>

#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/particle/particle_builtins.h"
#include "runner/instance/instance.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_string.h"
#include "tests/instance/builtins_fixture.h"
#include "tests/instance/chunk_image.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/particle_chunks.h"

namespace builtins_test {
namespace particle_builtins_test {

// Runs the built-ins by name in a room that has layers, unlike the asset tests, and gives the
// tests short ways to make handles and to take results apart.
class ParticleBuiltins : public BuiltinsWorld {
protected:
    // The base fixture comes first, and the layer functions must be registered before layer_create
    // can be called by name at the end. The list of pending depth changes is global and is emptied
    // here because a test compares it whole.
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Layer_ResetGlobals();
        Layer_InitPools();
        Layer_RegisterFunctions();
        Particle_RegisterFunctions();
        Particle_Init();
        ParticleAssets_Forget();
        g_ParticleServices = ParticleServices();
        g_ParticleServices.layersInUse = [] { return true; };
        g_PendingInstances.particleDepthChanged.clear();
        deep = Number("layer_create", {Num(100), Str("Deep")});
    }
    // Takes down the particle state in the reverse direction of use, systems before the types
    // their particles refer to, and leaves the base fixture's teardown for last.
    void TearDown() override {
        ParticleSystem_DeleteAll();
        ParticleType_DeleteAll();
        ParticleAssets_Forget();
        BuiltinsWorld::TearDown();
    }
    // Reads a struct's variable as a script would see it, turning the name into a variable id
    // first. The result starts out unset, so it is a valid value before the lookup writes to it.
    RValue Member(QZObjectBase* object, const char* key) {
        RValue result;
        result.InitUnset();
        Object_GetVariableValue(object, Variable_GetIdForName(key), ARRAY_NO_INDEX, &result, false, false);
        Keep(result);
        return result;
    }
    // A handle result's index; -999999 for another type.
    static int32_t Index(const RValue& r, uint32_t type) {
        // A handle keeps its type in the upper 32 bits and its index in the lower 32. A particle
        // type handle with 3 in the lower half gives 3 when asked for as a particle type, and
        // -999999 when asked for as a system.
        return r.Kind() == VALUE_REF && uint32_t(r.bits >> 32) == type ? int32_t(uint32_t(r.bits)) : -999999;
    }
    int32_t NewSystem() { return Index(Call("part_system_create", {}), REFTYPE_PARTICLE_SYSTEM_INSTANCE); }
    int32_t NewType() { return Index(Call("part_type_create", {}), REFTYPE_PARTICLE_TYPE); }
    static RValue Sys(int32_t s) { return Ref(REFTYPE_PARTICLE_SYSTEM_INSTANCE, s); }
    static RValue Type(int32_t t) { return Ref(REFTYPE_PARTICLE_TYPE, t); }
    static RValue Em(int32_t e) { return Ref(REFTYPE_PARTICLE_EMITTER, e); }
    // Goes from the system to its layer id and from there to the layer in the current room.
    // -999999 means no such layer was found, which is also how a destroyed system shows up.
    int32_t LayerDepthOf(int32_t system) {
        CLayer* layer = Layer_FindById(room, ParticleSystem_GetLayer(system));
        return layer ? layer->depth : -999999;
    }

    // The id, not the depth, of the layer "Deep", whose depth is 100. It is a double because
    // Number returns one, so calls into the core cast it to int32_t.
    double deep = -1;
};

TEST_F(ParticleBuiltins, HandleChecks) {
    const int32_t s = NewSystem();
    const int32_t t = NewType();
    const int32_t e = Index(Call("part_emitter_create", {Sys(s)}), REFTYPE_PARTICLE_EMITTER);
    // The tables below write these indices out as 0, and "max is 1" in the messages relies on
    // there being a single type and a single emitter.
    ASSERT_EQ(s, 0);
    ASSERT_EQ(t, 0);
    ASSERT_EQ(e, 0);

    struct Quiet {
        const char* name;
        std::vector<RValue> args;
        double expected;
    };
    // The plain number 0 is accepted as a type index, but a system handle with the same index 0 is
    // not: a handle's type is checked as well as its index. A wrong handle here answers 0 and
    // raises nothing.
    const Quiet quiet[] = {
        {"part_type_exists", {Num(-1)}, 0},
        {"part_type_exists", {Num(12345)}, 0},
        {"part_type_exists", {Sys(0)}, 0},
        {"part_type_exists", {Num(0)}, 1},
        {"part_system_exists", {Type(0)}, 0},
        {"part_system_exists", {Sys(0)}, 1},
        {"part_emitter_exists", {Sys(0), Em(0)}, 1},
        {"part_emitter_exists", {Sys(0), Em(1)}, 0},
        {"part_emitter_exists", {Type(0), Em(0)}, 0},
    };
    // Each row is called twice, once for its error text and once for its value, so only calls
    // without side effects belong in this table.
    for (const Quiet& q : quiet) {
        SCOPED_TRACE(q.name);
        EXPECT_EQ(Error(q.name, q.args), "");
        EXPECT_EQ(Number(q.name, q.args), q.expected);
    }

    struct Raises {
        std::vector<RValue> args;
        const char* name;
        const char* message;
    };
    // Messages are compared in full, so a change of wording in a built-in shows up here. Argument
    // numbers count from 1: the unit given last to part_emitter_delay is argument 5.
    const Raises raises[] = {
        {{Num(12345)}, "part_type_clear",
         "part_type_clear argument 1 invalid reference to (particle type) - requested 12345 max is 1"},
        {{Sys(0)}, "part_type_clear",
         "part_type_clear argument 1 incorrect type (particle system instance) expecting a particle type"},
        {{Sys(0), Em(3), Type(0), Num(1)}, "part_emitter_burst",
         "part_emitter_burst argument 2 invalid reference to (particle emitter) - requested 3 max is 1"},
        {{Sys(0), Em(0), Num(1), Num(2), Num(2)}, "part_emitter_delay",
         "part_emitter_delay invalid argument 5 expecting a time source unit"},
        {{Sys(0), Em(0), Num(1), Num(2), Num(-1)}, "part_emitter_interval",
         "part_emitter_interval invalid argument 5 expecting a time source unit"},
        {{Str("nope")}, "part_system_create_layer",
         "part_system_create_layer invalid argument 1 layer name (nope) does not exist"},
        {{Num(9999)}, "part_system_create_layer",
         "part_system_create_layer invalid argument 1 layer ID (9999) does not exist"},
        {{Num(4)}, "part_system_create", "part_system_create particle system resource 4 does not exist"},
        {{Sys(0), Num(0), Num(0), Num(7)}, "part_particles_burst",
         "part_particles_burst argument 4 invalid reference to (particle system resource) - requested 7"},
    };
    for (const Raises& r : raises) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Error(r.name, r.args), r.message);
    }
    // Unchecked: a missing emitter is ignored without a word.
    EXPECT_EQ(Error("part_emitter_destroy", {Sys(0), Num(999)}), "");
    EXPECT_EQ(Error("part_system_destroy", {Num(999)}), "");
}

// Counts given as reals lose their fraction towards zero, whichever the sign: 2.9 becomes 2 and
// -4.7 becomes -4, where rounding down would give -5.
TEST_F(ParticleBuiltins, EmitterNumbersAreTruncated) {
    const int32_t s = NewSystem();
    const int32_t t = NewType();
    Call("part_emitter_create", {Sys(s)});
    Call("part_emitter_region", {Sys(s), Em(0), Num(0), Num(10), Num(0), Num(10), Num(0), Num(0)});
    Call("part_emitter_burst", {Sys(s), Em(0), Type(t), Num(2.9)});
    EXPECT_EQ(Number("part_particles_count", {Sys(s)}), 2);
    Call("part_emitter_stream", {Sys(s), Em(0), Type(t), Num(-4.7)});
    EXPECT_EQ(ParticleSystem_Get(s)->emitters[0]->number, -4);
    Call("part_particles_create", {Sys(s), Num(5), Num(5), Type(t), Num(3.8)});
    // The burst's 2 particles plus 3 from 3.8 make 5. Setting the stream in between added none, as
    // no update has run.
    EXPECT_EQ(Number("part_particles_count", {Sys(s)}), 5);
    Call("part_particles_clear", {Sys(s)});
    EXPECT_EQ(Number("part_particles_count", {Sys(s)}), 0);

    // The core's own check compares with the slot count only and says so on the console.
    frame_test::ConsoleText().clear();
    // The system has one emitter slot, so index 1 is the first one out of range. Calling the core
    // directly goes round the built-in's own handle check, which would have raised an error
    // instead.
    ParticleEmitter_SetStream(s, 1, t, 1);
    EXPECT_EQ(frame_test::ConsoleText(), "part_emitter_stream :: specified emitter does not exist\n");
}

TEST_F(ParticleBuiltins, SystemsOnLayers) {
    // part_system_create: on a depth-0 layer (an automatic one here).
    const int32_t s = NewSystem();
    EXPECT_EQ(LayerDepthOf(s), 0);
    const int32_t onDeep = Index(Call("part_system_create_layer", {Str("Deep")}), REFTYPE_PARTICLE_SYSTEM_INSTANCE);
    // Layers can be named by text or by id: the system was created with the name "Deep" and
    // reports the id.
    EXPECT_EQ(Number("part_system_get_layer", {Sys(onDeep)}), deep);
    EXPECT_EQ(ParticleSystem_Get(onDeep)->depth, 100);

    // Clearing moves a system off a layer whose depth is not 0, and leaves one at depth 0.
    const double zeroLayer = Number("part_system_get_layer", {Sys(s)});
    Call("part_system_clear", {Sys(s)});
    EXPECT_EQ(Number("part_system_get_layer", {Sys(s)}), zeroLayer);
    Call("part_system_clear", {Sys(onDeep)});
    EXPECT_EQ(LayerDepthOf(onDeep), 0);

    // part_system_layer moves it at once; part_system_depth waits for the flush.
    Call("part_system_layer", {Sys(s), Num(deep)});
    EXPECT_EQ(Number("part_system_get_layer", {Sys(s)}), deep);
    Call("part_system_depth", {Sys(s), Num(-50)});
    EXPECT_EQ(Number("part_system_get_layer", {Sys(s)}), deep);
    // Only the depth call is in the list. The earlier clears and the part_system_layer move took
    // effect at once and queued nothing.
    EXPECT_EQ(g_PendingInstances.particleDepthChanged, std::vector<int32_t>{s});
    // Does by hand what the flush would do for this system. Until then it stays on "Deep" although
    // its depth is already set to -50.
    ParticleSystem_RelayerAtDepth(s);
    EXPECT_EQ(LayerDepthOf(s), -50);

    Call("part_system_destroy", {Sys(s)});
    EXPECT_EQ(Number("part_system_exists", {Sys(s)}), 0);
    EXPECT_EQ(LayerDepthOf(s), -999999);
}

TEST_F(ParticleBuiltins, RoomChanges) {
    // The second argument, 1, makes the system persistent. The other system is created on the same
    // layer without it, so that flag is what decides which one outlives the room.
    const int32_t persistent = Index(Call("part_system_create_layer", {Str("Deep"), Num(1)}),
                                     REFTYPE_PARTICLE_SYSTEM_INSTANCE);
    const int32_t passing = Index(Call("part_system_create_layer", {Str("Deep")}), REFTYPE_PARTICLE_SYSTEM_INSTANCE);
    Particle_RoomEnd();
    EXPECT_FALSE(ParticleSystem_Exists(passing));
    ASSERT_TRUE(ParticleSystem_Exists(persistent));
    // The order matters: the room end removes passing systems while the old room is current, and
    // the room start needs the new room in place to put the persistent system on a layer there.
    Enter(1);
    Particle_RoomStart();
    // The named layer is made again in the new room, at the system's depth.
    CLayer* layer = Layer_FindByName(room, "Deep");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, 100);
    EXPECT_EQ(ParticleSystem_GetLayer(persistent), layer->id);
}

TEST_F(ParticleBuiltins, ARoomElementStartsItsSystemFromTheAsset) {
    ParticleEmitterRecord em;
    em.name = "e";
    DataFileBuilder b;
    WriteParticleEmitters(b, {em, em});
    // The record is filled by position, so adding or moving a field of ParticleSystemRecord
    // affects this line. The last value lists both emitters, which the size check below counts.
    WriteParticleSystems(b, {{"ps", true, 0, 0, 0, false, {0, 1}}});
    std::vector<uint8_t> image = b.Build();
    const auto [pe, peLength] = frame_test::FindChunk(image, "PSEM");
    const auto [ps, psLength] = frame_test::FindChunk(image, "PSYS");
    ASSERT_TRUE(ParticleEmitter_LoadChunk(image.data(), uint32_t(image.size()), image.data() + pe, peLength));
    ASSERT_TRUE(ParticleSystem_LoadChunk(image.data(), uint32_t(image.size()), image.data() + ps, psLength));

    CLayer* layer = Layer_FindById(room, int32_t(deep));
    auto* element = ElementPool_TakeAs<CLayerParticleElement>(kElementParticleSystem);
    // Must be set before the element is added, because adding it to the layer is what creates the
    // system and fills in systemId.
    element->asset = 0;
    ASSERT_GE(Layer_AddElement(room, layer, element, true), 0);
    const int32_t system = element->systemId;
    ASSERT_TRUE(ParticleSystem_Exists(system));
    EXPECT_EQ(ParticleSystem_Get(system)->emitters.size(), 2u);
    EXPECT_EQ(ParticleSystem_Get(system)->depth, 100);
    EXPECT_EQ(ParticleSystem_GetLayer(system), int32_t(deep));

    // At room end the system goes and the room's element stays, ready to start it again.
    Particle_RoomEnd();
    EXPECT_FALSE(ParticleSystem_Exists(system));
    EXPECT_EQ(Layer_FindElementById(room, element->id), element);
    // The id is reset along with the system's removal, so the element does not keep pointing at an
    // index that a later system could take.
    EXPECT_EQ(element->systemId, -1);
}

TEST_F(ParticleBuiltins, InformationStructs) {
    const int32_t s = NewSystem();
    Call("part_system_position", {Sys(s), Num(3.5), Num(4)});
    RValue info = Call("part_system_get_info", {Sys(s)});
    ASSERT_EQ(info.Kind(), uint32_t(VALUE_OBJECT));
    // Without emitters this member is the number 0 and not an empty array, so code reading it has
    // to look at the kind before indexing.
    EXPECT_EQ(Member(info.obj, "emitters").Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(Member(info.obj, "emitters").real, 0);
    EXPECT_EQ(Member(info.obj, "xorigin").real, 3.5);
    EXPECT_STREQ(RValue_StringText(Member(info.obj, "name")), "");

    const int32_t t = NewType();
    Call("part_type_colour3", {Type(t), Num(1), Num(2), Num(3)});
    Call("part_emitter_create", {Sys(s)});
    // Streaming ties the type to the emitter and sets its number to 1. Both are read back from the
    // struct below, the type as a nested struct under "parttype".
    Call("part_emitter_stream", {Sys(s), Em(0), Type(t), Num(1)});
    info = Call("particle_get_info", {Sys(s)});
    const RValue emitters = Member(info.obj, "emitters");
    ASSERT_EQ(emitters.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(emitters.arr->length, 1);
    const RValue type = Member(emitters.arr->elements[0].obj, "parttype");
    ASSERT_EQ(type.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Member(type.obj, "ind").real, t);
    EXPECT_EQ(Member(type.obj, "color3").real, 3);
    EXPECT_EQ(Member(emitters.arr->elements[0].obj, "number").real, 1);

    // An asset: its own origin as integers, "oldtonew" from draw order 0.
    ParticleEmitterRecord em;
    em.name = "e";
    ParticleSystemRecord a;
    a.name = "ps_sparks", a.xorigin = 7, a.yorigin = 9, a.emitters = {0};
    DataFileBuilder b;
    WriteParticleEmitters(b, {em});
    WriteParticleSystems(b, {a});
    std::vector<uint8_t> image = b.Build();
    const auto [pe, peLength] = frame_test::FindChunk(image, "PSEM");
    const auto [ps, psLength] = frame_test::FindChunk(image, "PSYS");
    ASSERT_TRUE(ParticleEmitter_LoadChunk(image.data(), uint32_t(image.size()), image.data() + pe, peLength));
    ASSERT_TRUE(ParticleSystem_LoadChunk(image.data(), uint32_t(image.size()), image.data() + ps, psLength));
    // Systems and assets are numbered separately, so the handle's type, not its index, tells the
    // built-in to describe asset 0. The origin is then the asset's 7 and not a system's position
    // such as the 3.5 above.
    info = Call("particle_get_info", {Ref(REFTYPE_PARTICLE_SYSTEM_RESOURCE, 0)});
    ASSERT_EQ(info.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(RValue_StringText(Member(info.obj, "name")), "ps_sparks");
    EXPECT_EQ(Member(info.obj, "xorigin").real, 7);
    EXPECT_EQ(Member(info.obj, "oldtonew").real, 1);
    EXPECT_EQ(Member(info.obj, "emitters").arr->length, 1);
    // The answer is a boolean by kind, though its value is read through the real field. One asset
    // is loaded, so index 0 exists and 1 does not.
    const RValue exists = Call("particle_exists", {Num(0)});
    EXPECT_EQ(exists.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(exists.real, 1);
    EXPECT_EQ(Call("particle_exists", {Num(1)}).real, 0);

    // A system made from the asset names it.
    const int32_t made = Index(Call("part_system_create", {Ref(REFTYPE_PARTICLE_SYSTEM_RESOURCE, 0)}),
                               REFTYPE_PARTICLE_SYSTEM_INSTANCE);
    info = Call("part_system_get_info", {Sys(made)});
    EXPECT_STREQ(RValue_StringText(Member(info.obj, "name")), "ps_sparks");
}

}  // namespace particle_builtins_test
}  // namespace builtins_test
