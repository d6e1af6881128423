// ds_list and ds_map: growth and dead slots, positions out of range, marks, and the map's
// bucket order, which every walker of a map sees (with its keys found alike however many it
// holds).
#include <zlib.h>

#include <map>

#include "tests/ds/ds_fixture.h"
#include "tests/support/colliding_keys.h"

#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"

namespace ds_list_map_test {

// Checks lists and maps along three routes: built-ins run by name through Call, Number and Error,
// CDS_List and CDS_Map objects used directly, and the native DsMap_ and DsList_ entry points.
// Expected map order is worked out apart from the map, from zlib's checksum and the age of each
// key, and then compared with a walk. Steps inside a test build on each other: sizes, marks and
// reference counts checked late depend on each call before them.
class DsLists : public DsTest {};

TEST_F(DsLists, CapacityGrowsByAnEighthAndAtLeastSixteen) {
    CDS_List list;
    // One capacity for each add that finds the list full. The checks fall at i = 0, 16, 32 up to
    // 128, that is after 1, 17, 33 up to 129 adds, so there are nine. Up to a capacity of 128 an
    // eighth is at most 16, so the minimum step of 16 decides throughout: 16, 32, 48 and on to
    // 144.
    const int32_t expected[] = {16, 32, 48, 64, 80, 96, 112, 128, 144};
    int32_t step = 0;
    for (int32_t i = 0; i < 129; ++i) {
        list.Add(Num(i));
        if (i % 16 == 0) {
            EXPECT_EQ(list.capacity, expected[step++]) << "after " << i + 1;
        }
    }
    EXPECT_EQ(list.capacity, 144);
}

TEST_F(DsLists, SetPastTheEndExposesDeadSlots) {
    const RValue fresh = Call("ds_list_create", {});
    // Position 3 of an empty list makes the size 4, with slots 0 to 2 never written. In storage
    // that held nothing before, such a slot reads as a real.
    Call("ds_list_set", {fresh, Num(3), Str("x")});
    EXPECT_EQ(Number("ds_list_size", {fresh}), 4);
    EXPECT_EQ(Call("ds_list_find_value", {fresh, Num(1)}).Kind(), uint32_t(VALUE_REAL));

    const RValue cleared = Call("ds_list_create", {});
    // Five adds and a clear leave storage whose slots were used once. Setting position 3 then
    // exposes slot 1 again, and it reads as undefined, not as the real a fresh slot gives, nor as
    // the 1 it held before the clear.
    for (int i = 0; i < 5; ++i) Call("ds_list_add", {cleared, Num(i)});
    Call("ds_list_clear", {cleared});
    Call("ds_list_set", {cleared, Num(3), Str("x")});
    EXPECT_EQ(Call("ds_list_find_value", {cleared, Num(1)}).Kind(), uint32_t(VALUE_UNDEFINED));

    // A negative position is treated in two ways: the plain set writes a line to the log and the
    // script goes on, while ds_list_set_post raises an error. The 1 in the logged line is the
    // index of the second list made here.
    Call("ds_list_set", {cleared, Num(-1), Num(0)});
    EXPECT_TRUE(Logged("LIST 1 index is negative (-1)\n"));
    EXPECT_EQ(Error("ds_list_set_post", {cleared, Num(-2), Num(0)}), "DS_LIST index is negative (-2)\n");
}

TEST_F(DsLists, PositionsOutsideTheListDoNothingOrAnswerUndefined) {
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_add", {l, Num(1), Num(2)});
    Call("ds_list_insert", {l, Num(3), Num(9)});  // size + 1: nothing
    Call("ds_list_insert", {l, Num(2), Num(7)});  // size: appends
    // The size is 3 by now (1, 2 and the appended 7), so position 5 removes nothing and the size
    // check below still sees 3.
    Call("ds_list_delete", {l, Num(5)});
    EXPECT_EQ(Number("ds_list_size", {l}), 3);
    EXPECT_EQ(Number("ds_list_find_value", {l, Num(2)}), 7);
    EXPECT_EQ(Call("ds_list_find_value", {l, Num(3)}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Call("ds_list_is_map", {l, Num(-1)}).Kind(), uint32_t(VALUE_UNDEFINED));
    // Each built-in has its own answer for a position outside the list: the look-ups give
    // undefined, marking gives -1, and ds_list_replace raises an error. Scripts can tell these
    // apart, so they are not interchangeable.
    EXPECT_EQ(Number("ds_list_mark_as_map", {l, Num(8)}), -1);
    EXPECT_EQ(Error("ds_list_replace", {l, Num(3), Num(0)}),
              "ds_list_replace :: Trying to access an out-of-bounds index [| 3]");
}

TEST_F(DsLists, SetPreAndPostAnswerTheNewAndTheOldValue) {
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_add", {l, Num(5)});
    // The post form answers what the slot held before (5) and leaves 7 there; the pre form answers
    // the value just written (8). The last look-up shows that both did write.
    EXPECT_EQ(Number("ds_list_set_post", {l, Num(0), Num(7)}), 5);
    EXPECT_EQ(Number("ds_list_set_pre", {l, Num(0), Num(8)}), 8);
    EXPECT_EQ(Number("ds_list_find_value", {l, Num(0)}), 8);
}

TEST_F(DsLists, FindMatchesNumbersWithinTheEpsilonAndNumericTexts) {
    const RValue l = Call("ds_list_create", {});
    // In doubles 0.1 + 0.2 is 0.30000000000000004, so an exact comparison with 0.3 would miss
    // position 0. The text "5" finds the number 5 at position 1 by its numeric value.
    Call("ds_list_add", {l, Num(0.1 + 0.2), Num(5)});
    EXPECT_EQ(Number("ds_list_find_index", {l, Num(0.3)}), 0);
    EXPECT_EQ(Number("ds_list_find_index", {l, Str("5")}), 1);
    EXPECT_EQ(Number("ds_list_find_index", {l, Num(6)}), -1);
}

TEST_F(DsLists, MarksStayWithTheElementAndLeaveFoundValues) {
    const RValue l = Call("ds_list_create", {});
    const RValue m = Call("ds_map_create", {});
    Call("ds_list_add", {l, m});
    const RValue marked = Call("ds_list_mark_as_map", {l, Num(0)});
    // The raw kind field is compared here, not Kind(), so a mark left in the kind of a returned
    // value would fail the check. The same goes for the value found below: the mark shows through
    // ds_list_is_map and not in what a script gets back.
    EXPECT_EQ(marked.kind, uint32_t(VALUE_REF));
    EXPECT_TRUE(Call("ds_list_is_map", {l, Num(0)}).real);
    EXPECT_FALSE(Call("ds_list_is_list", {l, Num(0)}).real);
    EXPECT_EQ(Call("ds_list_find_value", {l, Num(0)}).kind, uint32_t(VALUE_REF));
    // The mark is what makes the list own the map: destroying the list destroys m as well.
    Call("ds_list_destroy", {l});
    EXPECT_FALSE(Call("ds_exists", {m, Num(1)}).real);
}

TEST_F(DsLists, ACopySharesTheNestedContainers) {
    const RValue a = Call("ds_list_create", {});
    const RValue b = Call("ds_list_create", {});
    const RValue m = Call("ds_map_create", {});
    Call("ds_list_add", {b, m});
    Call("ds_list_mark_as_map", {b, Num(0)});
    // The copy carries the mark over but not a new map: both lists name the same m. Destroying b
    // therefore takes m away while a still holds its reference.
    Call("ds_list_copy", {a, b});
    EXPECT_TRUE(Call("ds_list_is_map", {a, Num(0)}).real);
    Call("ds_list_destroy", {b});
    EXPECT_FALSE(Call("ds_exists", {m, Num(1)}).real);
    // Copying a list onto itself must keep its element. If the target were emptied before the
    // source was read, the size would be 0.
    Call("ds_list_copy", {a, a});
    EXPECT_EQ(Number("ds_list_size", {a}), 1);
}

TEST_F(DsLists, SortAndShuffle) {
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_add", {l, Num(3), Num(1), Num(2)});
    // 0 sorts descending, so position i holds 3 - i (3, 2, 1); 1 sorts ascending, so it holds i +
    // 1.
    Call("ds_list_sort", {l, Num(0)});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Number("ds_list_find_value", {l, Num(i)}), 3 - i);
    Call("ds_list_sort", {l, Num(1)});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Number("ds_list_find_value", {l, Num(i)}), i + 1);
    // Mixed texts and numbers order arbitrarily but the sort stays in bounds and loses nothing.
    Call("ds_list_add", {l, Str("x"), Undef(), Str("y"), Num(-1), Undef()});
    Call("ds_list_sort", {l, Num(1)});
    EXPECT_EQ(Number("ds_list_size", {l}), 8);
    Call("ds_list_shuffle", {l});
    EXPECT_EQ(Number("ds_list_size", {l}), 8);
    const RValue one = Call("ds_list_create", {});
    // Shuffling has edge cases at no elements and at one, where there is nothing to swap; the
    // single value must still be in place afterwards.
    Call("ds_list_shuffle", {one});
    Call("ds_list_add", {one, Num(4)});
    Call("ds_list_shuffle", {one});
    EXPECT_EQ(Number("ds_list_find_value", {one, Num(0)}), 4);
}

