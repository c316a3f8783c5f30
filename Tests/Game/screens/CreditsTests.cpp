/*
 * Tests the credits screen opened over an idle screen: each label's font atlas holds exactly the
 * characters it shows, the title, headings and lines sit at fractions of the window and move on a
 * resize, the single back button stays selected, and Enter or Escape start one fade back to the
 * idle screen. Open pushes the screen onto the fixture's stack and hands back a reference, and
 * Group slices the screen's text list by heading. The layout checks depend on the order of that
 * list: the title first, then each heading followed by its lines.
 */
#include "screens/CreditsState.h"

#include "ScreenTestSupport.h"

#include "screens/MenuStyle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    using namespace ScreenTestSupport;

    class CreditsTest : public ScreenTest
    {
    protected:
        CreditsState& Open()
        {
            // The idle screen underneath is where Enter or Escape returns to, and the tests check
            // that it is on top afterwards.
            Start<IdleScreen>();
            auto screen = std::make_unique<CreditsState>(Stack());
            CreditsState& opened = *screen;
            // The stack takes ownership, but the screen object does not move, so the returned
            // reference stays valid while it is on the stack.
            Stack().PushState(std::move(screen));
            return opened;
        }

        // The heading and the lines that follow it, up to the next size-24 text.
        static std::vector<const Vra::Text*> Group(const CreditsState& aScreen, const std::string& aHeading)
        {
            const std::vector<Vra::Text>& texts = aScreen.GetTexts();
            const auto heading = std::find_if(texts.begin(), texts.end(), [&](const Vra::Text& aText) { return aText.GetText() == aHeading; });
            // If the heading is missing, the loop below runs no times and the group comes back
            // empty, so the caller's size assertion fails too.
            EXPECT_NE(heading, texts.end()) << aHeading;
            std::vector<const Vra::Text*> group;
            for (auto text = heading; text != texts.end(); ++text)
            {
                // A group ends at the next text whose font size equals the heading's, which is the
                // next heading. A text with no font never ends a group.
                if (text != heading && text->GetFont() && heading->GetFont() && text->GetFont()->myFontSize == heading->GetFont()->myFontSize)
                {
                    break;
                }
                group.push_back(&*text);
            }
            return group;
        }
    };

    // A label's atlas holds the glyphs of its own characters and no others: a whole range of
    // glyphs in every size would cost the memory of characters that are never drawn.
    TEST_F(CreditsTest, EachTextsAtlasHoldsTheCharactersItShowsAlone)
    {
        const CreditsState& screen = Open();
        ASSERT_FALSE(screen.GetTexts().empty());
        for (const Vra::Text& text : screen.GetTexts())
        {
            ASSERT_NE(text.GetFont(), nullptr) << text.GetText();
            const std::string shown = text.GetText();
            // Only characters from 33 upwards are checked, so the space (32) is left out. A glyph
            // counts as held when it has an advance or a width.
            for (int character = 33; character <= 255; ++character)
            {
                const Vra::GlyphRecord& glyph = text.GetFont()->myGlyphs[static_cast<std::size_t>(character)];
                const bool isHeld = glyph.myAdvanceX != 0 || glyph.myWidth != 0;
                const bool isShown = shown.find(static_cast<char>(character)) != std::string::npos;
                EXPECT_EQ(isHeld, isShown) << "'" << static_cast<char>(character) << "' in the atlas of \"" << shown << "\"";
            }
        }
        const auto atlasSide = [](const Vra::Text& aText) { return std::max(aText.GetFont()->myAtlasWidth, aText.GetFont()->myAtlasHeight); };
        // The title's atlas may be at most 256 on its longer side.
        EXPECT_LE(atlasSide(screen.GetTexts()[0]), 256u) << "the title's atlas";
    }

    TEST_F(CreditsTest, HeadingsAndLinesLieWhereTheLayoutPutsThemAndFollowAResize)
    {
        const CreditsState& screen = Open();
        struct Case
        {
            const char* myHeading;
            std::size_t myLines;
            float mySpacing;
            float myColumn;
            float myHeight;
            float myDrop;
        };
        // Column and height are fractions of the window's width and height, and drop is in pixels.
        // For example, LEVEL DESIGN at 720 high sits at 0.7 × 720 − 350 = 154.
        const std::vector<Case> cases{
            { "PROGRAMMING", 6, 40.0f, 0.25f, 0.75f, 0.0f }, { "GRAPHICS", 3, 40.0f, 0.5f, 0.75f, 0.0f },
            { "LEVEL DESIGN", 2, 40.0f, 0.5f, 0.7f, 350.0f }, { "ANIMATION", 2, 40.0f, 0.25f, 0.7f, 350.0f },
            { "ACKNOWLEDGEMENTS", 3, 50.0f, 0.75f, 0.75f, 0.0f },
        };
        // The first pass uses the screen as opened, at 1280 × 720, and the second resizes it to
        // 1920 × 1080.
        for (const auto& [width, height] : { std::pair{ 1280u, 720u }, std::pair{ 1920u, 1080u } })
        {
            if (width != 1280u)
            {
                Resize(width, height);
            }
            const float w = static_cast<float>(width);
            const float h = static_cast<float>(height);
            ASSERT_FALSE(screen.GetTexts().empty());
            EXPECT_EQ(screen.GetTexts()[0].GetText(), "CREDITS");
            EXPECT_FLOAT_EQ(screen.GetTexts()[0].GetPosition().y, 0.85f * h);
            EXPECT_EQ(screen.GetTitleBar().GetSprite().myPosition, (Vra::Vector2f{ w * 0.5f, 0.85f * h - 25.0f }));
            EXPECT_FLOAT_EQ(screen.GetTitleBar().GetSprite().mySize.x, w * 0.5f);
            // The count starts at 1 for the title.
            std::size_t count = 1;
            for (const Case& test : cases)
            {
                const std::vector<const Vra::Text*> group = Group(screen, test.myHeading);
                ASSERT_EQ(group.size(), test.myLines + 1) << test.myHeading;
                const float y = test.myHeight * h - test.myDrop;
                EXPECT_NEAR(CentreX(*group[0]), test.myColumn * w, 0.01f) << test.myHeading;
                EXPECT_FLOAT_EQ(group[0]->GetPosition().y, y) << test.myHeading;
                for (std::size_t line = 1; line < group.size(); ++line)
                {
                    EXPECT_NEAR(CentreX(*group[line]), test.myColumn * w, 0.01f) << test.myHeading << " line " << line;
                    // The first line sits 50 below its heading, and each later line sits one
                    // spacing lower. For example, PROGRAMMING at 720 high gives 540, then 490,
                    // then 450.
                    EXPECT_FLOAT_EQ(group[line]->GetPosition().y, y - 50.0f - static_cast<float>(line - 1) * test.mySpacing);
                    EXPECT_FALSE(group[line]->GetText().empty());
                }
                count += group.size();
            }
            // An equal count shows the resize rebuilt the texts rather than adding to them.
            EXPECT_EQ(screen.GetTexts().size(), count) << "nothing is left over from the layout before";
            ASSERT_EQ(screen.GetButtons().size(), 1u);
            EXPECT_FLOAT_EQ(screen.GetButtons()[0].GetPosition().y, 0.1f * h);
            EXPECT_NEAR(CentreX(screen.GetButtons()[0]), w * 0.5f, 0.01f);
        }

        // The figures for a 1280 x 720 screen.
        Resize(1280, 720);
        const std::vector<const Vra::Text*> programming = Group(screen, "PROGRAMMING");
        EXPECT_NEAR(CentreX(*programming[0]), 320.0f, 0.01f);
        EXPECT_FLOAT_EQ(programming[0]->GetPosition().y, 540.0f);
        EXPECT_FLOAT_EQ(programming[1]->GetPosition().y, 490.0f);
        EXPECT_FLOAT_EQ(programming[2]->GetPosition().y, 450.0f);
        const std::vector<const Vra::Text*> levelDesign = Group(screen, "LEVEL DESIGN");
        EXPECT_FLOAT_EQ(levelDesign[0]->GetPosition().y, 154.0f);
        EXPECT_FLOAT_EQ(levelDesign[1]->GetPosition().y, 104.0f);
        EXPECT_FLOAT_EQ(levelDesign[2]->GetPosition().y, 64.0f);
        EXPECT_EQ(Group(screen, "ACKNOWLEDGEMENTS")[1]->GetText(), "Made using SDL2, OpenGL, FFmpeg and FreeType");
    }

    TEST_F(CreditsTest, BackIsAlwaysSelected)
    {
        const CreditsState& screen = Open();
        // With only one button, moving down leaves the selection on it.
        Press(Platform::VK_DOWN);
        EXPECT_EQ(screen.GetButtons()[0].GetColor(), MenuStyle::SELECTED_COLOR);
    }

    TEST_F(CreditsTest, EnterOrEscapeFadesBackOnceHoweverOftenPressed)
    {
        for (const std::uint8_t key : { Platform::VK_RETURN, Platform::VK_ESCAPE })
        {
            // The probe counts the plays of "UI_Button" during this key's round.
            const GameTestSupport::AudioProbe audio({ "UI_Button" });
            const CreditsState& screen = Open();
            Press(key);
            ASSERT_TRUE(Transition::GetInstance()->IsFading());
            Press(key);
            // A press during the fade neither pops the screen nor plays the sound again.
            EXPECT_EQ(Stack().GetTopState(), &screen) << "the fade runs first";
            EXPECT_EQ(audio.Plays("UI_Button"), 1u) << "the second press is not taken";
            FinishTransition();
            EXPECT_NE(dynamic_cast<IdleScreen*>(Stack().GetTopState()), nullptr);
            // A new world lets the next key open the credits from scratch.
            myWorld = std::make_unique<GameWorld>();
        }
    }
}
