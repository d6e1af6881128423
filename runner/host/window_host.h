// Connects the window and the graphics module's surfaces, PNG writing and view table to the host:
// a closed window ends the game and vsync sets the frame loop's interval; the save area, the
// running room, its cameras, the application surface and the mouse answer the graphics.
#pragma once

void WindowHost_Install();
// The operating-system queries' answers (part of WindowHost_Install): what the system tells.
void WindowHost_InstallOsQueries();
