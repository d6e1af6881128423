// The async request list: record life, delivery order, progress, failure and clean-up, and the
// buffer saves that run as records of the same list.
#include "runner/net/async_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/host/buffer_host.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/instance/frame_passes.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/platform_test_support.h"

namespace async_requests_test {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

struct Seen {
    int32_t subtype;
    int32_t map;
    double id;  // the map's "id", -99 when absent
};

std::vector<Seen>& Events() {
    static std::vector<Seen> events;
    return events;
}

double Real(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Get(map);
    if (!m) return -99;
    RValue k;
    RValue_InitString(&k, key);
    DsMapNode* n = m->Find(k);
    k.Free();
    return n ? n->value.real : -99;
}

int32_t IdMap(int32_t id) {
    const char* keys[1] = {"id"};
    const double reals[1] = {double(id)};
    return DsMap_CreateFromPairs(1, keys, reals, nullptr);
}

// What a test's event code does while an event runs.
void (*g_onEvent)(int32_t subtype) = nullptr;

class AsyncRequestsTest : public testing::Test {
protected:
    void SetUp() override {
        AsyncRequests_Reset();
        Events().clear();
        g_onEvent = nullptr;
        // The room's sequences see each async event first: a place to watch deliveries.
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t subtype) {
            Events().push_back({subtype, g_DsAsyncEventMap, Real(g_DsAsyncEventMap, "id")});
            if (g_onEvent) g_onEvent(subtype);
        };
        g_AsyncPassHooks.deliverRequests = AsyncRequests_Deliver;
    }
    void TearDown() override {
        AsyncRequests_Reset();
        g_AsyncPassHooks = AsyncPassHooks{};
        g_onEvent = nullptr;
        Buffer_DestroyAll();
        Ds_DestroyAll();
    }
    static std::vector<int32_t> Subtypes() {
        std::vector<int32_t> out;
        for (const Seen& s : Events()) out.push_back(s.subtype);
        return out;
    }
};

// A record finished by its owner: its event carries a map {"id": id}.
int32_t ProcessById(HTTP_REQ_CONTEXT* record, void*, int32_t* asyncLoad) {
    *asyncLoad = IdMap(record->id);
    return 62;
}

TEST_F(AsyncRequestsTest, ARecordIsLiveWithItsOwnBlockUrlAndHeadersMap) {
    auto* empty = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(AsyncRequests_Head(), empty);  // appended to an empty list: the head
    EXPECT_EQ(empty->id, 0);
    EXPECT_EQ(empty->data, nullptr);
    EXPECT_EQ(empty->url, nullptr);
    EXPECT_TRUE(empty->ready);
    EXPECT_EQ(empty->status, ASYNC_STATUS_PENDING);
    EXPECT_EQ(empty->httpStatus, 200);
    EXPECT_EQ(empty->received, 0);
    EXPECT_EQ(empty->contentLength, -1);

    std::string url = "http://127.0.0.1/x";
    auto* sized = new HTTP_REQ_CONTEXT(url.c_str(), 5, nullptr, nullptr, nullptr, false);
    url[0] = 'X';  // the record keeps its own copy
    EXPECT_STREQ(sized->url, "http://127.0.0.1/x");
    EXPECT_EQ(sized->id, 1);
    ASSERT_NE(sized->data, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sized->data[i], 0xFF) << i;
    EXPECT_EQ(AsyncRequests_Head(), sized);  // not appended: the new head
    EXPECT_EQ(sized->next, empty);

    ASSERT_NE(DsMap_Get(empty->headersMap), nullptr);
    ASSERT_NE(DsMap_Get(sized->headersMap), nullptr);
    EXPECT_NE(empty->headersMap, sized->headersMap);
    const int32_t headers = sized->headersMap;
    AsyncRequests_Reset();
    EXPECT_EQ(DsMap_Get(headers), nullptr);
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
    EXPECT_EQ((new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, true))->id, 0);
}

