/*
 * Tests RunFrame, the body of the game's frame loop, on an engine started the way Go starts it,
 * with the game's window message handler. A LoggingScreen records each update and render in a
 * FrameLog, with its frame time, the engine's delta, whether the test key was newly pressed and
 * the transition's progress when drawn. The game's frame timer and the engine's step timer both
 * run on fixed-step clocks, so each frame's timing is exact and can be compared with the engine's
 * clamped step. The tests check the order of steps inside a frame, what happens when the screens
 * end, and what happens after a quit message.
 */
#include "shell/RunFrame.h"

#include "overlays/Transition.h"
#include "shell/GameWorld.h"
#include "shell/Go.h"
#include "shell/SceneState.h"
#include "shell/SceneStateStack.h"

#include "../FixedStepFrames.h"
#include "../GameTestSupport.h"

#include "Engine.h"
#include "FixedStepClock.h"
#include "InputHandler.h"
#include "Timer.h"
#include "engine/StepTimer.h"
#include "window/MessageQueue.h"
#include "window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Key code posted to the window in the input test.
    constexpr int KEY = 'Z';
    // Longer than the engine's clamp: the game's frame time keeps it, the engine's clock does not.
    constexpr float LONG_FRAME = 0.25f;

    // What the screen saw of its frames, in the order it happened.
    struct FrameLog
    {
        // "update" and "render" entries in the order they happened; the other vectors line up with
        // the updates or with the renders.
        std::vector<std::string> mySteps;
        std::vector<float> myFrameTimes;
        std::vector<float> myEngineDeltas;
        std::vector<bool> myKeyPresses;
        std::vector<float> myTransitionProgressAtRender;
    };

    // A screen that logs its updates and renders and goes on while aGoesOn says so.
    class LoggingScreen : public SceneState
    {
    public:
        LoggingScreen(SceneStateStack& aStack, FrameLog& aLog, std::function<bool(int)> aGoesOn)
            : SceneState(&aStack), myLog(aLog), myGoesOn(std::move(aGoesOn))
        {
        }
        bool OnInit() override { return true; }
        bool Update(float aDeltaTime, CommonUtilities::InputHandler& anInput) override
        {
            myLog.mySteps.push_back("update");
            myLog.myFrameTimes.push_back(aDeltaTime);
            myLog.myEngineDeltas.push_back(Vra::Engine::GetInstance()->GetDeltaTime());
            myLog.myKeyPresses.push_back(anInput.IsKeyPressed(KEY));
            // Passes the number of updates so far, starting at 1, so a test can end the screen on
            // a chosen update.
            return myGoesOn(static_cast<int>(myLog.myFrameTimes.size()));
        }
        void Render() override
        {
            myLog.mySteps.push_back("render");
            myLog.myTransitionProgressAtRender.push_back(Transition::GetInstance()->GetProgress());
        }

    private:
        FrameLog& myLog;
        std::function<bool(int)> myGoesOn;
    };

    // The engine started between frames, with the game's message handler, as Go starts it.
    class RunFrameTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clearing the queue first keeps messages left by another test out of this one's first
            // frame.
            Platform::ClearMessageQueue();
            myFolder.Load();
            // Set before Start so the engine hands window messages to the game's handler from the
            // first pump.
            Vra::GetEngineConfiguration().myMessageCallback = &HandleWindowMessage;
            ASSERT_TRUE(Vra::Engine::Start());
            for (const char* font : { "CinzelDecorative-Bold.ttf", "Cinzel-Bold.ttf" })
            {
                fs::create_directories(myFolder.GetRoot() / "game" / "Text");
                fs::copy_file(TestSupport::FontFile(font), myFolder.GetRoot() / "game" / "Text" / font, fs::copy_options::overwrite_existing);
            }
            // Sets up the transition that the frames draw over the screens.
            Transition::GetInstance()->Init(0.7f, 1.5f);
        }

        void TearDown() override
        {
            // The world goes first, then any running fade or sweep is stepped to its end so the
            // transition carries no state into the next test.
            myWorld.reset();
            Transition& transition = *Transition::GetInstance();
            while (transition.IsFading() || transition.IsSweeping())
            {
                transition.Update(Transition::MAX_STEP);
            }
            EngineTestSupport::ResetProcessState();
        }

        void Start(std::function<bool(int)> aGoesOn)
        {
            myWorld = std::make_unique<GameWorld>();
            myWorld->InitWithState(std::make_unique<LoggingScreen>(myWorld->GetSceneStateStack(), myLog, std::move(aGoesOn)), GetInputHandler());
        }

        // aBeforePresent runs after the frame is drawn and before it is presented; an empty
        // function means no callback.
        bool Frame(const std::function<void()>& aBeforePresent = {})
        {
            return RunFrame(*myWorld, GetInputHandler(), *Vra::Engine::GetInstance(), myFrameTimer, myStepTimer, aBeforePresent);
        }

        static void PostKeyDown()
        {
            Platform::PostMessage(*Vra::Engine::GetInstance()->GetConfiguration().myWindowHandle, Platform::WM_KEYDOWN, KEY, 0);
        }

        EngineTestSupport::EngineFolder myFolder;
        FrameLog myLog;
        // Both clocks tick LONG_FRAME per reading, so each frame takes 0.25 s on the game's timer
        // while the engine clamps the same span.
        CommonUtilities::FixedStepClock myGameClock{ CommonUtilities::FixedStepClock::FromSeconds(LONG_FRAME) };
        CommonUtilities::FixedStepClock myEngineClock{ CommonUtilities::FixedStepClock::FromSeconds(LONG_FRAME) };
        CommonUtilities::Timer myFrameTimer{ myGameClock };
        Vra::StepTimer myStepTimer{ myEngineClock };
        std::unique_ptr<GameWorld> myWorld;
    };

    TEST_F(RunFrameTest, AFrameTakesMessagesRollsInputUpdatesDrawsTheTransitionOverAllThenPresents)
    {
        Start([](int) { return true; });
        PostKeyDown();
        std::vector<std::string> stepsAtThePicture;
        ASSERT_TRUE(Frame([&] { stepsAtThePicture = myLog.mySteps; }));
        Transition::GetInstance()->FadeToBlack({});
        // Started before the second frame, the fade lets that frame show whether the transition
        // advances before or after the screens render.
        ASSERT_TRUE(Frame());

        EXPECT_EQ(myLog.mySteps, (std::vector<std::string>{ "update", "render", "update", "render" }));
        EXPECT_EQ(stepsAtThePicture, (std::vector<std::string>{ "update", "render" })) << "the picture is finished before it is presented";
        // The key posted to the window reached the input through the begin-frame's pump and the
        // roll before the screen looked; one frame later it is held, not pressed.
        EXPECT_EQ(myLog.myKeyPresses, (std::vector<bool>{ true, false }));
        // The game's frame time is the frame timer's, never clamped; the engine's clock steps at
        // the end of each frame and clamps.
        EXPECT_EQ(myLog.myFrameTimes, (std::vector<float>{ LONG_FRAME, LONG_FRAME }));
        // The first update sees 0 because the engine's clock has not stepped yet; the end of frame
        // one steps it by 0.25 s clamped to MAX_STEP, which the second update sees.
        EXPECT_EQ(myLog.myEngineDeltas, (std::vector<float>{ 0.0f, Transition::MAX_STEP }));
        // Two ended frames, each clamped: 2 x MAX_STEP.
        EXPECT_FLOAT_EQ(Vra::Engine::GetInstance()->GetTotalTime(), 2.0f * Transition::MAX_STEP);
        // The transition advances after the screens have drawn, in the same frame.
        EXPECT_EQ(myLog.myTransitionProgressAtRender[1], 0.0f);
        EXPECT_GT(Transition::GetInstance()->GetProgress(), 0.0f);
    }

    TEST_F(RunFrameTest, TheFrameWhoseUpdateEndsTheScreensIsPresentedButNotDrawn)
    {
        // The second update returns false, ending the only screen.
        Start([](int aFrame) { return aFrame < 2; });
        ASSERT_TRUE(Frame());
        bool isPictureTaken = false;
        EXPECT_FALSE(Frame([&] { isPictureTaken = true; }));

        EXPECT_EQ(myLog.mySteps, (std::vector<std::string>{ "update", "render", "update" }));
        // The callback runs only for a frame that draws, so the ending frame never reached it.
        EXPECT_FALSE(isPictureTaken);
        EXPECT_FLOAT_EQ(Vra::Engine::GetInstance()->GetTotalTime(), 2.0f * Transition::MAX_STEP) << "the last frame was ended";
    }

    TEST_F(RunFrameTest, AfterTheQuitMessageTheFrameRunsNothing)
    {
        Start([](int) { return true; });
        // The quit message is already waiting when the first frame's pump reads the queue.
        Platform::PostQuitMessage(0);

        EXPECT_FALSE(Frame());
        EXPECT_FALSE(Frame());
        EXPECT_TRUE(myLog.mySteps.empty());
        EXPECT_EQ(myFrameTimer.GetTotalTime(), 0.0) << "the frame timer did not advance";
        EXPECT_EQ(Vra::Engine::GetInstance()->GetTotalTime(), 0.0f) << "no frame was ended";
    }

    TEST_F(RunFrameTest, TestFramesGiveBothClocksTheSameFixedStep)
    {
        Start([](int) { return true; });
        GameTestSupport::FixedStepFrames frames(1.0f / 60.0f);
        // Run with a count returns how many frames it ran; here all three ran.
        EXPECT_EQ(frames.Run(*myWorld, GetInputHandler(), 3), 3);
        frames.SetStep(1.0f / 30.0f);
        // Without a count, one frame runs at the new 1/30 s step.
        ASSERT_TRUE(frames.Run(*myWorld, GetInputHandler()));

        EXPECT_EQ(myLog.myFrameTimes, (std::vector<float>{ 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 30.0f }));
        // The engine's clock counts whole ticks of 100 ns.
        EXPECT_EQ(myLog.myEngineDeltas, (std::vector<float>{ 0.0f, 0.0166666f, 0.0166666f, 0.0166666f }));
        EXPECT_FLOAT_EQ(Vra::Engine::GetInstance()->GetDeltaTime(), 0.0333333f);
    }
}
