// The cloud-save request ids and the cloud completion map.
#include "runner/net/async_builtins.h"

#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "tests/file/file_fixture.h"

namespace async_builtins_test {

// The request list is reset both before and after each test, so no record made by another test can
// shift the ids read here.
class CloudTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        AsyncRequests_Reset();
        Builtins_Register(kCloudBuiltins);
        std::filesystem::create_directories(save);
    }
    void TearDown() override {
        AsyncRequests_Reset();
        FileAreaTest::TearDown();
    }
};

TEST_F(CloudTest, CloudSavesAnswerTheNextRequestIdAndCheckArguments) {
    std::ofstream(save + "slot.sav") << "data";
    // The id is read once, and the three calls below are all held against this same value: each
    // answers the next id without using it up. A version that took an id per call would fail at
    // the second comparison.
    const double next = AsyncRequests_PeekNextId();
    EXPECT_EQ(Number("cloud_string_save", {Str("data"), Str("desc")}), next);
    EXPECT_EQ(Number("cloud_file_save", {Str("slot.sav"), Str("desc")}), next);
    EXPECT_EQ(Number("cloud_synchronise"), next);
    EXPECT_EQ(Number("cloud_file_save", {Str("missing.sav"), Str("desc")}), 0);
    EXPECT_EQ(Error("cloud_string_save", {Str("only")}), "Illegal argument count");
    EXPECT_EQ(Error("cloud_string_save", {Num(1), Num(2)}), "Illegal argument type");
    EXPECT_EQ(Error("cloud_file_save", {Num(1), Num(2)}), "Illegal argument type");
}

// Renders a map entry as text so that string and number entries fit one expectation table. A map
// that does not exist and a key that is not in it both read "<absent>"; numbers are cut to whole
// ones. The key is freed before the first return that follows it.
std::string TextOf(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Get(map);
    RValue k;
    RValue_InitString(&k, key);
    DsMapNode* n = m ? m->Find(k) : nullptr;
    k.Free();
    if (!n) return "<absent>";
    if (n->value.Kind() == VALUE_STRING) return RValue_StringText(n->value);
    return std::to_string(int(n->value.real));
}

TEST_F(CloudTest, CompletionMapSplitsDescriptionAndRest) {
    struct Case {
        int32_t status;
        const char* errorString;
        const char* resultString;
        const char* description;
    } cases[] = {
        {-1, "567890", "0", "0"},
        {0, "0", "567890", "1234"},
        {2, "0", "0", "1234"},
    };
    for (const Case& c : cases) {
        CloudCompletion done;
        done.id = 5;
        done.status = c.status;
        // Ten bytes split at offset 4: "1234" is the description and "567890" the rest. Status -1
        // puts the rest in errorString and leaves the description as "0", status 0 puts it in
        // resultString, and status 2 keeps the description alone.
        done.data = "1234567890";
        done.size = 10;
        done.offset = 4;
        int32_t map = -1;
        EXPECT_EQ(Cloud_BuildAsyncResult(done, &map), 67);
        EXPECT_EQ(TextOf(map, "id"), "5");
        EXPECT_EQ(TextOf(map, "status"), std::to_string(c.status));
        EXPECT_EQ(TextOf(map, "errorString"), c.errorString) << c.status;
        EXPECT_EQ(TextOf(map, "resultString"), c.resultString) << c.status;
        EXPECT_EQ(TextOf(map, "description"), c.description) << c.status;
        DsMap_Destroy(map);
    }
}

}  // namespace async_builtins_test
