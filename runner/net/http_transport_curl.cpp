/*
 * Performs one HTTP exchange with libcurl and blocks until it ends. Perform sets up a fresh easy
 * handle, and libcurl calls back on the same thread: OnHeader gathers the current response's
 * header lines, OnBody reports the response once and then passes on the bytes, and OnProgress
 * watches for cancellation. An Exchange on Perform's stack ties these callbacks to the sink, so
 * request threads share only the limits and libcurl's global set-up.
 */
#include <curl/curl.h>
#include <sys/socket.h>

#include <mutex>

#include "runner/net/http_transport.h"

namespace http_transport_curl {

struct Exchange {
    HttpTransportSink* sink = nullptr;
    CURL* curl = nullptr;
    std::string headers;  // the lines of the response being received
    bool reported = false;
    bool capped = false;

    // Runs at the first body bytes, or after the transfer when there were none (a HEAD, a 204).
    // OnHeader cannot do it, since another response may still follow a redirect. The length stays
    // -1 when the server names none.
    void Report() {
        if (reported) return;
        reported = true;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        sink->OnResponse(int32_t(status), headers, int64_t(length));
    }
};

size_t OnHeader(char* bytes, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t length = size * count;
    // Each response (a redirect's, an interim 100's, the final one) starts with its status line.
    if (length >= 5 && std::string(bytes, 5) == "HTTP/") x->headers.clear();
    x->headers.append(bytes, length);
    return length;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t length = size * count;
    x->Report();
    if (x->sink->Cancelled() || !x->sink->OnData(bytes, length)) {
        x->capped = true;
        return 0;  // stops the transfer
    }
    return length;
}

// Nonzero makes libcurl abort. It is called even while no data flows, so a stalled transfer
// notices a cancel that OnBody would not see.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Exchange*>(user)->sink->Cancelled() ? 1 : 0;
}

// A transfer's connection is close-on-exec, as every descriptor the runner makes: no program the
// runner starts meanwhile holds it.
curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address) {
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

class CurlTransport final : public HttpTransport {
public:
    bool Perform(const HttpTransportRequest& request, HttpTransportSink& sink, std::string& error) override {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        const HttpTransportLimits& limits = HttpTransport_Limits();
        CURL* curl = curl_easy_init();
        if (!curl) {
            error = "InternetOpen: no session";
            return false;
        }
        Exchange x;
        x.sink = &sink;
        x.curl = curl;
        // libcurl keeps the pointer, so the buffer must outlast the handle; it starts empty, so
        // message[0] tells below whether a text was written.
        char message[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!limits.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(limits.connectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, long(limits.lowSpeedBytesPerSecond));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.lowSpeedSeconds));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(limits.requestTimeoutSeconds));
        // Refuses by the announced length, before the body is fetched; a response that announces
        // none is held to its cap by the sink's own count.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         curl_off_t(request.maxBodyBytes > 0 ? request.maxBodyBytes : limits.maxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Zorvane HTTP");
        // The client's own cookie engine; a request that brings its own Cookie header goes without.
        if (!request.noCookies) curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
        // A runner that shuts down stops its transfers instead of waiting for their timeouts.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &x);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &x);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &x);
        // Plain GETs and POSTs go as such, so a redirect after a POST is followed as servers
        // expect; any other method is sent as named.
        const bool plain =
            (request.method == "GET" && !request.hasBody) || (request.method == "POST" && request.hasBody);
        // A body set below makes libcurl send POST, and no body means GET, so "GET" with a body,
        // "POST" without one and "PUT" all need their name forced.
        if (!plain) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        if (request.hasBody) {
            // libcurl does not copy the body, which must live until the transfer ends; the
            // explicit size lets it hold NUL bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        }
        curl_slist* lines = nullptr;
        size_t start = 0;
        while (start < request.headers.size()) {
            // For "A: 1\r\nB: 2\r\n" end is 4, then 10, and start goes 0, 6, 12, which ends the
            // loop; empty lines are skipped.
            size_t end = request.headers.find("\r\n", start);
            if (end == std::string::npos) end = request.headers.size();
            if (end > start) lines = curl_slist_append(lines, request.headers.substr(start, end - start).c_str());
            start = end + 2;
        }
        if (lines) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
        const CURLcode code = curl_easy_perform(curl);
        // Must come before the clean-up, as Report asks the handle. A transfer that broke off
        // after its headers still hands over its status.
        if (code == CURLE_OK || x.headers.size()) x.Report();
        curl_slist_free_all(lines);
        curl_easy_cleanup(curl);
        if (code == CURLE_OK) return true;
        // The prefix names the stage: a timeout after headers came reads "InternetReadFile: ", one
        // before them "InternetConnect: ", as does a host that cannot be found.
        if (x.capped || code == CURLE_FILESIZE_EXCEEDED)
            error = "InternetReadFile: response body over the limit";
        else
            error = std::string(code == CURLE_WRITE_ERROR || code == CURLE_RECV_ERROR ||
                                        (code == CURLE_OPERATION_TIMEDOUT && x.reported)
                                    ? "InternetReadFile: "
                                : code == CURLE_SEND_ERROR                             ? "HttpSendRequest: "
                                                                                       : "InternetConnect: ") +
                    (message[0] ? message : curl_easy_strerror(code));
        return false;
    }
};

}  // namespace http_transport_curl

HttpTransport* HttpTransport_Curl() {
    static http_transport_curl::CurlTransport transport;
    return &transport;
}

HttpTransportLimits& HttpTransport_Limits() {
    // Handed out by reference and read without a lock on request threads, so change it only while
    // none runs.
    static HttpTransportLimits limits;
    return limits;
}
