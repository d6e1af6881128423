// The saved game state in a running room: written, changed, read back and written again byte
// for byte, with the diff reporting nothing; a deliberate difference reported with its path;
// and hostile images refused with a message.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_sequences.h"
#include "runner/platform/random.h"
#include "runner/rollback/rollback_containers.h"
#include "runner/rollback/rollback_deserialize.h"
#include "runner/rollback/rollback_serialize.h"
#include "runner/rollback/state_diff.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/script_ref.h"
#include "runner/sequence/anim_curve.h"
#include "tests/rollback/rollback_world.h"

namespace rollback_test {
namespace {

// Saves a room full of varied values, changes it, loads it back and compares bytes, object
// identity and the text of the diff. SetUp fills two managed instances with values that share,
// nest and refer back to themselves, so that the order and reuse of references matter as well as
// plain contents. Save yields the state bytes together with a separate instance list, and a load
// needs both from the same save. Diff returns what the comparison prints to the console. The
// hostile cases build images by hand with StateWriter, following the same layout the loader reads.
class SavedStateTest : public RollbackWorld {
protected:
    void SetUp() override {
        RollbackWorld::SetUp();
        a = Live(100001);
        b = Live(100002);
        // Numbers, texts, a bool, the 32- and 64-bit integers, an instance reference, an array
        // shared by two variables, a struct shared by both instances that holds itself, and a
        // struct nested in a struct.
        Set(a, "hp", Num(3));
        Set(a, "name", Text("knight"));
        RValue flag;
        flag.InitBool(true);
        Set(a, "ready", flag);
        RValue small;
        small.InitInt32(-7);
        Set(a, "small", small);
        // Needs more than 32 bits, so a value cut to 32 bits on the way would come back as 0.
        RValue big;
        big.InitInt64(int64_t(1) << 40);
        Set(a, "big", big);
        RValue target;
        target.InitRef(REFTYPE_INSTANCE, uint32_t(b->id));
        Set(a, "target", target);
        RValue list = NewArray({1, 2, 3});
        // Set would free the array after the first use. Adding it twice and freeing once leaves
        // two variables holding the same RefArray.
        a->AddNamedValue("list", list, 0);
        a->AddNamedValue("same_list", list, 0);
        list.Free();
        RValue shared = NewStruct();
        // The struct contains itself, so a writer must record it before going into its members or
        // it would never finish.
        shared.obj->AddNamedValue("me", shared, 0);
        RValue pos = NewStruct();
        Set(pos.obj, "x", Num(10));
        shared.obj->AddNamedValue("pos", pos, 0);
        pos.Free();
        a->AddNamedValue("shared", shared, 0);
        b->AddNamedValue("shared", shared, 0);
        shared.Free();
        // A method bound to the instance itself, and an animation curve with a channel and a point.
        int32_t function = -1;
        ASSERT_TRUE(Function_Find("rollback_sync_on_frame", &function));
        RValue method;
        method.InitUndefined();
        ASSERT_TRUE(Method_NewFromIndex(&method, function));
        // This closes a second loop: a holds the method and the method holds a. A walk over a's
        // variables can therefore enter a again through "act".
        static_cast<CScriptRef*>(method.obj)->boundSelf.InitObject(a);
        Set(a, "act", method);
        CAnimCurve* curve = AnimCurve_Add();
        curve->SetName("ease");
        auto* channel = new CAnimCurveChannel();
        channel->SetName("x");
        curve->AddChannel(channel);
        auto* point = new CCurvePoint();
        point->posx = 0.5f;
        point->value = 2;
        channel->AddPoint(point);
        RValue curveValue;
        curveValue.InitObject(curve);
        Set(a, "curve", curveValue);
        a->SetPosition(12, 34);
        a->alarm[3] = 9;
        b->PathRecord().pathSpeed = 2;
        Random_SetSeed(1234);
        // One step moves the generator past its freshly seeded state, so a load that merely seeded
        // it with 1234 again would be caught.
        Random_Next();
    }
    // The ids come back as a count followed by that many instance ids, for example {2, 100001,
    // 100002}.
    std::vector<uint8_t> Save(std::vector<int32_t>* ids) {
        std::vector<uint8_t> bytes;
        int32_t count = 0;
        EXPECT_TRUE(Rollback_SaveState(&bytes, ids, &count));
        return bytes;
    }
    static std::string Diff(const std::vector<uint8_t>& x, const std::vector<uint8_t>& y) {
        // The console text accumulates, so it is emptied to leave just this comparison's output.
        frame_test::ConsoleText().clear();
        StateDiff diff;
        diff.DiffStates(x.data(), int32_t(x.size()), y.data(), int32_t(y.size()));
        return frame_test::ConsoleText();
    }
    CInstance* a = nullptr;
    CInstance* b = nullptr;
};

TEST_F(SavedStateTest, ARestoredStateSavesToTheSameBytesAndTheDiffFindsNothing) {
    std::vector<int32_t> ids;
    const std::vector<uint8_t> saved = Save(&ids);
    // The unmanaged instance is not in it.
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 100001, 100002}));
    RandomState before;
    Random_GetState(&before);

    // Change everything the state holds.
    a->SetPosition(99, 1);
    a->alarm[3] = -1;
    Set(a, "hp", Num(0));
    Set(a, "name", Text("rogue"));
    // Replaces one of the two variables, so "list" and "same_list" now hold different arrays and
    // the load has to join them again.
    Set(a, "list", NewArray({5}));
    Set(Get(a, "shared")->obj, "extra", Num(1));
    // A managed instance the saved state knows nothing of; the load has to remove it.
    CInstance* surplus = CInstance::Create(kThing, 0, 0);
    Room_Current()->AddInstance(surplus);
    Random_Next();

    ASSERT_EQ(ErrorOf([&] {
                  // The instance list is passed as raw bytes, four per entry: the three entries
                  // here make 12.
                  EXPECT_TRUE(Rollback_LoadState(saved.data(), int32_t(saved.size()),
                                                 reinterpret_cast<const uint8_t*>(ids.data()), int32_t(ids.size() * 4)));
              }),
              "");
    // The load marks the surplus instance as destroyed and does not free it at once, which is why
    // its flags can still be read.
    EXPECT_TRUE(surplus->instanceFlags & INSTANCE_DESTROYED);
    EXPECT_EQ(Live(100001), a);  // reused, not made again
    EXPECT_FLOAT_EQ(a->x, 12);
    RandomState after;
    Random_GetState(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // Sharing comes back as it was: one array behind two variables, one struct behind both
    // instances, holding itself.
    EXPECT_EQ(Get(a, "list")->arr, Get(a, "same_list")->arr);
    QZObjectBase* shared = Get(a, "shared")->obj;
    EXPECT_EQ(Get(b, "shared")->obj, shared);
    EXPECT_EQ(Get(shared, "me")->obj, shared);
    EXPECT_EQ(Get(shared, "extra"), nullptr);  // a new struct: no leftover member
    // The low 32 bits carry the instance id; the mask drops the reference type stored above them.
    EXPECT_EQ(Get(a, "target")->bits & 0xFFFFFFFFu, uint32_t(b->id));
    EXPECT_EQ(static_cast<CScriptRef*>(Get(a, "act")->obj)->boundSelf.obj, a);
    auto* curve = static_cast<CAnimCurve*>(Get(a, "curve")->obj);
    ASSERT_EQ(curve->channels.size(), 1u);
    EXPECT_FLOAT_EQ(curve->channels[0]->points[0]->value, 2);

    std::vector<int32_t> idsAgain;
    const std::vector<uint8_t> again = Save(&idsAgain);
    // Equal bytes ask for more than equal values: variables and reference numbers must also be
    // written in the same order after a load.
    EXPECT_EQ(again, saved);
    EXPECT_EQ(idsAgain, ids);
    // The reported position equals the size of the state, so the diff walked all of it and printed
    // nothing between the two banner lines.
    EXPECT_EQ(Diff(saved, again), "============= Diff =============\nDiff at byte position " +
                                      std::to_string(saved.size()) + "\n=========== End Diff ===========\n");
}

