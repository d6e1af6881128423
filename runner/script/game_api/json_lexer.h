// json-c's tokener as the runner follows it, for game code that finds the values of a text the
// runner reads (the save's scanner): one reading of JSON for the runner and the game.
#pragma once

#include "runner/platform/json_lexer.h"
