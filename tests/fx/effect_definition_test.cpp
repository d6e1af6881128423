// Effect definitions: the JSON texts with their parameter blocks, the names made up for effects
// the data file does not describe, the "_info" globals, and the "FEDS" chunk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>

#include "runner/datafile/data_file.h"
#include "runner/fx/effect_chunk.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/variable_registry.h"
#include "tests/fx/fx_fixture.h"
#include "tests/instance/chunk_image.h"
#include "tests/support/json_c_refusal.h"
#include "tests/support/user_locale.h"
#include "tools/datafile/effect_chunks.h"

namespace fx_test {
namespace effect_definition_test {

using EffectDefinitions = FxWorld;

// Returns a definition filled from a fresh default one, so nothing carries over between cases. It
// catches nothing: texts expected to raise go to EffectDefinition_Parse directly, inside ErrorOf.
EffectDefinition Parsed(const char* json) {
    EffectDefinition d;
    EffectDefinition_Parse(&d, json);
    return d;
}

TEST_F(EffectDefinitions, TypesNamesAndShaderNames) {
    struct Case {
        const char* json;
        int32_t type;
        const char* shader;
    };
    // The type word is matched with its case: "Filter" ends as kEffectTypeNone, just as a missing
    // type does. A definition without a known type still gets a shader name, here "odd_shader",
    // while effect_rain keeps its own name without the suffix.
    const Case cases[] = {
            {R"({"name":"wave","displayname":"Wave","type":"filter"})", kEffectTypeFilter, "wave_shader"},
            {R"({"name":"effect_rain","type":"effect"})", kEffectTypeEffect, "effect_rain"},
            {R"({"name":"odd","type":"Filter"})", kEffectTypeNone, "odd_shader"},
            {R"({"name":"untyped"})", kEffectTypeNone, "untyped_shader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const EffectDefinition d = Parsed(c.json);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.shaderName, c.shader);
    }
    // These lines index the table above, so its first two rows must stay in place. A text without
    // "displayname" leaves the field empty, unlike a definition made up for an unknown name, which
    // shows its name there.
    const EffectDefinition wave = Parsed(cases[0].json);
    EXPECT_EQ(wave.displayName, "Wave");
    EXPECT_EQ(Parsed(cases[1].json).displayName, "");
}

TEST_F(EffectDefinitions, DefaultBlocksAreZeroFilledToElementsTimesArraySize) {
    // Between them the seven entries use both spellings, "default" and "defaults", a bare value as
    // well as a list, and one type the parser does not know.
    const EffectDefinition d = Parsed(R"({"name":"f","type":"filter","parameters":[
        {"name":"colours","type":"float","elements":4,"arraysize":2,"defaults":[0.5,1,2],"min":[0],"max":[9,9]},
        {"name":"on","type":"bool","elements":1,"default":true},
        {"name":"count","type":"int","elements":1,"defaults":7},
        {"name":"pair","type":"int","elements":2,"default":7},
        {"name":"tex","type":"sampler","elements":1,"default":"sprDots","options":"repeat|filter"},
        {"name":"plain","type":"sampler","elements":1,"options":"clamp"},
        {"name":"mystery","type":"half","elements":1,"default":1}]})");
    // The entry of unknown type counts too: it is kept with the kind kEffectParamOther instead of
    // being dropped, so the indexes below follow the order of the text.
    ASSERT_EQ(d.parameters.size(), 7u);
    const EffectParameter& colours = d.parameters[0];
    EXPECT_EQ(colours.kind, kEffectParamFloat);
    // Count is elements times arraysize, 4 * 2 = 8. The three values given fill the front of the
    // block and the other five places are zero.
    EXPECT_EQ(colours.Count(), 8);
    ASSERT_TRUE(colours.defaults);
    EXPECT_EQ(colours.defaults->floats, (std::vector<float>{0.5f, 1, 2, 0, 0, 0, 0, 0}));
    // Limits are padded as the defaults are: "max":[9,9] gives 9 at indexes 0 and 1 and 0 from
    // index 2 on. The last value is not repeated, so a short limit list leaves real zeros in the
    // block.
    ASSERT_TRUE(colours.min && colours.max);
    EXPECT_EQ(colours.max->floats[1], 9.0f);
    EXPECT_EQ(colours.max->floats[2], 0.0f);
    ASSERT_TRUE(d.parameters[1].defaults);
    // Bools are kept as bytes. The braces here and for the ints below make a one-element vector;
    // parentheses would ask for that many zeros instead.
    EXPECT_EQ(d.parameters[1].defaults->bools, std::vector<uint8_t>{1});
    EXPECT_FALSE(d.parameters[1].min) << "bools have no limits";
    ASSERT_TRUE(d.parameters[2].defaults);
    EXPECT_EQ(d.parameters[2].defaults->ints, std::vector<int32_t>{7});
    EXPECT_FALSE(d.parameters[3].defaults) << "a single value serves one element only";
    const EffectParameter& tex = d.parameters[4];
    ASSERT_TRUE(tex.defaults);
    // A sampler's default is kept as the text it was written with; the parse does not turn it into
    // a sprite or texture.
    EXPECT_EQ(tex.defaults->texts, std::vector<std::string>{"sprDots"});
    // The options are one string split at the bar, and each word sets its own flag. The word
    // "clamp" sets neither, as the next check shows.
    EXPECT_TRUE(tex.repeat && tex.filter);
    EXPECT_FALSE(d.parameters[5].repeat || d.parameters[5].filter);
    EXPECT_EQ(d.parameters[6].kind, kEffectParamOther);
    EXPECT_FALSE(d.parameters[6].defaults);
}

// A float value written as a string reads as it does in the "C" locale though a library set the
// user's for the whole process.
TEST_F(EffectDefinitions, AFloatWrittenAsAStringKeepsItsDecimalPointInTheUsersLocale) {
    // The object has to live through the parse, because the process must be in the user's locale
    // at that moment. Where the locale could not be set the test stops, since a parse in the "C"
    // locale would prove nothing.
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    // One value is a string and one a number, so both ways of reading a float are covered. In a
    // locale with a decimal comma, a plain strtod on "0.5" stops at the point and gives 0.
    const EffectDefinition d = Parsed(R"({"name":"f","type":"filter","parameters":[
        {"name":"pair","type":"float","elements":2,"defaults":["0.5",0.25]}]})");
    ASSERT_EQ(d.parameters.size(), 1u);
    ASSERT_TRUE(d.parameters[0].defaults);
    EXPECT_EQ(d.parameters[0].defaults->floats, (std::vector<float>{0.5f, 0.25f}));
}

