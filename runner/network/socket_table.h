// The process-wide table of 1024 sockets and servers that scripts hold by index, its recursive
// lock "SocketMutex", and the settings beside it (connect time-out, asynchronous connects,
// whether the socket layer has started).
#pragma once

#include <cstdint>

#include "runner/script/memory/mutex.h"

class qzSocket;
class qzServer;

constexpr int32_t kSocketTableSize = 1024;

struct SocketTableEntry {
    bool inUse = false;
    bool serverClient = false;
    qzSocket* socket = nullptr;  // owned
    qzServer* server = nullptr;  // owned
};

struct NetworkSettings {
    int32_t connectTimeoutMs = 50000;
    bool asyncConnect = false;  // g_network_async_connect
    bool started = false;       // the socket layer has been started
};
extern NetworkSettings g_NetworkSettings;

Mutex& Network_SocketMutex();

// Holds "SocketMutex" for a scope.
class SocketLock {
public:
    SocketLock() { Network_SocketMutex().Lock(); }
    ~SocketLock() { Network_SocketMutex().Unlock(); }
    SocketLock(const SocketLock&) = delete;
    SocketLock& operator=(const SocketLock&) = delete;
};
void Network_LockSockets();
void Network_UnlockSockets();

SocketTableEntry* Network_Entry(int32_t id);  // null outside 0..1023
// The entry's socket, or a server entry's listening socket; null when free.
qzSocket* Network_EntrySocket(int32_t id);
int32_t Network_AllocSocketSlot();
void Network_DestroySocket(int32_t id);
int32_t FreeSocket(qzSocket* socket);
void Network_FreeAllSockets();
void Network_PollServers();
// Starts the socket layer once.
void Network_EnsureStarted();
// The entries and the settings as a fresh process has them (start-up, tests).
void Network_ResetTable();
