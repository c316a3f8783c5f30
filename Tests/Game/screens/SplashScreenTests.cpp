/*
 * Tests the splash screen that shows three logo sprites one after another, each centred on the
 * render target at its texture's size. The fixture registers a texture for each logo before any
 * splash is built, so Init can find them. Each test then drives Update by hand with a chosen frame
 * time and reads back which logo was drawn, what reached the screen, or how input ends the splash
 * early. Input is rolled with myInput.Update before each splash update so key and pad presses
 * reach it as new presses.
 */
#include "screens/SplashScreen.h"

#include "../GameTestSupport.h"

#include "Engine.h"
#include "InputHandler.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/GraphicsEngine.h"
#include "window/VirtualKeys.h"
#include "window/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
    // Opaque blue in RGBA order, the third logo's colour beside the support's red and green.
    constexpr std::array<std::uint8_t, 4> BLUE{ 0, 0, 255, 255 };

    class SplashScreenTest : public GameTestSupport::GameEngineTest
    {
    protected:
        void SetUp() override
        {
            GameEngineTest::SetUp();
            // Each logo gets its own colour and size so pixel reads and size checks can tell the
            // three apart: 16x8, 8x8 and 24x4.
            AddSprite(SplashScreen::LOGO_TEXTURES[0], GameTestSupport::RED, 16, 8);
            AddSprite(SplashScreen::LOGO_TEXTURES[1], GameTestSupport::GREEN, 8, 8);
            AddSprite(SplashScreen::LOGO_TEXTURES[2], BLUE, 24, 4);
        }

        static Vra::SpriteDrawer& Drawer() { return Vra::Engine::GetInstance()->GetGraphicsEngine()->GetSpriteDrawer(); }

        // The logo each update drew (-1 for none), until the splash ends or aLimit updates ran.
        std::vector<int> RunUntilFinished(SplashScreen& aSplash, float aDeltaTime, int aLimit = 1000)
        {
            std::vector<int> shown;
            // The limit keeps a splash that never finishes from looping forever; the vector then
            // holds aLimit entries and the size check fails instead.
            while (!aSplash.IsFinished() && static_cast<int>(shown.size()) < aLimit)
            {
                myInput.Update();
                aSplash.Update(&Drawer(), aDeltaTime, myInput);
                shown.push_back(aSplash.GetShownLogo());
            }
            return shown;
        }

        CommonUtilities::InputHandler myInput;
    };

    TEST_F(SplashScreenTest, LogosAreCentredAtTheirTexturesSizesInOrder)
    {
        SplashScreen splash;
        splash.Init();
        const std::vector<SplashScreen::Logo>& logos = splash.GetLogos();
        ASSERT_EQ(logos.size(), 3u);
        const std::array<Vra::Vector2f, 3> sizes{ { { 16.0f, 8.0f }, { 8.0f, 8.0f }, { 24.0f, 4.0f } } };
        for (std::size_t index = 0; index < logos.size(); ++index)
        {
            EXPECT_EQ(logos[index].mySprite.myPosition, (Vra::Vector2f{ 64.0f, 32.0f })) << "half the render size";
            EXPECT_EQ(logos[index].mySprite.myPivot, (Vra::Vector2f{ 0.5f, 0.5f }));
            EXPECT_EQ(logos[index].mySprite.mySize, sizes[index]);
            EXPECT_EQ(logos[index].myTimer, 0.0f);
        }
    }

    TEST_F(SplashScreenTest, EachLogoShowsForTwoSecondsOfUpdatesAndTheNextUpdateEndsTheSplash)
    {
        struct Case
        {
            float myDeltaTime;
            int myUpdatesPerLogo;
        };
        // 1/64 s adds up to exactly 2 s: the update that reaches it is the logo's last.
        for (const Case& test : { Case{ 1.0f / 64.0f, 128 }, Case{ 2.5f, 1 }, Case{ 0.5f, 4 } })
        {
            SplashScreen splash;
            splash.Init();
            const std::vector<int> shown = RunUntilFinished(splash, test.myDeltaTime);
            // Worked counts: 0.5 s frames give 4 updates per logo (0.5, 1.0, 1.5, 2.0), so 3 x 4
            // logo updates plus the finishing one make 13; a 2.5 s frame passes two seconds at
            // once, giving one update per logo and 4 in all.
            ASSERT_EQ(shown.size(), static_cast<std::size_t>(3 * test.myUpdatesPerLogo + 1)) << "frame time " << test.myDeltaTime;
            for (int logo = 0; logo < 3; ++logo)
            {
                EXPECT_EQ(std::count(shown.begin(), shown.end(), logo), test.myUpdatesPerLogo) << "logo " << logo;
            }
            EXPECT_EQ(shown.back(), -1) << "the finishing update draws nothing";
            // The finishing -1 is left out, so the rest must read 0...0, 1...1, 2...2 with no logo
            // returning after a later one.
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1));
        }
    }

    TEST_F(SplashScreenTest, TheUpdateDrawsTheCurrentLogo)
    {
        SplashScreen splash;
        splash.Init();
        // A 2 s step reaches the first logo's two seconds in this update, which still draws logo
        // 0; the next update moves on to logo 1.
        splash.Update(&Drawer(), 2.0f, myInput);
        Screen screen = ReadScreen();
        EXPECT_EQ(screen.At(64, 32).r, 255);
        // Centred at x 64, a 16 wide logo spans 56 to 72, so x 57 is lit and x 50 is not.
        EXPECT_EQ(screen.At(57, 32).r, 255) << "16 wide";
        EXPECT_EQ(screen.At(50, 32).r, 0);

        NextFrame();
        splash.Update(&Drawer(), 2.0f, myInput);
        screen = ReadScreen();
        EXPECT_EQ(screen.At(64, 32).g, 255);
        // An 8 wide logo spans 60 to 68, so x 57 stays unlit.
        EXPECT_EQ(screen.At(57, 32).g, 0) << "8 wide";
    }

    TEST_F(SplashScreenTest, EscapeOrStartDuringTheFirstLogoSkipsAllThree)
    {
        for (const bool byPad : { false, true })
        {
            SplashScreen splash;
            splash.Init();
            myInput.Update();
            splash.Update(&Drawer(), 0.1f, myInput);
            // The first update leaves logo 0 showing with 0.1 s on its timer, so the skip below
            // happens during the first logo.
            ASSERT_EQ(splash.GetShownLogo(), 0);
            // The pad source reads it until it is taken away below, so it lives as long.
            std::uint32_t packet = 0;
            if (byPad)
            {
                // The source reports START held for user 0 only, with a new packet number on each
                // read so every poll counts as a fresh state.
                Platform::SetGamepadStateSource([&packet](std::uint32_t aUser, Platform::GamepadInputState& aState) {
                    aState.myPacketNumber = ++packet;
                    aState.myGamepad.myButtons = Platform::GAMEPAD_START;
                    return aUser == 0;
                });
            }
            else
            {
                myInput.HandleMessage(Platform::WM_KEYDOWN, Platform::VK_ESCAPE, 0);
            }
            myInput.Update();
            splash.Update(&Drawer(), 0.1f, myInput);
            EXPECT_TRUE(splash.IsFinished()) << (byPad ? "START" : "Escape");
            EXPECT_EQ(splash.GetShownLogo(), -1);
            EXPECT_FLOAT_EQ(splash.GetLogos()[0].myTimer, 0.1f) << "the skipping update advances nothing";
            // Removing the source, releasing Escape and rolling input once more leaves nothing
            // held for the next case's splash.
            Platform::SetGamepadStateSource({});
            myInput.HandleMessage(Platform::WM_KEYUP, Platform::VK_ESCAPE, 0);
            myInput.Update();
        }
    }
}
