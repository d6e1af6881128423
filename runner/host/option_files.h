// The files the command line names, looked at as a pass starts, before anything of the game: a
// file the runner reads ("-exit", "-playback", "-padplayback", "-windowplayback",
// "-dialoganswers") that cannot be read ends the pass with exit code 1, but a script or answer
// file past its bound, or more than the memory can take, is left out and the game goes on without
// it; a file it writes
// ("-record", "-output", "-debugoutput", "-gcsteps") that cannot be written is dropped, and the
// game goes on without it, as it does with crash dumps ("-minidumpdir") when their folder cannot
// take them (they go to the save area). Each is said on one line that names the option, the path
// and the reason. The game file ("-game") is the loader's to refuse (RunnerLoadGame), as is the
// next game's again when its pass comes; the profile's file is the profiler's start's (its name is
// resolved in the save area, known only once the game's header is read).
#pragma once

#include <string>

// The most a script or answer file read whole may hold.
constexpr size_t kOptionScriptMaxBytes = size_t(16) << 20;

// False when a file to read cannot be read (its line said, g_ExitCode set to 1). The scripts and
// answers read are kept for their loaders.
bool OptionFiles_Check();
// The text of "-padplayback" and "-windowplayback" read by the last check (empty when the option
// was not given), handed over once: its loader keeps the events, not the text.
std::string OptionFiles_TakePadScript();
std::string OptionFiles_TakeWindowScript();
// The text of "-dialoganswers", handed over once: answers may hold passwords, and none is kept
// here after it.
std::string OptionFiles_TakeDialogAnswers();

// Whether the file an option writes can be written at `path`; when not, says so ("<option>: <path>
// cannot be written (<reason>); <without>") and the caller goes on without it. `heldOpen`: the
// file is opened once and held (File_CanWrite).
bool OptionFiles_Writable(const char* option, const std::string& path, const char* without, bool heldOpen = false);
