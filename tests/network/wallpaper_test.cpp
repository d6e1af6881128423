// The live-wallpaper built-ins and the host link, against a fake host on loopback (its port and
// the clock are the test's).
#include <poll.h>

#include <json-c/json.h>

#include "runner/file/json_convert.h"
#include "runner/network/wallpaper/wallpaper_builtins.h"
#include "runner/network/wallpaper/wallpaper_link.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_string.h"
#include "tests/network/network_fixture.h"
#include "tests/support/user_locale.h"

namespace wallpaper_test {

// Equal as JSON: the writer's member order follows the names' ids, which depend on what ran
// before.
bool SameJson(const std::string& a, const std::string& b) {
    json_object* x = json_tokener_parse(a.c_str());
    json_object* y = json_tokener_parse(b.c_str());
    const bool same = x && y && json_object_equal(x, y);
    json_object_put(x);
    json_object_put(y);
    return same;
}

class WallpaperTest : public NetworkTest {
protected:
    void SetUp() override {
        SetUpWith(&clock);
        Wallpaper_Reset();
        Wallpaper_RegisterBuiltins();
    }
    void TearDown() override {
        Wallpaper_StopNetwork();
        Wallpaper_Reset();
        Wallpaper_SetHostPort(38183);
        NetworkTest::TearDown();
    }
    // A script value from JSON text (arrays and structs as json_parse makes them).
    RValue Json(const char* text) {
        RValue v;
        v.InitUndefined();
        EXPECT_TRUE(Json_ParseToValue(&v, text)) << text;
        return Keep(v);
    }
    // The configuration as JSON text (the runner's own writer: reals print with a decimal), or
    // "unset".
    static std::string ConfigText(bool (*getter)(RValue*) = Wallpaper_GetConfig) {
        RValue v;
        v.InitUnset();
        if (!getter(&v)) return "unset";
        json_object* tree = Json_ValueToObjectDs(v);
        std::string text = Json_Text(tree, JSON_C_TO_STRING_PLAIN);
        json_object_put(tree);
        v.Free();
        return text;
    }
    FakeClock clock{0};
};


TEST_F(WallpaperTest, DefinitionsBecomeConfigurationStructs) {
    EXPECT_EQ(ConfigText(), "unset");
    struct Case {
        const char* definition;
        const char* config;
    } cases[] = {
        {R"([{"type":"section","name":"colours","children":[{"type":"color","name":"sky","value":255,"label":"Sky"}]},)"
         R"({"name":"speed","value":2.5}])",
         R"({"colours":{"sky":255.0},"speed":2.5})"},
        {R"([{"name":"on","value":true}])", R"({"on":1.0})"},
        {R"([{"type":"section","name":"s","value":4}])", R"({"s":4.0})"},
        {R"([{"label":"only other keys"},{"name":"t","value":"text"}])", R"({"t":"text"})"},
        {R"([{"type":"section","children":[]},{"name":"x","value":1},{"name":"x","value":2}])", R"({"x":2.0})"},
    };
    for (const Case& c : cases) {
        Call("wallpaper_set_config", {Json(c.definition)});
        EXPECT_TRUE(SameJson(ConfigText(), c.config)) << c.definition << " gave " << ConfigText();
    }
}

TEST_F(WallpaperTest, BadDefinitionsRaiseAndChangeNothing) {
    Call("wallpaper_set_config", {Json(R"([{"name":"kept","value":1}])")});
    struct Case {
        RValue definition;
        const char* error;
    } cases[] = {
        {Str("x"), "Error in LiveWallpaper config definition. Expected array."},
        {Json("[1]"), "Error in LiveWallpaper config definition. Array members should be objects."},
        {Json(R"([{"name":"list","value":[1,2]}])"),
         "Error in LiveWallpaper config definition. Unsupported value of property 'list' of kind '2'."},
        {Json(R"([{"type":"section","name":"s","children":3}])"),
         "Error in LiveWallpaper config definition. Expected array in children property in section."},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Error("wallpaper_set_config", {c.definition}), c.error);
        EXPECT_EQ(ConfigText(), R"({"kept":1.0})");
    }
    // The desktop's mouse is asked of the window even when a later member is refused.
    static int hooks = 0;
    hooks = 0;
    const WallpaperServices saved = g_WallpaperServices;
    g_WallpaperServices.hookMouse = [] { ++hooks; };
    EXPECT_EQ(Error("wallpaper_set_subscriptions", {Json(R"(["desktop_mouse", 3])")}),
              "Error in LiveWallpaper subscriptions definition. Array members should be strings.");
    g_WallpaperServices = saved;
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(Logged("LiveWallpaper: mouse input enabled"));
    EXPECT_EQ(ConfigText(Wallpaper_GetSubscriptionData), "unset");
    EXPECT_EQ(Error("wallpaper_set_subscriptions", {Num(3)}), "Error in LiveWallpaper subscriptions definition. Expected array.");
}

