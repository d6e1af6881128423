#include <gtest/gtest.h>

#include <string>

#include "runner/builtin/builtin_install.h"
#include "runner/script/registry/function_registry.h"

namespace {

// Puts the family slot back so other tests see the process as they found it.
struct RegistrarSlotScope {
    FunctionRegistrar savedMath = g_Registrar_Math;
    FunctionRegistrar savedMisc = g_Registrar_Misc;
    ~RegistrarSlotScope() {
        g_Registrar_Math = savedMath;
        g_Registrar_Misc = savedMisc;
    }
};

TEST(BuiltinInstall, StartUpPassRegistersTheGeneralFamilyInItsSlot) {
    RegistrarSlotScope slot;
    FunctionTableScope table;
    Builtin_Install();
    Builtin_Install();  // installing twice fills the slot once
    InitZVSFunctions();

    int32_t first = -1, last = -1, alias = -1;
    ASSERT_TRUE(Function_Find("is_bool", &first));
    ASSERT_TRUE(Function_Find("weak_ref_any_alive", &last));
    ASSERT_TRUE(Function_Find("randomise", &alias));
    // One contiguous block of 178 entries; positions inside it are fixed.
    EXPECT_EQ(last - first, 177);
    EXPECT_EQ(alias - first, 78);
    EXPECT_EQ(std::string(Function_Entry(first + 78)->name), "randomise");
    EXPECT_EQ(Function_Entry(alias)->argumentCount, 0);
    EXPECT_EQ(Function_Entry(alias)->routine, Function_Entry(alias - 1)->routine);  // randomize
    int32_t entries = 0;
    for (int32_t i = 0; i < Function_Count(); ++i) entries += std::string(Function_Entry(i)->name) == "is_bool";
    EXPECT_EQ(entries, 1);
}

}  // namespace
