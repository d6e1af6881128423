// The seam report's table reaches both forms of seam, a member of a service struct and a hook that
// is a global of its own: either one emptied is reported as filled by nothing.
#include "runner/host/seam_report.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/script/bytecode/vm.h"
#include "runner/script/registry/interpreter_services.h"

namespace {

bool Reported(const char* name) {
    for (const EmptySeam& seam : SeamReport_Empty())
        if (seam.name == name) return seam.absent == nullptr;
    return false;
}

TEST(SeamReport, AnEmptiedMemberOrGlobalHookIsReportedAsFilledByNothing) {
    void (*const savedPump)() = g_VMPumpMessages;
    const InterpreterServices savedInterpreter = g_InterpreterServices;
    g_VMPumpMessages = [] {};
    g_InterpreterServices.executeCode = [](CCode*, QZObjectBase*, QZObjectBase*, RValue*, RValue*, int32_t) {
        return true;
    };
    EXPECT_FALSE(Reported("g_VMPumpMessages"));
    EXPECT_FALSE(Reported("g_InterpreterServices.executeCode"));
    g_VMPumpMessages = nullptr;
    g_InterpreterServices.executeCode = nullptr;
    EXPECT_TRUE(Reported("g_VMPumpMessages"));
    EXPECT_TRUE(Reported("g_InterpreterServices.executeCode"));
    g_VMPumpMessages = savedPump;
    g_InterpreterServices = savedInterpreter;
}

}  // namespace
