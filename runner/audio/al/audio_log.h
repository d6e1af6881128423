// Where the audio layers' messages go: standard output through the status console, as every
// audio and AL message of the runner does. Tests install a sink to read them.
#pragma once

[[gnu::format(printf, 1, 2)]] void Audio_Print(const char* format, ...);
// Receives every message (already formatted) instead of the console; null puts the console back.
void Audio_SetLogSink(void (*sink)(const char* text));
