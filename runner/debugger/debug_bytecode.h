// The debugger link's side of the bytecode interpreter: breakpoints on instructions and the
// evaluation of the debugger's compiled expressions (watches and breakpoint conditions) on the
// main thread. Steps by source line are the interpreter's debug loop's (g_VMStep, vm.h).
//
// The bytecode itself is never written: it was verified before it first ran. A breakpoint swaps
// the prepared handler of its instruction for the link's, which holds the game and then runs the
// instruction's own handler; clearing it puts the handler back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runner/debugger/debug_packet.h"

struct RValue;
struct VMExec;
class QZObjectBase;

// What the link does when a breakpoint is reached: hold the game. Set by the link.
struct BytecodeTrapHooks {
    // A breakpoint's instruction is about to run: true when the game should hold there.
    std::function<bool(VMExec* ctx, const std::vector<uint8_t>& condition)> breakpointReached;
};
extern BytecodeTrapHooks g_BytecodeTrapHooks;

// The live bytecode entry holding the instruction at address, with its byte offset; false when no
// prepared (or preparable) buffer has an instruction starting there.
bool DebugBytecode_Find(uint64_t address, int32_t* offset);
// Arms a breakpoint (false when address is no instruction); disarms one; disarms all.
bool DebugBytecode_SetBreakpoint(uint64_t address, std::vector<uint8_t> condition);
void DebugBytecode_ClearBreakpoint(uint64_t address);
void DebugBytecode_ClearAll();
// Breakpoints suspended: their instructions run as if none were set (the breakpoints are kept).
void DebugBytecode_Suspend(bool suspended);

// What one evaluation may take before it is stopped and answers "Unable to evaluate". The watches
// of one service of the link share a budget of instructions as well: once it is spent, the
// watches left answer "Unable to evaluate" without running. A service also has a time of its own
// for all its packets, watches among them: a frame's service the frame's share (it runs inside
// the game's frame, which must go on at its pace whatever a debugger sends), a service while the
// game is held the longer one. A watch takes no more than what its service has left of its time;
// packets that find it spent wait for the next service.
struct EvaluationLimits {
    int64_t instructions = 5000000;
    int64_t microseconds = 50000;
    int64_t serviceInstructions = 10000000;
    int64_t serviceMicroseconds = 100000;  // a service while the game is held
    int64_t frameMicroseconds = 4000;      // a service within a frame
};
extern EvaluationLimits g_EvaluationLimits;

// A compiled expression of the debugger evaluated now: its names fixed up, its bytecode verified
// and run with errors trapped. Self, other and the locals are ctx's when given; otherwise self
// and other as given (a scratch struct for a null one) and locals of its own. False, the result
// "Unable to evaluate", when the expression is malformed, its run fails or it runs past the
// limits above. condition: function
// indices sit one word later, as in breakpoint conditions.
bool DebugBytecode_Evaluate(const uint8_t* expression, size_t size, bool condition, const VMExec* ctx,
                            QZObjectBase* self, QZObjectBase* other, RValue* result);
// A debugger's watch: as DebugBytecode_Evaluate, within what the service has left of its time and
// of the watches' shared instructions (nothing left: "Unable to evaluate" at once).
bool DebugBytecode_EvaluateWatch(const uint8_t* expression, size_t size, const VMExec* ctx, QZObjectBase* self,
                                 QZObjectBase* other, RValue* result);
// A new service of the link begins, with this many microseconds for all its work: the watches'
// shared budget is whole again.
void DebugBytecode_NewService(int64_t microseconds);
// What the service has left of its time (0 or less: spent).
int64_t DebugBytecode_ServiceTimeLeft();
// Whether an expression is being evaluated now (the link is not serviced from inside it).
bool DebugBytecode_Evaluating();
// Releases the scratch struct (the link stops).
void DebugBytecode_Release();
