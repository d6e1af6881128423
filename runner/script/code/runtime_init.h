// One call that connects the script runtime to itself: the script table, code entries, method
// values, consoles and the object protocol fill the seams the other parts of the runtime call
// through. Run once at start-up before the data file is read; running it again changes nothing.
// A test that replaces a seam does so after this call.
#pragma once

void ScriptRuntime_Init();

// Installs the protocol's seams: the default property hooks, the struct-to-number and
// struct-to-text conversions, callables from function indices, the exception prototype's
// "toString" and the internal built-ins' registrar. Idempotent; part of ScriptRuntime_Init.
// It sits here because the seams call up into code: methods, variable reads and the
// internal built-ins.
void Protocol_Install();
