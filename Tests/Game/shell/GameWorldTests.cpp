/*
 * Tests GameWorld, which owns the scene state stack and the prompt box and speedrun timer
 * overlays, and drives the effect manager on each update. One case checks that the overlays and
 * effects still advance in the frame whose update empties the stack. Another checks that the
 * overlays register as process-wide instances only while a world exists. The rest check that a
 * missing scene or malformed sound and effect tables fall back to the main menu instead of
 * stopping the game. The fixture adds the two fonts the overlays load.
 */
#include "shell/GameWorld.h"
#include "LogRecorder.h"

#include "effects/VfxManager.h"
#include "overlays/PromptBox.h"
#include "overlays/SpeedrunTimer.h"
#include "screens/MainMenuState.h"

#include "../GameTestSupport.h"

#include "InputHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
    // A screen that ends at its first update.
    class EndingScreen : public SceneState
    {
    public:
        // The render count is held by reference so the test can read it after the world and this
        // screen are gone.
        EndingScreen(SceneStateStack& aStack, int& aRenders) : SceneState(&aStack), myRenders(aRenders) {}
        bool OnInit() override { return true; }
        // Returning false ends this screen on its first update, so the world's update reports that
        // no screens remain.
        bool Update(float, CommonUtilities::InputHandler&) override { return false; }
        void Render() override { ++myRenders; }

    private:
        int& myRenders;
    };

    class GameWorldTest : public GameTestSupport::GameEngineTest
    {
    protected:
        void SetUp() override
        {
            GameEngineTest::SetUp();
            AddFont("CinzelDecorative-Bold.ttf");
            AddFont("Cinzel-Bold.ttf");
        }

        CommonUtilities::InputHandler myInput;
    };

    TEST_F(GameWorldTest, ServicesStillUpdateInTheFrameTheScreensEnd)
    {
        AddSprite("sprites/puff.dds", GameTestSupport::RED);
        const TestSupport::TemporaryFolder tables;
        // Loads a one-entry effect table naming the puff sprite added above.
        VfxManager::GetInstance().LoadFromFile(
            tables.Write("vfx.json", R"({ "VFX": [ { "name": "WorldPuff", "texture": "sprites/puff.dds", "frameTime": 100 } ] })").string());

        int renders = 0;
        {
            GameWorld world;
            world.InitWithState(std::make_unique<EndingScreen>(world.GetSceneStateStack(), renders), myInput);
            // The overlays read the engine's own step: let one pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // NextFrame after the short sleep gives the engine a nonzero step for the overlays to
            // use.
            NextFrame();
            ASSERT_GT(Vra::Engine::GetInstance()->GetDeltaTime(), 0.0f);

            SpeedrunTimer::Start(false);
            PromptBox::ShowMessage("Checkpoint Reached", 0.0f);
            // The puff is spawned just before the update, so its elapsed time afterwards is
            // exactly the update's 0.25 s.
            VfxManager::GetInstance().Spawn("WorldPuff", { 0.0f, 0.0f }, false, false, 0.0f);

            EXPECT_FALSE(world.Update(0.25f, myInput));

            EXPECT_GT(world.GetSpeedrunTimer().GetTime(), 0.0f);
            // The message was shown with 0.0 as its second argument, and the update must already
            // have begun fading it below full alpha.
            EXPECT_LT(world.GetPromptBox().GetText().GetColor().a, 1.0f) << "the prompt's fade advanced";
            ASSERT_EQ(VfxManager::GetInstance().GetInstances().size(), 1u);
            EXPECT_FLOAT_EQ(VfxManager::GetInstance().GetInstances()[0].myElapsed, 0.25f);
        }
        // The ending screen was never drawn: the world does not render in the frame its screens
        // end.
        EXPECT_EQ(renders, 0);
        // The manager outlives the world; an update far longer than the puff's frames removes the
        // instance so later tests start with none.
        VfxManager::GetInstance().Update(1000.0f);
        EXPECT_TRUE(VfxManager::GetInstance().GetInstances().empty());
    }

    TEST_F(GameWorldTest, TheOverlaysRegisterThemselvesAndLeaveWithTheWorld)
    {
        {
            GameWorld world;
            int renders = 0;
            world.InitWithState(std::make_unique<EndingScreen>(world.GetSceneStateStack(), renders), myInput);
            EXPECT_EQ(PromptBox::GetInstance(), &world.GetPromptBox());
            EXPECT_EQ(SpeedrunTimer::GetInstance(), &world.GetSpeedrunTimer());
        }
        EXPECT_EQ(PromptBox::GetInstance(), nullptr);
        EXPECT_EQ(SpeedrunTimer::GetInstance(), nullptr);
        // Both static calls must do nothing while no world has registered an instance.
        PromptBox::ShowMessage("nobody shows this", 1.0f); // no box: nothing happens
        SpeedrunTimer::Start(true);
        EXPECT_FALSE(SpeedrunTimer::IsVisible());
    }

    TEST_F(GameWorldTest, ASceneThatFailsToLoadStartsAtTheMainMenu)
    {
        GameWorld world;
        // LinesLoggedBy captures what InitWithScene logs so the expectations below can inspect it.
        const TestSupport::LoggedLines logged = TestSupport::LinesLoggedBy([&] { world.InitWithScene("levels/missing_level.vrs", myInput); });

        EXPECT_TRUE(logged.Has(CommonUtilities::LogSeverity::Information, "Loading Scene: levels/missing_level.vrs")) << logged.Text();
        EXPECT_TRUE(logged.Contains(CommonUtilities::LogSeverity::Error, "Failed to load scene: levels/missing_level.vrs")) << logged.Text();
        EXPECT_EQ(logged.Count("Scene Pushed"), 0u);
        EXPECT_NE(dynamic_cast<MainMenuState*>(world.GetSceneStateStack().GetTopState()), nullptr);
        // The main menu is the only layer: the failed scene left nothing on the stack beneath it.
        EXPECT_EQ(world.GetSceneStateStack().GetLayerCount(), 1u);
    }

    TEST_F(GameWorldTest, MalformedSoundAndEffectTablesDoNotStopTheGame)
    {
        // Both tables are opened relative to the working folder.
        const TestSupport::TemporaryFolder folder;
        // Both files are cut off mid-document, so neither parses as JSON.
        folder.Write("settings/LoadSounds.json", "{ \"sounds\": [ { \"name\": ");
        folder.Write("settings/LoadVFX.json", "{ \"VFX\": [ 1, ");
        const std::filesystem::path previous = std::filesystem::current_path();
        // The working folder changes around InitMainMenu alone and is restored before the checks,
        // so the tables are read from the temporary folder while later tests see the original
        // folder.
        std::filesystem::current_path(folder.Path());
        GameWorld world;
        const TestSupport::LoggedLines logged = TestSupport::LinesLoggedBy([&] { EXPECT_NO_THROW(world.InitMainMenu(myInput)); });
        std::filesystem::current_path(previous);
        EXPECT_TRUE(logged.Contains(CommonUtilities::LogSeverity::Error, "Could not read the sound table")) << logged.Text();
        EXPECT_TRUE(logged.Contains(CommonUtilities::LogSeverity::Error, "Invalid VFX definitions file")) << logged.Text();
        EXPECT_NE(dynamic_cast<MainMenuState*>(world.GetSceneStateStack().GetTopState()), nullptr);
    }

    TEST_F(GameWorldTest, InitMainMenuShowsTheMainMenu)
    {
        GameWorld world;
        world.InitMainMenu(myInput);
        EXPECT_NE(dynamic_cast<MainMenuState*>(world.GetSceneStateStack().GetTopState()), nullptr);
        EXPECT_EQ(PromptBox::GetInstance(), &world.GetPromptBox());
    }
}
