/*
 * Answers script collision queries by testing a shape, a point or the calling instance against a
 * target that is a number, a reference or an array of these. A typical built-in reads its
 * arguments, wraps its test in two callables, one for instances and one for tilemap elements, and
 * passes both to a shared routine. SingleResult stops at the first hit and returns its handle;
 * ListResult gathers the hits, appends them to a script list and returns their count. Tilemaps and
 * result lists are reached through two global tables of function pointers, tested for null before
 * use. The built-ins that place the calling instance need a real instance as self, while the shape
 * queries also run without one.
 */
#include "runner/instance/collision_builtins.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/ds/ds_list.h"
#include "runner/instance/builtin_support.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/movement_commands.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"

// A null entry here makes the matching tilemap test a miss, so instance tests still work with no
// tilemap service installed.
CollisionTilemapServices g_CollisionTilemaps;
// With `exists` null the list forms report a missing list and stop. With `append` null nothing is
// stored, though the count is still returned.
CollisionListServices g_CollisionResultLists;

bool CollisionResults_ListExists(int32_t list) { return g_DsLists.Get(list) != nullptr; }

// The list is looked up again for each value, and a value for an id that has no list is dropped
// silently.
void CollisionResults_Append(int32_t list, const RValue& value) {
    if (CDS_List* target = g_DsLists.Get(list)) target->Add(value);
}

using namespace instance_builtin;

