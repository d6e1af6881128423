/*
 * Reads two saved states back into detached instances and prints a console line for each
 * difference it finds. DiffStates compares the raw bytes and the header, then pairs the instances
 * by position, compares their fields and enters their variable maps. From there CompareVarMaps,
 * CompareValues, CompareByKind and the array and object methods call one another down through
 * nested values, extending the path text that each line prints. CompareValues marks visited cells
 * in seen_, which stops shared or circular data from being walked again; the marks last as long as
 * the StateDiff object.
 */
#include "runner/rollback/state_diff.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/instance/object_type.h"
#include "runner/rollback/rollback_deserialize.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/sequence/anim_curve.h"

namespace state_diff_cpp {

// Gives the console a short form of an address, used only to tell present from absent or one
// pointer from another. A null pointer prints as 0, and 0x7f0012345678 becomes 0x12345678.
uint32_t Low32(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

// NaN counts as different from everything, even from another NaN with the same bits, while 0.0 and
// -0.0 count as equal although their bytes differ.
bool FloatsDiffer(float a, float b) { return std::isnan(a) || std::isnan(b) || a != b; }

// The used entries of a map in slot order.
std::vector<const VariableMap::Entry*> UsedSlots(const VariableMap* map) {
    std::vector<const VariableMap::Entry*> slots;
    // A hash above zero marks a slot in use. The list points into the map's own storage, so the
    // map must not change while the list is in use.
    for (int32_t i = 0; i < map->Capacity(); ++i)
        if (map->Entries()[i].hash > 0) slots.push_back(&map->Entries()[i]);
    return slots;
}

}  // namespace state_diff_cpp

void StateDiff::CompareStrings(int32_t position, const char* name, const std::string& path, const char* base,
                               const char* rollback) {
    // An absent text is never read; it prints as "(null)" and differs from any present text.
    if (base && rollback && std::strcmp(base, rollback) == 0) return;
    // Two absent texts are equal and print nothing. Past this point either just one side is absent
    // or both are present and differ.
    if (!base && !rollback) return;
    DebugConsole_Output("Instance %d (%s) diff in %s: %s %s\n", position, name, path.c_str(), base ? base : "(null)",
                        rollback ? rollback : "(null)");
}

void StateDiff::CompareInts(int32_t position, const char* name, const std::string& path, int32_t base, int32_t rollback) {
    if (base != rollback) DebugConsole_Output("Instance %d (%s) diff in %s: %d %d\n", position, name, path.c_str(), base, rollback);
}

// The comparison is exact but the line prints six decimals, so two close values can be reported
// with the same digits: 0.1f and the next float above it both show as 0.100000.
void StateDiff::CompareFloats(int32_t position, const char* name, const std::string& path, float base, float rollback) {
    if (state_diff_cpp::FloatsDiffer(base, rollback))
        DebugConsole_Output("Instance %d (%s) diff in %s: %f %f\n", position, name, path.c_str(), double(base),
                            double(rollback));
}

void StateDiff::CompareRaw(int32_t position, const char* name, const std::string& path, uint64_t base, uint64_t rollback) {
    if (base != rollback)
        DebugConsole_Output("Instance %d (%s) diff in %s: %lu %lu\n", position, name, path.c_str(), (unsigned long)base,
                            (unsigned long)rollback);
}

void StateDiff::CompareValues(int32_t position, const char* name, const std::string& path, const RValue* base,
                              const RValue* rollback) {
    // A differing kind is reported but does not end the comparison. The raw kind field is compared
    // here, while CompareByKind branches on Kind().
    if (base->kind != rollback->kind)
        DebugConsole_Output("Instance %d (%s) diff in kind of rvalues of %s: %d %d\n", position, name, path.c_str(),
                            int32_t(base->kind), int32_t(rollback->kind));
    // The key is the address of the cell that holds the value, not the array or object it refers
    // to. Both inserts are separate statements, so both sides are marked whatever the first one
    // finds.
    const bool baseSeen = !seen_.insert(base).second;
    const bool rollbackSeen = !seen_.insert(rollback).second;
    // This ends the walk on circular data. If a struct's variable "me" holds the struct itself,
    // the first visit marks that variable's cell on both sides, the walk goes through the struct
    // back to the same cell, and it returns here.
    if (baseSeen && rollbackSeen) return;
    // One side has come back to a known cell while the other reached a new one, so the references
    // are shaped differently. If base holds one array in two variables and rollback holds two
    // separate arrays, the second visit finds element 0 seen in base (1) but not in rollback (0).
    if (baseSeen != rollbackSeen) {
        DebugConsole_Output("Instance %d (%s) diff in graph structure: orig instance seen: %u rollback instance seens: %u\n",
                            position, name, baseSeen ? 1u : 0u, rollbackSeen ? 1u : 0u);
        return;
    }
    CompareByKind(position, name, path, base, rollback);
}

// The base value's kind selects the comparison. Differing kinds are not reported here, so both
// callers check them first.
void StateDiff::CompareByKind(int32_t position, const char* name, const std::string& path, const RValue* base,
                              const RValue* rollback) {
    const uint32_t kind = base->Kind();
    // When the kinds differ, the string, array and object cases pass an absent rollback side
    // instead of its payload, because those bits would not be a pointer of the expected type.
    const bool same = rollback->Kind() == kind;
    switch (kind) {
        // Both reals are narrowed to float first, so a difference finer than float precision
        // prints no line: 16777216.0 and 16777217.0 both become 16777216.
        case VALUE_REAL: CompareFloats(position, name, path, float(base->real), float(rollback->real)); return;
        case VALUE_STRING:
            CompareStrings(position, name, path, base->str ? base->str->text : nullptr,
                           same && rollback->str ? rollback->str->text : nullptr);
            return;
        case VALUE_ARRAY: CompareArrays(position, name, path, base->arr, same ? rollback->arr : nullptr); return;
        // Pointers, 64-bit integers and references are compared by their stored bits alone; what a
        // pointer or reference leads to is not followed.
        case VALUE_PTR:
        case VALUE_INT64:
        case VALUE_REF: CompareRaw(position, name, path, base->bits, rollback->bits); return;
        // These two kinds have no payload to compare; a mismatch in kind has already been printed
        // by the caller.
        case VALUE_UNDEFINED:
        case VALUE_NULL: return;
        case VALUE_OBJECT: {
            // CompareObjects takes whole values, so an object value holding null stands in for a
            // rollback value of another kind. A non-null base object is then reported against 0.
            RValue none;
            none.InitObject(nullptr);
            CompareObjects(position, name, path, base, same ? rollback : &none);
            return;
        }
        case VALUE_INT32: CompareInts(position, name, path, base->i32, rollback->i32); return;
        // A bool is kept in the real member, so it is cut to an integer before comparing: 1.0
        // prints as 1.
        case VALUE_BOOL: CompareInts(position, name, path, int32_t(base->real), int32_t(rollback->real)); return;
        default: Script_RuntimeError("Type unknown\n"); return;
    }
}

void StateDiff::CompareArrays(int32_t position, const char* name, const std::string& path, const RefArray* base,
                              const RefArray* rollback) {
    if (!base && !rollback) return;
    if (!base || !rollback) {
        DebugConsole_Output("Instance %d (%s) diff in %s arrays: %d %d\n", position, name, path.c_str(),
                            int32_t(state_diff_cpp::Low32(base)), int32_t(state_diff_cpp::Low32(rollback)));
        return;
    }
    // Equal lengths are required before the loop, which indexes both arrays by the base length.
    // With lengths 3 and 5 only the length line is printed and no element is compared.
    if (base->length != rollback->length) {
        DebugConsole_Output("Instance %d (%s) diff in %s array lengths: %d %d\n", position, name, path.c_str(),
                            base->length, rollback->length);
        return;
    }
    // Each element adds its index to the path, so nested arrays read as "varMap.grid[2][0]". The
    // elements are passed by address because that address is what CompareValues marks as seen.
    for (int32_t i = 0; i < base->length; ++i)
        CompareValues(position, name, path + "[" + std::to_string(i) + "]", &base->elements[i], &rollback->elements[i]);
}

void StateDiff::CompareObjects(int32_t position, const char* name, const std::string& path, const RValue* baseValue,
                               const RValue* rollbackValue) {
    QZObjectBase* base = baseValue->obj;
    QZObjectBase* rollback = rollbackValue->obj;
    if (!base && !rollback) return;
    if (!base || !rollback) {
        DebugConsole_Output("Instance %d (%s) diff in %s ojbs: %d %d\n", position, name, path.c_str(),
                            int32_t(state_diff_cpp::Low32(base)), int32_t(state_diff_cpp::Low32(rollback)));
        return;
    }
    // The casts below apply the base's kind to both objects, so objects of different kinds must
    // not get past this check.
    if (base->objectKind != rollback->objectKind) {
        DebugConsole_Output("Instance %d (%s) diff in %s kind: %u %u\n", position, name, path.c_str(),
                            uint32_t(base->objectKind), uint32_t(rollback->objectKind));
        return;
    }
    switch (base->objectKind) {
        // The bound self goes straight to CompareByKind and its own cell is not marked in seen_,
        // which is why the kinds are compared here.
        case OBJECT_KIND_METHOD: {
            const RValue& a = static_cast<CScriptRef*>(base)->boundSelf;
            const RValue& b = static_cast<CScriptRef*>(rollback)->boundSelf;
            if (a.kind != b.kind)
                DebugConsole_Output("Instance %d (%s) diff in kind of rvalues of %s: %d %d\n", position, name,
                                    path.c_str(), int32_t(a.kind), int32_t(b.kind));
            // An unset self is skipped because CompareByKind has no case for that kind and would
            // raise the unknown-type error.
            if (a.Kind() != VALUE_UNSET) CompareByKind(position, name, path, &a, &b);
            break;
        }
        case OBJECT_KIND_ANIMCURVE:
            CompareCurves(position, name, path, static_cast<CAnimCurve*>(base), static_cast<CAnimCurve*>(rollback));
            break;
        case OBJECT_KIND_ANIMCURVE_CHANNEL:
            CompareChannels(position, name, path, static_cast<CAnimCurveChannel*>(base),
                            static_cast<CAnimCurveChannel*>(rollback));
            break;
        case OBJECT_KIND_CURVE_POINT:
            ComparePoints(position, name, path, static_cast<CCurvePoint*>(base), static_cast<CCurvePoint*>(rollback));
            break;
        default: break;
    }
    // This runs for every object kind, after any comparison special to the kind, so variables on a
    // method or a curve are compared too. If one side has no map, it prints as 0x0.
    if (base->variables && rollback->variables) {
        CompareVarMaps(position, name, path + ".varMap", base->variables, rollback->variables);
    } else if (base->variables || rollback->variables) {
        DebugConsole_Output("Instance %d (%s) diff in %s obj varmaps: 0x%x 0x%x\n", position, name, path.c_str(),
                            state_diff_cpp::Low32(base->variables), state_diff_cpp::Low32(rollback->variables));
    }
}

// Variables are paired by their order among the used slots, not looked up by id. With ids 5, 7, 9
// against 5, 9, the values of 5 are compared, 7 against 9 is reported as an id difference, and the
// leftover 9 in base gives the element-count line. The same variables in another slot order are
// therefore reported too.
void StateDiff::CompareVarMaps(int32_t position, const char* name, const std::string& path, const VariableMap* base,
                               const VariableMap* rollback) {
    const auto a = state_diff_cpp::UsedSlots(base);
    const auto b = state_diff_cpp::UsedSlots(rollback);
    size_t i = 0;
    for (; i < a.size() && i < b.size(); ++i) {
        const std::string child = path + "." + Variable_GetName(0, a[i]->id);
        if (a[i]->id != b[i]->id) {
            DebugConsole_Output("Instance %d (%s) diff in variable ids %s: %d %d\n", position, name, child.c_str(),
                                a[i]->id, b[i]->id);
            // The two cells belong to different variables, so comparing their values would say
            // nothing useful; the walk goes on with the next pair.
            continue;
        }
        CompareValues(position, name, child, a[i]->cell, b[i]->cell);
    }
    // After the loop i equals the smaller count, so this holds only when one map has entries left.
    // The side that ran out prints 0.
    if (i < a.size() || i < b.size())
        DebugConsole_Output("Diff in number of hashmap elements [%d]: orig iter state: %u rollback iter state: %u\n",
                            position, i < a.size() ? state_diff_cpp::Low32(a[i]) : 0u,
                            i < b.size() ? state_diff_cpp::Low32(b[i]) : 0u);
}

void StateDiff::CompareCurves(int32_t position, const char* name, const std::string& path, const CAnimCurve* base,
                              const CAnimCurve* rollback) {
    CompareStrings(position, name, path, base->Name(), rollback->Name());
    CompareInts(position, name, path, int32_t(base->channels.size()), int32_t(rollback->channels.size()));
    CompareInts(position, name, path, base->fromData, rollback->fromData);
    // The count difference was already printed by CompareInts above; returning here keeps the loop
    // within both channel lists.
    if (base->channels.size() != rollback->channels.size()) return;
    for (size_t i = 0; i < base->channels.size(); ++i)
        CompareChannels(position, name, path + ".channels[" + std::to_string(i) + "]", base->channels[i],
                        rollback->channels[i]);
}

void StateDiff::CompareChannels(int32_t position, const char* name, const std::string& path,
                                const CAnimCurveChannel* base, const CAnimCurveChannel* rollback) {
    CompareStrings(position, name, path, base->Name(), rollback->Name());
    CompareInts(position, name, path, base->type, rollback->type);
    CompareInts(position, name, path, base->iterations, rollback->iterations);
    CompareInts(position, name, path, int32_t(base->points.size()), int32_t(rollback->points.size()));
    // As with channels, points are paired by index, so they are compared only when both lists have
    // the same length.
    if (base->points.size() != rollback->points.size()) return;
    for (size_t i = 0; i < base->points.size(); ++i)
        ComparePoints(position, name, path + ".points[" + std::to_string(i) + "]", base->points[i], rollback->points[i]);
}

void StateDiff::ComparePoints(int32_t position, const char* name, const std::string& path, const CCurvePoint* base,
                              const CCurvePoint* rollback) {
    // Both arrays must list the fields in the same order, since they are paired by index, and the
    // loop bound of 6 must follow any added field. The six lines share one path, so a printed
    // difference names the point but not the field.
    const float a[] = {base->posx, base->value, base->inDx, base->inDy, base->outDx, base->outDy};
    const float b[] = {rollback->posx, rollback->value, rollback->inDx, rollback->inDy, rollback->outDx, rollback->outDy};
    for (int32_t i = 0; i < 6; ++i) CompareFloats(position, name, path, a[i], b[i]);
}

void StateDiff::DiffStates(const uint8_t* base, int32_t baseLength, const uint8_t* rollback, int32_t rollbackLength) {
    DebugConsole_Output("============= Diff =============\n");
    const int32_t shorter = std::min(baseLength, rollbackLength);
    // Counts the equal leading bytes. If a 100-byte state matches the start of a 120-byte one, the
    // position printed is 100, and for two identical states it is their full length.
    int32_t same = 0;
    while (same < shorter && base[same] == rollback[same]) ++same;
    DebugConsole_Output("Diff at byte position %d\n", same);
    // A negative length becomes an empty reader instead of wrapping to a huge size in the
    // conversion to size_t.
    StateReader a(base, baseLength > 0 ? size_t(baseLength) : 0);
    StateReader b(rollback, rollbackLength > 0 ? size_t(rollbackLength) : 0);
    const uint64_t frameA = a.U64(), frameB = b.U64();
    // The room number is read and dropped on both sides. It is not compared, but the readers have
    // to move past it to reach the instance section.
    a.I32();
    b.I32();
    if (frameA != frameB)
        DebugConsole_Output("Diff in current frame: base: %llu rollback: %llu\n", (unsigned long long)frameA,
                            (unsigned long long)frameB);
    if (baseLength != rollbackLength)
        DebugConsole_Output("Diff in state len: base: %d rollback: %d\n", baseLength, rollbackLength);
    // The lists own the rebuilt instances and free them when this method returns, so pointers into
    // their fields and maps hold only until then.
    std::vector<std::unique_ptr<DetachedInstance>> baseList, rollbackList;
    Rollback_DeserializeDetached(a, &baseList);
    Rollback_DeserializeDetached(b, &rollbackList);
    // Instances are matched by position alone. With different counts one extra instance could
    // shift all the pairs after it, so only the counts are printed.
    if (baseList.size() != rollbackList.size()) {
        DebugConsole_Output("Diff in number of instances: %d != %d\n", int32_t(baseList.size()), int32_t(rollbackList.size()));
    } else {
        for (size_t i = 0; i < baseList.size(); ++i) {
            const InstanceFields& x = baseList[i]->fields;
            const InstanceFields& y = rollbackList[i]->fields;
            const int32_t p = int32_t(i);
            // The name in each line comes from the base instance's object index; if rollback has
            // another object at this position, the i_objectindex line shows it.
            const char* objectName = Object_GetName(x.objectIndex);
            const char* n = objectName ? objectName : "<undefined>";
            // Flags, like the blend colour below, are printed as unsigned instead of going through
            // CompareInts, so 0xFFFFFFFF shows as 4294967295 and not as -1.
            if (x.flags != y.flags) DebugConsole_Output("Instance %d (%s) diff in m_Instflags: %u %u\n", p, n, x.flags, y.flags);
            CompareInts(p, n, "i_objectindex", x.objectIndex, y.objectIndex);
            CompareInts(p, n, "i_spriteindex", x.spriteIndex, y.spriteIndex);
            // The labels are the texts printed on the console, and the table order is the order of
            // the lines. Each entry pairs the base value with the rollback value, in that order.
            const std::pair<const char*, std::pair<float, float>> floatsA[] = {
                {"i_sequencePos", {x.sequencePos, y.sequencePos}}, {"i_lastSequencePos", {x.lastSequencePos, y.lastSequencePos}},
                {"i_sequenceDir", {x.sequenceDir, y.sequenceDir}}, {"i_imageindex", {x.imageIndex, y.imageIndex}},
                {"i_imagespeed", {x.imageSpeed, y.imageSpeed}},    {"i_imagescalex", {x.scaleX, y.scaleX}},
                {"i_imagescaley", {x.scaleY, y.scaleY}},           {"i_imageangle", {x.angle, y.angle}},
                {"i_imagealpha", {x.alpha, y.alpha}}};
            for (const auto& [label, v] : floatsA) CompareFloats(p, n, label, v.first, v.second);
            if (x.blend != y.blend) DebugConsole_Output("Instance %d (%s) diff in i_imageblend: %u %u\n", p, n, x.blend, y.blend);
            CompareInts(p, n, "i_maskindex", x.maskIndex, y.maskIndex);
            const std::pair<const char*, std::pair<float, float>> floatsB[] = {
                {"i_depth", {x.depth, y.depth}}, {"i_x", {x.x, y.x}}, {"i_y", {x.y, y.y}},
                {"i_xstart", {x.xstart, y.xstart}}, {"i_ystart", {x.ystart, y.ystart}},
                {"i_xprevious", {x.xprevious, y.xprevious}}, {"i_yprevious", {x.yprevious, y.yprevious}},
                {"i_direction", {x.direction, y.direction}}, {"i_speed", {x.speed, y.speed}},
                {"i_friction", {x.friction, y.friction}}, {"i_gravitydir", {x.gravityDirection, y.gravityDirection}},
                {"i_gravity", {x.gravity, y.gravity}}, {"i_hspeed", {x.hspeed, y.hspeed}}, {"i_vspeed", {x.vspeed, y.vspeed}},
                {"i_bbox.left", {x.bboxLeft, y.bboxLeft}}, {"i_bbox.right", {x.bboxRight, y.bboxRight}},
                {"i_bbox.top", {x.bboxTop, y.bboxTop}}, {"i_bbox.bottom", {x.bboxBottom, y.bboxBottom}}};
            for (const auto& [label, v] : floatsB) CompareFloats(p, n, label, v.first, v.second);
            CompareInts(p, n, "persistent", x.persistent ? 1 : 0, y.persistent ? 1 : 0);
            // The twelve alarms share one label, so a line shows the two values but not which
            // alarm they belong to.
            for (int32_t k = 0; k < 12; ++k) CompareInts(p, n, "timer[]", x.alarm[k], y.alarm[k]);
            // The path fields are compared only when both instances have a path; if just one has,
            // that single fact is printed. The timeline fields sit in the same block, so they are
            // compared under the same condition.
            if (x.hasPath != y.hasPath) {
                DebugConsole_Output("Diff in paths %d: orig path exists: %d rollback path exists: %d\n", p, x.hasPath ? 1 : 0,
                                    y.hasPath ? 1 : 0);
            } else if (x.hasPath) {
                CompareInts(p, n, "pPath->i_pathindex", x.pathIndex, y.pathIndex);
                CompareFloats(p, n, "pPath->i_pathposition", x.pathPosition, y.pathPosition);
                CompareFloats(p, n, "pPath->i_pathpositionprevious", x.pathPositionPrevious, y.pathPositionPrevious);
                CompareFloats(p, n, "pPath->i_pathspeed", x.pathSpeed, y.pathSpeed);
                CompareFloats(p, n, "pPath->i_pathscale", x.pathScale, y.pathScale);
                CompareFloats(p, n, "pPath->i_pathorientation", x.pathOrientation, y.pathOrientation);
                CompareInts(p, n, "pPath->i_pathend", x.pathEnd, y.pathEnd);
                CompareFloats(p, n, "pPath->i_pathxstart", x.pathXStart, y.pathXStart);
                CompareFloats(p, n, "pPath->i_pathystart", x.pathYStart, y.pathYStart);
                CompareInts(p, n, "pPath->i_timelineindex", x.timelineIndex, y.timelineIndex);
                CompareFloats(p, n, "pPath->i_timelineprevposition", x.timelinePrevious, y.timelinePrevious);
                CompareFloats(p, n, "pPath->i_timelineposition", x.timelinePosition, y.timelinePosition);
                CompareFloats(p, n, "pPath->i_timelinespeed", x.timelineSpeed, y.timelineSpeed);
            }
            CompareInts(p, n, "m_nMouseOver", x.mouseOver, y.mouseOver);
            CompareFloats(p, n, "i_lastImageNumber", x.lastImageNumber, y.lastImageNumber);
            // The instance's variables start the recursive part under the root path "varMap", so a
            // variable hp appears as "varMap.hp".
            const VariableMap* mapA = baseList[i]->variables->variables;
            const VariableMap* mapB = rollbackList[i]->variables->variables;
            if (mapA && mapB) CompareVarMaps(p, n, "varMap", mapA, mapB);
            else if (mapA || mapB)
                DebugConsole_Output("Diff in varMaps [%d]: orig varMap exists: %u rollback varMap exists: %u\n", p,
                                    state_diff_cpp::Low32(mapA), state_diff_cpp::Low32(mapB));
        }
    }
    // The synced input and the random state, which a saved state also holds, are not compared by
    // name. A difference found only there shows up just as the byte position printed at the top,
    // or as a difference in length.
    DebugConsole_Output("=========== End Diff ===========\n");
}
