// Sprite images fetched by URL through the host's HTTP client on a fake transport (no network):
// sprite_add's download fills its slot and posts the image-loaded event, sprite_add_ext's request
// is fed by its download and stepped to its event.
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "runner/ds/ds_map.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/net/async_requests.h"
#include "runner/host/host_sprites.h"
#include "runner/net/http_client.h"
#include "runner/instance/frame_passes.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_add_ext.h"
#include "runner/sprite/sprite_builtins.h"
#include "tests/file/file_fixture.h"

namespace sprite_download_host_test {

// Answers every GET from a table of paths; anything else is a 404.
class FakeTransport : public HttpTransport {
public:
    // Keyed by the whole URL, host included, because the lookup uses the request's url as it
    // stands.
    std::map<std::string, std::string> bodies;
    // Returns true for a 404 as well: the transfer itself worked, and the status code tells the
    // client of the miss. An empty body gives a response with no data call.
    bool Perform(const HttpTransportRequest& request, HttpTransportSink& sink, std::string&) override {
        const auto it = bodies.find(request.url);
        const std::string body = it == bodies.end() ? std::string("nope") : it->second;
        sink.OnResponse(it == bodies.end() ? 404 : 200, "", int64_t(body.size()));
        if (!body.empty()) sink.OnData(body.data(), body.size());
        return true;
    }
};

// Static storage, because the event hook captures nothing and so cannot reach the fixture.
std::vector<std::map<std::string, std::string>>& Posted() {
    static std::vector<std::map<std::string, std::string>> events;
    return events;
}

class SpriteDownloadHostTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        Sprite_DeleteAll();
        TextureLoadManager::Reset();
        AsyncRequests_Reset();
        Posted().clear();
        // Emptied first, so that the services in place afterwards are those the host installs.
        g_SpriteBuiltinServices = SpriteBuiltinServices{};
        HostSprites_Install();
        Sprite_RegisterFunctions(true);
        Http_SetTransport(&transport_);
        g_AsyncPassHooks.reapThreads = HttpRequest_ReapThreads;
        g_AsyncPassHooks.deliverRequests = AsyncRequests_Deliver;
        // Copies the event map into plain text at the moment of delivery, so the tests can look at
        // an event after the pass is over. Numbers are cut to whole ones: a status of -4 reads
        // "-4".
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t subtype) {
            std::map<std::string, std::string> out;
            out["subtype"] = std::to_string(subtype);
            CDS_Map* map = DsMap_Get(g_DsAsyncEventMap);
            for (DsMapNode* n = map ? map->FindFirst() : nullptr; n; n = map->Next(n)) {
                const std::string key = RValue_StringText(n->key);
                out[key] = n->value.Kind() == VALUE_STRING ? RValue_StringText(n->value)
                                                           : std::to_string(int64_t(n->value.real));
            }
            Posted().push_back(out);
        };
        jobs_.Init(2);
        jobs_.StartWorkers();
        Image_SetJobManager(&jobs_);
        // An 8 x 4 image of four bytes a pixel. Its width of 8 is what the tests divide into
        // frames.
        std::vector<uint8_t> pixels(8 * 4 * 4, 255);
        uint8_t* png = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(PNG_Encode(pixels.data(), 8, 4, &png, &length));
        transport_.bodies["http://images.test/strip.png"] = std::string(reinterpret_cast<char*>(png), length);
        // The encoder's buffer is the caller's to free; the table holds its own copy by now.
        std::free(png);
    }
    void TearDown() override {
        // Requests stop while the transport is still set, since their threads may be inside it and
        // it is a member of this fixture.
        HttpRequest_StopAll();
        AsyncRequests_Reset();
        Http_SetTransport(nullptr);
        Http_SetScriptsUseHttp(false);
        // The image code lets go of the job manager before its workers shut down.
        Image_SetJobManager(nullptr);
        jobs_.Shutdown();
        TextureLoadManager::Reset();
        g_AsyncPassHooks = AsyncPassHooks{};
        g_SpriteBuiltinServices = SpriteBuiltinServices{};
        Sprite_DeleteAll();
        FileAreaTest::TearDown();
    }
    // Async passes (and the sprite requests' steps) until an image-loaded event has arrived (a
    // slow transfer may first post the request's own progress events).
    std::map<std::string, std::string> WaitForEvent() {
        // Gives up after 4000 passes of at least 2 ms each, so about 8 seconds. The empty map
        // returned then makes the caller's at() throw, which also fails the test.
        for (int pass = 0; pass < 4000; ++pass) {
            Run_AsyncEvents();
            // Steps the sprite_add_ext requests; the async pass alone would not bring them to
            // their event.
            TextureLoadManager::Update();
            for (const auto& event : Posted())
                if (event.at("subtype") == "60") return event;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "no image-loaded event";
        return {};
    }
    int32_t Add(const char* builtin, const char* url, std::vector<RValue> rest) {
        std::vector<RValue> args{Str(url)};
        args.insert(args.end(), rest.begin(), rest.end());
        const RValue r = Call(builtin, args);
        // Takes the low 32 bits as a signed number, so a negative result stays negative and fails
        // the callers' check for an index of at least 0.
        return int32_t(uint32_t(r.bits));
    }
    FakeTransport transport_;
    JobManager jobs_;
};

TEST_F(SpriteDownloadHostTest, SpriteAddFillsTheSlotWhenTheDownloadEnds) {
    // The first number after the URL is the frame count: 8 pixels of width over 2 frames makes
    // each frame 4 wide, as checked below.
    const int32_t index = Add("sprite_add", "http://images.test/strip.png", {Num(2), Num(0), Num(0), Num(0), Num(0)});
    ASSERT_GE(index, 0);
    const auto event = WaitForEvent();
    EXPECT_EQ(event.at("subtype"), "60");
    EXPECT_EQ(event.at("id"), std::to_string(index));
    EXPECT_EQ(event.at("http_status"), "200");
    EXPECT_EQ(event.at("status"), "0");
    EXPECT_EQ(Sprite_FromIndex(index)->frameCount, 2);
    EXPECT_EQ(Sprite_FromIndex(index)->width, 4);
}

TEST_F(SpriteDownloadHostTest, SpriteAddExtIsFedByItsDownload) {
    const int32_t index =
        Add("sprite_add_ext", "http://images.test/strip.png", {Num(1), Num(0), Num(0), Num(0)});
    ASSERT_GE(index, 0);
    const auto event = WaitForEvent();
    EXPECT_EQ(event.at("status"), "0");
    EXPECT_EQ(event.at("filename"), "http://images.test/strip.png");
    EXPECT_EQ(Sprite_FromIndex(index)->frameCount, 1);
    EXPECT_EQ(Sprite_FromIndex(index)->width, 8);

    // Without this the next wait would return the first download's event at once.
    Posted().clear();
    Add("sprite_add_ext", "http://images.test/missing.png", {Num(1), Num(0), Num(0), Num(0)});
    // The URL is not in the table, so the transport answers 404. The event still arrives, with a
    // negative status in place of 0.
    const auto missing = WaitForEvent();
    EXPECT_EQ(missing.at("http_status"), "404");
    EXPECT_EQ(missing.at("status"), "-4");
}

}  // namespace sprite_download_host_test
