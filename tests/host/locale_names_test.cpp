// The names the runner looks up for itself match as they do in the C locale whatever locale the
// process holds once a library set it (the desktop's toolkit does, as its file chooser opens):
// each look-up in each of the locales of tests/support/user_locale.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/file/zip_archive.h"
#include "runner/graphics/shader.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/net/http_builtins.h"
#include "runner/network/websocket_frame.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/sequence/sequence_track.h"
#include "runner/window/gtk/gtk_file_dialogs.h"
#include "runner/window/os_queries.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/user_locale.h"

namespace locale_names_test {
namespace {

// Holds a room with two named layers for the layer look-ups, and one helper for each look-up that
// needs more than a single call. The helpers build their input afresh and release it again,
// because the test runs them once at the start and once more in each locale.
class LocaleNames : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        // The pools are set up before the first layer is created.
        Layer_InitPools();
        room = new CRoom();
        instances = room->CreateLayer(0, "Instances", false);
        // "Äpfel" in UTF-8: a Latin-1 locale folds its first byte to that of "ã".
        apples = room->CreateLayer(100, "\xC3\x84pfel", false);
    }
    void TearDown() override {
        // Only the room is deleted here, not the two layers, and it goes while the runtime it was
        // made under still stands.
        delete room;
        runtime.reset();
    }
    // Whether url_open's own opener takes the address (a stand-in that ends at once is started).
    bool OpenerTakes(const char* url) {
        // A script named xdg-open is put first in PATH, so it is found ahead of a real opener and
        // no browser starts.
        const std::string bin = ::testing::TempDir() + "locale_names_bin";
        std::filesystem::create_directories(bin);
        // The stream is a temporary that closes at the end of the statement, so the script is
        // complete and no longer open for writing when it is started.
        std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        const platform_test::ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
        std::string refusal;
        const bool taken = OS_SystemOpenUrl(url, &refusal);
        OS_LeaveOpeners();
        return taken;
    }
    // Whether a request's headers carry a cookie, its name in capitals.
    static bool CookieSeen() {
        const char* keys[] = {"COOKIE"};
        const char* texts[] = {"a=b"};
        const double reals[] = {0};
        const int32_t map = DsMap_CreateFromPairs(1, keys, reals, texts);
        int32_t length = -1;
        // Starts false, so a true result can only come from the header builder recognising the
        // name.
        bool cookie = false;
        std::string out;
        Http_BuildRequestHeaders(map, &length, &cookie, &out);
        DsMap_Destroy(map);
        return cookie;
    }
    static bool UpgradeAccepted() {
        // The accept value in the answer belongs to this key under the WebSocket handshake, so the
        // two change together. Header names and the words of their values are in capitals to test
        // the folding, but the accept value is base64, where case matters, and keeps its own.
        const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
        const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUPGRADE: WEBSOCKET\r\nCONNECTION: UPGRADE\r\n"
                                   "SEC-WEBSOCKET-ACCEPT: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
        WsUpgradeAnswer a;
        // The answer's fields are looked at only once parsing has succeeded.
        return WebSocket_ParseUpgradeAnswer(reinterpret_cast<const uint8_t*>(answer.data()), answer.size(), key, &a) &&
               a.acceptable;
    }
    static int32_t MappingPlatform() {
        GamepadMapping* m = GamepadMapping_Parse("030000005e0400008e02000014010000,Pad,a:b0,PLATFORM:LINUX,");
        // A mapping that fails to parse gives -1, which can't equal the platform the test expects.
        // The parsed mapping is the caller's to delete.
        const int32_t platform = m ? m->platform : -1;
        delete m;
        return platform;
    }

    // Declared before the runtime that takes its address, so it is destroyed after it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    CRoom* room = nullptr;
    CLayer* instances = nullptr;
    CLayer* apples = nullptr;
};

TEST_F(LocaleNames, TheRunnersNameLookUpsMatchAsInCInEveryLocale) {
    struct LookUp {
        const char* what;
        // A function rather than a stored result, so that the look-up really runs again under each
        // locale.
        std::function<bool()> asInC;
    };
    // Nearly all these names hold an i, a letter whose case pair differs in a Turkish locale:
    // folding by locale there would no longer match "iNSTANCES" to "Instances". The UTF-8 layer
    // covers the other side: its ASCII letters fold, while bytes above 127 must be equal.
    const std::vector<LookUp> lookUps = {
        {"a layer by name", [&] { return Layer_FindByName(room, "iNSTANCES") == instances; }},
        {"a layer named in UTF-8", [&] { return Layer_FindByName(room, "\xE3\x84pfel") == nullptr &&
                                                Layer_FindByName(room, "\xC3\x84PFEL") == apples; }},
        {"a vertex semantic", [] { return Shader_UsageCode("position") == 1 && Shader_UsageCode("binormal") == 9; }},
        {"a sequence track", [] { return ParameterTrack_KindFromName("IMAGE_INDEX") == 18; }},
        {"a pad mapping's words", [] { return MappingPlatform() == 6; }},
        {"an archive's folder", [] { return Unzip_IsPathInside("/save/icons", "/save/ICONS/a.png"); }},
        {"an HTTP header", [] { return CookieSeen(); }},
        {"a WebSocket answer's headers", [] { return UpgradeAccepted(); }},
        {"a file address for the opener", [&] { return OpenerTakes("FILE:/tmp/page.html"); }},
        {"the chooser's patterns",
         [] {
             // Each ASCII letter becomes a bracket of both its cases and the semicolon splits the
             // list. The two bytes of the UTF-8 letter pass through unchanged; a Latin-1 locale
             // would take the first for a capital with a lower case of its own.
             return GtkFileDialogs_Patterns("*.INI;*.\xC3\xA4") ==
                    std::vector<std::string>{"*.[iI][nN][iI]", "*.\xC3\xA4"};
         }},
    };
    // The baseline, before a locale is set: a failure here lies in the look-up itself and not in
    // the locale.
    for (const LookUp& l : lookUps) EXPECT_TRUE(l.asInC()) << l.what << " in C";
    for (const char* locale : test_support::UserLocale::kNames) {
        const test_support::UserLocale scope(locale);
        // A locale that isn't installed fails the test, since the look-ups would otherwise pass
        // without having met it.
        ASSERT_TRUE(scope.Taken()) << locale << " is not installed";
        for (const LookUp& l : lookUps) EXPECT_TRUE(l.asInC()) << l.what << " in " << locale;
    }
}

}  // namespace
}  // namespace locale_names_test
