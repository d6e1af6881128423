// The WebSocket client and server: ours against each other (engine mode, with the handshake
// inside WebSocket messages, and raw), and our client against Debian's python3-websockets, plain
// and over TLS with a certificate the test makes with openssl.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runner/network/websocket_client.h"
#include "tests/network/network_fixture.h"

namespace websocket_test {

using network_fixture::FreePort;

TEST_F(NetworkTest, EngineWebSocketServerAndClientHandshakeInsideMessages) {
    const int port = FreePort();
    const double server = Number("network_create_server", {Num(6), Num(port), Num(4)});
    ASSERT_GE(server, 0);
    const double client = Number("network_create_socket", {Num(6)});
    const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/game";
    EXPECT_EQ(Number("network_connect_async", {Num(client), Str(url.c_str()), Num(0)}), client);
    ASSERT_TRUE(Pump([&] { return Count(4) == 1 && Count(1) == 1; }));
    EXPECT_EQ(Of(4)[0].succeeded, 1);
    const int accepted = Of(1)[0].socket;
    EXPECT_TRUE(Logged("WebSocket handshake completed, switching to WS protocol."));

    EXPECT_EQ(SendPacket(client, "up"), 2);
    EXPECT_EQ(SendPacket(accepted, std::string(70000, 'd')), 70000);
    ASSERT_TRUE(Pump([&] { return Count(3) == 2; }));
    const NetEvent up = Of(3, accepted).at(0);
    EXPECT_EQ(up.bytes, "up");
    EXPECT_EQ(up.messageType, 1);
    const NetEvent down = Of(3, int(client)).at(0);
    EXPECT_EQ(down.bytes.size(), 70000u);
    EXPECT_EQ(down.messageType, 1);

    Call("network_destroy", {Num(client)});
    ASSERT_TRUE(Pump([&] { return Count(2) == 1; }));
    EXPECT_EQ(Of(2)[0].socket, accepted);
}

TEST_F(NetworkTest, SynchronousWebSocketConnectReachesAServerInTheSameProcess) {
    const int port = FreePort();
    const double server = Number("network_create_server", {Num(6), Num(port), Num(4)});
    const double client = Number("network_create_socket", {Num(6)});
    const std::string url = "ws://localhost:" + std::to_string(port);
    EXPECT_EQ(Number("network_connect", {Num(client), Str(url.c_str()), Num(0)}), 0);
    EXPECT_TRUE(Logged("Synchronous connection completed"));
    Collect();
    EXPECT_EQ(Count(1, int(server)), 1);
    // Nobody listens here: the wait runs out.
    Call("network_set_config", {Num(0), Num(200)});
    const double lost = Number("network_create_socket", {Num(6)});
    EXPECT_EQ(Number("network_connect", {Num(lost), Str("ws://127.0.0.1"), Num(FreePort())}), -1);
}

TEST_F(NetworkTest, RawWebSocketServerHearsOfItsClientAfterTheUpgradeAndKeepsTextApart) {
    const int port = FreePort();
    const double server = Number("network_create_server_raw", {Num(6), Num(port), Num(4)});
    const double client = Number("network_create_socket", {Num(6)});
    Call("network_set_config", {Num(5), Num(client), Str("chat")});
    EXPECT_EQ(Number("network_connect_raw_async", {Num(client), Str("127.0.0.1/x"), Num(port)}), client);
    ASSERT_TRUE(Pump([&] { return Count(4) == 1 && Count(1, int(server)) == 1; }));
    const int accepted = Of(1)[0].socket;
    EXPECT_EQ(Number("network_send_raw", {Num(client), BufferOf("words"), Num(5), Num(2)}), 5);
    EXPECT_EQ(Number("network_send_raw", {Num(client), BufferOf("\x01\x02"), Num(2)}), 2);
    ASSERT_TRUE(Pump([&] { return Count(3) == 2; }));
    EXPECT_EQ(Of(3)[0].bytes, "words");
    EXPECT_EQ(Of(3)[0].messageType, 2);
    EXPECT_EQ(Of(3)[1].messageType, 1);
    EXPECT_EQ(Number("network_send_raw", {Num(accepted), BufferOf("back"), Num(4), Num(2)}), 4);
    ASSERT_TRUE(Pump([&] { return Count(3, int(client)) == 1; }));
    EXPECT_EQ(Of(3, int(client))[0].bytes, "back");
    EXPECT_EQ(Of(3, int(client))[0].messageType, 2);
}

TEST_F(NetworkTest, WebSocketServerDropsARequestThatIsNoUpgradeWithoutAnEvent) {
    const int port = FreePort();
    Number("network_create_server", {Num(6), Num(port), Num(4)});
    const double client = Number("network_create_socket", {Num(0)});
    EXPECT_EQ(Number("network_connect_raw", {Num(client), Str("127.0.0.1"), Num(port)}), 0);
    EXPECT_EQ(Number("network_send_raw", {Num(client), BufferOf("HELLO\x01"), Num(6)}), 6);
    ASSERT_TRUE(Pump([&] { return Logged("Disconnected"); }));
    EXPECT_TRUE(Logged("WS handshake failed (first packet isn't a HTTP request)."));
    EXPECT_TRUE(Logged("Request data: H E L L O 01"));
    EXPECT_EQ(Count(1) + Count(2), 0);
}

// Debian's websockets package as an echo server on a port of its own, plain or with TLS.
class EchoServer {
public:
    EchoServer(int port, const std::string& cert, const std::string& key) {
        if (!std::filesystem::exists("/usr/bin/python3")) return;
        const char* script =
            "import asyncio, ssl, sys, websockets\n"
            "async def echo(ws, path=None):\n"
            "    async for m in ws:\n"
            "        await ws.send(m)\n"
            "async def main():\n"
            "    ctx = None\n"
            "    if len(sys.argv) > 2:\n"
            "        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
            "        ctx.load_cert_chain(sys.argv[2], sys.argv[3])\n"
            "    async with websockets.serve(echo, '127.0.0.1', int(sys.argv[1]), ssl=ctx):\n"
            "        print('ready', flush=True)\n"
            "        await asyncio.Future()\n"
            "asyncio.run(main())\n";
        int out[2];
        if (::pipe(out) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string p = std::to_string(port);
            if (cert.empty())
                ::execl("/usr/bin/python3", "python3", "-c", script, p.c_str(), nullptr);
            else
                ::execl("/usr/bin/python3", "python3", "-c", script, p.c_str(), cert.c_str(), key.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        char line[16] = {};
        pollfd p{out[0], POLLIN, 0};
        // Waits for the server's first line, or for its end (no websockets module): on a loaded
        // machine its start-up takes longer than any fixed wait.
        if (::poll(&p, 1, -1) > 0 && ::read(out[0], line, sizeof line - 1) > 0) ready = std::string(line).rfind("ready", 0) == 0;
        // Kept open: the line may come in more than one write, and a closed pipe would end the server.
        output = out[0];
    }
    ~EchoServer() {
        if (output >= 0) ::close(output);
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    pid_t pid = -1;
    int output = -1;
    bool ready = false;
};

class PeerWebSocketTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("network_ws_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        g_WebSocketTls = WebSocketTlsSettings{};
        std::error_code e;
        std::filesystem::remove_all(dir, e);
        NetworkTest::TearDown();
    }
    // A self-signed certificate for the name localhost only (not its address).
    bool MakeCertificate() {
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                                    "-addext subjectAltName=DNS:localhost -keyout " +
                                    (dir / "key.pem").string() + " -out " + (dir / "cert.pem").string() + " 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
    // Connects a raw socket of the type to the URL and answers whether the connect succeeded.
    double ConnectTo(int type, const std::string& url) {
        const double socket = Number("network_create_socket", {Num(type)});
        events.clear();
        EXPECT_EQ(Number("network_connect_raw_async", {Num(socket), Str(url.c_str()), Num(0)}), socket);
        EXPECT_TRUE(Pump([&] { return Count(4) == 1; }, 8000)) << url;
        return Count(4) == 1 && Of(4)[0].succeeded == 1 ? socket : -1;
    }
    void ExpectEcho(double socket) {
        events.clear();
        EXPECT_EQ(Number("network_send_raw", {Num(socket), BufferOf("text message"), Num(12), Num(2)}), 12);
        const std::string big(20000, 'b');
        EXPECT_EQ(Number("network_send_raw", {Num(socket), BufferOf(big), Num(double(big.size()))}), 20000);
        ASSERT_TRUE(Pump([&] { return Count(3) == 2; }, 5000));
        EXPECT_EQ(Of(3)[0].bytes, "text message");
        EXPECT_EQ(Of(3)[0].messageType, 2);
        EXPECT_EQ(Of(3)[1].bytes, big);
        EXPECT_EQ(Of(3)[1].messageType, 1);
    }
    std::filesystem::path dir;
};

TEST_F(PeerWebSocketTest, ClientTalksToAServerNobodyHereWrote) {
    const int port = FreePort();
    EchoServer server(port, "", "");
    if (!server.ready) GTEST_SKIP() << "python3-websockets is not installed";
    const double socket = ConnectTo(6, "ws://127.0.0.1:" + std::to_string(port) + "/echo");
    ASSERT_GE(socket, 0);
    ExpectEcho(socket);
}

TEST_F(PeerWebSocketTest, SecureClientChecksTheCertificateAndItsHostName) {
    ASSERT_TRUE(MakeCertificate());
    const int port = FreePort();
    EchoServer server(port, (dir / "cert.pem").string(), (dir / "key.pem").string());
    if (!server.ready) GTEST_SKIP() << "python3-websockets is not installed";
    const std::string where = ":" + std::to_string(port) + "/";
    // Checks on by default: the system's store does not know our certificate.
    EXPECT_EQ(ConnectTo(7, "wss://localhost" + where), -1);
    EXPECT_TRUE(Logged("TLS handshake with localhost failed"));
    // Trusted, under the name it was made for.
    g_WebSocketTls.caFile = (dir / "cert.pem").string();
    const double byName = ConnectTo(7, "wss://localhost" + where);
    ASSERT_GE(byName, 0);
    ExpectEcho(byName);
    EXPECT_GE(ConnectTo(7, "localhost" + where), 0);  // the wss type makes a plain URL secure
    // A name the certificate does not hold fails even with the certificate trusted.
    network_fixture::Lines().clear();
    EXPECT_EQ(ConnectTo(7, "wss://127.0.0.1" + where), -1);
    EXPECT_TRUE(Logged("TLS handshake with 127.0.0.1 failed"));
    // A local test server may be reached with the checks turned off.
    g_WebSocketTls = WebSocketTlsSettings{};
    g_WebSocketTls.verifyPeer = false;
    EXPECT_GE(ConnectTo(7, "wss://localhost" + where), 0);
}

}  // namespace websocket_test
