// Game code reads and writes the built-in variables of an instance straight through their rows'
// getters and setters. Every outcome must stay the one the general entry points give: each row
// read both ways, writes and additions made side by side on two like instances, read-only rows,
// failing getters, the managed-object checks, and a table swapped or cleared under game code.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runner/instance/collision_lists.h"
#include "runner/script/game_api/game_api.h"
#include "runner/script/value/ref_array.h"
#include "tests/instance/variables_fixture.h"

namespace variables_test {
namespace {

using zvs::Member;
using zvs::Obj;
using zvs::Value;
using zvs::VarName;

// What an access gave: the error it raised, else the value's kind and bits.
struct Outcome {
    std::string error;
    uint32_t kind = VALUE_UNDEFINED;
    uint64_t bits = 0;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* os) {
    if (!o.error.empty())
        *os << "error \"" << o.error << "\"";
    else
        *os << "kind " << o.kind << " bits " << std::hex << o.bits << std::dec;
}

// read(out) fills out, an undefined value.
Outcome OutcomeOf(const std::function<void(RValue*)>& read) {
    RValue value;
    value.InitUndefined();
    Outcome outcome;
    outcome.error = ErrorOf([&] { read(&value); });
    if (outcome.error.empty()) {
        outcome.kind = value.Kind();
        outcome.bits = value.bits;
    }
    value.Free();
    return outcome;
}
Outcome RealOutcomeOf(const std::function<double()>& read) {
    double real = 0;
    Outcome outcome;
    outcome.error = ErrorOf([&] { real = read(); });
    if (outcome.error.empty()) {
        outcome.kind = VALUE_REAL;
        outcome.bits = std::bit_cast<uint64_t>(real);
    }
    return outcome;
}

// A name as the link step leaves it: the built-in's id.
VarName NameOf(const char* name) {
    VarName var(name);
    var.link.id = BuiltinVar_Find(name);
    return var;
}

// The general read of a member of an object: the object's own variable (strict: the object as
// a target, whose failed read is reported), unset read as undefined.
void GeneralRead(QZObjectBase* object, int32_t id, bool strict, RValue* out) {
    out->InitUnset();
    if (strict) {
        RValue target;
        target.InitObject(object);
        Variable_GetOnTarget(target, id, kNoIndex, out, false, false);
    } else {
        Object_GetVariableValue(object, id, kNoIndex, out, false, false);
    }
    if (out->Kind() == VALUE_UNSET) out->InitUndefined();
}

class GameCodeInstanceVariables : public VariablesWorld {
protected:
    void SetUp() override {
        VariablesWorld::SetUp();
        Object(0, "oThing", {});
        Object(1, "oOther", {});
        ASSERT_TRUE(Object_Link());
    }
    void TearDown() override {
        g_ManagedObjectLock = ManagedObjectLock{};
        VariablesWorld::TearDown();
    }

