/*
 * Tests the prompt box overlay. Prompts are shown and dismissed through static calls that act on
 * the box set up by Init. Update advances the box's timer and fade, and Render draws the box. The
 * fixtures build a 640 by 360 engine with the prompt font and black bar and cap sprites. The
 * picture fixture instead copies the game's cap texture, so seams and stray pixels can be looked
 * for on screen. The tests cover wording by input device, timing and fading, the glyph atlas,
 * layout, screen resizing, disabling and the drawn result.
 */
#include "overlays/PromptBox.h"

#include "../GameTestSupport.h"

#include "BinFolder.h"
#include "InputHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
    constexpr std::uint32_t WIDTH = 640;
    constexpr std::uint32_t HEIGHT = 360;

    class PromptBoxTest : public GameTestSupport::GameEngineTest
    {
    protected:
        PromptBoxTest() : GameEngineTest(WIDTH, HEIGHT) {}

        void SetUp() override
        {
            GameEngineTest::SetUp();
            AddFont("CinzelDecorative-Bold.ttf");
            AddSprite(PromptBox::BAR_TEXTURE, GameTestSupport::BLACK);
            AddSprite(PromptBox::CAP_TEXTURE, GameTestSupport::BLACK);
            // Init takes the input handler whose active device decides the wording; the static
            // calls below then change this box.
            myBox.Init(myInput);
        }

        // The text's alpha follows the whole box's fade.
        float Alpha() const { return myBox.GetText().GetColor().a; }

        CommonUtilities::InputHandler myInput;
        PromptBox myBox;
    };

    struct TutorialCase
    {
        int myKind;
        const char* myKeyboard;
        const char* myGamepad;
    };

    TEST_F(PromptBoxTest, TutorialPromptsUseTheWordingOfTheDeviceInUse)
    {
        const TutorialCase cases[] = {
            { 0, "Press Left & Right to Move", "Use Left Stick to Move" },
            { 1, "Press Z to Jump", "Press A to Jump" },
            { 2, "Press C to Dash", "Use RB to Dash" },
            { 3, "Press X to Dive", "Press X to Dive" },
            { 4, "Press Z to Wall Jump", "Press A to Wall Jump" },
            { 5, "Press Z to Double Jump", "Press A to Double Jump" },
            { 6, "Press SPACE to Squawk", "Press Y to Squawk" },
        };
        for (const TutorialCase& tutorial : cases)
        {
            PromptBox::ShowTutorialPrompt(tutorial.myKind); // nothing pressed yet: the gamepad's words
            EXPECT_EQ(myBox.GetText().GetText(), tutorial.myGamepad) << tutorial.myKind;
            EXPECT_TRUE(myBox.IsVisible());
        }
        // From here prompts get the keyboard wording; kind 3 reads the same on both devices.
        myInput.SetKeyboardMouseActive();
        for (const TutorialCase& tutorial : cases)
        {
            PromptBox::ShowTutorialPrompt(tutorial.myKind);
            EXPECT_EQ(myBox.GetText().GetText(), tutorial.myKeyboard) << tutorial.myKind;
        }
    }

    TEST_F(PromptBoxTest, UnknownKindLeavesTheCurrentPromptAlone)
    {
        PromptBox::ShowTutorialPrompt(PromptBox::Jump);
        // Ten seconds of the Jump prompt's timer pass before the unknown kinds are tried.
        myBox.Update(10.0f);
        PromptBox::ShowTutorialPrompt(7);
        PromptBox::ShowTutorialPrompt(-1);
        EXPECT_EQ(myBox.GetText().GetText(), "Press A to Jump");
        // Brings the total to half a second short of TUTORIAL_DURATION. The following second
        // crosses it and brings the alpha below 1.
        myBox.Update(PromptBox::TUTORIAL_DURATION - 10.5f);
        EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "its timer was not restarted";
        myBox.Update(1.0f);
        EXPECT_LT(Alpha(), 1.0f);
    }

    TEST_F(PromptBoxTest, TutorialPromptStaysUntilDismissedThenFadesOverJustUnderASecond)
    {
        PromptBox::ShowTutorialPrompt(PromptBox::Dash);
        // Ten minutes without a dismiss leave the tutorial prompt fully shown.
        myBox.Update(600.0f);
        EXPECT_TRUE(myBox.IsVisible());
        EXPECT_FLOAT_EQ(Alpha(), 1.0f);

        PromptBox::Dismiss(false);
        myBox.Update(0.5f);
        EXPECT_TRUE(myBox.IsVisible());
        // The fade runs over 0.999 s, so after 0.5 s the alpha is 1 - 0.5 / 0.999 ≈ 0.4995. The
        // bar and both caps carry that value times BOX_ALPHA.
        EXPECT_NEAR(Alpha(), 1.0f - 0.5f / 0.999f, 1e-5f);
        EXPECT_NEAR(myBox.GetBarSprite().myColor.a, (1.0f - 0.5f / 0.999f) * PromptBox::BOX_ALPHA, 1e-5f);
        EXPECT_FLOAT_EQ(myBox.GetLeftCapSprite().myColor.a, myBox.GetBarSprite().myColor.a);
        EXPECT_FLOAT_EQ(myBox.GetRightCapSprite().myColor.a, myBox.GetBarSprite().myColor.a);
        // 0.99 s into the fade the box is still visible; the next 0.01 s passes 0.999 and hides
        // it.
        myBox.Update(0.49f);
        EXPECT_TRUE(myBox.IsVisible());
        myBox.Update(0.01f);
        EXPECT_FALSE(myBox.IsVisible());
    }

    TEST_F(PromptBoxTest, DismissImmediatelyHidesAtTheNextUpdate)
    {
        PromptBox::ShowTutorialPrompt(PromptBox::Squawk);
        // Dismissing with true skips the fade.
        PromptBox::Dismiss(true);
        myBox.Update(0.001f);
        EXPECT_FALSE(myBox.IsVisible());
    }

    TEST_F(PromptBoxTest, DismissWithoutAPromptChangesNothing)
    {
        PromptBox::Dismiss(true);
        PromptBox::Dismiss(false);
        myBox.Update(0.1f);
        EXPECT_FALSE(myBox.IsVisible());
        // A new message starts without any dismiss from before it, so it is still opaque halfway
        // through its 2 s.
        PromptBox::ShowMessage("Checkpoint Reached", 2.0f);
        myBox.Update(1.0f);
        EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "an earlier dismiss does not reach a later prompt";
    }

    // The box's atlas holds the glyphs of the prompt it shows and no others; before any prompt it
    // holds next to nothing.
    TEST_F(PromptBoxTest, TheAtlasHoldsTheCharactersOfThePromptAlone)
    {
        const std::shared_ptr<Vra::InternalTextAndFontData> idle = myBox.GetText().GetFont();
        ASSERT_TRUE(idle);
        // Before any prompt, the atlas is at most 16 × 16 pixels.
        EXPECT_LE(idle->myAtlasWidth * idle->myAtlasHeight, 16u * 16u);
        for (const char* prompt : { "Checkpoint Reached", "Press SPACE to Squawk" })
        {
            PromptBox::ShowMessage(prompt, 2.0f);
            const std::shared_ptr<Vra::InternalTextAndFontData> font = myBox.GetText().GetFont();
            ASSERT_TRUE(font) << prompt;
            const std::string shown = prompt;
            // Codes from 33 up, past the space, are checked: a glyph has width exactly when its
            // character occurs in the prompt.
            for (int character = 33; character < 256; ++character)
            {
                const bool isShown = shown.find(static_cast<char>(character)) != std::string::npos;
                EXPECT_EQ(font->myGlyphs[static_cast<std::size_t>(character)].myWidth > 0, isShown) << prompt << ": " << character;
            }
            EXPECT_GT(myBox.GetText().GetWidth(), 0.0f) << prompt;
        }
    }

    TEST_F(PromptBoxTest, MessageLaysTheBoxOutAroundTheText)
    {
        PromptBox::ShowMessage("Checkpoint Reached", 2.0f);
        const Vra::Text& text = myBox.GetText();
        const float width = text.GetWidth();
        const float height = text.GetHeight();
        ASSERT_GT(width, 0.0f);
        // Text is centred across the screen with its top at 30% of the height: x 320 - width/2, y
        // 108.
        EXPECT_FLOAT_EQ(text.GetPosition().x, 320.0f - width * 0.5f);
        EXPECT_FLOAT_EQ(text.GetPosition().y, 360.0f * 0.3f);

        const Vra::Sprite2DInstanceData& bar = myBox.GetBarSprite();
        // The bar is three quarters of the text height and wider than the text by TEXT_PADDING bar
        // heights on each side. It is centred on the text and sits height/6 lower.
        const float barHeight = height * 0.75f;
        const float barWidth = width + 2.0f * PromptBox::TEXT_PADDING * barHeight;
        EXPECT_EQ(bar.mySize, (Vra::Vector2f{ barWidth, barHeight }));
        EXPECT_FLOAT_EQ(bar.myPosition.x, text.GetPosition().x + width * 0.5f);
        EXPECT_FLOAT_EQ(bar.myPosition.y, text.GetPosition().y + height / 6.0f);
        // The text keeps off the bar's ends, where the caps begin.
        EXPECT_GE(text.GetPosition().x - (bar.myPosition.x - barWidth * 0.5f), 0.2f * barHeight);
        EXPECT_GE((bar.myPosition.x + barWidth * 0.5f) - (text.GetPosition().x + width), 0.2f * barHeight);
        const float cap = bar.mySize.y;
        EXPECT_EQ(myBox.GetLeftCapSprite().mySize, (Vra::Vector2f{ cap, cap }));
        // A negative width draws the right cap as a mirror image of the left one. Each cap's
        // centre lies half the bar width plus half the cap width from the bar's centre.
        EXPECT_EQ(myBox.GetRightCapSprite().mySize, (Vra::Vector2f{ -cap, cap })) << "mirrored";
        EXPECT_FLOAT_EQ(myBox.GetLeftCapSprite().myPosition.x, bar.myPosition.x - (barWidth + cap) * 0.5f);
        EXPECT_FLOAT_EQ(myBox.GetRightCapSprite().myPosition.x, bar.myPosition.x + (barWidth + cap) * 0.5f);
        EXPECT_FLOAT_EQ(myBox.GetRightCapSprite().myPosition.y, bar.myPosition.y);
        EXPECT_FLOAT_EQ(bar.myColor.a, PromptBox::BOX_ALPHA);

        // A new screen size re-lays out the shown prompt at once: at 1280 × 720, x is 640 -
        // width/2 and y is 0.3 × 720 = 216, while all sizes stay unchanged.
        PromptBox::SetScreenSize(1280.0f, 720.0f);
        EXPECT_FLOAT_EQ(text.GetPosition().x, 640.0f - width * 0.5f);
        EXPECT_FLOAT_EQ(text.GetPosition().y, 216.0f);
        EXPECT_FLOAT_EQ(myBox.GetBarSprite().myPosition.x, 640.0f);
        EXPECT_EQ(myBox.GetBarSprite().mySize, (Vra::Vector2f{ barWidth, barHeight })) << "sizes stay";
    }

    TEST_F(PromptBoxTest, ADisabledBoxKeepsItsTimerButDrawsNothing)
    {
        // A white frame makes anything drawn show as red below 255.
        NextFrame({ 1.0f, 1.0f, 1.0f, 1.0f });
        PromptBox::ShowMessage("Checkpoint Reached", 1.0f);
        const Vra::Vector2f leftCap = myBox.GetLeftCapSprite().myPosition;

        PromptBox::SetEnabled(false);
        // The timer keeps running while the box is disabled: 1.5 s into a 1 s message puts it
        // partway through its fade, which the render after enabling shows.
        myBox.Update(1.5f);
        myBox.Render();
        // While disabled, nothing is drawn at the left cap's centre.
        EXPECT_EQ(ReadScreen().At(static_cast<int>(leftCap.x), static_cast<int>(leftCap.y)).r, 255);

        PromptBox::SetEnabled(true);
        myBox.Render();
        const int faded = ReadScreen().At(static_cast<int>(leftCap.x), static_cast<int>(leftCap.y)).r;
        EXPECT_LT(faded, 255) << "drawn again where its fade has got to";
        EXPECT_GT(faded, 40);
    }

    TEST_F(PromptBoxTest, AShownPromptDrawsItsDarkBoxWhereTheLayoutSays)
    {
        NextFrame({ 1.0f, 1.0f, 1.0f, 1.0f });
        PromptBox::ShowMessage("Checkpoint Reached", 1.0f);
        myBox.Render();
        const Screen screen = ReadScreen();
        const Vra::Vector2f leftCap = myBox.GetLeftCapSprite().myPosition;
        const Vra::Vector2f rightCap = myBox.GetRightCapSprite().myPosition;
        EXPECT_LT(screen.At(static_cast<int>(leftCap.x), static_cast<int>(leftCap.y)).r, 80); // black at 0.95 over white
        EXPECT_LT(screen.At(static_cast<int>(rightCap.x), static_cast<int>(rightCap.y)).r, 80);
        EXPECT_EQ(screen.At(static_cast<int>(leftCap.x), 340).r, 255) << "nothing above the box";
        EXPECT_EQ(screen.At(5, static_cast<int>(leftCap.y)).r, 255) << "nothing left of it";
    }
}

