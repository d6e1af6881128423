/*
 * Resets the shared game variables, either all of them at runner start or three of them for a new
 * game.
 */
#include "runner/instance/game_state.h"

#include "runner/script/value/ref_string.h"

GameVariablesState g_GameVariables;

namespace {

void ReleaseText(RefString*& text) {
    if (text) RefString::Release(text);
    text = nullptr;
}

}  // namespace

void GameVariables_ResetRunState() {
    GameVariablesState& s = g_GameVariables;
    // The assignment below only overwrites the pointers, so each counted text must give up its
    // reference first.
    ReleaseText(s.captionScore);
    ReleaseText(s.captionLives);
    ReleaseText(s.captionHealth);
    ReleaseText(s.errorLast);
    s = GameVariablesState{};
    s.captionHealth = RefString::New("Health: ");
}

// Health, captions and the last error carry over.
void GameVariables_ResetForGame() {
    g_GameVariables.score = 0;
    g_GameVariables.lives = -1;
    g_GameVariables.transitionKind = 0;
}
