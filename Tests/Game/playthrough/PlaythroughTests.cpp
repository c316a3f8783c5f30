// The levels of the content pack played with the bird's real moves: scripted key tracks (beside
// this file, in tracks/) go through the input handler frame by frame with a fixed frame time.
#include "ContentGame.h"
#include "LogRecorder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    using namespace ContentGame;

    struct LevelTrack
    {
        const char* myName;
        const char* myScenePath;
        const char* myTrack;
    };

    void PrintTo(const LevelTrack& aTrack, std::ostream* anOut)
    {
        *anOut << aTrack.myName << " (" << aTrack.myScenePath << " along " << aTrack.myTrack << ")";
    }

    // Each track plays its level from the start to the hand-over to the next one (the last level
    // to the end of its outro); the cave is played on the gamepad.
    constexpr LevelTrack LEVEL_TRACKS[] = {
        { "ForestToCave", "levels/level1.vrs", "level1.track" },
        { "CaveToFinalOnTheGamepad", "levels/level_2_01.vrs", "level_2_01.track" },
        { "FinalToTheEndOfTheOutro", "levels/level_3_01.vrs", "level_3_01_alone.track" },
    };

    class LevelPlaythrough : public ContentGameTest, public ::testing::WithParamInterface<LevelTrack>
    {
    };

    TEST_P(LevelPlaythrough, TheTrackPlaysTheLevelToItsEnd)
    {
        TestSupport::LogRecorder gameLog;
        myWorld->InitWithScene(GetParam().myScenePath, myInput);
        ASSERT_NE(TopLevel(), nullptr) << gameLog.Text();
        EXPECT_TRUE(PlayTrack(GetParam().myTrack));
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    INSTANTIATE_TEST_SUITE_P(Levels, LevelPlaythrough, ::testing::ValuesIn(LEVEL_TRACKS),
                             [](const ::testing::TestParamInfo<LevelTrack>& anInfo) { return std::string(anInfo.param.myName); });

    using Playthrough = ContentGameTest;

    TEST_F(Playthrough, TheWholeGameFromTheSplashThroughTheThreeLevelsBackToTheMenu)
    {
        TestSupport::LogRecorder gameLog;
        myWorld->InitMainMenu(myInput);
        EXPECT_TRUE(PlayTrack("game.track"));
        EXPECT_NE(dynamic_cast<MainMenuState*>(TopScreen()), nullptr);
        EXPECT_EQ(myWorld->GetSceneStateStack().GetLayerCount(), 1u);
        // The three levels load and the outro plays, in that order.
        const std::vector<std::string> handOvers{ "Level Loaded: levels/level1.vrs", "Level Loaded: levels/level_2_01.vrs",
                                                  "Level Loaded: levels/level_3_01.vrs", "Playing outro Cutscene" };
        std::vector<std::string> seen;
        for (const std::string& line : gameLog.Lines(CommonUtilities::LogSeverity::Information))
        {
            if (std::find(handOvers.begin(), handOvers.end(), line) != handOvers.end())
            {
                seen.push_back(line);
            }
        }
        EXPECT_EQ(seen, handOvers);
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    TEST_F(Playthrough, ADeathOnTheThornsRespawnsTheBirdAtTheCheckpoint)
    {
        TestSupport::LogRecorder gameLog;
        myWorld->InitWithScene("levels/level1.vrs", myInput);
        ASSERT_NE(TopLevel(), nullptr) << gameLog.Text();
        ASSERT_TRUE(PlayTrack("death.track"));
        const LevelState& level = *TopLevel();
        ASSERT_EQ(level.GetLevelPath(), "levels/level1.vrs");
        ASSERT_FALSE(level.GetCheckpoints().empty());
        const CommonUtilities::Vector3f& spawn = level.GetCheckpoints().front().myBox.myMin;
        const CommonUtilities::Vector3f& bird = level.GetPlayer()->GetPosition();
        EXPECT_NEAR(bird.x, spawn.x, 1.0f);
        EXPECT_NEAR(bird.y, spawn.y, 1.0f);
        EXPECT_FALSE(level.GetPlayer()->IsHazardHit());
        EXPECT_EQ(ContentProblems(gameLog), "");
    }
}
