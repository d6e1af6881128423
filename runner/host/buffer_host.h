// Connects buffers and data structures to the host: their built-in families take their slots,
// buffer files go through the save area and the bundle, and asynchronous buffer requests are
// delivered by the frame's asynchronous pass.
#pragma once

void BufferHost_Install();
