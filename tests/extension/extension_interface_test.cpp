// The runner interface as a native library uses it: the test library receives the table through
// its initialiser and calls the HTTP starters, the sprite download routines, the buffer copies,
// the request-id word and the struct-argument slots through its own copy of it. Requests go to
// a transport of the test's own that answers by path.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/image_decode.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_sprites.h"
#include "runner/extension/extension_binding.h"
#include "runner/extension/extension_package.h"
#include "runner/extension/runner_interface.h"
#include "runner/net/http_client.h"
#include "runner/instance/frame_passes.h"
#include "runner/platform/timing.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace extension_interface_test {

// A 4x2 strip: the left half opaque red, the right half clear but for one pixel.
std::vector<uint8_t> StripPng() {
    // Zero-filled, so a pixel the code below leaves alone is transparent black.
    std::vector<uint8_t> rgba(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = &rgba[size_t(y * 4 + x) * 4];
            p[0] = 255, p[3] = 255;
        }
    // Pixel (3, 1) sits at byte (1 * 4 + 3) * 4 = 28, and its alpha at 31, the last of the 32
    // bytes. Only the alpha is set, so the pixel is opaque black.
    rgba[size_t(1 * 4 + 3) * 4 + 3] = 255;
    uint8_t* png = nullptr;
    uint32_t size = 0;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // vector cannot do.
    EXPECT_TRUE(PNG_Encode(rgba.data(), 4, 2, &png, &size));
    std::vector<uint8_t> out(png, png + size);
    // The bytes have been copied into the vector by now, so the encoder's malloc block can go.
    std::free(png);
    return out;
}

// The same strip as an opaque JPEG (its colours need not survive).
std::vector<uint8_t> StripJpeg() {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // libjpeg reports trouble through this handler, even from jpeg_create_compress, so it has to
    // be in place before that call.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and a zero size libjpeg allocates the output itself and may replace it
    // as it grows. The pointer and the size are settled once jpeg_finish_compress has run.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 4, c.image_height = 2, c.input_components = 3, c.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so this must follow the line that sets it.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[4 * 3] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    // jpeg_write_scanlines advances next_scanline itself. The loop runs twice and writes the same
    // row both times.
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    // jpeg_destroy_compress does not release a memory destination's buffer; it belongs to the
    // caller and is freed after the copy above.
    std::free(out);
    return bytes;
}

// Answers by the URL's path and keeps every request it saw.
class FakeTransport final : public HttpTransport {
public:
    // Runs on the request threads, possibly two at once. It returns true for a 404 as well,
    // because an answer with an error status is still a completed transfer.
    bool Perform(const HttpTransportRequest& request, HttpTransportSink& sink, std::string&) override {
        {
            // The lock covers just the push, so one request's answer does not hold up another's.
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(request);
        }
        const std::string path = request.url.substr(request.url.find('/', 8));
        int32_t status = 200;
        std::string body;
        if (path == "/strip.png") body.assign(png.begin(), png.end());
        else if (path == "/strip.jpg") body.assign(jpeg.begin(), jpeg.end());
        else if (path == "/noise") body = "not an image at all";
        else if (path == "/empty") body = "";
        else status = 404, body = "missing";
        sink.OnResponse(status, "HTTP/1.1 " + std::to_string(status) + " X\r\n", int64_t(body.size()));
        // An empty body makes no OnData call at all, so "/empty" is a 200 whose sink is never
        // handed data.
        if (!body.empty()) sink.OnData(body.data(), body.size());
        return true;
    }
    // Returns a copy made under the lock, so a test can walk it while a request thread is still
    // adding to the original.
    std::vector<HttpTransportRequest> Seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    // Both images are made with the fixture, before a request can start, and Perform just reads
    // them, so they need no lock.
    std::vector<uint8_t> png = StripPng();
    std::vector<uint8_t> jpeg = StripJpeg();
    std::mutex mutex;
    std::vector<HttpTransportRequest> seen;
};

// One async event as the fixture's hook saw it, with its map already turned into text.
struct Event {
    int32_t subtype;
    std::map<std::string, std::string> values;
};

// A function's static rather than a fixture member, because the hooks set in SetUp capture
// nothing. It outlives each test, so SetUp empties it.
std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

// The sprite indices passed to the bounding-box hook, in call order and with repeats kept, so a
// test can tell one notice from two.
std::vector<int32_t>& DirtySprites() {
    static std::vector<int32_t> dirty;
    return dirty;
}

