// Sockets in one process: the network built-ins in a function table of the test's own, the
// Networking events read off the async queue instead of being dispatched, and a pump that runs
// the network pass until the events a test waits for have come.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/time_scale.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/network/network_builtins.h"
#include "runner/network/network_pass.h"
#include "runner/network/reliable_udp.h"
#include "runner/network/socket_table.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace network_fixture {

// One Networking event as the script would read its async_load.
struct NetEvent {
    int type = -1;
    int id = -1;
    int socket = -1;
    int size = -1;
    int port = -1;
    int otherPort = -1;
    int messageType = -1;  // -1: no "message_type" key
    int succeeded = -1;
    std::string ip;
    std::string bytes;  // the data event's buffer
};

inline std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
inline void Log(const char* text) { Lines().push_back(text); }

// A port nobody listens on right now (the kernel's pick, closed again).
inline int FreePort(int kind = SOCK_STREAM) {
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

}  // namespace network_fixture

class NetworkTest : public ::testing::Test, public BuiltinCaller {
protected:
    using NetEvent = network_fixture::NetEvent;

    void SetUp() override { SetUpWith(nullptr); }
    void SetUpWith(Clock* clock) {
        runtime.emplace(clock);
        Network_ResetTable();
        ReliableUDP_Reset();
        AsyncRequests_Reset();
        Network_RegisterBuiltins();
        network_fixture::Lines().clear();
        Console_SetLogHook(&network_fixture::Log);
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        Release();
        Network_ResetTable();
        ReliableUDP_Reset();
        AsyncRequests_Reset();
        Buffer_DestroyAll();
        Ds_DestroyAll();
        g_RunnerOptions.wallpaper = false;
        g_RunnerOptions.networkDebug = false;
        runtime.reset();
    }

    static bool Logged(const std::string& part) {
        for (const std::string& l : network_fixture::Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Takes the Networking events queued so far off the async queue.
    void Collect() {
        for (HTTP_REQ_CONTEXT* r = AsyncRequests_Head(); r; r = r->next) {
            auto* e = static_cast<AsyncMapEvent*>(r->userData);
            if (!e || e->subtype != kNetworkingEvent) continue;
            events.push_back(Read(e->map));
        }
        AsyncRequests_Reset();
    }
    static NetEvent Read(int32_t map) {
        NetEvent out;
        CDS_Map* m = DsMap_Get(map);
        auto find = [m](const char* key) -> const RValue* {
            RValue k;
            RValue_InitString(&k, key);
            DsMapNode* n = m ? m->Find(k) : nullptr;
            k.Free();
            return n ? &n->value : nullptr;
        };
        auto number = [&](const char* key) {
            const RValue* v = find(key);
            return v && v->Kind() == VALUE_REAL ? int(v->real) : -1;
        };
        out.type = number("type");
        out.id = number("id");
        out.socket = number("socket");
        out.size = number("size");
        out.port = number("port");
        out.otherPort = number("other_port");
        out.messageType = number("message_type");
        out.succeeded = number("succeeded");
        if (const RValue* ip = find("ip"); ip && ip->Kind() == VALUE_STRING) out.ip = RValue_StringText(*ip);
        if (const RValue* b = find("buffer"); b && b->Kind() == VALUE_REF) {
            ByteBuffer* buffer = Buffer_Get(int32_t(uint32_t(b->bits)));
            if (buffer) out.bytes.assign(reinterpret_cast<const char*>(buffer->data), size_t(buffer->usedSize));
        }
        return out;
    }

    // Runs the network pass until the test's condition holds over the events collected, or
    // until the time is up (real time: the peers are real sockets).
    bool Pump(const std::function<bool()>& done, int timeoutMs = 5000, const std::function<void()>& alsoEachPass = {}) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(timeoutMs * test_support::TimeScale());
        // At least one pass, however late this thread is run on a loaded machine.
        do {
            Network_Process();
            if (alsoEachPass) alsoEachPass();
            Collect();
            if (done()) return true;
            ::usleep(1000);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    int Count(int type, int id = -1) const {
        int n = 0;
        for (const NetEvent& e : events) n += e.type == type && (id < 0 || e.id == id);
        return n;
    }
    std::vector<NetEvent> Of(int type, int id = -1) const {
        std::vector<NetEvent> out;
        for (const NetEvent& e : events)
            if (e.type == type && (id < 0 || e.id == id)) out.push_back(e);
        return out;
    }

    // A script buffer holding the bytes.
    RValue BufferOf(const std::string& bytes) {
        const int32_t index = Buffer_Create(int32_t(std::max<size_t>(bytes.size(), 1)), BUFFER_GROW, 1);
        ByteBuffer* b = Buffer_Get(index);
        std::memcpy(b->data, bytes.data(), bytes.size());
        b->usedSize = int32_t(bytes.size());
        RValue v;
        v.InitRef(REFTYPE_BUFFER, uint32_t(index));
        return v;
    }
    double SendPacket(double id, const std::string& bytes) {
        return Number("network_send_packet", {Num(id), BufferOf(bytes), Num(double(bytes.size()))});
    }

    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    std::vector<NetEvent> events;
};
