// Video playback in the runner: the video built-ins' player and surfaces, the player's events
// posted as async events (type 7, subtype 70) and its sound played through a play queue.
#pragma once

void VideoHost_Install();
// The player hooks the runner installs (the events posted, the sound into a play queue); tests
// take them to run the session by hand.
struct VideoPlayerHooks;
VideoPlayerHooks VideoHost_Hooks();
