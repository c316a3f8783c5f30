/*
 * Exercises the text service on its own. It covers loading a font into a CPU atlas with a GPU
 * view, sharing loaded fonts between equal requests, and the cases that fail. The fixture starts
 * graphics and copies arial into the game assets' Text folder, and Init must return 0 before any
 * LoadFont. A request is matched by path, size, border and character set, regardless of the set's
 * order. A font is shared only while something holds it: Texts built on the service take their
 * font through the same cache, and once the last holder goes the next request loads it afresh.
 */
#include "../graphics/GraphicsFixture.h"
#include "FontFiles.h"

#include "text/Text.h"
#include "text/TextService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>

namespace
{
    using Vra::InternalTextAndFontData;
    using Vra::Text;
    using Vra::TextService;

    // A started service with arial in the game asset folder, found as "Text/arial.ttf".
    class TextServiceTest : public GraphicsFixture::GraphicsTest
    {
    protected:
        void SetUp() override
        {
            GraphicsTest::SetUp();
            const std::filesystem::path fonts = Vra::GameAssetsPath() / "Text";
            std::filesystem::create_directories(fonts);
            std::filesystem::copy_file(TestSupport::FontFile("arial.ttf"), fonts / "arial.ttf");
            // The font is copied before Init, and every test relies on Init having returned 0.
            ASSERT_EQ(myService.Init(), 0);
        }

        // Each test gets a fresh service, so no font loaded in one test is cached for another.
        TextService myService;
    };

    TEST_F(TextServiceTest, LoadedFontHasItsAtlasTexture)
    {
        const std::shared_ptr<InternalTextAndFontData> font = myService.LoadFont("Text/arial.ttf", 14, 0);
        ASSERT_TRUE(font);
        // The rows of 224 glyphs at 14 points: the full width, a fraction of the height.
        EXPECT_EQ(font->myAtlasWidth, 1024u);
        EXPECT_EQ(font->myAtlasHeight, 128u);
        // The atlas holds one 32-bit texel per pixel, row-major.
        EXPECT_EQ(font->myAtlasPixels.size(), static_cast<std::size_t>(font->myAtlasWidth) * font->myAtlasHeight);
        EXPECT_EQ(font->myFontSize, 14u);
        EXPECT_EQ(font->myFontPath, "Text/arial.ttf");
        ASSERT_TRUE(font->myAtlasView);
        // The atlas texture wraps the same shader resource view as myAtlasView.
        EXPECT_EQ(font->myAtlasTexture.mySRV, font->myAtlasView);
        EXPECT_EQ(font->myAtlasTexture.GetSize(), (Vra::Vector2<std::uint32_t>{ font->myAtlasWidth, font->myAtlasHeight }));
        EXPECT_GT(font->myGlyphs['A'].myWidth, 0);
    }

