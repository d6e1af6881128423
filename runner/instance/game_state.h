// The runner-wide state of a game that its built-in variables read and write (score, lives,
// health with their display switches and captions, the cursor sprite, the room transition, the
// maps handed to events, the last error): kept here, beside the instance commands that reset
// parts of it, and read by the variables, the host and the room drawing.
#pragma once

#include <cstdint>

struct RefString;

struct GameVariablesState {
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    bool showScore = true, showLives = false, showHealth = false;
    bool showScoreSet = false;
    // Counted texts held by reference; null: none.
    RefString* captionScore = nullptr;
    RefString* captionLives = nullptr;
    RefString* captionHealth = nullptr;
    int32_t cursorSprite = -1;
    int32_t transitionKind = 0;
    // Maps handed to the events that run (-1: none).
    int32_t eventDataMap = -1, iapDataMap = -1;
    bool errorOccurred = false;
    RefString* errorLast = nullptr;
    int32_t fontTexturePageSize = 1024;
};
extern GameVariablesState g_GameVariables;
// Runner start: every value above back to its start value ("Health: " as the health caption).
void GameVariables_ResetRunState();
// Game preparation: score 0, lives -1, transition kind 0.
void GameVariables_ResetForGame();
