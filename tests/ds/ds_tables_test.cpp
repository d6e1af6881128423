// What the six kinds share: index reuse, handle errors, ds_exists, nested marks that own their
// containers, and the collector proxy.
#include "tests/ds/ds_fixture.h"

#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"

namespace ds_tables_test {

class DsTables : public DsTest {
protected:
    static RValue Handle(uint32_t code, int32_t index) {
        RValue v;
        v.InitRef(code, uint32_t(index));
        return v;
    }
};

TEST_F(DsTables, FreedIndicesAreReusedLowestFirst) {
    const char* kinds[][2] = {{"ds_list_create", "ds_list_destroy"}, {"ds_map_create", "ds_map_destroy"},
                              {"ds_grid_create", "ds_grid_destroy"}, {"ds_queue_create", "ds_queue_destroy"},
                              {"ds_stack_create", "ds_stack_destroy"}, {"ds_priority_create", "ds_priority_destroy"}};
    for (const auto& k : kinds) {
        std::vector<RValue> grid = {Num(2), Num(2)};
        auto create = [&] {
            return Call(k[0], std::string(k[0]) == "ds_grid_create" ? grid : std::vector<RValue>{});
        };
        const RValue a = create(), b = create(), c = create();
        EXPECT_EQ(uint32_t(a.bits), 0u) << k[0];
        EXPECT_EQ(uint32_t(c.bits), 2u) << k[0];
        Call(k[1], {b});
        EXPECT_EQ(uint32_t(create().bits), 1u) << k[0];
        EXPECT_EQ(uint32_t(create().bits), 3u) << k[0];
        // Freed above, then below, the last index taken: the lower comes back first.
        Call(k[1], {c});
        Call(k[1], {a});
        EXPECT_EQ(uint32_t(create().bits), 0u) << k[0];
        EXPECT_EQ(uint32_t(create().bits), 2u) << k[0];
        EXPECT_EQ(uint32_t(create().bits), 4u) << k[0];
        Ds_DestroyAll();
        EXPECT_EQ(uint32_t(create().bits), 0u) << k[0] << " after every container is destroyed";
        Ds_DestroyAll();
    }
}

TEST_F(DsTables, BadHandlesRaiseTheReferenceErrors) {
    const RValue map = Call("ds_map_create", {});
    EXPECT_EQ(Error("ds_list_size", {map}), "ds_list_size argument 1 incorrect type (ds_map) expecting a ds_list");
    const RValue grid = Call("ds_grid_create", {Num(1), Num(1)});
    Call("ds_grid_destroy", {grid});
    // Used lengths only grow, so the bound named is the table's own.
    const std::string grids = std::to_string(g_DsGrids.used), queues = std::to_string(g_DsQueues.used);
    EXPECT_EQ(Error("ds_grid_destroy", {grid}),
              "ds_grid_destroy argument 1 invalid reference to (ds_grid) - requested 0 max is " + grids);
    EXPECT_EQ(Error("ds_queue_size", {Num(70)}),
              "ds_queue_size argument 1 invalid reference to (ds_queue) - requested 70 max is " + queues);
    // The list and map destroys check the range only: a free slot is ignored.
    const RValue list = Call("ds_list_create", {});
    Call("ds_list_destroy", {list});
    EXPECT_EQ(Error("ds_list_destroy", {list}), "");
    EXPECT_EQ(Error("ds_list_destroy", {Num(70)}), "ds_list_destroy argument 1 invalid reference to (ds_list) - requested 70 max is " +
                                                     std::to_string(g_DsLists.used));
}

TEST_F(DsTables, ExistsAsksTheTableOfTheType) {
    Call("ds_list_create", {});
    const RValue map = Call("ds_map_create", {});
    struct Case {
        RValue id;
        int32_t type;
        bool expected;
    } cases[] = {
        {map, 1, true},   {map, 2, false}, {Num(0), 1, true}, {Num(0), 2, true},
        {Num(-1), 1, false}, {Num(0), 7, false}, {Num(1), 1, false}, {Handle(REFTYPE_DS_LIST, 0), 2, true},
        {Handle(REFTYPE_DS_LIST, 0), 1, false},
    };
    for (const Case& c : cases) {
        const RValue r = Call("ds_exists", {c.id, Num(c.type)});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_BOOL));
        EXPECT_EQ(r.real != 0, c.expected) << "type " << c.type << " id " << uint32_t(c.id.bits);
    }
}

