/*
 * Keeps a first-in, first-out list of script calls, each with one argument that is parsed when the
 * call is queued, not when it runs. Queueing appends a node and links two collector roots that
 * point into it. Draining and clearing both go through Release, which unlinks those roots before
 * it frees the values they point to. The list is used here without a lock.
 */
#include "runner/sprite/pending_calls.h"

#include <list>

#include "runner/script/code/entry_points.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/rvalue.h"

bool (*g_PendingCallParseJson)(RValue* result, const char* text) = nullptr;

namespace pending_calls_cpp {

struct Node {
    RValue callable, argument;
    GCRootCell callableRoot, argumentRoot;
};
// A list keeps each node where it was made: the root cells point into the nodes.
std::list<Node> g_calls;

void Release(Node& node) {
    GC_UnlinkRootCell(&node.callableRoot);
    GC_UnlinkRootCell(&node.argumentRoot);
    node.callable.Free();
    node.argument.Free();
}

}  // namespace pending_calls_cpp
using namespace pending_calls_cpp;

void PendingCall_Queue(const RValue& callable, const char* json) {
    Node& node = g_calls.emplace_back();
    node.callable.InitUndefined();
    node.callable.CopyInto(callable);
    node.argument.InitUndefined();
    // The argument is already undefined, so it holds a usable value without text or without a
    // parser.
    if (json && g_PendingCallParseJson) g_PendingCallParseJson(&node.argument, json);
    node.callableRoot.value = &node.callable;
    node.argumentRoot.value = &node.argument;
    GC_LinkRootCell(&node.callableRoot);
    GC_LinkRootCell(&node.argumentRoot);
}

void PendingCall_Drain() {
    while (!g_calls.empty()) {
        // Off the queue before it runs: a call that raises is not run again.
        std::list<Node> current;
        // Splicing moves the node without copying it, so its linked roots stay right during the
        // call.
        current.splice(current.begin(), g_calls, g_calls.begin());
        // Declared after the list, so it is destroyed first, while the node still exists, even
        // when an exception ends the call.
        struct Done {
            std::list<Node>& list;
            ~Done() { Release(list.front()); }
        } done{current};
        Node& node = current.front();
        QZObjectBase* global = GlobalStruct_Get();
        RValue result;
        result.InitUndefined();
        RValue* argument = &node.argument;
        Method_Call(global, global, result, 1, node.callable, &argument);
        result.Free();
    }
}

int32_t PendingCall_Count() { return int32_t(g_calls.size()); }

void PendingCall_Clear() {
    for (Node& node : g_calls) Release(node);
    g_calls.clear();
}
