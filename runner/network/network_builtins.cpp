// The network built-ins. Scripts hold sockets and servers by their index in the socket table;
// every built-in refuses to run in a live wallpaper, takes "SocketMutex" while it reads or changes
// an entry, and answers -1 (or 0 where said) for what it quietly refuses.
#include "runner/network/network_builtins.h"

#include <algorithm>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/network/reliable_udp.h"
#include "runner/network/server.h"
#include "runner/network/socket.h"
#include "runner/network/socket_table.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

namespace network_builtins_cpp {

constexpr int32_t kMaxServerClients = 1014;

// Returns true once it has raised the error, and the caller must then return at once. Built-ins
// test this before anything else, so a refused call leaves result as it was handed in.
bool RefusedInWallpaper(const char* name) {
    if (!g_RunnerOptions.wallpaper) return false;
    Script_RuntimeError("Error :: %s invalid in a Live Wallpaper\n", name);
    return true;
}

// The entry of a socket id, or null when it is outside the table or free.
SocketTableEntry* InUse(int32_t id) {
    SocketTableEntry* e = Network_Entry(id);
    return e && e->inUse ? e : nullptr;
}

// The first size bytes of a buffer; a size past the buffer's end is cut to it, a negative one
// sends nothing.
struct BufferBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool ok = false;
};
// The data pointer leads into the buffer itself, with no copy, so it holds only as long as the
// buffer is neither resized nor freed. Asking for 100 bytes of a 64-byte buffer gives 64. A size
// of 0 still gives ok, which is how an empty send is told apart from a missing buffer or a
// negative size.
BufferBytes BytesOf(int32_t buffer, int32_t size) {
    BufferBytes out;
    ByteBuffer* b = Buffer_Get(buffer);
    if (!b || size < 0) return out;
    out.data = b->data;
    out.size = size_t(std::min(size, b->size));
    out.ok = true;
    return out;
}

int32_t ReadBuffer(const ArgView& a, int32_t n) { return a.RefChecked(n, REFTYPE_BUFFER, nullptr, false); }

// Expects result to hold -1 already and overwrites it only on success, so each early return
// answers -1. With ext set the socket is also bound to the port.
void CreateSocket(RValue& result, int32_t type, bool ext, int32_t port) {
    if (type == 2) {
        Script_RuntimeError("Error: Bluetooth not yet implemented");
        return;
    }
    // The slot is reserved before the socket is built, so a full table leaves nothing to clean up.
    const int32_t id = Network_AllocSocketSlot();
    if (id < 0) {
        Script_RuntimeError("Cannot allocate any more sockets");
        return;
    }
    auto* socket = new qzSocket(type);
    {
        // network_create_socket already holds a SocketLock when it gets here, so this code relies
        // on the same thread being able to take the lock twice.
        SocketLock lock;
        Network_Entry(id)->socket = socket;
    }
    socket->id = id;
    socket->AllocReceiveBuffer(65536);
    if (!ext) {
        // In the plain form only types 1, 4 and 5 call Create now; another type leaves with just
        // its table entry and receive buffer.
        if (type == 1 || type == 4 || type == 5) socket->Create();
        result.SetReal(id);
        return;
    }
    socket->Create();
    // Type 3 is never bound here. For the others a failed Bind gives the whole entry up again
    // through Network_DestroySocket, and the script keeps the -1.
    if (type != 3 && socket->Bind(Network_AnyAddress(port)) < 0) {
        Network_DestroySocket(id);
        return;
    }
    result.SetReal(id);
}

// Holds the lock from start to end, so no other holder sees an entry whose listener is not up yet.
// All argument checks come before the slot is taken, so a refused call has nothing to undo. As in
// CreateSocket, result must arrive as -1.
void CreateServer(RValue& result, ArgView& a, bool raw) {
    SocketLock lock;
    Network_EnsureStarted();
    const int32_t type = a.Int32(0);
    const int32_t port = a.Int32(1);
    const int32_t max = a.Int32(2);
    if (max > kMaxServerClients) {
        Script_RuntimeError("Maximum number of clients for server must be less than %d on this platform", kMaxServerClients);
        return;
    }
    if (max < 1) {
        Script_RuntimeError("Maximum number of clients for server cannot be less than 1");
        return;
    }
    if (type == 2) {
        Script_RuntimeError("Error: Bluetooth not yet implemented");
        return;
    }
    if (type == 7) {
        Script_RuntimeError("Error: WSS not yet implemented");
        return;
    }
    const int32_t id = Network_AllocSocketSlot();
    if (id < 0) {
        Script_RuntimeError("Cannot allocate anymore sockets");
        return;
    }
    auto* server = new qzServer(raw);
    SocketTableEntry* entry = Network_Entry(id);
    entry->server = server;
    if (server->CreateListener(type, port, max) < 0) {
        // The entry already points at this server, so it has to be reset along with the delete.
        // Otherwise the table would keep a dangling pointer and the slot would stay in use.
        server->Close();
        delete server;
        *entry = SocketTableEntry{};
        return;
    }
    server->SetIndex(id);
    result.SetReal(id);
}

