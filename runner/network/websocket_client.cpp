/*
 * Runs the client side of a WebSocket connection over a non-blocking socket, with or without TLS.
 * The constructor starts the connect; PollState or Wait then drives Advance through the stages up
 * to kOpen, and only there do Send and Receive work. Bytes travel from Pull into incoming_, where
 * TakeMessage cuts them into frames, and outgoing frames wait in outgoing_ until Push gets them
 * onto the socket. Pongs queue apart in pongsOwed_. Pointers handed out by Receive hold until its
 * next call, and kFailed is final.
 */
#include "runner/network/websocket_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "runner/network/engine_packet.h"
#include "runner/network/websocket_frame.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"

// Read when a connection enters its TLS stage, so a change reaches only connections that have not
// got there yet.
WebSocketTlsSettings g_WebSocketTls;

// Splits the text from left to right and throws on a malformed one. "host:8080/play" has no
// scheme, so secure comes from defaultSecure, the port is 8080 and the path "/play"; without a
// port it would be 443 or 80, without a path "/".
WebSocketURL WebSocketURL_Parse(const char* text, int32_t defaultSecure) {
    const std::string url = text ? text : "";
    auto fail = [&]() -> WebSocketURL { throw std::runtime_error("Invalid WebSocket URL '" + url + "'"); };
    WebSocketURL out;
    size_t hostStart = 0;
    const size_t scheme = url.size() >= 3 ? url.find("://") : std::string::npos;
    if (scheme != std::string::npos) {
        const std::string name = url.substr(0, scheme);
        if (name == "ws") out.secure = 0;
        else if (name == "wss") out.secure = 1;
        else return fail();
        // Starts just after the colon, so the loop skips however many slashes follow.
        hostStart = scheme + 1;
        while (hostStart < url.size() && url[hostStart] == '/') ++hostStart;
    } else {
        out.secure = defaultSecure;
    }
    size_t hostEnd = hostStart;
    while (hostEnd < url.size() && url[hostEnd] != ':' && url[hostEnd] != '/') ++hostEnd;
    if (hostEnd == hostStart) return fail();
    out.host = url.substr(hostStart, hostEnd - hostStart);
    size_t p = hostEnd;
    if (p < url.size() && url[p] == ':') {
        ++p;
        const size_t digits = p;
        int64_t port = 0;
        while (p < url.size() && url[p] >= '0' && url[p] <= '9') {
            // The cap keeps a long run of digits from overflowing: the value sticks at INT32_MAX
            // and then fails the range check below.
            port = std::min<int64_t>(port * 10 + (url[p] - '0'), INT32_MAX);
            ++p;
        }
        if (p == digits || port > 65535) return fail();
        out.port = uint16_t(port);
    } else {
        out.port = out.secure ? 443 : 80;
    }
    if (p == url.size()) {
        out.path = "/";
    } else {
        // Only reachable with another character after a port, as in "host:80x"; the host itself
        // ends at a colon, a slash or the end of the text.
        if (url[p] != '/') return fail();
        out.path = url.substr(p);
    }
    return out;
}

namespace websocket_client_cpp {

std::string RandomKey() {
    uint8_t raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1)
        for (uint8_t& b : raw) b = uint8_t(Timing_Time() * 2654435761u >> 13);
    // 16 bytes become 24 base64 characters and a closing zero, so 32 is enough.
    unsigned char encoded[32];
    const int n = EVP_EncodeBlock(encoded, raw, sizeof raw);
    return std::string(reinterpret_cast<const char*>(encoded), size_t(n));
}

// Empties OpenSSL's error queue for this thread as it logs; entries left there could mislead a
// later SSL_get_error.
void LogTlsErrors(int32_t id) {
    unsigned long e;
    char text[256];
    while ((e = ERR_get_error()) != 0) {
        ERR_error_string_n(e, text, sizeof text);
        DebugConsole.Output("Socket(%d): TLS: %s\n", id, text);
    }
}

}  // namespace websocket_client_cpp

