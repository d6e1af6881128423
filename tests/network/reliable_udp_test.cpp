// Reliable UDP between two sockets of the table through a relay in the test that loses,
// repeats and reorders datagrams, on a fake clock: every message arrives once.
#include <poll.h>

#include <algorithm>
#include <map>

#include "runner/network/engine_packet.h"
#include "tests/network/network_fixture.h"

namespace reliable_udp_test {

using network_fixture::FreePort;

// Sends messages between two reliable sockets and counts the data events that come out, first
// through a bad line, then by reading one datagram raw, then in bulk. Nothing moves by itself: the
// test loop has to run the network, let the relay pass its queue on and advance the clock, since
// resends and acknowledgements depend on that time. The relay is addressed in place of the
// receiver and tells directions apart by the sender's port.
class ReliableUdpTest : public NetworkTest {
protected:
    void SetUp() override { SetUpWith(&clock); }
    // In microseconds: the tests start at one second, and a step of 250000 is a quarter of a
    // second.
    FakeClock clock{1000000};
};

// A UDP relay between the two sockets: what the sender sends goes through the policy, what the
// receiver sends back goes straight on (except acknowledgements it is told to lose).
class Relay {
public:
    // Both arguments are ports in host byte order. Binding with port 0 lets the kernel pick a free
    // one, and getsockname reads it back for the test to send to.
    Relay(int from, int to) : from_(from), to_(to) {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Relay() { ::close(fd); }
    void Pass() {
        char bytes[2048];
        sockaddr_in6 sender{};
        socklen_t n = sizeof sender;
        ssize_t r;
        // MSG_DONTWAIT ends the loop once the queue is empty; a blocking read would stall the test
        // loop that also runs the sockets.
        while ((r = ::recvfrom(fd, bytes, sizeof bytes, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &n)) > 0) {
            const int senderPort = ntohs(reinterpret_cast<sockaddr_in*>(&sender)->sin_port);
            const std::string datagram(bytes, size_t(r));
            if (senderPort == to_) {
                // Byte 4 is the packet's type, and 2 is an acknowledgement. Losing one makes the
                // sender resend data that the receiver already has.
                if (acksToLose > 0 && datagram[4] == 2) {
                    --acksToLose;
                    continue;
                }
                Send(datagram, from_);
                continue;
            }
            // Counts whatever travels towards the receiver, resends included, so a resend can meet
            // another rule than the original did. Traced: 0 passes, 1 is lost, 2 is held, 3 goes
            // out twice and then releases 2, so the receiver sees 0, 3, 3, 2.
            const int k = seen++;
            if (k % 5 == 1) continue;  // lost
            if (k % 4 == 2 && held.empty()) {
                held = datagram;  // overtaken by the next one
                continue;
            }
            Send(datagram, to_);
            if (k % 7 == 3) Send(datagram, to_);  // repeated
            if (!held.empty()) {
                Send(held, to_);
                held.clear();
            }
        }
    }
    // Sends from the relay's own socket, so the receiver sees the relay's port as the sender and
    // its acknowledgements come back through here.
    void Send(const std::string& datagram, int toPort) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(toPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    int fd = -1;
    int port = 0;
    int seen = 0;
    int acksToLose = 1;
    std::string held;

private:
    int from_, to_;
};

TEST_F(ReliableUdpTest, EveryMessageArrivesOnceThroughLossRepeatsAndReordering) {
    const int portA = FreePort(SOCK_DGRAM), portB = FreePort(SOCK_DGRAM);
    const double a = Number("network_create_socket_ext", {Num(1), Num(portA)});
    const double b = Number("network_create_socket_ext", {Num(1), Num(portB)});
    Call("network_set_config", {Num(2), Num(a)});
    Call("network_set_config", {Num(2), Num(b)});
    Relay relay(portA, portB);
    constexpr int kMessages = 30;
    for (int i = 0; i < kMessages; ++i) {
        const std::string m = "message " + std::to_string(i);
        // The reliable send answers the payload's size, not the datagram's.
        EXPECT_EQ(Number("network_send_udp", {Num(a), Str("127.0.0.1"), Num(relay.port), BufferOf(m), Num(double(m.size()))}),
                  double(m.size()));
    }
    std::map<std::string, int> delivered;
    const bool all = Pump(
        [&] {
            for (const NetEvent& e : Of(3, int(b))) ++delivered[e.bytes];
            // Without clearing, the next round would count the same events again and report
            // repeats that never happened.
            events.clear();
            // The map's size is the number of distinct texts, so a repeat can't stand in for a
            // missing message.
            return delivered.size() == kMessages;
        },
        20000, [&] {
            relay.Pass();
            clock.Advance(250000);
        });
    EXPECT_TRUE(all) << delivered.size() << " of " << kMessages;
    // Run on well past the resend interval: repeats and late resends deliver nothing again.
    for (int i = 0; i < 60; ++i) {
        Network_Process();
        relay.Pass();
        ::usleep(500);
        // The second pass picks up what reached the relay during the short sleep. The 60 rounds
        // cover 60 * 0.25 = 15 seconds of fake time.
        relay.Pass();
        clock.Advance(250000);
        Collect();
        for (const NetEvent& e : Of(3, int(b))) ++delivered[e.bytes];
        events.clear();
    }
    for (int i = 0; i < kMessages; ++i) EXPECT_EQ(delivered["message " + std::to_string(i)], 1) << i;
    // Shows that repeats did reach the receiver and were dropped there; otherwise the counts of 1
    // would prove little.
    EXPECT_TRUE(Logged("Already received packet"));
    // Every data packet was acknowledged; only acknowledgements of acknowledgements still travel.
    EXPECT_LE(ReliableUDP_PendingCount(), 2u);
}

TEST_F(ReliableUdpTest, FirstPacketIsNumberOneAndDatagramsThatAreNoReliablePacketsAreDropped) {
    const int portA = FreePort(SOCK_DGRAM), portB = FreePort(SOCK_DGRAM);
    const double a = Number("network_create_socket_ext", {Num(1), Num(portA)});
    const double b = Number("network_create_socket_ext", {Num(1), Num(portB)});
    Call("network_set_config", {Num(2), Num(b)});
    // Pass is never called on this relay, so the datagram stays in its queue and can be read raw
    // below.
    Relay tap(portA, portB);
    Call("network_set_config", {Num(2), Num(a)});
    EXPECT_EQ(Number("network_send_udp", {Num(a), Str("127.0.0.1"), Num(tap.port), BufferOf("one"), Num(3)}), 3);
    char bytes[64];
    pollfd p{tap.fd, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 2000), 0);
    const ssize_t r = ::recv(tap.fd, bytes, sizeof bytes, 0);
    // 12 header bytes plus the 3 of "one", although the send answered 3.
    ASSERT_EQ(r, 15);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(ReadLE32(reinterpret_cast<uint8_t*>(bytes) + 8), 1u);
    EXPECT_EQ(std::string(bytes + 12, 3), "one");
    // From a socket without reliable UDP: plain and framed datagrams fail the check.
    Call("network_set_config", {Num(3), Num(a)});
    // Without reliable UDP the answer includes the 12-byte engine header: 12 + 6 = 18. The raw
    // send below adds nothing and answers 3.
    EXPECT_EQ(Number("network_send_udp", {Num(a), Str("127.0.0.1"), Num(portB), BufferOf("framed"), Num(6)}), 18);
    EXPECT_EQ(Number("network_send_udp_raw", {Num(a), Str("127.0.0.1"), Num(portB), BufferOf("abc"), Num(3)}), 3);
    Pump([&] { return Logged("RELY: crc on incoming packet from 127.0.0.1:" + std::to_string(portA)); }, 2000);
    int bad = 0;
    for (const std::string& l : network_fixture::Lines()) bad += l.find("RELY: crc") != std::string::npos;
    EXPECT_EQ(bad, 2);
    // Neither datagram may surface as data; "one" went to the relay and never reached b.
    EXPECT_EQ(Count(3), 0);
}

TEST_F(ReliableUdpTest, MoreIdsInOneSecondThanTheRingHoldsAreAllAcknowledged) {
    const int portA = FreePort(SOCK_DGRAM), portB = FreePort(SOCK_DGRAM);
    const double a = Number("network_create_socket_ext", {Num(1), Num(portA)});
    const double b = Number("network_create_socket_ext", {Num(1), Num(portB)});
    Call("network_set_config", {Num(2), Num(a)});
    Call("network_set_config", {Num(2), Num(b)});
    constexpr int kMessages = 300;
    int delivered = 0;
    for (int i = 0; i < kMessages; ++i) {
        Number("network_send_udp", {Num(a), Str("127.0.0.1"), Num(portB), BufferOf("m"), Num(1)});
        // Waits after each 50 messages until all sent so far have arrived: at i = 49 for 50, at i
        // = 299 for 300. The clock stands still meanwhile, so all 300 ids fall into one second of
        // fake time.
        if (i % 50 == 49) {
            Pump([&] { return Count(3, int(b)) == i + 1; }, 2000);
            delivered = Count(3, int(b));
        }
    }
    EXPECT_EQ(delivered, kMessages);
    // Past the acknowledgement and resend intervals, nothing but acknowledgements is pending.
    for (int i = 0; i < 40; ++i) {
        clock.Advance(250000);
        // The first call lets due packets out, and the one after the sleep can read what has
        // landed by then. 40 rounds make 10 seconds of fake time.
        Network_Process();
        ::usleep(500);
        Network_Process();
    }
    Collect();
    // Events aren't cleared in this test, so a resend delivered twice would push the count above
    // 300.
    EXPECT_EQ(Count(3, int(b)), kMessages);
    EXPECT_LE(ReliableUDP_PendingCount(), 2u);
}

}  // namespace reliable_udp_test
