#include "runner/audio/al/ended_queue.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace {

struct Start {
    EndedRecord record;
    bool decoder;
};

struct Queue {
    std::mutex lock;
    std::map<uint32_t, std::deque<Start>> starts;
    std::deque<uint32_t> pending;
    std::vector<EndedRecord> output;  // main thread only
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

size_t DueCount(const Queue& q, uint32_t name) {
    return static_cast<size_t>(std::count(q.pending.begin(), q.pending.end(), name));
}

// A source may be due at most as often as it has starts waiting.
bool CanBeDue(Queue& q, uint32_t name) { return DueCount(q, name) < q.starts[name].size(); }

// The start the next report on the source would account for is a decoder voice's.
bool NextIsDecoder(Queue& q, uint32_t name) {
    const size_t due = DueCount(q, name);
    const auto& list = q.starts[name];
    return due < list.size() && list[due].decoder;
}

}  // namespace

void EndedQueue_Register(uint32_t sourceName, int32_t voiceId, int32_t soundId, bool decoder) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    q.starts[sourceName].push_back({{voiceId, soundId, false}, decoder});
}

void EndedQueue_DecoderEnded(uint32_t sourceName) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    if (CanBeDue(q, sourceName) && NextIsDecoder(q, sourceName)) q.pending.push_back(sourceName);
}

void EndedQueue_MarkStopped(uint32_t sourceName) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    if (!CanBeDue(q, sourceName)) return;
    q.starts[sourceName].back().record.stopped = true;
    q.pending.push_back(sourceName);
}

void EndedQueue_AddEnded(const uint32_t* sourceNames, int32_t count) {
    if (!sourceNames || count <= 0) return;
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    for (int32_t i = 0; i < count; ++i)
        if (CanBeDue(q, sourceNames[i]) && !NextIsDecoder(q, sourceNames[i])) q.pending.push_back(sourceNames[i]);
}

void EndedQueue_Collect() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    while (!q.pending.empty()) {
        const uint32_t name = q.pending.front();
        q.pending.pop_front();
        auto& list = q.starts[name];
        if (list.empty()) continue;
        q.output.push_back(list.front().record);
        list.pop_front();
    }
}

void EndedQueue_Reset() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    for (auto& [name, list] : q.starts)
        for (const Start& start : list) {
            EndedRecord record = start.record;
            record.stopped = true;
            q.output.push_back(record);
        }
    q.starts.clear();
    q.pending.clear();
}

std::vector<EndedRecord>& EndedQueue_Output() { return TheQueue().output; }
