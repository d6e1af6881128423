#include "runner/network/socket_table.h"

#include "runner/network/server.h"
#include "runner/network/socket.h"
#include "runner/script/error/console.h"

NetworkSettings g_NetworkSettings;

namespace socket_table_cpp {
SocketTableEntry g_table[kSocketTableSize];
}

Mutex& Network_SocketMutex() {
    static Mutex mutex("SocketMutex");
    return mutex;
}

void Network_LockSockets() { Network_SocketMutex().Lock(); }
void Network_UnlockSockets() { Network_SocketMutex().Unlock(); }

SocketTableEntry* Network_Entry(int32_t id) {
    if (id < 0 || id >= kSocketTableSize) return nullptr;
    return &socket_table_cpp::g_table[id];
}

qzSocket* Network_EntrySocket(int32_t id) {
    SocketTableEntry* e = Network_Entry(id);
    if (!e || !e->inUse) return nullptr;
    if (e->server) return e->server->listener;
    return e->socket;
}

int32_t Network_AllocSocketSlot() {
    SocketLock lock;
    for (int32_t i = 0; i < kSocketTableSize; ++i) {
        SocketTableEntry& e = socket_table_cpp::g_table[i];
        if (e.inUse) continue;
        e = SocketTableEntry{true, false, nullptr, nullptr};
        return i;
    }
    return -1;
}

namespace socket_table_cpp {

void Release(int32_t id) {
    SocketTableEntry& e = g_table[id];
    if (!e.inUse) return;
    e.inUse = false;
    e.serverClient = false;
    if (qzServer* server = e.server) {
        e.server = nullptr;
        for (SocketTableEntry& other : g_table) {
            if (!other.serverClient || !other.socket) continue;
            if (!server->RemoveClient(other.socket)) continue;
            other.serverClient = false;
            delete other.socket;
            other.socket = nullptr;
            other.inUse = false;
        }
        server->Close();
        delete server;
    }
    if (qzSocket* socket = e.socket) {
        e.socket = nullptr;
        for (SocketTableEntry& other : g_table)
            if (other.inUse && other.server) other.server->RemoveClient(socket);
        socket->CloseHandle();
        delete socket;
    }
}

}  // namespace socket_table_cpp

void Network_DestroySocket(int32_t id) {
    if (id < 0 || id >= kSocketTableSize) {
        DebugConsole.Output("FreeSocket: Specified socket %d invalid\n", id);
        return;
    }
    SocketLock lock;
    socket_table_cpp::Release(id);
}

int32_t FreeSocket(qzSocket* socket) {
    SocketLock lock;
    for (int32_t i = 0; i < kSocketTableSize; ++i) {
        SocketTableEntry& e = socket_table_cpp::g_table[i];
        if (e.inUse && e.socket == socket) {
            socket_table_cpp::Release(i);
            return i;
        }
    }
    return -1;
}

void Network_FreeAllSockets() {
    for (int32_t i = 0; i < kSocketTableSize; ++i) {
        SocketLock lock;
        socket_table_cpp::Release(i);
    }
}

void Network_PollServers() {
    SocketLock lock;
    for (SocketTableEntry& e : socket_table_cpp::g_table)
        if (e.inUse && e.server) e.server->Process();
}

void Network_EnsureStarted() {
    if (g_NetworkSettings.started) return;
    Network_Init();
    g_NetworkSettings.started = true;
}

void Network_ResetTable() {
    Network_FreeAllSockets();
    g_NetworkSettings = NetworkSettings{};
}
