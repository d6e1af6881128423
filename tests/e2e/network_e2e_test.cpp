// Two runners over loopback, each a process of its own on a game of its own: one opens the
// engine's TCP server, a UDP socket and a WebSocket server; the other connects to all three, sends
// a message on each and waits for the answers, then closes. The server ends when both of its
// streams are gone.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/process_test.h"

namespace fs = std::filesystem;
using namespace script_game;

namespace {

// Subtype of event type 7 under which both games receive their network traffic, so joins, leaves
// and data all arrive in one handler and are told apart by the "type" value.
constexpr int kNetworkEvent = 68;
// The buffer type must match on both sides: SendText writes kBufferString and both network events
// read it back with the same constant. Such a string carries its terminating zero, so "hello over
// tcp" (14 characters) travels as 15 bytes of payload.
constexpr double kBufferGrow = 1, kBufferString = 11;
constexpr double kTcp = 0, kUdp = 1, kWebSocket = 6;

// global.name = buffer with the text; sends it with the call given (its text uses global.name and
// its size) and deletes the buffer.
std::string SendText(const std::string& text, const std::string& send) {
    // The order matters: the send reads the buffer's contents and its size, so it has to run after
    // the write and before the delete. The 64 bytes are only a starting size, since a grow buffer
    // extends itself. One global holds the buffer, so sends follow one another and can't be
    // nested.
    return SetGlobal("out", Call("buffer_create", {Num(64), Num(kBufferGrow), Num(1)})) +
           Do(Call("buffer_write", {Global("out"), Num(kBufferString), text})) + Do(send) +
           Do(Call("buffer_delete", {Global("out")}));
}
// Uses the write position rather than the buffer's allocated size, so a short text goes out
// without the unused rest of the 64 bytes. It is right only while global.out is alive and its
// position still stands at the end of the text.
std::string OutSize() { return Call("buffer_tell", {Global("out")}); }

// Takes three ports in a row: port for TCP, port + 1 for UDP and port + 2 for the WebSocket.
// ClientGame counts the same offsets from the same base, so a change here has to be made there
// too.
Game ServerGame(int port) {
    Object o{"oServer", {}};
    // The "server up" line is printed last, after all three sockets have been asked for, because
    // the test takes it as the sign that a client may be started. The handles follow in the order
    // TCP, UDP, WebSocket.
    o.events.push_back({0, 0,
                        SetGlobal("tcp", Call("network_create_server", {Num(kTcp), Num(port), Num(4)})) +
                            SetGlobal("udp", Call("network_create_socket_ext", {Num(kUdp), Num(port + 1)})) +
                            SetGlobal("ws", Call("network_create_server", {Num(kWebSocket), Num(port + 2), Num(4)})) +
                            SetGlobal("left", Num(0)) +
                            Print(Add(Add(Str("server up "), Text(Global("tcp"))),
                                      Add(Add(Str(" "), Text(Global("udp"))), Add(Str(" "), Text(Global("ws"))))))});
    const std::string type = AsyncValue("type");
    // A datagram has no connection to answer on, so it goes back to the sender's ip and port,
    // while a stream is answered on the id the event came from. The stream branch is chosen by the
    // text: string_pos counts from 1 and gives 12 for "hello over udp", which skips it, and 0 for
    // the other two messages. Only the datagram's text may therefore contain "udp".
    const std::string reply =
        IfEqual(AsyncValue("id"), Global("udp"),
                SendText(Add(Str("re: "), Global("text")),
                         Call("network_send_udp", {Global("udp"), AsyncValue("ip"), AsyncValue("port"), Global("out"), OutSize()})),
                "udp") +
        IfEqual(Call("real", {Call("string_pos", {Str("udp"), Global("text")})}), Num(0),
                SendText(Add(Str("re: "), Global("text")),
                         Call("network_send_packet", {AsyncValue("id"), Global("out"), OutSize()})),
                "stream");
    // The text is read into a global once, before the reply runs, because buffer_read moves the
    // read position on and a second read would not return it again. Type 1 is a join, 2 a leave
    // and 3 data. UDP has no leave, so the count of 2 that ends the game comes from the TCP and
    // WebSocket clients.
    o.events.push_back({7, kNetworkEvent,
                        IfEqual(type, Num(1), Print(Str("server: a client joined")), "joined") +
                            IfEqual(type, Num(2),
                                    Print(Str("server: a client left")) + SetGlobal("left", Add(Global("left"), Num(1))) +
                                        IfEqual(Global("left"), Num(2), Do(Call("game_end")), "end"),
                                    "left") +
                            IfEqual(type, Num(3),
                                    SetGlobal("text", Call("buffer_read", {AsyncValue("buffer"), Num(kBufferString)})) +
                                        Print(Add(Str("server got "), Global("text"))) + reply,
                                    "data")});
    Game g;
    g.name = "net_server";
    g.objects.push_back(o);
    return g;
}

// Connects once to each stream with no retry, so the server must already be listening when this
// game starts. UDP needs no connect, as each send names its address.
Game ClientGame(int port) {
    Object o{"oClient", {}};
    o.events.push_back(
        {0, 0,
         SetGlobal("replies", Num(0)) + SetGlobal("tcp", Call("network_create_socket", {Num(kTcp)})) +
             SetGlobal("udp", Call("network_create_socket", {Num(kUdp)})) +
             SetGlobal("ws", Call("network_create_socket", {Num(kWebSocket)})) +
             Print(Add(Str("tcp connect "), Text(Call("network_connect", {Global("tcp"), Str("127.0.0.1"), Num(port)})))) +
             Print(Add(Str("ws connect "), Text(Call("network_connect", {Global("ws"), Str("ws://127.0.0.1"), Num(port + 2)})))) +
             SendText(Str("hello over tcp"), Call("network_send_packet", {Global("tcp"), Global("out"), OutSize()})) +
             SendText(Str("hello over ws"), Call("network_send_packet", {Global("ws"), Global("out"), OutSize()})) +
             SendText(Str("hello over udp"),
                      Call("network_send_udp", {Global("udp"), Str("127.0.0.1"), Num(port + 1), Global("out"), OutSize()}))});
    // The three answers may arrive in any order, so they are counted rather than matched here; the
    // test checks their texts. At the third, the streams are destroyed before the game ends, which
    // gives the server the two leaves it waits for.
    o.events.push_back(
        {7, kNetworkEvent,
         IfEqual(AsyncValue("type"), Num(3),
                 Print(Add(Str("client got "), Call("buffer_read", {AsyncValue("buffer"), Num(kBufferString)}))) +
                     SetGlobal("replies", Add(Global("replies"), Num(1))) +
                     IfEqual(Global("replies"), Num(3),
                             Do(Call("network_destroy", {Global("tcp")})) + Do(Call("network_destroy", {Global("ws")})) +
                                 Do(Call("network_destroy", {Global("udp")})) + Print(Str("client closed")) +
                                 Do(Call("game_end")),
                             "done"),
                 "data")});
    Game g;
    g.name = "net_client";
    g.objects.push_back(o);
    return g;
}

class NetworkEndToEnd : public e2e::ProcessTest {};

TEST_F(NetworkEndToEnd, TwoRunnersTalkOverEngineTcpUdpAndAWebSocketAndClose) {
    const int port = e2e::FreePort();
    ASSERT_GT(port, 0);
    const std::string server = WriteGame("server.win", ServerGame(port));
    const std::string client = WriteGame("client.win", ClientGame(port));
    e2e::RunnerProcess s, c;
    ASSERT_TRUE(s.Start({"-game", server}));
    // Holds the client back until the server's create event has run; started earlier, its single
    // connection attempt could be refused.
    ASSERT_TRUE(s.WaitFor("server up ", 30)) << s.Output();
    ASSERT_TRUE(c.Start({"-game", client}));
    // The client is waited for first because the server ends only after the client has closed its
    // streams. Both must exit with 0 by themselves.
    EXPECT_EQ(c.Wait(60), 0) << c.Output();
    EXPECT_EQ(s.Wait(60), 0) << s.Output();
    // Each line is searched for separately, so the order in which the transports deliver doesn't
    // matter.
    for (const char* line : {"server got hello over tcp\n", "server got hello over udp\n", "server got hello over ws\n",
                             "server: a client joined\n", "server: a client left\n"})
        EXPECT_NE(s.Output().find(line), std::string::npos) << line << "\n" << s.Output();
    for (const char* line : {"tcp connect 0\n", "ws connect 0\n", "client got re: hello over tcp\n",
                             "client got re: hello over udp\n", "client got re: hello over ws\n", "client closed\n"})
        EXPECT_NE(c.Output().find(line), std::string::npos) << line << "\n" << c.Output();
    // The first number after "server up " is the TCP handle, and a negative one would mean that
    // the server was not created.
    EXPECT_EQ(s.Output().find("server up -1"), std::string::npos) << s.Output();
}

}  // namespace