class DsMaps : public DsTest {
protected:
    // The bucket of a text key in a map of that many buckets (a power of two), from zlib's
    // CRC-32 (ours skips the final inversion).
    static uint32_t Bucket(const char* key, uint32_t buckets = 256) {
        // zlib inverts the checksum at the end, and the ~ undoes that. The mask stands for a
        // remainder when the count is a power of two; for another count it leaves some buckets
        // unused. With 100 buckets the mask is 99, binary 1100011, so 16 bucket numbers can come
        // out: 0 to 3, 32 to 35, 64 to 67 and 96 to 99.
        return ~uint32_t(crc32(0, reinterpret_cast<const Bytef*>(key), uInt(std::strlen(key)))) & (buckets - 1);
    }
};

TEST_F(DsMaps, AddKeepsTheFirstValueAndSetReplacesIt) {
    const RValue m = Call("ds_map_create", {});
    EXPECT_EQ(Number("ds_map_add", {m, Str("a"), Num(1)}), 1);
    EXPECT_EQ(Number("ds_map_add", {m, Str("a"), Num(2)}), 0);
    EXPECT_EQ(Number("ds_map_find_value", {m, Str("a")}), 1);
    Call("ds_map_set", {m, Str("a"), Num(2)});
    EXPECT_EQ(Number("ds_map_find_value", {m, Str("a")}), 2);
    // With no old value to give, the post form answers the new one (5). The next call finds 5 held
    // and answers that, though it stores 3.
    EXPECT_EQ(Number("ds_map_set_post", {m, Str("k"), Num(5)}), 5);
    EXPECT_EQ(Number("ds_map_set_post", {m, Str("k"), Num(3)}), 5);
    EXPECT_EQ(Number("ds_map_set_pre", {m, Str("k"), Num(4)}), 4);
}

