// The general family's entries: compiled code resolves names to table positions, so the order,
// the names and the registered counts are an interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "runner/builtin/general_registration.h"
#include "runner/script/registry/function_registry.h"

namespace {

// Registers the general family into a table and compares the outcome with a hand-written list of
// names and argument counts. The first test walks list and table together, so a moved, renamed or
// recounted entry fails at its own index, and it looks each name up again to see that search and
// position agree. The second test ignores order and groups names by routine, to show which ones
// are two spellings of one function. Both declare a FunctionTableScope before registering, because
// the positions and counts checked assume a table that starts empty.
struct Expected {
    const char* name;
    // The count given at registration. -1 marks an entry without one fixed count: "string", listed
    // with -1, is called in the tests with one argument and with three.
    int32_t count;
};

// A row's index is its place in the family: "is_bool" is row 0 and "random" row 71, found at
// positions 1 and 72 in the first test. A row added in the middle shifts all later ones, and the
// 178 in that test has to change with the list.
const Expected kOrder[] = {
    {"is_bool", 1}, {"is_real", 1}, {"is_numeric", 1}, {"is_string", 1}, {"is_array", 1},
    {"is_undefined", 1}, {"is_int32", 1}, {"is_int64", 1}, {"is_ptr", 1}, {"is_struct", 1},
    {"is_callable", 1}, {"is_handle", 1}, {"qzAsm", 1}, {"method", 2}, {"method_get_index", 1},
    {"method_get_self", 1}, {"method_call", -1}, {"is_method", 1}, {"is_nan", 1}, {"is_infinity", 1},
    {"typeof", 1}, {"instanceof", 1}, {"is_instanceof", 2}, {"array_length", 1}, {"array_length_1d", 1},
    {"array_length_2d", 2}, {"array_height_2d", 1}, {"array_get", 2}, {"array_set", 3}, {"array_set_pre", 3},
    {"array_set_post", 3}, {"array_get_2D", 2}, {"array_set_2D", 3}, {"array_set_2D_pre", 3},
    {"array_set_2D_post", 3}, {"array_equals", 2}, {"array_create", -1}, {"array_copy", 5},
    {"array_resize", 2}, {"array_push", -1}, {"array_pop", 1}, {"array_shift", 1}, {"array_insert", -1},
    {"array_delete", 3}, {"array_sort", 2}, {"array_shuffle", -1}, {"array_shuffle_ext", -1},
    {"array_first", 1}, {"array_last", 1}, {"array_create_ext", 2}, {"array_find_index", -1},
    {"array_get_index", -1}, {"array_contains", -1}, {"array_contains_ext", -1}, {"array_any", -1},
    {"array_all", -1}, {"array_foreach", -1}, {"array_reduce", -1}, {"array_filter", -1},
    {"array_filter_ext", -1}, {"array_map", -1}, {"array_map_ext", -1}, {"array_copy_while", -1},
    {"array_unique", -1}, {"array_unique_ext", -1}, {"array_reverse", -1}, {"array_reverse_ext", -1},
    {"array_concat", -1}, {"array_union", -1}, {"array_intersection", -1}, {"@@array_set_owner@@", 1},
    {"random", 1}, {"random_range", 2}, {"irandom", 1}, {"irandom_range", 2}, {"random_set_seed", 1},
    {"random_get_seed", 0}, {"randomize", 0}, {"randomise", 0}, {"abs", 1}, {"round", 1}, {"floor", 1},
    {"ceil", 1}, {"sign", 1}, {"frac", 1}, {"sqrt", 1}, {"sqr", 1}, {"exp", 1}, {"ln", 1}, {"log2", 1},
    {"log10", 1}, {"sin", 1}, {"cos", 1}, {"tan", 1}, {"arcsin", 1}, {"arccos", 1}, {"arctan", 1},
    {"arctan2", 2}, {"dsin", 1}, {"dcos", 1}, {"dtan", 1}, {"darcsin", 1}, {"darccos", 1}, {"darctan", 1},
    {"darctan2", 2}, {"degtorad", 1}, {"radtodeg", 1}, {"power", 2}, {"logn", 2}, {"min", -1}, {"max", -1},
    {"mean", -1}, {"median", -1}, {"choose", -1}, {"clamp", 3}, {"lerp", 3}, {"real", 1}, {"bool", 1},
    {"string", -1}, {"int64", 1}, {"ptr", 1}, {"string_format", 3}, {"chr", 1}, {"ansi_char", 1},
    {"ord", 1}, {"string_length", 1}, {"string_pos", 2}, {"string_pos_ext", 3}, {"string_last_pos", 2},
    {"string_last_pos_ext", 3}, {"string_copy", 3}, {"string_char_at", 2}, {"string_ord_at", 2},
    {"string_byte_length", 1}, {"string_byte_at", 2}, {"string_set_byte_at", 3}, {"string_delete", 3},
    {"string_insert", 3}, {"string_lower", 1}, {"string_upper", 1}, {"string_repeat", 2},
    {"string_letters", 1}, {"string_digits", 1}, {"string_lettersdigits", 1}, {"string_replace", 3},
    {"string_replace_all", 3}, {"string_count", 2}, {"string_hash_to_newline", 1}, {"string_ext", 2},
    {"string_trim_start", 1}, {"string_trim_end", 1}, {"string_trim", 1}, {"string_starts_with", 2},
    {"string_ends_with", 2}, {"string_split", -1}, {"string_split_ext", -1}, {"string_join", -1},
    {"string_join_ext", -1}, {"string_concat", -1}, {"string_concat_ext", -1}, {"string_foreach", -1},
    {"point_distance", 4}, {"point_direction", 4}, {"lengthdir_x", 2}, {"lengthdir_y", 2},
    {"point_distance_3d", 6}, {"dot_product", 4}, {"dot_product_normalised", 4},
    {"dot_product_normalized", 4}, {"dot_product_3d", 6}, {"dot_product_3d_normalised", 6},
    {"dot_product_3d_normalized", 6}, {"math_set_epsilon", 1}, {"math_get_epsilon", 0},
    {"angle_difference", 1}, {"weak_ref_create", 1}, {"weak_ref_alive", 1}, {"weak_ref_any_alive", -1},
};

TEST(GeneralRegistration, AppendsTheFamilyInOrderWithItsCounts) {
    FunctionTableScope table;
    Function_Add("earlier_family", nullptr, 0, false);  // the block is appended after what is there
    General_RegisterFunctions();
    // Stops the test on a wrong count, since the loop relies on 178 entries following the earlier
    // one.
    ASSERT_EQ(Function_Count(), 1 + 178);
    for (int32_t i = 0; i < 178; ++i) {
        const BuiltinFunctionEntry* e = Function_Entry(1 + i);
        ASSERT_NE(e, nullptr);
        // Wrapped in std::string so that the characters are compared, not the addresses of two
        // literals.
        EXPECT_EQ(std::string(e->name), kOrder[i].name) << "index " << i;
        EXPECT_EQ(e->argumentCount, kOrder[i].count) << kOrder[i].name;
        EXPECT_NE(e->routine, nullptr) << kOrder[i].name;
        // Reset to -1, which is no position, so a failed lookup cannot pass as a match.
        int32_t found = -1;
        EXPECT_TRUE(Function_Find(kOrder[i].name, &found));
        EXPECT_EQ(found, 1 + i) << kOrder[i].name;
    }
}

TEST(GeneralRegistration, OnlyTheAliasesShareARoutine) {
    FunctionTableScope table;
    General_RegisterFunctions();
    const std::set<std::set<std::string>> aliases = {
        {"array_length", "array_length_1d"},
        {"randomize", "randomise"},
        {"dot_product_normalised", "dot_product_normalized"},
        {"dot_product_3d_normalised", "dot_product_3d_normalized"},
    };
    // Names land in one set when their function pointers are equal, so "randomize" and "randomise"
    // give a set of two.
    std::map<BuiltinRoutine, std::set<std::string>> byRoutine;
    for (int32_t i = 0; i < Function_Count(); ++i) byRoutine[Function_Entry(i)->routine].insert(Function_Entry(i)->name);
    std::set<std::set<std::string>> shared;
    for (const auto& [routine, names] : byRoutine) {
        // Routines with a single name are dropped; what remains is the sharing alone.
        if (names.size() > 1) shared.insert(names);
    }
    // Equality works both ways: an alias given its own routine leaves a set missing, and a routine
    // registered under an unexpected second name adds one.
    EXPECT_EQ(shared, aliases);
}

}  // namespace