namespace collision_builtins_cpp {

// The prefix of the refused-handle message of the circle, ellipse and place tests.
constexpr const char* kShared = "Collision test";

// A reference keeps its type in the upper 32 bits and its index in the lower 32. The kind is
// tested first because the bits of a real could happen to match the type code.
bool IsTilemapHandle(const RValue& value) {
    return value.Kind() == VALUE_REF && uint32_t(value.bits >> 32) == kTilemapHandleType;
}
// Narrowing to 32 bits drops the type half: bits 0x500000007 give 7.
int32_t ElementOf(const RValue& value) { return int32_t(uint32_t(value.bits)); }

// A target read as a number, as an argument would be (a reference gives its index).
int32_t NumberOf(const RValue& value) { return ArgView(1, const_cast<RValue*>(&value)).Int32(0); }

// A single reference whose type is none of object, instance and tilemap is refused; while errors
// are suppressed the call goes on with the reference read as a number.
void CheckReference(const RValue& target, const char* name) {
    // Plain numbers and other kinds pass here and meet the type check in NumberOf instead.
    if (target.Kind() != VALUE_REF) return;
    const uint32_t code = uint32_t(target.bits >> 32);
    if (code == REFTYPE_OBJECT || code == REFTYPE_INSTANCE || code == kTilemapHandleType) return;
    Script_RuntimeError("%s being called with handle that isn't a tilemap, instance or object %d\n", name,
                        int32_t(code));
}

// Copies the caller's own reference bits, so a script gets back the very handle it passed in. Free
// runs first, while kind and bits still describe the old value.
void SetHandle(RValue& result, const RValue& handle) {
    result.Free();
    result.bits = handle.bits;
    result.flags = 0;
    result.kind = VALUE_REF;
}

// Takes the packed form that Instance_PlaceMeetingTarget returns, where -1 means no hit and
// anything else is a complete reference, type half included.
void SetPayload(RValue& result, int64_t payload) {
    if (payload == -1) return SetNoone(result);
    result.Free();
    result.bits = uint64_t(payload);
    result.flags = 0;
    result.kind = VALUE_REF;
}

// The id goes through uint32_t before it is combined; a negative id would otherwise sign-extend
// and overwrite the type half with ones.
int64_t InstancePayload(const CInstance* instance) {
    return int64_t((uint64_t(REFTYPE_INSTANCE) << 32) | uint32_t(instance->id));
}

// One gathered hit of a list form: an instance, or a tilemap handle as the caller gave it.
struct GatheredHit {
    // Null marks a tilemap hit; `handle` is then the value to use. For an instance hit `handle` is
    // 0 and is not read.
    CInstance* instance;
    uint64_t handle;
};

// instanceTest receives a null list, which asks it for one hit as its return value. Array elements
// are tried in order and the first hit ends the search, so with several touching targets the array
// order decides the answer. Elements do not go through CheckReference; only a single target does.
template <typename Inst, typename Tile>
void SingleResult(RValue& result, const RValue& target, const char* name, Inst instanceTest, Tile tilemapTest) {
    // Set before any test, so the paths that find nothing can just return.
    SetNoone(result);
    if (target.Kind() == VALUE_ARRAY) {
        const RefArray* array = target.arr;
        for (int32_t i = 0; array && i < array->length; ++i) {
            const RValue& element = array->elements[i];
            // Tilemap handles must be picked out before NumberOf, which would reduce them to a
            // bare index that the instance test would take for an object or instance number.
            if (IsTilemapHandle(element)) {
                if (tilemapTest(ElementOf(element))) return SetHandle(result, element);
            } else if (CInstance* hit = instanceTest(NumberOf(element), nullptr)) {
                return SetInstanceHandle(result, hit->id);
            }
        }
        return;
    }
    if (IsTilemapHandle(target)) {
        if (tilemapTest(ElementOf(target))) SetHandle(result, target);
        return;
    }
    CheckReference(target, name);
    if (CInstance* hit = instanceTest(NumberOf(target), nullptr)) SetInstanceHandle(result, hit->id);
}

// Moves the gathered hits into the result list, ordered by the squared distance of each hit's
// position (an instance's x and y, a tilemap's own position) from the point when asked.
void AppendResults(const std::vector<GatheredHit>& gathered, int32_t list, float px, float py, bool ordered) {
    // An empty result leaves the list untouched; values already in the list are never removed
    // here.
    if (gathered.empty() || !g_CollisionResultLists.append) return;
    std::vector<std::pair<uint64_t, float>> keyed;
    keyed.reserve(gathered.size());
    for (const GatheredHit& hit : gathered) {
        // A hit whose position is unknown keeps key 0 and so sorts in front, level with hits
        // exactly on the point.
        float key = 0;
        if (ordered) {
            float x = 0, y = 0;
            bool placed = false;
            if (hit.instance) {
                x = hit.instance->x, y = hit.instance->y, placed = true;
            } else if (g_CollisionTilemaps.elementPosition) {
                placed = g_CollisionTilemaps.elementPosition(int32_t(uint32_t(hit.handle)), &x, &y);
            }
            // The square root is not needed, since squared distances sort the same way. From (10,
            // 10), a hit at (13, 14) gets 9 + 16 = 25 and one at (10, 12) gets 4, so the second is
            // appended first.
            if (placed) key = (x - px) * (x - px) + (y - py) * (y - py);
        }
        keyed.emplace_back(hit.instance ? uint64_t(InstancePayload(hit.instance)) : hit.handle, key);
    }
    // Without ordering the hits keep the order in which they were gathered. With it, hits at equal
    // distance may come out in either order, because std::sort is not stable.
    if (ordered)
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [bits, key] : keyed) {
        RValue value;
        value.bits = bits;
        value.flags = 0;
        value.kind = VALUE_REF;
        g_CollisionResultLists.append(list, value);
    }
}

// Runs in two stages, gathering hits from the whole target before anything is appended, so that
// ordering applies across all array elements together and not within each one.
template <typename Inst, typename Tile>
void ListResult(RValue& result, const RValue& target, int32_t list, bool ordered, float px, float py,
                const char* name, Inst instanceTest, Tile tilemapTest) {
    // Checked before any test runs. On failure `result` is not written here, so it keeps what the
    // built-in put there beforehand.
    if (!g_CollisionResultLists.exists || !g_CollisionResultLists.exists(list)) {
        Script_RuntimeError("Data structure with index does not exist.");
        return;
    }
    std::vector<GatheredHit> gathered;
    CollisionHitList hits;
    auto gatherInstances = [&](int32_t number) {
        // The hit list is reused between targets; without the clear, hits of an earlier array
        // element would be gathered again for the next one.
        hits.clear();
        instanceTest(number, &hits);
        // Duplicates are not removed: an instance matched by two elements of the array is gathered
        // twice, appended twice and counted twice.
        for (CInstance* hit : hits) gathered.push_back({hit, 0});
    };
    auto gatherOne = [&](const RValue& value) {
        if (IsTilemapHandle(value)) {
            if (tilemapTest(ElementOf(value))) gathered.push_back({nullptr, value.bits});
        } else {
            gatherInstances(NumberOf(value));
        }
    };
    if (target.Kind() == VALUE_ARRAY) {
        const RefArray* array = target.arr;
        for (int32_t i = 0; array && i < array->length; ++i) gatherOne(array->elements[i]);
    } else {
        CheckReference(target, name);
        gatherOne(target);
    }
    // Counts the hits of this call and not the size of the list. If two array elements give 2 and
    // 1 hits, the result is 3 even when the list already held values.
    const size_t count = gathered.size();
    AppendResults(gathered, list, px, py, ordered);
    result.SetReal(double(count));
}