namespace {

// A two-player rollback session in the sync-test mode (the one a session of two players has in
// this system): every frame is run, rolled back and run again, and the two runs compared.
TEST_F(NetworkEndToEnd, ATwoPlayerSyncTestSessionRunsItsFramesWithoutAMismatch) {
    Object control{"oControl", {}};
    control.managed = true;
    // The player object has to be named before the session is created, since the session makes an
    // instance of it for each player. The arguments 2 and 1 ask for two players and the sync-test
    // mode.
    control.events.push_back({0, 0, Do(Call("rollback_define_player", {Num(1)})) + Do(Call("rollback_create_game", {Num(2), Num(1)}))});
    // The check for exactly 120 lets the session run for a while before it reports.
    // instance_number(1) counts oPlayer, so "players 2" shows that the session itself made both
    // instances; nothing else here creates them.
    control.events.push_back(
        {3, 0, CountUp("frames", "f") +
                   IfEqual(Global("frames"), Num(120),
                           Print(Add(Add(Str("players "), Text(Call("instance_number", {Num(1)}))),
                                     Add(Str(" at frame "), Text(Builtin("rollback_current_frame"))))) +
                               Do(Call("game_end")),
                           "end")});
    // Each player walks by a step of the simulation's own random numbers.
    Object player{"oPlayer", {{3, 0, "    push.v self.$x\n" + Call("irandom", {Num(3)}) + "    add.v.v\n    pop.v.v self.$x\n"}}, false,
                  true};
    Game g;
    g.name = "sync_test";
    // The order fixes the object indices: oControl is 0 and oPlayer is 1, the number passed to
    // rollback_define_player and instance_number. Putting another object before oPlayer would
    // break both calls.
    g.objects = {control, player};
    const std::string game = WriteGame("sync.win", g);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock"}));
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    const std::string& out = runner.Output();
    // Shows that the sync test really started; without it, the absence of a mismatch line below
    // would prove nothing.
    EXPECT_NE(out.find("Starting in local synctest mode"), std::string::npos) << out;
    EXPECT_NE(out.find("players 2 at frame "), std::string::npos) << out;
    EXPECT_EQ(out.find("does not match"), std::string::npos) << out;
}

}  // namespace
