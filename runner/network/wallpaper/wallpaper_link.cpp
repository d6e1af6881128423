/*
 * Keeps one connection to the wallpaper host and turns the messages on it into calls of the
 * built-ins. Wallpaper_StartNetwork creates the single manager, and repeated calls of Process do
 * the rest: on each tick it makes a missing connection and sends a ping, then it reads what has
 * arrived, cuts it at the length prefixes and passes each text to HandleMessage. A null socket is
 * the sign of no connection; after a failed connect or ping the next tick builds a new one.
 */
#include "runner/network/wallpaper/wallpaper_link.h"

#include <cerrno>
#include <cstring>

#include "runner/file/json_convert.h"
#include "runner/network/socket.h"
#include "runner/network/socket_table.h"
#include "runner/network/wallpaper/wallpaper_builtins.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/registry/variable_registry.h"

#include <json-c/json.h>

namespace wallpaper_link_cpp {
// Null until Wallpaper_StartNetwork and again after Wallpaper_StopNetwork, so callers of the
// getter must test it.
std::unique_ptr<NetworkManager> g_link;
int32_t g_hostPort = 38183;
constexpr char kPing[] = "{\"type\": \"ping\"}";
}  // namespace wallpaper_link_cpp

NetworkManager::NetworkManager() { port = wallpaper_link_cpp::g_hostPort; }
// Defined here because the header only declares qzSocket, and unique_ptr needs the complete type
// to destroy it.
NetworkManager::~NetworkManager() = default;

// Does nothing while a socket exists, so each tick can call it without disturbing a running
// connection.
void NetworkManager::Connect() {
    if (socket) return;
    socket = std::make_unique<qzSocket>(eSocketType_tcp);
    Network_EnsureStarted();
    socket->AllocReceiveBuffer(size_t(bufferSize));
    socket->Create();
    DebugConsole.Output("Connecting to %s:%i...\n", host.c_str(), port);
    // This setting is global: it is switched on for this one connect and then put back, so other
    // sockets keep the mode they had.
    const bool saved = g_NetworkSettings.asyncConnect;
    g_NetworkSettings.asyncConnect = true;
    const int32_t r = socket->ConnectRaw(host.c_str(), port);
    g_NetworkSettings.asyncConnect = saved;
    if (r < 0) {
        DebugConsole.Output("Error connecting socket to %s:%i. Error code: %i, errno: %i!\n", host.c_str(), port, r, errno);
        socket.reset();
    }
}

long NetworkManager::Send(const char* text, size_t length) {
    if (!socket) return -1;
    // A message that does not fit a packet is refused rather than written past the buffer.
    if (length + 4 > size_t(bufferSize)) {
        DebugConsole.Output("Error sending packet. Message of %zu bytes is too large!\n", length);
        return -1;
    }
    std::vector<uint8_t> packet(length + 4);
    const uint32_t n = uint32_t(length);
    // The length goes out lowest byte first whatever the machine's byte order: 300 is 0x012C, so
    // the four bytes are 2C 01 00 00. It counts the text only, not these four.
    packet[0] = uint8_t(n), packet[1] = uint8_t(n >> 8), packet[2] = uint8_t(n >> 16), packet[3] = uint8_t(n >> 24);
    std::memcpy(packet.data() + 4, text, length);
    const long r = socket->Write(packet.data(), packet.size());
    if (r < 0) DebugConsole.Output("Error sending packet. Error code: %i!\n", int(r));
    return r;
}

