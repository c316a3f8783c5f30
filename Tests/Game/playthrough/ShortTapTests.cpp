// A key or pad button tapped for less than one frame is seen once, at frame times from 1/240 s to
// 1/5 s. Keys go into SDL's event queue as a keyboard puts them there; the pad is one SDL reports,
// read by SDL while the button is down and again after it came up, both within one frame. The
// game runs whole frames of its main loop.
#include "ContentGame.h"
#include "PushedKeys.h"

#include "../FixedStepFrames.h"
#include "LogRecorder.h"
#include "VirtualPad.h"

#include "screens/LevelSelectState.h"
#include "screens/OptionsState.h"
#include "screens/PauseState.h"
#include "shell/Go.h"

#include <SDL2/SDL.h>

#include <functional>
#include <string>

namespace
{
    using namespace ContentGame;

    constexpr int FRAME_RATES[] = { 240, 60, 15, 5 };

    // One key of the keyboard or one button of the pad.
    struct Control
    {
        SDL_Keycode myKey = SDLK_UNKNOWN;
        std::uint16_t myPadButton = 0;
    };

    constexpr Control KEY_DOWN{ SDLK_DOWN, 0 };
    constexpr Control PAD_DOWN{ SDLK_UNKNOWN, Platform::GAMEPAD_DPAD_DOWN };
    constexpr Control KEY_JUMP{ SDLK_z, 0 };
    constexpr Control PAD_JUMP{ SDLK_UNKNOWN, Platform::GAMEPAD_A };

    std::string NameOf(const Control& aControl)
    {
        return aControl.myPadButton != 0 ? "pad button " + std::to_string(aControl.myPadButton) : std::string("key ") + SDL_GetKeyName(aControl.myKey);
    }

    class ShortTaps : public ContentGameTest, public ::testing::WithParamInterface<int>
    {
    protected:
        void ConfigureEngine(Vra::EngineConfiguration& aConfiguration) override { aConfiguration.myMessageCallback = &HandleWindowMessage; }

        float FrameTime() const { return 1.0f / static_cast<float>(GetParam()); }

        // Down and up again before the next frame begins.
        void Tap(const Control& aControl)
        {
            if (aControl.myPadButton != 0)
            {
                myPad.SetButtons(aControl.myPadButton);
                SDL_JoystickUpdate();
                myPad.SetButtons(0);
                return;
            }
            PushKey(aControl.myKey, true);
            PushKey(aControl.myKey, false);
        }

        bool Run() { return myFrames.Run(*myWorld, GetInputHandler()); }

        // Frames until aCondition holds, for at most aSeconds of game time; whether it held.
        bool RunUntil(const std::function<bool()>& aCondition, float aSeconds)
        {
            for (float time = 0.0f; time < aSeconds; time += FrameTime())
            {
                if (aCondition())
                {
                    return true;
                }
                if (!Run())
                {
                    return false;
                }
            }
            return aCondition();
        }

        void RunFor(float aSeconds)
        {
            RunUntil([] { return false; }, aSeconds);
        }

        SceneState* Top() const { return myWorld->GetSceneStateStack().GetTopState(); }

        template <class Screen>
        Screen* TopAs() const
        {
            return dynamic_cast<Screen*>(Top());
        }

        // The menu on top, once no fade covers it any more.
        template <class Screen>
        Screen* WaitFor(const char* aName)
        {
            const bool isThere = RunUntil([this] { return TopAs<Screen>() != nullptr && !Transition::GetInstance()->IsFading(); }, 6.0f);
            EXPECT_TRUE(isThere) << "no " << aName << " at " << GetParam() << " frames a second";
            return isThere ? TopAs<Screen>() : nullptr;
        }

        // One tap moves the selection of the menu on top by exactly one button.
        template <class Screen>
        void ExpectOneStep(const char* aName, const Control& aControl)
        {
            Screen* const screen = WaitFor<Screen>(aName);
            if (screen == nullptr)
            {
                return;
            }
            const int count = static_cast<int>(screen->GetButtons().size());
            const int before = screen->GetSelectedIndex();
            Tap(aControl);
            RunFor(0.6f);
            ASSERT_EQ(TopAs<Screen>(), screen) << aName;
            EXPECT_EQ(screen->GetSelectedIndex(), (before + 1) % count)
                << aName << ", " << NameOf(aControl) << " tapped at " << GetParam() << " frames a second";
        }