TEST_F(EffectDefinitions, MalformedParametersAreLoggedAndSkipped) {
    // The console text gathers over time, so it is emptied first; the comparison at the end is for
    // the whole text and would fail on any older line.
    frame_test::ConsoleText().clear();
    // The valid entry stands between two bad ones, a number and a string. A reader that stopped at
    // the first bad entry would lose "a", and one that logged once for the whole list would give
    // one line instead of two.
    const EffectDefinition d =
            Parsed(R"({"name":"f","type":"filter","parameters":[3,{"name":"a","type":"int","elements":1},"x"]})");
    ASSERT_EQ(d.parameters.size(), 1u);
    EXPECT_EQ(d.parameters[0].name, "a");
    EXPECT_EQ(frame_test::ConsoleText(),
              "Malformed parameter in filter/effect f\nMalformed parameter in filter/effect f\n");
}

TEST_F(EffectDefinitions, BadJsonRaisesAndNonObjectsLeaveItEmpty) {
    EffectDefinition d;
    EXPECT_EQ(ErrorOf([&] { EffectDefinition_Parse(&d, "{\"name\":"); }), "JSON parse error");
    // This text is valid JSON, only not an object, so nothing is raised and the definition keeps
    // its default values.
    const EffectDefinition list = Parsed("[1,2]");
    EXPECT_EQ(list.name, "");
    EXPECT_EQ(list.type, kEffectTypeNone);
    EXPECT_TRUE(list.parameters.empty());
}

// An effect's text comes from the data file or a script: one whose read would cost far more than
// data of its length (a mebibyte of empty objects, some 380 times its bytes) is refused before its
// parse, as every JSON read of the runner is, and raises as a text that does not parse.
TEST_F(EffectDefinitions, ATextCostingFarMoreThanItsBytesIsRefusedBeforeItsParse) {
    // The loop adds three bytes a turn to the one bracket and stops at exactly 1048576 bytes,
    // after 349525 objects; the last line adds one more and closes the list. The text is thus well
    // formed, and its cost is the only ground for refusing it.
    std::string flood = "[";
    while (flood.size() < (1u << 20)) flood += "{},";
    flood += "{}]";
    frame_test::ConsoleText().clear();
    EffectDefinition d;
    // The raised message is the same as for a syntax error, so the console line checked next is
    // what tells the refusal from a failed parse.
    EXPECT_EQ(ErrorOf([&] { EffectDefinition_Parse(&d, flood.c_str()); }), "JSON parse error");
    EXPECT_THAT(frame_test::ConsoleText(), testing::HasSubstr("it is not read"));
}