// Copies the map into plain strings while the event is being raised, so tests can compare it later
// whatever becomes of the map. An index with no map gives an empty result.
std::map<std::string, std::string> Snapshot(int32_t index) {
    std::map<std::string, std::string> out;
    CDS_Map* map = DsMap_Get(index);
    if (!map) return out;
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
        const std::string key = RValue_StringText(n->key) ? RValue_StringText(n->key) : "";
        char text[64];
        // Numbers are written with %g, so 200 becomes "200" and -1 becomes "-1", the forms the
        // tests compare with. It keeps six significant digits, so a larger id would not come out
        // in full.
        std::snprintf(text, sizeof text, "%g", n->value.real);
        out[key] = n->value.Kind() == VALUE_STRING ? RValue_StringText(n->value) : text;
    }
    return out;
}

// The library's functions, found by name once its initialiser has the table.
struct Library {
    int (*processed)();
    int (*nextId)();
    // Returns the request's id; the index of the sprite made for it comes back through the last
    // pointer.
    int (*spriteDownload)(const char*, int, int, int*);
    int (*post)(const char*, const char*);
    int (*request)(const char*, const char*, const char*, const char*);
    int (*copyOut)(int, char*, int);
    int (*copyIn)(int, const char*, int);
    // The last pointer brings in the room in the name array and takes out how many were filled:
    // with three members, 8 becomes 3 and 2 stays 2. The return value is the full count, 3 both
    // times.
    int (*memberNames)(RValue*, int, const char**, int*);
};

class ExtensionInterface : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime comes first, since the resets and hooks below work on its state. It is an
        // optional so that TearDown can choose when it ends.
        runtime.emplace(&clock);
        AsyncRequests_Reset();
        Sprite_DeleteAll();
        Events().clear();
        DirtySprites().clear();
        Http_SetTransport(&transport);
        g_SpriteBuiltinServices.markInstancesBBoxDirty = [](int32_t sprite) { DirtySprites().push_back(sprite); };
        g_AsyncPassHooks.reapThreads = HttpRequest_ReapThreads;
        g_AsyncPassHooks.deliverRequests = AsyncRequests_Deliver;
        // The snapshot is taken inside the hook, while g_DsAsyncEventMap still names this event's
        // map.
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t subtype) {
            Events().push_back({subtype, Snapshot(g_DsAsyncEventMap)});
        };
        handle = dlopen(NATIVE_TEST_LIB, RTLD_NOW);
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks the handle before closing it.
        ASSERT_NE(handle, nullptr) << dlerror();
        void* slots[kRunnerInterfaceSlots];
        Extension_FillRunnerInterface(slots);
        using Initialiser = void (*)(void* const*, unsigned long long);
        // The second argument is the table's size in bytes, not its number of slots. The array is
        // local to SetUp, so the library cannot go on using this pointer once SetUp returns.
        reinterpret_cast<Initialiser>(dlsym(handle, "QZExtensionInitialise"))(slots, sizeof slots);
        lib.processed = Find<int (*)()>("nt_if_processed");
        lib.nextId = Find<int (*)()>("nt_if_next_id");
        lib.spriteDownload = Find<int (*)(const char*, int, int, int*)>("nt_if_sprite_download");
        lib.post = Find<int (*)(const char*, const char*)>("nt_if_post");
        lib.request = Find<int (*)(const char*, const char*, const char*, const char*)>("nt_if_request");
        lib.copyOut = Find<int (*)(int, char*, int)>("nt_if_copy_out");
        lib.copyIn = Find<int (*)(int, const char*, int)>("nt_if_copy_in");
        lib.memberNames = Find<int (*)(RValue*, int, const char**, int*)>("nt_if_member_names");
    }
    void TearDown() override {
        // Requests are dropped while the transport is still set and the library still loaded,
        // since a request may refer to either.
        AsyncRequests_Reset();
        Http_SetTransport(nullptr);
        g_AsyncPassHooks = AsyncPassHooks{};
        g_SpriteBuiltinServices.markInstancesBBoxDirty = nullptr;
        Sprite_DeleteAll();
        Buffer_DestroyAll();
        // Closed after the requests and hooks are gone: a routine of the library called after this
        // would be unmapped code.
        if (handle) dlclose(handle);
        runtime.reset();
    }
    template <class F>
    F Find(const char* name) {
        void* f = dlsym(handle, name);
        // A missing name is reported by name and gives null; the remaining lookups still go on.
        EXPECT_NE(f, nullptr) << name;
        return reinterpret_cast<F>(f);
    }
    // Runs async passes until the request has finished and left the list; the event its end
    // made, if any. The pass's progress reports (status 1) are no end: another request still
    // under way reports in the same pass, as many times as its thread is found mid-transfer.
    std::optional<Event> Finish(int32_t id) {
        // At least four seconds of real waiting, 2000 passes with 2 ms between them. The sleep
        // uses the system's clock because the transfers run on real threads, which the fake clock
        // does not move.
        for (int pass = 0; pass < 2000; ++pass) {
            // Remembers where this pass's events begin, so an event from an earlier pass is not
            // taken for the end.
            const size_t before = Events().size();
            Run_AsyncEvents();
            bool pending = false;
            for (HTTP_REQ_CONTEXT* r = AsyncRequests_Head(); r; r = r->next) pending |= r->id == id;
            if (!pending) {
                // Goes from the newest event back. If the pass added a 60 and then a 62 with
                // status "1", the 62 is skipped and the 60 is returned.
                for (size_t i = Events().size(); i > before; --i) {
                    const Event& e = Events()[i - 1];
                    const auto status = e.values.find("status");
                    if (e.subtype != 62 || status == e.values.end() || status->second != "1") return e;
                }
                // The request left the list without an event, which is what the post and request
                // test expects.
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "request " << id << " never finished";
        return std::nullopt;
    }

    // Declared before the runtime, which holds its address, and so destroyed after it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FakeTransport transport;
    void* handle = nullptr;
    Library lib{};
};

TEST_F(ExtensionInterface, ADownloadFillsTheSpriteSlotItMade) {
    // Asking for the next id does not use it up: the download below gets this very id, and the
    // next question answers one more.
    const int32_t expectedId = lib.nextId();
    int index = -1;
    // The index is written before the call returns, although the download is still to come. The id
    // names the request and the index the sprite.
    const int id = lib.spriteDownload("http://127.0.0.1:1/strip.png", 2, SPRITE_ADD_PRECISE, &index);
    EXPECT_EQ(id, expectedId);
    EXPECT_EQ(lib.nextId(), expectedId + 1);
    ASSERT_GE(index, 0);
    EXPECT_STREQ(Sprite_GetName(index), ("__newsprite" + std::to_string(index)).c_str());
    EXPECT_EQ(Sprite_Find(Sprite_GetName(index)), index);
    EXPECT_EQ(Sprite_FromIndex(index)->frameCount, 0);  // empty until the download ends

    const auto event = Finish(id);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->subtype, 60);
    // The whole map is compared, so an extra key fails as well as a wrong value. Here "id" is the
    // sprite's index, not the request's id.
    const std::map<std::string, std::string> expected = {
        {"filename", "http://127.0.0.1:1/strip.png"}, {"id", std::to_string(index)}, {"http_status", "200"}, {"status", "0"}};
    EXPECT_EQ(event->values, expected);
    const CSprite* s = Sprite_FromIndex(index);
    // The 4-pixel strip was asked for as two frames, so each is 4 / 2 = 2 wide and keeps the full
    // height of 2.
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->xorigin, 1);
    EXPECT_EQ(s->yorigin, 2);
    EXPECT_EQ(s->collisionKind, 1);
    // Exactly one notice, for this sprite: a second one for the same index would fail too.
    EXPECT_EQ(DirtySprites(), std::vector<int32_t>{index});
}

