// The per-frame state file of "-record" and "-playback": the whole frame state written every
// frame, or read back instead of live input. A raw dump in a fixed little-endian layout with no
// header, one record of kStateFileRecordSize bytes per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t kStateFileRecordSize = 5146;

// Playback wins when both names are given; an earlier open file is closed first. A playback file
// that cannot be opened leaves playback on with nothing to read. A FIFO is opened without waiting
// for its writer: the first frame's read waits for its first record instead. A recording's FIFO
// is opened without waiting too: one with a reader is written as a file is, one without is
// refused with a line, and nothing is recorded.
void StateFile_Open(const std::string& recordFile, const std::string& playbackFile);
void StateFile_Close();
bool StateFile_Playing();
bool StateFile_Recording();
// Reads the next record over the frame state; at the end of the file nothing more is read.
void StateFile_ReadFrame();
// Writes the frame state and flushes (nothing when not recording).
void StateFile_WriteFrame();

// The record of the current frame state, and its reading back (a short record changes nothing).
void StateFile_Encode(uint8_t* out);
bool StateFile_Decode(const uint8_t* bytes, size_t size);