// The socket of a connect built-in's id: only a negative id is refused by the Part; an id past
// the table, a free entry or a server's entry answers -1 here.
qzSocket* ConnectTarget(int32_t id) {
    SocketTableEntry* e = InUse(id);
    return e ? e->socket : nullptr;
}

// Shared body of the two async connects. On success the script gets the socket's id back, not the
// value Connect returned; a refusal or a negative return leaves -1.
void ConnectAsync(RValue& result, ArgView& a, const char* name, bool raw) {
    if (RefusedInWallpaper(name)) return;
    result.SetReal(-1);
    SocketLock lock;
    Network_EnsureStarted();
    if (!raw && a.Count() != 3) {
        Script_RuntimeError("Illegal argument count");
        return;
    }
    const int32_t id = a.Int32(0);
    const char* host = a.String(1);
    const int32_t port = a.Int32(2);
    if (id < 0) {
        Script_RuntimeError("Illegal socket index");
        return;
    }
    qzSocket* socket = ConnectTarget(id);
    if (!socket) return;
    // Connect gets its mode from this global setting, so the flag is borrowed for one call and
    // then put back to what network_set_config chose. The lock is held across the whole swap; an
    // early return between the two assignments would leave every later connect asynchronous.
    const bool saved = g_NetworkSettings.asyncConnect;
    g_NetworkSettings.asyncConnect = true;
    socket->raw = raw;
    const int32_t r = socket->Connect(host, port, !raw);
    g_NetworkSettings.asyncConnect = saved;
    if (r >= 0) result.SetReal(id);
}

}  // namespace network_builtins_cpp

using namespace network_builtins_cpp;

BUILTIN(F_NetworkCreateSocket) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_create_socket")) return;
    result.SetReal(-1);
    SocketLock lock;
    Network_EnsureStarted();
    CreateSocket(result, a.Int32(0), false, 0);
}

BUILTIN(F_NetworkCreateSocketExt) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_create_socket_ext")) return;
    result.SetReal(-1);
    {
        // The lock is let go before CreateSocket, which takes it again only to store the new
        // socket in the table. Create and Bind therefore run without it.
        SocketLock lock;
        Network_EnsureStarted();
    }
    CreateSocket(result, a.Int32(0), true, a.Int32(1));
}

BUILTIN(F_NetworkCreateServer) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_create_server")) return;
    result.SetReal(-1);
    CreateServer(result, a, false);
}

BUILTIN(F_NetworkCreateServerRaw) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_create_server_raw")) return;
    result.SetReal(-1);
    CreateServer(result, a, true);
}

BUILTIN(F_NetworkConnect) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_connect")) return;
    // The default is 0 here, not -1 as in the other connects. A wrong argument count or a negative
    // id raises an error and leaves 0, while an id with no usable socket answers -1.
    result.SetReal(0);
    {
        SocketLock lock;
        Network_EnsureStarted();
    }
    if (a.Count() != 3) {
        Script_RuntimeError("Illegal argument count");
        return;
    }
    const int32_t id = a.Int32(0);
    const char* host = a.String(1);
    const int32_t port = a.Int32(2);
    if (id < 0) {
        Script_RuntimeError("Illegal socket index");
        return;
    }
    SocketLock lock;
    qzSocket* socket = ConnectTarget(id);
    if (!socket) {
        result.SetReal(-1);
        return;
    }
    // Set before connecting, as the send built-ins later compare this flag with the API in use and
    // print a warning when the two do not match.
    socket->raw = false;
    // The return value of Connect goes to the script unchanged, unlike in the async forms, which
    // answer with the id.
    result.SetReal(socket->Connect(host, port, true));
}

