/*
 * Tests that SpriteInstanceBuilder turns 2D and 3D sprite data plus a state transform into a
 * SpriteInstance. The world matrix is checked by mapping corners of the unit quad through it, and
 * the colour, clip and texture rectangles by reading the fields that were written. Each test
 * builds into a value-initialised instance. One test reuses a builder across several builds to
 * check that each new colour is converted, and SrgbToLinear is also checked directly on both sides
 * of its knee.
 */
#include "drawers/SpriteInstanceBuilder.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
    using Vra::Matrix4x4;
    using Vra::Sprite2DInstanceData;
    using Vra::SpriteInstance;
    using Vra::impl::SpriteInstanceBuilder;

    // Where a corner of the unit quad (x 0..1, y -1..0) lands under the instance's world matrix.
    std::pair<float, float> Corner(const SpriteInstance& anInstance, float aX, float aY)
    {
        // The matrix is read as sixteen floats with a row-vector layout: entries 0, 1 and 4, 5
        // give the x and y axes, and entries 12, 13 give the translation, so a point maps to
        // x·row0 + y·row1 + row3.
        const float* m = anInstance.myWorld;
        return { aX * m[0] + aY * m[4] + m[12], aX * m[1] + aY * m[5] + m[13] };
    }

    // Base sprite for every placement: at (10, 20) and 100 by 50, so with a top-left pivot the
    // quad spans x 10..110 and y 20..-30, with y pointing up.
    Sprite2DInstanceData MakeSprite()
    {
        Sprite2DInstanceData sprite;
        sprite.myPosition = { 10.0f, 20.0f };
        sprite.mySize = { 100.0f, 50.0f };
        return sprite;
    }

    // One row of the placement table; pivot, scale and rotation replace the base sprite's values.
    struct PlacementCase
    {
        const char* myName;
        Vra::Vector2<float> myPivot;
        Vra::Vector2<float> myScale;
        float myRotation;
        // Expected top-left (quad corner 0, 0) and bottom-right (1, -1).
        float myTopLeftX, myTopLeftY, myBottomRightX, myBottomRightY;
    };

    // Lets gtest print a failing case by its name and expected corners instead of raw bytes.
    void PrintTo(const PlacementCase& aCase, std::ostream* anOut)
    {
        *anOut << aCase.myName << ": corners (" << aCase.myTopLeftX << ", " << aCase.myTopLeftY << ") and (" << aCase.myBottomRightX
               << ", " << aCase.myBottomRightY << ")";
    }

    class SpritePlacement : public ::testing::TestWithParam<PlacementCase> {};

    TEST_P(SpritePlacement, PutsTheQuadCornersWhereThePivotSays)
    {
        const PlacementCase& placement = GetParam();
        Sprite2DInstanceData sprite = MakeSprite();
        sprite.myPivot = placement.myPivot;
        sprite.myScale = placement.myScale;
        sprite.myRotation = placement.myRotation;

        SpriteInstanceBuilder builder;
        SpriteInstance instance{};
        // An identity state transform, so only the local placement shows in the corners.
        builder.Build(sprite, Matrix4x4(), instance);

        const auto [topLeftX, topLeftY] = Corner(instance, 0.0f, 0.0f);
        const auto [bottomRightX, bottomRightY] = Corner(instance, 1.0f, -1.0f);
        EXPECT_NEAR(topLeftX, placement.myTopLeftX, 1e-4f) << placement.myName;
        EXPECT_NEAR(topLeftY, placement.myTopLeftY, 1e-4f) << placement.myName;
        EXPECT_NEAR(bottomRightX, placement.myBottomRightX, 1e-4f) << placement.myName;
        EXPECT_NEAR(bottomRightY, placement.myBottomRightY, 1e-4f) << placement.myName;
    }

    // Worked examples: "centred" moves the quad by half its size, 50 left and 25 up, so the
    // top-left goes from (10, 20) to (-40, 45) and the bottom-right from (110, -30) to (60, -5);
    // the mirror's x scale of -1 sends the bottom-right x to 10 - 100 = -90; the quarter turn
    // rotates the bottom-right offset (100, -50) to (50, 100), which lands at (60, 120).
    INSTANTIATE_TEST_SUITE_P(Table, SpritePlacement, ::testing::Values(
        PlacementCase{ "top-left pivot", { 0.0f, 0.0f }, { 1.0f, 1.0f }, 0.0f, 10.0f, 20.0f, 110.0f, -30.0f },
        PlacementCase{ "centred", { 0.5f, 0.5f }, { 1.0f, 1.0f }, 0.0f, -40.0f, 45.0f, 60.0f, -5.0f },
        PlacementCase{ "bottom-right pivot", { 1.0f, 1.0f }, { 1.0f, 1.0f }, 0.0f, -90.0f, 70.0f, 10.0f, 20.0f },
        PlacementCase{ "mirrored about the pivot", { 0.0f, 0.0f }, { -1.0f, 1.0f }, 0.0f, 10.0f, 20.0f, -90.0f, -30.0f },
        PlacementCase{ "scaled", { 0.0f, 0.0f }, { 2.0f, 0.5f }, 0.0f, 10.0f, 20.0f, 210.0f, -5.0f },
        // A quarter turn counter-clockwise about the top-left corner: the right edge points up.
        PlacementCase{ "quarter turn", { 0.0f, 0.0f }, { 1.0f, 1.0f }, std::numbers::pi_v<float> / 2.0f, 10.0f, 20.0f, 60.0f, 120.0f }),
        [](const auto& anInfo) { return TestSupport::ParamName(anInfo.param.myName); });

    TEST(SpriteInstanceBuilder, MultipliesByTheStateTransformAfterTheLocalPlacement)
    {
        Matrix4x4 transform;
        transform(1, 1) = 2.0f;          // scale x by 2, then move by (5, 7)
        transform(4, 1) = 5.0f;
        transform(4, 2) = 7.0f;

        SpriteInstanceBuilder builder;
        SpriteInstance instance{};
        builder.Build(MakeSprite(), transform, instance);

        const auto [topLeftX, topLeftY] = Corner(instance, 0.0f, 0.0f);
        const auto [bottomRightX, bottomRightY] = Corner(instance, 1.0f, -1.0f);
        // Worked: the local top-left (10, 20) becomes (2·10 + 5, 20 + 7) = (25, 27) and the
        // bottom-right (110, -30) becomes (225, -23); applying the transform before the placement
        // would give other numbers.
        EXPECT_FLOAT_EQ(topLeftX, 25.0f);
        EXPECT_FLOAT_EQ(topLeftY, 27.0f);
        EXPECT_FLOAT_EQ(bottomRightX, 225.0f);
        EXPECT_FLOAT_EQ(bottomRightY, -23.0f);
    }

    TEST(SpriteInstanceBuilder, WritesLinearColourTheClipRectangleAndTheReorderedTextureRectangle)
    {
        Sprite2DInstanceData sprite = MakeSprite();
        sprite.myColor = { 0.5f, 0.5f, 0.5f, 0.5f };
        sprite.myClipRectangle = { 0.1f, 0.2f, 0.3f, 0.4f };
        sprite.myTextureRectangle = { 0.0f, 0.0f, 0.5f, 0.25f };

        SpriteInstanceBuilder builder;
        SpriteInstance instance{};
        builder.Build(sprite, Matrix4x4(), instance);

        // sRGB 0.5 linearises to about 0.21404 in each colour channel, while alpha passes through
        // unchanged.
        for (int channel = 0; channel < 3; ++channel)
        {
            EXPECT_NEAR(instance.myColor[channel], 0.21404f, 1e-4f);
        }
        EXPECT_FLOAT_EQ(instance.myColor[3], 0.5f);
        EXPECT_FLOAT_EQ(instance.myClipRectangle[0], 0.1f);
        EXPECT_FLOAT_EQ(instance.myClipRectangle[1], 0.2f);
        EXPECT_FLOAT_EQ(instance.myClipRectangle[2], 0.3f);
        EXPECT_FLOAT_EQ(instance.myClipRectangle[3], 0.4f);
        // The texture rectangle is not copied in order: the input's second and fourth values trade
        // places, so (0, 0, 0.5, 0.25) comes out as (0, 0.25, 0.5, 0).
        EXPECT_FLOAT_EQ(instance.myTextureRectangle[0], 0.0f);
        EXPECT_FLOAT_EQ(instance.myTextureRectangle[1], 0.25f);
        EXPECT_FLOAT_EQ(instance.myTextureRectangle[2], 0.5f);
        EXPECT_FLOAT_EQ(instance.myTextureRectangle[3], 0.0f);
    }

    TEST(SpriteInstanceBuilder, ConvertsEachNewColourEvenAfterARepeatedOne)
    {
        SpriteInstanceBuilder builder;
        SpriteInstance instance{};
        Sprite2DInstanceData sprite = MakeSprite();
        // 0.02 appears twice in a row and is then followed by different values, so the check
        // catches a builder that keeps the previous colour instead of converting the new one;
        // green gets 1 - value so the two channels differ.
        const float values[] = { 0.02f, 0.02f, 1.0f, 0.5f, 0.0f };
        for (const float value : values)
        {
            sprite.myColor = { value, 1.0f - value, value, 1.0f };
            builder.Build(sprite, Matrix4x4(), instance);
            EXPECT_FLOAT_EQ(instance.myColor[0], Vra::SrgbToLinear(value));
            EXPECT_FLOAT_EQ(instance.myColor[1], Vra::SrgbToLinear(1.0f - value));
        }
    }

    TEST(SpriteInstanceBuilder, LinearisesBelowAndAboveTheKnee)
    {
        // 0.04 lies below the sRGB knee and takes the linear segment, a division by 12.92; 0.04045
        // is the knee itself and maps to about 0.0031308; 1 maps to 1.
        EXPECT_FLOAT_EQ(Vra::SrgbToLinear(0.04f), 0.04f / 12.92f);
        EXPECT_NEAR(Vra::SrgbToLinear(0.04045f), 0.0031308f, 1e-6f);
        EXPECT_FLOAT_EQ(Vra::SrgbToLinear(1.0f), 1.0f);
    }

    TEST(SpriteInstanceBuilder, A3DSpriteTakesItsTransformTimesTheStateTransform)
    {
        // The sprite's own transform scales x by 3 and moves x by 1; the state transform moves x
        // by 10 and scales y by 2.
        Vra::Sprite3DInstanceData sprite;
        sprite.myTransform(1, 1) = 3.0f;
        sprite.myTransform(4, 1) = 1.0f;
        Matrix4x4 transform;
        transform(4, 1) = 10.0f;
        transform(2, 2) = 2.0f;

        SpriteInstanceBuilder builder;
        SpriteInstance instance{};
        builder.Build(sprite, transform, instance);

        const Matrix4x4 expected = sprite.myTransform * transform;
        for (int index = 0; index < 16; ++index)
        {
            EXPECT_FLOAT_EQ(instance.myWorld[index], expected[index]) << index;
        }
        // Worked: the sprite's x translation of 1 passes through the state's unit x scale and
        // gains its 10, giving 11 in entry 12, which shows that the sprite transform comes first.
        EXPECT_FLOAT_EQ(instance.myWorld[12], 11.0f);
    }
}