TEST_F(SavedStateTest, TheDiffNamesEachDifferenceByItsPath) {
    std::vector<int32_t> ids;
    const std::vector<uint8_t> base = Save(&ids);
    Set(a, "hp", Num(4));
    // Changes the nested struct in place, so the sharing stays as it was and the number is what
    // differs.
    Set(Get(a, "shared")->obj->FindVariable(Variable_FindId("pos"))->obj, "x", Num(11));
    Set(a, "list", NewArray({1, 2}));
    a->alarm[3] = 8;
    const std::string out = Diff(base, Save(&ids));
    // "Instance 0" is the position in the saved state, not the id; 100001 was saved first. Arrays
    // of unequal length are reported by their lengths, here 3 and 2.
    for (const char* line : {"Instance 0 (oThing) diff in varMap.hp: 3.000000 4.000000\n",
                             // Reached first through the struct's own "me" or straight: slot order decides.
                             "varMap.pos.varMap.x: 10.000000 11.000000\n",
                             "Instance 0 (oThing) diff in varMap.list array lengths: 3 2\n",
                             "Instance 0 (oThing) diff in timer[]: 9 8\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    // Numbers equal at single precision are no difference.
    const std::vector<uint8_t> now = Save(&ids);
    // As a double this differs from 4, but floats near 4 lie about 5e-7 apart, so both round to
    // the same one. The saved bytes may differ while the diff stays silent.
    Set(a, "hp", Num(4 + 1e-10));
    EXPECT_EQ(Diff(now, Save(&ids)).find("varMap.hp"), std::string::npos);
}

// The data structures the instances reach by handle come back with their contents, made again
// at their index when they went; an asset handle keeps what it names.
class SavedContainersTest : public SavedStateTest {
protected:
    void TearDown() override {
        // The tables are global and the containers hold values shared with the instances, so they
        // are emptied while the room still exists.
        Ds_DestroyAll();
        SavedStateTest::TearDown();
    }
    static RValue Handle(uint32_t type, int32_t index) {
        RValue r;
        r.InitRef(type, uint32_t(index));
        return r;
    }
    // Alloc reserves an index and the slot is filled here, giving an empty container without going
    // through a script built-in.
    template <typename T>
    static int32_t Make(DsTable<T>& table) {
        const int32_t index = table.Alloc();
        table.slots[index] = new T();
        return index;
    }
    // Gives -1 for a missing key, which differs from the 5 the test expects. The temporary key is
    // freed once the lookup is done.
    static double MapReal(int32_t map, const char* key) {
        RValue k = Text(key);
        const DsMapNode* node = DsMap_Get(map)->Find(k);
        k.Free();
        return node ? node->value.real : -1;
    }
};

TEST_F(SavedContainersTest, ContainersComeBackWithTheirContentsAndTheDiffFindsNothing) {
    const int32_t list = DsList_Create(), bag = DsList_Create();
    const int32_t map = DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr);
    const int32_t grid = DsGrid_Create(2, 2);
    const int32_t queue = Make(g_DsQueues), stack = Make(g_DsStacks), priority = Make(g_DsPriorities);
    DsList_Get(list)->Add(Num(1));
    RValue two = Text("two");
    DsList_Get(list)->Add(two);
    two.Free();
    DsList_Get(list)->Add(*Get(a, "list"));  // the array a's variables hold too
    RValue sword = Text("sword");
    DsList_Get(bag)->Add(sword);
    sword.Free();
    DsMap_AddReal(map, "gold", 5);
    // No variable holds the bag's handle, so a save reaches this list solely by following the map.
    DsMap_AddList(map, "bag", bag);  // the map owns the nested list
    g_DsGrids.Get(grid)->Cell(1, 1)->real = 7;
    g_DsQueues.slots[queue]->Enqueue(Num(3));
    g_DsQueues.slots[queue]->Enqueue(Num(4));
    g_DsStacks.slots[stack]->Push(Num(8));
    // The second argument is the priority. The larger value, 20, gets the lower priority, so
    // FindMax returning 10 shows that the two were not swapped.
    g_DsPriorities.slots[priority]->Add(Num(10), Num(2));
    g_DsPriorities.slots[priority]->Add(Num(20), Num(1));
    Set(a, "inventory", Handle(REFTYPE_DS_LIST, list));
    Set(b, "inventory", Handle(REFTYPE_DS_LIST, list));  // one list behind both instances
    Set(a, "stats", Handle(REFTYPE_DS_MAP, map));
    Set(a, "board", Handle(REFTYPE_DS_GRID, grid));
    Set(b, "queue", Handle(REFTYPE_DS_QUEUE, queue));
    Set(b, "stack", Handle(REFTYPE_DS_STACK, stack));
    Set(b, "priority", Handle(REFTYPE_DS_PRIORITY, priority));
    Set(a, "icon", Handle(REFTYPE_SPRITE, 3));

    std::vector<int32_t> ids;
    const std::vector<uint8_t> saved = Save(&ids);
    DsList_Get(list)->Add(Num(9));
    RValue gold = Text("gold");
    DsMap_Get(map)->Delete(gold);
    gold.Free();
    // The map still names this index, so the load must make a new list there before the map's
    // entry means anything again.
    DsList_DestroyIndex(bag);
    g_DsGrids.Get(grid)->Cell(1, 1)->real = 0;
    // The object is deleted through its slot first; Free then gives up the index, leaving the load
    // no queue to refill.
    delete g_DsQueues.slots[queue];
    g_DsQueues.Free(queue);
    g_DsStacks.slots[stack]->Push(Num(9));
    g_DsPriorities.slots[priority]->Clear();
    Set(a, "icon", Num(0));

    ASSERT_EQ(ErrorOf([&] {
                  EXPECT_TRUE(Rollback_LoadState(saved.data(), int32_t(saved.size()),
                                                 reinterpret_cast<const uint8_t*>(ids.data()), int32_t(ids.size() * 4)));
              }),
              "");
    CDS_List* restored = DsList_Get(list);
    // Three items, not four: the 9 added after the save is gone, so the load replaces contents and
    // does not append to them.
    ASSERT_EQ(restored->GetCount(), 3);
    EXPECT_STREQ(restored->GetItem(1)->str->text, "two");
    EXPECT_EQ(restored->GetItem(2)->arr, Get(a, "list")->arr);  // still shared with the variable
    EXPECT_EQ(MapReal(map, "gold"), 5);
    ASSERT_NE(g_DsLists.Get(bag), nullptr);  // made again at its index, owned by the map again
    EXPECT_STREQ(g_DsLists.Get(bag)->GetItem(0)->str->text, "sword");
    EXPECT_EQ(g_DsGrids.Get(grid)->Cell(1, 1)->real, 7);
    ASSERT_NE(g_DsQueues.Get(queue), nullptr);
    // Size and head together show that both entries came back in their queue order, 3 before 4.
    EXPECT_EQ(g_DsQueues.Get(queue)->Size(), 2);
    EXPECT_EQ(g_DsQueues.Get(queue)->Head()->real, 3);
    EXPECT_EQ(g_DsStacks.Get(stack)->size, 1);
    EXPECT_EQ(g_DsPriorities.Get(priority)->FindMax()->real, 10);
    EXPECT_EQ(Get(a, "icon")->bits, Handle(REFTYPE_SPRITE, 3).bits);
    EXPECT_EQ(Get(a, "inventory")->bits, Get(b, "inventory")->bits);

    std::vector<int32_t> idsAgain;
    const std::vector<uint8_t> again = Save(&idsAgain);
    EXPECT_EQ(again, saved);
    EXPECT_EQ(Diff(saved, again), "============= Diff =============\nDiff at byte position " +
                                      std::to_string(saved.size()) + "\n=========== End Diff ===========\n");
    // A container's change is named by the path that reaches it first (here through the method
    // bound to the instance, into the instance's own variables).
    DsList_Get(list)->GetItem(0)->real = 2;
    // Index 4 in the path comes from two leading numbers, the width and the height, plus cell 1 *
    // 2 + 0 = 2: the cells run row by row with the first coordinate changing fastest.
    g_DsGrids.Get(grid)->Cell(0, 1)->real = 5;
    const std::string out = Diff(saved, Save(&ids));
    EXPECT_NE(out.find(".varMap.inventory[0]: 1.000000 2.000000\n"), std::string::npos) << out;
    // A grid reads as its width, its height and its cells.
    EXPECT_NE(out.find(".varMap.board[4]: 0.000000 5.000000\n"), std::string::npos) << out;
}

TEST_F(SavedStateTest, AnEmptyRoomSavesTheHeaderInputAndRandomOnly) {
    Instance_DestroySelection(a, a, -1, false, true);
    Instance_DestroySelection(b, b, -1, false, true);
    std::vector<int32_t> ids;
    const std::vector<uint8_t> bytes = Save(&ids);
    // 88 bytes in all: the first 12 are the header that the hostile cases also write by hand, and
    // the next 4 are the instance count, here 0. The oPlain instance still lives but adds nothing.
    EXPECT_EQ(bytes.size(), 8u + 4 + 4 + 72);
    EXPECT_EQ(ids, std::vector<int32_t>{0});
}

TEST_F(SavedStateTest, ASingleValueTravelsAsPreferences) {
    RValue prefs = NewStruct();
    Set(prefs.obj, "colour", Text("red"));
    Set(prefs.obj, "scores", NewArray({4, 5}));
    const PreferencesRecord record = Rollback_EncodePrefs(prefs);
    // Freed before decoding, so what comes back must be built from the record and cannot lean on
    // the original struct.
    prefs.Free();
    ASSERT_TRUE(record.valid);
    RValue back;
    back.InitUndefined();
    Rollback_DecodePrefs(record, &back);
    ASSERT_EQ(back.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(Get(back.obj, "colour")->str->text, "red");
    EXPECT_EQ(Get(back.obj, "scores")->arr->length, 2);
    back.Free();
    // A value larger than the record is refused rather than cut.
    RefArray* many = RefArray_New();
    RefArray_Resize(many, 200);
    RValue large;
    RValue_InitArray(&large, many);
    // The refusal shows as valid being false, so the flag has to be tested before the record is
    // used.
    EXPECT_FALSE(Rollback_EncodePrefs(large).valid);
    large.Free();
}

// Hostile images: every cut of a real state, and images whose counts or kinds lie, end with a
// script error naming what was wrong, and never read past the bytes.
TEST_F(SavedStateTest, HostileStatesAreRefusedWithAMessage) {
    std::vector<int32_t> ids;
    const std::vector<uint8_t> saved = Save(&ids);
    const auto* list = reinterpret_cast<const uint8_t*>(ids.data());
    const int32_t listBytes = int32_t(ids.size() * 4);
    // Tries each proper prefix of the state, from no bytes up to one byte short. At cut 0 the
    // vector is empty and its data pointer may be null.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        const std::vector<uint8_t> part(saved.begin(), saved.begin() + long(cut));
        const std::string error = ErrorOf([&] { EXPECT_FALSE(Rollback_LoadState(part.data(), int32_t(cut), list, listBytes)); });
        ASSERT_NE(error.find("malformed input"), std::string::npos) << "cut at " << cut;
    }

    // Hand-made sections after the 12-byte header, read with no instance list.
    auto header = [] {
        StateWriter w;
        w.U64(0);
        // Names the room that is running, so the header fits and the error comes from the section
        // under test.
        w.I32(RunningRoomIndex());
        return w;
    };
    // Writes one instance up to its variable count: 45 four-byte fields, then 4 + 2 + 4 + 4 bytes,
    // 194 in all. The caller must append the variables it announces, unless the shortage is the
    // point of the case.
    auto record = [](StateWriter& w, int32_t variables) {
        w.U32(INSTANCE_MANAGED);
        w.I32(kThing);
        for (int i = 0; i < 45 - 2; ++i) w.I32(0);  // fields 3 to 45, four bytes each
        w.I32(0);                                   // no path record
        w.I16(0);
        w.F32(0);
        w.I32(variables);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    {
        StateWriter w = header();
        w.I32(0x7FFFFFFF);
        cases.push_back({"huge instance count", w.bytes, "count of 2147483647"});
    }
    {
        StateWriter w = header();
        w.I32(1);
        // Claims 268435456 variables with no bytes after the count, so the count has to be checked
        // against what is left before anything is made.
        record(w, 0x10000000);
        cases.push_back({"huge variable count", w.bytes, "does not fit"});
    }
    {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        w.U32(VALUE_ARRAY);
        w.U8(kRefNew);
        w.I32(0);
        // At four bytes an element this length comes to 2^32, which wraps to 0 in 32 bits; a size
        // check done in 32 bits would let it through.
        w.I32(0x40000000);
        cases.push_back({"huge array length", w.bytes, "does not fit"});
    }
    {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        w.U32(VALUE_VEC3);
        cases.push_back({"a kind no state holds", w.bytes, "Invalid RValue in deserialisation."});
    }
    {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        w.U32(VALUE_ARRAY);
        w.U8(9);
        cases.push_back({"a reference kind above 3", w.bytes, "Invalid ReferenceKind 9"});
    }
    {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        w.U32(VALUE_OBJECT);
        w.I32(0);
        w.I32(OBJECT_KIND_STRUCT);
        w.U8(kRefExisting);
        // An existing reference points back to an id recorded earlier in the same state, and this
        // image has recorded none.
        w.I32(42);
        cases.push_back({"a RefID never recorded", w.bytes, "RefID 42 has no object"});
    }
    {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        w.U32(VALUE_OBJECT);
        w.I32(0);
        w.I32(OBJECT_KIND_WEAKREF);
        w.U8(kRefNew);
        w.I32(0);
        cases.push_back({"an object kind no reader makes", w.bytes, "No idea how to create OBJECT_KIND=6."});
    }
    {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        // Every level is a new array with its own reference number and one element, the next
        // array. The closing undefined value completes the image, so depth is its one fault, and
        // the reader must stop before its recursion exhausts the stack.
        for (int i = 0; i < 1000; ++i) {
            w.U32(VALUE_ARRAY);
            w.U8(kRefNew);
            w.I32(i);
            w.I32(1);
        }
        w.U32(VALUE_UNDEFINED);
        cases.push_back({"arrays nested a thousand deep", w.bytes, "too deeply"});
    }
    // Data-structure handles: a typed reference, then the body byte and the contents.
    auto container = [&](uint32_t type, int32_t index, uint8_t body) {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        w.U32(VALUE_REF);
        // The marker takes the place where an instance reference writes its position in the
        // instance list, which is how a reader tells the two forms apart.
        w.I32(kTypedRefMarker);
        w.U32(type);
        w.I32(index);
        w.U8(body);
        return w;
    };
    {
        StateWriter w = container(REFTYPE_DS_LIST, 0, kContainerBody);
        w.I32(0x7FFFFFFF);
        cases.push_back({"a list with a huge count", w.bytes, "count of 2147483647"});
    }
    {
        StateWriter w = container(REFTYPE_DS_GRID, 0, kContainerBody);
        // The product is 10^10, which wraps to 1410065408 in 32 bits, so the cell count has to be
        // worked out in a wider type.
        w.I32(100000);
        w.I32(100000);
        cases.push_back({"a grid larger than the state", w.bytes, "grid of 100000 by 100000"});
    }
    {
        StateWriter w = container(REFTYPE_DS_STACK, 0x7FFFFFF0, kContainerBody);
        // A count of 0 makes the contents valid, leaving the index as the reason for refusal.
        w.I32(0);
        cases.push_back({"a data structure at an index no table holds", w.bytes, "cannot be made"});
    }
    cases.push_back({"an unknown body byte", container(REFTYPE_DS_QUEUE, 0, 7).bytes, "Invalid data structure body 7"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error =
            ErrorOf([&] { EXPECT_FALSE(Rollback_LoadState(c.bytes.data(), int32_t(c.bytes.size()), nullptr, 0)); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // An instance reference past the instance list.
    {
        StateWriter w = header();
        w.I32(1);
        record(w, 1);
        w.Text("v");
        w.U32(VALUE_REF);
        w.I32(5);
        // A list with one instance: the count 1, then its id, 8 bytes together. The reference
        // written above asks for position 5, beyond its end.
        const int32_t one[] = {1, 100001};
        const std::string error = ErrorOf([&] {
            Rollback_LoadState(w.bytes.data(), int32_t(w.bytes.size()), reinterpret_cast<const uint8_t*>(one), 8);
        });
        EXPECT_NE(error.find("5 is not in [0, 1]"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace rollback_test