BUILTIN(F_NetworkConnectRaw) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_connect_raw")) return;
    result.SetReal(-1);
    SocketLock lock;
    Network_EnsureStarted();
    const int32_t id = a.Int32(0);
    const char* host = a.String(1);
    const int32_t port = a.Int32(2);
    if (id < 0) {
        Script_RuntimeError("Illegal socket index");
        return;
    }
    qzSocket* socket = ConnectTarget(id);
    if (!socket) return;
    socket->raw = true;
    // Types 6 and 7 go through Connect even in the raw form, with false where network_connect
    // passes true. The remaining types use ConnectRaw.
    if (socket->type == 6 || socket->type == 7) {
        result.SetReal(socket->Connect(host, port, false));
        return;
    }
    // These flags may be left over from an earlier connection on the same socket. They are cleared
    // before ConnectRaw so that the raw connection starts neither marked as dropped nor asking for
    // the engine handshake.
    socket->dropped = false;
    socket->handshakeWanted = socket->handshakeEnabled = false;
    result.SetReal(socket->ConnectRaw(host, port));
}

BUILTIN(F_NetworkConnectAsync) {
    ArgView a(argc, args);
    ConnectAsync(result, a, "network_connect_async", false);
}

BUILTIN(F_NetworkConnectRawAsync) {
    ArgView a(argc, args);
    ConnectAsync(result, a, "network_connect_raw_async", true);
}

BUILTIN(F_NetworkSendPacket) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_send_packet")) return;
    result.SetReal(-1);
    SocketLock lock;
    const int32_t id = a.Int32(0);
    const int32_t buffer = ReadBuffer(a, 1);
    const int32_t size = a.Int32(2);
    SocketTableEntry* e = InUse(id);
    if (!e || !e->socket) return;
    qzSocket* socket = e->socket;
    // Mixing the APIs only earns a warning; the send still goes ahead. Datagram sockets are not
    // checked, since only streams are tested here.
    if (SocketType_IsStream(socket->type) && socket->raw)
        DebugConsole.Output("WARNING: network_send_packet() called on RAW socket - you appear to be mixing raw/non-raw APIs.\n");
    const BufferBytes bytes = BytesOf(buffer, size);
    if (!bytes.ok) return;
    // Types 6 and 7 are sent as WebSocket messages, and the others go through SendPacket. The true
    // is what sets this call apart from network_send_raw, which passes false in the same place.
    if (socket->type == 6 || socket->type == 7) result.SetReal(double(socket->SendWebSocket(bytes.data, bytes.size, true, false)));
    else result.SetReal(double(socket->SendPacket(bytes.data, bytes.size)));
}

BUILTIN(F_NetworkSendRaw) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_send_raw")) return;
    result.SetReal(-1);
    SocketLock lock;
    const int32_t id = a.Int32(0);
    const int32_t buffer = ReadBuffer(a, 1);
    const int32_t size = a.Int32(2);
    // The fourth argument may be left out and then counts as 0. A value of 1 means binary, 2 text,
    // and 3 is refused as a combination. A value of 5 passes that first test as binary alone but
    // fails the next one, because 5 & ~3 is 4.
    const int32_t options = a.Count() >= 4 ? a.Int32(3) : 0;
    const bool binary = options & 1;
    const bool text = options & 2;
    if (binary && text) {
        Script_RuntimeError("network_send_raw() - Invalid combined use of network_send_binary and network_send_text");
        return;
    }
    if (options & ~3) {
        Script_RuntimeError("network_send_raw() - Invalid 'options' parameter");
        return;
    }
    SocketTableEntry* e = InUse(id);
    if (!e || !e->socket) return;
    qzSocket* socket = e->socket;
    if (SocketType_IsStream(socket->type) && !socket->raw)
        DebugConsole.Output("WARNING: network_send_raw() called on NON-RAW socket - you appear to be mixing raw/non-raw APIs.\n");
    const BufferBytes bytes = BytesOf(buffer, size);
    if (!bytes.ok) return;
    if (socket->type == 6 || socket->type == 7) {
        result.SetReal(double(socket->SendWebSocket(bytes.data, bytes.size, false, text)));
        return;
    }
    // Types 6 and 7 have returned by now, so either option is an error on what is left. These
    // checks come after the socket and buffer ones: a bad id or buffer answers -1 quietly even
    // when the option is wrong too.
    if (binary) {
        Script_RuntimeError("network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket");
        return;
    }
    if (text) {
        Script_RuntimeError("network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket");
        return;
    }
    result.SetReal(double(socket->Write(bytes.data, bytes.size)));
}

