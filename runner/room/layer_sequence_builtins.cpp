// Sequence elements: made on a layer, their transform (each change marked for the next
// evaluation), and the playing state of their sequence instances.
#include <cmath>

#include "runner/room/layer_builtin_support.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_builtins.h"
#include "runner/sequence/sequence_playback.h"

namespace layer_builtins {

namespace layer_sequence_builtins_cpp {

// Script functions that work on two linked objects: a layer element, which holds the transform and
// the sequence index, and a sequence instance, which holds the playing state and is reached
// through the element's instanceId. Transform setters write the element and add one of these bits
// to its changeFlags. Head, direction, speed and pause live on the instance, and of these just the
// head position also marks the element. Results start at a fallback that stays when the element or
// instance is missing. The head bit lies above bit 31, so the flags need 64 bits.
constexpr uint64_t kAngleBit = 0x100, kPositionBit = 0x4000, kScaleBit = 0x8000, kHeadBit = 0x1000000000ull;

// Resolves argument 0 to a sequence element in the target room. Callers must check for null, which
// covers both a missing room and an id that names no sequence element.
CLayerSequenceElement* ElementArg(const ArgView& a) {
    CRoom* room = Layer_GetTargetRoom();
    return room ? ElementOf<CLayerSequenceElement>(room, a.Int32(0), kElementSequence) : nullptr;
}

// Goes two steps, from element id to element and from its instanceId to the instance. An element
// may exist while its instance does not, so null here doesn't prove that the element is gone.
CSequenceInstance* InstanceArg(const ArgView& a) {
    const CLayerSequenceElement* e = ElementArg(a);
    return e ? SequenceInstance_FromIndex(e->instanceId) : nullptr;
}

// A transform setter: the value stored and the change marked; a missing element is said.
template <float CLayerSequenceElement::*Field, uint64_t Bit>
void SetTransform(RValue& result, int32_t argc, RValue* args, const char* name) {
    // The field and its bit are template arguments, so each pairing becomes its own function and a
    // setter can't mark the wrong bit at run time.
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, name)) return;
    CLayerSequenceElement* e = ElementArg(a);
    if (!e) {
        DebugConsole_Output("%s() - invalid sequence element specified", name);
        return;
    }
    e->*Field = a.Float(1);
    // The bit is added with OR so that changes still waiting are kept: setting the angle and then
    // x leaves 0x100 | 0x4000 = 0x4100. The result stays -1 on success too.
    e->changeFlags |= Bit;
}

// Reads the field straight from the element and needs no change bit. A missing element gives -1
// without a message, unlike the setter.
template <float CLayerSequenceElement::*Field>
void GetTransform(RValue& result, int32_t argc, RValue* args, const char* name) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, name)) return;
    if (const CLayerSequenceElement* e = ElementArg(a)) result.SetReal(e->*Field);
}

}  // namespace layer_sequence_builtins_cpp
using namespace layer_sequence_builtins_cpp;

BUILTIN(F_LayerSequenceCreate) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(4, "layer_sequence_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) return Script_RuntimeErrorText("layer_sequence_create() - could not find specified layer in current room");
    // The layer and the sequence are both resolved before an element is taken from the pool, so a
    // failed call leaves no element to give back.
    const CSequence* sequence = Sequence_FromValue(a[3]);
    if (!sequence) return Script_RuntimeErrorText("layer_sequence_create() - couldn't find specified sequence\n");
    auto* e = ElementPool_TakeAs<CLayerSequenceElement>(kElementSequence);
    e->x = float(a.Real(1));
    e->y = float(a.Real(2));
    // The element keeps the sequence's index, not a pointer, and later calls look the sequence up
    // again. No sequence instance is made in this function.
    e->sequence = sequence->index;
    result.SetReal(Place(room, layer, e));
}

BUILTIN(F_LayerSequenceDestroy) {
    ArgView a(argc, args);
    // The event script runs before the element is destroyed, while the instance can still be
    // reached through it. The count is tested here because InstanceArg reads argument 0 before
    // Destroy gets to handle the arguments.
    if (argc == 1)
        if (CSequenceInstance* instance = InstanceArg(a)) Sequence_RunEventScript(instance, 1, 0);
    Destroy(result, a, "layer_sequence_destroy");
}

BUILTIN(F_LayerSequenceExists) { Exists(result, ArgView(argc, args), "layer_sequence_exists", kElementSequence); }

// Each use defines a setter and a getter for one field. The field name becomes a pointer to
// member, so a misspelt field fails to compile.
#define TRANSFORM_ROWS(Set, Get, field, bit, setName, getName)                                                      \
    BUILTIN(Set) { SetTransform<&CLayerSequenceElement::field, bit>(result, argc, args, setName); }             \
    BUILTIN(Get) { GetTransform<&CLayerSequenceElement::field>(result, argc, args, getName); }
