/*
 * Tests the speedrun timer overlay on a small test engine. It checks that the time reads as
 * minutes, seconds and milliseconds and stops at MAX_TIME, that an optional three-second countdown
 * runs first, and that pause and stop freeze the time. It also checks the lower-left layout and
 * how it follows a change of screen size, and that drawing needs both the visible option and an
 * active display. The run and display controls are static calls on SpeedrunTimer, while reading
 * and drawing go through the fixture's myTimer. Drawing is checked by clearing a frame to a known
 * colour and reading screen pixels back.
 */
#include "overlays/SpeedrunTimer.h"

#include "../GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
    // Layout is checked as shares of this size: digits start at 320 * 0.02 = 6.4 in x and stand at
    // 180 * 0.95 = 171 in y.
    constexpr std::uint32_t WIDTH = 320;
    constexpr std::uint32_t HEIGHT = 180;

    // The timer laid out on an engine of the given size, with the game's font and a plain bar.
    class TimerOnEngine : public GameTestSupport::GameEngineTest
    {
    protected:
        TimerOnEngine(std::uint32_t aWidth, std::uint32_t aHeight) : GameEngineTest(aWidth, aHeight) {}

        void SetUp() override
        {
            // The engine is set up first, then the font and the bar texture are added, and Init
            // comes last so the layout it builds can use them.
            GameEngineTest::SetUp();
            AddFont("CinzelDecorative-Bold.ttf");
            // A black bar reads r = 0 against the white or red clear colours that the drawing
            // tests use.
            AddSprite(SpeedrunTimer::BAR_TEXTURE, GameTestSupport::BLACK);
            myTimer.Init();
        }

        SpeedrunTimer myTimer;
    };

    class SpeedrunTimerTest : public TimerOnEngine
    {
    protected:
        SpeedrunTimerTest() : TimerOnEngine(WIDTH, HEIGHT) {}

        // A row of the bar on screen: at this small size its upper part lies above the screen.
        int BarRow() const
        {
            const Vra::Sprite2DInstanceData& bar = myTimer.GetBarSprite();
            // The pivot sits at half height, so myPosition.y is the bar's middle row, and this row
            // lies a quarter of its height toward smaller y, still inside the bar.
            return static_cast<int>(bar.myPosition.y - bar.mySize.y * 0.25f);
        }
    };

    struct ShownTime
    {
        float mySeconds;
        const char* myShown;
    };

    TEST_F(SpeedrunTimerTest, ShowsMinutesSecondsAndMilliseconds)
    {
        // A case such as 75.25 s splits into 1 min, 15 s and 250 ms. The value 7000 s lies past
        // the largest time, so it shows the clamped reading.
        const ShownTime cases[] = {
            { 0.0004f, "00:00.000" },
            { 75.25f, "01:15.250" },
            { 59.5f, "00:59.500" },
            { 600.0f, "10:00.000" },
            { 7000.0f, "99:59.999" },
        };
        for (const ShownTime& shown : cases)
        {
            // Start resets the time to zero, so each case times one update of its whole duration.
            SpeedrunTimer::Start(false);
            myTimer.Update(shown.mySeconds);
            EXPECT_EQ(myTimer.GetDisplayedTime(), shown.myShown) << shown.mySeconds;
        }
        EXPECT_FLOAT_EQ(myTimer.GetTime(), SpeedrunTimer::MAX_TIME) << "the time stops at its largest";
        myTimer.Update(1.0f);
        EXPECT_EQ(myTimer.GetDisplayedTime(), "99:59.999");
    }

    TEST_F(SpeedrunTimerTest, CountdownShowsThreeTwoOneWhileTheTimeWaits)
    {
        // With the countdown on, "3" shows for the first second, then "2", then "1", and the time
        // stays at zero throughout.
        SpeedrunTimer::Start(true);
        myTimer.Update(0.5f);
        EXPECT_EQ(myTimer.GetCountdownText().GetText(), "3");
        EXPECT_FLOAT_EQ(myTimer.GetCountdownText().GetScale(), 1.25f);
        myTimer.Update(1.0f);
        EXPECT_EQ(myTimer.GetCountdownText().GetText(), "2");
        myTimer.Update(1.0f);
        EXPECT_EQ(myTimer.GetCountdownText().GetText(), "1");
        EXPECT_FLOAT_EQ(myTimer.GetTime(), 0.0f);

        // Past zero in one step: "1" for that frame, the time starts with the next.
        myTimer.Update(0.55f);
        EXPECT_EQ(myTimer.GetCountdownText().GetText(), "1");
        EXPECT_FLOAT_EQ(myTimer.GetTime(), 0.0f);
        myTimer.Update(0.25f);
        EXPECT_FLOAT_EQ(myTimer.GetTime(), 0.25f);
        EXPECT_EQ(myTimer.GetDisplayedTime(), "00:00.250");
    }

    TEST_F(SpeedrunTimerTest, PauseAndStopFreezeTheTime)
    {
        SpeedrunTimer::Start(false);
        myTimer.Update(1.0f);
        SpeedrunTimer::SetPaused(true);
        myTimer.Update(1.0f);
        EXPECT_FLOAT_EQ(myTimer.GetTime(), 1.0f);
        SpeedrunTimer::SetPaused(false);
        myTimer.Update(1.0f);
        EXPECT_FLOAT_EQ(myTimer.GetTime(), 2.0f);
        // Stop keeps the last time readable; only the next Start sets it back to zero.
        SpeedrunTimer::Stop();
        myTimer.Update(1.0f);
        EXPECT_FLOAT_EQ(myTimer.GetTime(), 2.0f) << "the time stays until the next start";
        EXPECT_FALSE(myTimer.IsRunning());
        SpeedrunTimer::Start(false);
        EXPECT_FLOAT_EQ(myTimer.GetTime(), 0.0f);
    }

    TEST_F(SpeedrunTimerTest, DigitsSitSideBySideInTheLowerLeftCorner)
    {
        // Each next digit starts 4 pixels after the right edge of the one before, so after the
        // loop x is the last digit's right edge plus 4.
        float x = WIDTH * 0.02f;
        for (int index = 0; index < SpeedrunTimer::DIGIT_COUNT; ++index)
        {
            const Vra::Text& digit = myTimer.GetDigit(index);
            EXPECT_FLOAT_EQ(digit.GetPosition().x, x) << index;
            EXPECT_FLOAT_EQ(digit.GetPosition().y, HEIGHT * 0.95f) << index;
            x += digit.GetWidth() + 4.0f;
        }
        EXPECT_EQ(myTimer.GetDisplayedTime(), "00:00.000");
        EXPECT_GT(myTimer.GetDigit(0).GetHeight(), myTimer.GetDigit(6).GetHeight()) << "milliseconds are smaller";

        const Vra::Sprite2DInstanceData& bar = myTimer.GetBarSprite();
        EXPECT_EQ(bar.myPivot, (Vra::Vector2f{ 0.0f, 0.5f }));
        EXPECT_FLOAT_EQ(bar.myPosition.x, 0.0f);
        EXPECT_GT(bar.mySize.x, x - 4.0f) << "the bar reaches past the last digit";
        const float barWidth = bar.mySize.x;
        const float barY = bar.myPosition.y;

        // Changing to 640 x 360 moves the digits to 12.8 and 342. The bar moves down by (360 -
        // 180) * 0.95 = 171 and widens by (640 - 320) * 0.02 = 6.4, the growth of the left margin.
        SpeedrunTimer::SetScreenSize(640.0f, 360.0f);
        EXPECT_FLOAT_EQ(myTimer.GetDigit(0).GetPosition().x, 640.0f * 0.02f);
        EXPECT_FLOAT_EQ(myTimer.GetDigit(0).GetPosition().y, 360.0f * 0.95f);
        EXPECT_FLOAT_EQ(myTimer.GetBarSprite().myPosition.y, barY + (360.0f - HEIGHT) * 0.95f) << "the bar moves with the digits";
        EXPECT_FLOAT_EQ(myTimer.GetBarSprite().mySize.x, barWidth + (640.0f - WIDTH) * 0.02f) << "and grows with their margin";
    }

    TEST_F(SpeedrunTimerTest, DrawsOnlyWithTheOptionOnAndTheDisplayAllowed)
    {
        SpeedrunTimer::Start(false);
        myTimer.Update(75.25f);
        const int barY = BarRow();

        // The frame is cleared to white, so any pixel the timer leaves undrawn keeps r = 255.
        NextFrame({ 1.0f, 1.0f, 1.0f, 1.0f });
        SpeedrunTimer::SetDisplayActive(true);
        myTimer.Render(); // the speedrun option is off
        EXPECT_EQ(ReadScreen().At(1, barY).r, 255);
        myTimer.Update(1.0f);
        EXPECT_EQ(myTimer.GetDisplayedTime(), "01:16.250") << "a started run is timed all the same";

        // The option is toggled on here, yet drawing still waits for an active display, so the row
        // stays white.
        SpeedrunTimer::ToggleVisible();
        EXPECT_TRUE(SpeedrunTimer::IsVisible());
        SpeedrunTimer::SetDisplayActive(false);
        myTimer.Render();
        EXPECT_EQ(ReadScreen().At(1, barY).r, 255);

        SpeedrunTimer::SetDisplayActive(true);
        myTimer.Render();
        const Screen screen = ReadScreen();
        EXPECT_EQ(screen.At(1, barY).r, 0) << "the bar starts at the left edge";
        const int barEnd = static_cast<int>(myTimer.GetBarSprite().mySize.x);
        // Three pixels past the bar's width the clear colour shows again.
        EXPECT_EQ(screen.At(barEnd + 3, barY).r, 255) << "and ends after the last digit";
        // The digits are white over the bar: some of the first digit's box is lit.
        int lit = 0;
        const Vra::Text& first = myTimer.GetDigit(0);
        for (int x = static_cast<int>(first.GetPosition().x); x < static_cast<int>(first.GetPosition().x + first.GetWidth()); ++x)
        {
            // The rows stop at the screen's height, because at this small size the digit's box can
            // reach below the screen.
            for (int y = static_cast<int>(first.GetPosition().y); y < static_cast<int>(first.GetPosition().y + first.GetHeight()) && y < static_cast<int>(HEIGHT); ++y)
            {
                lit += screen.At(x, y).r > 200 && screen.At(x, y).g > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 0);
    }

    TEST_F(SpeedrunTimerTest, DuringTheCountdownOnlyTheNumberIsDrawn)
    {
        SpeedrunTimer::ToggleVisible();
        SpeedrunTimer::SetDisplayActive(true);
        SpeedrunTimer::Start(true);
        myTimer.Update(0.5f);
        // While the countdown runs, the row is taken only to show that the bar is not drawn.
        const int barY = BarRow();
        NextFrame({ 1.0f, 1.0f, 1.0f, 1.0f });
        myTimer.Render();
        EXPECT_EQ(ReadScreen().At(1, barY).r, 255);
    }
}