        // The bird at rest on level 1's meadow, then one tap: it takes off once, and only once.
        void ExpectOneJump(const Control& aControl)
        {
            const LevelState* const level = TopLevel();
            ASSERT_NE(level, nullptr);
            Player* const bird = level->GetPlayer();
            bird->Respawn({ 400.0f, 0.0f, 50.0f });
            ASSERT_TRUE(RunUntil([bird] { return bird->IsGrounded(); }, 3.0f));
            RunFor(0.5f);
            ASSERT_TRUE(bird->IsGrounded());
            const float ground = bird->GetPosition().y;
            Tap(aControl);
            int takeOffs = 0;
            float highest = ground;
            bool wasGrounded = true;
            for (float time = 0.0f; time < 2.0f; time += FrameTime())
            {
                ASSERT_TRUE(Run());
                takeOffs += wasGrounded && !bird->IsGrounded() ? 1 : 0;
                wasGrounded = bird->IsGrounded();
                highest = std::max(highest, bird->GetPosition().y);
            }
            EXPECT_EQ(takeOffs, 1) << NameOf(aControl) << " tapped at " << GetParam() << " frames a second";
            EXPECT_GT(highest - ground, 20.0f) << "no jump: " << NameOf(aControl) << " tapped at " << GetParam() << " frames a second";
            EXPECT_TRUE(bird->IsGrounded()) << "landed again";
        }

        TestSupport::VirtualPad myPad;
        GameTestSupport::FixedStepFrames myFrames{ FrameTime() };
    };

    TEST_P(ShortTaps, StepEachMenuOnce)
    {
        TestSupport::LogRecorder gameLog;
        myWorld->InitMainMenu(GetInputHandler());
        Tap({ SDLK_ESCAPE, 0 }); // past the splash
        ASSERT_TRUE(RunUntil([this] { return TopAs<MainMenuState>() && TopAs<MainMenuState>()->GetSplashScreen().IsFinished(); }, 20.0f));

        ExpectOneStep<MainMenuState>("main menu", KEY_DOWN);
        ExpectOneStep<MainMenuState>("main menu", PAD_DOWN);
        ASSERT_EQ(TopAs<MainMenuState>()->GetSelectedIndex(), MainMenuState::Options);
        Tap({ SDLK_RETURN, 0 });
        ExpectOneStep<OptionsState>("options", KEY_DOWN);
        ExpectOneStep<OptionsState>("options", PAD_DOWN);
        ASSERT_EQ(TopAs<OptionsState>()->GetSelectedIndex(), OptionsState::Speedrun);
        Tap({ SDLK_DOWN, 0 }); // to BACK
        RunFor(0.3f);
        Tap({ SDLK_RETURN, 0 });

        MainMenuState* const menu = WaitFor<MainMenuState>("main menu");
        ASSERT_NE(menu, nullptr);
        // Up to LEVEL SELECT, one tap of Up.
        Tap({ SDLK_UP, 0 });
        RunFor(0.3f);
        ASSERT_EQ(menu->GetSelectedIndex(), MainMenuState::LevelSelect);
        Tap({ SDLK_RETURN, 0 });
        ExpectOneStep<LevelSelectState>("level select", KEY_DOWN);
        ExpectOneStep<LevelSelectState>("level select", PAD_DOWN);
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    TEST_P(ShortTaps, JumpOnceAndStepThePauseMenuOnce)
    {
        TestSupport::LogRecorder gameLog;
        myWorld->InitWithScene("levels/level1.vrs", GetInputHandler());
        ASSERT_TRUE(RunUntil([this] { return TopLevel() != nullptr && !Transition::GetInstance()->IsSweeping(); }, 5.0f));
        ExpectOneJump(KEY_JUMP);
        ExpectOneJump(PAD_JUMP);

        Tap({ SDLK_ESCAPE, 0 });
        ExpectOneStep<PauseState>("pause menu", KEY_DOWN);
        ExpectOneStep<PauseState>("pause menu", PAD_DOWN);
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    INSTANTIATE_TEST_SUITE_P(FrameRates, ShortTaps, ::testing::ValuesIn(FRAME_RATES),
                             [](const ::testing::TestParamInfo<int>& anInfo) { return "Every" + std::to_string(anInfo.param) + "thOfASecond"; });
}
