// The HTTP built-ins' result routines and request-header builder (the client calls the routines
// on the main thread when a request has finished; each builds the event map and answers 62).
#pragma once

#include <cstdint>
#include <string>

#include "runner/net/async_requests.h"

// The user data of a buffer-result request: the buffer that receives the body, held (one user
// count) until the result routine or the record's clean-up lets it go.
struct HttpBufferTarget {
    int32_t buffer = -1;
    bool released = false;
};

int32_t Http_TextResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
int32_t Http_FileResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
int32_t Http_BufferResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
// The header lines of a request from a ds_map: "name: value\r\n" in map order. A
// "Content-Length" entry (any case) lowers *contentLength (or sets it from -1), and the one spelt
// exactly so is written with it; a "Cookie" entry (any case) sets *cookie. False, with nothing
// to send, when a name or value holds CR or LF.
bool Http_BuildRequestHeaders(int32_t mapIndex, int32_t* contentLength, bool* cookie, std::string* out);
