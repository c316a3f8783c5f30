/*
 * Tests the gamepad layer. GetGamepadState fills a state for a user index and returns whether a
 * pad answers there. It reads from an installed source function when one is set, otherwise from
 * pads that SDL reports. VirtualPad objects from the test support appear as pads while they live,
 * so tests can set buttons, sticks and triggers and read them back. The packet number changes only
 * with the state, myButtonsPressed gathers presses seen at SDL event pumps between reads, and pads
 * take the lowest free user index.
 */
#include "input/Gamepad.h"

#include "VirtualPad.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

namespace
{
    TEST(Gamepad, UsersPastTheFourthAreNeverConnected)
    {
        Platform::GamepadInputState state;
        // The value 77 shows that a refused call leaves the state untouched.
        state.myPacketNumber = 77;
        // The first index past the range and one far past it must both be refused.
        EXPECT_FALSE(Platform::GetGamepadState(Platform::GAMEPAD_USER_COUNT, state));
        EXPECT_FALSE(Platform::GetGamepadState(1000, state));
        EXPECT_EQ(state.myPacketNumber, 77u);
    }

    TEST(Gamepad, RealPadsAnswerConsistently)
    {
        // Whatever is plugged in, asking twice without input keeps the packet number.
        for (std::uint32_t user = 0; user < Platform::GAMEPAD_USER_COUNT; ++user)
        {
            Platform::GamepadInputState first;
            Platform::GamepadInputState second;
            // Whatever pads are attached, the answer must be the same twice, and a connected pad's
            // packet number is never 0.
            const bool connected = Platform::GetGamepadState(user, first);
            EXPECT_EQ(Platform::GetGamepadState(user, second), connected);
            if (connected)
            {
                EXPECT_NE(first.myPacketNumber, 0u);
            }
        }
    }

    TEST(Gamepad, InstalledSourceAnswersUntilRemoved)
    {
        // The source answers for every user and fills in the state even for user 0, but reports a
        // pad only for user 1, with packet 11 and button A.
        Platform::SetGamepadStateSource([](std::uint32_t aUser, Platform::GamepadInputState& aState) {
            aState.myPacketNumber = aUser + 10;
            aState.myGamepad.myButtons = Platform::GAMEPAD_A;
            return aUser == 1;
        });
        Platform::GamepadInputState state;
        EXPECT_TRUE(Platform::GetGamepadState(1, state));
        EXPECT_EQ(state.myPacketNumber, 11u);
        EXPECT_EQ(state.myGamepad.myButtons, Platform::GAMEPAD_A);
        EXPECT_FALSE(Platform::GetGamepadState(0, state));
        // An empty function removes the source; an index out of range is refused again.
        Platform::SetGamepadStateSource({});
        EXPECT_FALSE(Platform::GetGamepadState(Platform::GAMEPAD_USER_COUNT, state));
    }

    // Pads that SDL reports (its virtual joystick driver), read through the gamepad layer.
    using TestSupport::VirtualPad;

    Platform::GamepadInputState Read(std::uint32_t aUser)
    {
        Platform::GamepadInputState state;
        // Uses EXPECT rather than ASSERT so the helper can return a value; with no pad the test
        // still fails and a default state comes back.
        EXPECT_TRUE(Platform::GetGamepadState(aUser, state)) << "no pad as user " << aUser;
        return state;
    }

    bool IsConnected(std::uint32_t aUser)
    {
        Platform::GamepadInputState state;
        // Checks presence without failing, for tests that expect a user to be empty.
        return Platform::GetGamepadState(aUser, state);
    }