// Shared by the point and position queries. It takes no precise flag, so theirs affects instances
// only.
bool TilemapPoint(float x, float y, int32_t element) {
    return g_CollisionTilemaps.pointPlace && g_CollisionTilemaps.pointPlace(x, y, element);
}

// -1 and -2 given as plain numbers name the calling and the other instance.
void TranslateSelfAndOther(RValue& target, QZObjectBase* self, QZObjectBase* other) {
    // References, arrays and undefined are left as they are; only a number can be -1 or -2 here.
    const uint32_t kind = target.Kind();
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return;
    const double value = target.AsReal();
    // If self or other is a struct or null, `named` is null and the number stays -1 or -2.
    // Otherwise, with self having id 100001, a target of -1 becomes 100001.
    CInstance* named = value == -1 ? AsInstance(self) : value == -2 ? AsInstance(other) : nullptr;
    if (named) target.SetRealFromInt(named->id);
}

// A shape given by four floats (or the circle's three), its flags and the position of its target.
struct ShapeArgs {
    // Opposite corners of a box for rectangles and ellipses, the two end points for a line.
    float x1, y1, x2, y2;
    bool precise, notme;
};

// Slot 4 is skipped because it holds the target, which the built-in passes on separately. The
// braces guarantee reading from left to right.
ShapeArgs ReadRectangle(const ArgView& a) {
    return {a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Bool(5), a.Bool(6)};
}

// Turns the circle into its bounding box so that the ellipse test can serve both: centre (10, 20)
// with radius 5 gives (5, 15) to (15, 25). With one argument fewer than a rectangle, the target is
// slot 3 and the flags follow it.
ShapeArgs ReadCircle(const ArgView& a) {
    const float x = a.Float(0), y = a.Float(1), r = a.Float(2);
    return {x - r, y - r, x + r, y + r, a.Bool(4), a.Bool(5)};
}

}  // namespace collision_builtins_cpp

using namespace collision_builtins_cpp;

// --- the shared place test ---

int64_t Instance_PlaceMeetingTarget(CInstance* self, float x, float y, const RValue& target) {
    // Returns a packed reference instead of writing an RValue, so callers can either compare it
    // with -1 or hand it to SetPayload. The upper half tells an instance hit from a tilemap hit.
    auto tilemap = [&](int32_t element) {
        return g_CollisionTilemaps.instancePlace && g_CollisionTilemaps.instancePlace(self, x, y, element, true);
    };
    if (target.Kind() == VALUE_ARRAY) {
        const RefArray* array = target.arr;
        for (int32_t i = 0; array && i < array->length; ++i) {
            const RValue& element = array->elements[i];
            if (IsTilemapHandle(element)) {
                if (tilemap(ElementOf(element))) return int64_t(element.bits);
            } else if (CInstance* hit = Command_InstancePlace(self, x, y, NumberOf(element), nullptr)) {
                return InstancePayload(hit);
            }
        }
        // Reached when no element hit, and also for an empty or null array.
        return -1;
    }
    if (IsTilemapHandle(target)) return tilemap(ElementOf(target)) ? int64_t(target.bits) : -1;
    CheckReference(target, kShared);
    CInstance* hit = Command_InstancePlace(self, x, y, NumberOf(target), nullptr);
    return hit ? InstancePayload(hit) : -1;
}