void NetworkManager::Process() {
    const int64_t now = Timing_Time();
    if (now - lastTick >= interval) {
        lastTick = now;
        Connect();
        if (!socket) return;
        uint8_t ping[4 + sizeof wallpaper_link_cpp::kPing - 1];
        // sizeof counts the closing zero of the literal, which is not sent. The text has 16
        // characters, so the length fits the first byte and the packet is 20 bytes.
        const uint32_t n = sizeof wallpaper_link_cpp::kPing - 1;
        ping[0] = uint8_t(n), ping[1] = ping[2] = ping[3] = 0;
        std::memcpy(ping + 4, wallpaper_link_cpp::kPing, n);
        const long r = socket->Write(ping, sizeof ping);
        if (r < 0) {
            DebugConsole.Output("Error sending packet. Error code: %i!\n", int(r));
            socket.reset();
            return;
        }
    }
    if (!socket || socket->BytesAvailable() <= 0) return;
    std::vector<uint8_t> accumulated;
    readBuffer.resize(size_t(bufferSize));
    for (;;) {
        const long r = socket->Read(readBuffer.data(), readBuffer.size(), 0);
        DebugConsole.Output("NetworkManager::Process, read %i bytes.\n", int(r));
        if (r < 1) break;
        accumulated.insert(accumulated.end(), readBuffer.data(), readBuffer.data() + r);
        size_t used = 0;
        while (accumulated.size() - used >= 4) {
            const uint8_t* p = accumulated.data() + used;
            const int32_t length = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
            // A negative length, or one larger than a packet may be, is no length: the stream
            // cannot be followed any more, so the connection goes and is made again next tick.
            if (length < 0 || length > bufferSize - 4) {
                DebugConsole.Output("NetworkManager::Process, bad packet length %i, dropping the link.\n", length);
                socket.reset();
                return;
            }
            // The body is not complete yet: used stays before the length, so the whole message is
            // looked at again after the next read.
            if (accumulated.size() - used - 4 < size_t(length)) break;
            // The copy gives HandleMessage the terminating zero it needs, since in the buffer the
            // next message's length may follow directly.
            const std::string text(reinterpret_cast<const char*>(p + 4), size_t(length));
            DebugConsole.Output("NetworkManager::Process, processing message of %i bytes: %s.\n", length, text.c_str());
            used += 4 + size_t(length);
            HandleMessage(text.c_str());
            if (!socket) return;
        }
        accumulated.erase(accumulated.begin(), accumulated.begin() + long(used));
    }
}

void NetworkManager::HandleMessage(const char* text) {
    RValue value;
    value.InitUndefined();
    if (!Json_ParseToValue(&value, text) ) {
        Script_RuntimeError("JSON parse error of packet.");
        return;
    }
    // Frees the parsed value on every return below. type and payload point into it, so neither may
    // be kept after this function.
    struct Release {
        RValue* v;
        ~Release() { v->Free(); }
    } release{&value};
    if (value.Kind() != VALUE_OBJECT || !value.obj) {
        Script_RuntimeError("Unsupported structure of packet.");
        return;
    }
    auto member = [&](const char* name) -> const RValue* {
        const int32_t id = Variable_FindId(name);
        return id < 0 ? nullptr : value.obj->FindVariable(id);
    };
    const RValue* type = member("type");
    if (!type || type->Kind() != VALUE_STRING) return;
    const RValue* payload = member("value");
    const bool present = payload && payload->Kind() != VALUE_UNDEFINED;
    const std::string name = RValue_StringText(*type);
    if (name == "config_update") {
        // Without a value there is nothing to apply.
        if (present) Wallpaper_ApplyConfigUpdate(*payload);
    } else if (name == "config_reset") {
        Wallpaper_ResetConfig();
    } else if (name == "connected") {
        // The host's values are applied before anything is sent, so Wallpaper_SendConfig runs
        // after the update.
        if (present) Wallpaper_ApplyConfigUpdate(*payload);
        Wallpaper_SendConfigDefinition();
        Wallpaper_SendConfig();
        Wallpaper_SendSubscriptions();
    } else if (name == "subscription_data") {
        if (present) Wallpaper_ApplySubscriptionData(*payload);
    }
}

void Wallpaper_StartNetwork() {
    using namespace wallpaper_link_cpp;
    if (g_link) return;
    g_link = std::make_unique<NetworkManager>();
    g_link->Connect();
}

NetworkManager* Wallpaper_GetNetworkManager() { return wallpaper_link_cpp::g_link.get(); }

void Wallpaper_StopNetwork() { wallpaper_link_cpp::g_link.reset(); }

// Read only when a manager is constructed: set it before Wallpaper_StartNetwork, as a running link
// keeps its port.
void Wallpaper_SetHostPort(int32_t port) { wallpaper_link_cpp::g_hostPort = port; }
