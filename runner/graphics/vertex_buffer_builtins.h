// The vertex_* buffer built-ins: creating, writing, freezing and submitting user vertex buffers,
// and the four copies between them and byte buffers.
#pragma once

// Registers the 21 buffer built-ins and the four copies, in their fixed order, writers checked.
void VertexBuffer_RegisterFunctions();
// Binds the checked writers (checks on) or the unchecked ones under the fourteen writer names.
void VertexBuffer_SelectWriters(bool checks);
// Fills the vertex-buffer slot of the start-up registration and the byte buffers' seam.
void VertexBuffer_Install();
