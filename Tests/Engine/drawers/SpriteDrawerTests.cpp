/*
 * Draws sprites through the engine's SpriteDrawer and reads the back buffer back to check
 * placement, texturing, clipping, colour conversion, batching and misuse. SpriteDrawerTest, built
 * on EngineFrameTest, draws a list of instances inside one SpriteBatchScope. CoverageCase and
 * RectangleCase tables drive the parameterised variants. Counters on the device context and the
 * engine's draw call count show how many draws a batch issues. Sprite y grows upward while Image
 * rows grow downward, so a screen height y maps to row HEIGHT - y.
 */
#include "EngineTestSupport.h"

#include "AssertionCatcher.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "graphics/RenderTarget.h"
#include "graphics/TextureResource.h"
#include "ParamNames.h"

#include <algorithm>
#include <vector>

namespace
{
    using namespace EngineTestSupport;
    using Vra::Sprite2DInstanceData;

    // The pixel loops and expected rectangles assume the back buffer has this size.
    constexpr std::uint32_t WIDTH = 128;
    constexpr std::uint32_t HEIGHT = 64;

    class SpriteDrawerTest : public EngineFrameTest
    {
    protected:
        Vra::SpriteDrawer& Drawer() { return Vra::Engine::GetInstance()->GetGraphicsEngine()->GetSpriteDrawer(); }
        Vra::GraphicsStateStack& States() { return Vra::Engine::GetInstance()->GetGraphicsEngine()->GetGraphicsStateStack(); }

        // The batch scope ends when this returns; with no texture, the coverage tests expect the
        // sprite to come out pure white.
        void DrawSprites(const std::vector<Sprite2DInstanceData>& someSprites, Vra::TextureResource* aTexture = nullptr)
        {
            Vra::SpriteSharedData shared;
            shared.myColorTexture = aTexture;
            Vra::SpriteBatchScope batch = Drawer().BeginBatch(shared);
            batch.Draw(someSprites.data(), someSprites.size());
        }
    };

    struct CoverageCase
    {
        const char* myName;
        Vra::Vector2<float> myPosition;
        Vra::Vector2<float> myPivot;
        Vra::Vector2<float> myScale;
        // Expected pixels, x rightward and y downward from the top-left: [left, right) x [top, bottom).
        int myLeft, myRight, myTop, myBottom;
    };

    // Prints the expected pixel box in failure messages instead of raw bytes.
    void PrintTo(const CoverageCase& aCase, std::ostream* anOut)
    {
        *anOut << aCase.myName << ": pixels x [" << aCase.myLeft << ", " << aCase.myRight << "), y [" << aCase.myTop << ", "
               << aCase.myBottom << ")";
    }

    class SpriteCoverage : public SpriteDrawerTest, public ::testing::WithParamInterface<CoverageCase> {};