TEST_F(DsTables, PrecisionDecidesWhatListsFind) {
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_add", {l, Num(1.4)});
    EXPECT_EQ(Number("ds_list_find_index", {l, Num(1)}), -1);
    Call("ds_set_precision", {Num(-0.5)});
    EXPECT_EQ(Number("ds_list_find_index", {l, Num(1)}), 0);
}

TEST_F(DsTables, ACycleOfMarksDestroysEachContainerOnce) {
    const RValue list = Call("ds_list_create", {});
    const RValue map = Call("ds_map_create", {});
    Call("ds_list_add", {list, map});
    Call("ds_list_mark_as_map", {list, Num(0)});
    Call("ds_map_add_list", {map, Str("back"), list});
    const RValue other = Call("ds_list_create", {});  // an unrelated list survives

    Call("ds_list_destroy", {list});

    EXPECT_FALSE(Call("ds_exists", {map, Num(1)}).real);
    EXPECT_FALSE(Call("ds_exists", {list, Num(2)}).real);
    EXPECT_TRUE(Call("ds_exists", {other, Num(2)}).real);
}

TEST_F(DsTables, AMapHoldingItselfIsClearedAndDestroyedOnce) {
    const RValue m = Call("ds_map_create", {});
    Call("ds_map_add_map", {m, Str("self"), m});
    Call("ds_map_clear", {m});
    EXPECT_EQ(Number("ds_map_size", {m}), 0);
    EXPECT_TRUE(Call("ds_exists", {m, Num(1)}).real);
    Call("ds_map_add_map", {m, Str("self"), m});
    Call("ds_map_destroy", {m});
    EXPECT_FALSE(Call("ds_exists", {m, Num(1)}).real);
}

TEST_F(DsTables, MarkedChildrenGoWithTheirHolderUnlessDeletedFirst) {
    for (bool deleteFirst : {false, true}) {
        const RValue m = Call("ds_map_create", {});
        const RValue child = Call("ds_map_create", {});
        Call("ds_map_add_map", {m, Str("child"), child});
        if (deleteFirst) Call("ds_map_delete", {m, Str("child")});
        Call("ds_map_destroy", {m});
        EXPECT_EQ(Call("ds_exists", {child, Num(1)}).real != 0, deleteFirst);
        Ds_DestroyAll();
    }
}

TEST_F(DsTables, AClearedListIsStillDestroyedThroughAMarkLater) {
    // A list whose own clear ran last is no different from any other when a holder goes.
    const RValue held = Call("ds_list_create", {});
    Call("ds_list_add", {held, Num(1)});
    Call("ds_list_clear", {held});
    const RValue holder = Call("ds_map_create", {});
    Call("ds_map_add_list", {holder, Str("l"), held});
    Call("ds_map_destroy", {holder});
    EXPECT_FALSE(Call("ds_exists", {held, Num(2)}).real);
}

TEST_F(DsTables, TheProxyKeepsStoredObjectsAliveUntilTheContainerLetsGo) {
    const int32_t index = DsList_Create();
    CDS_List* list = g_DsLists.Get(index);
    QZObjectBase* object = NewStruct();
    CWeakRef* probe = Probe(object);
    RValue v;
    v.InitObject(object);
    list->Add(v);

    GC_Collect(0);
    GC_Collect(4);
    EXPECT_TRUE(Alive(probe));

    list->Clear();
    GC_Collect(0);
    GC_Collect(4);
    EXPECT_FALSE(Alive(probe));
}