// The x and y setters share the position bit, and the two scales share the scale bit, so the flags
// tell that a pair changed but not which half of it.
TRANSFORM_ROWS(F_LayerSequenceX, F_LayerSequenceGetX, x, kPositionBit, "layer_sequence_x", "layer_sequence_get_x")
TRANSFORM_ROWS(F_LayerSequenceY, F_LayerSequenceGetY, y, kPositionBit, "layer_sequence_y", "layer_sequence_get_y")
TRANSFORM_ROWS(F_LayerSequenceXscale, F_LayerSequenceGetXscale, xscale, kScaleBit, "layer_sequence_xscale",
               "layer_sequence_get_xscale")
TRANSFORM_ROWS(F_LayerSequenceYscale, F_LayerSequenceGetYscale, yscale, kScaleBit, "layer_sequence_yscale",
               "layer_sequence_get_yscale")
TRANSFORM_ROWS(F_LayerSequenceAngle, F_LayerSequenceGetAngle, angle, kAngleBit, "layer_sequence_angle",
               "layer_sequence_get_angle")

BUILTIN(F_LayerSequenceHeadpos) {
    // The element is fetched here, not through InstanceArg, because both objects are needed: the
    // position goes to the instance and the change bit to the element.
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "layer_sequence_headpos")) return;
    CLayerSequenceElement* e = ElementArg(a);
    CSequenceInstance* instance = e ? SequenceInstance_FromIndex(e->instanceId) : nullptr;
    if (!instance) return;
    float p = a.Float(1);
    // Written as a negated comparison so that NaN, which fails every ordering test, also becomes
    // 0.
    if (!(p > 0)) p = 0;
    // The upper limit is the sequence's length, itself allowed: with a length of 60, 75 becomes 60
    // and -3 has already become 0. If the sequence can't be found, just the lower limit applies.
    if (const CSequence* s = Sequence_FromIndex(instance->sequence); s && !(p < s->length)) p = s->length;
    // Both positions must already match before the call is dropped. If just the current one
    // matched, the last position would still need to be brought level and the change marked.
    if (p == instance->headPosition && p == instance->lastHeadPosition) return;
    // The last position moves along with the current one, so a jump leaves no stretch between
    // them.
    instance->headPosition = instance->lastHeadPosition = p;
    e->changeFlags |= kHeadBit;
}

BUILTIN(F_LayerSequenceHeaddir) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "layer_sequence_headdir")) return;
    CSequenceInstance* instance = InstanceArg(a);
    const float d = a.Float(1);
    if (!instance) return;
    // Just the sign counts: 2.5 gives 1 and -0.1 gives -1. Zero passes neither test and keeps the
    // present direction.
    if (d > 0) instance->headDirection = 1;
    if (d < 0) instance->headDirection = -1;
}

BUILTIN(F_LayerSequenceSpeedscale) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "layer_sequence_speedscale")) return;
    // The factor is stored as given, with no limit and no change bit on the element.
    if (CSequenceInstance* instance = InstanceArg(a)) instance->speedScale = a.Float(1);
}

BUILTIN(F_LayerSequencePause) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "layer_sequence_pause")) return;
    SequenceInstance_Pause(InstanceArg(a));
}

BUILTIN(F_LayerSequencePlay) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "layer_sequence_play")) return;
    CSequenceInstance* instance = InstanceArg(a);
    if (!instance) return;
    SequenceInstance_Resume(instance);
    // A sequence that was merely paused continues from where it stood. Just a finished one is sent
    // back to its start by the lines below.
    if (!instance->finished) return;
    const CSequence* s = Sequence_FromIndex(instance->sequence);
    // The start depends on the direction: with a length of 60, backward play restarts at 59 and
    // forward play at 0. If the sequence can't be found, a backward head keeps its position, but
    // the finished mark is still cleared.
    if (instance->headDirection < 0) {
        if (s) instance->headPosition = instance->lastHeadPosition = s->length - 1;
    } else {
        instance->headPosition = instance->lastHeadPosition = 0;
    }
    instance->finished = false;
}

// Instance getters: the instance's value, or the fallback.
#define INSTANCE_GETTER(Fn, name, fallback, value)                  \
    BUILTIN(Fn) {                                                   \
        ArgView a(argc, args);                                      \
        result.SetReal(fallback);                                   \
        if (!a.Expect(1, name)) return;                             \
        if (CSequenceInstance* instance = InstanceArg(a)) value;    \
    }