TEST_F(ExtensionInterface, AJpegDownloadIsDecodedIntoFramesToo) {
    int index = -1;
    const auto event = Finish(lib.spriteDownload("http://127.0.0.1:1/strip.jpg", 2, 0, &index));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->values.at("status"), "0");
    const CSprite* s = Sprite_FromIndex(index);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->collisionKind, 0);  // not asked for precise masks
}

TEST_F(ExtensionInterface, FailedDownloadsReportAndLeaveTheSpriteEmpty) {
    struct Case {
        const char* path;
        const char* httpStatus;
        const char* status;
    } cases[] = {
        {"/gone", "404", "0"},    // an error page is not decoded
        {"/empty", "200", "-1"},  // nothing arrived
        {"/noise", "200", "0"},   // arrived but is no image
    };
    // "http_status" and "status" answer different questions: a 404 with a body still ends with
    // "0", and "-1" comes from the case where no bytes arrived.
    for (const Case& c : cases) {
        int index = -1;
        const std::string url = std::string("http://127.0.0.1:1") + c.path;
        const auto event = Finish(lib.spriteDownload(url.c_str(), 1, 0, &index));
        ASSERT_TRUE(event) << c.path;
        EXPECT_EQ(event->values.at("http_status"), c.httpStatus) << c.path;
        EXPECT_EQ(event->values.at("status"), c.status) << c.path;
        EXPECT_EQ(event->values.at("id"), std::to_string(index)) << c.path;
        // The slot made at the start survives the failure, so the index still finds a sprite, just
        // one without frames.
        EXPECT_EQ(Sprite_FromIndex(index)->frameCount, 0) << c.path;
    }
}

