// Connects the misc built-ins to the game clock, the instances' alarms, the crash handler and
// the launch options.
#pragma once

void MiscHost_Install();