// The getter body is the last macro argument and runs just with a found instance. The direction
// falls back to 1, so a missing instance reads as playing forward, while the others fall back to
// -1.
INSTANCE_GETTER(F_LayerSequenceGetHeadpos, "layer_sequence_get_headpos", -1, result.SetReal(instance->headPosition))
INSTANCE_GETTER(F_LayerSequenceGetHeaddir, "layer_sequence_get_headdir", 1, result.SetReal(instance->headDirection))
INSTANCE_GETTER(F_LayerSequenceGetSpeedscale, "layer_sequence_get_speedscale", -1, result.SetReal(instance->speedScale))
INSTANCE_GETTER(F_LayerSequenceIsPaused, "layer_sequence_is_paused", -1, result.SetReal(instance->paused ? 1 : 0))
INSTANCE_GETTER(F_LayerSequenceIsFinished, "layer_sequence_is_finished", -1, result.SetReal(instance->finished ? 1 : 0))
INSTANCE_GETTER(F_LayerSequenceGetLength, "layer_sequence_get_length", -1, {
    if (const CSequence* s = Sequence_FromIndex(instance->sequence)) result.SetReal(s->length);
})
INSTANCE_GETTER(F_LayerSequenceGetInstance, "layer_sequence_get_instance", -1, {
    result.Free();
    result.InitObject(instance);
})
INSTANCE_GETTER(F_LayerSequenceGetSequence, "layer_sequence_get_sequence", -1, {
    if (CSequence* s = Sequence_FromIndex(instance->sequence)) {
        // The result already holds the fallback number, so it is freed before it is made to refer
        // to an object.
        result.Free();
        result.InitObject(s);
    }
})

BUILTIN(F_SequenceInstanceExists) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (!a.Expect(1, "sequence_instance_exists")) return;
    // The argument is compared with the sequence index stored in each element, so this asks
    // whether the room has an element made from that sequence. It doesn't take an element id or a
    // sequence instance.
    const int32_t sequence = a.Int32(0);
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    // The room's list holds ids, so each one is resolved again, and an id that no longer gives a
    // sequence element is passed over.
    for (int32_t id : room->sequenceElementIds)
        if (const auto* e = ElementOf<CLayerSequenceElement>(room, id, kElementSequence); e && e->sequence == sequence) {
            result.SetReal(1);
            return;
        }
}

// The number in each row is the argument count given with the script name. A change to a
// function's own count check has to be made here as well.
constexpr BuiltinFunctionEntry kSequenceRows[] = {
    {"layer_sequence_create", F_LayerSequenceCreate, 4},
    {"layer_sequence_destroy", F_LayerSequenceDestroy, 1},
    {"layer_sequence_exists", F_LayerSequenceExists, 2},
    {"layer_sequence_x", F_LayerSequenceX, 2},
    {"layer_sequence_y", F_LayerSequenceY, 2},
    {"layer_sequence_angle", F_LayerSequenceAngle, 2},
    {"layer_sequence_xscale", F_LayerSequenceXscale, 2},
    {"layer_sequence_yscale", F_LayerSequenceYscale, 2},
    {"layer_sequence_headpos", F_LayerSequenceHeadpos, 2},
    {"layer_sequence_headdir", F_LayerSequenceHeaddir, 2},
    {"layer_sequence_pause", F_LayerSequencePause, 1},
    {"layer_sequence_play", F_LayerSequencePlay, 1},
    {"layer_sequence_speedscale", F_LayerSequenceSpeedscale, 2},
    {"layer_sequence_get_x", F_LayerSequenceGetX, 1},
    {"layer_sequence_get_y", F_LayerSequenceGetY, 1},
    {"layer_sequence_get_angle", F_LayerSequenceGetAngle, 1},
    {"layer_sequence_get_xscale", F_LayerSequenceGetXscale, 1},
    {"layer_sequence_get_yscale", F_LayerSequenceGetYscale, 1},
    {"layer_sequence_get_headpos", F_LayerSequenceGetHeadpos, 1},
    {"layer_sequence_get_headdir", F_LayerSequenceGetHeaddir, 1},
    {"layer_sequence_get_sequence", F_LayerSequenceGetSequence, 1},
    {"layer_sequence_is_paused", F_LayerSequenceIsPaused, 1},
    {"layer_sequence_is_finished", F_LayerSequenceIsFinished, 1},
    {"layer_sequence_get_instance", F_LayerSequenceGetInstance, 1},
    {"layer_sequence_get_length", F_LayerSequenceGetLength, 1},
    {"layer_sequence_get_speedscale", F_LayerSequenceGetSpeedscale, 1},
    {"sequence_instance_exists", F_SequenceInstanceExists, 1},
};

std::span<const BuiltinFunctionEntry> LayerRows_Sequences() { return kSequenceRows; }

}  // namespace layer_builtins