// A value set over another gives back what the old one held and takes what the new one holds,
// whichever of them are plain numbers: a string's reference, a nested map's mark.
TEST_F(DsMaps, SetOverAnotherValueOfAnyKind) {
    RValue held = Str("held");
    const RValue m = Call("ds_map_create", {});
    Call("ds_map_set", {m, Str("k"), Num(1)});
    Call("ds_map_set", {m, Str("k"), Num(2)});
    EXPECT_EQ(Number("ds_map_find_value", {m, Str("k")}), 2);
    Call("ds_map_set", {m, Str("k"), held});
    // One reference is the local variable's and one the map's. Setting a number over the text must
    // drop the map's, which brings the count back to 1; a count still at 2 would be a leak.
    EXPECT_EQ(held.str->count.load(), 2);
    Call("ds_map_set", {m, Str("k"), Num(3)});
    EXPECT_EQ(held.str->count.load(), 1);
    EXPECT_EQ(Number("ds_map_find_value", {m, Str("k")}), 3);
    // A nested map set over is no longer the parent's: destroying the parent leaves it.
    const RValue inner = Call("ds_map_create", {});
    Call("ds_map_add_map", {m, Str("n"), inner});
    // Setting a number over the nested map ends the parent's ownership without destroying the map,
    // so inner outlives m.
    Call("ds_map_set", {m, Str("n"), Num(4)});
    Call("ds_map_destroy", {m});
    EXPECT_TRUE(Call("ds_exists", {inner, Num(1)}).real != 0);
}