// A list whose proxy a struct holds: its elements live through the struct alone, through a clear
// too, so an element reaching back at the struct no longer keeps both alive; a plain list with
// the same loop still does. A holder gone without destroying its list (no dispose handler, as at
// the game's end) takes the list's values with it: the list names no value that was freed, as a
// struct or inside an array (whose release writes the array's record), and keeps no freed proxy;
// with the collector thread freeing the dead too.
TEST_F(DsTables, AHeldListLivesThroughItsHolderAlone) {
    struct Case {
        const char* name;
        bool held;
        bool inArray;  // the element is stored inside an array value
        bool threaded;
    };
    for (const Case& c : {Case{"held, a struct", true, false, false}, Case{"held, an array", true, true, false},
                          Case{"plain, a struct", false, false, false}, Case{"plain, an array", false, true, false},
                          Case{"held, a struct, threaded sweep", true, false, true},
                          Case{"held, an array, threaded sweep", true, true, true}}) {
        SCOPED_TRACE(c.name);
        GC_SetThreadedSweep(c.threaded);
        if (c.threaded) GC_StartThread();
        const int32_t index = DsList_Create();
        CDS_List* list = g_DsLists.Get(index);
        QZObjectBase* holder = NewStruct();
        Root("holder", holder);
        CWeakRef* holderProbe = Probe(holder);
        if (c.held) Store(holder, "keeper", DsList_Hold(index));
        // The stored value's payload (the struct or the array's record) and a probe of its object.
        struct Stored {
            const void* payload;
            CWeakRef* probe;
        };
        const auto addReachingBack = [&] {
            QZObjectBase* element = NewStruct();
            Store(element, "owner", holder);
            RValue v;
            v.InitObject(element);
            if (c.inArray) {
                v = NewArray(1);
                StoreElement(v, 0, element);
            }
            list->Add(v);
            const Stored stored{v.ptr, Probe(c.inArray ? v.arr->holder : element)};
            if (c.inArray) v.Free();  // the list holds a reference of its own
            return stored;
        };
        addReachingBack();
        list->Clear();
        const Stored kept = addReachingBack();
        GC_Collect(0);
        GC_Collect(4);
        EXPECT_TRUE(Alive(kept.probe));

        Drop(global, "holder");
        GC_Collect(0);
        GC_Collect(4);
        EXPECT_EQ(Alive(holderProbe), !c.held);
        EXPECT_EQ(Alive(kept.probe), !c.held);
        for (int32_t i = 0; i < list->GetCount(); ++i)
            EXPECT_FALSE(!Alive(kept.probe) && list->GetItem(i)->ptr == kept.payload) << "element " << i << " was freed";
        if (c.held) {
            EXPECT_EQ(list->proxy, nullptr);
        }
        if (c.threaded) {
            FinishThreadedSweep();
            GC_StopThread();
            GC_SetThreadedSweep(false);
        }
        DsList_DestroyIndex(index);
    }
}

TEST_F(DsTables, DestroyAllEmptiesEveryTableAndForgetsTheEventMap) {
    Call("ds_list_create", {});
    Call("ds_map_create", {});
    Call("ds_grid_create", {Num(1), Num(1)});
    g_DsAsyncEventMap = 0;
    Ds_DestroyAll();
    int32_t highest = 0, length = 0;
    EXPECT_EQ(DsList_CountLive(&highest, &length), 0);
    EXPECT_EQ(highest, -1);
    EXPECT_EQ(length, g_DsLists.used);  // used lengths stay
    EXPECT_GE(length, 1);
    EXPECT_EQ(DsMap_CountLive(nullptr, nullptr) + DsGrid_CountLive(nullptr, nullptr), 0);
    EXPECT_EQ(g_DsAsyncEventMap, -1);
}

}  // namespace ds_tables_test