    // A font loaded for a few characters holds only those, in a small atlas, each glyph texel
    // for texel as the whole font has it, with an empty texel beyond its right and bottom edges.
    TEST_F(TextServiceTest, AFontForSomeCharactersHoldsThoseGlyphsAlone)
    {
        // Each check runs once without a border and once with border 2.
        for (const std::uint8_t border : { std::uint8_t{ 0 }, std::uint8_t{ 2 } })
        {
            SCOPED_TRACE(static_cast<int>(border));
            const std::shared_ptr<InternalTextAndFontData> whole = myService.LoadFont("Text/arial.ttf", 24, border);
            const std::shared_ptr<InternalTextAndFontData> digits = myService.LoadFont("Text/arial.ttf", 24, border, "9876543210:.");
            ASSERT_TRUE(whole);
            ASSERT_TRUE(digits);
            // A character set makes a separate font from the whole one.
            EXPECT_NE(whole, digits);
            // The request is matched on the characters, not on their order, so reordering returns
            // the same font.
            EXPECT_EQ(myService.LoadFont("Text/arial.ttf", 24, border, ".:0123456789"), digits) << "the same set in another order";
            // The digit atlas must take at most an eighth of the whole atlas's area.
            EXPECT_LE(static_cast<std::size_t>(digits->myAtlasWidth) * digits->myAtlasHeight * 8,
                      static_cast<std::size_t>(whole->myAtlasWidth) * whole->myAtlasHeight);
            // Reads a texel from a row-major atlas at (aX, aY).
            const auto texel = [](const InternalTextAndFontData& aFont, int aX, int aY) {
                return aFont.myAtlasPixels[static_cast<std::size_t>(aY) * aFont.myAtlasWidth + static_cast<std::size_t>(aX)];
            };
            for (int character = 32; character < 256; ++character)
            {
                const Vra::GlyphRecord& glyph = digits->myGlyphs[static_cast<std::size_t>(character)];
                const Vra::GlyphRecord& reference = whole->myGlyphs[static_cast<std::size_t>(character)];
                // Only the twelve characters in the set may have glyphs. Every other character
                // from space to 255 must have width 0.
                const bool isWanted = (character >= '0' && character <= '9') || character == ':' || character == '.';
                if (!isWanted)
                {
                    EXPECT_EQ(glyph.myWidth, 0) << character;
                    continue;
                }
                ASSERT_GT(glyph.myWidth, 0) << character;
                EXPECT_EQ(glyph.myWidth, reference.myWidth);
                EXPECT_EQ(glyph.myHeight, reference.myHeight);
                EXPECT_EQ(glyph.myAdvanceX, reference.myAdvanceX);
                EXPECT_EQ(glyph.myLeftBearing, reference.myLeftBearing);
                EXPECT_EQ(glyph.myTopBearing, reference.myTopBearing);
                // Normalised texture rect edges are scaled back to atlas pixels by truncation.
                const int left = static_cast<int>(glyph.myTextureRect[0] * static_cast<float>(digits->myAtlasWidth));
                const int top = static_cast<int>(glyph.myTextureRect[1] * static_cast<float>(digits->myAtlasHeight));
                const int referenceLeft = static_cast<int>(reference.myTextureRect[0] * static_cast<float>(whole->myAtlasWidth));
                const int referenceTop = static_cast<int>(reference.myTextureRect[1] * static_cast<float>(whole->myAtlasHeight));
                // The right and bottom edges must lie exactly one glyph width and height past the
                // left and top edges.
                EXPECT_EQ(static_cast<int>(glyph.myTextureRect[2] * static_cast<float>(digits->myAtlasWidth)), left + glyph.myWidth);
                EXPECT_EQ(static_cast<int>(glyph.myTextureRect[3] * static_cast<float>(digits->myAtlasHeight)), top + glyph.myHeight);
                // A strict bound keeps at least one texel column and row of the atlas past the
                // glyph's right and bottom edges.
                ASSERT_LT(left + glyph.myWidth, static_cast<int>(digits->myAtlasWidth));
                ASSERT_LT(top + glyph.myHeight, static_cast<int>(digits->myAtlasHeight));
                for (int y = 0; y < glyph.myHeight; ++y)
                {
                    for (int x = 0; x < glyph.myWidth; ++x)
                    {
                        // Each texel is compared with the whole font's texel at the same offset.
                        // The first mismatch ends the test.
                        ASSERT_EQ(texel(*digits, left + x, top + y), texel(*whole, referenceLeft + x, referenceTop + y))
                            << "character " << character << " at " << x << ", " << y;
                    }
                }
            }
        }
    }

    TEST_F(TextServiceTest, EqualRequestsShareOneFontWhileItIsHeld)
    {
        const auto font = myService.LoadFont("Text/arial.ttf", 14, 0);
        ASSERT_TRUE(font);
        // An equal request returns the very same shared pointer.
        EXPECT_EQ(myService.LoadFont("Text/arial.ttf", 14, 0), font);

        const auto larger = myService.LoadFont("Text/arial.ttf", 15, 0);
        const auto outlined = myService.LoadFont("Text/arial.ttf", 14, 1);
        // Border 48 is the character '0': the key holds the raw byte, not the digits.
        const auto borderZeroCharacter = myService.LoadFont("Text/arial.ttf", 14, '0');
        // Size, border and the raw border byte each make a different request from the first.
        ASSERT_TRUE(larger && outlined && borderZeroCharacter);
        EXPECT_NE(larger, font);
        EXPECT_NE(outlined, font);
        EXPECT_NE(borderZeroCharacter, font);
        EXPECT_NE(borderZeroCharacter, outlined);
        // A different size gets its own atlas view.
        EXPECT_NE(larger->myAtlasView, font->myAtlasView);

        // Texts built on the service get their font through the same cache as LoadFont.
        const Text first(myService, "Text/arial.ttf", 14, 0);
        const Text second(myService, "Text/arial.ttf", 14, 0);
        EXPECT_EQ(first.GetFont(), font);
        EXPECT_EQ(second.GetFont(), font);
    }

