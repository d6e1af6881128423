// The seams through which the layers below the host reach up, filled once at start-up: instances
// join the script runtime (Instance_Install), rooms answer instance code (Room_Install), and the
// host answers instance code itself (g_HostServices: the frame loop, the process, the game's
// directories and the drawing depth; g_ScriptHostServices: whether a game end is pending).
// Start-up's game-variable reset is filled here too, and so are audio's start-up, frame tick and
// release.
#pragma once

void HostSeams_Install();
