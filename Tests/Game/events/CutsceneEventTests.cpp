/*
 * Drives CutsceneEvent inside a loaded level with a scene stack, camera and parallax layers,
 * stepping it in fixed 0.125 s updates. The tests check the sounds played, the player's cutscene
 * state, the outro text sprite and the speedrun timer. The outro test follows a 30 s timeline from
 * the trigger to the hand-off to the menu. The other tests check that the other kinds only keep
 * time and that a cutscene starts only once.
 */
#include "../level/LevelTestSupport.h"
#include "LogRecorder.h"
#include "../level/StandInScreen.h"

#include "events/CutsceneEvent.h"
#include "player/CutsceneKind.h"
#include "level/LevelState.h"
#include "level/ParallaxLayers.h"
#include "overlays/SpeedrunTimer.h"
#include "player/Player.h"
#include "shell/SceneStateStack.h"

#include "InputHandler.h"
#include "graphics/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    using namespace LevelTestSupport;

    // A power of two, so that the timer adds up without rounding.
    constexpr float STEP = 0.125f;

    class CutsceneEventTest : public LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            if (HasFatalFailure())
            {
                return;
            }
            // Loads the sounds the outro plays, writes the outro text sheet and loads a level with
            // a floor and a player. The stack gets a state and a layer so that a pop shows in its
            // layer count.
            LoadTestSounds(GameFolder(), { "Outro", "Squeak", "Main Menu" });
            WriteDds(GameFolder() / "sprites" / "S_UI_Outro_Text.dds", 100, 50);
            const LevelFolder folder = MakeLevel("outro");
            AddFloorAndPlayer(folder);
            bool isLoaded = false;
            TestSupport::LinesLoggedBy([&] { isLoaded = myLevel->LoadScene(folder.GetScenePath()); });
            ASSERT_TRUE(isLoaded);
            myStack.PushState(std::make_unique<StandInScreen>(myStack));
            myStack.PushLayer(std::make_unique<StandInScreen>(myStack));
            // The camera sits at (100, 200, -1000), and the outro places its sprite relative to
            // it.
            myCamera->myTransform.SetTranslation({ 100.0f, 200.0f, -1000.0f });
        }

        void TearDown() override
        {
            // The level is destroyed before the base teardown runs.
            myLevel.reset();
            LevelTest::TearDown();
        }

        void Run(CutsceneEvent& anEvent, int aSteps)
        {
            for (int step = 0; step < aSteps; ++step)
            {
                anEvent.Update(STEP);
            }
        }

        SceneStateStack myStack;
        std::unique_ptr<LevelState> myLevel = std::make_unique<LevelState>(myStack);
        std::shared_ptr<Vra::Camera> myCamera = std::make_shared<Vra::Camera>();
        ParallaxLayers myLayers;
        CommonUtilities::InputHandler myInput;
    };

    TEST_F(CutsceneEventTest, TheOutroRunsItsTimelineAndLeavesForTheMenu)
    {
        SpeedrunTimer timer;
        timer.Init();
        SpeedrunTimer::Start(false);
        ASSERT_TRUE(timer.IsRunning());

        CutsceneEvent outro;
        outro.Init(myLevel->GetPlayer(), 5, CutsceneKind::OUTRO, &myStack, myCamera, &myLayers);
        // An outro counts down from 30 s, and its sprite is 80 by 40 and starts fully transparent.
        EXPECT_FLOAT_EQ(outro.GetOutroCountdown(), 30.0f);
        EXPECT_FLOAT_EQ(outro.GetWidth(), 80.0f);
        EXPECT_FLOAT_EQ(outro.GetHeight(), 40.0f);
        EXPECT_FLOAT_EQ(outro.GetSprite().myTransform(1, 1), 80.0f);
        EXPECT_FLOAT_EQ(outro.GetSprite().myColor.a, 0.0f);

        // Entering puts the player into a cutscene with flag 2 and hands the sprite to the
        // parallax layers.
        outro.OnTriggerEnter();
        EXPECT_TRUE(outro.IsTriggered());
        EXPECT_TRUE(myLevel->GetPlayer()->IsInCutscene());
        EXPECT_EQ(myLevel->GetPlayer()->GetCutsceneFlag(), 2);
        EXPECT_EQ(myLayers.GetCutsceneSprite(), &outro.GetSprite());

        Run(outro, 1);
        EXPECT_EQ(PlayCount("Outro"), 1u);
        // The sprite is placed at the camera shifted by half its size, so x is 100 - 80 / 2 = 60,
        // y is 200 + 40 / 2 = 220, and z is one unit in front at -999.
        const Vra::Vector3f placed = outro.GetSprite().myTransform.GetTranslation();
        EXPECT_FLOAT_EQ(placed.x, 60.0f);
        EXPECT_FLOAT_EQ(placed.y, 220.0f);
        EXPECT_FLOAT_EQ(placed.z, -999.0f);

        // The squeak plays when the timer reaches 5.0 s and again at 5.5 s, then no more; 39 steps
        // bring the timer to 4.875 s.
        Run(outro, 38); // 4.875 s
        EXPECT_EQ(PlayCount("Squeak"), 0u);
        Run(outro, 1); // 5.0 s
        EXPECT_EQ(PlayCount("Squeak"), 1u);
        Run(outro, 3); // 5.375 s
        EXPECT_EQ(PlayCount("Squeak"), 1u);
        Run(outro, 1); // 5.5 s
        EXPECT_EQ(PlayCount("Squeak"), 2u);
        Run(outro, 40);
        EXPECT_EQ(PlayCount("Squeak"), 2u);

        // The sprite stays hidden while more than 10 s remain, then fades in by each update's
        // time. Its alpha is 0.125 at 20 s and is clamped at 1 after ten more steps.
        Run(outro, 75); // 19.875 s: the countdown is above 10 s
        EXPECT_FALSE(myLayers.IsShowingCutsceneSprite());
        EXPECT_FLOAT_EQ(outro.GetSprite().myColor.a, 0.0f);
        Run(outro, 1); // 20 s
        EXPECT_TRUE(myLayers.IsShowingCutsceneSprite());
        EXPECT_FLOAT_EQ(outro.GetSprite().myColor.a, STEP);
        Run(outro, 10);
        EXPECT_FLOAT_EQ(outro.GetSprite().myColor.a, 1.0f);

        Run(outro, 69); // 29.875 s
        EXPECT_FLOAT_EQ(outro.GetOutroCountdown(), STEP);
        EXPECT_EQ(PlayCount("Main Menu"), 0u);
        EXPECT_TRUE(timer.IsRunning());
        // With one step left, the stack update pops nothing.
        myStack.Update(STEP, myInput);
        ASSERT_EQ(myStack.GetLayerCount(), 2u);

        // At 30 s the timer stops, the Squeak and Outro counts drop back to zero and the menu
        // music plays once. The layer pop happens on the next stack update.
        Run(outro, 1); // 30 s
        EXPECT_FALSE(timer.IsRunning());
        EXPECT_EQ(PlayCount("Squeak"), 0u);
        EXPECT_EQ(PlayCount("Outro"), 0u);
        EXPECT_EQ(PlayCount("Main Menu"), 1u);
        myStack.Update(STEP, myInput);
        EXPECT_EQ(myStack.GetLayerCount(), 1u);

        // The level is gone by then; further updates ask for nothing more.
        Run(outro, 2);
        EXPECT_EQ(PlayCount("Main Menu"), 1u);
    }

    TEST_F(CutsceneEventTest, OtherKindsOnlyCountTime)
    {
        // Intro and power-up cutscenes have no countdown, and their flag is their kind. 400 steps
        // only advance their timer to 50 s.
        for (const int kind : { CutsceneKind::INTRO, CutsceneKind::POWER_UP })
        {
            CutsceneEvent cutscene;
            cutscene.Init(myLevel->GetPlayer(), 5, kind, &myStack, myCamera, &myLayers);
            EXPECT_FLOAT_EQ(cutscene.GetOutroCountdown(), 0.0f);
            cutscene.OnTriggerEnter();
            EXPECT_EQ(myLevel->GetPlayer()->GetCutsceneFlag(), kind);
            Run(cutscene, 400);
            EXPECT_FLOAT_EQ(cutscene.GetTimer(), 50.0f);
            EXPECT_EQ(PlayCount("Outro"), 0u);
            EXPECT_EQ(PlayCount("Squeak"), 0u);
            EXPECT_EQ(PlayCount("Main Menu"), 0u);
            EXPECT_FALSE(myLayers.IsShowingCutsceneSprite());
        }
    }

    TEST_F(CutsceneEventTest, ACutsceneEntersOnce)
    {
        CutsceneEvent cutscene;
        cutscene.Init(myLevel->GetPlayer(), 5, CutsceneKind::POWER_UP, &myStack, myCamera, &myLayers);
        cutscene.OnTriggerEnter();
        // Respawning ends the cutscene, and a second enter must not start it again.
        myLevel->GetPlayer()->Respawn({ 200.0f, 100.0f, 0.0f });
        ASSERT_FALSE(myLevel->GetPlayer()->IsInCutscene());
        cutscene.OnTriggerEnter();
        EXPECT_FALSE(myLevel->GetPlayer()->IsInCutscene());
    }
}
