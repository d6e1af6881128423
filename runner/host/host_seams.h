// The seams the host fills: the structs through which a layer below reaches a higher one.
// Once per process, before the first pass, the program's entry fills the display's (main.cpp):
//   the display         graphics -> the camera and the texture files; the data file -> textures
//   the console's log   the debug overlay's log and the debugger link (OverlayHost_InstallLogHook)
// The rest are filled once per pass of start-up, in this order (HostSeams_Install):
//   misc, system        the misc, event, native-library, extension and system built-ins -> the
//                       game clock, the alarms, the crash handler, extensions and dialogs
//   window              the window built-ins; surfaces, PNG writes, the view table -> the save
//                       area, the running room, its cameras and the mouse; the OS queries -> what
//                       the system tells (SDL's DPI, getifaddrs, xdg-open, the environment)
//   buffers             buffers -> files and surfaces
//   vertex formats and buffers -> their registration slots; release mode -> the vertex writers
//   the game world      (HostSeams_InstallGameWorld)
//     script runtime -> instances (Instance_Install)
//     instances -> rooms (Room_Install); -> the host: the frame loop, the process, directories
//     scripts -> a pending game end
//     audio -> async events and files
//     network and wallpaper built-ins -> their registration slots; the wallpaper variables ->
//     the wallpaper configuration (NetworkHost_Install)
//     collisions and planning grids -> the game options; instances -> sprite masks, timelines,
//     asset tables
//     rooms -> tilemap drawing; particles -> the frame clock and their shapes; rooms -> layer
//     effects; the room frame -> the GUI settings, the window transform and the mouse
//     the profiler -> names, the console, the save area; room drawing -> profile marks; the
//     debugger link -> the window, the frame, the console; show_debug_message -> the debugger;
//     the overlay -> the window size, the frame time, the game's version; input -> typed
//     characters for the overlay
//     high scores; input -> the window, files, fonts and drawing (InputHost_Install: the mouse
//     lock, gestures, virtual keys, draw_highscore, the file dialogs' allow-lists, num-lock);
//     game saves; time sources
//     data grids <-> planning grids
//   the data file's header -> the game clock's speed
//   INI files and file built-ins -> the save area and the bundle; HTTP -> the async pass
//   scripts -> the message box; error reports -> object, event and timeline names, the input to
//   clear, the script's handler of uncaught exceptions, the game end and the process exit
// Start-up registers the chunk readers of each module as it loads a game (RegisterChunkReaders).
#pragma once

// Fills every seam above but the display's, in order.
void HostSeams_Install();
// The game world's part: what instances, rooms and the modules of a frame need of the layers
// above them. Test worlds that drive frames without the rest of the runner fill only this.
void HostSeams_InstallGameWorld();