TEST_F(ExtensionInterface, PostAndRequestReachTheTransportAndTheLibrarysOwnRoutine) {
    const int post = lib.post("http://127.0.0.1:1/form", "a=1&b=2");
    const int request = lib.request("http://127.0.0.1:1/put", "PUT", "X-Mine: yes\r\n", "payload");
    // Ids are given out as the calls are made, so they are consecutive whichever transfer ends
    // first.
    EXPECT_EQ(request, post + 1);
    // The library's routine asks for no event of its own.
    EXPECT_FALSE(Finish(post));
    EXPECT_FALSE(Finish(request));
    // Read after both Finish calls, when neither request is on the list any more.
    EXPECT_EQ(lib.processed(), 1 + 2);
    // The two request threads reach the transport in either order.
    std::map<std::string, HttpTransportRequest> byPath;
    for (const HttpTransportRequest& r : transport.Seen()) byPath[r.url.substr(r.url.find('/', 8))] = r;
    // Keyed by path, so two entries show that both requests arrived. Checked before the lookups
    // below, because operator[] would quietly add an empty entry for a missing path.
    ASSERT_EQ(byPath.size(), 2u);
    EXPECT_EQ(byPath["/form"].method, "POST");
    EXPECT_EQ(byPath["/form"].body, "a=1&b=2");
    EXPECT_EQ(byPath["/put"].method, "PUT");
    EXPECT_EQ(byPath["/put"].body, "payload");
    EXPECT_NE(byPath["/put"].headers.find("X-Mine: yes"), std::string::npos);
    EXPECT_FALSE(byPath["/put"].noCookies);
}

TEST_F(ExtensionInterface, BufferCopiesFollowTheBufferKind) {
    char text[64];
    const int32_t grow = Buffer_Create(1, BUFFER_GROW, 1);
    EXPECT_EQ(lib.copyOut(grow, text, sizeof text), 0);  // nothing used yet: no block
    // The return value is the position after the last byte written, not the number copied: "hello"
    // at 0 gives 5, then two bytes at 5 give 7.
    EXPECT_EQ(lib.copyIn(grow, "hello", 0), 5);
    EXPECT_EQ(lib.copyIn(grow, "!!", 5), 7);  // grows past its size
    EXPECT_EQ(lib.copyOut(grow, text, sizeof text), 7);
    EXPECT_STREQ(text, "hello!!");

    const int32_t fixed = Buffer_Create(4, BUFFER_FIXED, 1);
    // Three bytes fit from offset 1, so the write ends at 4 and "def" is dropped.
    EXPECT_EQ(lib.copyIn(fixed, "abcdef", 1), 4);  // cut at the end
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(fixed)->data) + 1, 3), "abc");

    const int32_t wrap = Buffer_Create(4, BUFFER_WRAP, 1);
    // w and x go to bytes 2 and 3, y and z to 0 and 1, which reads "yzwx". The end position wraps
    // too: (2 + 4) % 4 = 2.
    EXPECT_EQ(lib.copyIn(wrap, "wxyz", 2), 2);  // the last two bytes wrap to the front
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(wrap)->data), 4), "yzwx");

    // No buffer has this index. The answer is -1, which keeps it apart from the 0 of an empty
    // buffer.
    EXPECT_EQ(lib.copyOut(999, text, sizeof text), -1);
    EXPECT_EQ(lib.copyIn(999, "x", 0), -1);
}

TEST_F(ExtensionInterface, StructArgumentsAndTheirMemberNames) {
    RValue args[2];
    args[0].InitUndefined();
    Struct_New(&args[0]);
    args[0].obj->AddNamedReal("alpha", 1, 0);
    args[0].obj->AddNamedReal("beta", 2, 0);
    args[0].obj->AddNamedReal("gamma", 3, 0);
    args[1].InitReal(5);

    const char* names[8] = {};
    int room = 2;
    EXPECT_EQ(lib.memberNames(args, 0, names, &room), 3);
    EXPECT_EQ(room, 2);  // only two fitted
    room = 8;
    EXPECT_EQ(lib.memberNames(args, 0, names, &room), 3);
    // Fatal, because the vector below builds strings from three pointers and an unfilled one would
    // be null.
    ASSERT_EQ(room, 3);
    std::vector<std::string> all(names, names + 3);
    // Sorted so that the test does not depend on the order in which a struct lists its members.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"alpha", "beta", "gamma"}));

    // The library passes index 1, and the message counts from one, hence "argument 2".
    EXPECT_EQ(ErrorOf([&] { lib.memberNames(args, 1, names, &room); }),
              "Unknown Function argument 2 incorrect type (number) expecting a struct (object)");
    // The struct is released by hand; the other argument is a plain number and holds nothing.
    args[0].Free();
}

}  // namespace extension_interface_test
