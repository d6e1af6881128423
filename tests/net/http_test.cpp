// The HTTP built-ins end to end against a loopback server the test runs itself: text, file and
// buffer results through the async event with the response-header map, request bodies and
// headers as the server saw them, refused header text, caps, redirects and certificate checks.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include "runner/ds/ds_core.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_builtins.h"
#include "runner/net/http_client.h"
#include "runner/instance/frame_passes.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/thread.h"
#include "runner/script/memory/mutex.h"
#include "tests/file/file_fixture.h"

namespace http_test {

// One HTTP/1.1 exchange per connection on 127.0.0.1; the handler answers by path.
class LoopbackServer {
public:
    // The headers text starts after the request line and ends before the blank line, so tests
    // search it for whole "Name: value" lines.
    struct Request {
        std::string method, path, headers, body;
    };
    LoopbackServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left 0 in the zeroed address, so the system picks a free one, and
        // getsockname then tells which. Test programs that run side by side therefore don't
        // collide.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Listening starts before the thread does: a client that connects as soon as the
        // constructor returns waits in the backlog until Serve accepts it.
        listen(fd_, 16);
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters. stop_ ends a running Stream loop, shutdown wakes a thread blocked in
    // accept, which then fails and lets Serve return, and the join comes last. A handler still
    // asleep in "/silent" delays the join by what is left of its 2.5 seconds.
    ~LoopbackServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy made under the lock, because the server thread may be appending at the same
    // time.
    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Content-Length is taken from the body, so the two agree. Each line in extraHeaders must
    // carry its own line end, because the blank line that closes the headers follows it directly.
    static std::string Response(int status, const std::string& extraHeaders, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }
    // Picks the answer by path alone; the method matters just to "/echo", which sends it back with
    // the headers and body. Paths not listed get a 500 with a body, so a mistyped path shows up in
    // the checks.
    std::string Answer(const Request& r) {
        if (r.path == "/text")
            return Response(200, "Set-Cookie: first=1\r\nSet-Cookie: second=2\r\nX-Kind: greeting\r\n", "hello there");
        if (r.path == "/empty") return Response(200, "", "");
        if (r.path == "/missing") return Response(404, "", "nope");
        if (r.path == "/echo") return Response(200, "", r.method + "\n" + r.headers + "\n" + r.body);
        if (r.path == "/big") return Response(200, "", std::string(5000, 'b'));
        // No length announced: the cap is only met while the body arrives.
        if (r.path == "/unsized") return "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n" + std::string(5000, 'u');
        if (r.path == "/silent") {
            // This sleeps on the server's one thread, so connections made meanwhile wait until it
            // is over.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            return Response(200, "", "late");
        }
        // The number is the count of redirects still to come. For "/hop/3", substr(5) gives "3"
        // and the answer points to "/hop/2"; "/hop/0" is reached after three redirects and answers
        // "arrived".
        if (r.path.rfind("/hop/", 0) == 0) {
            const int left = std::stoi(r.path.substr(5));
            if (left == 0) return Response(200, "", "arrived");
            return Response(302, "Location: /hop/" + std::to_string(left - 1) + "\r\n", "");
        }
        return Response(500, "", "unknown");
    }
    // Connections are served one after another on this thread. A failed accept, as when the
    // destructor shuts the socket down, ends the loop.
    void Serve() {
        while (!stop_) {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string in;
            char chunk[4096];
            size_t headerEnd = std::string::npos;
            // A request can arrive in several pieces, so reading goes on until the blank line is
            // found. The last piece may already hold the start of the body, which is kept in the
            // same string.
            while (headerEnd == std::string::npos) {
                const ssize_t n = recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                in.append(chunk, size_t(n));
                headerEnd = in.find("\r\n\r\n");
            }
            if (headerEnd == std::string::npos) {
                close(client);
                continue;
            }
            Request r;
            const std::string head = in.substr(0, headerEnd);
            const size_t firstSpace = head.find(' ');
            r.method = head.substr(0, firstSpace);
            // The path lies between the first two spaces. In "GET /text HTTP/1.1" these are at 3
            // and 9, and 9 - 3 - 1 = 5 characters give "/text".
            r.path = head.substr(firstSpace + 1, head.find(' ', firstSpace + 1) - firstSpace - 1);
            r.headers = head.substr(head.find("\r\n") + 2);
            size_t contentLength = 0;
            const size_t at = head.find("Content-Length: ");
            // Sixteen is the length of "Content-Length: " with its space; stoul stops at the line
            // end after the digits. Without the header the length stays 0 and no further body is
            // awaited.
            if (at != std::string::npos) contentLength = std::stoul(head.substr(at + 16));
            r.body = in.substr(headerEnd + 4);
            // Reads what the header pieces did not already bring. A client that closes early ends
            // the loop, and the shorter body is recorded as it is.
            while (r.body.size() < contentLength) {
                const ssize_t n = recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                r.body.append(chunk, size_t(n));
            }
            {
                // The request is recorded before any answer goes out, so a test that has received
                // the response's event finds the request in Requests().
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(r);
            }
            // These two bodies are sent piece by piece over time, so they can't go through Answer,
            // which builds a whole response as one string.
            if (r.path == "/trickle" || r.path == "/endless") {
                Stream(client, r.path == "/trickle");
                close(client);
                continue;
            }
            // "/connection" is handled here because its answer depends on the socket itself, which
            // Answer is not given.
            const std::string out = r.path == "/connection" ? Response(200, "", ClientEnd(client)) : Answer(r);
            // MSG_NOSIGNAL turns a client that has hung up into a failed send. Tests that hit a
            // cap or a timeout close early, and a SIGPIPE would end the whole test program.
            send(client, out.data(), out.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    // "/connection": the client is this process, and its end of the connection is told:
    // "close-on-exec" or "inherited" (by a program the process starts).
    static std::string ClientEnd(int client) {
        sockaddr_in peer{}, own{};
        socklen_t length = sizeof peer;
        getpeername(client, reinterpret_cast<sockaddr*>(&peer), &length);
        // Walks this process's descriptors past the three standard streams, looking for the socket
        // whose own address and port equal the peer's of the accepted one. The accepted socket is
        // skipped, as it is the server's end.
        for (int fd = 3; fd < 1024; ++fd) {
            // getsockname overwrites the length with the size it found, so it is set again for
            // each descriptor.
            length = sizeof own;
            if (fd == client || getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) != 0 || own.sin_family != AF_INET ||
                own.sin_port != peer.sin_port || own.sin_addr.s_addr != peer.sin_addr.s_addr)
                continue;
            return (fcntl(fd, F_GETFD) & FD_CLOEXEC) ? "close-on-exec" : "inherited";
        }
        return "not found";
    }

    // "/trickle": a body of 50 bytes at ten a second; "/endless": chunks of 64 KiB that never
    // end. Both stop when the client goes.
    void Stream(int client, bool trickle) {
        const std::string head = trickle ? "HTTP/1.1 200 X\r\nContent-Length: 50\r\nConnection: close\r\n\r\n"
                                         : "HTTP/1.1 200 X\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        if (send(client, head.data(), head.size(), MSG_NOSIGNAL) <= 0) return;
        // A chunk's size is written in hexadecimal: 10000 is 65536, the number of 'e' bytes that
        // follow.
        const std::string chunk = "10000\r\n" + std::string(65536, 'e') + "\r\n";
        // The trickle ends after 50 single bytes, matching its announced length, about 5 seconds
        // in all. The endless body runs until a send fails or the server is stopped.
        for (int i = 0; !stop_ && (!trickle || i < 50); ++i) {
            const std::string& piece = trickle ? std::string(1, 't') : chunk;
            if (send(client, piece.data(), piece.size(), MSG_NOSIGNAL) <= 0) return;
            if (trickle) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Written by the thread that destroys the server and read by the serving thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards requests_, which the serving thread fills and the test thread copies.
    std::mutex mutex_;
    std::vector<Request> requests_;
};

// An event as the script saw it: its subtype and its map's entries as text.
struct Event {
    int32_t subtype = 0;
    // Numbers are held as their "%g" text, so tests compare "200" or "-1" rather than a double.
    std::map<std::string, std::string> values;
    std::map<std::string, std::string> headers;  // the "response_headers" map
};

// Filled by the hook that SetUp installs and emptied at the start of each test. Events stay in it
// for the whole test, progress ones included.
std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

// Copies the map into plain strings while the event runs, because the async pass frees the event's
// map afterwards. An index with no map behind it gives an empty result.
std::map<std::string, std::string> Snapshot(int32_t index) {
    std::map<std::string, std::string> out;
    CDS_Map* map = DsMap_Get(index);
    if (!map) return out;
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
        const std::string key = RValue_StringText(n->key) ? RValue_StringText(n->key) : "";
        if (n->value.Kind() == VALUE_STRING) {
            out[key] = RValue_StringText(n->value) ? RValue_StringText(n->value) : "";
        } else {
            char text[64];
            // "%g" keeps six significant digits: 200 reads "200", but 1048576 would read
            // "1.04858e+06". Sizes compared as text should stay below a million.
            std::snprintf(text, sizeof text, "%g", n->value.real);
            out[key] = text;
        }
    }
    return out;
}

// Joins the pieces of an end-to-end run: a test starts a request through a built-in, the request
// talks to the loopback server, and WaitFor runs async passes until the hook below has recorded
// the final event.
class HttpTest : public FileAreaTest {
protected:
    void SetUp() override {
        Http_Install();
        FileAreaTest::SetUp();
        AsyncRequests_Reset();
        Events().clear();
        // The limits are one shared object that tests change in place. They go back to their
        // defaults here and in TearDown, so a cap of 100 bytes in one test does not reach the
        // next.
        HttpTransport_Limits() = HttpTransportLimits{};
        g_AsyncPassHooks.reapThreads = HttpRequest_ReapThreads;
        g_AsyncPassHooks.deliverRequests = AsyncRequests_Deliver;
        // This hook sees each event of the pass while its map is still live, which makes it the
        // place to take the snapshot.
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t subtype) {
            Event e;
            e.subtype = subtype;
            e.values = Snapshot(g_DsAsyncEventMap);
            // Progress events come without the header map, so it is followed just when its entry
            // exists. The entry holds the map's index as text.
            if (e.values.count("response_headers"))
                e.headers = Snapshot(int32_t(std::stod(e.values["response_headers"])));
            Events().push_back(e);
        };
    }
    void TearDown() override {
        // Requests are dropped first, while the buffers and maps that their records refer to still
        // exist. The server is a member and goes later, after TearDown.
        AsyncRequests_Reset();
        g_AsyncPassHooks = AsyncPassHooks{};
        HttpTransport_Limits() = HttpTransportLimits{};
        Http_SetScriptsUseHttp(false);
        Buffer_DestroyAll();
        // The async event maps and their header maps.
        Ds_DestroyAll();
        FileAreaTest::TearDown();
    }

    // Runs async passes until the request's final event (not a progress one) has arrived, or
    // some 30 s have passed: a bound on a hang, which a loaded machine's request never meets.
    Event WaitFor(double id) {
        for (int pass = 0; pass < 6000; ++pass) {
            Run_AsyncEvents();
            // All events so far are searched, not just the latest pass's, so requests may be
            // waited for in any order, even when their events came during an earlier wait. The
            // "http_status" entry tells a final event from a progress one.
            for (const Event& e : Events())
                if (e.values.count("id") && std::stod(e.values.at("id")) == id && e.values.count("http_status"))
                    return e;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // ASSERT macros can't be used in a function that returns a value. The failure is recorded
        // and an empty event returned, on which a test's at() lookups then throw.
        ADD_FAILURE() << "no event for request " << id;
        return {};
    }

    // Each test gets its own server, so the request list it reads holds that test's requests
    // alone.
    LoopbackServer server;
};

TEST_F(HttpTest, TextResultCarriesBodyStatusAndTheFirstOfRepeatedHeaders) {
    const double id = Number("http_get", {Str(server.Url("/text"))});
    // A refused request answers -1; stopping here avoids waiting the full 30 seconds for an event
    // that can't come.
    ASSERT_GE(id, 0);
    const Event e = WaitFor(id);
    EXPECT_EQ(e.subtype, 62);
    EXPECT_EQ(e.values.at("result"), "hello there");
    EXPECT_EQ(e.values.at("url"), server.Url("/text"));
    EXPECT_EQ(e.values.at("http_status"), "200");
    EXPECT_EQ(e.values.at("status"), "0");
    EXPECT_EQ(e.headers.at("X-Kind"), "greeting");
    // The server sends Set-Cookie twice, "first=1" and then "second=2"; a map that let later
    // values overwrite earlier ones would hold the second.
    EXPECT_EQ(e.headers.at("Set-Cookie"), "first=1");
    EXPECT_EQ(e.headers.count("HTTP/1.1 200 X"), 0u);
    // The header map outlives the event: the script owns it.
    EXPECT_NE(DsMap_Get(int32_t(std::stod(e.values.at("response_headers")))), nullptr);
}

// A transfer's connection is close-on-exec: no program the runner starts meanwhile holds it.
TEST_F(HttpTest, ATransfersConnectionIsNoProgramsTheRunnerStarts) {
    const double id = Number("http_get", {Str(server.Url("/connection"))});
    EXPECT_EQ(WaitFor(id).values.at("result"), "close-on-exec");
}

// The two fields are independent: "status" tells whether a body was received, "http_status" what
// the server answered. So a 200 can come with -1, and a 404 with 0.
TEST_F(HttpTest, StatusAndFailureCases) {
    struct Case {
        const char* path;
        const char* httpStatus;
        const char* status;
    } cases[] = {
        {"/empty", "200", "-1"},    // an empty body counts as failure even with 200
        {"/missing", "404", "0"},   // a body came back
    };
    for (const Case& c : cases) {
        const double id = Number("http_get", {Str(server.Url(c.path))});
        const Event e = WaitFor(id);
        EXPECT_EQ(e.values.at("http_status"), c.httpStatus) << c.path;
        EXPECT_EQ(e.values.at("status"), c.status) << c.path;
    }
}

TEST_F(HttpTest, UnreachableHostDeliversFailureWithStatus200) {
    // A port that was just free: nothing listens there.
    int port;
    {
        // The server lives for this block alone. Once it is destroyed nothing listens on its port,
        // and a connection is refused at once instead of timing out.
        LoopbackServer gone;
        port = std::stoi(gone.Url("").substr(17));
    }
    const double id = Number("http_get", {Str("http://127.0.0.1:" + std::to_string(port) + "/")});
    const Event e = WaitFor(id);
    EXPECT_EQ(e.values.at("status"), "-1");
    // A record starts out with an HTTP status of 200, and with no response there is nothing to
    // replace it. Scripts must tell this failure by "status".
    EXPECT_EQ(e.values.at("http_status"), "200");
}

TEST_F(HttpTest, UrlsWithoutTheExactPrefixStartNothing) {
    for (const char* url : {"HTTP://127.0.0.1/", "ftp://127.0.0.1/", "127.0.0.1/text", "file:///etc/passwd", ""}) {
        EXPECT_EQ(Number("http_get", {Str(url)}), -1) << url;
        EXPECT_EQ(Number("http_post_string", {Str(url), Str("a=1")}), -1) << url;
    }
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
}

TEST_F(HttpTest, ConsecutiveRequestsTakeConsecutiveIds) {
    const double a = Number("http_get", {Str(server.Url("/text"))});
    const double b = Number("http_get", {Str(server.Url("/text"))});
    EXPECT_EQ(b, a + 1);
    // Both are waited for so that neither transfer is still running when the test ends.
    WaitFor(a);
    WaitFor(b);
}

TEST_F(HttpTest, FileResultWritesTheBodyIntoTheSaveArea) {
    const double id = Number("http_get_file", {Str(server.Url("/text")), Str("downloads/greeting.txt")});
    const Event e = WaitFor(id);
    EXPECT_EQ(e.values.at("status"), "0");
    // For a file request "result" is the full path of the written file, not the body. The name was
    // given relative to the save area, with a folder that the test does not make.
    EXPECT_EQ(e.values.at("result"), save + "downloads/greeting.txt");
    EXPECT_EQ(Read(save + "downloads/greeting.txt"), "hello there");
}

TEST_F(HttpTest, FileResultOfAFailedTransferLeavesTheOldFile) {
    std::filesystem::create_directories(save);
    std::ofstream(save + "kept.txt") << "old";
    // Past the file's own cap: a body announced as too large, and one that never ends.
    HttpTransport_Limits().maxFileBytes = 100;
    // "/big" announces 5000 bytes against a cap of 100, so its size is known to be too large from
    // the headers.
    EXPECT_EQ(WaitFor(Number("http_get_file", {Str(server.Url("/big")), Str("kept.txt")})).values.at("status"), "-1");
    // 4 MiB is 64 chunks of 65536 bytes. "/endless" announces no length, so this cap is passed
    // while the body arrives, after part of it has already been received.
    HttpTransport_Limits().maxFileBytes = size_t(4) << 20;
    const Event endless = WaitFor(Number("http_get_file", {Str(server.Url("/endless")), Str("kept.txt")}));
    EXPECT_EQ(endless.values.at("status"), "-1");
    EXPECT_NE(endless.values.at("error").find("over the limit"), std::string::npos) << endless.values.at("error");
    EXPECT_EQ(Read(save + "kept.txt"), "old");
    // What had arrived went with the transfer: only the old file is there.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(save)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.txt"});
}

// A body stored into a file is written as it arrives: the cap on bodies held in memory does not
// apply to it.
TEST_F(HttpTest, AFileDownloadLargerThanTheMemoryCapGoesToItsFileWhole) {
    // The memory cap is set well below the 5000 bytes of "/big", while the file cap keeps its
    // default. The same body must then succeed as a file and fail as text.
    HttpTransport_Limits().maxBodyBytes = 1000;
    const Event e = WaitFor(Number("http_get_file", {Str(server.Url("/big")), Str("big.txt")}));
    EXPECT_EQ(e.values.at("status"), "0");
    EXPECT_EQ(Read(save + "big.txt"), std::string(5000, 'b'));
    // A body for the game to hold is still cut at that cap.
    EXPECT_EQ(WaitFor(Number("http_get", {Str(server.Url("/big"))})).values.at("status"), "-1");
}

// A server that keeps sending, slowly enough to pass the low-speed check, is cut by the bound on
// the whole request.
TEST_F(HttpTest, AWholeRequestIsBoundedInTime) {
    // The server sends about ten bytes a second, above this floor of one, so the speed check lets
    // it pass. The whole body would take 5 seconds, which leaves the one-second request bound to
    // end it.
    HttpTransport_Limits().lowSpeedBytesPerSecond = 1;
    HttpTransport_Limits().requestTimeoutSeconds = 1;
    const Event e = WaitFor(Number("http_get", {Str(server.Url("/trickle"))}));
    EXPECT_EQ(e.values.at("status"), "-1");
    EXPECT_NE(e.values.at("error").find("timed out"), std::string::npos) << e.values.at("error");
}

// The async pass takes "HttpMutex" every frame: a request thread stores its body without it,
// so a large body (or its last growth before the cap) never holds the frame.
TEST_F(HttpTest, TheBodyIsStoredWithoutTheLockTheAsyncPassTakes) {
    // Stands in for the network so that the test decides when the body comes: it reports the
    // headers, waits for go, then hands over one mebibyte in a single call.
    class Held final : public HttpTransport {
    public:
        bool Perform(const HttpTransportRequest&, HttpTransportSink& sink, std::string&) override {
            // A length of -1 means that none was announced.
            sink.OnResponse(200, "HTTP/1.1 200 OK\r\n", -1);
            responded = true;
            while (!go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::string megabyte(size_t(1) << 20, 'm');
            sink.OnData(megabyte.data(), megabyte.size());
            return true;
        }
        std::atomic<bool> responded{false}, go{false};
    } held;
    // The transport is a local object used by the request's thread. The request must be finished
    // and the transport unset before the function returns.
    Http_SetTransport(&held);
    const double id = Number("http_get", {Str(server.Url("/held"))});
    while (!held.responded.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    HTTP_REQ_CONTEXT_WIN32* record = nullptr;
    for (HTTP_REQ_CONTEXT* r = AsyncRequests_Head(); r; r = r->next)
        if (r->id == int32_t(id)) record = static_cast<HTTP_REQ_CONTEXT_WIN32*>(r);
    ASSERT_NE(record, nullptr);
    {
        // As the async pass holds it.
        MutexLock http(Async_HttpMutex());
        // The body is released while this thread holds the lock. If storing it needed the same
        // lock, bodyBytes would stay short, the loop would run out after its 20000 waits, and the
        // check below would fail.
        held.go = true;
        for (int i = 0; i < 20000 && record->bodyBytes.load() < (int64_t(1) << 20); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(record->bodyBytes.load(), int64_t(1) << 20);
    }
    // Waiting starts after the block has given the lock back, since the async pass takes it too.
    EXPECT_EQ(WaitFor(id).values.at("result").size(), size_t(1) << 20);
    Http_SetTransport(nullptr);
}

// A request whose thread runs out of memory (its transport's allocation refused) ends that thread
// alone, named to the main thread, which ends the game for want of memory: it ended the process
// in std::terminate.
TEST_F(HttpTest, ARequestThreadThatRunsOutOfMemoryEndsAloneAndIsNamed) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The "threadsafe" style runs the test program afresh for the child instead of carrying on
    // from a bare fork. That matters here because the loopback server's thread is already running.
    // The previous style is put back at the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 when the failed thread was named "Http Request",
    // 1 for another name or none within the wait. Ending by std::terminate gives neither, so that
    // fails as well. _Exit leaves without running destructors.
    EXPECT_EXIT(
        {
            class Refused final : public HttpTransport {
            public:
                bool Perform(const HttpTransportRequest&, HttpTransportSink&, std::string&) override { throw std::bad_alloc(); }
            } refused;
            Http_SetTransport(&refused);
            Number("http_get", {Str(server.Url("/text"))});
            for (int pass = 0; pass < 6000 && !Thread_RanOutOfMemory(); ++pass)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const char* named = Thread_RanOutOfMemory();
            std::_Exit(named && std::strcmp(named, "Http Request") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(HttpTest, PostSendsTheBodyAsAForm) {
    const double id = Number("http_post_string", {Str(server.Url("/echo")), Str("name=value&x=1")});
    // The event's contents don't matter here; its arrival shows that the server has read and
    // recorded the request.
    WaitFor(id);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "name=value&x=1");
    EXPECT_NE(requests[0].headers.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
}

TEST_F(HttpTest, RequestWithABufferBodyHonoursALowerContentLength) {
    const int32_t buffer = Buffer_Create(100, BUFFER_FIXED, 1);
    ByteBuffer* b = Buffer_Get(buffer);
    for (int i = 0; i < 100; ++i) b->data[i] = uint8_t('a' + i % 26);
    // The bytes were written straight into the buffer's memory, which does not move its used size,
    // so that is set by hand.
    b->usedSize = 100;
    const char* keys[2] = {"Content-Length", "X-Mode"};
    // The buffer holds 100 bytes but the header asks for 10, so the body is cut to its first ten,
    // "abcdefghij", and the announced length agrees with it.
    const char* texts[2] = {"10", "test"};
    const double reals[2] = {0, 0};
    const int32_t headers = DsMap_CreateFromPairs(2, keys, reals, texts);
    const double id = Number("http_request", {Str(server.Url("/echo")), Str("PUT"), Num(headers), Num(buffer)});
    const Event e = WaitFor(id);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].body, "abcdefghij");
    EXPECT_NE(requests[0].headers.find("Content-Length: 10"), std::string::npos);
    EXPECT_NE(requests[0].headers.find("X-Mode: test"), std::string::npos);
    EXPECT_EQ(e.values.at("status"), "0");
}

TEST_F(HttpTest, RequestWithAnEmptyBufferReceivesTheResponseIntoIt) {
    // A buffer with nothing in it, passed as the body, serves as the place for the response.
    const int32_t buffer = Buffer_Create(0, BUFFER_GROW, 1);
    const double id = Number("http_request", {Str(server.Url("/text")), Str("GET"), Num(-1), Num(buffer)});
    // The request counts as a user of the buffer from the moment of the call until delivery, after
    // which the count is back at 0.
    EXPECT_EQ(Buffer_Get(buffer)->userCount, 1);
    const Event e = WaitFor(id);
    // With a buffer as target, "result" is the number of bytes stored, here the 11 of "hello
    // there", and the text itself is in the buffer.
    EXPECT_EQ(e.values.at("result"), "11");
    EXPECT_EQ(e.values.at("contentLength"), "11");
    EXPECT_EQ(e.values.at("sizeDownloaded"), "11");
    EXPECT_EQ(e.values.at("status"), "0");
    ByteBuffer* b = Buffer_Get(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data), size_t(b->usedSize)), "hello there");
    // The position is left after the received bytes, so a script that reads the buffer from its
    // start has to seek back first.
    EXPECT_EQ(b->position, 11);
    EXPECT_EQ(b->userCount, 0);
}

TEST_F(HttpTest, RequestWithACookieEntrySendsThatCookie) {
    const char* keys[1] = {"cookie"};
    const char* texts[1] = {"session=abc"};
    const double reals[1] = {0};
    const int32_t headers = DsMap_CreateFromPairs(1, keys, reals, texts);
    const double id = Number("http_request", {Str(server.Url("/echo")), Str("GET"), Num(headers), Num(-1)});
    WaitFor(id);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The name goes out as the script wrote it, in lower case.
    EXPECT_NE(requests[0].headers.find("cookie: session=abc"), std::string::npos);
}

// A line break inside a name or value would end the header line early: "a\r\nX-Injected: 1" would
// reach the server as two headers. A lone "\n" in a name and a lone "\r" at the end of a value are
// refused as well, before a record is made.
TEST_F(HttpTest, HeaderTextWithLineBreaksIsRefused) {
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {{"X-Ok", "a\r\nX-Injected: 1"}, {"X-Bad\nName", "v"}, {"X-Ok", "tail\r"}};
    for (const Case& c : cases) {
        const char* keys[1] = {c.name};
        const char* texts[1] = {c.value};
        const double reals[1] = {0};
        const int32_t headers = DsMap_CreateFromPairs(1, keys, reals, texts);
        EXPECT_EQ(Number("http_request", {Str(server.Url("/echo")), Str("GET"), Num(headers), Str("body")}), -1)
            << c.name;
    }
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
}

TEST_F(HttpTest, RedirectsAreFollowedUpToTheLimit) {
    // With a limit of 3, "/hop/3" goes through 2 and 1 to 0 and arrives on its third redirect.
    // "/hop/4" needs a fourth and fails, so the pair pins the limit from both sides.
    HttpTransport_Limits().maxRedirects = 3;
    const Event near = WaitFor(Number("http_get", {Str(server.Url("/hop/3"))}));
    EXPECT_EQ(near.values.at("result"), "arrived");
    const Event far = WaitFor(Number("http_get", {Str(server.Url("/hop/4"))}));
    EXPECT_EQ(far.values.at("status"), "-1");
}

TEST_F(HttpTest, BodiesPastTheCapFailWithNothingDelivered) {
    HttpTransport_Limits().maxBodyBytes = 1000;
    // One path announces its 5000 bytes and the other does not, so the cap is tested both against
    // the headers and against the bytes as they arrive. Both must end with the same kind of event.
    for (const char* path : {"/big", "/unsized"}) {
        const Event e = WaitFor(Number("http_get", {Str(server.Url(path))}));
        EXPECT_EQ(e.values.at("status"), "-1") << path;
        EXPECT_EQ(e.values.at("result"), "") << path;
        EXPECT_NE(e.values.at("error").find("InternetReadFile"), std::string::npos) << path;
    }
    // The same holds for a buffer target: the part received before the cap was met is not copied
    // into it, and its used size stays 0.
    const int32_t buffer = Buffer_Create(0, BUFFER_GROW, 1);
    const Event e = WaitFor(Number("http_request", {Str(server.Url("/unsized")), Str("GET"), Num(-1), Num(buffer)}));
    EXPECT_EQ(e.values.at("status"), "-1");
    EXPECT_EQ(e.values.at("sizeDownloaded"), "0");
    EXPECT_EQ(Buffer_Get(buffer)->usedSize, 0);
}

// A server that takes the connection and says nothing frees the request once the low-speed
// limit runs out, and the event says it timed out.
TEST_F(HttpTest, SilentServersTimeOut) {
    // The server stays quiet for 2.5 seconds, well past this one-second limit.
    HttpTransport_Limits().lowSpeedSeconds = 1;
    const Event e = WaitFor(Number("http_get", {Str(server.Url("/silent"))}));
    EXPECT_EQ(e.values.at("status"), "-1");
    EXPECT_NE(e.values.at("error").find("InternetConnect: Operation too slow"), std::string::npos) << e.values.at("error");
    // The server's one thread is still asleep over the abandoned request, so the next one waits
    // more than a second for its answer. Under the old limit it could time out as well.
    HttpTransport_Limits().lowSpeedSeconds = 60;
    const Event good = WaitFor(Number("http_get", {Str(server.Url("/text"))}));
    // A successful event has no "error" entry at all, so scripts can test for its presence.
    EXPECT_EQ(good.values.count("error"), 0u);
}

TEST_F(HttpTest, TheNinthRequestWaitsForAFreeThread) {
    // A transport that holds every exchange until released, so the pool stays full.
    class Gate final : public HttpTransport {
    public:
        // The cancel check lets a dropped request leave this loop even when the gate was not
        // opened, as when an earlier assertion ends the test.
        bool Perform(const HttpTransportRequest&, HttpTransportSink& sink, std::string&) override {
            while (!open.load() && !sink.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sink.OnResponse(200, "HTTP/1.1 200 OK\r\n", 2);
            sink.OnData("ok", 2);
            return true;
        }
        std::atomic<bool> open{false};
    } gate;
    Http_SetTransport(&gate);
    std::vector<double> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(Number("http_get", {Str(server.Url("/text"))}));
    // Eight of the nine requests hold a thread, all blocked at the gate, so the counts can be read
    // without racing against requests that finish.
    EXPECT_EQ(HttpRequest_RunningCount(), 8);
    int32_t waiting = 0;
    for (HTTP_REQ_CONTEXT* r = AsyncRequests_Head(); r; r = r->next)
        if (r->status == HTTP_STATE_WAITING_GET) ++waiting;
    // The ninth already has its id and its record in the list; it is just not running yet.
    EXPECT_EQ(waiting, 1);
    gate.open = true;
    // Opening the gate ends the first eight, and the ninth then gets its turn. An event for each
    // id shows that the waiting request was started and not lost.
    for (double id : ids) EXPECT_EQ(WaitFor(id).values.at("result"), "ok");
    Http_SetTransport(nullptr);
}

TEST_F(HttpTest, ProgressIsReportedWhileTheBodyArrives) {
    // Headers have come, the body has not finished: the pass reports progress, not the result.
    class Slow final : public HttpTransport {
    public:
        bool Perform(const HttpTransportRequest&, HttpTransportSink& sink, std::string&) override {
            sink.OnResponse(200, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n", 4);
            sink.OnData("ab", 2);
            // Set after the first two bytes were handed over, so a pass run once this is seen
            // finds exactly 2 of 4 bytes.
            started = true;
            while (!finish.load() && !sink.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sink.OnData("cd", 2);
            return true;
        }
        std::atomic<bool> started{false}, finish{false};
    } slow;
    Http_SetTransport(&slow);
    const double id = Number("http_get", {Str(server.Url("/slow"))});
    while (!slow.started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Run_AsyncEvents();
    ASSERT_EQ(Events().size(), 1u);
    // This refers into the event list, which may move its elements when later passes add to it. It
    // must not be read after the WaitFor below.
    const Event& progress = Events()[0];
    EXPECT_EQ(progress.subtype, 62);
    EXPECT_EQ(progress.values.at("id"), std::to_string(int(id)));
    EXPECT_EQ(progress.values.at("status"), "1");
    EXPECT_EQ(progress.values.at("contentLength"), "4");
    EXPECT_EQ(progress.values.at("sizeDownloaded"), "2");
    // The missing "result" is how a script tells that the transfer is still under way; "status" is
    // 1 meanwhile.
    EXPECT_EQ(progress.values.count("result"), 0u);
    slow.finish = true;
    EXPECT_EQ(WaitFor(id).values.at("result"), "abcd");
    Http_SetTransport(nullptr);
}

TEST_F(HttpTest, ABufferDeletedWhileItsRequestRunsTakesNothing) {
    const int32_t buffer = Buffer_Create(0, BUFFER_GROW, 1);
    const double id = Number("http_request", {Str(server.Url("/text")), Str("GET"), Num(-1), Num(buffer)});
    // Freed before any pass has run, so delivery finds the buffer gone whether or not the transfer
    // has finished by then.
    Buffer_Free(buffer);
    const Event e = WaitFor(id);
    // Nothing was stored, so the result is 0, while "sizeDownloaded" still counts the 11 bytes
    // that came over the network.
    EXPECT_EQ(e.values.at("result"), "0");
    EXPECT_EQ(e.values.at("sizeDownloaded"), "11");
}

TEST_F(HttpTest, RequestErrorsAreLoggedOnlyOnceScriptsUseHttp) {
    int port;
    {
        LoopbackServer gone;
        port = std::stoi(gone.Url("").substr(17));
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    struct Case {
        bool scripts;
        bool logged;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        // The same failing request is made with the switch off and then on, so the switch alone
        // accounts for the difference in output.
        Http_SetScriptsUseHttp(c.scripts);
        // Capturing begins before the request starts, so an error reported at any moment up to the
        // final event is caught. Both streams are joined, and the test does not depend on which
        // one carries the line.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The request is started by a direct call, not through a built-in, and the id it returns
        // is waited for like any other.
        WaitFor(LoadSave_HttpGet(url.c_str(), -1, Http_TextResult, nullptr, nullptr));
        const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("HttpError:") != std::string::npos, c.logged) << c.scripts;
    }
}

TEST_F(HttpTest, CrossOriginBuiltinsAnswerConstants) {
    EXPECT_EQ(Text("http_get_request_crossorigin"), "");
    EXPECT_EQ(Call("http_set_request_crossorigin", {Str("use-credentials")}).Kind(), uint32_t(VALUE_UNDEFINED));
}

TEST_F(HttpTest, NothingRunsUnderTheWallpaperSwitch) {
    // The options are global and outlive the test, so the whole set is saved here and put back at
    // the end.
    const RunnerOptions saved = g_RunnerOptions;
    g_RunnerOptions.wallpaper = true;
    // The arguments are ones the built-ins would otherwise accept, so the wallpaper message can't
    // be mistaken for a complaint about arguments.
    const std::vector<std::pair<const char*, std::vector<RValue>>> calls = {
        {"http_get", {Str(server.Url("/text"))}},
        {"http_get_file", {Str(server.Url("/text")), Str("out.txt")}},
        {"http_post_string", {Str(server.Url("/text")), Str("a=1")}},
        {"http_request", {Str(server.Url("/text")), Str("GET"), Num(-1), Str("")}},
        {"http_get_request_crossorigin", {}},
        {"http_set_request_crossorigin", {Str("x")}},
    };
    for (const auto& [name, args] : calls)
        EXPECT_EQ(Error(name, args), std::string("Error :: ") + name + " invalid in a Live Wallpaper\n");
    EXPECT_EQ(AsyncRequests_Head(), nullptr);  // no request was made
    g_RunnerOptions = saved;
}

// TLS against a server with a certificate the test makes itself: refused unless the test's own
// authority file is named.
class TlsServer {
public:
    // Makes the certificate, finds a port, starts the server process and waits until it accepts
    // connections. Any step that fails leaves ready false, on which the test skips itself.
    explicit TlsServer(const std::string& folder) {
        cert = folder + "cert.pem";
        const std::string key = folder + "key.pem";
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -addext "
                                 "subjectAltName=IP:127.0.0.1 -days 1 -keyout " +
                                 key + " -out " + cert + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        {
            // The probe must be destroyed before the port is used again, hence the block around
            // it.
            LoopbackServer probe;  // a port that was free a moment ago
            port = std::stoi(probe.Url("").substr(17));
        }
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            // The child's streams go to /dev/null, so that its output doesn't mix with the test's
            // and it can't read the terminal.
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
            execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", std::to_string(port).c_str(),
                   "-cert", cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
            // Reached when openssl could not be run. _exit ends the child at once, without running
            // the test program's own exit handlers a second time.
            _exit(127);
        }
        // Tries for about 5 seconds, 500 times 10 ms, because the child needs a moment before it
        // listens. Each try uses a new socket, since one whose connect has failed can't be relied
        // on for another.
        for (int i = 0; i < 500 && !ready; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ready = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TlsServer() {
        // The test on pid_ matters: it is -1 when no process was started or fork failed, and kill
        // with -1 signals every process the user may reach. waitpid then collects the child so
        // that no zombie is left.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string cert;
    int port = 0;
    bool ready = false;

private:
    pid_t pid_ = -1;
};

TEST_F(HttpTest, CertificatesAreVerified) {
    TlsServer tls(temp.Dir());
    if (!tls.ready) GTEST_SKIP() << "openssl could not start a TLS server";
    const std::string url = "https://127.0.0.1:" + std::to_string(tls.port) + "/";
    const Event refused = WaitFor(Number("http_get", {Str(url)}));
    EXPECT_EQ(refused.values.at("status"), "-1");
    // The certificate signed itself, so its own file serves as the authority. Nothing else changes
    // between the two requests, which ties the first refusal to the unknown signer.
    HttpTransport_Limits().caFile = tls.cert;
    const Event accepted = WaitFor(Number("http_get", {Str(url)}));
    EXPECT_EQ(accepted.values.at("status"), "0");
    EXPECT_EQ(accepted.values.at("http_status"), "200");
}

}  // namespace http_test
