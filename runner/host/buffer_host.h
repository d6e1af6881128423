// Connects buffers and data structures to the host: their built-in families take their slots,
// buffer files go through the save area and the bundle, and asynchronous buffer requests are
// delivered by the frame's asynchronous pass.
#pragma once

#include <cstddef>

void BufferHost_Install();
// Writes the file at the save-area path of name through a temporary file renamed into place:
// a kill at any moment leaves the old file or the new one whole. False when refused or failed.
bool BufferHost_WriteSaveFile(const char* name, const void* bytes, size_t length);