StreamWebSocketClient::StreamWebSocketClient(int32_t socketId, const WebSocketURL& url, const char* subProtocol)
    : socketId_(socketId), url_(url), subProtocol_(subProtocol ? subProtocol : ""), key_(websocket_client_cpp::RandomKey()) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(url_.port);
    // The IPv4 loopback is used directly, so the lookup cannot answer with an IPv6 address.
    // url_.host keeps the name for the Host header and the certificate check.
    const char* host = url_.host == "localhost" ? "127.0.0.1" : url_.host.c_str();
    if (getaddrinfo(host, port.c_str(), &hints, &found) != 0 || !found) {
        DebugConsole.Output("Socket(%d): Error opening WebSocket connection (cannot resolve %s)\n", socketId_,
                            url_.host.c_str());
        stage_ = Stage::kFailed;
        return;
    }
    fd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ >= 0) {
        const int one = 1;
        // Small frames leave at once instead of being held back to be joined with later ones.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // EINPROGRESS is the normal answer of a non-blocking connect; Advance learns the outcome
        // later.
        if (::connect(fd_, found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS) {
            DebugConsole.Output("Socket(%d): Error opening WebSocket connection (error code %u)\n", socketId_,
                                unsigned(errno));
            stage_ = Stage::kFailed;
        }
    } else {
        stage_ = Stage::kFailed;
    }
    freeaddrinfo(found);
    if (stage_ == Stage::kFailed) CloseHandles();
}

StreamWebSocketClient::~StreamWebSocketClient() { CloseHandles(); }

