/*
 * Walks the socket table once per call, moves connects, servers and received data forward, and
 * then gives reliable UDP its turn to acknowledge and resend. The posting functions turn what
 * happened into a map and queue it as a Networking event. The pass holds the socket lock
 * throughout, and the maps are filled under the Ds mutex.
 */
#include "runner/network/network_pass.h"

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/network/reliable_udp.h"
#include "runner/network/server.h"
#include "runner/network/socket.h"
#include "runner/network/socket_table.h"
#include "runner/script/value/ref_string.h"

namespace network_pass_cpp {

int32_t NewMap() { return DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr); }

// A socket that is gone gives an empty ip and port 0, so both keys exist in the map either way.
// Callers hold the socket lock while the pointer is in use.
void AddSender(int32_t map, int32_t socketId) {
    qzSocket* socket = Network_EntrySocket(socketId);
    DsMap_AddString(map, "ip", socket ? socket->address : "");
    DsMap_AddReal(map, "port", socket ? socket->port : 0);
}

}  // namespace network_pass_cpp

void Network_Process() {
    // When the network interfaces have changed, each multicast socket and listener below joins its
    // groups again on the new set.
    const bool changed = Network_RefreshInterfaces();
    SocketLock lock;
    for (int32_t id = 0; id < kSocketTableSize; ++id) {
        SocketTableEntry* e = Network_Entry(id);
        if (!e->inUse) continue;
        qzSocket* socket = e->socket;
        if (socket) {
            if (changed && socket->multicast) socket->JoinMulticast(Network_GetInterfaceSet());
            socket->ProcessConnect();
        }
        if (e->server) {
            qzSocket* listener = e->server->listener;
            if (changed && listener && listener->multicast) listener->JoinMulticast(Network_GetInterfaceSet());
            e->server->Process();
            // The server has already handled its own clients, which is also why serverClient
            // entries are skipped below.
            continue;
        }
        // ProcessConnect may have posted an event that a script cannot have acted on yet: the
        // entry still holds the same socket.
        if (!socket || socket->receive.empty() || e->serverClient) continue;
        // Until the connect and handshake are over, bytes in receive are not script data, so they
        // stay there for a later pass.
        if (socket->tcpConnectPending || socket->webSocketConnectPending || socket->handshakePending) continue;
        if (SocketType_IsStream(socket->type)) socket->ProcessWebSocket(nullptr);
        else if (SocketType_IsDatagram(socket->type)) socket->ProcessUDP();
    }
    // Runs after the loop so that ids received in this pass can join the batch.
    ReliableUDP_FlushAcks();
    ReliableUDP_Resend();
}

void Network_PostConnectEvent(int32_t serverId, int32_t clientId, int32_t port, int32_t otherPort,
                              const char* address, bool connected) {
    int32_t map;
    {
        MutexLock ds(Ds_Mutex());
        map = network_pass_cpp::NewMap();
        DsMap_AddReal(map, "type", connected ? 1 : 2);
        DsMap_AddReal(map, "id", serverId);
        DsMap_AddReal(map, "socket", clientId);
        DsMap_AddReal(map, "port", port);
        DsMap_AddReal(map, "other_port", otherPort);
        DsMap_AddString(map, "ip", address ? address : "");
    }
    Async_PostMapEvent(map, kNetworkingEvent);
}

void Network_PostDataEvent(int32_t socketId, int32_t buffer, int32_t size, const int32_t* messageType) {
    // The socket lock is taken before the Ds mutex, here and in the non-blocking event. Taking
    // them the other way round elsewhere could deadlock two threads.
    SocketLock lock;
    int32_t map;
    {
        MutexLock ds(Ds_Mutex());
        map = network_pass_cpp::NewMap();
        DsMap_AddReal(map, "type", 3);
        DsMap_AddReal(map, "id", socketId);
        DsMap_AddReal(map, "size", size);
        RValue key, value;
        RValue_InitString(&key, "buffer");
        value.InitRef(REFTYPE_BUFFER, uint32_t(buffer));
        DsMap_Add(map, key, value);
        key.Free();
        network_pass_cpp::AddSender(map, socketId);
        // The key exists only when the caller supplied a type.
        if (messageType) DsMap_AddReal(map, "message_type", *messageType);
    }
    Async_PostMapEventWithBuffer(map, buffer, kNetworkingEvent);
}

void Network_PostNonBlockingConnectEvent(int32_t socketId, bool succeeded) {
    SocketLock lock;
    int32_t map;
    {
        MutexLock ds(Ds_Mutex());
        map = network_pass_cpp::NewMap();
        DsMap_AddReal(map, "type", 4);
        DsMap_AddReal(map, "socket", socketId);
        DsMap_AddReal(map, "id", socketId);
        DsMap_AddReal(map, "succeeded", succeeded ? 1 : 0);
        network_pass_cpp::AddSender(map, socketId);
    }
    Async_PostMapEvent(map, kNetworkingEvent);
}