    // Every instance row but id (twins differ in it), read the general way.
    static std::vector<Outcome> Snapshot(QZObjectBase* instance) {
        std::vector<Outcome> rows;
        for (int32_t id = 0; id < BuiltinVar_InstanceMark(); ++id) {
            if (std::string(BuiltinVar_GetName(id)) == "id") continue;
            rows.push_back(OutcomeOf([&](RValue* out) { GeneralRead(instance, id, false, out); }));
        }
        return rows;
    }
};

TEST_F(GameCodeInstanceVariables, EveryRowReadsAsTheGeneralReadReadsIt) {
    g_InstanceServices.computeBoundingBox = [](CInstance* instance) {
        instance->bboxLeft = instance->x - 3;
        instance->instanceFlags &= ~uint32_t(INSTANCE_BBOX_DIRTY);
    };
    CInstance* self = Make(0, 10, 20);
    self->SetHSpeed(2.5f);
    ASSERT_EQ(BuiltinVar_InstanceMark(), 91);
    for (int32_t id = 0; id < BuiltinVar_InstanceMark(); ++id) {
        const VarName name = NameOf(BuiltinVar_GetName(id));
        SCOPED_TRACE(BuiltinVar_GetName(id));
        for (bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "strict" : "own");
            // A stale box is brought up to date by whichever read comes first.
            self->instanceFlags |= INSTANCE_BBOX_DIRTY;
            const Outcome general = OutcomeOf([&](RValue* out) { GeneralRead(self, id, strict, out); });
            self->instanceFlags |= INSTANCE_BBOX_DIRTY;
            // Named here to be read twice; a member is read as a temporary (std::move).
            Member member = strict ? Value(Obj(self))[name] : Obj(self)[name];
            EXPECT_EQ(OutcomeOf([&](RValue* out) { Member(member).ReadInto(out); }), general);
            EXPECT_EQ(RealOutcomeOf([&] { return Member(member).AsReal(); }), RealOutcomeOf([&] {
                          Value value;
                          GeneralRead(self, id, strict, &value.Raw());
                          return value.AsReal();
                      }));
        }
    }
    // A sample of what those were: numbers, references, undefined, a getter's own error.
    EXPECT_EQ(Obj(self)[NameOf("hspeed")].AsReal(), 2.5);
    EXPECT_EQ(Obj(self)[NameOf("bbox_left")].AsReal(), 7);
    EXPECT_EQ(Obj(self)[NameOf("sprite_index")].Read().Kind(), VALUE_REF);
    EXPECT_EQ(Obj(self)[NameOf("id")].AsReal(), self->id);
    EXPECT_TRUE(Obj(self)[NameOf("sequence_instance")].IsUndefined());
    EXPECT_EQ(ErrorOf([&] { Obj(self)[NameOf("phy_collision_x")].Read(); }),
              "Invalid index passed to phy_collision_x -2147483648");
}

TEST_F(GameCodeInstanceVariables, WritesAndAdditionsDoWhatTheGeneralWriteDoes) {
    enum Op { kAssignReal, kAssignValue, kAdd };
    RValue sprite3;
    sprite3.InitRef(REFTYPE_SPRITE, 3);
    RValue object0;
    object0.InitRef(REFTYPE_OBJECT, 0);
    RValue no;
    no.InitBool(false);
    struct Case {
        const char* name;
        Op op;
        double real;      // kAssignReal, kAdd
        RValue value;     // kAssignValue
        bool strict;      // through a value holding the instance
        const char* error;  // a part of the error raised, or "" for none
    };
    const Case cases[] = {
        {"x", kAssignReal, 15.3, {}, false, ""},
        {"hspeed", kAssignReal, 3, {}, true, ""},
        {"depth", kAssignReal, -50, {}, false, ""},
        {"image_single", kAssignReal, 3, {}, false, ""},
        {"visible", kAssignValue, 0, no, false, ""},
        {"sprite_index", kAssignValue, 0, sprite3, false, ""},
        {"sprite_index", kAssignValue, 0, object0, false, "incorrect type (object) expecting a sprite"},
        {"bbox_left", kAssignReal, 5, {}, false, "unable to set built in variable bbox_left\n"},
        {"object_index", kAssignValue, 0, object0, true, "unable to set built in variable object_index\n"},
        {"phy_active", kAssignReal, 1, {}, false, "as physics have not been enabled for this object."},
        {"x", kAdd, 2.5, {}, false, ""},
        {"vspeed", kAdd, -1, {}, true, ""},
        {"image_index", kAdd, 1, {}, false, ""},
        {"bbox_left", kAdd, 1, {}, false, "unable to set built in variable bbox_left\n"},
        {"sequence_instance", kAdd, 1, {}, false, "invalid type for += lhs=undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.op == kAdd ? " +=" : " ="));
        CInstance* game = Make(0, 10, 20);
        CInstance* general = Make(0, 10, 20);
        const std::vector<Outcome> before = Snapshot(general);
        const VarName name = NameOf(c.name);
        const int32_t id = name.Id();
        RValue value = c.value;
        if (c.op != kAssignValue) value.InitReal(c.real);

        const std::string gameError = ErrorOf([&] {
            Member member = c.strict ? Value(Obj(game))[name] : Obj(game)[name];
            if (c.op == kAssignReal) std::move(member) = c.real;
            if (c.op == kAssignValue) std::move(member) = Value(value);
            if (c.op == kAdd) std::move(member) += c.real;
        });
        const std::string generalError = ErrorOf([&] {
            if (c.op != kAdd) {
                Object_SetVariable(general, id, kNoIndex, &value);
                return;
            }
            Value sum;
            GeneralRead(general, id, c.strict, &sum.Raw());
            sum.Raw().AddAssignReal(c.real);
            Object_SetVariable(general, id, kNoIndex, &sum.Raw());
        });

        EXPECT_EQ(gameError, generalError);
        if (*c.error)
            EXPECT_NE(gameError.find(c.error), std::string::npos) << gameError;
        else
            EXPECT_EQ(gameError, "");
        EXPECT_EQ(Snapshot(game), Snapshot(general));
        // A refused write changes nothing; an accepted one changes something.
        EXPECT_EQ(Snapshot(general) == before, *c.error != 0);
    }
}

TEST_F(GameCodeInstanceVariables, ManagedInstancesKeepTheirChecks) {
    CInstance* managed = Make(0, 10, 20);
    CInstance* unmanaged = Make(1, 0, 0);
    Object_Find(0)->flags |= OBJECT_MANAGED;
    g_ManagedObjectLock.managedObjectsExist = true;
    const VarName x = NameOf("x");
    Obj own(managed);

    g_ManagedObjectLock.writeLockCount = 1;
    g_ManagedObjectLock.reason = "Rollback is simulating.";
    const char* refused =
        "Writing to variable 'x' in managed object 'oThing' which is read-only. Rollback is simulating.";
    EXPECT_EQ(ErrorOf([&] { own[x] = 5.0; }), refused);
    EXPECT_EQ(ErrorOf([&] { own[x] += 5.0; }), refused);
    EXPECT_EQ(ErrorOf([&] { Value{own}[x] = Value(7); }), refused);
    // Reads are not refused.
    EXPECT_EQ(own[x].AsReal(), 10);

    g_ManagedObjectLock.writeLockCount = 0;
    EXPECT_EQ(ErrorOf([&] { own[x] = Obj(unmanaged); }),
              "Writing reference to unmanaged object 'oOther' to variable 'x' in managed object 'oThing'.");
    own[x] += 5.0;
    EXPECT_EQ(managed->x, 15);
    // An unmanaged instance is written as ever while managed objects exist.
    Obj{unmanaged}[x] = 4.0;
    EXPECT_EQ(unmanaged->x, 4);
}

// Rows that say their getter reads a float field are read by loading the field, and written and
// added to by their setter's work on a number. Each such row, with every float field holding a
// value of its own, must read as its getter reads; and every write and addition must leave what
// the setter leaves, coupled fields, dirty box and box-refresh list included, for numbers a float
// holds, rounds, overflows and refuses.
TEST_F(GameCodeInstanceVariables, FloatFieldRowsReadWriteAndAddAsTheirGetterAndSetter) {
    Object_Find(0)->flags |= OBJECT_INDEXED;  // moves queue the box refresh
    std::vector<int32_t> rows;
    for (int32_t id = 0; id < BuiltinVar_InstanceMark(); ++id)
        if (BuiltinVar_Entry(id)->floatField >= 0) rows.push_back(id);
    // The position, motion and image rows that keep a plain float.
    EXPECT_EQ(rows.size(), 16u);
    const auto floatRow = [](const char* name) { return BuiltinVar_Entry(BuiltinVar_Find(name))->floatField >= 0; };
    for (const char* fast : {"x", "y", "hspeed", "vspeed", "direction", "speed", "xprevious", "image_angle"})
        EXPECT_TRUE(floatRow(fast)) << fast;
    // Getters that do more than read a field (refresh the box, round, compute) never load it.
    for (const char* slow : {"bbox_left", "image_index", "depth", "image_alpha", "path_position", "id"})
        EXPECT_FALSE(floatRow(slow)) << slow;

    // Reads: every float field set apart from the others through the general writes.
    CInstance* self = Make(0, 10, 20);
    double next = 1.25;
    for (int32_t id : rows) {
        RValue value;
        value.InitReal(next);
        next += 1.5;
        Object_SetVariable(self, id, kNoIndex, &value);
    }
    std::vector<uint64_t> seen;
    for (int32_t id : rows) {
        SCOPED_TRACE(BuiltinVar_GetName(id));
        const VarName name = NameOf(BuiltinVar_GetName(id));
        const Outcome general = OutcomeOf([&](RValue* out) { GeneralRead(self, id, false, out); });
        EXPECT_EQ(RealOutcomeOf([&] { return Obj(self)[name].AsReal(); }), general);
        EXPECT_EQ(OutcomeOf([&](RValue* out) { Obj(self)[name].ReadInto(out); }), general);
        // Through a value holding the instance (a strict read): the same, and the failure flags
        // a read before left are cleared as the general read clears them.
        g_VariableNoInstance = true;
        EXPECT_EQ(RealOutcomeOf([&] { return Value(Obj(self))[name].AsReal(); }), general);
        EXPECT_FALSE(g_VariableNoInstance);
        g_ArrayIndexError.pending = true;
        EXPECT_EQ(OutcomeOf([&](RValue* out) { Value(Obj(self))[name].ReadInto(out); }), general);
        EXPECT_FALSE(g_ArrayIndexError.pending);
        seen.push_back(general.bits);
    }
    std::sort(seen.begin(), seen.end());
    // Distinct values: a row loading another row's field could not read as its getter.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());

    // Writes and additions, on twins side by side.
    const double numbers[] = {2.5, -0.1, 0.0, -0.0, 1e39, -1e39, std::nan(""), 7.0 / 3.0};
    for (int32_t id : rows) {
        const VarName name = NameOf(BuiltinVar_GetName(id));
        for (double number : numbers) {
            for (const char* op : {"=", "= value", "+="}) {
                const bool add = op[0] == '+';
                SCOPED_TRACE(std::string(BuiltinVar_GetName(id)) + " " + op + " " + std::to_string(number));
                CInstance* game = Make(0, 10, 20);
                CInstance* general = Make(0, 10, 20);
                for (CInstance* twin : {game, general}) {
                    twin->SetHSpeed(1.5f);
                    twin->SetVSpeed(-0.5f);
                    // Off the box-refresh list with a clean box, so that each write's own marks
                    // show.
                    CollisionList_Unlink(g_BoxRefreshList, twin);
                    twin->instanceFlags &= ~uint32_t(INSTANCE_BBOX_DIRTY);
                }
                Member member = Obj(game)[name];
                if (add)
                    std::move(member) += number;
                else if (op[1])
                    std::move(member) = Value(number);
                else
                    std::move(member) = number;
                Value value;
                if (add) GeneralRead(general, id, false, &value.Raw());
                else value.Raw().InitReal(0);
                if (add) value.Raw().AddAssignReal(number);
                else value.Raw().real = number;
                Object_SetVariable(general, id, kNoIndex, &value.Raw());
                EXPECT_EQ(Snapshot(game), Snapshot(general));
                EXPECT_EQ(game->instanceFlags, general->instanceFlags);
                EXPECT_EQ(CollisionList_Contains(g_BoxRefreshList, game),
                          CollisionList_Contains(g_BoxRefreshList, general));
            }
        }
    }
}

// The rows of a table of the test's own.
double g_written = 0;
bool ReadSeven(QZObjectBase*, int32_t, RValue* result) {
    result->SetReal(7);
    return true;
}
bool FailQuietly(QZObjectBase*, int32_t, RValue*) { return false; }
bool RecordWrite(QZObjectBase*, int32_t, const RValue* value) {
    g_written = value->AsReal();
    return true;
}

TEST_F(GameCodeInstanceVariables, GameCodeFollowsTheRunningTable) {
    CInstance* self = Make(0, 10, 20);
    const VarName first = NameOf("x");  // id 0 in either table
    const VarName second = NameOf("y");
    ASSERT_EQ(second.Id(), 1);
    Obj own(self);
    {
        BuiltinVariablesScope scope;
        BuiltinVar_Add("seven", ReadSeven, RecordWrite, true);
        BuiltinVar_Add("fails", FailQuietly, nullptr, false);
        // Before the mark no row is an instance variable: the names are the instance's own.
        own[first] = 3.0;
        EXPECT_EQ(self->x, 10);
        EXPECT_EQ(self->FindVariable(first.Id())->AsReal(), 3);
        BuiltinVar_MarkInstanceVariables();

        EXPECT_EQ(own[first].AsReal(), 7);
        own[first] += 1.0;
        EXPECT_EQ(g_written, 8);
        // A getter that fails reads as undefined (never unset), and through a value as the general
        // read reports it.
        EXPECT_EQ(own[second].Read().Kind(), VALUE_UNDEFINED);
        EXPECT_EQ(ErrorOf([&] { Value(own)[second].Read(); }),
                  OutcomeOf([&](RValue* out) { GeneralRead(self, 1, true, out); }).error);
        EXPECT_NE(ErrorOf([&] { Value(own)[second].Read(); }).find("Unable to get variable fails"), std::string::npos);
        EXPECT_EQ(ErrorOf([&] { own[second] = 1.0; }), "unable to set built in variable fails\n");

        // Cleared, the table has no instance variables left.
        BuiltinVar_Clear();
        EXPECT_EQ(own[first].AsReal(), 3);
    }
    // The runner's table again.
    EXPECT_EQ(own[first].AsReal(), 10);
    own[second] = 25.0;
    EXPECT_EQ(self->y, 25);
}

TEST_F(GameCodeInstanceVariables, OneNameServesAStructMemberAndAnInstanceVariable) {
    CInstance* self = Make(0, 10, 20);
    QZObjectBase* point = NewStruct();
    Root("point", point);
    const VarName x = NameOf("x");
    // The struct's cell is kept for x; the instance's x is no cell at all.
    Obj{point}[x] = 99.0;
    EXPECT_EQ(Obj(point)[x].AsReal(), 99);
    Obj{self}[x] += 1.0;
    EXPECT_EQ(Obj(self)[x].AsReal(), 11);
    Obj{point}[x] += 1.0;
    EXPECT_EQ(Obj(point)[x].AsReal(), 100);
    EXPECT_EQ(self->x, 11);
    EXPECT_EQ(self->FindVariable(x.Id()), nullptr);
}

}  // namespace
}  // namespace variables_test
