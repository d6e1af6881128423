// The per-frame network pass over the socket table, and the Networking async events (other
// event 68) it and the socket layer post: a client connected to or left a server (type 1 and 2),
// data arrived (3), a non-blocking connect ended (4). A peer that is dropped for garbage, a flood
// or a stall also posts type 2, naming the socket it was connected to.
#pragma once

#include <cstdint>

constexpr int32_t kNetworkingEvent = 68;

void Network_Process();
void Network_PostConnectEvent(int32_t serverId, int32_t clientId, int32_t port, int32_t otherPort,
                              const char* address, bool connected);
void Network_PostDataEvent(int32_t socketId, int32_t buffer, int32_t size, const int32_t* messageType);
void Network_PostNonBlockingConnectEvent(int32_t socketId, bool succeeded);
