// The vertex_format_* built-ins: building, deleting and describing vertex formats from scripts.
#pragma once

// Registers the twelve built-ins, in their fixed order.
void VertexFormat_RegisterFunctions();
// Fills the vertex-format slot of the start-up registration.
void VertexFormat_Install();
