// Silences the standard streams while a fuzz input runs. The runner's consoles write every message
// to stdout and stderr; a fuzzer feeds thousands of malformed inputs a second, and their messages
// would only bury its own report. libFuzzer keeps its own handle on the error stream and the
// sanitizers write to the descriptor, so crashes are still reported.
#pragma once

#include <cstdio>

class QuietStreams {
public:
    QuietStreams() : out_(stdout), err_(stderr) {
        if (FILE* sink = Sink()) stdout = stderr = sink;
    }
    ~QuietStreams() {
        stdout = out_;
        stderr = err_;
    }
    QuietStreams(const QuietStreams&) = delete;
    QuietStreams& operator=(const QuietStreams&) = delete;

private:
    static FILE* Sink() {
        static FILE* sink = std::fopen("/dev/null", "w");
        return sink;
    }

    FILE* out_;
    FILE* err_;
};
