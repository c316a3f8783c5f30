/*
 * Tests the icicle system, which holds every icicle loaded from a scene object in numbered slots
 * and updates them all against the player on each step. LoadIcicle builds an O_FallingIce object
 * from scaled sprite and trigger/hitbox properties. PlaceBird puts the player so that its camera
 * target lands on a chosen point. The tests step Update at 1/128 s to walk an icicle through its
 * states: idle, triggered (shaking while its timer counts down the drop delay), then falling until
 * it hits the bird or a wall or runs out of time. Removal is checked to move the last slot into
 * the gap.
 */
#include "../player/PlayerTestSupport.h"

#include "objects/IcicleSystem.h"

#include "properties/CopyOnWriteWrapper.h"
#include "properties/PropertyType.h"
#include "properties/PropertyTypes.h"
#include "properties/SceneSprite.h"
#include "scene/SceneObject.h"
#include "stringRegistry/StringRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace PlayerTestSupport;

    // A power-of-two step is exact in float, so counts such as 0.5 / step = 64 come out whole.
    constexpr float TIME_STEP = 1.0f / 128.0f;

    // The defaults are the values the load test reads back. Trigger and Hitbox come out in
    // hundred-unit steps: Trigger gives a half width of 100 and a height of 400, and Hitbox gives
    // a half width of 30 and a height of 100.
    struct IcicleSettings
    {
        float myDropDelay = 0.5f;
        float myGravity = 2000.0f;
        Vra::Vector2<float> myTrigger{ 2.0f, 4.0f };
        Vra::Vector2<float> myHitbox{ 0.3f, 1.0f };
    };

    template <typename T>
    Vra::PropertyDefinition Property(std::string_view aName, const T& aValue)
    {
        // Builds a named, typed property, interning the name through the string registry, the form
        // in which Load receives each setting.
        Vra::PropertyDefinition property;
        property.myName = Vra::StringRegistry::RegisterOrGet(aName);
        property.myType = &Vra::PropertyType<T>::Get();
        property.myValue = Vra::PropertyValue::Make(aValue);
        return property;
    }

    void LoadIcicle(IcicleSystem& aSystem, const Vector3f& aTop, const IcicleSettings& someSettings = {})
    {
        Vra::SceneObject object;
        object.myName = "O_FallingIce";
        object.myTranslation = { aTop.x, aTop.y, aTop.z };
        // The scale multiplies the sprite size: 50 × 2 = 100 wide and 100 × 3 = 300 tall.
        object.myScale = { 2.0f, 3.0f, 1.0f };
        Vra::CopyOnWriteWrapper<Vra::SceneSprite> sprite;
        sprite.GetMutable().mySize = { 50.0f, 100.0f };
        sprite.GetMutable().myPivot = { 0.5f, 0.0f };
        aSystem.Load(object, { Property("DropDelay", someSettings.myDropDelay), Property("Gravity", someSettings.myGravity),
                               Property("Trigger", someSettings.myTrigger), Property("Hitbox", someSettings.myHitbox),
                               Property("Sprite", sprite) });
    }

    // The bird with its camera target point at aTarget.
    void PlaceBird(PlayerWorld& aWorld, const Vector3f& aTarget)
    {
        // Puts the player 40 below the point, so the camera target falls on aTarget.
        aWorld.myPlayer.SetPosition(aTarget - Vector3f(0.0f, 40.0f, 0.0f));
    }

    // Lies outside every trigger box used in these tests.
    const Vector3f FAR_AWAY{ 5000.0f, 5000.0f, 50.0f };

    TEST(IcicleSystem, LoadReadsTheSettingsInHundredUnitSteps)
    {
        IcicleSystem icicles;
        LoadIcicle(icicles, { 10.0f, 500.0f, 0.0f });
        ASSERT_EQ(icicles.GetCount(), 1u);
        EXPECT_FLOAT_EQ(icicles.GetDropDelay(), 0.5f);
        EXPECT_FLOAT_EQ(icicles.GetGravity(), 2000.0f);
        EXPECT_FLOAT_EQ(icicles.GetTriggerHalfWidth(), 100.0f);
        EXPECT_FLOAT_EQ(icicles.GetTriggerHeight(), 400.0f);
        EXPECT_FLOAT_EQ(icicles.GetHitHalfWidth(), 30.0f);
        EXPECT_FLOAT_EQ(icicles.GetHitHeight(), 100.0f);
        EXPECT_FALSE(icicles.IsTriggered(0));
        EXPECT_FALSE(icicles.IsFalling(0));
        EXPECT_FLOAT_EQ(icicles.GetTimer(0), 0.0f);
        EXPECT_FLOAT_EQ(icicles.GetVelocity(0), 0.0f);
        // The sprite, 100 by 300 after the object's scale, hangs from its top centre.
        const Vra::Matrix4x4& transform = icicles.GetSprite(0).myTransform;
        EXPECT_FLOAT_EQ(transform(1, 1), 100.0f);
        EXPECT_FLOAT_EQ(transform(2, 2), 300.0f);
        // Translation (4,1) is the sprite's left edge: top-centre x of 10 minus half of the 100
        // width.
        EXPECT_FLOAT_EQ(transform(4, 1), 10.0f - 50.0f);
        EXPECT_FLOAT_EQ(transform(4, 2), 500.0f);
    }

    TEST(IcicleSystem, ShakesOnceTheBirdComesUnderAndFallsEvenIfItLeaves)
    {
        PlayerWorld world;
        IcicleSystem icicles;
        LoadIcicle(icicles, { 0.0f, 500.0f, 0.0f });
        float time = 0.0f;

        // The reach box spans y 100 to 500; 50 units below it is still out of reach.
        PlaceBird(world, { 0.0f, 49.0f, 50.0f });
        icicles.Update(world.myPlayer, TIME_STEP, time += TIME_STEP);
        EXPECT_FALSE(icicles.IsTriggered(0));
        // One unit higher than the previous spot, the icicle triggers, and its timer starts at the
        // full 0.5 s drop delay.
        PlaceBird(world, { 0.0f, 50.0f, 50.0f });
        icicles.Update(world.myPlayer, TIME_STEP, time += TIME_STEP);
        ASSERT_TRUE(icicles.IsTriggered(0));
        EXPECT_FLOAT_EQ(icicles.GetTimer(0), 0.5f);

        // The bird leaves at once, yet a triggered icicle must keep counting down and fall anyway.
        PlaceBird(world, FAR_AWAY);
        int shakingFrames = 0;
        bool shook = false;
        while (icicles.IsTriggered(0) && shakingFrames < 1000)
        {
            icicles.Update(world.myPlayer, TIME_STEP, time += TIME_STEP);
            ++shakingFrames;
            shook = shook || std::abs(icicles.GetShakeAngle(0)) > 0.1f;
            // The shake never exceeds ten times the drop delay, 10 × 0.5 = 5.
            EXPECT_LE(std::abs(icicles.GetShakeAngle(0)), 10.0f * 0.5f);
        }
        EXPECT_TRUE(shook);
        // 0.5 s at 1/128 s is 64 steps, plus one more step before the icicle leaves the triggered
        // state.
        EXPECT_EQ(shakingFrames, static_cast<int>(0.5f / TIME_STEP) + 1);
        ASSERT_TRUE(icicles.IsFalling(0));
        // Falling resets the timer to 5, the lifetime after which an unobstructed fall breaks.
        EXPECT_FLOAT_EQ(icicles.GetTimer(0), 5.0f);
        EXPECT_FLOAT_EQ(icicles.GetShakeAngle(0), 0.0f);
        const Vra::Matrix4x4& transform = icicles.GetSprite(0).myTransform;
        EXPECT_FLOAT_EQ(transform(1, 1), 100.0f) << "upright again, its size kept";
        // A zero off-diagonal shows the shake rotation was cleared once the icicle began to fall.
        EXPECT_NEAR(transform(1, 2), 0.0f, 1e-5f);
    }

    TEST(IcicleSystem, NoDelayFallsOnTheFrameAfterTheTrigger)
    {
        PlayerWorld world;
        IcicleSystem icicles;
        IcicleSettings settings;
        settings.myDropDelay = 0.0f;
        LoadIcicle(icicles, { 0.0f, 500.0f, 0.0f }, settings);
        PlaceBird(world, { 0.0f, 300.0f, 50.0f });
        icicles.Update(world.myPlayer, TIME_STEP, 1.0f);
        EXPECT_TRUE(icicles.IsTriggered(0));
        PlaceBird(world, FAR_AWAY);
        icicles.Update(world.myPlayer, TIME_STEP, 1.1f);
        // With no delay, the step after the trigger starts the fall but does not move the icicle
        // yet; it moves on the step after that.
        EXPECT_TRUE(icicles.IsFalling(0));
        EXPECT_FLOAT_EQ(icicles.GetPosition(0).y, 500.0f);
        icicles.Update(world.myPlayer, TIME_STEP, 1.2f);
        EXPECT_LT(icicles.GetPosition(0).y, 500.0f);
    }

    TEST(IcicleSystem, AFallThatMissesEverythingBreaksAfterFiveSeconds)
    {
        AudioProbe audio({ "Icicle_Break" });
        PlayerWorld world;
        IcicleSystem icicles;
        IcicleSettings settings;
        settings.myDropDelay = 0.0f;
        // With gravity 10, five seconds of falling cover only about 0.5 × 10 × 5² = 125 units. No
        // bird or wall is in the way, so only the lifetime can end the fall.
        settings.myGravity = 10.0f;
        LoadIcicle(icicles, { 0.0f, 500.0f, 0.0f }, settings);
        PlaceBird(world, { 0.0f, 300.0f, 50.0f });
        icicles.Update(world.myPlayer, TIME_STEP, 0.0f);
        PlaceBird(world, FAR_AWAY);
        icicles.Update(world.myPlayer, TIME_STEP, 0.0f);
        ASSERT_TRUE(icicles.IsFalling(0));
        int frames = 0;
        while (icicles.GetCount() == 1 && frames < 2000)
        {
            icicles.Update(world.myPlayer, TIME_STEP, 0.0f);
            ++frames;
        }
        // 5 / (1/128) = 640 steps, counted from the step after the fall began.
        EXPECT_EQ(frames, static_cast<int>(5.0f / TIME_STEP));
        EXPECT_EQ(icicles.GetCount(), 0u);
        EXPECT_FALSE(world.myPlayer.IsHazardHit());
        EXPECT_EQ(audio.Plays("Icicle_Break"), 1u);
    }

    TEST(IcicleSystem, FallingIcicleKillsTheBirdItHitsAndBreaks)
    {
        PlayerWorld world;
        IcicleSystem icicles;
        LoadIcicle(icicles, { 0.0f, 500.0f, 0.0f });
        // A target at y 200 is inside the trigger box and in the icicle's path, so after the 0.5 s
        // delay the fall reaches the bird.
        PlaceBird(world, { 0.0f, 200.0f, 50.0f });
        // The loop stops as soon as the icicle is removed; 1000 steps, about 7.8 s, is only a cap.
        for (int frame = 0; frame < 1000 && icicles.GetCount() == 1; ++frame)
        {
            icicles.Update(world.myPlayer, TIME_STEP, 0.0f);
        }
        EXPECT_EQ(icicles.GetCount(), 0u);
        EXPECT_TRUE(world.myPlayer.IsHazardHit());
    }

    TEST(IcicleSystem, FallingIcicleBreaksOnAWall)
    {
        PlayerWorld world;
        CollisionSet walls;
        // A single wall box from (-500, -100, 0) to (500, 0, 100), whose top face lies at y 0,
        // under the icicle at x 300.
        walls.SetWallBoxes({ { { -500.0f, -100.0f, 0.0f }, { 500.0f, 0.0f, 100.0f } } });
        IcicleSystem icicles;
        // The set is passed by address; walls is declared first, so it stays in scope through
        // every Update.
        icicles.SetCollisionSet(&walls);
        IcicleSettings settings;
        settings.myDropDelay = 0.0f;
        LoadIcicle(icicles, { 300.0f, 500.0f, 0.0f }, settings);
        // Triggered from the side, then the bird goes away.
        PlaceBird(world, { 300.0f, 400.0f, 50.0f });
        icicles.Update(world.myPlayer, TIME_STEP, 0.0f);
        PlaceBird(world, FAR_AWAY);
        float lowestTip = 1000.0f;
        for (int frame = 0; frame < 1000 && icicles.GetCount() == 1; ++frame)
        {
            // The tip is read before each update, so the last value kept is its height just before
            // the step that broke it.
            lowestTip = icicles.GetPosition(0).y - icicles.GetHitHeight();
            icicles.Update(world.myPlayer, TIME_STEP, 0.0f);
        }
        EXPECT_EQ(icicles.GetCount(), 0u);
        EXPECT_FALSE(world.myPlayer.IsHazardHit());
        // Its tip came down to the wall's top, no further than one step past it.
        EXPECT_LT(lowestTip, 60.0f);
        EXPECT_GT(lowestTip, -20.0f);
    }

    struct RemoveCase
    {
        // The slot to remove, and the x of each remaining slot in order afterwards.
        std::size_t myRemoved;
        std::vector<float> myExpectedX;
    };

    void PrintTo(const RemoveCase& aCase, std::ostream* anOut)
    {
        *anOut << "remove " << aCase.myRemoved << ", then x";
        for (const float x : aCase.myExpectedX)
        {
            *anOut << " " << x;
        }
    }

    class IcicleRemoveTest : public testing::TestWithParam<RemoveCase>
    {
    };

    TEST_P(IcicleRemoveTest, MovesTheLastIntoTheGap)
    {
        PlayerWorld world;
        IcicleSystem icicles;
        for (float x : { 0.0f, 1000.0f, 2000.0f, 3000.0f })
        {
            LoadIcicle(icicles, { x, 500.0f, 0.0f });
        }
        // Only the second one shakes, so its state shows where it went.
        PlaceBird(world, { 1000.0f, 300.0f, 50.0f });
        icicles.Update(world.myPlayer, TIME_STEP, 0.0f);

        icicles.Remove(GetParam().myRemoved);
        ASSERT_EQ(icicles.GetCount(), GetParam().myExpectedX.size());
        for (std::size_t index = 0; index < icicles.GetCount(); ++index)
        {
            const float x = icicles.GetPosition(index).x;
            EXPECT_FLOAT_EQ(x, GetParam().myExpectedX[index]) << "slot " << index;
            // The triggered flag moves with its icicle, so only the slot now holding x 1000
            // reports it.
            EXPECT_EQ(icicles.IsTriggered(index), x == 1000.0f);
            // The sprite moves with the slot too, and its left edge stays 50 left of the icicle's
            // x.
            EXPECT_FLOAT_EQ(icicles.GetSprite(index).myTransform(4, 1), x - 50.0f);
        }
    }

    // Removing the last slot just shrinks the list. Removing slot 1 or 0 moves the icicle at x
    // 3000 into that slot and leaves the others where they were.
    INSTANTIATE_TEST_SUITE_P(Cases, IcicleRemoveTest,
        testing::Values(RemoveCase{ 3, { 0.0f, 1000.0f, 2000.0f } }, RemoveCase{ 1, { 0.0f, 3000.0f, 2000.0f } },
                        RemoveCase{ 0, { 3000.0f, 1000.0f, 2000.0f } }));

    TEST(IcicleSystem, EulerDegreesGiveTheRotatedAxesAsRows)
    {
        // The result is a Matrix4x4 whose rows are the rotated axes: 90° about z sends x to row
        // (0, 1) and y to row (-1, 0).
        const Vra::Matrix4x4 quarter = EulerDegreesToQuaternion(0.0f, 0.0f, 90.0f);
        EXPECT_NEAR(quarter(1, 1), 0.0f, 1e-6f);
        EXPECT_NEAR(quarter(1, 2), 1.0f, 1e-6f);
        EXPECT_NEAR(quarter(2, 1), -1.0f, 1e-6f);
        EXPECT_NEAR(quarter(2, 2), 0.0f, 1e-6f);
        EXPECT_NEAR(quarter(3, 3), 1.0f, 1e-6f);
        const Vra::Matrix4x4 identity = EulerDegreesToQuaternion(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(identity, Vra::Matrix4x4());
        // 90° about y sends x to -z in row 1 and z to +x in row 3.
        const Vra::Matrix4x4 aboutY = EulerDegreesToQuaternion(0.0f, 90.0f, 0.0f);
        EXPECT_NEAR(aboutY(1, 3), -1.0f, 1e-6f);
        EXPECT_NEAR(aboutY(3, 1), 1.0f, 1e-6f);
    }
}
