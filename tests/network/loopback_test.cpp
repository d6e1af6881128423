// Sockets, servers, the engine handshake and the Networking events over loopback, with the
// network pass run by the test: TCP and UDP, engine, raw and datagram servers, several clients,
// connects and disconnects, and peers that send garbage, floods or stall.
#include <fcntl.h>
#include <poll.h>

#include "runner/network/engine_packet.h"
#include "runner/network/socket.h"
#include "tests/network/network_fixture.h"

namespace loopback_test {

using network_fixture::FreePort;

// The size written into the 12-byte header is the payload's alone, not the whole packet's, so
// Packet("hello") is 17 bytes long with 5 announced.
std::string Packet(const std::string& payload) {
    std::string out(12, '\0');
    EnginePacket_WriteHeader(reinterpret_cast<uint8_t*>(out.data()), uint32_t(payload.size()));
    return out + payload;
}

// A plain TCP peer written by hand, so the test decides every byte the runner receives.
class RawPeer {
public:
    // Blocks until the kernel has completed the connection from the server's listen queue. The
    // runner need not have accepted yet, so this works without a network pass running meanwhile.
    explicit RawPeer(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawPeer() { ::close(fd); }
    // MSG_NOSIGNAL matters because several tests write to a connection the runner may have closed.
    // Without it such a write could raise SIGPIPE and end the whole test process.
    void Send(const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // What has arrived within the time, at most n bytes.
    std::string Take(size_t n, int timeoutMs, NetworkTest* pass) {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            // The server lives on this same thread, so nothing would arrive unless the wait itself
            // drives the network pass. Events posted by these passes stay on the async queue until
            // a later Pump or Collect reads them.
            Network_Process();
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2) > 0) {
                char chunk[256];
                // Asking for no more than is still missing leaves later bytes in the kernel for
                // the next Take, so the hello and the confirmation can be read one after the
                // other.
                const ssize_t r = ::recv(fd, chunk, std::min(sizeof chunk, n - out.size()), 0);
                // End of stream and a socket error both end the wait early with whatever came
                // before. A timeout returns the same way, so the caller sees the bytes but not the
                // reason.
                if (r <= 0) break;
                out.append(chunk, size_t(r));
            }
        }
        (void)pass;
        return out;
    }
    int fd = -1;
    bool connected = false;
};

std::string AnswerBytes() {
    std::string a(kAnswerSize, '\0');
    Handshake_WriteAnswer(reinterpret_cast<uint8_t*>(a.data()));
    return a;
}

TEST_F(NetworkTest, AsyncEngineConnectHandshakesThenPacketsGoBothWaysAndDestroyDisconnects) {
    const int port = FreePort();
    const double server = Number("network_create_server", {Num(0), Num(port), Num(8)});
    ASSERT_GE(server, 0);
    const double client = Number("network_create_socket", {Num(0)});
    // The async form returns the socket's own id at once. Whether the connect worked arrives later
    // as an event of type 4.
    EXPECT_EQ(Number("network_connect_async", {Num(client), Str("127.0.0.1"), Num(port)}), client);
    // Type 4 is the client's connect result and type 1 the server's news of a client. Both must be
    // in before either is read, and no order between them is assumed.
    ASSERT_TRUE(Pump([&] { return Count(4) == 1 && Count(1) == 1; }));
    const NetEvent done = Of(4)[0];
    EXPECT_EQ(done.id, int(client));
    EXPECT_EQ(done.socket, int(client));
    EXPECT_EQ(done.succeeded, 1);
    const NetEvent joined = Of(1)[0];
    EXPECT_EQ(joined.id, int(server));
    EXPECT_EQ(joined.ip, "127.0.0.1");
    // This is the port the server listens on. The other one is not known beforehand, so the test
    // can check no more than that it is set.
    EXPECT_EQ(joined.port, port);
    EXPECT_GT(joined.otherPort, 0);
    const int accepted = joined.socket;
    // Both ends of the connection live in this process and in one socket table, so the accepted
    // end needs an id of its own.
    EXPECT_NE(accepted, int(client));

    g_RunnerOptions.networkDebug = true;  // "-networkdebug": framed sends and deliveries dumped
    // The returned count includes the 12-byte header: 12 + 5 = 17 here, and 12 for the empty
    // packet below, which must still arrive as a data event.
    EXPECT_EQ(SendPacket(client, "hello"), 17);
    EXPECT_EQ(SendPacket(accepted, ""), 12);
    ASSERT_TRUE(Pump([&] { return Count(3) == 2; }));
    // The two packets travel in opposite directions and may come in either order, so each is
    // matched by the id of the socket that received it.
    for (const NetEvent& e : Of(3)) {
        EXPECT_EQ(e.messageType, -1);
        if (e.id == accepted) EXPECT_EQ(e.bytes, "hello");
        else EXPECT_EQ(e.bytes, "") << e.id;
        EXPECT_EQ(e.size, int(e.bytes.size()));
    }
    EXPECT_EQ(Of(3, accepted).size(), 1u);
    EXPECT_EQ(Of(3, int(client)).size(), 1u);
    g_RunnerOptions.networkDebug = false;
    EXPECT_TRUE(Logged("WRI : "));
    EXPECT_TRUE(Logged("RCV : "));
    // The dump starts at offset 0 with the payload's first byte, 68 for 'h', so the delivered
    // bytes are shown without their header.
    EXPECT_TRUE(Logged("00000000 ::  68 65 6c 6c 6f\t h e l l o"));

    // The server learns of this in a later pass. Its type 2 event carries the server as id and the
    // accepted socket as socket, and that socket's table entry is already free when the event is
    // read.
    Call("network_destroy", {Num(client)});
    ASSERT_TRUE(Pump([&] { return Count(2) == 1; }));
    const NetEvent left = Of(2)[0];
    EXPECT_EQ(left.id, int(server));
    EXPECT_EQ(left.socket, accepted);
    EXPECT_FALSE(Network_Entry(accepted)->inUse);
    EXPECT_TRUE(Logged("Client(" + std::to_string(accepted) + ") Disconnected: 127.0.0.1"));
}

