// Feeds one input to the debugger link as a request packet, checking what must hold of any bytes:
// nothing is read outside them, and a reply, when there is one, is a debugger reply whose length
// word is its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/debugger/debug_bytecode.h"
#include "runner/debugger/debug_link.h"
#include "runner/debugger/debug_packet.h"
#include "runner/script/value/object_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The records a watch's run freed wait for reuse with their small maps, in memory the leak
    // checker does not look into: they go at the end.
    static const bool purgeAtExit = std::atexit(QZObjectBase::PurgeFreeLists) == 0;
    (void)purgeAtExit;
    if (size > 1u << 20) return 0;
    // An exact-size copy, so that a read past the end is caught by the sanitizer.
    std::vector<uint8_t> packet(data, data + size);
    // Each input is a service of the link of its own, with a whole budget for its watches.
    DebugBytecode_NewService(g_EvaluationLimits.serviceMicroseconds);
    const std::vector<uint8_t> reply = ProcessDebugPacket(packet.data(), packet.size());
    if (!reply.empty()) {
        uint32_t words[2] = {};
        if (reply.size() < 8) std::abort();
        std::memcpy(words, reply.data(), sizeof words);
        if (words[0] != kDebugMagic || words[1] != reply.size()) std::abort();
    }
    // Whatever the packet asked, the link is left as it started for the next input.
    Debug_SetPaused(false);
    return 0;
}
