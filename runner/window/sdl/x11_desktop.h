// What SDL does not tell of an X11 desktop: whether a window manager runs on it. Without one, a
// desktop full-screen request is answered by nobody and the window has to cover the display by
// itself. Kept in a file of its own: the X11 headers' macros stay out of the other sources.
#pragma once

struct SDL_Window;

// True when the window's display runs a window manager (or is not an X11 display: other desktops
// always have a compositor that answers).
bool X11Desktop_HasWindowManager(SDL_Window* window);