TEST_F(AsyncRequestsTest, FinishedHeadRecordsGoFirstThenPostedEventsInPostingOrder) {
    Async_PostMapEvent(IdMap(100), 75);
    Async_PostMapEvent(IdMap(101), 68);
    auto* http = new HTTP_REQ_CONTEXT("u", 0, ProcessById, nullptr, nullptr, false);
    auto* pending = new HTTP_REQ_CONTEXT("p", 0, ProcessById, nullptr, nullptr, false);
    AsyncRequest_SetStatus(http, ASYNC_STATUS_FINISHED);

    Run_AsyncEvents();
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[0].subtype, 62);
    EXPECT_EQ(Events()[0].id, 2);  // the first record made takes id 0; ids run across kinds
    EXPECT_EQ(Events()[1].id, 100);
    EXPECT_EQ(Events()[1].subtype, 75);
    EXPECT_EQ(Events()[2].id, 101);
    EXPECT_EQ(Events()[2].subtype, 68);
    for (const Seen& s : Events()) EXPECT_EQ(DsMap_Get(s.map), nullptr) << "async_load freed after its event";
    EXPECT_EQ(g_DsAsyncEventMap, -1);

    // The pending record stays until finished, and is delivered once.
    EXPECT_EQ(AsyncRequests_Head(), pending);
    EXPECT_EQ(pending->next, nullptr);
    Events().clear();
    AsyncRequest_SetStatus(pending, ASYNC_STATUS_FINISHED);
    Run_AsyncEvents();
    Run_AsyncEvents();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].id, 3);
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
}

// Posted events go behind the last record in one step however many wait (a peer's burst posts
// thousands a pass), and the list stays whole when its last record is delivered before a record
// that waits in front of it.
TEST_F(AsyncRequestsTest, ABurstOfPostedEventsArrivesInPostingOrderAndTheListStaysWhole) {
    auto* pending = new HTTP_REQ_CONTEXT("p", 0, ProcessById, nullptr, nullptr, false);
    constexpr int kEvents = 20000;
    for (int i = 0; i < kEvents; ++i) Async_PostMapEvent(IdMap(i), 68);
    Run_AsyncEvents();
    ASSERT_EQ(Events().size(), size_t(kEvents));
    int outOfOrder = 0;
    for (int i = 0; i < kEvents; ++i) outOfOrder += Events()[size_t(i)].id != i;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(AsyncRequests_Head(), pending);
    EXPECT_EQ(pending->next, nullptr);
    // The next post goes behind the record that stayed, and arrives.
    Events().clear();
    Async_PostMapEvent(IdMap(7), 68);
    EXPECT_NE(pending->next, nullptr);
    Run_AsyncEvents();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].id, 7);
    // With nothing left, a post starts the list again.
    AsyncRequest_SetStatus(pending, ASYNC_STATUS_FINISHED);
    Run_AsyncEvents();
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
    Events().clear();
    Async_PostMapEvent(IdMap(8), 68);
    Run_AsyncEvents();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].id, 8);
}

TEST_F(AsyncRequestsTest, ProgressIsReportedOncePerPassAndTheRecordStays) {
    auto* transfer = new HTTP_REQ_CONTEXT("http://127.0.0.1/big", 0, ProcessById, nullptr, nullptr, false);
    transfer->contentLength = 1000;
    transfer->received = 250;
    AsyncRequest_SetStatus(transfer, ASYNC_STATUS_PROGRESS);
    // Two deliveries behind it restart the walk from the head twice.
    Async_PostMapEvent(IdMap(7), 75);
    Async_PostMapEvent(IdMap(8), 75);

    struct Progress {
        double id, status, contentLength, sizeDownloaded;
        std::string url;
    };
    static std::vector<Progress> progress;
    progress.clear();
    g_onEvent = [](int32_t subtype) {
        if (subtype != 62) return;
        CDS_Map* m = DsMap_Get(g_DsAsyncEventMap);
        RValue k;
        RValue_InitString(&k, "url");
        DsMapNode* n = m->Find(k);
        k.Free();
        progress.push_back({Real(g_DsAsyncEventMap, "id"), Real(g_DsAsyncEventMap, "status"),
                            Real(g_DsAsyncEventMap, "contentLength"), Real(g_DsAsyncEventMap, "sizeDownloaded"),
                            n && RValue_StringText(n->value) ? RValue_StringText(n->value) : ""});
    };
    Run_AsyncEvents();
    EXPECT_EQ(Subtypes(), (std::vector<int32_t>{62, 75, 75}));
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].id, transfer->id);
    EXPECT_EQ(progress[0].status, 1);
    EXPECT_EQ(progress[0].contentLength, 1000);
    EXPECT_EQ(progress[0].sizeDownloaded, 250);
    EXPECT_EQ(progress[0].url, "http://127.0.0.1/big");
    EXPECT_EQ(AsyncRequests_Head(), transfer);
    EXPECT_EQ(transfer->status, ASYNC_STATUS_PROGRESS);
    EXPECT_EQ(DsMap_Get(Events()[0].map), nullptr);
}

