// Parses any bytes as a response's raw header text and body, as the client does when a response
// arrives: the header lines into the request's map, the body into the text and buffer results.
// What must hold: no key or value in the map holds CR or LF, a key keeps its first value, and the
// results carry the body's length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/quiet_streams.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_builtins.h"
#include "runner/net/http_client.h"
#include "runner/script/value/ref_string.h"

namespace {

std::string Text(const RValue& v) {
    const char* t = v.Kind() == VALUE_STRING ? RValue_StringText(v) : nullptr;
    return t ? t : "";
}

void CheckHeaders(int32_t map, const std::string& raw) {
    CDS_Map* m = DsMap_Get(map);
    if (!m) std::abort();
    for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n)) {
        const std::string key = Text(n->key), value = Text(n->value);
        if (key.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    // Every line holding ": " gave an entry, the first line of each name its value.
    std::map<std::string, std::string> expected;
    size_t start = 0;
    while (start <= raw.size()) {
        size_t end = raw.find_first_of("\r\n", start);
        if (end == std::string::npos) end = raw.size();
        const std::string line = raw.substr(start, end - start);
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) expected.emplace(line.substr(0, colon), line.substr(colon + 2));
        start = end + 1;
    }
    if (int32_t(expected.size()) != m->GetCount()) std::abort();
    for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n)) {
        const auto found = expected.find(Text(n->key));
        if (found == expected.end() || found->second != Text(n->value)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 18) return 0;
    const QuietStreams quietStreams;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\r\n\r\n");
    // Header text ends at the blank line (or takes everything); the rest is the body. Text up to
    // a zero byte is all a header block can carry.
    std::string raw = input.substr(0, split);
    raw = raw.substr(0, std::strlen(raw.c_str()));
    const std::string body = split == std::string::npos ? "" : input.substr(split + 4);

    for (int kind = 0; kind < 2; ++kind) {
        auto* record = new HTTP_REQ_CONTEXT_WIN32("http://127.0.0.1/", nullptr, nullptr, nullptr);
        HttpRequest_StoreResponseHeaders(record, raw.c_str());
        CheckHeaders(record->headersMap, raw);
        record->response.assign(body.begin(), body.end());
        int32_t map = -1;
        int32_t buffer = -1;
        if (kind == 0) {
            if (Http_TextResult(record, nullptr, &map) != 62) std::abort();
        } else {
            buffer = Buffer_Create(0, BUFFER_GROW, 1);
            ++Buffer_Get(buffer)->userCount;
            HttpBufferTarget target{buffer, false};
            if (Http_BufferResult(record, &target, &map) != 62) std::abort();
            if (Buffer_Get(buffer)->usedSize != int32_t(body.size())) std::abort();
        }
        CDS_Map* result = DsMap_Get(map);
        if (!result) std::abort();
        RValue key;
        RValue_InitString(&key, "response_headers");
        DsMapNode* headers = result->Find(key);
        key.Free();
        if (!headers) std::abort();
        DsMap_Destroy(int32_t(headers->value.real));
        DsMap_Destroy(map);
        if (buffer >= 0) Buffer_Free(buffer);
        AsyncRequests_Reset();
    }
    return 0;
}