    TEST(VirtualGamepad, EveryButtonStickAndTriggerArrivesInTheLayersShape)
    {
        VirtualPad pad;
        // A pad just created must compare equal to a default GamepadState.
        EXPECT_EQ(Read(0).myGamepad, Platform::GamepadState{}) << "a pad just plugged in holds nothing";
        // Each button is set alone, so two buttons mapped to each other's bits would show up as a
        // wrong mask.
        for (const std::uint16_t mask : { Platform::GAMEPAD_DPAD_UP, Platform::GAMEPAD_DPAD_DOWN, Platform::GAMEPAD_DPAD_LEFT,
                                          Platform::GAMEPAD_DPAD_RIGHT, Platform::GAMEPAD_START, Platform::GAMEPAD_BACK,
                                          Platform::GAMEPAD_LEFT_THUMB, Platform::GAMEPAD_RIGHT_THUMB, Platform::GAMEPAD_LEFT_SHOULDER,
                                          Platform::GAMEPAD_RIGHT_SHOULDER, Platform::GAMEPAD_A, Platform::GAMEPAD_B, Platform::GAMEPAD_X,
                                          Platform::GAMEPAD_Y })
        {
            pad.SetButtons(mask);
            EXPECT_EQ(Read(0).myGamepad.myButtons, mask) << std::hex << mask;
        }

        Platform::GamepadState sticks;
        sticks.myThumbLeftX = -20000;
        sticks.myThumbLeftY = 12000; // up
        sticks.myThumbRightX = 32767;
        // -32768 is SDL's full travel down; the layer is expected to give -32767.
        sticks.myThumbRightY = -32768;
        sticks.myLeftTrigger = 255;
        sticks.myRightTrigger = 128;
        pad.Set(sticks);
        const Platform::GamepadState read = Read(0).myGamepad;
        EXPECT_EQ(read.myButtons, 0);
        EXPECT_EQ(read.myThumbLeftX, -20000);
        EXPECT_EQ(read.myThumbLeftY, 12000);
        EXPECT_EQ(read.myThumbRightX, 32767);
        EXPECT_EQ(read.myThumbRightY, -32767) << "SDL's full travel down is as far as up goes";
        EXPECT_EQ(read.myLeftTrigger, 255);
        // The trigger goes through a range conversion, so 128 may come back off by one.
        EXPECT_NEAR(read.myRightTrigger, 128, 1);
    }

