// With-blocks over structs and room instances, and the extended instructions (array access,
// statics, the nullish test, asset references).
#include "tests/script/bytecode/bytecode_fixture.h"

namespace bytecode_test {

std::vector<QZObjectBase*>& RoomInstances() {
    static std::vector<QZObjectBase*> instances;
    return instances;
}

const InstanceSeam kRoomSeam = [] {
    InstanceSeam seam{};
    seam.forEachInRoom = [](InstanceSeam::Visitor visit, void* context) {
        for (QZObjectBase* instance : RoomInstances())
            if (!visit(instance, context)) break;
        return true;
    };
    seam.state = [](QZObjectBase*) { return uint32_t(0); };
    return seam;
}();

// Each target adds its id as a digit of global log; self's id is read after the block.
const char* kLogAll = R"(
    push.d 0
    conv.d.v
    pop.v.v global.$log
    pushi -3
    pushenv end
body:
    push.v global.$log
    push.d 10
    conv.d.v
    mul.v.v
    push.v self.$id
    add.v.v
    pop.v.v global.$log
end:
    popenv body
    push.v global.$log
    push.d 1000
    conv.d.v
    mul.v.v
    push.v self.$id
    add.v.v
    ret.v
)";

class WithBlocks : public BytecodeFixture {
protected:
    void SetUp() override {
        BytecodeFixture::SetUp();
        g_InstanceSeam = &kRoomSeam;
        RoomInstances().clear();
    }
    QZObjectBase* Numbered(double id) {
        QZObjectBase* s = NewStruct();
        RValue v = Real(id);
        Object_SetVariable(s, Variable_GetIdForName("id"), ARRAY_NO_INDEX, &v);
        return s;
    }
};

TEST_F(WithBlocks, OverTheRoomsInstancesInTheirOrder) {
    QZObjectBase* self = Numbered(9);
    struct Case { std::vector<double> ids; const char* expected; };
    const Case cases[] = {
        {{}, "real 9"},           // nothing runs; self and other stay
        {{1}, "real 1009"},
        {{1, 2}, "real 12009"},   // the first, then the second
        {{1, 2, 3}, "real 321009"},  // the last back to the first
    };
    for (const Case& c : cases) {
        RoomInstances().clear();
        for (double id : c.ids) RoomInstances().push_back(Numbered(id));
        Outcome o = Run(kLogAll, {}, self);
        EXPECT_EQ(o.error.empty() ? o.result : o.error, c.expected) << c.ids.size();
    }
}

TEST_F(WithBlocks, StructsBreaksAndRefusedScopes) {
    QZObjectBase* self = Numbered(9);
    RValue target;
    target.InitObject(Numbered(4));
    for (double id : {1.0, 2.0, 3.0}) RoomInstances().push_back(Numbered(id));
    struct Case { std::string program; std::vector<RValue> args; std::string expected; };
    std::vector<Case> cases;
    // A struct through a stack value, and through the object form.
    cases.push_back({"push.v outer.0\npushi -9\npushenv end\nbody:\npush.v self.$id\npop.v.v global.$seen\nend:\npopenv body\n"
                     "pushglb global.$seen\nret.v", {Copy(target)}, "real 4"});
    cases.push_back({"push.v outer.0\npushenv.obj end\nbody:\npush.v self.$id\npop.v.v global.$seen\nend:\npopenv body\n"
                     "push.v self.$id\nret.v", {Copy(target)}, "real 9"});
    // Undefined runs nothing and leaves self alone.
    cases.push_back({"push.v outer.0\npushi -9\npushenv end\nbody:\npush.d 5\nconv.d.v\npop.v.v self.$id\nend:\npopenv body\n"
                     "push.v self.$id\nret.v", {Undefined()}, "real 9"});
    // A break out of a block over three instances restores self.
    cases.push_back({"pushi -3\npushenv end\nbody:\npush.v self.$id\npop.v.v global.$seen\npopenv.break\nb after\nend:\n"
                     "popenv body\nafter:\npush.v self.$id\npushglb global.$seen\nadd.v.v\nret.v", {}, "real 12"});
    // An exit inside a block over three instances ends the run there; the block's list of targets
    // goes with the run's stack.
    cases.push_back({"pushi -3\npushenv end\nbody:\npush.v self.$id\npop.v.v global.$seen\nexit.i\nend:\n"
                     "popenv body\npush.d 1\nconv.d.v\nret.v", {}, "undefined"});
    cases.push_back({"pushi -5\npushenv end\nbody:\nend:\npopenv body\nexit.i", {}, "error: Cannot use global in with statement"});
    cases.push_back({"pushi -7\npushenv end\nbody:\nend:\npopenv body\nexit.i", {}, "error: Cannot use local in with statement"});
    cases.push_back({"push.v outer.0\npushenv.obj end\nbody:\nend:\npopenv body\nexit.i", {Real(3)}, "error: FOo"});
    cases.push_back({"push.v outer.0\npushi -9\npushenv end\nbody:\nend:\npopenv body\nexit.i", {Array()},
                     "error: invalid with reference"});
    for (Case& c : cases) {
        Outcome o = Run(c.program, std::move(c.args), self);
        EXPECT_EQ(o.error.empty() ? o.result : "error: " + o.error, c.expected) << c.program;
    }
    target.Free();
}

