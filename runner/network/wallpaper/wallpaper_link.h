// The live-wallpaper host's link: in wallpaper mode the runner keeps a TCP connection to the
// wallpaper host on the local machine and exchanges JSON messages with it, each behind a 4-byte
// little-endian length. The link reconnects and pings every 10 seconds, reads what has arrived
// once a frame, and hands each message to the wallpaper built-ins' operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class qzSocket;

class NetworkManager {
public:
    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    void Connect();
    void Process();
    // Sends one message; the send's result, or -1 without a connection or for a message that
    // does not fit a packet.
    long Send(const char* text, size_t length);
    void HandleMessage(const char* text);

    std::unique_ptr<qzSocket> socket;
    int32_t bufferSize = 65536;
    int64_t lastTick = 0;
    std::string host = "localhost";
    int32_t port = 38183;
    int64_t interval = 10000000;
    std::vector<uint8_t> readBuffer;
};

// Starts the link once (wallpaper mode, after the interpreter is up).
void Wallpaper_StartNetwork();
// The link, or null before it starts.
NetworkManager* Wallpaper_GetNetworkManager();
// Ends the link (tests; the runner keeps it for the process's life).
void Wallpaper_StopNetwork();
// The host port the link connects to: the host's own by default; tests point it at a fake host.
void Wallpaper_SetHostPort(int32_t port);
