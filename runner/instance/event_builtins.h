// The event built-ins: run an object event on the calling instance through the dispatcher
// (event_perform, event_user, event_perform_object, event_inherited). The misc family takes
// them by name; event_perform_async, which queues an async record, is the net module's
// (runner/net/async_builtins.h).
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_EventPerform);
BUILTIN(F_EventPerformObject);
BUILTIN(F_EventUser);
BUILTIN(F_EventInherited);

// The rows, with the counts the misc family registers them with.
extern const BuiltinFunctionEntry kEventBuiltins[4];