TEST_F(BytecodeFixture, ExtendedInstructions) {
    struct Case { std::string program; std::vector<RValue> args; std::string expected; };
    std::vector<Case> cases;
    cases.push_back({"pushi 31999\nchkindex\nret.i", {}, "int32 31999"});
    cases.push_back({"pushi 32000\nchkindex\nret.i", {}, "error: Array index must be < 32000"});
    cases.push_back({"pushi -1\nchkindex\nret.i", {}, "error: Array index must be positive"});
    // pushac grows the array to index + 1 and makes the element an array.
    RValue two = Array();
    RefArray_Resize(two.arr, 2);
    cases.push_back({"push.v outer.0\npushi 5\npushac\npopz.v\npush.v outer.0\nret.v", {Copy(two)}, "array 6"});
    cases.push_back({"push.v outer.0\npushi 5\npushac\npopz.v\npush.v outer.0\npushi 5\npushaf\nret.v", {Copy(two)}, "array 0"});
    cases.push_back({"push.v outer.0\npushi 9\npushaf\nret.v", {Copy(two)}, "error: Variable Index [9] out of range [6]"});
    // a[1][0] = 7 through the nested-array chain, then read back.
    cases.push_back({"push.d 7\nconv.d.v\npush.v outer.0\npushi 1\npushac\npushi 0\npopaf\n"
                     "push.v outer.0\npushi 1\npushaf\npushi 0\npushaf\nret.v", {Copy(two)}, "real 7"});
    cases.push_back({"push.v outer.0\npushi 0\npushac\nret.v", {Real(1)}, "error: variable is not an array"});
    cases.push_back({"push.v outer.0\nisnullish\nret.i", {Real(0)}, "int32 0"});
    cases.push_back({"push.v outer.0\nisnullish\nret.i", {Undefined()}, "int32 1"});
    cases.push_back({"pushref 0x01000005\nret.v", {}, "ref 1000001 5"});
    cases.push_back({".word 0xFFFFFFF0\nexit.i", {}, "error: Unhandled break instruction 0000fff0"});
    for (Case& c : cases) {
        Outcome o = Run(c.program, std::move(c.args));
        EXPECT_EQ(o.error.empty() ? o.result : "error: " + o.error, c.expected) << c.program;
    }
    two.Free();

    // The static block runs once for every later call of the same code.
    CCode* code = Code("isstaticok\nsetstatic\nret.i");
    EXPECT_EQ(RunCode(code).result, "int32 0");
    EXPECT_EQ(RunCode(code).result, "int32 1");
    EXPECT_EQ(RunCode(Code("isstaticok\nret.i")).result, "int32 0");
}

}  // namespace bytecode_test