// The host's side of the link: it listens, accepts the runner and speaks length-prefixed JSON.
class FakeHost {
public:
    FakeHost() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 4);
        socklen_t n = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~FakeHost() {
        if (peer >= 0) ::close(peer);
        ::close(listener);
    }
    bool Accept() {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return false;
        if (peer >= 0) ::close(peer);
        peer = ::accept(listener, nullptr, nullptr);
        return peer >= 0;
    }
    static std::string Packet(const std::string& text) {
        std::string out(4, '\0');
        const uint32_t n = uint32_t(text.size());
        out[0] = char(n), out[1] = char(n >> 8), out[2] = char(n >> 16), out[3] = char(n >> 24);
        return out + text;
    }
    void Send(const std::string& bytes) { ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // The messages that arrive within the time.
    std::vector<std::string> Messages(size_t count, int timeoutMs = 2000) {
        std::vector<std::string> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{peer, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char chunk[4096];
                const ssize_t r = ::recv(peer, chunk, sizeof chunk, 0);
                if (r <= 0) break;
                pending.append(chunk, size_t(r));
            }
            while (pending.size() >= 4) {
                const uint32_t n = uint8_t(pending[0]) | uint8_t(pending[1]) << 8 | uint8_t(pending[2]) << 16 |
                                   uint32_t(uint8_t(pending[3])) << 24;
                if (pending.size() < 4 + n) break;
                out.push_back(pending.substr(4, n));
                pending.erase(0, 4 + n);
            }
        }
        return out;
    }
    int listener = -1, peer = -1, port = 0;
    std::string pending;
};