struct Cleanups {
    int calls = 0;
};

int32_t ProcessBelowRange(HTTP_REQ_CONTEXT*, void* user, int32_t* asyncLoad) {
    *asyncLoad = IdMap(9);
    static_cast<Cleanups*>(user)->calls += 100;
    return 59;
}

void CountCleanup(HTTP_REQ_CONTEXT* record) { static_cast<Cleanups*>(record->userData)->calls += 1; }

TEST_F(AsyncRequestsTest, ASubtypeBelowTheRangeDeliversNothingButStillFreesTheMapAndTheRecord) {
    Cleanups seen;
    auto* r = new HTTP_REQ_CONTEXT(nullptr, 4, ProcessBelowRange, CountCleanup, &seen, false);
    AsyncRequest_SetStatus(r, ASYNC_STATUS_FINISHED);
    const int32_t before = DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr);
    DsMap_Destroy(before);  // the next free slot: where the process routine's map goes
    Run_AsyncEvents();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(seen.calls, 101);  // processed, then cleaned up, once each
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
    EXPECT_EQ(DsMap_Get(before), nullptr);
}

TEST_F(AsyncRequestsTest, APostedBufferIsFreedAfterItsEventAndAScriptDestroyedMapIsLeftAlone) {
    const int32_t buffer = Buffer_Create(8, BUFFER_FIXED, 1);
    Async_PostMapEventWithBuffer(IdMap(1), buffer, 68);
    Async_PostMapEvent(IdMap(2), 75);
    static int32_t bufferDuringEvent;
    bufferDuringEvent = buffer;
    static bool bufferLive;
    bufferLive = false;
    g_onEvent = [](int32_t subtype) {
        if (subtype == 68) bufferLive = Buffer_Get(bufferDuringEvent) != nullptr;
        // The script destroys async_load itself: the pass must not destroy it a second time.
        if (subtype == 75) DsMap_Destroy(g_DsAsyncEventMap);
    };
    Run_AsyncEvents();
    EXPECT_EQ(Subtypes(), (std::vector<int32_t>{68, 75}));
    EXPECT_TRUE(bufferLive);
    EXPECT_EQ(Buffer_Get(buffer), nullptr);
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
}

TEST_F(AsyncRequestsTest, EventCodeThatPostsAgainWaitsForTheNextPass) {
    // An event that always posts another would otherwise never let the pass end.
    Async_PostMapEvent(IdMap(0), 75);
    g_onEvent = [](int32_t) { Async_PostMapEvent(IdMap(int32_t(Events().size())), 75); };
    Run_AsyncEvents();
    EXPECT_EQ(Events().size(), 1u);
    Run_AsyncEvents();
    EXPECT_EQ(Events().size(), 2u);
    g_onEvent = nullptr;
    Run_AsyncEvents();
    EXPECT_EQ(Events().size(), 3u);
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
}