BUILTIN(F_NetworkSendBroadcast) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_send_broadcast")) return;
    result.SetReal(-1);
    SocketLock lock;
    Network_EnsureStarted();
    const int32_t id = a.Int32(0);
    const int32_t port = a.Int32(1);
    const int32_t buffer = ReadBuffer(a, 2);
    const int32_t size = a.Int32(3);
    const BufferBytes bytes = BytesOf(buffer, size);
    // A missing buffer is a script error here, while the other sends just answer -1. Because
    // BytesOf also refuses a negative size, the buffer is looked up again to tell the two apart;
    // the negative size is left to the bytes.ok test further down.
    if (!Buffer_Get(buffer)) {
        Script_RuntimeError("Illegal Buffer ID");
        return;
    }
    if (!InUse(id)) {
        DebugConsole.Output("network_send_broadcast - invalid socket ID specified (%d)\n", id);
        return;
    }
    qzSocket* socket = Network_EntrySocket(id);
    if (!socket || SocketType_IsStream(socket->type)) {
        DebugConsole.Output("network_send_broadcast - can only send broadcast on UDP sockets\n");
        return;
    }
    if (!bytes.ok) return;
    const int32_t r = socket->SendBroadcast(port, bytes.data, bytes.size);
    // A success reports the script's own byte count and not r: 100 bytes handed over answer 100,
    // whatever non-negative number SendBroadcast gave. A negative r is passed on as it is.
    result.SetReal(r < 0 ? r : double(bytes.size));
}

// Takes the lock itself, so callers need not hold it. A framed send on a socket with reliableUDP
// set goes to ReliableUDP_Send, which adds its own header and keeps the packet for resending.
// Everything else goes out once through SendTo, and that includes a raw send on a reliable socket.
double Network_SendUDP(int32_t id, const char* host, int32_t port, int32_t buffer, int32_t size, bool framed) {
    SocketLock lock;
    SocketTableEntry* e = InUse(id);
    const BufferBytes bytes = BytesOf(buffer, size);
    if (!e || !bytes.ok) return -1;
    if (framed && e->socket && e->socket->reliableUDP)
        return ReliableUDP_Send(id, host, port, bytes.data, int32_t(bytes.size));
    qzSocket* socket = Network_EntrySocket(id);
    if (!socket) return -1;
    return double(socket->SendTo(host, port, bytes.data, bytes.size, framed));
}

namespace network_builtins_cpp {

// network_send_udp and its raw form: (socket, host, port, buffer, size).
void SendUdp(RValue& result, int32_t argc, RValue* args, const char* name, bool framed) {
    // Only reads the arguments; the table lookup, the buffer lookup and the locking are left to
    // Network_SendUDP.
    ArgView a(argc, args);
    if (RefusedInWallpaper(name)) return;
    result.SetReal(-1);
    const int32_t id = a.Int32(0);
    const char* host = a.String(1);
    const int32_t port = a.Int32(2);
    const int32_t buffer = ReadBuffer(a, 3);
    const int32_t size = a.Int32(4);
    result.SetReal(Network_SendUDP(id, host, port, buffer, size, framed));
}

}  // namespace network_builtins_cpp

BUILTIN(F_NetworkSendUdp) { network_builtins_cpp::SendUdp(result, argc, args, "network_send_udp", true); }

BUILTIN(F_NetworkSendUdpRaw) { network_builtins_cpp::SendUdp(result, argc, args, "network_send_udp_raw", false); }

BUILTIN(F_NetworkResolve) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_resolve")) return;
    {
        SocketLock lock;
        Network_EnsureStarted();
    }
    // The lock was held only to start the network layer. The lookup runs after it is released,
    // because resolving a name can block for a long time and would hold up everyone waiting for
    // the socket table.
    const std::string text = Network_ResolveToString(a.String(0));
    RValue_SetString(&result, text.c_str());
}

BUILTIN(F_NetworkDestroy) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_destroy")) return;
    Network_DestroySocket(a.Int32(0));
}

BUILTIN(F_NetworkSetTimeout) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_set_timeout")) return;
    result.SetReal(0);
    const int32_t id = a.Int32(0);
    const int32_t readMs = a.Int32(1);
    const int32_t writeMs = a.Int32(2);
    if (!InUse(id)) return;
    SocketLock lock;
    qzSocket* socket = Network_EntrySocket(id);
    // The casts turn a negative time into a very large one: -1 becomes 4294967295. An id without a
    // socket keeps the 0 set above.
    if (socket) result.SetReal(socket->SetTimeouts(uint32_t(readMs), uint32_t(writeMs)));
}