// No Pump runs between the connects, so the server's half of each handshake has to be served while
// network_connect is still waiting. Otherwise a single-threaded game could not connect to itself.
TEST_F(NetworkTest, SynchronousConnectsReachAServerInTheSameProcessUntilItIsFull) {
    const int port = FreePort();
    const double server = Number("network_create_server", {Num(0), Num(port), Num(2)});
    Call("network_set_config", {Num(0), Num(400)});
    std::vector<double> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(Number("network_create_socket", {Num(0)}));
    EXPECT_EQ(Number("network_connect", {Num(clients[0]), Str("localhost"), Num(port)}), 0);
    EXPECT_EQ(Number("network_connect", {Num(clients[1]), Str("127.0.0.1"), Num(port)}), 0);
    // The third finds the server full: it is told goodbye, and its wait for the hello runs out.
    EXPECT_EQ(Number("network_connect", {Num(clients[2]), Str("127.0.0.1"), Num(port)}), -1);
    EXPECT_TRUE(Logged("Client Refused: 127.0.0.1"));
    EXPECT_TRUE(Logged("Handshake step 1 timed out"));
    // One Collect is enough, without a Pump: the events were queued while the connects were
    // waiting.
    Collect();
    ASSERT_EQ(Count(1, int(server)), 2);
    EXPECT_NE(Of(1)[0].socket, Of(1)[1].socket);
    EXPECT_EQ(Count(4), 0);  // synchronous connects post no connect result
    // A refused client takes no entry: the table holds the server, three sockets and two clients.
    int used = 0;
    // inUse adds 0 or 1 for each entry: 1 server + 3 created sockets + 2 accepted clients = 6. A
    // seventh would mean the refused client kept an entry.
    for (int i = 0; i < kSocketTableSize; ++i) used += Network_Entry(i)->inUse;
    EXPECT_EQ(used, 6);
}

