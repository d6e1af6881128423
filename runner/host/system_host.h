// Connects the event, native-library and extension built-ins, the extension chunk reader and
// the system family to the runtime. Run once at start-up, beside MiscHost_Install.
#pragma once

void SystemHost_Install();