// In the locale a library may have set for the process: what the link sends is the C locale's
// JSON all the same.
TEST_F(WallpaperTest, LinkPingsAnswersTheHostAndReconnectsAfterGarbage) {
    const test_support::UserLocale pashto("ps_AF.UTF-8");
    ASSERT_TRUE(pashto.Taken());
    FakeHost host;
    Wallpaper_SetHostPort(host.port);
    g_RunnerOptions.wallpaper = true;
    Call("wallpaper_set_config", {Json(R"([{"name":"speed","value":2.5,"step":0.5}])")});
    Call("wallpaper_set_subscriptions", {Json(R"(["weather"])")});
    Wallpaper_StartNetwork();
    NetworkManager* link = Wallpaper_GetNetworkManager();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(host.Accept());
    EXPECT_TRUE(Logged("Connecting to localhost:" + std::to_string(host.port)));
    // Nothing until the first tick, ten seconds after start-up.
    link->Process();
    EXPECT_TRUE(host.Messages(1, 50).empty());
    clock.Set(10000000);
    link->Process();
    EXPECT_EQ(host.Messages(1), std::vector<std::string>{R"({"type": "ping"})"});

    // "connected" brings the three messages, in order.
    host.Send(FakeHost::Packet(R"({"type":"connected"})"));
    std::vector<std::string> got;
    for (int i = 0; i < 100 && got.size() < 3; ++i) {
        link->Process();
        for (const std::string& m : host.Messages(3 - got.size(), 10)) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(SameJson(got[0], R"({"type":"config_definition","value":[{"name":"speed","value":2.5,"step":0.5}]})")) << got[0];
    EXPECT_TRUE(SameJson(got[1], R"({"type":"config","value":{"speed":2.5}})")) << got[1];
    EXPECT_TRUE(SameJson(got[2], R"({"type":"subscriptions","value":{"subscriber":"win_runner","subscriptions":["weather"]}})"))
        << got[2];

    // Two packets in one write, handled in order; the update replaces the whole configuration.
    host.Send(FakeHost::Packet(R"({"type":"config_update","value":{"other":1}})") +
              FakeHost::Packet(R"({"type":"subscription_data","value":{"weather":"rain"}})") +
              FakeHost::Packet(R"({"type":5})") + FakeHost::Packet(R"({"type":"config_update"})"));
    for (int i = 0; i < 10000 && ConfigText(Wallpaper_GetSubscriptionData) == "{}"; ++i) {
        link->Process();
        ::usleep(1000);
    }
    EXPECT_EQ(ConfigText(), R"({"other":1.0})");
    EXPECT_EQ(ConfigText(Wallpaper_GetSubscriptionData), R"({"weather":"rain"})");
    // "config_reset" puts the first configuration back and sends it.
    host.Send(FakeHost::Packet(R"({"type":"config_reset"})"));
    for (int i = 0; i < 10000 && ConfigText() != R"({"speed":2.5})"; ++i) {
        link->Process();
        ::usleep(1000);
    }
    EXPECT_EQ(ConfigText(), R"({"speed":2.5})");
    const std::vector<std::string> sent = host.Messages(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(SameJson(sent[0], R"({"type":"config","value":{"speed":2.5}})")) << sent[0];

    // Texts that are no message raise; the link goes on.
    host.Send(FakeHost::Packet("[1, 2]"));
    std::string error;
    for (int i = 0; i < 10000 && error.empty(); ++i) {
        error = ErrorOf([&] { link->Process(); });
        ::usleep(1000);
    }
    EXPECT_EQ(error, "Unsupported structure of packet.");
    host.Send(FakeHost::Packet("{not json"));
    error.clear();
    for (int i = 0; i < 10000 && error.empty(); ++i) {
        error = ErrorOf([&] { link->Process(); });
        ::usleep(1000);
    }
    EXPECT_EQ(error, "JSON parse error of packet.");

    // A length with its top bit set is no length: the link drops and reconnects at the next tick.
    host.Send(std::string("\xFF\xFF\xFF\xFF{}", 6));
    for (int i = 0; i < 10000 && link->socket; ++i) {
        link->Process();
        ::usleep(1000);
    }
    EXPECT_EQ(link->socket, nullptr);
    EXPECT_TRUE(Logged("bad packet length -1"));
    clock.Set(20000000);
    link->Process();
    ASSERT_TRUE(host.Accept());
    EXPECT_EQ(host.Messages(1), std::vector<std::string>{R"({"type": "ping"})"});
}

TEST_F(WallpaperTest, WithNoHostEachTickTriesAgainAndDropsTheSocketWhenThePingFails) {
    Wallpaper_SetHostPort(network_fixture::FreePort());
    g_RunnerOptions.wallpaper = true;
    Wallpaper_StartNetwork();
    NetworkManager* link = Wallpaper_GetNetworkManager();
    int attempts = 0;
    for (int tick = 1; tick <= 3; ++tick) {
        clock.Set(int64_t(tick) * 10000000);
        ::usleep(20000);  // the refused connect has come back
        link->Process();
        EXPECT_EQ(link->socket, nullptr) << tick;
    }
    for (const std::string& l : network_fixture::Lines()) attempts += l.rfind("Connecting to localhost:", 0) == 0;
    // The start's socket serves the first tick; the next two make new ones.
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(link->Send("{}", 2), -1);
}

}  // namespace wallpaper_test