TEST_F(NetworkTest, ServerUnframesWhatAHandWrittenPeerSends) {
    const int port = FreePort();
    const double server = Number("network_create_server", {Num(0), Num(port), Num(4)});
    RawPeer peer(port);
    ASSERT_TRUE(peer.connected);
    // The server speaks first, before the peer has sent anything. The expected text is built with
    // an explicit length so that a zero byte inside it would not cut the comparison short.
    EXPECT_EQ(peer.Take(kHelloSize, 2000, this), std::string(kHandshakeHello, kHelloSize));
    // The answer in two writes still counts once, whole.
    const std::string answer = AnswerBytes();
    peer.Send(answer.substr(0, 5));
    // A condition that never holds makes Pump run passes for the whole time. The server thus reads
    // the first part by itself; sent back to back, the two writes could reach it as one read.
    Pump([] { return false; }, 30);
    peer.Send(answer.substr(5));
    std::string confirmation = peer.Take(kConfirmationSize, 2000, this);
    EXPECT_TRUE(Handshake_IsConfirmation(reinterpret_cast<const uint8_t*>(confirmation.data()), confirmation.size()));
    // The connect event may already have been queued during Take, which does not collect, so this
    // Pump is what brings it into the list.
    ASSERT_TRUE(Pump([&] { return Count(1) == 1; }));
    const int client = Of(1)[0].socket;

    const std::string split = Packet("split packet");
    // Seven bytes end inside the 12-byte header, so the server cannot yet know the length and must
    // keep them without posting an event.
    peer.Send(split.substr(0, 7));
    Pump([] { return false; }, 30);
    EXPECT_EQ(Count(3), 0);
    // One write now carries the missing 17 bytes of the first packet and two whole ones of 18 and
    // 17 bytes. The server has to cut these 52 bytes into three events, in order.
    peer.Send(split.substr(7) + Packet("second") + Packet("third"));
    ASSERT_TRUE(Pump([&] { return Count(3) == 3; }));
    const std::vector<NetEvent> data = Of(3);
    EXPECT_EQ(data[0].bytes, "split packet");
    EXPECT_EQ(data[1].bytes, "second");
    EXPECT_EQ(data[2].bytes, "third");
    for (const NetEvent& e : data) EXPECT_EQ(e.id, client);

    // Bytes that are no engine packet lose the stream its framing: the peer goes, with an event.
    peer.Send("definitely not a packet");
    // The text is 23 bytes, longer than a header, so the server can judge it without waiting for
    // more.
    ASSERT_TRUE(Pump([&] { return Count(2) == 1; }));
    EXPECT_EQ(Of(2)[0].socket, client);
    EXPECT_EQ(Of(2)[0].id, int(server));
    EXPECT_TRUE(Logged("WARNING: Discarding malformed data on socket " + std::to_string(client)));
    EXPECT_EQ(peer.Take(1, 300, this), "");  // closed on the runner's side
}

TEST_F(NetworkTest, PeersThatFloodLieOrStallAreDroppedAndTheServerGoesOn) {
    const int port = FreePort();
    const double server = Number("network_create_server", {Num(0), Num(port), Num(8)});
    Call("network_set_config", {Num(0), Num(300)});
    struct Case {
        const char* what;
        // For the huge packet, the first 8 header bytes are kept and the last 4, which hold the
        // size, are replaced. Read as little-endian they announce 2147483647 bytes.
        std::string afterHello;  // what the peer sends once greeted
        bool answered;           // it passes the handshake first
        // True for the peer that completed the handshake. The others were never announced to the
        // game with a connect event, so their going must stay silent too.
        bool event;              // the game hears of its leaving
        const char* log;
    } cases[] = {
        {"wrong answer", std::string(16, 'x'), false, false, "ERROR: login failed"},
        {"announces a huge packet", Packet("").substr(0, 8) + "\xFF\xFF\xFF\x7F", true, true, "packet too large"},
        {"never answers", "", false, false, "timed out before its handshake"},
    };
    for (const Case& c : cases) {
        // Logged searches every line kept and Count every event, so leftovers of the previous
        // case, such as its "Disconnected" line, would satisfy this one's checks.
        events.clear();
        network_fixture::Lines().clear();
        RawPeer peer(port);
        ASSERT_EQ(peer.Take(kHelloSize, 2000, this).size(), kHelloSize) << c.what;
        if (c.answered) {
            peer.Send(AnswerBytes());
            ASSERT_EQ(peer.Take(kConfirmationSize, 2000, this).size(), kConfirmationSize) << c.what;
        }
        // For the silent peer this is a send of zero bytes, which on TCP puts nothing on the wire.
        peer.Send(c.afterHello);
        Pump([&] { return Logged(c.log); }, 2000);
        EXPECT_TRUE(Logged(c.log)) << c.what;
        // The result is ignored on purpose of the check below: this wait gives a disconnect event
        // time to show up, whether it is expected or would be wrong.
        Pump([&] { return Logged("Disconnected"); }, 500);
        EXPECT_EQ(Count(2), c.event ? 1 : 0) << c.what;
        EXPECT_EQ(peer.Take(1, 300, this), "") << c.what;
    }
    // Still serving.
    const double client = Number("network_create_socket", {Num(0)});
    EXPECT_EQ(Number("network_connect_async", {Num(client), Str("127.0.0.1"), Num(port)}), client);
    // Events of the last case are still in the list. That peer never finished its handshake, so it
    // left no type 1 event; an answered case placed last would make this count 2.
    EXPECT_TRUE(Pump([&] { return Count(4) == 1 && Count(1, int(server)) == 1; }));
}