TEST_F(DsMaps, KeysAreTheSameWhenHashAndComparisonAgree) {
    const RValue m = Call("ds_map_create", {});
    Call("ds_map_add", {m, Num(1), Str("real")});
    // The real 1 and the text "1" are two keys, which with the refused boolean makes a size of 2.
    Call("ds_map_add", {m, Str("1"), Str("text")});
    RValue yes;
    yes.InitBool(true);
    EXPECT_EQ(Number("ds_map_add", {m, yes, Num(0)}), 0);  // hashes and compares as 1
    EXPECT_EQ(Number("ds_map_size", {m}), 2);
    // Unlike ds_list_find_index, a map look-up needs equal hashes too. 0.3 and 0.1 + 0.2 differ in
    // their last bit, so a key within the epsilon is still not found.
    Call("ds_map_add", {m, Num(0.3), Num(0)});
    EXPECT_EQ(Number("ds_map_exists", {m, Num(0.1 + 0.2)}), 0);
    EXPECT_EQ(Number("ds_map_exists", {m, Num(0.3)}), 1);
}

TEST_F(DsMaps, IterationGoesByBucketThenByAge) {
    // Two keys in different buckets come out in bucket order whatever the order they came in.
    std::vector<std::string> keys;
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(std::string(1, c));
    // Sorting by falling bucket makes the insertion order the reverse of the expected walk. A map
    // that simply kept insertion order would fail, and keys.front(), from the highest bucket, must
    // come out last.
    std::sort(keys.begin(), keys.end(), [](const std::string& x, const std::string& y) {
        return Bucket(x.c_str()) > Bucket(y.c_str());
    });
    const RValue m = Call("ds_map_create", {});
    for (const std::string& k : keys) Call("ds_map_add", {m, Str(k.c_str()), Num(0)});
    std::vector<uint32_t> seen;
    RValue key = Call("ds_map_find_first", {m});
    // The walk ends on the undefined value that ds_map_find_next gives after the last key. It
    // would also end early on a failed step, which the size check after the loop catches.
    while (key.Kind() == VALUE_STRING) {
        seen.push_back(Bucket(TextOf(key).c_str()));
        key = Call("ds_map_find_next", {m, key});
    }
    ASSERT_EQ(seen.size(), keys.size());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(Call("ds_map_find_previous", {m, Call("ds_map_find_first", {m})}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(TextOf(Call("ds_map_find_last", {m})), keys.front());
    EXPECT_EQ(Call("ds_map_find_next", {m, Call("ds_map_find_last", {m})}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Call("ds_map_find_next", {m, Str("absent")}).Kind(), uint32_t(VALUE_UNDEFINED));

    // One bucket: keys come out oldest first.
    const RValue one = Call("ds_map_create", {Num(1)});
    // The names are out of alphabetical order on purpose: "q" first and "z" last is insertion
    // order, where sorting by text would put "b" first.
    for (const char* k : {"q", "b", "z"}) Call("ds_map_add", {one, Str(k), Num(0)});
    const RValue array = Call("ds_map_keys_to_array", {one});
    ASSERT_EQ(array.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(array.arr->length, 3);
    EXPECT_EQ(TextOf(array.arr->elements[0]), "q");
    EXPECT_EQ(TextOf(array.arr->elements[2]), "z");
}

// However many keys a map holds (chains of thousands where the buckets are few), each is found
// with its value, a deleted one is gone, and every walk still goes bucket by bucket, oldest first
// within one: a key set again keeps its place, one deleted and added again comes last in its
// bucket.
TEST_F(DsMaps, AMapOfManyKeysFindsEachAndKeepsItsOrder) {
    struct Case {
        int32_t buckets;
        int32_t keys;
    };
    // The cases vary chain length: 60 keys in a single bucket, about 1500 added to each of 100
    // buckets' 16 reachable ones would be too many, but 3000 spread over those 16 still gives
    // chains near 190, while 40 keys in 256 buckets leave most buckets empty.
    for (const Case c : {Case{256, 20000}, Case{16, 3000}, Case{1, 60}, Case{256, 40}, Case{100, 3000}, Case{2, 7}}) {
        SCOPED_TRACE(std::to_string(c.buckets) + " buckets, " + std::to_string(c.keys) + " keys");
        struct Held {
            double value;
            int64_t age;
        };
        // The model the map is compared with. Age is a running number given when a key enters, and
        // it settles the order within a bucket; a key that is deleted and comes back gets a new
        // one.
        std::map<std::string, Held> model;
        int64_t age = 0;
        CDS_Map map(c.buckets);
        auto key = [](int32_t i) { return "k" + std::to_string(i); };
        for (int32_t i = 0; i < c.keys; ++i) {
            ASSERT_TRUE(map.Add(Str(key(i).c_str()), Num(i)));
            model[key(i)] = {double(i), age++};
        }
        for (int32_t i = 0; i < c.keys; i += 3) {
            map.Delete(Str(key(i).c_str()));
            model.erase(key(i));
        }
        // Set: over a key held, or as a new one where the key was deleted.
        for (int32_t i = 1; i < c.keys; i += 5) {
            map.Set(Str(key(i).c_str()), Num(-i), nullptr);
            if (model.count(key(i))) model[key(i)].value = -i;
            else model[key(i)] = {double(-i), age++};
        }
        // Every sixth key was deleted above, but some came back through Set. Key 6 is held again,
        // so Add refuses it and its value stays -6; key 12 is not, so Add takes it with 12.5. The
        // second Add is refused in either case, since the key is held by then.
        for (int32_t i = 0; i < c.keys; i += 6) {
            const bool held = model.count(key(i)) > 0;
            EXPECT_EQ(map.Add(Str(key(i).c_str()), Num(i + 0.5)), !held) << key(i);
            EXPECT_FALSE(map.Add(Str(key(i).c_str()), Num(0)));
            if (!held) model[key(i)] = {i + 0.5, age++};
        }
        ASSERT_EQ(map.GetCount(), int32_t(model.size()));
        for (int32_t i = 0; i < c.keys; ++i) {
            const DsMapNode* n = map.Find(Str(key(i).c_str()));
            const auto held = model.find(key(i));
            ASSERT_EQ(n != nullptr, held != model.end()) << key(i);
            if (n) {
                ASSERT_EQ(n->value.real, held->second.value) << key(i);
            }
        }
        std::vector<std::pair<std::pair<uint32_t, int64_t>, std::string>> order;
        // Pairs compare by their first part first, so sorting gives bucket, then age, which is the
        // order the walk must follow.
        for (const auto& [k, held] : model) order.push_back({{Bucket(k.c_str(), uint32_t(c.buckets)), held.age}, k});
        std::sort(order.begin(), order.end());
        size_t at = 0;
        // Each step looks the current key up again through FindNext, so this checks finding as
        // well as order. at() throws if the walk yields more entries than the model holds, and the
        // count after the loop catches a walk that yields fewer.
        for (const DsMapNode* n = map.FindFirst(); n; n = map.FindNext(n->key), ++at)
            ASSERT_EQ(TextOf(n->key), order.at(at).second) << "entry " << at;
        EXPECT_EQ(at, order.size());
        EXPECT_EQ(TextOf(map.FindLast()->key), order.back().second);
        // A cleared map must be usable at once: an old key is gone, can be added as new, and is
        // found with its new value.
        map.Clear();
        EXPECT_EQ(map.Find(Str(key(1).c_str())), nullptr);
        EXPECT_TRUE(map.Add(Str(key(1).c_str()), Num(7)));
        EXPECT_EQ(map.Find(Str(key(1).c_str()))->value.real, 7);
    }
    // A text read whole may name a key twice: the first one read is the key's, however many the
    // map holds; once it is deleted, the second.
    std::string text;
    for (char k : std::string("abcdefghijklmnopaqrstuvwxyz")) {
        char pair[32];
        // The digits are the leading ones of a double: 3FF0 is 1 and 4000 is 2. The first "a"
        // finds the text still empty and gets 1; the second finds "1:61" already there and gets 2.
        // All 27 entries share the one bucket, and both for "a" count towards the size.
        std::snprintf(pair, sizeof pair, "1:%02X:%s,", unsigned(k), k == 'a' && text.find("1:61") != std::string::npos ? "4000" : "3FF0");
        text += pair;
    }
    const RValue one = Call("ds_map_create", {Num(1)});
    Call("ds_map_read", {one, Str(text.c_str())});
    EXPECT_EQ(Number("ds_map_size", {one}), 27);
    EXPECT_EQ(Number("ds_map_find_value", {one, Str("a")}), 1);
    Call("ds_map_delete", {one, Str("a")});
    EXPECT_EQ(Number("ds_map_find_value", {one, Str("a")}), 2);
}

// A key that a colon-form text names thousands of times among other keys: the map keeps every
// entry, the first is the key's, and each delete gives the next in turn, in the map read and in a
// copy of it.
TEST_F(DsMaps, AKeyATextNamesManyTimesIsFoundFirstThenEachInTurn) {
    constexpr int32_t kCopies = 3000;
    // Gives all 16 hex digits of a double, highest first, as the colon form wants them. The array
    // has 17 places for the ending zero.
    auto real = [](double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(bits));
        return std::string(digits);
    };
    std::string text;
    for (int32_t i = 0; i < kCopies; ++i) {
        char key[16];
        // The key is written as the hex of its characters, so k12 becomes 6B3132. Each round adds
        // one such key with the value -i and then another "a" (61) with the value i, so the
        // entries of "a" lie scattered among the others.
        const int length = std::snprintf(key, sizeof key, "k%d", i);
        text += "1:";
        for (int c = 0; c < length; ++c) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", unsigned(key[c]));
            text += pair;
        }
        text += ":" + real(-i) + ",1:61:" + real(i) + ",";
    }
    const RValue read = Call("ds_map_create", {});
    Call("ds_map_read", {read, Str(text.c_str())});
    const RValue copy = Call("ds_map_create", {});
    // The copy is taken before any delete, so it must hold all 6000 entries itself, and the
    // deletes made in the first map must not reach it.
    Call("ds_map_copy", {copy, read});
    for (const RValue& m : {read, copy}) {
        ASSERT_EQ(Number("ds_map_size", {m}), 2 * kCopies);
        for (int32_t i = 0; i < kCopies; ++i) {
            // The entries of "a" were read with the values 0, 1, 2 and so on, so after i deletes
            // the one found must hold i. A delete that took all of them, or one out of turn, shows
            // at once.
            ASSERT_EQ(Number("ds_map_find_value", {m, Str("a")}), i);
            Call("ds_map_delete", {m, Str("a")});
        }
        EXPECT_EQ(Call("ds_map_find_value", {m, Str("a")}).Kind(), uint32_t(VALUE_UNDEFINED));
        EXPECT_EQ(Number("ds_map_size", {m}), kCopies);
        for (int32_t i = 0; i < kCopies; i += 7)
            EXPECT_EQ(Number("ds_map_find_value", {m, Str(("k" + std::to_string(i)).c_str())}), -i);
    }
}

// A map of many buckets whose keys a file chose to alternate between two neighbouring buckets (a
// newer key of the lower bucket placed before all the higher one's): each is found, in bucket
// order, and no key's place is looked for along all the others.
TEST_F(DsMaps, KeysThatAlternateBetweenTwoBucketsOfAWideMapKeepTheirOrder) {
    constexpr uint32_t kBuckets = 1u << 20;
    constexpr size_t kEach = 200000;
    // Masked to 20 bits, the two checksums give buckets 1 and 0. Each list holds 200000 keys that
    // share one checksum, so the hash alone cannot tell them apart.
    const std::vector<std::string> high = colliding_keys::CrcCollidingKeys(kEach, 0x5EE00001u);
    const std::vector<std::string> low = colliding_keys::CrcCollidingKeys(kEach, 0x5EE00000u);
    // The braces are needed: with parentheses this line would declare a function that takes an
    // int32_t.
    CDS_Map map{int32_t(kBuckets)};
    for (size_t i = 0; i < kEach; ++i) {
        // The higher bucket's key goes in first each round, so from the start each key of the
        // lower bucket has to be placed ahead of entries already there.
        ASSERT_TRUE(map.Add(Str(high[i].c_str()), Num(double(i))));
        ASSERT_TRUE(map.Add(Str(low[i].c_str()), Num(-double(i))));
    }
    ASSERT_EQ(map.GetCount(), int32_t(2 * kEach));
    size_t at = 0;
    // Next steps from the node itself, where FindNext starts from a key. The first 200000 entries
    // must be low in the order added, then high: entry 200000 is high[0].
    for (const DsMapNode* n = map.FindFirst(); n; n = map.Next(n), ++at) {
        const std::string& expected = at < kEach ? low[at] : high[at - kEach];
        ASSERT_EQ(TextOf(n->key), expected) << "entry " << at;
    }
    EXPECT_EQ(at, 2 * kEach);
    for (size_t i = 0; i < kEach; i += 7) {
        EXPECT_EQ(map.Find(Str(high[i].c_str()))->value.real, double(i));
        EXPECT_EQ(map.Find(Str(low[i].c_str()))->value.real, -double(i));
    }
}

TEST_F(DsMaps, ArraysOfKeysAndValues) {
    const RValue m = Call("ds_map_create", {});
    // An empty map answers undefined, not an array of length 0.
    EXPECT_EQ(Call("ds_map_keys_to_array", {m}).Kind(), uint32_t(VALUE_UNDEFINED));
    Call("ds_map_add", {m, Str("a"), Num(1)});
    Call("ds_map_add", {m, Str("b"), Num(2)});
    RValue start;
    RValue_InitArray(&start, RefArray_New());
    RefArray_Resize(start.arr, 1);
    start.arr->elements[0].InitReal(9);
    Keep(start);
    // A given array is added to, not replaced: its one element stays first and the two values
    // follow, which makes a length of 3.
    const RValue array = Call("ds_map_values_to_array", {m, start});
    ASSERT_EQ(array.arr->length, 3);
    EXPECT_EQ(array.arr->elements[0].real, 9);
    EXPECT_EQ(Error("ds_map_keys_to_array", {m, Num(1)}), "expected array got number\n");
}

TEST_F(DsMaps, IllegalKeysAndReplaceErrors) {
    const RValue m = Call("ds_map_create", {});
    RValue vec;
    // Builds a value of vector kind with no data behind it; the kind by itself has to be enough to
    // refuse the key.
    vec.InitPointer(nullptr);
    vec.kind = VALUE_VEC3;
    EXPECT_EQ(Error("ds_map_set", {m, vec, Num(0)}), "Illegal key type for ds_map");
    EXPECT_EQ(Error("ds_map_replace_map", {m, Str("k"), m}), "Unable to use same map for replace");
    EXPECT_EQ(Error("ds_map_replace_map", {m, Str("k"), Num(7)}), "Invalid map index for value");
    EXPECT_EQ(Error("ds_map_replace_list", {m, Str("k"), Num(7)}), "Invalid list index for value");
    EXPECT_EQ(Error("ds_map_create", {Num(0)}), "ds_map_create :: invalid bucket count 0");
    RValue array;
    RValue_InitArray(&array, RefArray_New());
    Keep(array);
    // An array is a legal key, unlike the vector: no error text comes back, and the same array
    // then finds the entry.
    EXPECT_EQ(Error("ds_map_set", {m, array, Num(0)}), "");
    EXPECT_EQ(Number("ds_map_exists", {m, array}), 1);
}

TEST_F(DsMaps, CopyOntoItselfEmptiesTheMap) {
    const RValue m = Call("ds_map_create", {});
    Call("ds_map_add", {m, Str("a"), Num(1)});
    const RValue c = Call("ds_map_create", {});
    Call("ds_map_copy", {c, m});
    EXPECT_EQ(Number("ds_map_find_value", {c, Str("a")}), 1);
    // Not the same as ds_list_copy, where a list copied onto itself keeps its elements.
    Call("ds_map_copy", {m, m});
    EXPECT_EQ(Number("ds_map_size", {m}), 0);
}

TEST_F(DsMaps, EventMapsFromPairsKeepTheFirstOfARepeatedKey) {
    const char* keys[] = {"id", "status", "id", "url"};
    const double reals[] = {3, 1, 9, 0};
    const char* texts[] = {nullptr, nullptr, nullptr, "http://x"};
    // A pair with a text takes the text, and one without takes the number. The second "id" is
    // dropped with its 9, so four pairs make three entries and "id" stays 3.
    const int32_t index = DsMap_CreateFromPairs(4, keys, reals, texts);
    CDS_Map* map = DsMap_Get(index);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetCount(), 3);
    EXPECT_EQ(map->Find(Str("id"))->value.real, 3);
    EXPECT_EQ(TextOf(map->Find(Str("url"))->value), "http://x");
    // A map index that names no map and a null key are both answered with false, and nothing is
    // added.
    EXPECT_FALSE(DsMap_AddRealChecked(index + 40, "k", 1));
    EXPECT_FALSE(DsMap_AddBoolChecked(index, nullptr, 1));
    EXPECT_FALSE(DsMap_AddString(index, nullptr, "x"));
    const char* noKey[] = {nullptr};
    // A pair with a null key is skipped, and with no key array at all the count of 3 is ignored;
    // each still gives a valid, empty map.
    const int32_t empty = DsMap_CreateFromPairs(1, noKey, reals, nullptr);
    EXPECT_EQ(DsMap_Get(empty)->GetCount(), 0);
    const int32_t none = DsMap_CreateFromPairs(3, nullptr, nullptr, nullptr);
    EXPECT_EQ(DsMap_Get(none)->GetCount(), 0);
    // These two belong to no tree, so they have to be destroyed here for the live counts at the
    // end to reach 0.
    DsMap_Destroy(empty);
    DsMap_Destroy(none);
    EXPECT_TRUE(DsMap_AddBoolChecked(index, "flag", 1));
    EXPECT_EQ(map->Find(Str("flag"))->value.kind, uint32_t(VALUE_BOOL));

    // Native callers build trees through the entry points; the marks make the tree one unit.
    const int32_t list = DsList_Create();
    DsList_AddMap(list, DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr));
    EXPECT_TRUE(DsMap_AddList(index, "items", list));
    RValue handle;
    handle.InitRef(REFTYPE_DS_MAP, uint32_t(index));
    EXPECT_TRUE(DsMap_AddValue(handle, "more", Num(1)));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // error begins with the given words.
    EXPECT_EQ(Error("ds_list_size", {Num(list + 50)}).rfind("ds_list_size argument 1 invalid reference", 0), 0u);
    // One call takes the whole tree: the map, its marked list "items" and the map marked inside
    // that list. A lost mark would leave a container behind, and the live counts below would not
    // be 0.
    DsMap_Destroy(index);
    EXPECT_EQ(DsList_CountLive(nullptr, nullptr), 0);
    EXPECT_EQ(DsMap_CountLive(nullptr, nullptr), 0);
}

}  // namespace ds_list_map_test
