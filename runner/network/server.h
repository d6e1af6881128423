// The listening server: one listening socket and the clients it has accepted. Engine servers
// greet each client with the hello and wait for its answer; raw servers take clients as they
// come; WebSocket servers answer the upgrade request first; datagram servers have no clients and
// post what reaches the listening socket.
#pragma once

#include <cstdint>
#include <vector>

class qzSocket;

// The sockets a server polls: the listening socket and each accepted client, at most 1024.
struct ClientSet {
    static constexpr int32_t kCapacity = 1024;
    std::vector<qzSocket*> sockets = std::vector<qzSocket*>(kCapacity, nullptr);
    void Add(qzSocket* socket);
    bool Remove(qzSocket* socket);
    bool Contains(const qzSocket* socket) const;
};

class qzServer {
public:
    explicit qzServer(bool raw);
    ~qzServer();
    qzServer(const qzServer&) = delete;
    qzServer& operator=(const qzServer&) = delete;

    int32_t CreateListener(int32_t type, int32_t port, int32_t maxClients);
    void SetIndex(int32_t index);
    void Process();
    void Accept();
    void ProcessData(qzSocket* client, const uint8_t* bytes, size_t size, const int32_t* messageType);
    void HandleWebSocketUpgrade(qzSocket* client, const uint8_t* bytes, size_t size);
    bool RemoveClient(qzSocket* socket);
    void Close();
    // Takes a client out as on a disconnect; event tells whether the game hears of it.
    void DropClient(qzSocket* client, bool event);

    qzSocket* listener = nullptr;  // owned
    ClientSet* clients = nullptr;  // owned
    std::vector<uint8_t> datagramBuffer = std::vector<uint8_t>(65536);
    int32_t id = -1;
    bool raw = false;
    int32_t type = 0;
    int32_t maxClients = 1014;
    int32_t clientCount = 0;

private:
    void ProcessDatagrams();
    void Refuse(qzSocket* client);
    void Disconnected(qzSocket* client);
    void FreeClient(qzSocket* client);
};