// --- shape and point queries ---

BUILTIN(F_CollisionPoint) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1);
    const bool precise = a.Bool(3), notme = a.Bool(4);
    // Null when self is a struct or missing. It is passed on without an error, unlike in the place
    // built-ins, which call RequireSelf.
    CInstance* caller = AsInstance(self);
    SingleResult(
        result, a[2], "collision_point",
        [&](int32_t t, CollisionHitList* l) { return Command_CollisionPoint(caller, x, y, t, precise, notme, l); },
        [&](int32_t e) { return TilemapPoint(x, y, e); });
}

// Hits are ordered by distance from the tested point itself.
BUILTIN(F_CollisionPointList) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1);
    const bool precise = a.Bool(3), notme = a.Bool(4);
    const int32_t list = a.Int32(5);
    const bool ordered = a.Bool(6);
    CInstance* caller = AsInstance(self);
    ListResult(
        result, a[2], list, ordered, x, y, "collision_point_list",
        [&](int32_t t, CollisionHitList* l) { return Command_CollisionPoint(caller, x, y, t, precise, notme, l); },
        [&](int32_t e) { return TilemapPoint(x, y, e); });
}

// The corners are passed on as given, without sorting them. Here the tilemap test receives the
// precise flag too.
BUILTIN(F_CollisionRectangle) {
    ArgView a(argc, args);
    const ShapeArgs s = ReadRectangle(a);
    CInstance* caller = AsInstance(self);
    SingleResult(
        result, a[4], "collision_rectangle",
        [&](int32_t t, CollisionHitList* l) {
            return Command_CollisionRectangle(caller, s.x1, s.y1, s.x2, s.y2, t, s.precise, s.notme, l);
        },
        [&](int32_t e) {
            return g_CollisionTilemaps.collisionRect &&
                   g_CollisionTilemaps.collisionRect(s.x1, s.y1, s.x2, s.y2, e, s.precise);
        });
}

// Ordering is measured from the centre of the rectangle: corners (0, 0) and (10, 20) give (5, 10).
BUILTIN(F_CollisionRectangleList) {
    ArgView a(argc, args);
    const ShapeArgs s = ReadRectangle(a);
    const int32_t list = a.Int32(7);
    const bool ordered = a.Bool(8);
    CInstance* caller = AsInstance(self);
    ListResult(
        result, a[4], list, ordered, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, "collision_rectangle_list",
        [&](int32_t t, CollisionHitList* l) {
            return Command_CollisionRectangle(caller, s.x1, s.y1, s.x2, s.y2, t, s.precise, s.notme, l);
        },
        [&](int32_t e) {
            return g_CollisionTilemaps.collisionRect &&
                   g_CollisionTilemaps.collisionRect(s.x1, s.y1, s.x2, s.y2, e, s.precise);
        });
}

namespace collision_builtins_cpp {

// Serves both circles and ellipses, which differ only in how their box was read.
void EllipseSingle(RValue& result, QZObjectBase* self, const ShapeArgs& s, const RValue& target) {
    CInstance* caller = AsInstance(self);
    SingleResult(
        result, target, kShared,
        [&](int32_t t, CollisionHitList* l) {
            return Command_CollisionEllipse(caller, s.x1, s.y1, s.x2, s.y2, t, s.precise, s.notme, l);
        },
        [&](int32_t e) {
            return g_CollisionTilemaps.collisionEllipse &&
                   g_CollisionTilemaps.collisionEllipse(s.x1, s.y1, s.x2, s.y2, e, s.precise);
        });
}

// The centre of the box is the ordering point, which for a circle is the centre the script gave.
void EllipseList(RValue& result, QZObjectBase* self, const ShapeArgs& s, const RValue& target, int32_t list,
                 bool ordered) {
    CInstance* caller = AsInstance(self);
    ListResult(
        result, target, list, ordered, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, kShared,
        [&](int32_t t, CollisionHitList* l) {
            return Command_CollisionEllipse(caller, s.x1, s.y1, s.x2, s.y2, t, s.precise, s.notme, l);
        },
        [&](int32_t e) {
            return g_CollisionTilemaps.collisionEllipse &&
                   g_CollisionTilemaps.collisionEllipse(s.x1, s.y1, s.x2, s.y2, e, s.precise);
        });
}

}  // namespace collision_builtins_cpp

