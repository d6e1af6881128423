// Connects the display built-ins to the room drawing: the application surface's size and the
// rectangle it is drawn to in the window, and its enable and draw switches.
#pragma once

void DisplayHost_Install();
