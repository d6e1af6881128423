// Connects saved games (runner/room/save_game.h) to the host: the game built-ins' save and load
// hooks, the cursor frame of the room drawing, and the frame's pending-load step.
#pragma once

// Fills the save and load hooks of the game built-ins and the frame's pending-load step.
void SaveGame_Install();
