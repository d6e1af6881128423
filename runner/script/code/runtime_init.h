// One call that connects the script runtime to itself: the script table, code entries, method
// values, consoles and the object protocol fill the seams the other parts of the runtime call
// through. Run once at start-up before the data file is read; running it again changes nothing.
// A test that replaces a seam does so after this call.
#pragma once

void ScriptRuntime_Init();