// Can be called again without effect, since each handle is cleared once released. The TLS object
// goes before the descriptor it works on.
void StreamWebSocketClient::CloseHandles() {
    if (ssl_) SSL_free(static_cast<SSL*>(ssl_));
    if (sslContext_) SSL_CTX_free(static_cast<SSL_CTX*>(sslContext_));
    ssl_ = sslContext_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void StreamWebSocketClient::Fail() {
    stage_ = Stage::kFailed;
    CloseHandles();
    // Nothing more is written: what waited for the peer goes.
    std::vector<uint8_t>().swap(outgoing_);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(pongsOwed_);
    outgoingSent_ = 0;
}

// Ends a connection for a fault found while it was in use. Unlike Fail alone it also sets closed_,
// which makes a later Send report a closed socket. Callers must return at once, as the descriptor
// is gone.
void StreamWebSocketClient::Drop(const char* why) {
    DebugConsole.Output("Socket(%d): WebSocket connection dropped (%s)\n", socketId_, why);
    closed_ = dropped_ = true;
    Fail();
}

// Gives TLS and plain sockets one contract: above 0 is a byte count, 0 is an orderly end by the
// peer, and -1 is an error unless wouldBlock is set, which means try again later.
long StreamWebSocketClient::RawRead(uint8_t* into, size_t n, bool* wouldBlock) {
    *wouldBlock = false;
    if (ssl_) {
        const int r = SSL_read(static_cast<SSL*>(ssl_), into, int(std::min<size_t>(n, INT32_MAX)));
        if (r > 0) return r;
        const int e = SSL_get_error(static_cast<SSL*>(ssl_), r);
        *wouldBlock = e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
        // TLS may need to write in order to read, so both WANT results count as waiting. The
        // peer's close notice becomes 0, as recv reports an end.
        return *wouldBlock ? -1 : (e == SSL_ERROR_ZERO_RETURN ? 0 : -1);
    }
    const ssize_t r = ::recv(fd_, into, n, MSG_DONTWAIT);
    if (r < 0) *wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    return long(r);
}

long StreamWebSocketClient::RawWrite(const uint8_t* from, size_t n, bool* wouldBlock) {
    *wouldBlock = false;
    if (ssl_) {
        const int r = SSL_write(static_cast<SSL*>(ssl_), from, int(std::min<size_t>(n, INT32_MAX)));
        if (r > 0) return r;
        const int e = SSL_get_error(static_cast<SSL*>(ssl_), r);
        *wouldBlock = e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
        return -1;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
    // could end the process.
    const ssize_t r = ::send(fd_, from, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (r < 0) *wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    return long(r);
}

// True means the stream is still alive, whether it was drained or the limit per pass was reached.
// False means it ended or failed; the caller tells a Drop from a plain end by looking at stage_.
// The limit is tested before each read, so a pass can exceed it by less than one chunk.
bool StreamWebSocketClient::Pull() {
    constexpr size_t kChunk = 16384;
    for (size_t read = 0; read < kNetworkReadPerPass;) {
        if (!incoming_.Reserve(incoming_.held + kChunk)) {
            Drop("more held than the budget allows");
            return false;
        }
        bool wouldBlock = false;
        const long r = RawRead(incoming_.data.data() + incoming_.held, kChunk, &wouldBlock);
        if (r <= 0) return wouldBlock;
        incoming_.held += size_t(r);
        read += size_t(r);
    }
    return true;
}

// Discards the bytes already consumed: with 100 held and incomingStart_ at 60, the last 40 move to
// the front and held becomes 40. This overwrites any message TakeMessage handed out from
// incoming_, so it must run only when the caller is done with it.
void StreamWebSocketClient::Compact() {
    if (incomingStart_ == 0) return;
    const size_t left = incoming_.held - incomingStart_;
    if (left == 0) {
        incoming_.Clear();
    } else {
        std::memmove(incoming_.data.data(), incoming_.data.data() + incomingStart_, left);
        incoming_.held = left;
    }
    incomingStart_ = 0;
}

// Writes until everything is sent or the socket takes no more; outgoingSent_ remembers how far it
// got, so the next call goes on in the middle of a frame if need be.
void StreamWebSocketClient::Push() {
    while (outgoingSent_ < outgoing_.size()) {
        bool wouldBlock = false;
        const long r = RawWrite(outgoing_.data() + outgoingSent_, outgoing_.size() - outgoingSent_, &wouldBlock);
        if (r <= 0) {
            if (!wouldBlock) Drop("send failed");
            return;
        }
        outgoingSent_ += size_t(r);
    }
    outgoing_.clear();
    outgoingSent_ = 0;
    // The stream is free: the pongs owed go next.
    if (!pongsOwed_.empty()) {
        // The swap leaves pongsOwed_ empty, so the call below goes no more than one level deeper.
        outgoing_.swap(pongsOwed_);
        Push();
    }
}

// Goes through as many stages as it can without waiting. A return that leaves stage_ unchanged
// means "not yet", and the next call resumes there.
void StreamWebSocketClient::Advance() {
    using namespace websocket_client_cpp;
    if (stage_ == Stage::kConnecting) {
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0) return;
        int error = 0;
        // A failed connect wakes the poll as well, so only SO_ERROR tells whether the connection
        // was made.
        socklen_t length = sizeof error;
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            DebugConsole.Output("Socket(%d): Error opening WebSocket connection (error code %u)\n", socketId_,
                                unsigned(error));
            return Fail();
        }
        if (url_.secure) {
            SSL_CTX* context = SSL_CTX_new(TLS_client_method());
            // Stored before anything can fail, so that Fail releases it through CloseHandles; the
            // same holds for ssl_ below.
            sslContext_ = context;
            if (!context) return LogTlsErrors(socketId_), Fail();
            SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
            if (g_WebSocketTls.verifyPeer) {
                SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
                const bool loaded = g_WebSocketTls.caFile.empty()
                                        ? SSL_CTX_set_default_verify_paths(context) == 1
                                        : SSL_CTX_load_verify_locations(context, g_WebSocketTls.caFile.c_str(), nullptr) == 1;
                if (!loaded) return LogTlsErrors(socketId_), Fail();
            }
            SSL* ssl = SSL_new(context);
            ssl_ = ssl;
            if (!ssl) return LogTlsErrors(socketId_), Fail();
            SSL_set_fd(ssl, fd_);
            // Names the host in the handshake, so a server with several sites can choose the right
            // certificate.
            SSL_set_tlsext_host_name(ssl, url_.host.c_str());
            if (g_WebSocketTls.verifyPeer) {
                // The certificate must name the host we asked for, as a DNS name or an address.
                X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
                // This call refuses text that is not an IP address, and the host is then checked
                // as a DNS name.
                if (X509_VERIFY_PARAM_set1_ip_asc(param, url_.host.c_str()) != 1)
                    SSL_set1_host(ssl, url_.host.c_str());
            }
            stage_ = Stage::kTls;
        } else {
            stage_ = Stage::kRequest;
        }
    }
    if (stage_ == Stage::kTls) {
        SSL* ssl = static_cast<SSL*>(ssl_);
        const int r = SSL_connect(ssl);
        if (r != 1) {
            const int e = SSL_get_error(ssl, r);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return;
            // Tells a refused certificate apart from other handshake failures in the log.
            const long verify = SSL_get_verify_result(ssl);
            DebugConsole.Output("Socket(%d): TLS handshake with %s failed (%s)\n", socketId_, url_.host.c_str(),
                                verify != X509_V_OK ? X509_verify_cert_error_string(verify) : "connection error");
            LogTlsErrors(socketId_);
            return Fail();
        }
        stage_ = Stage::kRequest;
    }
    if (stage_ == Stage::kRequest) {
        // The Host header carries the port only when it is unusual: a secure connection to 443
        // sends the bare name, one to 8443 appends ":8443".
        const bool defaultPort = url_.port == (url_.secure ? 443 : 80);
        std::string request = "GET " + url_.path + " HTTP/1.1\r\nHost: " + url_.host +
                              (defaultPort ? "" : ":" + std::to_string(url_.port)) +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key_ +
                              "\r\nSec-WebSocket-Version: 13\r\nUser-Agent: Zorvane\r\n";
        // A sub-protocol with a line break would smuggle headers of its own: it is left out.
        if (!subProtocol_.empty() && subProtocol_.find_first_of("\r\n") == std::string::npos)
            request += "Sec-WebSocket-Protocol: " + subProtocol_ + "\r\n";
        request += "\r\n";
        // The request can take over the send buffer because Send refuses data until kOpen, so no
        // frame can be waiting there.
        outgoing_.assign(request.begin(), request.end());
        outgoingSent_ = 0;
        stage_ = Stage::kAnswer;
    }
    if (stage_ == Stage::kAnswer) {
        // Runs on each pass through this stage, as the request may go out in several pieces.
        Push();
        if (stage_ == Stage::kFailed) return;
        if (!Pull()) {
            if (stage_ == Stage::kFailed) return;
            DebugConsole.Output("Socket(%d): Bad response (connection closed)\n", socketId_);
            return Fail();
        }
        WsUpgradeAnswer answer;
        // Until the parse succeeds the bytes stay in incoming_, and the next call parses them
        // again from the first one.
        if (!WebSocket_ParseUpgradeAnswer(incoming_.data.data(), incoming_.held, key_, &answer)) {
            // Headers that never end are a flood, not an answer.
            if (incoming_.held > kWebSocketHeaderLimit) {
                DebugConsole.Output("Socket(%d): Bad response (headers too long)\n", socketId_);
                return Fail();
            }
            return;
        }
        if (!answer.acceptable) {
            if (answer.status == 101) {
                DebugConsole.Output("Socket(%d): WebSocket upgrade failed (error code %u)\n", socketId_, 0u);
            } else {
                DebugConsole.Output("Socket(%d): Bad HTTP response code from server (%u)\n", socketId_,
                                    unsigned(answer.status));
                // Only the part of the body that has arrived by now is logged, line by line.
                const std::string body(incoming_.data.begin() + long(answer.headerBytes),
                                       incoming_.data.begin() + long(incoming_.held));
                size_t start = 0;
                while (start < body.size()) {
                    size_t end = body.find('\n', start);
                    if (end == std::string::npos) end = body.size();
                    DebugConsole.Output("%s\n", body.substr(start, end - start).c_str());
                    start = end + 1;
                }
            }
            return Fail();
        }
        // The server may send its first frames right behind the headers: these bytes are kept and
        // moved to the front for TakeMessage.
        incomingStart_ = answer.headerBytes;
        Compact();
        DebugConsole.Output("Socket(%d): WebSocket connection established\n", socketId_);
        stage_ = Stage::kOpen;
    }
}

// Returns 0 while connecting, 1 when open and 2 when failed, moving the handshake on as a side
// effect.
int32_t StreamWebSocketClient::PollState() {
    if (stage_ != Stage::kOpen && stage_ != Stage::kFailed) Advance();
    if (stage_ == Stage::kOpen) return 1;
    return stage_ == Stage::kFailed ? 2 : 0;
}

// Blocks until the connection opens or fails. A negative timeout waits without limit, zero makes
// one attempt, and a result of 0 means time ran out.
int32_t StreamWebSocketClient::Wait(int32_t timeoutMs) {
    const int64_t start = Timing_Time();
    for (;;) {
        const int32_t state = PollState();
        if (state != 0) return state;
        int waitMs = 10;
        if (timeoutMs >= 0) {
            const int64_t left = int64_t(timeoutMs) * 1000 - (Timing_Time() - start);
            if (left <= 0) return 0;
            // Rounded up to whole milliseconds: 2500 microseconds left gives 3. Rounding down
            // would turn the last fraction into polls of 0 ms, a busy loop.
            waitMs = int(std::min<int64_t>(10, (left + 999) / 1000));
        }
        // A finished connect shows as writable; the later stages mostly wait for the server's
        // bytes.
        pollfd p{fd_, short(stage_ == Stage::kConnecting ? POLLOUT : POLLIN), 0};
        ::poll(&p, 1, waitMs);
    }
}

// Appends one masked frame, as the protocol demands of a client, behind what is already queued.
// The payload must not lie inside the target vector, because the resize may move it.
void StreamWebSocketClient::QueueFrame(std::vector<uint8_t>& to, int opcode, const uint8_t* payload, size_t length) {
    uint8_t key[4];
    if (RAND_bytes(key, 4) != 1) WriteLE32(key, uint32_t(Timing_Time()));
    const size_t at = to.size();
    to.resize(at + WebSocket_FrameSize(length, true));
    WebSocket_WriteFrameTo(to.data() + at, opcode, payload, length, key);
}

bool StreamWebSocketClient::QueuePong(const uint8_t* payload, size_t length) {
    // The size includes the header: a ping of 125 bytes costs 131, with 2 bytes of header and 4 of
    // mask. The bound stops a peer that pings without reading from growing the queue forever.
    if (pongsOwed_.size() + WebSocket_FrameSize(length, true) > kWebSocketPongsOwedLimit) {
        Drop("pings answered past the bound: the peer reads nothing");
        return false;
    }
    QueueFrame(pongsOwed_, 10, payload, length);
    return true;
}

// True means the message was queued and the connection still stands, not that it has arrived; what
// the socket did not take goes out with later Push calls.
bool StreamWebSocketClient::Send(const uint8_t* bytes, size_t size, bool isText) {
    if (closed_) {
        DebugConsole.Output("Attempted to send packet on closed WebSocket\n");
        return false;
    }
    if (stage_ != Stage::kOpen) return false;
    if (size > kNetworkMaxMessage) {
        DebugConsole.Output("WebSocketSend: message of %zu bytes is too large\n", size);
        return false;
    }
    QueueFrame(outgoing_, isText ? 1 : 2, bytes, size);
    Push();
    return stage_ == Stage::kOpen;
}

// Handles frames until one message is complete, the peer closes or the held bytes run out. Control
// frames are dealt with on the way, and fragments stay in message_ between calls. False with the
// stage still open means only that there is no message now.
bool StreamWebSocketClient::TakeMessage(const uint8_t** bytes, size_t* size, bool* isText) {
    // The previous call handed out message_ itself, so it can be cleared only now.
    if (assembled_) {
        message_.Clear();
        assembled_ = false;
    }
    size_t used = incomingStart_;
    const uint8_t* out = nullptr;
    size_t outSize = 0;
    bool closeFrame = false;
    while (!out && !closeFrame) {
        WsFrameHeader h;
        const WsScan scan = WebSocket_ScanFrame(incoming_.data.data() + used, incoming_.held - used, &h);
        // used still points at the start of the partial frame, so it is scanned again once more
        // bytes are there.
        if (scan == WsScan::kIncomplete) break;
        if (scan == WsScan::kTooLarge) {
            Drop("frame too large");
            return false;
        }
        uint8_t* payload = incoming_.data.data() + used + h.headerSize;
        // Done in place, and only once per frame, because used moves past it directly afterwards.
        if (h.masked) WebSocket_Unmask(payload, h.length, h.key);
        const size_t length = size_t(h.length);
        used += h.headerSize + length;
        switch (h.opcode) {
            case 0:
            case 1:
            case 2:
                if (h.opcode != 0) {
                    // Continuation frames carry opcode 0, so text or binary must be remembered
                    // from the first frame.
                    messageText_ = h.opcode == 1;
                    message_.held = 0;
                    assembling_ = true;
                    if (h.fin) {
                        // A message in one frame is handed out where it lies.
                        assembling_ = false;
                        // Points into incoming_ without a copy, which is why Compact waits for the
                        // next Receive.
                        out = payload;
                        outSize = length;
                        break;
                    }
                } else if (!assembling_) {
                    Drop("continuation without a message");
                    return false;
                }
                // Bounds the sum of the fragments, which frames of modest size could otherwise
                // push up without end. A text frame of 3 bytes without fin and a continuation of 2
                // with it give one text message of 5.
                if (message_.held + length > kNetworkMaxMessage) {
                    Drop("message too large");
                    return false;
                }
                if (!message_.Reserve(message_.held + length)) {
                    Drop("more held than the budget allows");
                    return false;
                }
                if (length) std::memcpy(message_.data.data() + message_.held, payload, length);
                message_.held += length;
                if (h.fin) {
                    assembling_ = false;
                    assembled_ = true;
                    out = message_.data.data();
                    outSize = message_.held;
                }
                break;
            case 8:
                // The code is two bytes, high byte first: 03 E8 is 3 * 256 + 232 = 1000. The
                // payload may also be empty.
                if (length >= 2)
                    DebugConsole.Output("Socket(%d): Connection closed, error code %d.\n", socketId_,
                                        int(payload[0]) << 8 | payload[1]);
                else
                    DebugConsole.Output("Socket(%d): Connection closed, no error.\n", socketId_);
                closed_ = closeFrame = true;
                used = incoming_.held;  // what follows a close frame is dropped
                break;
            case 9:
                // The protocol limits control payloads to 125 bytes.
                if (length > 125) {
                    Drop("control frame too large");
                    return false;
                }
                if (!QueuePong(payload, length)) return false;
                break;
            case 10: break;
            default: {
                // used is already past this frame, so its sizes are subtracted to get back to the
                // first header byte.
                DebugConsole.Output("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n",
                                    socketId_, h.opcode, unsigned(incoming_.data[used - h.headerSize - length]),
                                    int(incoming_.held - used));
                Drop("unknown opcode");
                return false;
            }
        }
    }
    // Stored even without a message, so that pings and fragments already handled are not read
    // twice.
    incomingStart_ = used;
    if (!out) return false;
    *bytes = out;
    *size = outSize;
    *isText = messageText_;
    return true;
}

// Hands out at most one message per call, so callers repeat it until it returns false. Messages
// already held come before new reads, which keeps incoming_ from growing while the caller catches
// up.
bool StreamWebSocketClient::Receive(const uint8_t** bytes, size_t* size, bool* isText) {
    if (stage_ != Stage::kOpen) return false;
    // The bytes handed out by the last call may go now.
    Compact();
    Push();
    if (stage_ != Stage::kOpen) return false;
    if (TakeMessage(bytes, size, isText)) {
        // Sends the pongs queued on the way. Should this drop the connection, Fail leaves
        // incoming_ and message_ alone, so the message just handed out stays readable.
        Push();
        return true;
    }
    if (closed_) return false;
    if (!Pull()) {
        if (stage_ != Stage::kOpen) return false;
        // The peer closed the stream without a close frame, or reset it.
        closed_ = true;
        // Data that came in before the end is still delivered; further messages come out of later
        // calls, through the first TakeMessage above.
        return TakeMessage(bytes, size, isText);
    }
    const bool got = TakeMessage(bytes, size, isText);
    if (stage_ == Stage::kOpen) Push();
    return got;
}