namespace
{
    // The box drawn with the game's own cap, a half disc in the right half of its picture.
    class PromptBoxPictureTest : public GameTestSupport::GameEngineTest
    {
    protected:
        PromptBoxPictureTest() : GameEngineTest(WIDTH, HEIGHT) {}

        void SetUp() override
        {
            GameEngineTest::SetUp();
            AddFont("CinzelDecorative-Bold.ttf");
            AddSprite(PromptBox::BAR_TEXTURE, GameTestSupport::BLACK);
            // The cap picture is copied from the test binary's data folder to the path the box
            // loads, replacing any earlier copy.
            const std::filesystem::path cap = GameFolder() / PromptBox::CAP_TEXTURE;
            std::filesystem::create_directories(cap.parent_path());
            std::filesystem::copy_file(TestSupport::BinFolder() / "data" / PromptBox::CAP_TEXTURE, cap,
                                       std::filesystem::copy_options::overwrite_existing);
            myBox.Init(myInput);
        }

        CommonUtilities::InputHandler myInput;
        PromptBox myBox;
    };

    TEST_F(PromptBoxPictureTest, ThePillIsOneDarkShapeWithoutSeamsOrStrayLines)
    {
        NextFrame({ 1.0f, 1.0f, 1.0f, 1.0f });
        PromptBox::ShowMessage("Checkpoint Reached", 1.0f);
        myBox.Render();
        const Screen screen = ReadScreen();
        const Vra::Sprite2DInstanceData& bar = myBox.GetBarSprite();
        const float barLeft = bar.myPosition.x - bar.mySize.x * 0.5f;
        const float barRight = bar.myPosition.x + bar.mySize.x * 0.5f;
        const float height = bar.mySize.y;
        const int middle = static_cast<int>(bar.myPosition.y);
        // At each join, the scan covers rows within 30% of the bar height around the middle, away
        // from the rounded top and bottom.
        const int rows = static_cast<int>(height * 0.3f);

        // Inside a cap's disc, away from every edge: the box's own shade.
        const int inside = screen.At(static_cast<int>(barLeft - height * 0.25f), middle).r;
        ASSERT_LT(inside, 80);
        // Three columns across each join must be no lighter than the inside shade plus a margin of
        // 12.
        for (const float join : { barLeft, barRight })
        {
            for (int x = static_cast<int>(join) - 1; x <= static_cast<int>(join) + 1; ++x)
            {
                for (int y = middle - rows; y <= middle + rows; ++y)
                {
                    EXPECT_LE(screen.At(x, y).r, inside + 12) << "a light seam where the bar meets a cap, at " << x << ", " << y;
                }
            }
        }
        // The caps' pictures are empty beyond the discs: nothing is drawn there.
        for (const float outside : { barLeft - height * 0.5f - 2.0f, barRight + height * 0.5f + 2.0f })
        {
            // Each cap is one height wide and centred half a height beyond the bar's end. Starting
            // 2 past the cap's centre and stepping outward for half the height plus 4 covers the
            // empty half of each cap picture and a little beyond it.
            const float direction = outside < barLeft ? -1.0f : 1.0f;
            for (int step = 0; step < static_cast<int>(height * 0.5f) + 4; ++step)
            {
                const int x = static_cast<int>(outside + direction * static_cast<float>(step));
                EXPECT_EQ(screen.At(x, middle).r, 255) << "something drawn beside the box at " << x;
            }
        }
    }
}
