// The tag that marks the runner's records now (drawn at each take-over, kept where a tool set it
// before), for the tests and harnesses that tell the records from a library's bytes.
#pragma once

#include "runner/platform/console/relay_protocol.h"

namespace console {
extern unsigned char g_tag[kRelayTagBytes];
}  // namespace console
