// The game data file: a "FORM" container of tagged chunks, read whole and kept in memory while the
// game runs (readers keep pointers into the image). Two walks read it (chunk_walker.h): the
// pre-pass before the window exists and the second walk that hands every chunk to its reader. The
// file is outside input: every offset, count and length is checked against the image, and a
// malformed chunk stops the walk with a message naming it.
//
// The walks patch bytecode and texture-page entries in place: the image must be writable memory
// (the pointer is const only so that callers can pass what they read).
//
// This header is the module's front: it brings in the walker, the header, the tables kept from
// the runtime's own chunks, the texture pages, the debug information and the services.
#pragma once

#include <cstdint>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/code_chunks.h"
#include "runner/datafile/code_lists.h"
#include "runner/datafile/data_file_header.h"
#include "runner/datafile/data_file_image.h"
#include "runner/datafile/data_file_services.h"
#include "runner/datafile/debug_info.h"
#include "runner/datafile/feature_chunk.h"
#include "runner/datafile/string_chunk.h"
#include "runner/datafile/texture_page_chunks.h"

// The text at a string reference: null for 0, for anything not a NUL-terminated text inside the
// image, and inside the bytecode (which the walks patch, so no text may live there).
const char* DataFile_String(uint32_t offset);
bool DataFile_InImage(uint32_t offset, uint32_t length);
const uint8_t* DataFile_Image();
uint32_t DataFile_Size();
// Forgets the image and frees every table kept from it and the debug information (relaunch,
// tests). The image itself belongs to whoever read it.
void DataFile_Release();