TEST_F(NetworkTest, RawServerTakesClientsAtOnceAndDeliversTheirBytesAsTheyCome) {
    const int port = FreePort();
    const double server = Number("network_create_server_raw", {Num(0), Num(port), Num(4)});
    const double client = Number("network_create_socket", {Num(0)});
    EXPECT_EQ(Number("network_connect_raw", {Num(client), Str("127.0.0.1"), Num(port)}), 0);
    // No handshake is involved on a raw server, so accepting the connection is enough for the
    // connect event.
    ASSERT_TRUE(Pump([&] { return Count(1, int(server)) == 1; }));
    const int accepted = Of(1)[0].socket;
    const RValue abc = BufferOf("abcdef");
    EXPECT_EQ(Number("network_send_raw", {Num(client), abc, Num(3)}), 3);
    // A size past the buffer's end sends the buffer, not what lies beyond it.
    EXPECT_EQ(Number("network_send_raw", {Num(client), BufferOf("xy"), Num(1000)}), 2);
    // TCP keeps no message boundaries, so the two sends may arrive as one event or several.
    // Joining the pieces makes the check independent of how they were split.
    ASSERT_TRUE(Pump([&] {
        std::string all;
        for (const NetEvent& e : Of(3, accepted)) all += e.bytes;
        return all == "abcxy";
    }));
    // The framed send on a raw socket still goes, with its warning; the raw server hands on the
    // frame as it came.
    EXPECT_EQ(SendPacket(client, "p"), 13);
    EXPECT_TRUE(Logged("WARNING: network_send_packet() called on RAW socket"));
    ASSERT_TRUE(Pump([&] {
        std::string all;
        for (const NetEvent& e : Of(3, accepted)) all += e.bytes;
        return all.size() == 5 + 13;
    }));
    Call("network_destroy", {Num(server)});
    EXPECT_FALSE(Network_Entry(accepted)->inUse);  // the server's clients go with it
    // Collecting without another pass reads just what network_destroy itself left on the queue.
    Collect();
    EXPECT_EQ(Count(2), 0);  // and post nothing
}

TEST_F(NetworkTest, UdpSocketsAndADatagramServerDeliverEachDatagramWithItsSender) {
    // UDP and TCP ports are separate spaces, so a free datagram port has to be looked for with a
    // datagram socket.
    const int portA = FreePort(SOCK_DGRAM), portB = FreePort(SOCK_DGRAM), portS = FreePort(SOCK_DGRAM);
    const double a = Number("network_create_socket_ext", {Num(1), Num(portA)});
    const double b = Number("network_create_socket_ext", {Num(1), Num(portB)});
    const double server = Number("network_create_server", {Num(1), Num(portS), Num(4)});
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(server, 0);
    EXPECT_EQ(Number("network_send_udp", {Num(a), Str("127.0.0.1"), Num(portB), BufferOf("framed"), Num(6)}), 18);
    EXPECT_EQ(Number("network_send_udp_raw", {Num(a), Str("127.0.0.1"), Num(portB), BufferOf("plain"), Num(5)}), 5);
    EXPECT_EQ(Number("network_send_udp", {Num(b), Str("127.0.0.1"), Num(portS), BufferOf("to server"), Num(9)}), 21);
    // A datagram whose header promises more than it holds is handed on whole.
    const std::string liar = Packet("0123456789").substr(0, 15);
    EXPECT_EQ(Number("network_send_udp_raw", {Num(a), Str("127.0.0.1"), Num(portB), BufferOf(liar), Num(15)}), 15);
    // A datagram server has no accepted socket per sender: its data event carries the server's own
    // id, and the sender is told by ip and port.
    ASSERT_TRUE(Pump([&] { return Count(3, int(b)) == 3 && Count(3, int(server)) == 1; }));
    const std::vector<NetEvent> atB = Of(3, int(b));
    EXPECT_EQ(atB[0].bytes, "framed");
    EXPECT_EQ(atB[1].bytes, "plain");
    EXPECT_EQ(atB[2].bytes, liar);
    EXPECT_EQ(atB[0].ip, "127.0.0.1");
    EXPECT_EQ(atB[0].port, portA);
    const NetEvent atServer = Of(3, int(server))[0];
    EXPECT_EQ(atServer.bytes, "to server");
    EXPECT_EQ(atServer.port, portB);
    // An unknown host is a failed send.
    EXPECT_LT(Number("network_send_udp_raw", {Num(a), Str("no.such.host.invalid"), Num(portB), BufferOf("x"), Num(1)}), 0);
}

