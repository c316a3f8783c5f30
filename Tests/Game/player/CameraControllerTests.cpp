/*
 * Checks the camera controller's defaults, how it eases toward a target, how it clamps to the
 * camera area, and its shake. Each test builds a fresh controller and gives it settings through
 * SetSettings in this order: follow speed, look-ahead, third setting, half view width, half view
 * height, min x, min y, max x, max y. It then drives Update with a step and a target. The
 * parameterized suites keep their cases in EaseCase and BoundsCase, and each has a PrintTo so a
 * failure names its case.
 */
#include "player/CameraController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using CommonUtilities::Vector3f;

    // A camera area far larger than any target of these tests.
    void SetWideBounds(CameraController& aController, float aFollowSpeed = 5.0f)
    {
        // Bounds of ±100000 keep the clamp out of reach, so the position comes only from easing
        // and shaking. The area is far wider than 100, so clamping and shaking both stay enabled.
        aController.SetSettings(aFollowSpeed, 2.0f, 3.0f, 800.0f, 450.0f, -100000.0f, -100000.0f, 100000.0f, 100000.0f);
    }

    // Pins what a default-constructed controller holds; the other tests override these values
    // through SetSettings.
    TEST(CameraController, StartsWithTheDefaults)
    {
        const CameraController controller;
        EXPECT_EQ(controller.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(controller.GetFollowSpeed(), 5.0f);
        EXPECT_FLOAT_EQ(controller.GetLookAheadDistance(), 2.0f);
        EXPECT_FLOAT_EQ(controller.GetThirdSetting(), 3.0f);
        EXPECT_FLOAT_EQ(controller.GetHalfViewWidth(), 800.0f);
        EXPECT_FLOAT_EQ(controller.GetHalfViewHeight(), 450.0f);
        EXPECT_FLOAT_EQ(controller.GetBoundsMinX(), -1000.0f);
        EXPECT_FLOAT_EQ(controller.GetBoundsMinY(), -200.0f);
        EXPECT_FLOAT_EQ(controller.GetBoundsMaxX(), 1000.0f);
        EXPECT_FLOAT_EQ(controller.GetBoundsMaxY(), 1000.0f);
    }

    struct EaseCase
    {
        float myDeltaTime;
        float myFollowSpeed;
        float myExpectedFraction;
    };

    // Lets gtest print a failing case by its numbers instead of raw bytes.
    void PrintTo(const EaseCase& aCase, std::ostream* anOut)
    {
        *anOut << "step " << aCase.myDeltaTime << ", follow speed " << aCase.myFollowSpeed << ": fraction " << aCase.myExpectedFraction;
    }

    class CameraEaseTest : public testing::TestWithParam<EaseCase>
    {
    };

    // The fraction moved is step times follow speed, clamped to [0, 1], and it applies on every
    // axis including z. Step 0.1 at speed 5 gives 0.5, so x goes from 100 to 600 on its way to
    // 1100. Step 0.3 gives 1.5, clamped to a full jump. Speed -1 gives -0.1, clamped to no move.
    TEST_P(CameraEaseTest, CoversTheFrameTimesFollowSpeedOfTheDistanceAtMostAll)
    {
        CameraController controller;
        SetWideBounds(controller, GetParam().myFollowSpeed);
        controller.SetPosition({ 100.0f, 200.0f, -1000.0f });
        controller.Update(GetParam().myDeltaTime, { 1100.0f, -800.0f, -500.0f });
        const float fraction = GetParam().myExpectedFraction;
        EXPECT_NEAR(controller.GetPosition().x, 100.0f + 1000.0f * fraction, 1e-3f);
        EXPECT_NEAR(controller.GetPosition().y, 200.0f - 1000.0f * fraction, 1e-3f);
        EXPECT_NEAR(controller.GetPosition().z, -1000.0f + 500.0f * fraction, 1e-3f);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, CameraEaseTest,
        testing::Values(EaseCase{ 0.01f, 5.0f, 0.05f }, EaseCase{ 0.1f, 5.0f, 0.5f }, EaseCase{ 0.2f, 5.0f, 1.0f },
                        EaseCase{ 0.3f, 5.0f, 1.0f }, EaseCase{ 0.1f, 2.0f, 0.2f }, EaseCase{ 0.0f, 5.0f, 0.0f },
                        EaseCase{ 0.1f, -1.0f, 0.0f }));

    struct BoundsCase
    {
        Vector3f myTarget;
        float myMinX, myMinY, myMaxX, myMaxY;
        Vector3f myExpected;
    };

    void PrintTo(const BoundsCase& aCase, std::ostream* anOut)
    {
        *anOut << "target (" << aCase.myTarget.x << ", " << aCase.myTarget.y << ") in [" << aCase.myMinX << ", " << aCase.myMaxX << "] x ["
               << aCase.myMinY << ", " << aCase.myMaxY << "] -> (" << aCase.myExpected.x << ", " << aCase.myExpected.y << ")";
    }

    class CameraBoundsTest : public testing::TestWithParam<BoundsCase>
    {
    };

    // A 0.3 step at speed 5 jumps straight to the target, so only the clamp shapes the result.
    // Each axis is held between min plus the half view and max minus the half view: x in [-1000 +
    // 800, 3000 - 800] = [-200, 2200]. For the narrow area the x limits are 800 and -300, and the
    // result is -300. Only the area's width decides whether to clamp: the 110-by-0 case still
    // clamps y to 0 - 450.
    TEST_P(CameraBoundsTest, KeepsTheViewInsideTheArea)
    {
        const BoundsCase& testCase = GetParam();
        CameraController controller;
        controller.SetSettings(5.0f, 2.0f, 3.0f, 800.0f, 450.0f, testCase.myMinX, testCase.myMinY, testCase.myMaxX, testCase.myMaxY);
        controller.SetPosition(testCase.myTarget);
        controller.Update(0.3f, testCase.myTarget);
        EXPECT_FLOAT_EQ(controller.GetPosition().x, testCase.myExpected.x);
        EXPECT_FLOAT_EQ(controller.GetPosition().y, testCase.myExpected.y);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, CameraBoundsTest,
        testing::Values(
            // Inside: unchanged.
            BoundsCase{ { 0.0f, 100.0f, 0.0f }, -1000.0f, -1000.0f, 1000.0f, 1000.0f, { 0.0f, 100.0f, 0.0f } },
            // Beyond the right and top bounds: the view's edge sits on the bound.
            BoundsCase{ { 5000.0f, 5000.0f, 0.0f }, -1000.0f, -200.0f, 3000.0f, 2000.0f, { 2200.0f, 1550.0f, 0.0f } },
            // Beyond the left and bottom bounds.
            BoundsCase{ { -5000.0f, -5000.0f, 0.0f }, -1000.0f, -200.0f, 3000.0f, 2000.0f, { -200.0f, 250.0f, 0.0f } },
            // An area narrower than the view: the upper bound wins.
            BoundsCase{ { 0.0f, 0.0f, 0.0f }, 0.0f, 0.0f, 500.0f, 300.0f, { -300.0f, -150.0f, 0.0f } },
            // 110 wide still clamps; 100 wide does not.
            BoundsCase{ { 0.0f, 0.0f, 0.0f }, 0.0f, 0.0f, 110.0f, 0.0f, { -690.0f, -450.0f, 0.0f } },
            BoundsCase{ { 5000.0f, -5000.0f, 0.0f }, 0.0f, 0.0f, 100.0f, 0.0f, { 5000.0f, -5000.0f, 0.0f } },
            // The width counts whichever way round the bounds are given.
            BoundsCase{ { 0.0f, 0.0f, 0.0f }, 100.0f, 0.0f, 0.0f, 0.0f, { 0.0f, 0.0f, 0.0f } }));

    // Shake takes a duration, then a magnitude, and adds an offset whose x-y length equals the
    // magnitude, with z untouched. Elapsed time is checked against the duration before the step is
    // added. So a 0.2 shake with 0.3 steps shows on one frame only, and elapsed then stays at 0.3
    // instead of growing every frame.
    TEST(CameraController, ShakeOffsetsByTheMagnitudeUntilItsDurationHasPassed)
    {
        CameraController controller;
        SetWideBounds(controller);
        const Vector3f rest(300.0f, 400.0f, -1000.0f);
        controller.Shake(0.2f, 2.0f);
        int shakenFrames = 0;
        for (int frame = 0; frame < 10; ++frame)
        {
            // Jumping straight to the target each frame leaves only the shake's offset.
            controller.SetPosition(rest);
            controller.Update(0.3f, rest);
            const Vector3f offset = controller.GetPosition() - rest;
            const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
            if (length > 0.0f)
            {
                EXPECT_NEAR(length, 2.0f, 1e-4f);
                EXPECT_FLOAT_EQ(offset.z, 0.0f);
                ++shakenFrames;
            }
        }
        // Elapsed 0, 0.3: only the first frame starts below the duration.
        EXPECT_EQ(shakenFrames, 1);
        EXPECT_FLOAT_EQ(controller.GetShakeElapsed(), 0.3f);
    }

    // The offset goes into the stored position rather than being kept aside. After a zero-duration
    // Shake ends the shake, a 0.1 step at speed 5 eases halfway back to the origin and halves the
    // offset.
    TEST(CameraController, ShakeOffsetStaysInThePositionAndEasesAway)
    {
        CameraController controller;
        SetWideBounds(controller);
        controller.Shake(1.0f, 5.0f);
        controller.Update(0.1f, { 0.0f, 0.0f, 0.0f });
        const Vector3f shaken = controller.GetPosition();
        EXPECT_NEAR(std::sqrt(shaken.x * shaken.x + shaken.y * shaken.y), 5.0f, 1e-4f);
        controller.Shake(0.0f, 5.0f);
        controller.Update(0.1f, { 0.0f, 0.0f, 0.0f });
        EXPECT_NEAR(controller.GetPosition().x, shaken.x * 0.5f, 1e-4f);
        EXPECT_NEAR(controller.GetPosition().y, shaken.y * 0.5f, 1e-4f);
    }

    // A zero duration gives no offset. An area only 100 wide, which also switches off clamping,
    // switches off the shake entirely and leaves its elapsed time at zero.
    TEST(CameraController, NoShakeWithZeroDurationOrANarrowArea)
    {
        CameraController still;
        SetWideBounds(still);
        still.Shake(0.0f, 50.0f);
        still.Update(0.3f, { 10.0f, 20.0f, 0.0f });
        EXPECT_EQ(still.GetPosition(), Vector3f(10.0f, 20.0f, 0.0f));

        CameraController narrow;
        narrow.SetSettings(5.0f, 2.0f, 3.0f, 800.0f, 450.0f, 0.0f, 0.0f, 100.0f, 100.0f);
        narrow.Shake(1.0f, 50.0f);
        narrow.Update(0.3f, { 10.0f, 20.0f, 0.0f });
        EXPECT_EQ(narrow.GetPosition(), Vector3f(10.0f, 20.0f, 0.0f));
        EXPECT_FLOAT_EQ(narrow.GetShakeElapsed(), 0.0f);
    }
}
