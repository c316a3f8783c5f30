#pragma once
#include "EngineTestSupport.h"
#include "LogRecorder.h"
#include "Track.h"

#include "effects/VfxManager.h"

#include "settings/EngineConfiguration.h"
#include "settings/Settings.h"
#include "window/ModulePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// The whole game on the content pack the build made: assets from <bin>/data and <bin>/game, the
// tables from <bin>/settings, as the real executable reads them from <bin>.
namespace ContentGame
{
    namespace fs = std::filesystem;

    // The level screen's view is fixed whatever the window's size, so what these tests play does
    // not depend on it. The software renderer's time goes almost all into filling pixels: a
    // back buffer this small keeps the whole-game runs quick (the picture tests set their own).
    inline constexpr std::uint32_t SCREEN_WIDTH = 160;
    inline constexpr std::uint32_t SCREEN_HEIGHT = 90;
    // As the main loop sets up its sweep.
    inline constexpr float TRANSITION_SPEED = 0.7f;
    inline constexpr float TRANSITION_ACCELERATION = 1.5f;

    // The three levels of the content pack, by the name their tests are known by.
    struct LevelScene
    {
        const char* myName;
        const char* myScenePath;
    };

    inline void PrintTo(const LevelScene& aLevel, std::ostream* anOut)
    {
        *anOut << aLevel.myName << " (" << aLevel.myScenePath << ")";
    }

    inline constexpr LevelScene LEVEL_SCENES[] = {
        { "Forest", "levels/level1.vrs" },
        { "Cave", "levels/level_2_01.vrs" },
        { "Summit", "levels/level_3_01.vrs" },
    };

    // A parameterised test's name: its level's.
    inline std::string NameOfLevel(const ::testing::TestParamInfo<LevelScene>& anInfo)
    {
        return anInfo.param.myName;
    }

    // The build's game asset folder; sprites, fonts and engine textures lie in <bin>/data.
    inline fs::path GameAssets()
    {
        return TestSupport::BinFolder() / "game";
    }

    // The warnings and errors the game logged, one a line: what it says when content is missing or
    // broken, or when a level cannot go on. A fade that finds its sound already over is left out:
    // sounds play in real time, so whether one has ended by then depends on the machine's speed.
    inline std::string ContentProblems(const TestSupport::LogRecorder& aLog)
    {
        static const std::string FINISHED_SOUND = "Failed to access volume value using argument: ";
        std::string problems;
        for (const TestSupport::LogLine& line : aLog.Lines())
        {
            if (line.mySeverity != CommonUtilities::LogSeverity::Information && line.myText.rfind(FINISHED_SOUND, 0) != 0)
            {
                problems += std::string(CommonUtilities::GetLogSeverityName(line.mySeverity)) + ": " + line.myText + "\n";
            }
        }
        return problems;
    }

    // The engine started headless on the build's content, between frames; the working folder is
    // <bin> while it runs.
    class ContentGameTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const fs::path bin = TestSupport::BinFolder();
            if (!fs::is_directory(GameAssets() / "levels" / "level1.leveldata"))
            {
                FAIL() << "the build has not made the levels in " << GameAssets();
            }
            const fs::path root = myFolder.Path();
            fs::create_directories(root / "settings");
            std::ofstream(root / "settings" / "Game.json")
                << "{ \"assets_path\": { \"engine\": \"" << (bin / "data").string() << "\", \"game\": \"" << GameAssets().string()
                << "\", \"cooked\": \"" << (bin / "cooked").string() << "\" },\n"
                << "  \"window_settings\": { \"title\": \"playthrough\", \"window_size\": { \"w\": " << myScreenWidth
                << ", \"h\": " << myScreenHeight << " }, \"render_size\": { \"w\": " << myScreenWidth << ", \"h\": " << myScreenHeight
                << " }, \"enable_vsync\": false },\n"
                << "  \"debug_features\": [\"None\"] }\n";
            myOldWorkingFolder = fs::current_path();
            fs::current_path(bin);
            Platform::SetModulePathOverride((root / "GameTests").string());
            Vra::GetEngineConfiguration() = Vra::EngineConfiguration();
            ASSERT_TRUE(Vra::LoadSettings("Game.json"));
            ConfigureEngine(Vra::GetEngineConfiguration());
            ASSERT_TRUE(Vra::Engine::Start());
            // No frame is opened here: the main loop's frame begins its own.
            Transition::GetInstance()->Init(TRANSITION_SPEED, TRANSITION_ACCELERATION);
        }

        // What a test changes in the configuration before the engine starts.
        virtual void ConfigureEngine(Vra::EngineConfiguration& /*aConfiguration*/) {}

        void TearDown() override
        {
            myWorld.reset();
            // Effects still showing hold textures of this engine: they end with it.
            VfxManager& effects = VfxManager::GetInstance();
            effects.StopLooping();
            while (!effects.GetInstances().empty())
            {
                effects.Update(1.0f);
            }
            EngineTestSupport::ResetProcessState();
            if (!myOldWorkingFolder.empty())
            {
                fs::current_path(myOldWorkingFolder);
            }
        }

        ::testing::AssertionResult PlayTrack(const std::string& aName) { return PlayTrackFile(TrackFolder() / aName); }

        ::testing::AssertionResult PlayTrackFile(const fs::path& aFile)
        {
            std::string error;
            const std::vector<TrackStep> steps = ReadTrack(aFile, error);
            if (error.empty())
            {
                error = myRunner.Play(steps, std::getenv("VRA_TRACK_TRACE") != nullptr);
            }
            return error.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << error;
        }

        bool Frame() { return myRunner.Frame(); }
        SceneState* TopScreen() const { return myRunner.TopScreen(); }
        LevelState* TopLevel() const { return myRunner.TopLevel(); }

        // The window's size; a test that looks at the pictures sets its own before SetUp.
        std::uint32_t myScreenWidth = SCREEN_WIDTH;
        std::uint32_t myScreenHeight = SCREEN_HEIGHT;
        TestSupport::TemporaryFolder myFolder;
        fs::path myOldWorkingFolder;
        CommonUtilities::InputHandler myInput;
        std::unique_ptr<GameWorld> myWorld = std::make_unique<GameWorld>();
        TrackRunner myRunner{ *myWorld, myInput };
    };
}