TEST_F(NetworkTest, TableHandsOutTheLowestFreeIdAndStopsAt1024) {
    // The table starts empty for each test, so ids count up from 0. Freeing 3 while 4 is in use
    // leaves a hole, which the next create must fill before going on to 5.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Number("network_create_socket", {Num(0)}), i);
    Call("network_destroy", {Num(3)});
    EXPECT_EQ(Number("network_create_socket", {Num(0)}), 3);
    for (int i = 5; i < kSocketTableSize; ++i) Number("network_create_socket", {Num(0)});
    // A full table is a script error, not a returned -1, for sockets and servers alike.
    EXPECT_EQ(Error("network_create_socket", {Num(0)}), "Cannot allocate any more sockets");
    EXPECT_EQ(Error("network_create_server", {Num(0), Num(FreePort()), Num(4)}), "Cannot allocate anymore sockets");
    Call("network_destroy", {Num(2000)});
    EXPECT_TRUE(Logged("FreeSocket: Specified socket 2000 invalid"));
}

TEST_F(NetworkTest, BuiltInsRefuseWhatTheyMust) {
    const double udp = Number("network_create_socket", {Num(1)});
    const double tcp = Number("network_create_socket", {Num(0)});
    const int port = FreePort();
    // The sockets before it take ids 0 and 1, so the server is 2. It is accepted with 1014 clients
    // while 1015 is refused below, which pins the limit from both sides.
    const double server = Number("network_create_server", {Num(0), Num(port), Num(1014)});
    EXPECT_GE(server, 0);
    const RValue buffer = BufferOf("abc");
    struct Case {
        const char* name;
        // In the network_send_raw rows the last argument is the options: 1 is binary, 2 is text, 3
        // is both at once and 4 is neither. The two rows with server type 7 show that the client
        // count is checked before the type.
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"network_create_socket", {Num(2)}, "Error: Bluetooth not yet implemented"},
        {"network_create_server", {Num(0), Num(port + 1), Num(1015)},
         "Maximum number of clients for server must be less than 1014 on this platform"},
        {"network_create_server", {Num(7), Num(port + 1), Num(0)}, "Maximum number of clients for server cannot be less than 1"},
        {"network_create_server", {Num(7), Num(port + 1), Num(4)}, "Error: WSS not yet implemented"},
        {"network_connect", {Num(tcp), Str("127.0.0.1")}, "Illegal argument count"},
        {"network_connect", {Num(-1), Str("127.0.0.1"), Num(port)}, "Illegal socket index"},
        {"network_connect_raw", {Num(-1), Str("127.0.0.1"), Num(port)}, "Illegal socket index"},
        {"network_send_raw", {Num(tcp), buffer, Num(3), Num(3)},
         "network_send_raw() - Invalid combined use of network_send_binary and network_send_text"},
        {"network_send_raw", {Num(tcp), buffer, Num(3), Num(4)}, "network_send_raw() - Invalid 'options' parameter"},
        {"network_send_raw", {Num(tcp), buffer, Num(3), Num(1)},
         "network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket"},
        {"network_send_raw", {Num(tcp), buffer, Num(3), Num(2)},
         "network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket"},
        {"network_send_broadcast", {Num(udp), Num(port), Num(999), Num(3)}, "Illegal Buffer ID"},
        {"network_set_config", {Num(2), Num(server)}, "unable to enable reliable UDP on a server it must be a socket"},
        {"network_set_config", {Num(3), Num(server)}, "unable to disable reliable UDP on a server it must be a socket"},
        {"network_set_config", {Num(5), Num(server), Str("chat")}, "unable to set WS Protocol on a server it must be a socket"},
        {"network_set_config", {Num(8)}, "network_set_config : unknown parameter"},
        {"network_set_config", {Num(-1)}, "network_set_config : unknown parameter"},
    };
    // Refused creates must not keep a table entry either: the next successful create further down
    // still expects id 3.
    for (Case& c : cases) EXPECT_EQ(Error(c.name, c.args), c.error) << c.name;
    EXPECT_EQ(Number("network_send_broadcast", {Num(tcp), Num(port), buffer, Num(3)}), -1);
    EXPECT_TRUE(Logged("network_send_broadcast - can only send broadcast on UDP sockets"));
    EXPECT_EQ(Number("network_send_broadcast", {Num(900), Num(port), buffer, Num(3)}), -1);
    EXPECT_TRUE(Logged("network_send_broadcast - invalid socket ID specified (900)"));
    EXPECT_EQ(Number("network_send_packet", {Num(900), buffer, Num(3)}), -1);
    EXPECT_EQ(Number("network_set_timeout", {Num(900), Num(10), Num(10)}), 0);
    EXPECT_EQ(Number("network_create_socket_ext", {Num(3), Num(port)}), 3);  // a type without transport binds nothing
    // A port taken already: the bind fails twice and the entry goes again.
    const double taken = Number("network_create_socket_ext", {Num(0), Num(port)});
    // The TCP server above already listens on this port. Entry 4 was the next free one, and it
    // must be free again after the failure.
    EXPECT_EQ(taken, -1);
    EXPECT_TRUE(Logged("Can't bind port even with SO_REUSEADDR"));
    EXPECT_FALSE(Network_Entry(4)->inUse);

    g_RunnerOptions.wallpaper = true;
    // The option is checked before any lookup, since the same name resolves once it is switched
    // off. The expected text ends in a newline.
    EXPECT_EQ(Error("network_resolve", {Str("localhost")}), "Error :: network_resolve invalid in a Live Wallpaper\n");
    g_RunnerOptions.wallpaper = false;
    EXPECT_EQ(Text("network_resolve", {Str("localhost")}), "127.0.0.1");
    EXPECT_EQ(Text("network_resolve", {Str("no.such.host.invalid")}), "");
}