    TEST(VirtualGamepad, APadIsReadWhileAWindowWithoutFocusIsOpen)
    {
        // As the game's own window is headless, or behind another: the pad's state is the pad's.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Window* window = SDL_CreateWindow("unfocused", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The hidden window has no keyboard focus, which is the case under test.
        ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
        {
            VirtualPad pad;
            // The second argument sets the left stick's X, read back as 30000.
            pad.SetButtons(Platform::GAMEPAD_A, 30000);
            const Platform::GamepadState read = Read(0).myGamepad;
            EXPECT_EQ(read.myButtons, Platform::GAMEPAD_A);
            EXPECT_EQ(read.myThumbLeftX, 30000);
        }
        // The pad went at the end of its scope, before the window and the video subsystem are shut
        // down.
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    TEST(VirtualGamepad, PacketNumbersChangeWithTheStateOnly)
    {
        VirtualPad pad;
        const std::uint32_t first = Read(0).myPacketNumber;
        EXPECT_NE(first, 0u);
        // A second read with nothing changed keeps the same number.
        EXPECT_EQ(Read(0).myPacketNumber, first);
        pad.SetButtons(Platform::GAMEPAD_X);
        const std::uint32_t pressed = Read(0).myPacketNumber;
        EXPECT_NE(pressed, first);
        EXPECT_EQ(Read(0).myPacketNumber, pressed);
    }

    TEST(VirtualGamepad, ATapBetweenTwoReadsIsReportedAsPressedInANewPacket)
    {
        VirtualPad pad;
        const std::uint32_t first = Read(0).myPacketNumber;
        // SDL reads the pad at each event pump; the button goes down at one and up at the next.
        pad.SetButtons(Platform::GAMEPAD_A | Platform::GAMEPAD_DPAD_DOWN);
        SDL_PumpEvents();
        pad.SetButtons(Platform::GAMEPAD_DPAD_DOWN);
        SDL_PumpEvents();
        // Only D-pad down is held now, yet A went down between the reads, so both count as
        // pressed.
        const Platform::GamepadInputState tapped = Read(0);
        EXPECT_NE(tapped.myPacketNumber, first);
        EXPECT_EQ(tapped.myGamepad.myButtons, Platform::GAMEPAD_DPAD_DOWN);
        EXPECT_EQ(tapped.myButtonsPressed, Platform::GAMEPAD_A | Platform::GAMEPAD_DPAD_DOWN);

        const Platform::GamepadInputState after = Read(0);
        EXPECT_EQ(after.myPacketNumber, tapped.myPacketNumber) << "nothing new since";
        // Each read clears the pressed set.
        EXPECT_EQ(after.myButtonsPressed, 0);

        // Released and pressed again between reads: same state, still a new packet with the press.
        pad.SetButtons(0);
        SDL_PumpEvents();
        pad.SetButtons(Platform::GAMEPAD_DPAD_DOWN);
        SDL_PumpEvents();
        const Platform::GamepadInputState again = Read(0);
        EXPECT_NE(again.myPacketNumber, after.myPacketNumber);
        EXPECT_EQ(again.myGamepad.myButtons, Platform::GAMEPAD_DPAD_DOWN);
        EXPECT_EQ(again.myButtonsPressed, Platform::GAMEPAD_DPAD_DOWN);

        // A release alone presses nothing.
        pad.SetButtons(0);
        SDL_PumpEvents();
        // D-pad down was held at the last read and is now released, so nothing counts as pressed.
        EXPECT_EQ(Read(0).myButtonsPressed, 0);
    }

    TEST(VirtualGamepad, PadsTakeTheLowestFreeUserAndKeepItWhileOthersLeave)
    {
        auto first = std::make_unique<VirtualPad>();
        ASSERT_TRUE(IsConnected(0));
        auto second = std::make_unique<VirtualPad>();
        second->SetButtons(Platform::GAMEPAD_B);
        EXPECT_EQ(Read(1).myGamepad.myButtons, Platform::GAMEPAD_B);

        first.reset();
        // User 0 is freed and the second pad does not move down into it.
        EXPECT_FALSE(IsConnected(0));
        EXPECT_EQ(Read(1).myGamepad.myButtons, Platform::GAMEPAD_B) << "the second pad stays the second user";
        second->SetButtons(Platform::GAMEPAD_Y);
        EXPECT_EQ(Read(1).myGamepad.myButtons, Platform::GAMEPAD_Y);

        VirtualPad third;
        third.SetButtons(Platform::GAMEPAD_START);
        EXPECT_EQ(Read(0).myGamepad.myButtons, Platform::GAMEPAD_START) << "the freed first user goes to the next pad";
        EXPECT_EQ(Read(1).myGamepad.myButtons, Platform::GAMEPAD_Y);
        // Only two pads exist, so user 2 stays empty.
        EXPECT_FALSE(IsConnected(2));
    }

    TEST(VirtualGamepad, APadPluggedInAgainAfterSDLRestartedIsFound)
    {
        {
            VirtualPad pad;
            ASSERT_TRUE(IsConnected(0));
        }
        // Someone else shuts the controller support down and the layer's handles go with it.
        while (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        {
            // SDL counts its subsystem initialisations, so one quit may leave the subsystem
            // running; the loop runs until it is fully down.
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        // With the subsystem gone, the layer reports no pad rather than an old state.
        EXPECT_FALSE(IsConnected(0));
        VirtualPad pad;
        pad.SetButtons(Platform::GAMEPAD_Y);
        // The new pad is found even though the controller subsystem was shut down under the layer.
        EXPECT_EQ(Read(0).myGamepad.myButtons, Platform::GAMEPAD_Y);
        // Taps are seen after the restart too.
        pad.SetButtons(Platform::GAMEPAD_Y | Platform::GAMEPAD_B);
        SDL_PumpEvents();
        pad.SetButtons(Platform::GAMEPAD_Y);
        SDL_PumpEvents();
        // Y was already held at the previous read, so only B, tapped between the pumps, counts as
        // pressed.
        EXPECT_EQ(Read(0).myButtonsPressed, Platform::GAMEPAD_B);
    }
}
