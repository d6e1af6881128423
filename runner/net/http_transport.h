// The HTTP transport: one blocking request/response exchange, run on a request thread. The client
// (http_client) owns the records, threads and events; the transport only talks to the server.
// Production uses libcurl; tests may put their own transport in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct HttpTransportRequest {
    std::string url;
    std::string method = "GET";
    // Header lines, each "name: value\r\n"; the caller has refused names and values holding CR or LF.
    std::string headers;
    std::string body;
    bool hasBody = false;
    bool noCookies = false;  // the request carries its own Cookie header
    int64_t maxBodyBytes = 0;  // the largest response body taken (0: the limits' memory cap)
};

// What the transport reports while the exchange runs, on the request thread.
class HttpTransportSink {
public:
    virtual ~HttpTransportSink() = default;
    // The final response's status code and raw header lines (a redirect's own are not reported).
    virtual void OnResponse(int32_t status, const std::string& rawHeaders, int64_t contentLength) = 0;
    // Body bytes; false stops the transfer (the body went past its cap).
    virtual bool OnData(const void* bytes, size_t length) = 0;
    // True once the client wants the exchange abandoned (shutdown).
    virtual bool Cancelled() const = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Runs the exchange; false with an error text ("operation: message") when it failed.
    virtual bool Perform(const HttpTransportRequest& request, HttpTransportSink& sink, std::string& error) = 0;
};

struct HttpTransportLimits {
    int32_t maxRedirects = 8;
    // A body held in memory for the game (text, buffer) is cut here; a body stored into a file
    // (http_get_file) goes to the disk as it arrives, up to its own cap.
    int64_t maxBodyBytes = int64_t(64) << 20;
    int64_t maxFileBytes = int64_t(1) << 30;
    int32_t connectTimeoutSeconds = 30;
    // The whole exchange, however the server paces it.
    int32_t requestTimeoutSeconds = 120;
    // A server that sends less than this many bytes a second for this long (one that never
    // answers, or trickles) fails the request instead of holding its thread for ever.
    int32_t lowSpeedBytesPerSecond = 256;
    int32_t lowSpeedSeconds = 20;
    // Certificates are always verified; a test points this at its own authority's file.
    std::string caFile;
};

// The libcurl transport (certificates verified, http and https only, redirects bounded).
HttpTransport* HttpTransport_Curl();
HttpTransportLimits& HttpTransport_Limits();
