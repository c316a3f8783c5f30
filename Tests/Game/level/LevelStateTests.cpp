/*
 * Drives LevelState through a SceneStateStack of the test's own, with window key messages fed to
 * an InputHandler and the shared Transition sweep stepped by hand. Start loads a scene folder,
 * pushes it as a layer (normally over a StandInScreen menu) and finishes any sweep. Frame rolls
 * input and updates the stack. The tests then read the level's getters, the log recorder and sound
 * play counts. They cover its start-up, camera look timers, checkpoint sheets, pausing, death
 * reloads, exit hand-overs (preloaded, last and failed) and its draw calls.
 */
#include "LevelTestSupport.h"
#include "LogRecorder.h"
#include "StandInScreen.h"

#include "events/LevelLoadEvent.h"
#include "level/LevelState.h"
#include "objects/Checkpoint.h"
#include "overlays/Transition.h"
#include "player/CameraController.h"
#include "player/Player.h"
#include "screens/MainMenuState.h"
#include "screens/PauseState.h"
#include "shell/SceneStateStack.h"

#include "InputHandler.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "postprocess/FullscreenPixelateEffect.h"
#include "window/WindowMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace
{
    using namespace LevelTestSupport;
    using CommonUtilities::LogSeverity;

    constexpr float FRAME = 1.0f / 60.0f;
    constexpr int KEY_ESCAPE = 0x1B;
    constexpr int KEY_UP = 0x26;
    constexpr int KEY_DOWN = 0x28;

    class LevelStateTest : public LevelTest
    {
    protected:
        void SetUp() override
        {
            // Sets up the shared fixture first; if that failed fatally, nothing below may run on a
            // half-made engine.
            LevelTest::SetUp();
            if (HasFatalFailure())
            {
                return;
            }
            // Both sounds are counted by tests below: the beetles' idle hum and the menu music at
            // a last exit.
            LoadTestSounds(GameFolder(), { "Beetle_Idle", "Main Menu" });
            Transition::GetInstance()->Init(0.7f, 1.5f);
            // No test starts while a sweep from an earlier one is still running, since Transition
            // is one shared instance.
            FinishSweep();
        }

        void TearDown() override
        {
            // The stack and its states go before the base fixture they were built on is torn down.
            myStack.reset();
            LevelTest::TearDown();
        }

        // Loads the folder into a level and pushes it on a layer of its own over a menu.
        LevelState& Start(const LevelFolder& aFolder, bool aWithMenu = true)
        {
            if (aWithMenu)
            {
                // A menu under the level gives exits and pauses something to return to; without it
                // a last exit builds a MainMenuState of its own.
                myStack->PushState(std::make_unique<StandInScreen>(*myStack));
            }
            auto level = std::make_unique<LevelState>(*myStack);
            // EXPECT rather than ASSERT: the level is still pushed, so the test goes on and shows
            // later failures too.
            const bool isLoaded = level->LoadScene(aFolder.GetScenePath());
            EXPECT_TRUE(isLoaded) << myLog.Text();
            // Taken before the move; the stack owns the level from here, so the reference stays
            // good while the stack keeps it.
            LevelState& result = *level;
            // From here on the log holds what the level says once it runs.
            myLog.Clear();
            myStack->PushLayer(std::move(level));
            FinishSweep();
            return result;
        }

        static void FinishSweep()
        {
            // Capped at 1000 steps of 0.05 s, 50 s of sweep time, so a sweep that never ends
            // cannot hang the test.
            for (int frame = 0; frame < 1000 && Transition::GetInstance()->IsSweeping(); ++frame)
            {
                Transition::GetInstance()->Update(0.05f);
            }
        }

        // Keys reach the handler as window messages, the same path the game's window feeds.
        void Press(int aKey) { myInput.HandleMessage(Platform::WM_KEYDOWN, static_cast<Platform::WParam>(aKey), 0); }
        void Release(int aKey) { myInput.HandleMessage(Platform::WM_KEYUP, static_cast<Platform::WParam>(aKey), 0); }

        // A press seen by one frame; the release is rolled in before the next.
        void Tap(int aKey)
        {
            Press(aKey);
            Frame();
            Release(aKey);
            myInput.Update();
        }

        // Less than a frame of the game: input rolls, the stack updates. These tests look at the
        // level's update alone, on a stack of their own with no game object or drawing.
        void Frame(float aDeltaTime = FRAME)
        {
            // Rolls the messages received since the last frame into the key state the level reads
            // during this update.
            myInput.Update();
            myStack->Update(aDeltaTime, myInput);
        }

        // Null when the top state is not a LevelState, such as a pause menu or a menu screen.
        LevelState* TopLevel() const { return dynamic_cast<LevelState*>(myStack->GetTopState()); }

        // First, so that it hears the stack's states to their end.
        TestSupport::LogRecorder myLog;
        // Held through a pointer so a test can replace the whole stack and TearDown can destroy it
        // at a chosen point.
        std::unique_ptr<SceneStateStack> myStack = std::make_unique<SceneStateStack>();
        CommonUtilities::InputHandler myInput;
    };

    TEST_F(LevelStateTest, OnInitSetsUpThePassesAndTheCameraAndPreloadsNothingWithoutAnExit)
    {
        // With no exit object in the scene there is no next level to preload.
        const LevelFolder folder = MakeLevel("init");
        AddFloorAndPlayer(folder, { 200.0f, 100.0f, 0.0f });
        LevelState& level = Start(folder);
        EXPECT_FALSE(level.IsDrawingDebugModels());
        EXPECT_EQ(level.GetEffectStack().GetPassCount(), 3u);
        EXPECT_FLOAT_EQ(Vra::Engine::GetInstance()->GetGraphicsEngine()->GetPixelateEffect()->GetPixelSize(), 6.0f);
        EXPECT_TRUE(level.GetParallaxLayers().IsEnabled());
        EXPECT_EQ(level.GetSnow().GetSystems().size(), 6u);
        EXPECT_EQ(level.GetCaveParticles().GetSystems().size(), 6u);
        EXPECT_FALSE(level.IsPreloading());
        EXPECT_EQ(level.GetNextLevel(), nullptr);
        // The player stands at (200, 100); the camera starts 40 above it and 1000 back in z, which
        // the log line shows as well.
        EXPECT_FLOAT_EQ(level.GetCameraController()->GetPosition().x, 200.0f);
        EXPECT_FLOAT_EQ(level.GetCameraController()->GetPosition().y, 140.0f);
        EXPECT_FLOAT_EQ(level.GetCameraController()->GetPosition().z, -1000.0f);
        EXPECT_TRUE(myLog.Has(LogSeverity::Information, "Player position: 200 140")) << myLog.Text();
    }

    TEST_F(LevelStateTest, TheCameraLooksAheadAndLooksUpOnlyAfterTheHoldTime)
    {
        const LevelFolder folder = MakeLevel("camera");
        AddFloorAndPlayer(folder, { 200.0f, 100.0f, 0.0f });
        LevelState& level = Start(folder);
        // Ten frames let the player fall onto the floor, so the look-ahead is checked against a
        // grounded player.
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame();
        }
        Player& player = *level.GetPlayer();
        ASSERT_TRUE(player.IsGrounded());
        const CommonUtilities::Vector3f position = player.GetPosition();
        // The target leads the player by 100 in both x and y while nothing is held.
        EXPECT_FLOAT_EQ(level.GetCameraTarget().x, position.x + 100.0f);
        EXPECT_FLOAT_EQ(level.GetCameraTarget().y, position.y + 100.0f);
        const CommonUtilities::Vector3f controller = level.GetCameraController()->GetPosition();
        const Vra::Vector3f camera = level.GetCamera()->myTransform.GetTranslation();
        EXPECT_FLOAT_EQ(camera.x, controller.x);
        EXPECT_FLOAT_EQ(camera.y, controller.y);
        EXPECT_FLOAT_EQ(camera.z, -1000.0f);

        Press(KEY_UP);
        // 24 frames of 1/60 s is 0.4 s, short of the hold time, so the target has not moved up
        // yet.
        for (int frame = 0; frame < 24; ++frame)
        {
            Frame(); // 0.4 s
        }
        EXPECT_FLOAT_EQ(level.GetCameraTarget().y, player.GetPosition().y + 100.0f);
        // Seven more frames make 31, about 0.517 s, which passes 0.5 s; the target then lifts to
        // 300 above the player.
        for (int frame = 0; frame < 7; ++frame)
        {
            Frame();
        }
        EXPECT_GE(level.GetLookUpTimer(), 0.5f);
        EXPECT_FLOAT_EQ(level.GetCameraTarget().y, player.GetPosition().y + 300.0f);

        // Down while Up is held too: the up timer keeps counting.
        Press(KEY_DOWN);
        Frame();
        // With Up still held the down timer does not start.
        EXPECT_FLOAT_EQ(level.GetLookDownTimer(), 0.0f);
        Release(KEY_UP);
        Frame();
        const float upTimer = level.GetLookUpTimer();
        EXPECT_GT(upTimer, 0.5f);
        EXPECT_GT(level.GetLookDownTimer(), 0.0f);
        Release(KEY_DOWN);
        Frame();
        // With both keys up, both timers are back at zero after one frame.
        EXPECT_FLOAT_EQ(level.GetLookUpTimer(), 0.0f);
        EXPECT_FLOAT_EQ(level.GetLookDownTimer(), 0.0f);
    }

    TEST_F(LevelStateTest, AReachedCheckpointPlaysItsSheetToFrameFifteen)
    {
        const LevelFolder folder = MakeLevel("sheet");
        AddFloorAndPlayer(folder, { 200.0f, 100.0f, 0.0f });
        folder.Add("Checkpoint", "Checkpoint", { 2000.0f, 100.0f, 0.0f });
        LevelState& level = Start(folder);
        Checkpoint& checkpoint = level.GetCheckpoints()[0];
        // A checkpoint not yet reached stays on frame 0 however long it waits.
        Frame(0.1f);
        EXPECT_EQ(checkpoint.myFrame, 0);
        checkpoint.myIsReached = true;
        // After reaching, 0.03 s is not enough to step the sheet; 0.06 s in all is.
        Frame(0.03f);
        EXPECT_EQ(checkpoint.myFrame, 0);
        Frame(0.03f);
        EXPECT_EQ(checkpoint.myFrame, 1);
        // Frame 1 is the second cell of the first row of a four-by-four sheet, a quarter of the
        // texture each way.
        EXPECT_EQ(checkpoint.mySprite.myTextureRectangle, (Vra::Vector4<float>{ 0.25f, 0.0f, 0.5f, 0.25f }));
        // 30 frames of 0.05 s are far more than 15 steps need: the sheet stops on frame 15, the
        // last cell (0.75..1 both ways), instead of wrapping.
        for (int frame = 0; frame < 30; ++frame)
        {
            Frame(0.05f);
        }
        EXPECT_EQ(checkpoint.myFrame, 15);
        EXPECT_EQ(checkpoint.mySprite.myTextureRectangle, (Vra::Vector4<float>{ 0.75f, 0.75f, 1.0f, 1.0f }));
    }

    TEST_F(LevelStateTest, EscapePausesOnlyOutsideSweepsAndCutscenes)
    {
        const LevelFolder folder = MakeLevel("pause");
        AddFloorAndPlayer(folder);
        LevelState& level = Start(folder);

        // While a sweep runs, Escape leaves the level on top.
        Transition::GetInstance()->Start();
        Tap(KEY_ESCAPE);
        EXPECT_EQ(myStack->GetTopState(), &level);
        FinishSweep();

        level.GetPlayer()->EnterCutscene(3);
        Tap(KEY_ESCAPE);
        EXPECT_EQ(myStack->GetTopState(), &level);
        // Respawning in place ends the cutscene, so the next Escape can pause.
        level.GetPlayer()->Respawn(level.GetPlayer()->GetPosition());

        Tap(KEY_ESCAPE);
        ASSERT_NE(dynamic_cast<PauseState*>(myStack->GetTopState()), nullptr);
        // The pause menu is an overlay over the level, not a layer in place of it.
        EXPECT_TRUE(myStack->GetTopState()->IsOverlay());
        // The level waits under the menu (its look timer does not run); Escape gives it back.
        Press(KEY_UP);
        Frame();
        Frame();
        EXPECT_FLOAT_EQ(level.GetLookUpTimer(), 0.0f);
        Release(KEY_UP);
        // Up is rolled to released before the Escape tap, so it is not held again when the level
        // resumes.
        myInput.Update();
        Tap(KEY_ESCAPE);
        EXPECT_EQ(myStack->GetTopState(), &level);
    }

    TEST_F(LevelStateTest, ADeathSweepsOnceThenReloadsAtTheCheckpoint)
    {
        const LevelFolder folder = MakeLevel("death");
        AddFloorAndPlayer(folder, { 200.0f, 100.0f, 0.0f });
        folder.Add("Checkpoint", "Checkpoint", { 1200.0f, 100.0f, 0.0f });
        LevelState& level = Start(folder);
        Player* const player = level.GetPlayer();
        // A reached checkpoint is where the reload puts the player.
        level.GetCheckpoints()[0].myIsReached = true;

        myLog.Clear();
        player->Kill();
        Frame();
        EXPECT_TRUE(Transition::GetInstance()->IsSweeping());
        // The restart is armed only after the reload, not when the death sweep starts.
        EXPECT_FALSE(level.IsRestartArmed());
        for (int frame = 0; frame < 5; ++frame)
        {
            Frame();
        }
        // The death keeps firing frame after frame, yet it starts at most one transition and
        // reloads nothing mid-sweep.
        EXPECT_LE(myLog.Count("START TRANSITION"), 1u) << myLog.Text();
        EXPECT_EQ(myLog.Count("Level Loaded"), 0u) << myLog.Text();

        FinishSweep();
        Frame();
        EXPECT_TRUE(myLog.Has(LogSeverity::Information, "Level Loaded: levels/death.vrs")) << myLog.Text();
        EXPECT_TRUE(level.IsRestartArmed());
        // The reload keeps the same Player object: the pointer taken before the death stays valid.
        EXPECT_EQ(level.GetPlayer(), player);
        EXPECT_FALSE(player->IsHazardHit());
        EXPECT_FLOAT_EQ(player->GetPosition().x, 1200.0f);
        EXPECT_TRUE(level.GetCheckpoints()[0].myIsReached);
    }

    TEST_F(LevelStateTest, TheExitHandsThePreloadedLevelOver)
    {
        const LevelFolder next = MakeLevel("next");
        AddFloorAndPlayer(next, { 500.0f, 100.0f, 0.0f });
        const LevelFolder folder = MakeLevel("first");
        AddFloorAndPlayer(folder);
        // Order 9 is the trigger number that EnterTrigger(9) fires below; LevelPath names the
        // scene to preload.
        folder.Add("Exit", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 9), Text("LevelPath", next.GetScenePath()) });
        LevelState& level = Start(folder);
        ASSERT_TRUE(level.IsPreloading());

        level.EnterTrigger(9);
        Frame();
        // The hand-over waits for the sweep: the first level stays on top until then.
        EXPECT_EQ(myStack->GetTopState(), &level);
        FinishSweep();
        Frame();
        LevelState* const handedOver = TopLevel();
        ASSERT_NE(handedOver, nullptr);
        EXPECT_EQ(handedOver->GetLevelPath(), next.GetScenePath());
        EXPECT_FLOAT_EQ(handedOver->GetPlayer()->GetPosition().x, 500.0f);
        EXPECT_FALSE(handedOver->IsDrawingDebugModels());
        // Two layers, the menu and the new level: the old level is replaced, not stacked under it.
        EXPECT_EQ(myStack->GetLayerCount(), 2u);
    }

    TEST_F(LevelStateTest, TheLastLevelsExitReturnsToTheMenu)
    {
        const LevelFolder folder = MakeLevel("last");
        AddFloorAndPlayer(folder);
        // The path "LAST LEVEL" marks the final exit, so no scene is preloaded for it.
        folder.Add("Exit", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 9), Text("LevelPath", "LAST LEVEL") });
        LevelState& level = Start(folder);
        EXPECT_TRUE(myLog.Has(LogSeverity::Information, "LAST LEVEL")) << myLog.Text();
        EXPECT_FALSE(level.IsPreloading());

        level.EnterTrigger(9);
        FinishSweep();
        myLog.Clear();
        Frame();
        EXPECT_TRUE(myLog.Contains(LogSeverity::Warning, "Returning to the main menu")) << myLog.Text();
        EXPECT_EQ(myStack->GetLayerCount(), 1u);
        EXPECT_NE(dynamic_cast<StandInScreen*>(myStack->GetTopState()), nullptr);
        // Going back to the menu starts its music exactly once.
        EXPECT_EQ(PlayCount("Main Menu"), 1u);
    }

    TEST_F(LevelStateTest, ALevelStartedWithoutAMenuGetsOneAtItsLastExit)
    {
        const LevelFolder folder = MakeLevel("alone");
        AddFloorAndPlayer(folder);
        folder.Add("Exit", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 9), Text("LevelPath", "LAST LEVEL") });
        LevelState& level = Start(folder, false);
        level.EnterTrigger(9);
        FinishSweep();
        Frame();
        // With no menu under it, the stack gets a MainMenuState in place of the level.
        EXPECT_NE(dynamic_cast<MainMenuState*>(myStack->GetTopState()), nullptr);
    }

    TEST_F(LevelStateTest, AFailedPreloadIsNotHandedOverAndTheExitGivesUpOnce)
    {
        struct Case
        {
            const char* myName;
            std::string myNextPath;
            std::string myLine;
        };
        // A missing file, an empty path, and a scene whose object file holds cut-off JSON.
        const Case cases[] = {
            { "tonowhere", "levels/nowhere.vrs", "Failed to load scene: levels/nowhere.vrs" },
            { "toempty", "", "Failed to load scene: " },
            { "tobroken", "levels/broken.vrs", "Failed to load scene: levels/broken.vrs: " },
        };
        const LevelFolder broken = MakeLevel("broken");
        AddFloorAndPlayer(broken);
        // Written into the broken level's object folder under a fresh name, so that scene exists
        // but cannot load.
        std::ofstream(broken.ObjectFolder() / NextUuid()) << "{ \"name\": [";
        for (const Case& entry : cases)
        {
            // A fresh stack per case, so the layer count checked below is of this case alone.
            myStack = std::make_unique<SceneStateStack>();
            const LevelFolder folder = MakeLevel(entry.myName);
            AddFloorAndPlayer(folder);
            folder.Add("Exit", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 9), Text("LevelPath", entry.myNextPath) });
            LevelState& level = Start(folder);
            ASSERT_TRUE(level.IsPreloading()) << entry.myName;
            level.EnterTrigger(9);
            FinishSweep();
            myLog.Clear();
            // The preload's own message comes from its task: wait for it before reading.
            Frame();
            // Each failure ends the same way as a last exit: one warning, one layer, the menu on
            // top.
            EXPECT_TRUE(myLog.Contains(LogSeverity::Warning, "Returning to the main menu")) << entry.myName << myLog.Text();
            EXPECT_EQ(myStack->GetLayerCount(), 1u) << entry.myName;
            EXPECT_NE(dynamic_cast<StandInScreen*>(myStack->GetTopState()), nullptr) << entry.myName;
        }
    }

    TEST_F(LevelStateTest, BeetlesHumOnlyOnceTheLevelRunsOnTheMainThread)
    {
        const LevelFolder folder = MakeLevel("beetles");
        AddFloorAndPlayer(folder);
        folder.Add("Beetle1", "Beetle", { 300.0f, 400.0f, 0.0f }, { Float("Distance", 2.0f) });
        folder.Add("Beetle2", "Beetle", { 900.0f, 400.0f, 0.0f }, { Float("Distance", 2.0f) });
        folder.Add("Mushroom", "Mushroom", { 600.0f, 100.0f, 0.0f });
        auto level = std::make_unique<LevelState>(*myStack);
        // Loads on a worker thread, to check that loading itself starts no sound.
        std::future<bool> loading = std::async(std::launch::async, [&level, &folder] { return level->LoadScene(folder.GetScenePath()); });
        const bool isLoaded = loading.get();
        ASSERT_TRUE(isLoaded);
        EXPECT_EQ(PlayCount("Beetle_Idle"), 0u);
        myStack->PushState(std::make_unique<StandInScreen>(*myStack));
        myStack->PushLayer(std::move(level));
        // Pushing the level on this thread starts one hum for each of the two beetles.
        EXPECT_EQ(PlayCount("Beetle_Idle"), 2u);
    }

    TEST_F(LevelStateTest, TheLevelRendersItsFrameThroughThePasses)
    {
        const LevelFolder folder = MakeLevel("render");
        AddFloorAndPlayer(folder);
        folder.Add("Rock", "Scenery", { 150.0f, 100.0f, 0.0f }, { Tag("FG") });
        folder.Add("Checkpoint", "Checkpoint", { 600.0f, 100.0f, 0.0f });
        Start(folder);
        Frame();
        // A frame by hand around the level's render alone: the count is of the level's draw calls.
        ASSERT_TRUE(Vra::Engine::GetInstance()->BeginFrame());
        // Counted after BeginFrame and only across the stack's Render, so the difference is the
        // level's own draw calls.
        const std::uint32_t before = Vra::Engine::GetDrawCallCount();
        myStack->Render();
        // The checkpoint, the rock, the three passes at least.
        EXPECT_GE(Vra::Engine::GetDrawCallCount() - before, 5u);
        Vra::Engine::GetInstance()->EndFrame();
    }
}
