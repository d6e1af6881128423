// The script runtime brought up for one test, as game load leaves it, and everything a test may
// change put back when the test ends: the collector with its switches and generations, the
// clock, and every service struct and seam the layers above the runtime fill. Fixtures hold one
// for the length of a test and add only what their own module needs.
#pragma once

#include <optional>

#include "runner/platform/timing.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/object_base.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/protocol_services.h"

namespace test_support {

// Every service struct and seam of the runtime, saved whole when made and restored when
// destroyed, so no test leaves a service of its own (or a null one) to the next.
class RuntimeServices {
public:
    RuntimeServices() = default;
    ~RuntimeServices() {
        g_CodeServices = code_;
        g_ProtocolServices = protocol_;
        g_InterpreterServices = interpreter_;
        g_ExtensionServices = extensions_;
        g_ScriptHostServices = host_;
        g_ErrorHooks = errorHooks_;
        g_DefaultPropertyHooks = propertyHooks_;
        g_InstanceSeam = instanceSeam_;
        g_Registrar_Internal = internalRegistrar_;
        g_GameRunning = gameRunning_;
        g_StructSlotCount = structSlotCount_;
    }
    RuntimeServices(const RuntimeServices&) = delete;
    RuntimeServices& operator=(const RuntimeServices&) = delete;

private:
    CodeServices code_ = g_CodeServices;
    ProtocolServices protocol_ = g_ProtocolServices;
    InterpreterServices interpreter_ = g_InterpreterServices;
    ExtensionServices extensions_ = g_ExtensionServices;
    ScriptHostServices host_ = g_ScriptHostServices;
    ErrorHooks errorHooks_ = g_ErrorHooks;
    DefaultPropertyHooks propertyHooks_ = g_DefaultPropertyHooks;
    const InstanceSeam* instanceSeam_ = g_InstanceSeam;
    FunctionRegistrar internalRegistrar_ = g_Registrar_Internal;
    bool gameRunning_ = g_GameRunning;
    int32_t structSlotCount_ = g_StructSlotCount;
};

// The collector's switches and counters as a fresh process has them.
inline void Runtime_ResetCollector() {
    GC_SetHeadless(false);
    GC_Enable(true);
    GC_SetThreadedSweep(true);
    GC_SetTargetFrameTime(GC_DEFAULT_BUDGET);
    GC_SetAllocGeneration(0);
    g_GC.forceRequested = false;
    g_GC.previousLive = -1;
    g_GC.smoothedAllocation = 0.0f;
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) {
        GC_Generation(i).lastCollectionFrame = -1;
        GC_Generation(i).traversalTime = 0;
    }
}

// An empty object table read by the given clock, no collector thread, the game running, and a
// global struct and global container made in generation 4 as game load makes them (the struct
// roots whatever a test stores into it). Destruction frees every object, resets the collector
// and the clock, then restores the services.
class RuntimeHarness {
    // First: saved before the harness changes anything, restored after the objects that might
    // still call a service are gone.
    RuntimeServices services_;

public:
    explicit RuntimeHarness(Clock* clock) {
        Timing_SetClock(clock);
        GC_StopThread();
        GC_FreeAllObjects();
        GC_ResetGenerations();
        Runtime_ResetCollector();
        GC_SetThreadedSweep(false);
        g_GameRunning = true;
        GC_SetAllocGeneration(4);
        global = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        GC_SetGlobalStruct(global);
        container = new GCObjectContainer();
        GC_SetGlobalContainer(container);
        global->AddNamedObject("@@ObjectContainer@@", container, 0);
        GC_SetAllocGeneration(0);
    }
    ~RuntimeHarness() {
        GC_StopThread();
        GC_FreeAllObjects();
        GC_ResetGenerations();
        Runtime_ResetCollector();
        Timing_SetClock(nullptr);
    }
    RuntimeHarness(const RuntimeHarness&) = delete;
    RuntimeHarness& operator=(const RuntimeHarness&) = delete;

    QZObjectBase* global = nullptr;
    GCObjectContainer* container = nullptr;
};

}  // namespace test_support
