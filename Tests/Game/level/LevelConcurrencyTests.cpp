/*
 * Checks that level loading can run off the main thread. The fixture drives a GameWorld frame by
 * frame through FixedStepFrames. The first test pushes a loaded LevelState and lets its preload of
 * the next level run beside thirty frames. It then fires the exit event and waits for the stack's
 * top state to become a new LevelState built from the next level. The second test loads two
 * LevelStates at once on std::async tasks and checks both lists, and that the two levels end up
 * sharing one texture record.
 */
#include "LevelTestSupport.h"
#include "../FixedStepFrames.h"
#include "LogRecorder.h"
#include "StandInScreen.h"

#include "level/LevelState.h"
#include "overlays/Transition.h"
#include "objects/PogoPad.h"
#include "player/CollisionSet.h"
#include "player/Player.h"
#include "shell/GameWorld.h"
#include "shell/SceneStateStack.h"

#include "InputHandler.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

namespace
{
    using namespace LevelTestSupport;

    // A level with a bit of everything the loader reads, sharing its files with the running one.
    void FillLevel(const LevelFolder& aFolder, int aCount)
    {
        // Each index adds one box, one scenery sprite alternating BG and FG tags, one mushroom,
        // one prompt event and a trigger whose Order matches it. So 40 gives 40 pogo pads and,
        // with the floor, 41 wall boxes. Orders start at 10.
        AddFloorAndPlayer(aFolder);
        aFolder.Add("Checkpoint", "Checkpoint", { 900.0f, 100.0f, 0.0f });
        for (int index = 0; index < aCount; ++index)
        {
            const float x = 150.0f * static_cast<float>(index);
            aFolder.Add("Box", "Box", { x, 400.0f, 0.0f });
            aFolder.Add("Rock", "Scenery", { x, 200.0f, static_cast<float>(index % 7) * 50.0f }, { Tag(index % 2 ? "BG" : "FG") });
            aFolder.Add("Mushroom", "Mushroom", { x, 100.0f, 0.0f }, { Float("Radius", 0.5f) });
            aFolder.Add("Prompt", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 4), Int("Order", 10 + index), Int("Ability", 2) });
            aFolder.Add("Zone", "EventTrigger", { x, 100.0f, 0.0f }, { Int("Order", 10 + index) });
        }
    }

    class LevelConcurrencyTest : public LevelTest
    {
    protected:
        void TearDown() override
        {
            // The world, whose stack holds the pushed levels, is destroyed before the base
            // fixture's teardown runs.
            myWorld.reset();
            LevelTest::TearDown();
        }

        // The levels run in the game object, through the main loop's frames.
        std::unique_ptr<GameWorld> myWorld = std::make_unique<GameWorld>();
        // This is valid only because myWorld is declared above and so is built first.
        SceneStateStack* myStack = &myWorld->GetSceneStateStack();
        CommonUtilities::InputHandler myInput;
        GameTestSupport::FixedStepFrames myFrames;
    };

    TEST_F(LevelConcurrencyTest, TheNextLevelLoadsOnItsTaskWhileTheLevelRuns)
    {
        Transition::GetInstance()->Init(0.7f, 1.5f);
        const LevelFolder next = MakeLevel("busy_next");
        FillLevel(next, 40);
        const LevelFolder first = MakeLevel("busy_first");
        FillLevel(first, 10);
        // Order 9 lies below the orders of 10 and up used by FillLevel, so EnterTrigger(9) below
        // reaches only this exit.
        first.Add("Exit", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 9), Text("LevelPath", next.GetScenePath()) });

        auto level = std::make_unique<LevelState>(*myStack);
        TestSupport::LogRecorder gameLog;
        ASSERT_TRUE(level->LoadScene(first.GetScenePath()));
        // The unique_ptr is moved into the stack below, so this raw pointer is how the test keeps
        // track of the running level.
        LevelState* const running = level.get();
        myWorld->InitWithState(std::make_unique<StandInScreen>(*myStack), myInput);
        // OnInit starts the preload; the frames below run beside it.
        myStack->PushLayer(std::move(level));
        // Pushing must start the preload at once, before any frame has run.
        ASSERT_TRUE(running->IsPreloading());
        ASSERT_EQ(myFrames.Run(*myWorld, myInput, 30), 30);
        running->EnterTrigger(9);
        // Runs at most 600 frames, leaving as soon as the running level is no longer on top.
        for (int frame = 0; frame < 600 && myStack->GetTopState() == running; ++frame)
        {
            ASSERT_TRUE(myFrames.Run(*myWorld, myInput));
        }
        // The cast gives null if the top state is not a level, and the recorded log is printed to
        // show why.
        LevelState* const handedOver = dynamic_cast<LevelState*>(myStack->GetTopState());
        ASSERT_NE(handedOver, nullptr) << gameLog.Text();
        EXPECT_NE(handedOver, running);
        EXPECT_EQ(handedOver->GetLevelPath(), next.GetScenePath());
        EXPECT_EQ(handedOver->GetPogoPads().size(), 40u);
        EXPECT_EQ(handedOver->GetCollisionSet()->GetWallBoxes().size(), 41u);
    }

    TEST_F(LevelConcurrencyTest, TwoLevelsLoadAtOnceOnTasks)
    {
        const LevelFolder a = MakeLevel("twin_a");
        FillLevel(a, 20);
        const LevelFolder b = MakeLevel("twin_b");
        FillLevel(b, 20);
        LevelState first(*myStack);
        LevelState second(*myStack);
        TestSupport::LogRecorder gameLog;
        // Both lambdas capture the fixture's levels by reference; get() below waits for each task
        // before anything is checked.
        std::future<bool> loadA = std::async(std::launch::async, [&] { return first.LoadScene(a.GetScenePath()); });
        std::future<bool> loadB = std::async(std::launch::async, [&] { return second.LoadScene(b.GetScenePath()); });
        const bool isALoaded = loadA.get();
        const bool isBLoaded = loadB.get();
        EXPECT_TRUE(isALoaded);
        EXPECT_TRUE(isBLoaded);
        // Only the 20 prompts are events; the triggers are not counted among them.
        EXPECT_EQ(first.GetEvents().size(), 20u);
        EXPECT_EQ(second.GetParallaxLayers().GetTextures().size(), 1u);
        // The same color texture in both levels means loads on two threads still hand out one
        // shared record.
        EXPECT_EQ(first.GetParallaxLayers().GetTextures()[0].myColorTexture, second.GetParallaxLayers().GetTextures()[0].myColorTexture);
    }
}
