// The network_* built-ins over the socket table.
#pragma once

#include <cstdint>

void Network_RegisterBuiltins();
// Puts the registration in the networking slot of the built-in families.
void Network_InstallBuiltins();
// The body of network_send_udp and network_send_udp_raw: bytes put on the wire, or negative.
double Network_SendUDP(int32_t id, const char* host, int32_t port, int32_t buffer, int32_t size, bool framed);