BUILTIN(F_CollisionCircle) {
    ArgView a(argc, args);
    EllipseSingle(result, self, ReadCircle(a), a[3]);
}

// The single radius moves later arguments one place down from the ellipse form: list in slot 6,
// ordered in slot 7.
BUILTIN(F_CollisionCircleList) {
    ArgView a(argc, args);
    const ShapeArgs s = ReadCircle(a);
    EllipseList(result, self, s, a[3], a.Int32(6), a.Bool(7));
}

BUILTIN(F_CollisionEllipse) {
    ArgView a(argc, args);
    EllipseSingle(result, self, ReadRectangle(a), a[4]);
}

BUILTIN(F_CollisionEllipseList) {
    ArgView a(argc, args);
    const ShapeArgs s = ReadRectangle(a);
    EllipseList(result, self, s, a[4], a.Int32(7), a.Bool(8));
}

// ReadRectangle fits because the argument layout is the same; its corners serve as the ends of the
// segment, so their order carries direction.
BUILTIN(F_CollisionLine) {
    ArgView a(argc, args);
    const ShapeArgs s = ReadRectangle(a);
    CInstance* caller = AsInstance(self);
    SingleResult(
        result, a[4], "collision_line",
        [&](int32_t t, CollisionHitList* l) {
            return Command_CollisionLine(caller, s.x1, s.y1, s.x2, s.y2, t, s.precise, s.notme, l);
        },
        [&](int32_t e) {
            return g_CollisionTilemaps.collisionLine &&
                   g_CollisionTilemaps.collisionLine(s.x1, s.y1, s.x2, s.y2, e, s.precise);
        });
}

// Orders from the first end point and not the middle, so hits come out along the line. From (0, 0)
// to (100, 0), an instance at x 20 precedes one at x 80; with the ends swapped the order reverses.
BUILTIN(F_CollisionLineList) {
    ArgView a(argc, args);
    const ShapeArgs s = ReadRectangle(a);
    const int32_t list = a.Int32(7);
    const bool ordered = a.Bool(8);
    CInstance* caller = AsInstance(self);
    ListResult(
        result, a[4], list, ordered, s.x1, s.y1, "collision_line_list",
        [&](int32_t t, CollisionHitList* l) {
            return Command_CollisionLine(caller, s.x1, s.y1, s.x2, s.y2, t, s.precise, s.notme, l);
        },
        [&](int32_t e) {
            return g_CollisionTilemaps.collisionLine &&
                   g_CollisionTilemaps.collisionLine(s.x1, s.y1, s.x2, s.y2, e, s.precise);
        });
}

// The command gets no caller, so there is no way here to leave the calling instance out.
BUILTIN(F_InstancePosition) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1);
    SingleResult(
        result, a[2], "instance_position",
        [&](int32_t t, CollisionHitList* l) { return Command_InstancePosition(x, y, t, l); },
        [&](int32_t e) { return TilemapPoint(x, y, e); });
}

// Registered with four arguments; its fifth (ordered) is read only when it was passed.
BUILTIN(F_InstancePositionList) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1);
    const int32_t list = a.Int32(3);
    const bool ordered = argc > 4 && a.Bool(4);
    ListResult(
        result, a[2], list, ordered, x, y, "instance_position_list",
        [&](int32_t t, CollisionHitList* l) { return Command_InstancePosition(x, y, t, l); },
        [&](int32_t e) { return TilemapPoint(x, y, e); });
}

BUILTIN(F_PositionEmpty) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1);
    // Inverts the occupied test. This path does not consult the tilemap table.
    result.SetReal(Command_PositionOccupied(x, y, -3) ? 0 : 1);
}