namespace
{
    // Big enough for the digits to stand wholly on screen, as at the game's own sizes.
    constexpr std::uint32_t LARGE_WIDTH = 1280;
    constexpr std::uint32_t LARGE_HEIGHT = 720;

    class SpeedrunTimerPictureTest : public TimerOnEngine
    {
    protected:
        SpeedrunTimerPictureTest() : TimerOnEngine(LARGE_WIDTH, LARGE_HEIGHT) {}

        // Every picture case draws, so the option and the display are both switched on once for
        // the whole fixture.
        void SetUp() override
        {
            TimerOnEngine::SetUp();
            SpeedrunTimer::ToggleVisible();
            SpeedrunTimer::SetDisplayActive(true);
        }
    };

    // The bounds start inverted, so the first Add sets all four. A box that never receives a point
    // keeps myTop at -1, which the check below treats as "no digit drawn".
    struct Box
    {
        int myLeft = 1 << 30;
        int myRight = -1;
        int myBottom = 1 << 30;
        int myTop = -1;

        void Add(int anX, int aY)
        {
            myLeft = std::min(myLeft, anX);
            myRight = std::max(myRight, anX);
            myBottom = std::min(myBottom, aY);
            myTop = std::max(myTop, aY);
        }
    };

    TEST_F(SpeedrunTimerPictureTest, TheBarBacksEveryDigitWithRoomToSpare)
    {
        struct Case
        {
            float myScreenWidth; // 0: as Init laid it out
            float myScreenHeight;
            float myTime;
        };
        const Case cases[] = {
            { 0.0f, 0.0f, 0.0f },
            { 0.0f, 0.0f, 75.25f },
            { 0.0f, 0.0f, 5999.999f },
            // The window got wider or lower after Init, as with a switch to fullscreen.
            { 1600.0f, 720.0f, 1438.888f },
            { 1280.0f, 700.0f, 3599.5f },
        };
        for (const Case& testCase : cases)
        {
            // A new size stays in force for the cases after it, so the last case runs at 1280 x
            // 700.
            if (testCase.myScreenWidth > 0.0f)
            {
                SpeedrunTimer::SetScreenSize(testCase.myScreenWidth, testCase.myScreenHeight);
            }
            SpeedrunTimer::Start(false);
            myTimer.Update(testCase.myTime);
            // Red around, so the black bar and the white digits tell apart from it and each other.
            NextFrame({ 1.0f, 0.0f, 0.0f, 1.0f });
            myTimer.Render();
            const Screen screen = ReadScreen();
            Box digits;
            Box bar;
            // Only the lower-left quarter of the screen is scanned, where the timer stands.
            for (int y = LARGE_HEIGHT / 2; y < static_cast<int>(LARGE_HEIGHT); ++y)
            {
                for (int x = 0; x < static_cast<int>(LARGE_WIDTH) / 2; ++x)
                {
                    const EngineTestSupport::Pixel pixel = screen.At(x, y);
                    // The red clear colour has g = 0, so a green channel above 24 marks a white
                    // digit pixel. A pixel counts toward the bar when its red is low (black bar)
                    // or it is a digit pixel, so the bar's box always contains the digits' box.
                    if (pixel.g > 24)
                    {
                        digits.Add(x, y);
                    }
                    if (pixel.r < 24 || pixel.g > 24)
                    {
                        bar.Add(x, y);
                    }
                }
            }
            const std::string shown = myTimer.GetDisplayedTime() + " at " + std::to_string(testCase.myScreenWidth);
            ASSERT_GE(digits.myTop, 0) << shown << ": no digit drawn";
            EXPECT_EQ(bar.myLeft, 0) << shown;
            // The bar must reach at least 3 pixels past the digits on the right and on both
            // vertical sides.
            EXPECT_GE(bar.myRight - digits.myRight, 3) << shown << ": the bar ends at the last digit";
            EXPECT_GE(bar.myTop - digits.myTop, 3) << shown << ": digits stand above the bar";
            EXPECT_GE(digits.myBottom - bar.myBottom, 3) << shown << ": digits stand below the bar";
            // And it stays a strip behind the digits, not a block.
            EXPECT_LE(bar.myTop - bar.myBottom, (digits.myTop - digits.myBottom) * 2) << shown;
        }
    }
}
