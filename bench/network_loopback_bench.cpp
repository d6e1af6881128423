// Round trips over loopback through the socket table, as a game drives them: one side sends a
// 64-byte message, the frame's network pass runs until the other side's data event is there,
// which sends it back, and the pass runs until it has returned. Over TCP (engine framing, a
// server's accepted client on the far side) and reliable UDP (two sockets, acknowledgements and
// all). Each iteration is one round trip, two messages (items). bench/love/network runs the same
// exchange over LÖVE's bundled socket library; bench/compare_love_network.sh runs both.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/network/network_builtins.h"
#include "runner/network/network_pass.h"
#include "runner/network/socket_table.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"

namespace network_loopback_bench {

constexpr int32_t kMessageSize = 64;

const bool g_ready = [] {
    MemoryManager::Init();
    Network_RegisterBuiltins();
    return true;
}();

double Call(const char* name, std::vector<RValue> args) {
    int32_t index = -1;
    if (!Function_Find(name, &index)) return -1;
    RValue result;
    result.InitUndefined();
    Function_Entry(index)->routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
    const double r = result.Kind() == VALUE_REAL ? result.real : -1;
    result.Free();
    return r;
}

RValue Num(double d) {
    RValue v;
    v.InitReal(d);
    return v;
}

RValue Text(const char* text) {
    RValue v;
    RValue_InitString(&v, text);
    return v;
}

RValue BufferRef(int32_t index) {
    RValue v;
    v.InitRef(REFTYPE_BUFFER, uint32_t(index));
    return v;
}

int FreePort(int kind) {
    const int fd = ::socket(AF_INET, kind, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Runs passes until a data event for the socket has come; the events are then let go, as the
// async pass does once they have run. Other events (connects, acknowledgements' none) are dropped.
struct Event {
    int type;
    int id;
    int socket;
};
double Number(int32_t map, const char* key) {
    RValue k;
    RValue_InitString(&k, key);
    DsMapNode* n = DsMap_Get(map)->Find(k);
    k.Free();
    return n && n->value.Kind() == VALUE_REAL ? n->value.real : -1;
}
std::vector<Event> Drain() {
    std::vector<Event> out;
    for (HTTP_REQ_CONTEXT* r = AsyncRequests_Head(); r; r = r->next) {
        auto* e = static_cast<AsyncMapEvent*>(r->userData);
        if (e) out.push_back({int(Number(e->map, "type")), int(Number(e->map, "id")), int(Number(e->map, "socket"))});
    }
    AsyncRequests_Reset();
    return out;
}
bool PassUntilData(int id) {
    for (int spins = 0; spins < 10'000'000; ++spins) {
        Network_Process();
        if (!AsyncRequests_Head()) continue;
        for (const Event& e : Drain())
            if (e.type == 3 && e.id == id) return true;
    }
    return false;
}

void Send(bool udp, double from, int toPort, int32_t buffer) {
    if (udp)
        Call("network_send_udp", {Num(from), Text("127.0.0.1"), Num(toPort), BufferRef(buffer), Num(kMessageSize)});
    else
        Call("network_send_packet", {Num(from), BufferRef(buffer), Num(kMessageSize)});
}

void RoundTrips(benchmark::State& state, bool udp) {
    Network_ResetTable();
    AsyncRequests_Reset();
    double a, b;
    int portA = 0, portB = 0;
    if (udp) {
        portA = FreePort(SOCK_DGRAM), portB = FreePort(SOCK_DGRAM);
        a = Call("network_create_socket_ext", {Num(1), Num(portA)});
        b = Call("network_create_socket_ext", {Num(1), Num(portB)});
        Call("network_set_config", {Num(2), Num(a)});
        Call("network_set_config", {Num(2), Num(b)});
    } else {
        const int port = FreePort(SOCK_STREAM);
        Call("network_create_server", {Num(0), Num(port), Num(4)});
        a = Call("network_create_socket", {Num(0)});
        Call("network_connect_async", {Num(a), Text("127.0.0.1"), Num(port)});
        b = -1;
        for (int spins = 0; spins < 1'000'000 && b < 0; ++spins) {
            Network_Process();
            for (const Event& e : Drain())
                if (e.type == 1) b = e.socket;
        }
        // The client's own connect result has come by the time the server has it too.
        for (int i = 0; i < 1000; ++i) Network_Process();
        Drain();
    }
    const int32_t buffer = Buffer_Create(kMessageSize, BUFFER_FIXED, 1);
    std::memset(Buffer_Get(buffer)->data, 'm', kMessageSize);
    for (auto _ : state) {
        Send(udp, a, portB, buffer);
        if (!PassUntilData(int(b))) state.SkipWithError("no answer");
        Send(udp, b, portA, buffer);
        if (!PassUntilData(int(a))) state.SkipWithError("no answer");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    state.counters["us_per_round_trip"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    Buffer_Free(buffer);
    Network_ResetTable();
    AsyncRequests_Reset();
    Ds_DestroyAll();
}

void BM_TcpRoundTrip(benchmark::State& state) { RoundTrips(state, false); }
void BM_ReliableUdpRoundTrip(benchmark::State& state) { RoundTrips(state, true); }
BENCHMARK(BM_TcpRoundTrip)->UseRealTime();
BENCHMARK(BM_ReliableUdpRoundTrip)->UseRealTime();

}  // namespace network_loopback_bench