TEST_F(EffectDefinitions, UnknownNamesGetMadeUpDefinitions) {
    struct Case {
        const char* name;
        int32_t type;
        const char* shader;
    };
    // The underscore after "effect" decides: "effect_" or "_effect_" at the front makes an effect
    // whose shader has the same name, while "effectglow" falls to the filters and gets "_shader"
    // added.
    const Case cases[] = {
            {"effect_glow", kEffectTypeEffect, "effect_glow"},
            {"_effect_layer", kEffectTypeEffect, "_effect_layer"},
            {"blur", kEffectTypeFilter, "blur_shader"},
            {"effectglow", kEffectTypeFilter, "effectglow_shader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown name does not give null. The manager keeps what it made up, so the second
        // lookup below returns the same pointer and not a second definition.
        const EffectDefinition* d = g_EffectsManager.FindDefinition(c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, c.name);
        EXPECT_EQ(d->displayName, c.name);
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->shaderName, c.shader);
        EXPECT_EQ(g_EffectsManager.FindDefinition(c.name), d) << "made once, then found";
    }
}

TEST_F(EffectDefinitions, AnInfoGlobalDescribesTheEffect) {
    const char* json = R"({"name":"ripple","type":"filter","parameters":[{"name":"amp","type":"float","elements":1}]})";
    RValue text;
    // The global's name is the effect's name with "_info" added. It has to be set before the first
    // lookup, since a definition once made is found again without being made anew.
    RValue_InitString(&text, json);
    *GlobalStruct_Get()->GetOrCreateNamedVariable("ripple_info") = text;
    frame_test::ConsoleText().clear();
    const EffectDefinition* d = g_EffectsManager.FindDefinition("ripple");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kEffectTypeFilter);
    ASSERT_EQ(d->parameters.size(), 1u);
    EXPECT_EQ(frame_test::ConsoleText(), std::string("Info string found for filter/effect \"ripple\":\n") + json + "\n");
}

// The images are written by the tools' WriteEffects and read by the runner's Effect_LoadChunk, so
// these tests also hold the two to one layout.
class EffectChunk : public FxWorld {
protected:
    // Some tests release the data file themselves between rounds; this call covers a test that
    // leaves early through an ASSERT. It runs before the base class takes down the world.
    void TearDown() override {
        DataFile_Release();
        FxWorld::TearDown();
    }
    // Builds a whole data file in memory with a default header chunk and the effects. Each record
    // is a key and the JSON text stored under it.
    static std::vector<uint8_t> Image(const std::vector<EffectDefinitionRecord>& records) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WriteEffects(b, records);
        return b.Build();
    }
};

