#include "runner/audio/al/ended_queue.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace {

struct Queue {
    std::mutex lock;
    std::map<uint32_t, std::deque<EndedRecord>> starts;
    std::deque<uint32_t> pending;
    std::vector<EndedRecord> output;  // main thread only
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// A source may be due at most as often as it has starts waiting.
bool CanBeDue(Queue& q, uint32_t name) {
    const auto due = static_cast<size_t>(std::count(q.pending.begin(), q.pending.end(), name));
    return due < q.starts[name].size();
}

}  // namespace

void EndedQueue_Register(uint32_t sourceName, int32_t voiceId, int32_t soundId) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    q.starts[sourceName].push_back({voiceId, soundId, false});
}

void EndedQueue_MarkStopped(uint32_t sourceName) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    if (!CanBeDue(q, sourceName)) return;
    q.starts[sourceName].back().stopped = true;
    q.pending.push_back(sourceName);
}

void EndedQueue_AddEnded(const uint32_t* sourceNames, int32_t count) {
    if (!sourceNames || count <= 0) return;
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    for (int32_t i = 0; i < count; ++i)
        if (CanBeDue(q, sourceNames[i])) q.pending.push_back(sourceNames[i]);
}

void EndedQueue_Collect() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    while (!q.pending.empty()) {
        const uint32_t name = q.pending.front();
        q.pending.pop_front();
        auto& list = q.starts[name];
        if (list.empty()) continue;
        q.output.push_back(list.front());
        list.pop_front();
    }
}

void EndedQueue_Reset() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    for (auto& [name, list] : q.starts)
        for (EndedRecord record : list) {
            record.stopped = true;
            q.output.push_back(record);
        }
    q.starts.clear();
    q.pending.clear();
}

std::vector<EndedRecord>& EndedQueue_Output() { return TheQueue().output; }