TEST_F(NetworkTest, SocketLayerTextsDumpsAndAddresses) {
    std::string bytes = "ABCDEFGHIJKLMNOP";
    bytes += '\x01';
    // A length of zero prints nothing. This has to come before the real dump, because the logged
    // lines pile up.
    Network_DumpBytes(reinterpret_cast<const uint8_t*>(bytes.data()), 0);
    EXPECT_TRUE(network_fixture::Lines().empty());
    Network_DumpBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Sixteen letters fill the first row exactly, so the 17th byte starts a second one at offset
    // 0x10. Having no printable form, it is shown as a dot.
    ASSERT_EQ(network_fixture::Lines().size(), 2u);
    EXPECT_EQ(network_fixture::Lines()[0],
              "00000000 ::  41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50\t A B C D E F G H I J K L M N O P\n");
    EXPECT_EQ(network_fixture::Lines()[1], "00000010 ::  01\t .\n");

    struct Case {
        const char* text;
        uint32_t scope;
        const char* shown;
    } cases[] = {{"::ffff:10.1.2.3", 0, "10.1.2.3"}, {"fe80::1", 3, "fe80::1%3"}, {"2001:db8::5", 0, "2001:db8::5"}};
    for (const Case& c : cases) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        inet_pton(AF_INET6, c.text, &a.sin6_addr);
        // A scope other than zero is appended after a percent sign, as in fe80::1%3. An IPv4
        // address mapped into IPv6 is shown in its plain dotted form.
        a.sin6_scope_id = c.scope;
        char out[64];
        ASSERT_TRUE(Network_AddressToString(reinterpret_cast<const sockaddr*>(&a), out, sizeof out));
        EXPECT_STREQ(out, c.shown);
    }
    // Numeric texts are their own address; "localhost" is 127.0.0.1, other names are resolved.
    EXPECT_EQ(Network_ResolveToString("::1"), "::1");
    EXPECT_EQ(Network_ResolveToString("localhost"), "127.0.0.1");
    EXPECT_EQ(Network_ResolveToString(""), "");
}

}  // namespace loopback_test