    TEST_F(TextServiceTest, FontIsLoadedAnewAfterItsLastHolderWent)
    {
        std::weak_ptr<InternalTextAndFontData> released;
        {
            // The Text is the font's only holder, and it goes at the end of this block.
            const Text text(myService, "Text/arial.ttf", 20, 0);
            ASSERT_TRUE(text.GetFont());
            released = text.GetFont();
        }
        // The service keeps no strong reference, so the font dies with its last Text.
        EXPECT_TRUE(released.expired());
        const auto again = myService.LoadFont("Text/arial.ttf", 20, 0);
        ASSERT_TRUE(again);
        // The new load is a fresh object with its own view. It does not revive the old one.
        EXPECT_TRUE(released.expired());
        EXPECT_TRUE(again->myAtlasView);
    }

    TEST_F(TextServiceTest, UnloadableFontsAreEmpty)
    {
        myFolder.Write("game/Text/broken.ttf", "not a font");
        EXPECT_FALSE(myService.LoadFont("Text/missing.ttf", 14, 0));
        EXPECT_FALSE(myService.LoadFont("Text/broken.ttf", 14, 0));
        // The largest 32-bit size cannot be loaded.
        EXPECT_FALSE(myService.LoadFont("Text/arial.ttf", 0xFFFFFFFF, 0));
        EXPECT_FALSE(myService.LoadFont("", 14, 0));

        // A service whose Init was never called loads nothing.
        TextService notStarted;
        EXPECT_FALSE(notStarted.LoadFont("Text/arial.ttf", 14, 0));
    }

    TEST_F(TextServiceTest, LoadFromAnotherThreadFails)
    {
        // The same request from another thread returns an empty pointer.
        auto task = std::async(std::launch::async, [&] { return myService.LoadFont("Text/arial.ttf", 14, 0); });
        EXPECT_FALSE(task.get());
        // The same call then succeeds on the test's thread, so the earlier failure came from the
        // thread and not from the font.
        EXPECT_TRUE(myService.LoadFont("Text/arial.ttf", 14, 0));
    }

    TEST_F(TextServiceTest, TextsWithoutAFontMeasureNothing)
    {
        Text missing(myService, "Text/missing.ttf", 14, 0);
        missing.SetText("Hello");
        EXPECT_FALSE(missing.GetFont());
        EXPECT_EQ(missing.GetWidth(), 0.0f);
        EXPECT_EQ(missing.GetHeight(), 0.0f);

        // Without text to lay out, a text with a font still measures 0 by 0.
        const Text empty(myService, "Text/arial.ttf", 14, 0);
        EXPECT_TRUE(empty.GetFont());
        EXPECT_EQ(empty.GetWidth(), 0.0f);
        EXPECT_EQ(empty.GetHeight(), 0.0f);
    }

    TEST_F(TextServiceTest, TextMeasuresThroughItsFontAndScale)
    {
        Text text(myService, "Text/arial.ttf", 30, 0);
        text.SetText("Hi");
        const auto& glyphs = text.GetFont()->myGlyphs;
        // The width is the first glyph's advance plus the last glyph's bearing and its ink width.
        // With an advance of 22, a bearing of 2 and a width of 3, that gives 27.
        const float expectedWidth = static_cast<float>(glyphs['H'].myAdvanceX + glyphs['i'].myLeftBearing + glyphs['i'].myWidth);
        EXPECT_FLOAT_EQ(text.GetWidth(), expectedWidth);
        // The dot of the i stands above the H.
        EXPECT_FLOAT_EQ(text.GetHeight(), static_cast<float>(std::max(glyphs['H'].myTopBearing + glyphs['H'].myHeight,
                                                                      glyphs['i'].myTopBearing + glyphs['i'].myHeight)));

        text.SetScale(2.0f);
        // Scale multiplies the advance and the bearing but not the last glyph's width. The same
        // numbers give 2 * (22 + 2) + 3 = 51.
        EXPECT_FLOAT_EQ(text.GetWidth(), 2.0f * (glyphs['H'].myAdvanceX + glyphs['i'].myLeftBearing) + glyphs['i'].myWidth);

        // Lower lines sit below the first, so they widen a text but never raise it.
        text.SetScale(1.0f);
        // The one-line height at scale 1 is the reference for the two-line text below.
        const float oneLine = text.GetHeight();
        text.SetText("Hi\nHiHi");
        EXPECT_FLOAT_EQ(text.GetHeight(), oneLine);
        EXPECT_GT(text.GetWidth(), expectedWidth);
        EXPECT_EQ(text.GetText(), "Hi\nHiHi");
    }
}