// The meaning of the second argument depends on the option: a value for 0 and 1, a socket id for 2
// to 7. Most paths answer 0, including those where the id is not in use, so a script cannot tell
// from 0 that a setting took effect.
BUILTIN(F_NetworkSetConfig) {
    ArgView a(argc, args);
    if (RefusedInWallpaper("network_set_config")) return;
    result.SetReal(0);
    SocketLock lock;
    const int32_t option = a.Int32(0);
    switch (option) {
        // Options 0 and 1 change g_NetworkSettings, which is shared by all sockets and not tied to
        // one entry.
        case 0: g_NetworkSettings.connectTimeoutMs = a.Int32(1); return;
        case 1: g_NetworkSettings.asyncConnect = a.Bool(1); return;
        // Option 2 turns reliable UDP on and 3 turns it off. Network_SendUDP reads the flag at
        // each framed send, so a change counts from the next packet on.
        case 2:
        case 3: {
            SocketTableEntry* e = InUse(a.Int32(1));
            if (!e) return;
            if (e->server) {
                Script_RuntimeError(option == 2 ? "unable to enable reliable UDP on a server it must be a socket"
                                                : "unable to disable reliable UDP on a server it must be a socket");
                return;
            }
            if (e->socket) e->socket->reliableUDP = option == 2;
            return;
        }
        case 4: {
            SocketTableEntry* e = InUse(a.Int32(1));
            // Servers are not turned away here as they are for options 2, 3 and 5;
            // Network_EntrySocket decides which socket, if one exists, the entry stands for.
            qzSocket* socket = e ? Network_EntrySocket(a.Int32(1)) : nullptr;
            if (socket) result.SetReal(socket->SetOption());
            return;
        }
        case 5: {
            const char* protocol = a.String(2);
            SocketTableEntry* e = InUse(a.Int32(1));
            if (!e) return;
            if (e->server) {
                Script_RuntimeError("unable to set WS Protocol on a server it must be a socket");
                return;
            }
            if (e->socket) {
                // A null protocol withdraws the setting. The separate flag is needed because the
                // string alone could not tell a protocol given as empty from none at all.
                e->socket->subProtocol = protocol ? protocol : "";
                e->socket->hasSubProtocol = protocol != nullptr;
            }
            return;
        }
        case 6:
        case 7: {
            SocketTableEntry* e = InUse(a.Int32(1));
            qzSocket* socket = e ? Network_EntrySocket(a.Int32(1)) : nullptr;
            if (socket) socket->SetMulticast(option == 6);
            return;
        }
        default:
            // Only an unknown option answers -1, so it can be told from the quiet 0 of a known
            // option with an unusable id.
            result.SetReal(-1);
            Script_RuntimeError("network_set_config : unknown parameter");
            return;
    }
}

namespace network_builtins_cpp {
// Ties each script name to its handler. The -1 of network_set_config stands for a varying count,
// since option 5 reads a third argument and the others stop at two. A name here should match the
// one its handler gives to RefusedInWallpaper, or the error would name the wrong built-in.
constexpr BuiltinFunctionEntry kNetworkRows[] = {
    {"network_create_socket", F_NetworkCreateSocket, 1},
    {"network_create_socket_ext", F_NetworkCreateSocketExt, 2},
    {"network_create_server", F_NetworkCreateServer, 3},
    {"network_create_server_raw", F_NetworkCreateServerRaw, 3},
    {"network_connect", F_NetworkConnect, 3},
    {"network_connect_raw", F_NetworkConnectRaw, 3},
    {"network_connect_async", F_NetworkConnectAsync, 3},
    {"network_connect_raw_async", F_NetworkConnectRawAsync, 3},
    {"network_send_packet", F_NetworkSendPacket, 3},
    {"network_send_raw", F_NetworkSendRaw, 3},
    {"network_send_broadcast", F_NetworkSendBroadcast, 4},
    {"network_send_udp", F_NetworkSendUdp, 5},
    {"network_send_udp_raw", F_NetworkSendUdpRaw, 5},
    {"network_resolve", F_NetworkResolve, 1},
    {"network_destroy", F_NetworkDestroy, 1},
    {"network_set_timeout", F_NetworkSetTimeout, 3},
    {"network_set_config", F_NetworkSetConfig, -1},
};
}  // namespace network_builtins_cpp

void Network_RegisterBuiltins() {
    {
        SocketLock lock;
        // Plain assignment closes and deletes nothing, so this has to run while the table owns no
        // live sockets or servers.
        for (int32_t i = 0; i < kSocketTableSize; ++i) *Network_Entry(i) = SocketTableEntry{};
    }
    Builtins_Register(network_builtins_cpp::kNetworkRows);
}

// Only stores the function pointer. The table is cleared and the names are registered when the
// registrar itself is called, so this must happen before that.
void Network_InstallBuiltins() { g_Registrar_Networking = Network_RegisterBuiltins; }