    // Screen space has its origin at the bottom left with y up: a sprite whose top edge is at y
    // covers the rows from HEIGHT - y down.
    TEST_P(SpriteCoverage, CoversExactlyItsRectangle)
    {
        const CoverageCase& coverage = GetParam();
        Sprite2DInstanceData sprite;
        sprite.myPosition = coverage.myPosition;
        sprite.myPivot = coverage.myPivot;
        // Every case uses a 100 by 50 sprite; only its position, pivot and scale change.
        sprite.mySize = { 100.0f, 50.0f };
        sprite.myScale = coverage.myScale;
        DrawSprites({ sprite });

        const Image image(BackBufferTexture());
        int wrong = 0;
        for (std::uint32_t y = 0; y < HEIGHT; ++y)
        {
            for (std::uint32_t x = 0; x < WIDTH; ++x)
            {
                const bool inside = static_cast<int>(x) >= coverage.myLeft && static_cast<int>(x) < coverage.myRight
                    && static_cast<int>(y) >= coverage.myTop && static_cast<int>(y) < coverage.myBottom;
                const Pixel pixel = image.At(x, y);
                const bool white = pixel.r == 255 && pixel.g == 255 && pixel.b == 255;
                const bool black = pixel.r == 0 && pixel.g == 0 && pixel.b == 0;
                // Each pixel must be exactly white inside the box and exactly black outside it, so
                // a partly covered edge pixel also counts as wrong.
                if (inside ? !white : !black)
                {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << coverage.myName;
    }

    // Centred case: x is 64 - 50 to 64 + 50 = 14..114 and y is 32 - 25 to 32 + 25 = 7..57, giving
    // rows 64 - 57 = 7 to 64 - 7 = 57. Mirrored case: x runs from 120 - 100 = 20 to 120. Half
    // height case: the height shrinks to 25, so y runs from 60 down to 35.
    INSTANTIATE_TEST_SUITE_P(Table, SpriteCoverage, ::testing::Values(
        // x 10..110, y -30..20: only its top 20 rows are on screen.
        CoverageCase{ "top-left pivot at (10, 20)", { 10.0f, 20.0f }, { 0.0f, 0.0f }, { 1.0f, 1.0f }, 10, 110, HEIGHT - 20, HEIGHT },
        CoverageCase{ "fully on screen", { 10.0f, 60.0f }, { 0.0f, 0.0f }, { 1.0f, 1.0f }, 10, 110, HEIGHT - 60, HEIGHT - 10 },
        CoverageCase{ "centred pivot", { 64.0f, 32.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f }, 14, 114, 7, 57 },
        CoverageCase{ "mirrored about the pivot", { 120.0f, 60.0f }, { 0.0f, 0.0f }, { -1.0f, 1.0f }, 20, 120, HEIGHT - 60, HEIGHT - 10 },
        CoverageCase{ "half height", { 10.0f, 60.0f }, { 0.0f, 0.0f }, { 1.0f, 0.5f }, 10, 110, HEIGHT - 60, HEIGHT - 35 }),
        [](const auto& anInfo) { return TestSupport::ParamName(anInfo.param.myName); });

    // A 2 by 2 texture: red, green on the top row; blue, white below.
    class SpriteTextureTest : public SpriteDrawerTest
    {
    protected:
        // Stops on a fatal failure so the texture and sampler are not set up on an engine that
        // failed to start.
        void SetUp() override
        {
            SpriteDrawerTest::SetUp();
            if (HasFatalFailure())
            {
                return;
            }
            myTexture.SetView(MakeTextureView(2, 2, { Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255) }));
            // Point sampling with clamping makes each quarter of the quad show one texel without
            // blending with its neighbours.
            States().SetSamplerState(Vra::SamplerFilter::Point, Vra::SamplerAddressMode::Clamp);
        }

        // The top edge sits at y = HEIGHT with the default pivot, so the quad covers the whole
        // target.
        Sprite2DInstanceData FullScreenSprite() const
        {
            Sprite2DInstanceData sprite;
            sprite.myPosition = { 0.0f, static_cast<float>(HEIGHT) };
            sprite.mySize = { static_cast<float>(WIDTH), static_cast<float>(HEIGHT) };
            return sprite;
        }

        Vra::TextureResource myTexture;
    };

    TEST_F(SpriteTextureTest, TheWholeTextureLiesUprightOnTheQuad)
    {
        DrawSprites({ FullScreenSprite() }, &myTexture);
        const Image image(BackBufferTexture());
        // Each sample lies 10 pixels in from a corner, well inside that corner's texel quarter.
        const Pixel topLeft = image.At(10, 10);
        const Pixel topRight = image.At(WIDTH - 10, 10);
        const Pixel bottomLeft = image.At(10, HEIGHT - 10);
        const Pixel bottomRight = image.At(WIDTH - 10, HEIGHT - 10);
        EXPECT_EQ(topLeft.r, 255); EXPECT_EQ(topLeft.g, 0);
        EXPECT_EQ(topRight.g, 255); EXPECT_EQ(topRight.r, 0);
        EXPECT_EQ(bottomLeft.b, 255); EXPECT_EQ(bottomLeft.r, 0);
        EXPECT_EQ(bottomRight.r, 255); EXPECT_EQ(bottomRight.g, 255); EXPECT_EQ(bottomRight.b, 255);
    }

    TEST_F(SpriteTextureTest, SpriteEdgesFadeOutWithTheBorderAddressMode)
    {
        // An opaque black texture drawn large with linear filtering: at its edges the filter reaches
        // past the texture into the border colour, which must not brighten them into a frame.
        myTexture.SetView(MakeTextureView(2, 2, { Rgba(0, 0, 0), Rgba(0, 0, 0), Rgba(0, 0, 0), Rgba(0, 0, 0) }));
        Vra::Engine::GetInstance()->SetClearColor({ 0.0f, 0.0f, 0.0f, 1.0f });
        States().SetSamplerState(Vra::SamplerFilter::Linear, Vra::SamplerAddressMode::Border);
        DrawSprites({ FullScreenSprite() }, &myTexture);
        const Image image(BackBufferTexture());
        int brightest = 0;
        for (std::uint32_t y = 0; y < HEIGHT; ++y)
        {
            for (std::uint32_t x = 0; x < WIDTH; ++x)
            {
                const Pixel pixel = image.At(x, y);
                brightest = std::max({ brightest, pixel.r, pixel.g, pixel.b });
            }
        }
        // Allows only rounding noise; a border colour bleeding in through linear filtering would
        // light the edges well above this.
        EXPECT_LE(brightest, 2);
    }

    struct RectangleCase
    {
        // Texture coordinates as left, top, right, bottom: (0, 0, 0.5, 0.5) selects the red
        // top-left texel.
        Vra::Vector4<float> myRectangle;
        Pixel myExpected;
    };

    void PrintTo(const RectangleCase& aCase, std::ostream* anOut)
    {
        const Vra::Vector4<float>& rectangle = aCase.myRectangle;
        const Pixel& colour = aCase.myExpected;
        *anOut << "rectangle (" << rectangle.x << ", " << rectangle.y << ", " << rectangle.z << ", " << rectangle.w << ") shows ("
               << colour.r << ", " << colour.g << ", " << colour.b << ", " << colour.a << ")";
    }

    class SpriteTextureRectangle : public SpriteTextureTest, public ::testing::WithParamInterface<RectangleCase> {};

    TEST_P(SpriteTextureRectangle, ShowsOnlyThePartTheRectangleNames)
    {
        Sprite2DInstanceData sprite = FullScreenSprite();
        sprite.myTextureRectangle = GetParam().myRectangle;
        DrawSprites({ sprite }, &myTexture);
        const Image image(BackBufferTexture());
        const Pixel expected = GetParam().myExpected;
        // Samples one pixel in from each corner: the whole quad must show the single selected
        // texel.
        for (const auto& [x, y] : { std::pair{ 1u, 1u }, std::pair{ WIDTH - 2, 1u }, std::pair{ 1u, HEIGHT - 2 }, std::pair{ WIDTH - 2, HEIGHT - 2 } })
        {
            const Pixel pixel = image.At(x, y);
            EXPECT_EQ(pixel.r, expected.r) << x << "," << y;
            EXPECT_EQ(pixel.g, expected.g) << x << "," << y;
            EXPECT_EQ(pixel.b, expected.b) << x << "," << y;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Table, SpriteTextureRectangle, ::testing::Values(
        RectangleCase{ { 0.0f, 0.0f, 0.5f, 0.5f }, { 255, 0, 0, 255 } },
        RectangleCase{ { 0.5f, 0.0f, 1.0f, 0.5f }, { 0, 255, 0, 255 } },
        RectangleCase{ { 0.0f, 0.5f, 0.5f, 1.0f }, { 0, 0, 255, 255 } },
        RectangleCase{ { 0.5f, 0.5f, 1.0f, 1.0f }, { 255, 255, 255, 255 } }));

    TEST_F(SpriteDrawerTest, TheClipRectangleKeepsOnlyItsPartOfTheQuad)
    {
        // Left, top, right, bottom in fractions of the quad: the right half's lower half stays.
        Sprite2DInstanceData sprite;
        sprite.myPosition = { 0.0f, static_cast<float>(HEIGHT) };
        sprite.mySize = { static_cast<float>(WIDTH), static_cast<float>(HEIGHT) };
        sprite.myClipRectangle = { 0.5f, 0.5f, 1.0f, 1.0f };
        DrawSprites({ sprite });
        const Image image(BackBufferTexture());
        // Image rows grow downward, so row HEIGHT * 3 / 4 lies in the lower half; only the
        // lower-right sample stays lit.
        EXPECT_EQ(image.At(WIDTH * 3 / 4, HEIGHT * 3 / 4).r, 255);
        EXPECT_EQ(image.At(WIDTH / 4, HEIGHT * 3 / 4).r, 0);
        EXPECT_EQ(image.At(WIDTH * 3 / 4, HEIGHT / 4).r, 0);
        EXPECT_EQ(image.At(WIDTH / 4, HEIGHT / 4).r, 0);
    }

    TEST_F(SpriteDrawerTest, LinearisesTheColourBeforeTheShaderSeesIt)
    {
        // Into a plain 8-bit target the linear value lands as it is; the sRGB back buffer encodes it back.
        const Vra::RenderTarget target = Vra::RenderTarget::Create({ WIDTH, HEIGHT }, Format::R8G8B8A8_UNORM);
        target.SetAsActiveTarget(nullptr);
        Sprite2DInstanceData sprite;
        sprite.myPosition = { 0.0f, static_cast<float>(HEIGHT) };
        sprite.mySize = { static_cast<float>(WIDTH), static_cast<float>(HEIGHT) };
        sprite.myColor = { 0.5f, 0.25f, 1.0f, 1.0f };
        // With blending off, the shader's output is written unchanged and is not mixed with the
        // clear colour.
        States().SetBlendState(Vra::BlendState::Disabled);
        DrawSprites({ sprite });
        Vra::DX11::BackBuffer->SetAsActiveTarget(nullptr);
        DrawSprites({ sprite });

        const Pixel linear = Image(target.GetRenderTargetView()->GetTexture2D()).At(5, 5);
        // Decoding sRGB 0.5 gives about 0.214, and 0.214 * 255 is about 55; decoding 0.25 gives
        // about 0.0508, which is about 13.
        EXPECT_NEAR(linear.r, 55, 1);  // 0.214
        EXPECT_NEAR(linear.g, 13, 1);  // 0.0508
        EXPECT_EQ(linear.b, 255);
        const Pixel encoded = Image(BackBufferTexture()).At(5, 5);
        // The sRGB back buffer encodes the linear values back to 0.5 and 0.25, which is about 128
        // and 64.
        EXPECT_NEAR(encoded.r, 128, 1);
        EXPECT_NEAR(encoded.g, 64, 1);
        EXPECT_EQ(encoded.b, 255);
    }

    TEST_F(SpriteDrawerTest, ABatchFlushesEveryBatchSizeSprites)
    {
        std::vector<Sprite2DInstanceData> sprites(2500);
        for (Sprite2DInstanceData& sprite : sprites)
        {
            sprite.mySize = { 1.0f, 1.0f };
        }
        DeviceContext& context = *Vra::DX11::Context;
        context.ResetCounters();
        const std::uint32_t before = Vra::Engine::GetDrawCallCount();
        DrawSprites(sprites);
        // Three draws for 2500 visible sprites means each flush holds at most 1249 sprites and at
        // least 834.
        EXPECT_EQ(Vra::Engine::GetDrawCallCount() - before, 3u);
        EXPECT_EQ(context.GetCounters().myDrawCalls, 3u);
        EXPECT_EQ(context.GetCounters().myInstancesDrawn, 2500u);
    }

    TEST_F(SpriteDrawerTest, HiddenSpritesAreSkippedButTheBatchStillDraws)
    {
        std::vector<Sprite2DInstanceData> sprites(1500);
        for (Sprite2DInstanceData& sprite : sprites)
        {
            sprite.mySize = { 10.0f, 10.0f };
            sprite.myIsHidden = true;
        }
        DeviceContext& context = *Vra::DX11::Context;
        context.ResetCounters();
        const std::uint32_t before = Vra::Engine::GetDrawCallCount();
        DrawSprites(sprites);
        // 1500 hidden sprites would need two flushes if they filled the batch, so one draw with 0
        // instances shows they are skipped, while the batch still issues its closing draw.
        EXPECT_EQ(Vra::Engine::GetDrawCallCount() - before, 1u);
        EXPECT_EQ(context.GetCounters().myDrawCalls, 1u);
        EXPECT_EQ(context.GetCounters().myInstancesDrawn, 0u);
    }

    TEST_F(SpriteDrawerTest, TheStateTransformMovesEverySprite)
    {
        Sprite2DInstanceData sprite;
        sprite.myPosition = { 0.0f, 10.0f };
        sprite.mySize = { 10.0f, 10.0f };
        States().Push();
        Vra::Matrix4x4 transform;
        // Row 4 holds the translation (50, 20), which is applied to every sprite drawn while this
        // state is on the stack.
        transform(4, 1) = 50.0f;
        transform(4, 2) = 20.0f;
        States().GetRenderState().myTransform = transform;
        DrawSprites({ sprite });
        States().Pop();

        const Image image(BackBufferTexture());
        // The 10 by 10 sprite at x 0..10, y 0..10 moves to x 50..60, y 20..30, so rows HEIGHT - 30
        // to HEIGHT - 20; its old place stays black.
        EXPECT_EQ(image.At(55, HEIGHT - 25).r, 255);
        EXPECT_EQ(image.At(5, HEIGHT - 5).r, 0);
    }

    TEST_F(SpriteDrawerTest, MisuseFailsItsAssertion)
    {
        // FailedAssertion returns the text of the assertion that failed; opening a second batch
        // while one is open trips "!myIsInBatch".
        EXPECT_EQ(TestSupport::FailedAssertion([&] {
            Vra::SpriteBatchScope first = Drawer().BeginBatch({});
            Vra::SpriteBatchScope second = Drawer().BeginBatch({});
        }), "!myIsInBatch");
        // Even after the failed assertion, the drawer must not be left in a batch.
        EXPECT_FALSE(Drawer().IsInBatch());

        Vra::SpriteDrawer unloaded;
        // A default-constructed drawer has not been loaded, so BeginBatch trips "myIsLoaded".
        EXPECT_EQ(TestSupport::FailedAssertion([&] { unloaded.BeginBatch({}); }), "myIsLoaded");
    }

    TEST_F(SpriteDrawerTest, AMovedScopeEndsTheBatchOnce)
    {
        const std::uint32_t before = Vra::Engine::GetDrawCallCount();
        {
            Vra::SpriteBatchScope first = Drawer().BeginBatch({});
            // The moved-from scope must not end the batch; only second does, with exactly one draw
            // even though no sprites were given.
            Vra::SpriteBatchScope second(std::move(first));
            EXPECT_TRUE(Drawer().IsInBatch());
        }
        EXPECT_FALSE(Drawer().IsInBatch());
        EXPECT_EQ(Vra::Engine::GetDrawCallCount() - before, 1u);
    }
}
