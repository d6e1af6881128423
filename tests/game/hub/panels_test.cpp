// The hub's panel screens with the game's meta object and quest catalogue: the shared frame laid
// out from the 455 x 256 view, the quest board's sections, sort, badge and seen marks (which the
// save keeps), its list drawing, and the leaderboard's lines from the store stand-in's answer.
#include "runner/host/store_standin.h"
#include "tests/game/hub/hub_world.h"

namespace game_test {
namespace panels_test {

using namespace zvs;

class PanelsTest : public HubWorld {
protected:
    void Open(int32_t panel) {
        StartMenu(4);
        meta[v<"Trained">] = true;
        Hub()[v<"State">] = top->Call(fn<"int64">, panel);
        RunFrames(1);
        TakeSounds();
        TakeDraws();
    }
    Value Board() { return Of(kQuestBoard); }
    Value Quest(const char* name) { return Member(Catalogue("Quests"), name); }
};

TEST_F(PanelsTest, TheFrameIsLaidOutFromTheViewAndOnlyWhileItsScreenIsShown) {
    StartMenu(4);
    const Value board = Board();
    EXPECT_EQ(Real(board[v<"ContentWidth">]), 0) << "not shown yet";
    Hub()[v<"State">] = top->Call(fn<"int64">, 3);
    RunFrames(1);
    struct Field {
        const char* name;
        double value;
    };
    const Field fields[] = {{"BoxRight", 455},      {"BoxBottom", 256},   {"PanelLeft", 16},      {"PanelRight", 318.5},
                            {"PanelWidth", 302.5},  {"PanelBottom", 40},  {"ContentLeft", 45.5},  {"ContentRight", 409.5},
                            {"ContentWidth", 364},  {"ContentTop", 40},   {"ContentBottom", 242}, {"ContentHeight", 202}};
    for (const Field& f : fields) EXPECT_EQ(Real(Member(board, f.name)), f.value) << f.name;
    const Value scroll = board[v<"Scroll">];
    EXPECT_EQ(Real(scroll[v<"scrollLeft">]), 409.5);
    EXPECT_EQ(Real(scroll[v<"scrollTop">]), 44);
    EXPECT_EQ(Real(scroll[v<"scrollRight">]), 426.5);
    EXPECT_EQ(Real(scroll[v<"scrollBottom">]), 238);
    EXPECT_EQ(Real(board[v<"btnBack">][v<"Y">]), 20);
    EXPECT_EQ(Real(board[v<"btnBack">][v<"X">]), 431 - 12);
    const double centres[] = {53.8125, 129.4375, 205.0625, 280.6875};
    const Value sections = board[v<"Section">];
    ASSERT_EQ(Real(sections.Call(v<"Length">)), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(Real(sections.Call(v<"Find">, i)[v<"X">]), centres[i]);
    // The leaderboard's frame is its own: laid out only under its number.
    EXPECT_EQ(Real(Of(kLeaderboard)[v<"ContentWidth">]), 0);
}

TEST_F(PanelsTest, TheBoardSortsOpenQuestsFirstSelectsTheFirstKindAndMarksWhatItShowedSeen) {
    StartMenu(4);
    const Value board = Board();
    EXPECT_TRUE(Value(board[v<"Alert">]).AsBool()) << "a fresh save: nothing seen";
    EXPECT_EQ(Text(board[v<"SelectedName">]), "Heroes");
    EXPECT_EQ(Value(board[v<"SelectedSection">]).Object(), Value(board[v<"HeroesList">]).Object());
    // Completed quests after the open ones in every list.
    for (const char* list : {"ContentList", "HeroesList", "ArtifactList", "PotionList", "GoldList"}) {
        const Value entries = Member(board, list);
        bool completedSeen = false;
        for (int32_t i = 0; i < entries.Call(v<"Length">).AsInt32(); ++i) {
            const bool completed = Value(entries.Call(v<"Find">, i)[v<"Content">][v<"Completed">]).AsBool();
            EXPECT_FALSE(completedSeen && !completed) << list << " " << i;
            completedSeen |= completed;
        }
    }
    // Shown: the badge goes in the first shown frame; the section tabs click with a sound.
    Hub()[v<"State">] = top->Call(fn<"int64">, 3);
    RunFrames(1);
    EXPECT_FALSE(Value(board[v<"Alert">]).AsBool());
    const Value gold = board[v<"Section">].Call(v<"Find">, 3);
    MoveTo(Real(gold[v<"X">]), Real(gold[v<"Y">]));
    TakeSounds();
    Press();
    Release();
    RunFrames(1);
    EXPECT_EQ(Text(board[v<"SelectedName">]), "Gold");
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{148});
    // Back: the hub again, every quest its test lets through seen, and the save keeps it.
    const Value back = board[v<"btnBack">];
    ClickAt(Real(back[v<"X">]), Real(back[v<"Y">]));
    EXPECT_EQ(Real(Hub()[v<"State">]), 0);
    const Value quests = Catalogue("Quests")[v<"All">];
    int32_t seen = 0;
    for (int32_t i = 0; i < quests.Call(v<"Length">).AsInt32(); ++i) {
        const Value q = quests.Call(v<"Find">, i);
        EXPECT_EQ(Value(q[v<"Showed">]).AsBool(), q.Call(v<"ShowFunc">).AsBool()) << Text(q[v<"Name">]);
        seen += Value(q[v<"Showed">]).AsBool();
    }
    EXPECT_GT(seen, 0);
    meta.Call(v<"SaveData">);
    const Value first = quests.Call(v<"Find">, 0);
    EXPECT_EQ(Value(top->Call(fn<"ds_map_find_value">, SavedMap(), Text(first[v<"Name">] + Value("Showed")).c_str())).AsBool(),
              Value(first[v<"Showed">]).AsBool());
}

TEST_F(PanelsTest, AnEntryShowsItsProgressItsBadgeUntilSeenAndTheGoldItPays) {
    Open(3);
    const Value board = Board();
    ClickAt(Real(board[v<"Section">].Call(v<"Find">, 3)[v<"X">]), 20);  // the gold quests
    const Value entry = Value(board[v<"GoldList">]).Call(v<"Find">, 0);
    const Value quest = entry[v<"Content">];
    // The list's first quest is the mode's, shown once the meat pit is open.
    Member(Catalogue("Levels"), "MeatPit")[v<"Available">] = top->Call(fn<"int64">, 3);
    quest[v<"NumCurrent">] = 3;
    quest[v<"NumGoal">] = 10;
    quest[v<"ShowNum">] = 400;
    quest[v<"Showed">] = false;
    quest[v<"Completed">] = false;
    TakeDraws();
    RunFrames(1);
    const std::vector<std::string> draws = TakeDraws();
    const auto count = [&](const std::string& prefix, const std::string& part = "") {
        int32_t n = 0;
        for (const std::string& line : draws) n += line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos;
        return n;
    };
    // Row 348 wide from x 53.5, the icon 32 wide: the text backdrop is 312 wide; 3/10 of it filled.
    EXPECT_EQ(count("draw_sprite_stretched sQuestProgress 0 89.5 48 93.6 32"), 1);
    // Under the white title: the dark backdrop, not the light one.
    EXPECT_EQ(count("draw_sprite_stretched sUnderlayDark 0 89.5 48 312 32"), 1);
    EXPECT_EQ(count("draw_sprite_stretched sUnderlayLight"), 0);
    EXPECT_EQ(count("draw_sprite_ext sAlertBadge 0 53.5 48 "), 1);
    // The count light over a dark outline, as the title is: it reads over the bar and beside it.
    EXPECT_EQ(count("draw_text_transformed_color", " 3/10 0.2 0.2 0 15391968 15391968 15391968 15391968 "), 1);
    EXPECT_EQ(count("draw_text_transformed_color", " 3/10 0.2 0.2 0 4406584 4406584 4406584 4406584 "), 4);
    EXPECT_GE(count("draw_text_transformed_color", " 400 "), 1);
    quest[v<"Showed">] = true;
    RunFrames(1);
    EXPECT_TRUE(TakeDraws("draw_sprite_ext sAlertBadge 0 53.5 48 ").empty());
}

TEST_F(PanelsTest, TheLeaderboardListsTheStoresAnswerWithTimesWithoutLeadingZerosAndMarksThePlayer) {
    // Three kept runs of the board: the stand-in answers them best first.
    struct Run {
        int64_t score;
        bool won;
        int32_t hero, level, floor;
        uint32_t seconds;
    };
    const Run runs[] = {{300, false, 0, 1, 0, 125}, {900, true, 1, 2, 1, 3600}, {500, false, 2, 3, 2, 61}};
    std::string file;
    for (const Run& r : runs) {
        const Value buffer = top->Call(fn<"buffer_create">, 8, 0, 1);
        top->Call(fn<"buffer_write">, buffer, 10, r.won);
        for (int32_t b : {r.hero, r.level, r.floor}) top->Call(fn<"buffer_write">, buffer, 1, b);
        top->Call(fn<"buffer_write">, buffer, 5, r.seconds);
        file += "score NGP " + std::to_string(r.score) + " " + Text(top->Call(fn<"buffer_base64_encode">, buffer, 0, 8)) + "\n";
        top->Call(fn<"buffer_delete">, buffer);
    }
    SaveFile("store.txt", file);
    StoreStandIn_Reset();
    Open(4);
    RunFrames(1);
    EXPECT_EQ(Real(Value(meta[v<"steam_rank">]).Length()), 3);
    TakeDraws();
    RunFrames(1);
    std::vector<std::string> lines;
    int32_t marks = 0;
    for (const std::string& line : TakeDraws()) {
        marks += line.rfind("draw_rectangle_color", 0) == 0 && line.find(" 3067380 3067380 3067380 3067380 0") != std::string::npos;
        if (line.rfind("draw_text_transformed_color", 0) == 0 && line.find(". ") != std::string::npos &&
            std::find(lines.begin(), lines.end(), line.substr(0, line.find(" 0.25"))) == lines.end())
            lines.push_back(line.substr(0, line.find(" 0.25")));
    }
    // Nobody signed in: every row is the player's own (empty) name, each marked.
    EXPECT_EQ(marks, 3);
    ASSERT_GE(lines.size(), 3u);
    const auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("1.  HungryGuy Completed 60:0")) << lines[0];
    EXPECT_TRUE(has("2.  BowGuy Sewers^3 1:1"));
    EXPECT_TRUE(has("3.  KnightGuy Jungle^1 2:5"));
}

// A hand-edited store.txt: a run of hero 200 on level 250 (a row's bytes are whatever its writer
// gave), and below it one with no data block. The board shows "?" for each number the catalogues
// do not hold, and the row without data as a lost run of hero 0 on the first level's first floor
// in no time; the lose and ending screens read these rows through the same guard.
TEST_F(PanelsTest, AHandEditedBoardRowShowsItsUnknownHeroAndLevelAsQuestionMarks) {
    const Value buffer = top->Call(fn<"buffer_create">, 8, 0, 1);
    top->Call(fn<"buffer_write">, buffer, 10, false);
    for (int32_t b : {200, 250, 3}) top->Call(fn<"buffer_write">, buffer, 1, b);
    top->Call(fn<"buffer_write">, buffer, 5, 70);
    SaveFile("store.txt", "score NGP 900 " + Text(top->Call(fn<"buffer_base64_encode">, buffer, 0, 8)) + "\nscore NGP 100\n");
    top->Call(fn<"buffer_delete">, buffer);
    StoreStandIn_Reset();
    Open(4);
    RunFrames(1);
    TakeDraws();
    RunFrames(1);
    std::vector<std::string> lines;
    for (const std::string& line : TakeDraws())
        if (line.rfind("draw_text_transformed_color", 0) == 0 && line.find(". ") != std::string::npos && line.find(" 16777215 ") != std::string::npos)
            lines.push_back(line.substr(0, line.find(" 0.25")));
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("1.  ? ?^4 1:10"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("2.  KnightGuy Tutorial^1 0:0"), std::string::npos) << lines[1];
}

}  // namespace panels_test
}  // namespace game_test