// Has its own loop because it answers 1 or 0 and translates -1 and -2 in each array element, which
// SingleResult does not do. Precise is fixed on and notme fixed off.
BUILTIN(F_PositionMeeting) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1);
    CInstance* caller = AsInstance(self);
    auto meets = [&](const RValue& value) {
        if (IsTilemapHandle(value)) return TilemapPoint(x, y, ElementOf(value));
        RValue number = value;  // a bitwise view; the translation makes a number
        TranslateSelfAndOther(number, self, other);
        return Command_CollisionPoint(caller, x, y, NumberOf(number), true, false, nullptr) != nullptr;
    };
    const RValue& target = a[2];
    bool met = false;
    if (target.Kind() == VALUE_ARRAY) {
        const RefArray* array = target.arr;
        // `!met` ends the loop at the first hit.
        for (int32_t i = 0; array && i < array->length && !met; ++i) met = meets(array->elements[i]);
    } else {
        CheckReference(target, "position_meeting");
        met = meets(target);
    }
    result.SetReal(met ? 1 : 0);
}

// Writes no result; the work is left to the command.
BUILTIN(F_PositionDestroy) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    Command_PositionDestroy(x, y);
}

BUILTIN(F_PositionChange) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    const int32_t object = a.Int32(2);
    const bool perform = a.Bool(3);
    Command_PositionChange(x, y, object, perform);
}

// --- placing self ---

BUILTIN(F_InstancePlace) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    // Comes before RequireSelf, so a call without an instance still yields noone if the script
    // continues after the error.
    SetNoone(result);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    SetPayload(result, Command_PlaceMeetingTarget(instance, x, y, a[2]));
}

BUILTIN(F_InstancePlaceList) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1);
    const int32_t list = a.Int32(3);
    const bool ordered = a.Bool(4);
    // Stays as the answer when self is no instance or when ListResult refuses the list.
    result.SetReal(0);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    ListResult(
        result, a[2], list, ordered, x, y, "instance_place_list",
        [&](int32_t t, CollisionHitList* l) { return Command_InstancePlace(instance, x, y, t, l); },
        [&](int32_t e) {
            return g_CollisionTilemaps.instancePlace && g_CollisionTilemaps.instancePlace(instance, x, y, e, true);
        });
}

BUILTIN(F_PlaceFree) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    CInstance* instance = RequireSelf(self);
    // With no instance the place counts as free; the null test also keeps the command from being
    // called without one.
    result.SetReal(!instance || Command_PlaceFree(instance, x, y) ? 1 : 0);
}

BUILTIN(F_PlaceEmpty) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    CInstance* instance = RequireSelf(self);
    bool empty = true;
    if (instance) {
        // The argument count selects the test: a third argument limits it to that target, where -1
        // means nothing was met, while two arguments use the general command.
        empty = argc >= 3 ? Command_PlaceMeetingTarget(instance, x, y, a[2]) == -1
                          : Command_PlaceEmpty(instance, x, y, -3);
    }
    result.SetReal(empty ? 1 : 0);
}

BUILTIN(F_PlaceMeeting) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    result.SetReal(0);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    RValue target = a[2];  // a bitwise view; the translation makes a number
    // An array passes through unchanged, so -1 inside it is not translated at this point, whereas
    // position_meeting translates each element.
    TranslateSelfAndOther(target, self, other);
    result.SetReal(Command_PlaceMeetingTarget(instance, x, y, target) != -1 ? 1 : 0);
}

BUILTIN(F_PlaceSnapped) {
    ArgView a(argc, args);
    const double hsnap = a.Real(0);
    const double vsnap = a.Real(1);
    result.SetReal(0);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    auto offGrid = [](double value, double snap) {
        // Measures the distance to the nearest multiple of the snap and allows less than 0.001 for
        // rounding. With snap 16, 33 rounds to 32 and is 1 away, so off the grid, while 32.0005
        // counts as on it. A snap of zero or less skips the axis and avoids a division by zero.
        return snap > 0 && std::fabs(value - std::nearbyint(value / snap) * snap) >= 0.001;
    };
    // Both axes must be on the grid for 1. At (32, 33) with snaps 16 and 0 the answer is 1,
    // because y is not checked.
    result.SetReal(offGrid(instance->x, hsnap) || offGrid(instance->y, vsnap) ? 0 : 1);
}
