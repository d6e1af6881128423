// Connects the window built-ins and the graphics module's surfaces, PNG writing and view table to
// the host: the save area, the running room, its cameras, the application surface and the mouse.
#pragma once

void WindowHost_Install();
