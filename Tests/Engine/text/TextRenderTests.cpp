/*
 * Renders text through the engine into a 256 x 128 back buffer and checks the pixels against what
 * the font's own atlas and glyph records predict. The fixture puts the font in the game folder,
 * and WrongPixels rebuilds the expected image from placed glyphs. It copies each glyph's atlas
 * coverage, turned into a screen level by ExpectedLevel, and counts the pixels that differ.
 * Parameterised suites cover line layout and the sampler filter that goes with a font size. Other
 * tests check that a text is drawn in one batch, that a subset font matches the whole font, and
 * that a text with no font or no characters draws nothing.
 */
#include "EngineTestSupport.h"
#include "FontFiles.h"

#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "text/Text.h"
#include "text/TextService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using namespace EngineTestSupport;
    using Vra::GlyphRecord;
    using Vra::InternalTextAndFontData;

    constexpr std::uint32_t WIDTH = 256;
    constexpr std::uint32_t HEIGHT = 128;
    constexpr int ATLAS = static_cast<int>(InternalTextAndFontData::ATLAS_SIZE);

    // White glyphs blend over black as coverage times coverage (the atlas is white with
    // coverage alpha), and the sRGB back buffer encodes that.
    int ExpectedLevel(std::uint32_t aCoverage)
    {
        // Coverage is squared because the alpha both scales the white colour and blends it over
        // black. For example, coverage 128 gives 0.502 squared, about 0.252, which encodes to
        // about 0.539 and so to level 137. Coverage 255 stays 255 and 0 stays 0.
        const double linear = std::pow(aCoverage / 255.0, 2.0);
        // This is the standard sRGB transfer curve: a linear segment below 0.0031308 and a 1/2.4
        // power curve above it.
        const double encoded = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
        return static_cast<int>(std::lround(encoded * 255.0));
    }

    // A glyph's quad on screen: its top-left corner in screen space (y up) and the magnification.
    struct Placement
    {
        unsigned char myCharacter;
        // Screen x of the quad's left edge, in pixels from the left of the back buffer.
        int myLeft;
        // Screen y of the quad's top edge, counted upward from the bottom of the back buffer.
        // WrongPixels turns it into an image row as HEIGHT - myTop.
        int myTop;
    };

    class TextRenderTest : public EngineFrameTest
    {
    protected:
        TextRenderTest() : EngineFrameTest(WIDTH, HEIGHT) {}

        // The game folder holds the font before the engine starts.
        void SetUp() override
        {
            // The tests load "Text/arial.ttf", which resolves to this copy under the folder's game
            // directory.
            fs::create_directories(myFolder.GetRoot() / "game" / "Text");
            fs::copy_file(TestSupport::FontFile("arial.ttf"), myFolder.GetRoot() / "game" / "Text" / "arial.ttf");
            EngineFrameTest::SetUp();
        }

        // Used to check that rendering leaves the graphics state stack at the depth it had before.
        static Vra::GraphicsStateStack& States() { return Vra::Engine::GetInstance()->GetGraphicsEngine()->GetGraphicsStateStack(); }

        // Compares the back buffer with the atlas copied to each placement at aScale (each atlas
        // pixel an aScale x aScale block), and expects black everywhere else. Pixels that two
        // quads share are skipped. Returns the number of wrong pixels.
        static int WrongPixels(const InternalTextAndFontData& aFont, const std::vector<Placement>& somePlacements, int aScale = 1)
        {
            const Image image(BackBufferTexture());
            // Holds the expected red level of each pixel, row-major. Pixels that no quad touches
            // keep 0, which is black.
            std::vector<int> expected(static_cast<std::size_t>(WIDTH) * HEIGHT, 0);
            // Counts how many quads write each pixel, so that overlapped pixels can be left out
            // below.
            std::vector<int> covers(expected.size(), 0);
            for (const Placement& placement : somePlacements)
            {
                const GlyphRecord& glyph = aFont.myGlyphs[placement.myCharacter];
                // Texture rects are normalised, so the atlas pixel is found by scaling and
                // rounding. For example, 0.25 in a 1024-wide atlas is column 256.
                const int atlasLeft = static_cast<int>(std::lround(glyph.myTextureRect[0] * static_cast<float>(aFont.myAtlasWidth)));
                const int atlasTop = static_cast<int>(std::lround(glyph.myTextureRect[1] * static_cast<float>(aFont.myAtlasHeight)));
                for (int y = 0; y < glyph.myHeight * aScale; ++y)
                {
                    for (int x = 0; x < glyph.myWidth * aScale; ++x)
                    {
                        const int column = placement.myLeft + x;
                        // Image rows run downward while screen y runs upward. A quad with myTop
                        // 100 starts at row 28 and goes down as y grows.
                        const int row = static_cast<int>(HEIGHT) - placement.myTop + y;
                        EXPECT_TRUE(column >= 0 && column < static_cast<int>(WIDTH) && row >= 0 && row < static_cast<int>(HEIGHT))
                            << "the test's text must lie on screen";
                        // Dividing by aScale makes each atlas texel cover aScale x aScale screen
                        // pixels. At scale 2, x = 0 and x = 1 both read column atlasLeft.
                        const std::uint32_t texel = aFont.myAtlasPixels[static_cast<std::size_t>(atlasTop + y / aScale) * aFont.myAtlasWidth + static_cast<std::size_t>(atlasLeft + x / aScale)];
                        const std::size_t index = static_cast<std::size_t>(row) * WIDTH + column;
                        // The top byte of the texel is its coverage alpha.
                        expected[index] = ExpectedLevel(texel >> 24);
                        ++covers[index];
                    }
                }
            }
            int wrong = 0;
            for (std::uint32_t row = 0; row < HEIGHT; ++row)
            {
                for (std::uint32_t column = 0; column < WIDTH; ++column)
                {
                    const std::size_t index = static_cast<std::size_t>(row) * WIDTH + column;
                    // Where two quads meet, both blend into the pixel, so there is no single
                    // expected level and the pixel is skipped.
                    if (covers[index] > 1)
                    {
                        continue;
                    }
                    const Pixel pixel = image.At(column, row);
                    // The red level may be off by up to 3. Green and blue must equal red, since
                    // white text over black gives grey.
                    if (std::abs(pixel.r - expected[index]) > 3 || pixel.g != pixel.r || pixel.b != pixel.r)
                    {
                        ++wrong;
                    }
                }
            }
            return wrong;
        }
    };

    struct LayoutCase
    {
        // Used both as the test name and by PrintTo.
        const char* myName;
        std::string myText;
        // Where each visible glyph's top-left corner goes, worked out from the glyph records
        // with the text at (0, 0).
        std::function<std::vector<Placement>(const InternalTextAndFontData&)> myPlacements;
    };

    // Lets gtest print a case by its name instead of dumping the struct's bytes.
    void PrintTo(const LayoutCase& aCase, std::ostream* aStream) { *aStream << aCase.myName; }

    class TextLayoutOnScreen : public TextRenderTest, public ::testing::WithParamInterface<LayoutCase> {};

    TEST_P(TextLayoutOnScreen, GlyphsLandWhereTheLayoutPutsThem)
    {
        const LayoutCase& layout = GetParam();
        // Size 14 with border 0, the third argument.
        Vra::Text text("Text/arial.ttf", 14, 0);
        ASSERT_TRUE(text.GetFont());
        text.SetText(layout.myText);
        const int originX = 20;
        // The layout lambdas give placements for text at (0, 0). The loop below shifts them by
        // this origin.
        const int originY = 100;
        text.SetPosition({ static_cast<float>(originX), static_cast<float>(originY) });
        text.Render();

        std::vector<Placement> placements = layout.myPlacements(*text.GetFont());
        for (Placement& placement : placements)
        {
            placement.myLeft += originX;
            placement.myTop += originY;
        }
        EXPECT_EQ(WrongPixels(*text.GetFont(), placements), 0) << layout.myName;
    }

    // Turns a pen position into a quad corner by adding the glyph's bearings. Pen (0, 0) with left
    // bearing 1 and top bearing 10 puts the corner at (1, 10), because y grows upward.
    Placement At(const InternalTextAndFontData& aFont, unsigned char aCharacter, int aPenX, int aPenY)
    {
        const GlyphRecord& glyph = aFont.myGlyphs[aCharacter];
        return { aCharacter, aPenX + glyph.myLeftBearing, aPenY + glyph.myTopBearing };
    }

    INSTANTIATE_TEST_SUITE_P(
        Strings, TextLayoutOnScreen,
        ::testing::Values(
            LayoutCase{ "OneGlyph", "A", [](const InternalTextAndFontData& f) { return std::vector<Placement>{ At(f, 'A', 0, 0) }; } },
            // The second line lies the first line's height plus 6 pixels lower.
            LayoutCase{ "LineFeed", "A\nB",
                        [](const InternalTextAndFontData& f) {
                            // The pen y is negative because a lower line has a smaller y when y
                            // runs upward.
                            return std::vector<Placement>{ At(f, 'A', 0, 0), At(f, 'B', 0, -(f.myGlyphs['A'].myHeight + 6)) };
                        } },
            // The space advances by its own advance plus the extra space width.
            LayoutCase{ "Space", "A B",
                        [](const InternalTextAndFontData& f) {
                            // Pen x of B is the advance of A, then the space's advance, then the
                            // font's extra space width.
                            const int afterSpace = f.myGlyphs['A'].myAdvanceX + f.myGlyphs[' '].myAdvanceX + f.myExtraSpaceWidth;
                            return std::vector<Placement>{ At(f, 'A', 0, 0), At(f, 'B', afterSpace, 0) };
                        } },
            // The tallest glyph so far sets the drop of every later line.
            LayoutCase{ "TallestGlyphSoFar", "l\na\nb",
                        [](const InternalTextAndFontData& f) {
                            // The same drop is used for both line feeds because 'a' is not taller
                            // than 'l', so 'l' stays the tallest glyph so far. 'b' therefore lands
                            // 2 * tall below the first line.
                            const int tall = f.myGlyphs['l'].myHeight + 6;
                            return std::vector<Placement>{ At(f, 'l', 0, 0), At(f, 'a', 0, -tall), At(f, 'b', 0, -2 * tall) };
                        } }),
        [](const ::testing::TestParamInfo<LayoutCase>& anInfo) { return anInfo.param.myName; });

    struct FilterCase
    {
        std::uint32_t mySize;
        // The sampler filter expected in pixel shader slot 0 after rendering at mySize.
        Platform::Gpu::Filter myFilter;
    };

    // Cases print as their font size only.
    void PrintTo(const FilterCase& aCase, std::ostream* aStream) { *aStream << "size " << aCase.mySize; }

    class TextFiltering : public TextRenderTest, public ::testing::WithParamInterface<FilterCase> {};

    // Magnified twice, point sampling repeats each atlas pixel as a 2 x 2 block; linear sampling
    // blends neighbours and does not.
    TEST_P(TextFiltering, SmallTextIsPointSampledAndLargerTextLinearly)
    {
        const FilterCase filtering = GetParam();
        Vra::Text text("Text/arial.ttf", filtering.mySize, 0);
        ASSERT_TRUE(text.GetFont());
        text.SetText("W");
        text.SetScale(2.0f);
        text.SetPosition({ 40.0f, 10.0f });
        text.Render();

        // Reads the sampler the text left bound to pixel shader slot 0.
        const Platform::Gpu::Ref<Platform::Gpu::SamplerState> sampler = Vra::DX11::Context->PSGetSampler(0);
        ASSERT_TRUE(sampler);
        EXPECT_EQ(sampler->GetDesc().myFilter, filtering.myFilter);
        EXPECT_EQ(sampler->GetDesc().myAddressU, Platform::Gpu::TextureAddressMode::Clamp);

        const GlyphRecord& glyph = text.GetFont()->myGlyphs['W'];
        // At scale 2 the bearings are doubled as well, so the quad corner is the position plus
        // twice each bearing.
        const Placement placement{ 'W', 40 + 2 * glyph.myLeftBearing, 10 + 2 * glyph.myTopBearing };
        const int wrong = WrongPixels(*text.GetFont(), { placement }, 2);
        // Only point sampling reproduces the 2 x 2 blocks exactly. Linear sampling must miss by
        // more than one glyph row's worth of pixels, which shows that the blending took effect.
        if (filtering.myFilter == Platform::Gpu::Filter::MinMagMipPoint)
        {
            EXPECT_EQ(wrong, 0);
        }
        else
        {
            EXPECT_GT(wrong, glyph.myWidth);
        }
    }

    INSTANTIATE_TEST_SUITE_P(Sizes, TextFiltering,
                             ::testing::Values(FilterCase{ 17, Platform::Gpu::Filter::MinMagMipPoint },
                                               FilterCase{ 18, Platform::Gpu::Filter::MinMagMipLinear }),
                             [](const ::testing::TestParamInfo<FilterCase>& anInfo) { return "Size" + std::to_string(anInfo.param.mySize); });

    TEST_F(TextRenderTest, OneBatchDrawsEveryByteInTheTextsColour)
    {
        Vra::Text text("Text/arial.ttf", 30, 0);
        ASSERT_TRUE(text.GetFont());
        text.SetText("Hi\nyou");
        text.SetPosition({ 10.0f, 90.0f });
        text.SetColor({ 1.0f, 0.0f, 0.0f, 1.0f });
        // The stack depth and the engine's draw count are taken before Render, and the device
        // counters are reset, so that only this call is measured.
        const std::size_t depth = States().GetDepth();
        const std::uint32_t drawCalls = Vra::Engine::GetDrawCallCount();
        Vra::DX11::Context->ResetCounters();

        // Render on the text service reports true when the text has a font to draw with.
        EXPECT_TRUE(Vra::Engine::GetInstance()->GetTextService()->Render(text));

        EXPECT_EQ(Vra::Engine::GetDrawCallCount(), drawCalls + 1);
        EXPECT_EQ(Vra::DX11::Context->GetCounters().myDrawCalls, 1u);
        // "Hi\nyou" is 6 bytes and each byte is one instance, the line feed included.
        EXPECT_EQ(Vra::DX11::Context->GetCounters().myInstancesDrawn, 6u) << "line feeds draw too";
        EXPECT_EQ(States().GetDepth(), depth);

        const Image image(BackBufferTexture());
        int red = 0;
        for (std::uint32_t row = 0; row < HEIGHT; ++row)
        {
            for (std::uint32_t column = 0; column < WIDTH; ++column)
            {
                const Pixel pixel = image.At(column, row);
                // The colour is pure red, so no pixel may carry any green or blue.
                EXPECT_EQ(pixel.g, 0);
                EXPECT_EQ(pixel.b, 0);
                red += pixel.r > 200 ? 1 : 0;
            }
        }
        // More than 50 strongly red pixels shows that the glyphs were actually drawn.
        EXPECT_GT(red, 50);
    }

    // A text whose atlas holds only its characters draws them pixel for pixel as the whole font
    // does, point sampled or linearly and magnified.
    TEST_F(TextRenderTest, AFontOfSomeCharactersDrawsThemAsTheWholeFontDoes)
    {
        struct Case
        {
            std::uint32_t mySize;
            float myScale;
        };
        // Two sizes at scale 1 exercise point and linear sampling, and 24 at 1.5 adds a magnified
        // case.
        for (const Case& test : { Case{ 14, 1.0f }, Case{ 24, 1.0f }, Case{ 24, 1.5f } })
        {
            SCOPED_TRACE(::testing::Message() << "size " << test.mySize << ", scale " << test.myScale);
            std::vector<Image> images;
            for (const bool isSubset : { false, true })
            {
                // Each pass starts its own frame. A grid of every 7th row and every 3rd column is
                // sampled to confirm the frame starts black before drawing.
                ASSERT_TRUE(Vra::Engine::GetInstance()->BeginFrame());
                {
                    const Image cleared(BackBufferTexture());
                    for (std::uint32_t row = 0; row < HEIGHT; row += 7)
                    {
                        for (std::uint32_t column = 0; column < WIDTH; column += 3)
                        {
                            ASSERT_EQ(cleared.At(column, row).r, 0) << "a new frame starts black";
                        }
                    }
                }
                // The subset's character set holds every character of "12:34.567", so both texts
                // draw the same glyphs.
                Vra::Text text = isSubset ? Vra::Text("Text/arial.ttf", test.mySize, 0, "0123456789:.") : Vra::Text("Text/arial.ttf", test.mySize, 0);
                ASSERT_TRUE(text.GetFont());
                text.SetText("12:34.567");
                text.SetScale(test.myScale);
                // A fractional position checks that both fonts snap or sample a position off the
                // pixel grid in the same way.
                text.SetPosition({ 10.3f, 70.6f });
                text.Render();
                images.emplace_back(BackBufferTexture());
            }
            int lit = 0;
            for (std::uint32_t row = 0; row < HEIGHT; ++row)
            {
                for (std::uint32_t column = 0; column < WIDTH; ++column)
                {
                    const Pixel whole = images[0].At(column, row);
                    const Pixel subset = images[1].At(column, row);
                    lit += whole.r > 0 ? 1 : 0;
                    // The first differing pixel stops the case, with its coordinates in the
                    // message.
                    ASSERT_TRUE(whole.r == subset.r && whole.g == subset.g && whole.b == subset.b && whole.a == subset.a)
                        << "pixel " << column << ", " << row;
                }
            }
            // This guards against two blank images comparing equal.
            EXPECT_GT(lit, 100);
        }
    }

    TEST_F(TextRenderTest, TextWithoutAFontDrawsNothing)
    {
        // No such font file exists, so the text has no font.
        Vra::Text text("Text/missing.ttf", 14, 0);
        text.SetText("Hello");
        Vra::DX11::Context->ResetCounters();
        // The service reports false, and the text's own Render issues no draw either.
        EXPECT_FALSE(Vra::Engine::GetInstance()->GetTextService()->Render(text));
        text.Render();
        EXPECT_EQ(Vra::DX11::Context->GetCounters().myDrawCalls, 0u);
        EXPECT_EQ(text.GetWidth(), 0.0f);
    }

    // A text for no characters at all shows none: its atlas holds no glyph (not every glyph, as
    // a text without a character set does).
    TEST_F(TextRenderTest, ATextForNoCharactersShowsNone)
    {
        // An empty character set is passed explicitly. It differs from omitting the argument,
        // which loads the whole font.
        Vra::Text none("Text/arial.ttf", 14, 0, std::string());
        ASSERT_TRUE(none.GetFont());
        for (int character = 33; character < 256; ++character)
        {
            EXPECT_EQ(none.GetFont()->myGlyphs[static_cast<std::size_t>(character)].myWidth, 0) << character;
        }
        none.SetText("Hello");
        EXPECT_NEAR(none.GetWidth(), 0.0f, 1e-6f);
        // The same font without a character set holds glyphs, so the zero widths above come from
        // the empty set.
        const Vra::Text every("Text/arial.ttf", 14, 0);
        EXPECT_GT(every.GetFont()->myGlyphs['H'].myWidth, 0);
    }

    TEST(TextWithoutEngine, HasNoFontAndDrawsNothing)
    {
        // No engine exists in this test, so a Text made here can get no font.
        ASSERT_EQ(Vra::Engine::GetInstance(), nullptr);
        Vra::Text text("Text/arial.ttf", 14, 0);
        text.SetText("Hello");
        EXPECT_FALSE(text.GetFont());
        text.Render();
        EXPECT_EQ(text.GetWidth(), 0.0f);
        EXPECT_EQ(text.GetHeight(), 0.0f);
    }
}
