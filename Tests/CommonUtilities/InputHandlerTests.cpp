/*
 * Tests the input handler against window messages and polled pad states. Key and mouse messages go
 * in through HandleMessage, and each Update turns whatever arrived since the last one into that
 * frame's pressed and held views. Pads come from a fake state source that the fixture installs,
 * or, in the last two tests, from pads that SDL reports. The cases cover several presses inside
 * one frame, which messages are taken, mouse position and wheel, raw motion, bad key codes,
 * buttons, sticks, the trigger, and which kind of input was last active.
 */
#include "InputHandler.h"

#include "AssertionCatcher.h"
#include "input/Gamepad.h"
#include "input/RawInput.h"

#include "VirtualPad.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
    using CommonUtilities::InputHandler;

    // Pads for the handler to poll: each user either absent or holding a state set by the test.
    class FakePads
    {
    public:
        // The source lambda captures this, so a FakePads must outlive any handler that polls
        // through it.
        FakePads()
        {
            Platform::SetGamepadStateSource([this](std::uint32_t aUser, Platform::GamepadInputState& aState) {
                ++myPolls;
                // An out-of-range or disconnected user reports no pad; the poll is still counted.
                if (aUser >= myPads.size() || !myPads[aUser])
                {
                    return false;
                }
                aState = *myPads[aUser];
                return true;
            });
        }
        // Puts back an empty source so that no later poll calls into a destroyed FakePads.
        ~FakePads() { Platform::SetGamepadStateSource({}); }

        void Set(std::uint32_t aUser, std::uint16_t someButtons, std::int16_t aLeftX = 0, std::int16_t aLeftY = 0,
                 std::uint8_t aRightTrigger = 0)
        {
            // Starts from the last state, so the packet number keeps counting: the first Set on a
            // user gives packet 1, the second packet 2.
            Platform::GamepadInputState state = myPads[aUser].value_or(Platform::GamepadInputState{});
            // Every Set is a new packet, and a new packet is what makes the handler take the state
            // as fresh input.
            ++state.myPacketNumber;
            state.myGamepad.myButtons = someButtons;
            state.myGamepad.myThumbLeftX = aLeftX;
            state.myGamepad.myThumbLeftY = aLeftY;
            state.myGamepad.myRightTrigger = aRightTrigger;
            // A plain Set reports no taps between packets; Press adds them afterwards.
            state.myButtonsPressed = 0;
            myPads[aUser] = state;
        }
        // A new packet holding someButtons after the pad's events pressed somePressed since the last one.
        void Press(std::uint32_t aUser, std::uint16_t someButtons, std::uint16_t somePressed)
        {
            Set(aUser, someButtons);
            // Written after Set, because Set zeroes this field.
            myPads[aUser]->myButtonsPressed = somePressed;
        }
        void Disconnect(std::uint32_t aUser) { myPads[aUser].reset(); }

        // Four users, indexed 0 to 3; an empty entry is a disconnected pad.
        std::array<std::optional<Platform::GamepadInputState>, 4> myPads;
        // Counts every call to the source across all users, which lets a test check how many users
        // an Update polls.
        int myPolls = 0;
    };

    class InputHandlerTest : public testing::Test
    {
    protected:
        // The key code travels in WParam with an LParam of 0, the way a key message carries it.
        void KeyDown(int aKey) { myInput.HandleMessage(Platform::WM_KEYDOWN, static_cast<Platform::WParam>(aKey), 0); }
        void KeyUp(int aKey) { myInput.HandleMessage(Platform::WM_KEYUP, static_cast<Platform::WParam>(aKey), 0); }

        // Declared before the handler, so the pad source is installed before the handler is built
        // and removed only after the handler is destroyed.
        FakePads myPads;
        InputHandler myInput;
    };

    TEST_F(InputHandlerTest, KeyPressIsOneFrameThenHeld)
    {
        KeyDown('Z');
        myInput.Update();
        EXPECT_TRUE(myInput.IsKeyPressed('Z'));
        EXPECT_FALSE(myInput.IsKeyHeld('Z'));
        for (int frame = 0; frame < 3; ++frame)
        {
            // A second down on a held key is auto-repeat: it shows neither as a new press nor as a
            // release.
            KeyDown('Z'); // auto-repeat changes nothing
            myInput.Update();
            EXPECT_FALSE(myInput.IsKeyPressed('Z'));
            EXPECT_TRUE(myInput.IsKeyHeld('Z'));
        }
        KeyUp('Z');
        myInput.Update();
        EXPECT_FALSE(myInput.IsKeyPressed('Z'));
        EXPECT_FALSE(myInput.IsKeyHeld('Z'));
    }

    // What a key shows in one frame: 'P' pressed, 'H' held, '-' neither.
    char KeyView(const InputHandler& anInput, int aKey)
    {
        const bool pressed = anInput.IsKeyPressed(aKey);
        const bool held = anInput.IsKeyHeld(aKey);
        // '!' marks pressed and held in the same frame, which no expected string contains, so such
        // a frame fails its sequence.
        return pressed && held ? '!' : pressed ? 'P' : held ? 'H' : '-';
    }

    // Frames of key messages, one string a frame ('d' down, 'u' up), and what the frames show.
    struct KeySequence
    {
        const char* myName;
        std::vector<std::string> myFrames;
        std::string myExpected;
    };

    // Each frame's messages are applied before that frame's Update. For example, "held, then
    // released and pressed again inside one frame" gives P for the first down, H for the empty
    // frame, P for "ud" because the up and down inside one frame are a new press, H again, and '-'
    // after the last up. Taps inside one frame are kept for later frames, one press per frame, yet
    // the last case holds its six taps to four pressed frames.
    const KeySequence KEY_SEQUENCES[] = {
        { "tap inside one frame", { "du", "", "" }, "P--" },
        { "held across frames", { "d", "", "d", "", "u", "" }, "PHHH--" },
        { "auto-repeat while held", { "d", "ddd", "dd", "u" }, "PHH-" },
        { "held, then released and pressed again inside one frame", { "d", "", "ud", "", "u" }, "PHPH-" },
        { "held, then released and pressed again and released inside one frame", { "d", "", "udu", "" }, "PHP-" },
        { "two taps inside one frame", { "dudu", "", "" }, "PP-" },
        { "tap then held inside one frame", { "dud", "", "", "u" }, "PPH-" },
        { "a tap in each frame", { "du", "du", "du", "" }, "PPP-" },
        { "up without down", { "u", "", "" }, "---" },
        { "many taps in one long frame are kept for a few frames", { "dudududududu", "", "", "", "", "" }, "PPPP--" },
    };

    TEST_F(InputHandlerTest, KeySequencesShowEveryPressOnce)
    {
        for (const KeySequence& sequence : KEY_SEQUENCES)
        {
            // A fresh handler for each sequence, so no key state carries from one sequence into
            // the next.
            InputHandler input;
            std::string shown;
            for (const std::string& frame : sequence.myFrames)
            {
                for (const char message : frame)
                {
                    input.HandleMessage(message == 'd' ? Platform::WM_KEYDOWN : Platform::WM_KEYUP, 'Z', 0);
                }
                input.Update();
                shown += KeyView(input, 'Z');
                // 'X' must stay '-', showing that messages for 'Z' change no other key.
                EXPECT_EQ(KeyView(input, 'X'), '-') << sequence.myName << ": another key";
            }
            EXPECT_EQ(shown, sequence.myExpected) << sequence.myName;
        }
    }

    TEST_F(InputHandlerTest, MouseButtonsTappedInsideOneFrameArePressed)
    {
        const std::uint32_t downs[] = { Platform::WM_LBUTTONDOWN, Platform::WM_RBUTTONDOWN, Platform::WM_MBUTTONDOWN };
        const std::uint32_t ups[] = { Platform::WM_LBUTTONUP, Platform::WM_RBUTTONUP, Platform::WM_MBUTTONUP };
        // The codes the three buttons show up as in the key table, in the same order as the
        // messages.
        const int keys[] = { 1, 2, 4 };
        for (int button = 0; button < 3; ++button)
        {
            myInput.HandleMessage(downs[button], 0, 0);
            // Down and up before a single Update still give one pressed frame and then nothing.
            myInput.HandleMessage(ups[button], 0, 0);
            myInput.Update();
            EXPECT_EQ(KeyView(myInput, keys[button]), 'P') << keys[button];
            myInput.Update();
            EXPECT_EQ(KeyView(myInput, keys[button]), '-') << keys[button];
        }
    }

    TEST_F(InputHandlerTest, MouseButtonsAreTheirVirtualKeys)
    {
        myInput.HandleMessage(Platform::WM_LBUTTONDOWN, 0, 0);
        myInput.HandleMessage(Platform::WM_RBUTTONDOWN, 0, 0);
        myInput.HandleMessage(Platform::WM_MBUTTONDOWN, 0, 0);
        myInput.Update();
        EXPECT_TRUE(myInput.IsKeyPressed(1));
        EXPECT_TRUE(myInput.IsKeyPressed(2));
        EXPECT_TRUE(myInput.IsKeyPressed(4));
        // Releasing only the right button leaves left and middle held: each button keeps its own
        // state.
        myInput.HandleMessage(Platform::WM_RBUTTONUP, 0, 0);
        myInput.Update();
        EXPECT_TRUE(myInput.IsKeyHeld(1));
        EXPECT_FALSE(myInput.IsKeyHeld(2));
        EXPECT_TRUE(myInput.IsKeyHeld(4));
    }

    TEST_F(InputHandlerTest, WhichMessagesAreHandled)
    {
        struct Case
        {
            std::uint32_t myMessage;
            bool myHandled;
        };
        // Besides the input messages, WM_CREATE and WM_WINDOWPOSCHANGED are taken as well, while
        // double clicks, WM_SIZE, WM_CHAR and focus or destroy messages are left to other
        // handlers.
        const Case cases[] = {
            { Platform::WM_MOUSEMOVE, true }, { Platform::WM_LBUTTONDOWN, true }, { Platform::WM_LBUTTONUP, true },
            { Platform::WM_RBUTTONDOWN, true }, { Platform::WM_RBUTTONUP, true }, { Platform::WM_MBUTTONDOWN, true },
            { Platform::WM_MBUTTONUP, true }, { Platform::WM_MOUSEWHEEL, true }, { Platform::WM_KEYDOWN, true },
            { Platform::WM_KEYUP, true }, { Platform::WM_INPUT, true }, { Platform::WM_CREATE, true },
            { Platform::WM_WINDOWPOSCHANGED, true }, { Platform::WM_LBUTTONDBLCLK, false },
            { Platform::WM_RBUTTONDBLCLK, false }, { Platform::WM_SIZE, false }, { Platform::WM_CHAR, false },
            { Platform::WM_SETFOCUS, false }, { Platform::WM_DESTROY, false },
        };
        for (const Case& testCase : cases)
        {
            EXPECT_EQ(myInput.HandleMessage(testCase.myMessage, 0, 0), testCase.myHandled) << testCase.myMessage;
        }
    }

    TEST_F(InputHandlerTest, MousePositionRollsAndIsSigned)
    {
        myInput.HandleMessage(Platform::WM_MOUSEMOVE, 0, Platform::MakeLParam(100, 200));
        myInput.Update();
        // -3 stored as an unsigned 16-bit word (65533) must read back as -3, so each coordinate is
        // taken as a signed 16-bit value.
        myInput.HandleMessage(Platform::WM_MOUSEMOVE, 0, Platform::MakeLParam(static_cast<std::uint16_t>(-3), 7));
        myInput.Update();
        EXPECT_EQ(myInput.GetMousePosition(), (CommonUtilities::MousePosition{ -3, 7 }));
        // The previous position is the one held at the Update before.
        EXPECT_EQ(myInput.GetPreviousMousePosition(), (CommonUtilities::MousePosition{ 100, 200 }));
    }

    TEST_F(InputHandlerTest, WheelTakesTheLastMessageInNotchesThenResets)
    {
        // Only the last wheel message of a frame counts: -250 gives -2, which with 120 units a
        // notch means a fraction of a notch truncated toward zero, and 119 gives 0 below.
        myInput.HandleMessage(Platform::WM_MOUSEWHEEL, Platform::MakeWParam(0, 360), 0);
        myInput.HandleMessage(Platform::WM_MOUSEWHEEL, Platform::MakeWParam(0, static_cast<std::uint16_t>(-250)), 0);
        myInput.Update();
        EXPECT_EQ(myInput.GetMouseWheel(), -2);
        // An Update with no wheel message resets the wheel to 0 rather than keeping the last
        // value.
        myInput.Update();
        EXPECT_EQ(myInput.GetMouseWheel(), 0);
        myInput.HandleMessage(Platform::WM_MOUSEWHEEL, Platform::MakeWParam(0, 119), 0);
        myInput.Update();
        EXPECT_EQ(myInput.GetMouseWheel(), 0);
    }

    TEST_F(InputHandlerTest, RawMouseMotionAccumulatesPerFrame)
    {
        // Mouse records add up within a frame, 3 + 10 = 13 and -4 + 1 = -3, while the keyboard
        // record is left out of the sum.
        const Platform::RawInputRecord first{ Platform::RAW_INPUT_TYPE_MOUSE, 3, -4 };
        const Platform::RawInputRecord second{ Platform::RAW_INPUT_TYPE_MOUSE, 10, 1 };
        const Platform::RawInputRecord keyboard{ Platform::RAW_INPUT_TYPE_KEYBOARD, 100, 100 };
        myInput.HandleMessage(Platform::WM_INPUT, 0, Platform::MakeRawInputHandle(first));
        myInput.HandleMessage(Platform::WM_INPUT, 0, Platform::MakeRawInputHandle(second));
        myInput.HandleMessage(Platform::WM_INPUT, 0, Platform::MakeRawInputHandle(keyboard));
        myInput.Update();
        EXPECT_EQ(myInput.GetRawMouseDelta(), (CommonUtilities::MousePosition{ 13, -3 }));
        myInput.Update();
        // The sum starts again from zero each frame.
        EXPECT_EQ(myInput.GetRawMouseDelta(), (CommonUtilities::MousePosition{ 0, 0 }));
    }

    TEST_F(InputHandlerTest, KeyCodesOutsideTheTableFail)
    {
        // The text of the assertion that fails. Codes 0 to 255 are valid, as the check on 255
        // below shows, and -1, 256 and 1000 fall outside the table.
        const char* expected = "static_cast<int>(aKeyCode) >= 0 && static_cast<int>(aKeyCode) < myTentativeState.size()";
        for (const int code : { -1, 256, 1000 })
        {
            EXPECT_EQ(TestSupport::FailedAssertion([&] { myInput.IsKeyPressed(code); }), expected);
            EXPECT_EQ(TestSupport::FailedAssertion([&] { myInput.IsKeyHeld(code); }), expected);
        }
        // An empty result means no assertion failed.
        EXPECT_EQ(TestSupport::FailedAssertion([&] { myInput.IsKeyHeld(255); }), "");
        // A key message with no real key code is taken but changes no key.
        EXPECT_TRUE(myInput.HandleMessage(Platform::WM_KEYDOWN, 300, 0));
        // After the Update, the loop checks that code 300 pressed none of the 256 keys.
        myInput.Update();
        for (int code = 0; code < 256; ++code)
        {
            EXPECT_FALSE(myInput.IsKeyPressed(code));
        }
    }

    TEST_F(InputHandlerTest, GamepadButtonsPressAndHold)
    {
        // Pad buttons follow the same rule as keys: pressed on the first Update that sees them,
        // held afterwards.
        myPads.Set(0, Platform::GAMEPAD_A);
        myInput.Update();
        EXPECT_TRUE(myInput.IsButtonPressed(Platform::GAMEPAD_A));
        EXPECT_FALSE(myInput.IsButtonHeld(Platform::GAMEPAD_A));
        EXPECT_FALSE(myInput.IsButtonPressed(Platform::GAMEPAD_X));
        myInput.Update();
        EXPECT_FALSE(myInput.IsButtonPressed(Platform::GAMEPAD_A));
        EXPECT_TRUE(myInput.IsButtonHeld(Platform::GAMEPAD_A));

        // A mask meets the buttons when any of its bits does.
        myPads.Set(0, Platform::GAMEPAD_A | Platform::GAMEPAD_DPAD_UP);
        myInput.Update();
        // A was already down a frame ago, so under the any-bit rule the mask already met the
        // buttons then and is no new press, while DPAD_UP alone is.
        EXPECT_FALSE(myInput.IsButtonPressed(Platform::GAMEPAD_A | Platform::GAMEPAD_DPAD_UP));
        EXPECT_TRUE(myInput.IsButtonPressed(Platform::GAMEPAD_DPAD_UP));
        EXPECT_TRUE(myInput.IsButtonHeld(Platform::GAMEPAD_A | Platform::GAMEPAD_DPAD_UP));
    }

    TEST_F(InputHandlerTest, GamepadButtonsTappedBetweenPollsArePressedOnce)
    {
        struct Case
        {
            const char* myName;
            std::uint16_t myHeldBefore;
            std::uint16_t myButtons;
            std::uint16_t myPressed;
            bool myIsPressed;
            bool myIsHeldAfter;
        };
        // myHeldBefore is settled first, then one packet brings myButtons together with myPressed,
        // the taps since the last packet. For example, "held, released, pressed and released" has
        // A down before and 0 now, but the tap bits still give a press, and nothing is held after.
        const Case cases[] = {
            { "tap released before the poll", 0, 0, Platform::GAMEPAD_A, true, false },
            { "press still down at the poll", 0, Platform::GAMEPAD_A, Platform::GAMEPAD_A, true, true },
            { "held, released and pressed again", Platform::GAMEPAD_A, Platform::GAMEPAD_A, Platform::GAMEPAD_A, true, true },
            { "held, released, pressed and released", Platform::GAMEPAD_A, 0, Platform::GAMEPAD_A, true, false },
            { "held, nothing new", Platform::GAMEPAD_A, Platform::GAMEPAD_A, 0, false, true },
            { "another button tapped", 0, 0, Platform::GAMEPAD_X, false, false },
        };
        for (const Case& testCase : cases)
        {
            FakePads pads;
            InputHandler input;
            // Two Updates, so the starting buttons have gone from pressed to held before the
            // packet under test arrives.
            pads.Set(0, testCase.myHeldBefore);
            input.Update();
            input.Update();
            pads.Press(0, testCase.myButtons, testCase.myPressed);
            input.Update();
            EXPECT_EQ(input.IsButtonPressed(Platform::GAMEPAD_A), testCase.myIsPressed) << testCase.myName;
            // A pressed button is never also reported held in the same frame.
            EXPECT_FALSE(input.IsButtonHeld(Platform::GAMEPAD_A) && testCase.myIsPressed) << testCase.myName;
            // The next Update sees the same packet, so its tap bits must not give a second press.
            input.Update(); // no new packet
            EXPECT_FALSE(input.IsButtonPressed(Platform::GAMEPAD_A)) << testCase.myName;
            EXPECT_EQ(input.IsButtonHeld(Platform::GAMEPAD_A), testCase.myIsHeldAfter) << testCase.myName;
        }
    }

    TEST_F(InputHandlerTest, TapsOnAPadWhosePacketLosesStillCount)
    {
        // User 0 is at packet 1 with a tap of A, and user 1 at packet 2 holding B. The tap on user
        // 0 still counts, though only one user's state can win the frame.
        myPads.Press(0, 0, Platform::GAMEPAD_A);
        myPads.Set(1, Platform::GAMEPAD_B);
        myPads.Set(1, Platform::GAMEPAD_B); // another packet number than user 0's
        myInput.Update();
        EXPECT_TRUE(myInput.IsButtonPressed(Platform::GAMEPAD_A));
        EXPECT_TRUE(myInput.IsButtonPressed(Platform::GAMEPAD_B));
        myInput.Update();
        // User 0 reported 0 as its current buttons, so A is not held once its tap has shown.
        EXPECT_FALSE(myInput.IsButtonHeld(Platform::GAMEPAD_A));
        EXPECT_TRUE(myInput.IsButtonHeld(Platform::GAMEPAD_B));
    }

    TEST_F(InputHandlerTest, StickDirectionsUseStrictThresholds)
    {
        struct Case
        {
            std::int16_t myX;
            std::int16_t myY;
            CommonUtilities::StickDirection myExpected;
        };
        // A direction shows only beyond 8000 on X or 16000 on Y, never at the threshold itself.
        // Negative Y is down, so (-32768, -32768) is left and down, and 12000 on Y stays short of
        // up.
        const Case cases[] = {
            { 8000, 0, { false, false, false, false } },
            { 8001, 0, { false, true, false, false } },
            { -8001, 0, { true, false, false, false } },
            { 0, 16000, { false, false, false, false } },
            { 0, 16001, { false, false, true, false } },
            { -32768, -32768, { true, false, false, true } },
            { 32767, 12000, { false, true, false, false } },
        };
        for (const Case& testCase : cases)
        {
            myPads.Set(0, 0, testCase.myX, testCase.myY);
            myInput.Update();
            const CommonUtilities::StickDirection direction = myInput.GetLeftStickDirection();
            EXPECT_EQ(direction.myLeft, testCase.myExpected.myLeft) << testCase.myX << "," << testCase.myY;
            EXPECT_EQ(direction.myRight, testCase.myExpected.myRight) << testCase.myX << "," << testCase.myY;
            EXPECT_EQ(direction.myUp, testCase.myExpected.myUp) << testCase.myX << "," << testCase.myY;
            EXPECT_EQ(direction.myDown, testCase.myExpected.myDown) << testCase.myX << "," << testCase.myY;
            // The stick's X comes back as its raw value made a float, without scaling.
            EXPECT_EQ(myInput.GetLeftStickX(), static_cast<float>(testCase.myX));
        }
        const CommonUtilities::StickDirection right = myInput.GetRightStickDirection();
        // The right stick is never set, so none of its directions show.
        EXPECT_FALSE(right.myLeft || right.myRight || right.myUp || right.myDown);
    }

    TEST_F(InputHandlerTest, RightTriggerCountsAboveSixty)
    {
        // The trigger counts only strictly above 60: 60 is not pressed, and 61 is.
        myPads.Set(0, 0, 0, 0, 60);
        myInput.Update();
        EXPECT_FALSE(myInput.IsRightTriggerPressed());
        myPads.Set(0, 0, 0, 0, 61);
        myInput.Update();
        EXPECT_TRUE(myInput.IsRightTriggerPressed());
        // The same packet again turns the press into a hold.
        myInput.Update();
        EXPECT_TRUE(myInput.IsRightTriggerHeld());
    }

    TEST_F(InputHandlerTest, NewPacketClearsKeyboardFlagUntilTheNextHandledMessage)
    {
        myInput.SetKeyboardMouseActive();
        // With no pad connected, no packet arrives, so the flag stays set.
        myInput.Update(); // no pad: nothing new
        EXPECT_TRUE(myInput.IsKeyboardMouseActive());
        myPads.Set(0, Platform::GAMEPAD_START);
        // A new packet marks the pad as the active input, which clears the flag.
        myInput.Update();
        EXPECT_FALSE(myInput.IsKeyboardMouseActive());
        myInput.Update(); // same packet: the flag is left alone
        EXPECT_FALSE(myInput.IsKeyboardMouseActive());
        // The window-message handler sets the flag when the handler takes a message.
        if (myInput.HandleMessage(Platform::WM_MOUSEMOVE, 0, Platform::MakeLParam(1, 1)))
        {
            myInput.SetKeyboardMouseActive();
        }
        EXPECT_TRUE(myInput.IsKeyboardMouseActive());
    }

    TEST_F(InputHandlerTest, TwoIdlePadsBringNothingNew)
    {
        myPads.Set(0, Platform::GAMEPAD_A);
        myPads.Set(1, Platform::GAMEPAD_B);
        // Set twice so user 1 is at packet 2 while user 0 is at packet 1.
        myPads.Set(1, Platform::GAMEPAD_B); // the pads count their packets apart
        myInput.Update();
        myInput.SetKeyboardMouseActive();
        for (int frame = 0; frame < 3; ++frame)
        {
            // Repeated Updates on unchanged packets bring nothing new, so the flag stays set.
            myInput.Update();
            EXPECT_TRUE(myInput.IsKeyboardMouseActive()) << "frame " << frame;
        }
        EXPECT_TRUE(myInput.IsButtonHeld(Platform::GAMEPAD_B));
        // User 0 now reaches packet 2, the same number as user 1, yet it is new for user 0, so
        // packet numbers are compared per user.
        myPads.Set(0, Platform::GAMEPAD_X);
        myInput.Update();
        EXPECT_FALSE(myInput.IsKeyboardMouseActive());
        EXPECT_TRUE(myInput.IsButtonPressed(Platform::GAMEPAD_X));
    }

    TEST_F(InputHandlerTest, DisconnectKeepsTheLastPadState)
    {
        // 20000 on X is past 8000 to the right, and -20000 on Y is past 16000 downward.
        myPads.Set(2, Platform::GAMEPAD_Y, 20000, -20000);
        myInput.Update();
        myPads.Disconnect(2);
        // Two Updates with the pad gone still leave its last buttons and stick in place.
        myInput.Update();
        myInput.Update();
        EXPECT_TRUE(myInput.IsButtonHeld(Platform::GAMEPAD_Y));
        EXPECT_TRUE(myInput.GetLeftStickDirection().myRight);
        EXPECT_TRUE(myInput.GetLeftStickDirection().myDown);
    }

    TEST_F(InputHandlerTest, LastUserWithANewPacketWins)
    {
        myPads.Set(0, Platform::GAMEPAD_A);
        myPads.Set(1, Platform::GAMEPAD_B);
        myPads.Set(1, Platform::GAMEPAD_B); // a different packet number from user 0's
        const int pollsBefore = myPads.myPolls;
        myInput.Update();
        // One Update polls each of the four users once, whether or not a pad is there.
        EXPECT_EQ(myPads.myPolls - pollsBefore, 4);
        // Both users have a new packet; user 1 is polled after user 0, so its B replaces A.
        EXPECT_TRUE(myInput.IsButtonPressed(Platform::GAMEPAD_B));
        EXPECT_FALSE(myInput.IsButtonPressed(Platform::GAMEPAD_A));
    }

    // Pads that SDL reports (its virtual joystick driver), read through the gamepad layer.
    TEST(InputHandlerOnRealPads, APadPluggedInAsAFreedUserIsSeenWithWhatItHolds)
    {
        // A reader that took the last pad's only state must not take the next pad's first state
        // for the same one.
        CommonUtilities::InputHandler input;
        auto first = std::make_unique<TestSupport::VirtualPad>();
        // Two Updates let the handler take the first pad's state and settle it before the pad is
        // removed.
        input.Update();
        input.Update();
        first.reset();
        // One Update after the unplug, so the handler sees the pad gone before the next one
        // arrives.
        input.Update();

        TestSupport::VirtualPad second;
        // 30000 on the stick's Y is past 16000, so the new pad must show up as well as A pressed.
        second.SetButtons(Platform::GAMEPAD_A, 0, 30000);
        input.Update();
        EXPECT_TRUE(input.IsButtonPressed(Platform::GAMEPAD_A));
        EXPECT_TRUE(input.GetLeftStickDirection().myUp);
    }

    TEST(InputHandlerOnRealPads, AButtonTappedBetweenTwoUpdatesIsPressedOnce)
    {
        // SDL reads the pad as the frame's events are pumped: down at one pump, up at the next,
        // and the handler's update comes after both.
        CommonUtilities::InputHandler input;
        TestSupport::VirtualPad pad;
        input.Update();
        input.Update();
        for (const std::uint16_t button : { Platform::GAMEPAD_A, Platform::GAMEPAD_DPAD_DOWN, Platform::GAMEPAD_START })
        {
            pad.SetButtons(button);
            // Each pump lets SDL read the pad, so the down and the up are both seen before the
            // Update that follows.
            SDL_PumpEvents();
            pad.SetButtons(0);
            SDL_PumpEvents();
            input.Update();
            EXPECT_TRUE(input.IsButtonPressed(button)) << std::hex << button;
            // A tap shows as pressed but never as held.
            EXPECT_FALSE(input.IsButtonHeld(button)) << std::hex << button;
            input.Update();
            // The Update after the tap shows neither pressed nor held.
            EXPECT_FALSE(input.IsButtonPressed(button)) << std::hex << button;
            EXPECT_FALSE(input.IsButtonHeld(button)) << std::hex << button;
        }

        // Held, then released and pressed again between two updates: a second press.
        pad.SetButtons(Platform::GAMEPAD_A);
        input.Update();
        input.Update();
        // The re-press check below only means something if A is held at this point, so the test
        // stops here otherwise.
        ASSERT_TRUE(input.IsButtonHeld(Platform::GAMEPAD_A));
        pad.SetButtons(0);
        SDL_PumpEvents();
        pad.SetButtons(Platform::GAMEPAD_A);
        SDL_PumpEvents();
        input.Update();
        // The release and the fresh press between the two Updates count as a second press.
        EXPECT_TRUE(input.IsButtonPressed(Platform::GAMEPAD_A));
        input.Update();
        // The button stays down, so the next Update shows it held.
        EXPECT_TRUE(input.IsButtonHeld(Platform::GAMEPAD_A));
    }
}