// The data file's definitions read with each of json-c's blocks refused in turn: where one was,
// the read throws std::bad_alloc for the out-of-memory end of the start (its line said), never
// a malformed chunk nor a crash (a refused copy of a member's name crashed inside json-c); where
// none was, every definition is read.
TEST_F(EffectChunk, AReadJsonCIsRefusedABlockInEndsForWantOfMemory) {
    std::vector<uint8_t> image = Image(
            {{"_filter_tint", R"({"name":"filter_tint","type":"filter","parameters":[{"name":"g_Tint","type":"float","elements":4}]})"},
             {"effect_snow", R"({"name":"effect_snow","type":"effect"})"}});
    bool pastTheRead = false;
    // The number n is how many blocks json-c gets before one is refused, so n = 0 refuses the
    // first. The loop ends with the first round in which the read needed no more than n blocks.
    for (int64_t n = 0; !pastTheRead; ++n) {
        SCOPED_TRACE("block " + std::to_string(n + 1) + " refused");
        // Bounds the loop: if every round met a refusal, the test would fail here instead of
        // running on.
        ASSERT_LT(n, 10000);
        frame_test::ConsoleText().clear();
        bool read = false, thrown = false;
        {
            // The inner block limits the refusal to the read, so it is over before the checks
            // below look up definitions. Refused() has to be asked inside the block, while the
            // object still exists.
            const test_support::JsonCRefusal refusal(n);
            try {
                read = frame_test::ReadChunk(image, "FEDS", Effect_LoadChunk);
            } catch (const std::bad_alloc&) {
                // The flag is needed beside the result: on a throw, read keeps its false, which
                // alone would look like a chunk refused as malformed.
                thrown = true;
            }
            pastTheRead = !refusal.Refused();
        }
        if (pastTheRead) {
            EXPECT_TRUE(read) << frame_test::ConsoleText();
            ASSERT_NE(g_EffectsManager.FindDefinition("_filter_tint"), nullptr);
            // FindDefinition makes up a definition for a name it does not know, so the parameter
            // from the JSON is what shows that the stored text was read.
            EXPECT_EQ(g_EffectsManager.FindDefinition("_filter_tint")->parameters.size(), 1u);
            EXPECT_NE(g_EffectsManager.FindDefinition("effect_snow"), nullptr);
        } else {
            EXPECT_TRUE(thrown) << frame_test::ConsoleText();
            EXPECT_THAT(frame_test::ConsoleText(), testing::HasSubstr("effect definition: out of memory while reading a text of "));
        }
        // Each round starts without the data file of the round before.
        DataFile_Release();
    }
}

TEST_F(EffectChunk, EntriesBecomeDefinitionsUnderTheirKeys) {
    std::vector<uint8_t> image = Image({{"_filter_tint", R"({"name":"filter_tint","type":"filter"})"},
                                        {"effect_snow", R"({"name":"effect_snow","type":"effect"})"}});
    ASSERT_TRUE(frame_test::ReadChunk(image, "FEDS", Effect_LoadChunk)) << frame_test::ConsoleText();
    // The count is taken before any lookup, because looking up a missing name would add a
    // definition of its own.
    EXPECT_EQ(g_EffectsManager.definitions.size(), 2u);
    // The key finds the definition, but the shader name comes from the "name" inside the JSON: the
    // key "_filter_tint" leads to "filter_tint_shader", without the leading underscore.
    EXPECT_EQ(g_EffectsManager.FindDefinition("_filter_tint")->shaderName, "filter_tint_shader");
    EXPECT_EQ(g_EffectsManager.FindDefinition("effect_snow")->type, kEffectTypeEffect);
}

TEST_F(EffectChunk, HostileBodiesAreRefused) {
    struct Case {
        const char* what;
        uint32_t word;   // offset in the body
        uint32_t value;  // written there
        const char* message;
    };
    // In the body, the definition count is at byte 4 and the first entry's offset at byte 8. The
    // offset 0xFFFFFFF0 is so near the 32-bit limit that adding 16 to it in 32 bits wraps to 0.
    const Case cases[] = {
            {"count past the end", 4, 1000, "FEDS: definition count 1000 does not fit the chunk\n"},
            {"entry outside the file", 8, 0xFFFFFFF0u, "FEDS: entry 0 lies outside the game data\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case damages a new image, so exactly one word is wrong at a time.
        std::vector<uint8_t> image = Image({{"a", R"({"name":"a"})"}});
        const auto [at, length] = frame_test::FindChunk(image, "FEDS");
        frame_test::WriteWord(image, at + c.word, c.value);
        frame_test::ConsoleText().clear();
        EXPECT_FALSE(frame_test::ReadChunk(image, "FEDS", Effect_LoadChunk));
        // Only the end of the console text is compared, which leaves room for lines logged earlier
        // in the read.
        EXPECT_THAT(frame_test::ConsoleText(), testing::EndsWith(c.message));
        DataFile_Release();
    }
    // Here the chunk's layout is sound and only the text is broken. The parse error does not leave
    // the loader as a raise: it becomes a false result and a line that names the entry's key.
    std::vector<uint8_t> bad = Image({{"a", "{not json"}});
    frame_test::ConsoleText().clear();
    EXPECT_FALSE(frame_test::ReadChunk(bad, "FEDS", Effect_LoadChunk));
    EXPECT_THAT(frame_test::ConsoleText(), testing::EndsWith("FEDS: definition \"a\": JSON parse error\n"));
}

}  // namespace effect_definition_test
}  // namespace fx_test
