/*
 * Tests the ability pickup: how its kind number selects a name, where its touch sphere sits, how
 * its sprite bobs and rocks over time, and what touching it does to the player in a PlayerWorld.
 * Collection is checked end to end. In one frame, a bird overlapping one pickup must unlock that
 * kind's ability, enter the third cutscene state, emit 25 feathers and play the Ability sound
 * once. Only the touched pickup may be dropped from the world's list.
 */
#include "../player/PlayerTestSupport.h"

#include "objects/AbilityPickup.h"
#include "player/states/CutsceneState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace PlayerTestSupport;

    struct KindCase
    {
        int myKind;
        const char* myName;
    };

    // gtest finds this overload by argument-dependent lookup and uses it to describe a failing
    // parameter.
    void PrintTo(const KindCase& aCase, std::ostream* anOut)
    {
        *anOut << "kind " << aCase.myKind << " is " << aCase.myName;
    }

    class AbilityKindTest : public testing::TestWithParam<KindCase>
    {
    };

    TEST_P(AbilityKindTest, NamesTheAbilityOfItsKind)
    {
        AbilityPickup pickup;
        // Only the kind argument varies; the position, second vector and radius play no part in
        // the name.
        pickup.Init({}, { 1.0f, 2.0f, 3.0f }, { 4.0f, 5.0f, 6.0f }, 30.0f, GetParam().myKind);
        EXPECT_EQ(pickup.GetName(), GetParam().myName);
    }

    // Any kind outside 1 to 3, including 0 and negative numbers, gives an empty name.
    INSTANTIATE_TEST_SUITE_P(Kinds, AbilityKindTest,
        testing::Values(KindCase{ 1, "Dash" }, KindCase{ 2, "WallJump" }, KindCase{ 3, "DoubleJump" }, KindCase{ 0, "" }, KindCase{ 4, "" },
                        KindCase{ -1, "" }));

    TEST(AbilityPickup, TouchSphereLiesOneRadiusAboveThePosition)
    {
        AbilityPickup pickup;
        pickup.Init({}, { 100.0f, 200.0f, 50.0f }, { 1.0f, 1.0f, 1.0f }, 30.0f, 1);
        // Bounds pack the sphere centre into x, y and z and the radius into w: position y 200 plus
        // radius 30 gives 230.
        EXPECT_EQ(pickup.GetBounds(), CommonUtilities::Vector4(100.0f, 230.0f, 50.0f, 30.0f));
        EXPECT_EQ(pickup.GetSecondVector(), Vector3f(1.0f, 1.0f, 1.0f));
    }

    TEST(AbilityPickup, TheFeatherBobsTenUnitsAndRocksAQuarterRadian)
    {
        AbilityPickup pickup;
        pickup.Init({}, { 100.0f, 200.0f, 50.0f }, { 1.0f, 1.0f, 1.0f }, 30.0f, 1);
        EXPECT_FLOAT_EQ(pickup.GetSprite().myPosition.x, 100.0f);
        // The sprite starts 50 above the position, at y 250, with its x equal to the position's.
        EXPECT_FLOAT_EQ(pickup.GetSprite().myPosition.y, 250.0f);
        EXPECT_FLOAT_EQ(pickup.GetSprite().myRotation, 0.0f);
        EXPECT_FLOAT_EQ(pickup.GetSprite().myPivot.x, 0.5f);
        EXPECT_FLOAT_EQ(pickup.GetSprite().myPivot.y, 0.5f);

        float highest = -1000.0f;
        float lowest = 1000.0f;
        float widest = 0.0f;
        float time = 0.0f;
        // 1000 steps of 0.01 s cover 10 s. That is over two bob periods (2π / 1.5 ≈ 4.19 s) and
        // nearly four rock periods, so both extremes are reached.
        for (int frame = 0; frame < 1000; ++frame)
        {
            pickup.Update(0.01f);
            time += 0.01f;
            const Vra::Sprite2DInstanceData& sprite = pickup.GetSprite();
            // Height follows 250 + 10 sin(1.5 t) and tilt follows 0.25 sin(2.5 t), with t summed
            // from the steps. After the first 0.01 s, the expected y is 250 + 10 sin(0.015), about
            // 250.15.
            ASSERT_NEAR(sprite.myPosition.y, 250.0f + 10.0f * std::sin(time * 1.5f), 1e-3f);
            ASSERT_NEAR(sprite.myRotation, 0.25f * std::sin(time * 2.5f), 1e-4f);
            ASSERT_FLOAT_EQ(sprite.myPosition.x, 100.0f);
            highest = std::max(highest, sprite.myPosition.y);
            lowest = std::min(lowest, sprite.myPosition.y);
            widest = std::max(widest, std::abs(sprite.myRotation));
        }
        EXPECT_NEAR(highest, 260.0f, 1e-2f);
        EXPECT_NEAR(lowest, 240.0f, 1e-2f);
        EXPECT_NEAR(widest, 0.25f, 1e-3f);
    }

    struct CollectCase
    {
        int myKind;
        bool myDash, myWallJump, myDoubleJump;
        Player::Prompt myPrompt;
    };

    void PrintTo(const CollectCase& aCase, std::ostream* anOut)
    {
        *anOut << "kind " << aCase.myKind << " unlocks" << (aCase.myDash ? " dash" : "") << (aCase.myWallJump ? " wall jump" : "")
               << (aCase.myDoubleJump ? " double jump" : "") << ", prompt " << static_cast<int>(aCase.myPrompt);
    }

    class AbilityCollectTest : public testing::TestWithParam<CollectCase>
    {
    };

    TEST_P(AbilityCollectTest, TouchUnlocksPlaysThePowerUpAndRemovesThePickup)
    {
        const CollectCase& collect = GetParam();
        AudioProbe audio({ "Ability" });
        PlayerWorld world({ 0.0f, 0.0f, 0.0f });
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        // Far away one, and one the bird touches: sphere centres 30 + 40 apart.
        world.myAbilityPickups.resize(2);
        world.myAbilityPickups[0].Init({}, { 500.0f, 0.0f, 50.0f }, { 1.0f, 1.0f, 1.0f }, 30.0f, collect.myKind);
        world.myAbilityPickups[1].Init({}, { 70.0f, 10.0f, 50.0f }, { 1.0f, 1.0f, 1.0f }, 30.0f, collect.myKind);
        world.Frame();

        // Only the far pickup at x 500 is left, now at index 0, which shows that removal keeps the
        // untouched entry.
        ASSERT_EQ(world.myAbilityPickups.size(), 1u);
        EXPECT_FLOAT_EQ(world.myAbilityPickups[0].GetPosition().x, 500.0f);
        EXPECT_EQ(world.myPlayer.IsDashUnlocked(), collect.myDash);
        EXPECT_EQ(world.myPlayer.IsWallJumpUnlocked(), collect.myWallJump);
        EXPECT_EQ(world.myPlayer.IsDoubleJumpUnlocked(), collect.myDoubleJump);
        // The cutscene state and the 25 feathers are expected for every kind, kind 0 included, so
        // a touch starts the power-up even when it unlocks nothing.
        EXPECT_EQ(world.State(), "Cutscene 3");
        EXPECT_EQ(world.myPlayer.GetFeathers().size(), 25u);
        EXPECT_EQ(audio.Plays("Ability"), 1u);
        // Kind 0 has no prompt of its own, and its case carries Prompt::Dash only to fill the
        // field, so the prompt counter is checked for kinds 1 to 3 alone.
        if (collect.myKind >= 1 && collect.myKind <= 3)
        {
            EXPECT_EQ(world.myPlayer.GetPromptCounter(collect.myPrompt), 1);
        }
        // The power-up lasts 1.4 s, then the bird stands again.
        world.Run(1.45f);
        EXPECT_EQ(world.State(), "Idle");
    }

    INSTANTIATE_TEST_SUITE_P(Kinds, AbilityCollectTest,
        testing::Values(CollectCase{ 1, true, false, false, Player::Prompt::Dash }, CollectCase{ 2, false, true, false, Player::Prompt::WallJump },
                        CollectCase{ 3, false, false, true, Player::Prompt::DoubleJump }, CollectCase{ 0, false, false, false, Player::Prompt::Dash }));

    // Places the pickup 0.01 further out than in the collect test, which pins the touch check
    // close to its edge.
    TEST(AbilityPickup, APickupJustOutOfReachStays)
    {
        PlayerWorld world({ 0.0f, 0.0f, 0.0f });
        world.myAbilityPickups.resize(1);
        // Sphere centres 70.01 apart in x.
        world.myAbilityPickups[0].Init({}, { 70.01f, 10.0f, 50.0f }, { 1.0f, 1.0f, 1.0f }, 30.0f, 1);
        world.myPlayer.SetPosition({ 0.0f, 0.0f, 50.0f });
        // Runs the collision check alone rather than a whole frame.
        world.myPlayer.CheckCollision();
        EXPECT_EQ(world.myAbilityPickups.size(), 1u);
        EXPECT_FALSE(world.myPlayer.IsDashUnlocked());
    }
}