TEST_F(AsyncRequestsTest, EventsPostedFromOtherThreadsDuringPassesAreEachDeliveredOnce) {
    constexpr int kThreads = 3, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // Maps are made under the data structures' lock, taken after "HttpMutex" as
                // everywhere else.
                MutexLock http(Async_HttpMutex());
                MutexLock ds(Async_DsMutex());
                Async_PostMapEvent(IdMap(t * kEach + i), 75);
            }
        });
    // The main thread keeps running passes while the posters work.
    for (int pass = 0; pass < 50; ++pass) Run_AsyncEvents();
    for (std::thread& t : threads) t.join();
    Run_AsyncEvents();
    std::set<double> ids;
    for (const Seen& s : Events()) ids.insert(s.id);
    EXPECT_EQ(Events().size(), size_t(kThreads * kEach));
    EXPECT_EQ(ids.size(), size_t(kThreads * kEach));
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
}

// Buffer saves and loads: records of the same list, with ids from the same counter.
class AsyncBufferTest : public AsyncRequestsTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(temp.Dir() + "bundle/");
        g_GameFilePath = temp.Dir() + "bundle/data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("demo");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(temp.Dir() + "bundle/");
        BufferHost_Install();
        AsyncRequestsTest::SetUp();
    }
    void TearDown() override {
        BufferAsync_Reset();
        AsyncRequestsTest::TearDown();
        LoadSave_Reset();
        g_GameFilePath.clear();
        PlatformPaths_Reset();
    }
    // Whether a file of that name was written anywhere in the save area.
    bool Saved(const char* name) {
        std::error_code e;
        for (auto& entry : std::filesystem::recursive_directory_iterator(temp.Dir() + "xdg", e))
            if (entry.path().filename() == name) return true;
        return false;
    }
    TempFolder temp;
    ScopedEnv xdg{"XDG_DATA_HOME", temp.Dir() + "xdg"};
};

TEST_F(AsyncBufferTest, SavesAndLoadsShareTheIdCounterAndArriveThroughTheAsyncPass) {
    const int32_t out = Buffer_Create(4, BUFFER_FIXED, 1);
    Buffer_Get(out)->WriteBytes(1, "abcd", 4);
    Async_PostMapEvent(IdMap(50), 75);  // id 0
    const int32_t saveId = BufferAsync_QueueSave(out, "a.bin", 0, 4, nullptr, nullptr, false, nullptr);
    EXPECT_EQ(saveId, 1);
    EXPECT_FALSE(Saved("a.bin"));  // the pass does the file work

    Run_AsyncEvents();
    ASSERT_EQ(Subtypes(), (std::vector<int32_t>{72, 75}));  // newest first, as HTTP requests
    EXPECT_EQ(Events()[0].id, saveId);
    EXPECT_EQ(Real(Events()[0].map, "id"), -99) << "the event map is freed after the event";
    EXPECT_TRUE(Saved("a.bin"));

    Events().clear();
    const int32_t in = Buffer_Create(4, BUFFER_FIXED, 1);
    const int32_t loadId = BufferAsync_QueueLoad(in, "a.bin", 0, -1, nullptr, nullptr, false, nullptr);
    const int32_t missingId = BufferAsync_QueueLoad(in, "missing.bin", 0, -1, nullptr, nullptr, false, nullptr);
    EXPECT_EQ(loadId, 2);
    EXPECT_EQ(missingId, 3);
    static std::vector<double> statuses;
    statuses.clear();
    g_onEvent = [](int32_t) { statuses.push_back(Real(g_DsAsyncEventMap, "status")); };
    Run_AsyncEvents();
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].id, missingId);
    EXPECT_EQ(Events()[1].id, loadId);
    EXPECT_EQ(statuses, (std::vector<double>{0, 1}));  // the missing file fails, the other loads
    EXPECT_EQ(std::memcmp(Buffer_Get(in)->data, "abcd", 4), 0);
    EXPECT_EQ(AsyncRequests_Head(), nullptr);
}

TEST_F(AsyncBufferTest, AResetDropsQueuedBufferRequestsWithoutDeliveringThem) {
    const int32_t out = Buffer_Create(4, BUFFER_FIXED, 1);
    BufferAsync_QueueSave(out, "b.bin", 0, 4, nullptr, nullptr, false, nullptr);
    AsyncRequests_Reset();
    Run_AsyncEvents();
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(Saved("b.bin"));
}

}  // namespace async_requests_test
