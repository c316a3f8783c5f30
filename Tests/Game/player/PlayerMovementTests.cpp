/*
 * Drives the bird through a PlayerWorld from the test support, frame by frame, pressing and
 * releasing keys and checking position, velocity and state name against values worked out from the
 * default tuning. Each test builds its own world; most add a floor and call Settle before pressing
 * anything, so the bird starts grounded and at rest. A frame is split into steps of Player::STEP,
 * so several expectations count steps rather than frames, or allow a frame or two of slack.
 * Parameterised suites run the same checks across frame lengths, starting speeds, dash refusals
 * and unusable frame times.
 */
#include "PlayerTestSupport.h"

#include "player/states/DashState.h"
#include "player/states/JumpState.h"
#include "player/states/WalkState.h"
#include "player/states/WallJumpState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

namespace
{
    using namespace PlayerTestSupport;

    // Default-built tuning; every expected value here comes from its fields, so the tests follow
    // its defaults rather than fixed numbers, except where a test pins a result such as 400 or
    // -1000.
    const PlayerTuning TUNING;

    // The highest point of a jump and the time it took, measured from the press.
    struct Apex
    {
        // Rise above the settled ground position, in world units.
        float myHeight = 0.0f;
        // Seconds after the press frame; the press frame itself counts as zero.
        float myTime = 0.0f;
    };

    // Settles on a wide floor, presses jump for one frame, releases it straight away unless aHold,
    // then runs frames while the state is still "Jump", keeping the highest point seen. The
    // 1000-frame cap stops a jump that never ends from hanging the test; the closing expectation
    // then fails.
    Apex MeasureJump(bool aHold, float aDeltaTime)
    {
        PlayerWorld world;
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        EXPECT_TRUE(world.Settle());
        // Heights are taken relative to this, so the floor's height and the player's origin drop
        // out.
        const float ground = world.myPlayer.GetPosition().y;
        world.Down(KEY_JUMP);
        world.Frame(aDeltaTime);
        EXPECT_EQ(world.State(), "Jump");
        // The release comes after the press frame, so a tap still gets the minimum jump time.
        if (!aHold)
        {
            world.Up(KEY_JUMP);
        }
        Apex apex;
        // Only a new high replaces the apex, so a bird that never rises returns zero height and
        // zero time.
        for (int frame = 1; frame < 1000 && world.State() == "Jump"; ++frame)
        {
            world.Frame(aDeltaTime);
            const float height = world.myPlayer.GetPosition().y - ground;
            if (height > apex.myHeight)
            {
                apex = { height, static_cast<float>(frame) * aDeltaTime };
            }
        }
        // The jump is expected to hand over to "Fall" at or after its top, not to land directly.
        EXPECT_EQ(world.State(), "Fall");
        return apex;
    }

    TEST(PlayerMovement, HeldJumpKeepsTheJumpSpeedForTheLongestHoldThenFallsUnderGravity)
    {
        const float v = TUNING.myJumpVelocity;
        const float g = TUNING.myGravity;
        const Apex apex = MeasureJump(true, DT);
        // Closed form: v for the hold, then a parabola under g.
        EXPECT_NEAR(apex.myHeight, v * TUNING.myMaxJumpHoldTime + v * v / (2.0f * g), v * DT);
        // The apex is only seen at frame ends, hence two frames of slack on the time.
        EXPECT_NEAR(apex.myTime, TUNING.myMaxJumpHoldTime + v / g, 2.0f * DT);
    }

    TEST(PlayerMovement, TappedJumpRisesForTheShortestJumpThenFallsThreeTimesAsFast)
    {
        const float v = TUNING.myJumpVelocity;
        const float cutGravity = TUNING.myGravity * TUNING.myReleaseGravityFactor;
        const Apex apex = MeasureJump(false, DT);
        // The shortest jump ends on the first frame at or past 0.05 s.
        const float shortest = std::ceil(TUNING.myMinJumpTime / DT) * DT;
        // Even a tap must rise at least the minimum jump time at full jump speed.
        EXPECT_GE(apex.myHeight, v * TUNING.myMinJumpTime);
        EXPECT_NEAR(apex.myHeight, v * shortest + v * v / (2.0f * cutGravity), v * DT);
        EXPECT_NEAR(apex.myTime, shortest + v / cutGravity, 2.0f * DT);
        // A fresh world is built for the held jump, so the two measurements share nothing.
        EXPECT_LT(apex.myHeight, MeasureJump(true, DT).myHeight / 3.0f);
    }

    // A running jump held for a second, then a second without keys, in frames of aFrameTime:
    // where the bird is at the end of each second.
    std::pair<Vector3f, Vector3f> HeldRunningJump(float aFrameTime)
    {
        // Holds right and jump together for one second in frames of aFrameTime, releases both,
        // then runs another second with no keys. Returns the position after each second.
        PlayerWorld world;
        world.AddFloor(-1000.0f, 10000.0f, 0.0f);
        EXPECT_TRUE(world.Settle());
        // Rounded, so 1 / aFrameTime that lands a hair under a whole number still counts that many
        // frames; 0.25 gives 4.
        const int frames = static_cast<int>(std::lround(1.0f / aFrameTime));
        world.Down(KEY_RIGHT);
        world.Down(KEY_JUMP);
        world.Run(1.0f, aFrameTime);
        EXPECT_NE(world.State(), "Idle");
        const Vector3f held = world.myPlayer.GetPosition();
        world.Up(KEY_RIGHT);
        world.Up(KEY_JUMP);
        for (int frame = 0; frame < frames; ++frame)
        {
            world.Frame(aFrameTime);
        }
        return { held, world.myPlayer.GetPosition() };
    }

    // Parameter is a frame length in seconds.
    class FrameTimeTest : public testing::TestWithParam<float>
    {
    };

    // The reference run uses frames of exactly one step. Agreement within 0.01 units at both
    // checkpoints means splitting a frame into steps, including frames that end partway through a
    // step, gives the same path.
    TEST_P(FrameTimeTest, AHeldRunningJumpTakesTheSamePathAsInFramesOfOneStep)
    {
        const auto [held, after] = HeldRunningJump(GetParam());
        const auto [heldInSteps, afterInSteps] = HeldRunningJump(Player::STEP);
        EXPECT_NEAR(held.x, heldInSteps.x, 1e-2f);
        EXPECT_NEAR(held.y, heldInSteps.y, 1e-2f);
        EXPECT_NEAR(after.x, afterInSteps.x, 1e-2f);
        EXPECT_NEAR(after.y, afterInSteps.y, 1e-2f);
        // A full jump: up the whole held rise and the parabola after it, and down again.
        EXPECT_GT(heldInSteps.y, 150.0f);
        // After a second with no keys the bird is back on the floor, whose top is at y 0.
        EXPECT_NEAR(afterInSteps.y, 0.0f, 1e-2f);
    }

    // Frames of whole steps, frames that end between steps, and the longest frame.
    INSTANTIATE_TEST_SUITE_P(FrameTimes, FrameTimeTest,
        testing::Values(1.0f / 128.0f, 1.0f / 64.0f, 1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 15.0f, 0.25f, Player::MAX_FRAME_TIME));

    TEST(PlayerMovement, RunReachesTheMaximumSpeedAtAccelerationLessDeceleration)
    {
        PlayerWorld world;
        world.AddFloor(-1000.0f, 10000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        world.Down(KEY_RIGHT);
        // The walk starts in the first step of the press's frame and runs from the second on.
        const float netAcceleration = TUNING.myAcceleration - TUNING.myDeceleration;
        // Speed at the end of step aStep. Step 1 only starts the walk, so net acceleration works
        // for aStep - 1 steps: speedAfter(1) is 0, speedAfter(3) is two steps' worth, and the
        // result never exceeds the maximum.
        const auto speedAfter = [&](int aStep) {
            return std::min(netAcceleration * Player::STEP * static_cast<float>(aStep - 1), TUNING.myMaxSpeed);
        };
        // Rounded because DT / STEP may not divide exactly in floating point.
        const int stepsPerFrame = static_cast<int>(std::lround(DT / Player::STEP));
        int step = 0;
        // Each frame is checked against a step-by-step model, keeping a running step count across
        // frames.
        for (int update = 1; update <= 40; ++update)
        {
            const float x = world.myPlayer.GetPosition().x;
            world.Frame();
            ASSERT_EQ(world.State(), "Walk");
            float distance = 0.0f;
            for (int frameStep = 0; frameStep < stepsPerFrame; ++frameStep)
            {
                // Each step moves the bird by the speed it ends that step with, so a frame's
                // distance is the sum of its steps' end speeds times STEP.
                distance += speedAfter(++step) * Player::STEP;
            }
            ASSERT_NEAR(world.myPlayer.GetVelocity().x, speedAfter(step), 1e-3f) << "update " << update;
            ASSERT_NEAR(world.myPlayer.GetPosition().x - x, distance, 1e-3f) << "update " << update;
        }
        // Forty frames are enough to reach the cap, which this pins at 400.
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().x, 400.0f);
        EXPECT_FALSE(world.myPlayer.IsFacingLeft());
        EXPECT_EQ(world.State(), "Walk");
    }

    // SetSpeedFactor(true) is the slowdown under black bars; half a second holding left is enough
    // to reach its capped speed.
    TEST(PlayerMovement, BlackBarsHalveTheRunSpeed)
    {
        PlayerWorld world;
        world.AddFloor(-10000.0f, 1000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        world.myPlayer.SetSpeedFactor(true);
        world.Down(KEY_LEFT);
        world.Run(0.5f);
        // Half of the 400 run speed, negative because the bird runs left.
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().x, -200.0f);
        EXPECT_TRUE(world.myPlayer.IsFacingLeft());
        EXPECT_TRUE(world.StateAs<WalkState>() != nullptr && world.StateAs<WalkState>()->IsSlow());
    }

    // No floor at all, so the bird falls from 10000 for the whole test.
    TEST(PlayerMovement, FallSpeedGrowsWithGravityUpToTheMaximum)
    {
        PlayerWorld world({ 0.0f, 10000.0f, 0.0f });
        // The first step finds no ground and falls; gravity acts from the second.
        world.Frame();
        ASSERT_EQ(world.State(), "Fall");
        // Rounded because DT / STEP may not divide exactly in floating point.
        const int stepsPerFrame = static_cast<int>(std::lround(DT / Player::STEP));
        for (int update = 1; update <= 128; ++update)
        {
            world.Frame();
            // The first frame has already run, and gravity skips only the very first step. With
            // two steps a frame, for example, update 1 counts (1 + 1) * 2 - 1 = 3 gravity steps.
            const int steps = (update + 1) * stepsPerFrame - 1;
            // Speeds are negative going down, so max clamps the fall at the negative maximum.
            const float expected = std::max(-TUNING.myGravity * Player::STEP * static_cast<float>(steps), -TUNING.myMaxFallSpeed);
            ASSERT_NEAR(world.myPlayer.GetVelocity().y, expected, 1e-2f) << "update " << update;
        }
        // 128 frames reach the cap, which this pins at -1000.
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().y, -1000.0f);
    }

    TEST(PlayerMovement, DashRunsAtItsSpeedForItsDurationThenCoolsDown)
    {
        // Unlock flags in the order dash, wall jump, double jump, as the respawn test reads them
        // back.
        PlayerWorld world({ 0.0f, 0.0f, 0.0f }, { true, false, false });
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        const float start = world.myPlayer.GetPosition().x;
        // Tap runs a frame, so the state has already changed here.
        world.Tap(KEY_DASH);
        ASSERT_EQ(world.State(), "Dash");
        EXPECT_FALSE(world.myPlayer.IsDashAvailable());
        // Counts the frames spent dashing, capped at 100 so a dash that never ends cannot hang the
        // test.
        int frames = 0;
        while (world.State() == "Dash" && frames < 100)
        {
            world.Frame();
            ++frames;
            if (world.State() == "Dash")
            {
                EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().x, TUNING.myDashSpeed);
                EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().y, 0.0f);
            }
        }
        // The duration is rounded up to whole frames.
        EXPECT_EQ(frames, static_cast<int>(std::ceil(TUNING.myDashDuration / DT)));
        // The distance is allowed to be off by up to one frame of dash movement.
        EXPECT_NEAR(world.myPlayer.GetPosition().x - start, TUNING.myDashSpeed * TUNING.myDashDuration, TUNING.myDashSpeed * DT);
        EXPECT_EQ(world.State(), "Idle");
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().x, 0.0f);
        // The cooldown timer is full on the frame the dash ends.
        EXPECT_FLOAT_EQ(world.myPlayer.GetDashCooldownTimer(), TUNING.myDashCooldown);

        // A press 0.1 s into the cooldown stays buffered and dashes when the cooldown is over.
        world.Run(0.1f);
        // The press falls inside the cooldown, so it must wait in the buffer.
        world.Tap(KEY_DASH);
        EXPECT_EQ(world.State(), "Idle");
        const int wait = world.FramesUntil("Dash", 100);
        // Time from the first dash's end to the buffered one matches the cooldown within two
        // frames.
        EXPECT_NEAR(0.1f + static_cast<float>(wait) * DT, TUNING.myDashCooldown, 2.0f * DT);
    }

    // Holding right while the dash ends hands over to Walk at a speed above 300 but not above the
    // maximum.
    TEST(PlayerMovement, DashEndingWithMoveInputKeepsTheRunSpeed)
    {
        PlayerWorld world({ 0.0f, 0.0f, 0.0f }, { true, false, false });
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        world.Tap(KEY_DASH);
        world.Down(KEY_RIGHT);
        EXPECT_GT(world.FramesUntil("Walk", 100), 0);
        EXPECT_LE(world.myPlayer.GetVelocity().x, TUNING.myMaxSpeed);
        EXPECT_GT(world.myPlayer.GetVelocity().x, 300.0f);
    }

    // A wall at x 200 to 300, and the bird against it, high in the air.
    PlayerWorld& AgainstWall(PlayerWorld& aWorld)
    {
        // The wall's face is at x 200; callers start the bird at x 160, to its left.
        aWorld.AddWall({ { 200.0f, -2000.0f, 0.0f }, { 300.0f, 2000.0f, 100.0f } });
        return aWorld;
    }

    TEST(PlayerMovement, WallSlideFallsAtTheWallSlideFactorOfTheMaximumFall)
    {
        // Only wall jump is unlocked, which the slide needs.
        PlayerWorld world({ 160.0f, 1000.0f, 0.0f }, { false, true, false });
        AgainstWall(world);
        EXPECT_GT(world.FramesUntil("WallSlide", 10), 0);
        EXPECT_TRUE(world.myPlayer.IsTouchingWall());
        // The wall lies to the bird's right.
        EXPECT_FALSE(world.myPlayer.IsWallOnLeft());
        // Half a second lets the slide reach its steady speed before the check.
        world.Run(0.5f);
        ASSERT_EQ(world.State(), "WallSlide");
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().y, -TUNING.myMaxFallSpeed * TUNING.myWallSlideFallFactor);
        // The wall is on the right, so facing left means facing away.
        EXPECT_TRUE(world.myPlayer.IsFacingLeft()) << "the bird faces away from the wall";
    }

    TEST(PlayerMovement, WallJumpIgnoresSteeringDuringItsLock)
    {
        PlayerWorld world({ 160.0f, 1000.0f, 0.0f }, { false, true, false });
        AgainstWall(world);
        ASSERT_GT(world.FramesUntil("WallSlide", 10), 0);
        // Slides for a moment first, so the jump leaves a settled slide.
        world.Run(0.1f);
        // Jump off and push back toward the wall at once.
        world.Down(KEY_JUMP);
        world.Down(KEY_RIGHT);
        world.Frame();
        ASSERT_EQ(world.State(), "WallJump");
        const float wallX = world.myPlayer.GetPosition().x;
        // The lock time is rounded up to whole frames; the loop starts at 1 because the press
        // frame already counts as the first.
        const int lockFrames = static_cast<int>(std::ceil(TUNING.myWallJumpLockTime / DT));
        for (int frame = 1; frame < lockFrames; ++frame)
        {
            world.Frame();
            ASSERT_EQ(world.State(), "WallJump");
            // Vertical speed stays at the jump speed for the whole lock, with no gravity taken
            // off.
            EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().y, TUNING.myJumpVelocity);
            EXPECT_LT(world.myPlayer.GetVelocity().x, 0.0f) << "pushed away from the wall in frame " << frame;
            // The push away from the wall never goes beyond the maximum speed times the wall-jump
            // factor.
            EXPECT_GE(world.myPlayer.GetVelocity().x, -TUNING.myMaxSpeed * TUNING.myWallJumpFactor);
        }
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().x, -TUNING.myMaxSpeed * TUNING.myWallJumpFactor);
        // The push carried the bird more than 50 units away from where the jump began.
        EXPECT_LT(world.myPlayer.GetPosition().x, wallX - 50.0f);
        // The lock's last frame turns the push toward the held side; then steering and gravity rule.
        world.Frame();
        // With the lock over, the held right key turns the push toward the wall.
        EXPECT_GT(world.myPlayer.GetVelocity().x, 0.0f);
        world.Frame();
        // Gravity now lowers the rise below the jump speed.
        EXPECT_LT(world.myPlayer.GetVelocity().y, TUNING.myJumpVelocity);
    }

    TEST(PlayerMovement, BothDirectionsHeldLeaveTheSpeedAndFaceRight)
    {
        PlayerWorld world;
        world.Down(KEY_LEFT);
        world.Down(KEY_RIGHT);
        // Makes both keys the current input before the frame hands it to the bird.
        world.RollInput();
        // A frame gives the bird the controls of its steps.
        world.Frame();
        // Set facing left so the check below shows that MoveHorizontal turns the bird right.
        world.myPlayer.SetFacing(true);
        world.myPlayer.SetVelocity({ 123.0f, 0.0f, 0.0f });
        world.myPlayer.MoveHorizontal(DT);
        // The opposite keys cancel, so the speed is neither raised nor lowered.
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().x, 123.0f);
        EXPECT_FALSE(world.myPlayer.IsFacingLeft());
        EXPECT_FALSE(world.myPlayer.HasMoveInput());
    }

    // A starting horizontal speed and the speed expected after one ApplyMovement with no move
    // input.
    struct DecelerationCase
    {
        float myStart;
        float myExpected;
    };

    // Lets the test output name each case by its numbers.
    void PrintTo(const DecelerationCase& aCase, std::ostream* anOut)
    {
        *anOut << aCase.myStart << " slows to " << aCase.myExpected;
    }

    class DecelerationTest : public testing::TestWithParam<DecelerationCase>
    {
    };

    // The z speed of 7 must be cleared, since the bird is kept in its depth plane.
    TEST_P(DecelerationTest, SlowsTowardZeroWithoutCrossingItAndLeavesTinySpeeds)
    {
        PlayerWorld world;
        world.myPlayer.SetVelocity({ GetParam().myStart, 0.0f, 7.0f });
        world.myPlayer.ApplyMovement(DT, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().x, GetParam().myExpected);
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().z, 0.0f);
    }

    // Speeds under 0.1 in size are left alone; from 0.1 up, a frame's deceleration that would
    // cross zero stops at zero; 100 loses 2000 * DT, so a frame of 1/60 s leaves about 66.7; 900
    // either way is clamped to the 400 cap.
    INSTANTIATE_TEST_SUITE_P(Cases, DecelerationTest,
        testing::Values(DecelerationCase{ 0.05f, 0.05f }, DecelerationCase{ -0.09f, -0.09f }, DecelerationCase{ 0.1f, 0.0f },
                        DecelerationCase{ 10.0f, 0.0f }, DecelerationCase{ -10.0f, 0.0f }, DecelerationCase{ 100.0f, 100.0f - 2000.0f * DT },
                        DecelerationCase{ 900.0f, 400.0f }, DecelerationCase{ -900.0f, -400.0f }));

    // The third argument scales the fall cap: with a base of 1000, a factor of 1.5 stops a -5000
    // fall at -1500. Rising speed is clamped at 50000.
    TEST(PlayerMovement, ApplyMovementClampsTheFallByTheFallFactorAndTheRiseAt50000)
    {
        PlayerWorld world;
        world.myPlayer.SetVelocity({ 0.0f, -5000.0f, 0.0f });
        world.myPlayer.ApplyMovement(DT, 1.0f, 1.5f);
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().y, -1500.0f);
        world.myPlayer.SetVelocity({ 0.0f, 90000.0f, 0.0f });
        world.myPlayer.ApplyMovement(DT, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(world.myPlayer.GetVelocity().y, 50000.0f);
    }

    // Lands the bird from 400 units up; a jump pressed aLead seconds before the landing frame.
    std::string StateAfterBufferedJump(float aLead)
    {
        // A dry run from 400 units up counts the frames until the bird lands.
        PlayerWorld dryRun({ 0.0f, 400.0f, 0.0f });
        dryRun.AddFloor(-1000.0f, 1000.0f, 0.0f);
        int landing = 0;
        while (!dryRun.myPlayer.IsGrounded() && landing < 1000)
        {
            dryRun.Frame();
            ++landing;
        }

        PlayerWorld world({ 0.0f, 400.0f, 0.0f });
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        // The lead is rounded to whole frames; if the dry run landed after 30 frames, a lead of
        // 0.1 s at 1/60 s gives 6 frames and a press on frame 24.
        const int press = landing - static_cast<int>(aLead / DT + 0.5f);
        // Runs frames 1 to press - 1, so the Tap below is frame press, matching the dry run's
        // count.
        for (int frame = 1; frame < press; ++frame)
        {
            world.Frame();
        }
        world.Tap(KEY_JUMP);
        // Up to four frames past the landing are allowed for the buffered jump to start.
        for (int frame = press + 1; frame <= landing + 4 && world.State() != "Jump"; ++frame)
        {
            world.Frame();
        }
        return world.State();
    }

    TEST(PlayerMovement, AJumpPressedShortlyBeforeLandingIsUsedOnLanding)
    {
        // A 0.1 s lead is close enough to land as a jump; a 0.2 s lead is not, and the bird stands
        // idle.
        EXPECT_EQ(StateAfterBufferedJump(0.1f), "Jump");
        EXPECT_EQ(StateAfterBufferedJump(0.2f), "Idle");
    }

    // Walks off a ledge at x 100 and presses jump aDelay seconds after leaving it.
    PlayerWorld& WalkOffLedge(PlayerWorld& aWorld, float aDelay)
    {
        // The floor ends at x 100, so walking right leaves it.
        aWorld.AddFloor(-1000.0f, 100.0f, 0.0f);
        EXPECT_TRUE(aWorld.Settle());
        aWorld.Down(KEY_RIGHT);
        EXPECT_GT(aWorld.FramesUntil("Fall", 200), 0);
        aWorld.Up(KEY_RIGHT);
        // The coyote timer is full on the frame the fall begins.
        EXPECT_FLOAT_EQ(aWorld.myPlayer.GetCoyoteTimer(), TUNING.myCoyoteTime);
        aWorld.Run(aDelay);
        aWorld.Tap(KEY_JUMP);
        return aWorld;
    }

    TEST(PlayerMovement, CoyoteTimeTurnsAJumpAfterTheLedgeIntoAGroundJump)
    {
        PlayerWorld world({ 0.0f, 0.0f, 0.0f }, { false, false, true });
        WalkOffLedge(world, 0.05f);
        EXPECT_EQ(world.State(), "Jump");
        // The coyote jump counts as a ground jump, so the double jump is still available.
        EXPECT_TRUE(world.myPlayer.IsDoubleJumpAvailable());
        // Once the jump turns to a fall, a second press is the double jump.
        ASSERT_GT(world.FramesUntil("Fall", 200), 0);
        world.Tap(KEY_JUMP);
        EXPECT_EQ(world.State(), "DoubleJump");
        EXPECT_FALSE(world.myPlayer.IsDoubleJumpAvailable());
    }

    TEST(PlayerMovement, AfterCoyoteTimeAJumpIsTheDoubleJumpWhenUnlocked)
    {
        PlayerWorld unlocked({ 0.0f, 0.0f, 0.0f }, { false, false, true });
        // 0.15 s after the ledge the coyote time is over, so the press is an air jump.
        WalkOffLedge(unlocked, 0.15f);
        EXPECT_EQ(unlocked.State(), "DoubleJump");

        PlayerWorld locked;
        WalkOffLedge(locked, 0.15f);
        // Without the unlock the late press does nothing and the bird keeps falling.
        EXPECT_EQ(locked.State(), "Fall");
    }

    struct DashRefusal
    {
        // Also used as the test name.
        const char* myName;
        bool myUnlocked;
        bool myCoolingDown;
        bool myAvailable;
    };

    void PrintTo(const DashRefusal& aCase, std::ostream* aStream)
    {
        *aStream << aCase.myName;
    }

    class DashRefusalTest : public testing::TestWithParam<DashRefusal>
    {
    };

    TEST_P(DashRefusalTest, LeavesThePressBuffered)
    {
        const DashRefusal& refusal = GetParam();
        // Only the dash-unlock flag varies; wall jump and double jump stay locked.
        PlayerWorld world({ 0.0f, 0.0f, 0.0f }, { refusal.myUnlocked, false, false });
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        world.myPlayer.SetDashAvailable(refusal.myAvailable);
        if (refusal.myCoolingDown)
        {
            world.myPlayer.StartDashCooldown();
        }
        world.Tap(KEY_DASH);
        EXPECT_EQ(world.State(), "Idle");
        // Buffered in the frame's first step, run down by the others.
        const float buffered = world.myPlayer.GetDashBuffer();
        // The press is stored at full buffer time in the frame's first step and counted down by
        // the remaining steps, leaving the buffer time less (DT - STEP).
        EXPECT_NEAR(buffered, TUNING.myInputBufferTime - (DT - Player::STEP), 1e-6f);
        EXPECT_FALSE(world.myPlayer.ConsumeDash());
        // A refused ConsumeDash must leave the buffer as it was.
        EXPECT_FLOAT_EQ(world.myPlayer.GetDashBuffer(), buffered);
    }

    // The fourth argument names each case by myName.
    INSTANTIATE_TEST_SUITE_P(Cases, DashRefusalTest,
        testing::Values(DashRefusal{ "Locked", false, false, true }, DashRefusal{ "CoolingDown", true, true, true },
                        DashRefusal{ "SpentInTheAir", true, false, false }),
        [](const testing::TestParamInfo<DashRefusal>& anInfo) { return std::string(anInfo.param.myName); });

    TEST(PlayerMovement, ASpentDashComesBackOnlyOnTheGround)
    {
        PlayerWorld world({ 0.0f, 600.0f, 0.0f }, { true, false, false });
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        world.Frame();
        ASSERT_EQ(world.State(), "Fall");
        world.Tap(KEY_DASH);
        ASSERT_EQ(world.State(), "Dash");
        ASSERT_GT(world.FramesUntil("Fall", 100), 0);
        // A quarter second of falling, still well above the floor.
        world.Run(0.25f);
        world.Tap(KEY_DASH);
        EXPECT_EQ(world.State(), "Fall") << "no second dash in the air";
        // Landing restores the dash.
        ASSERT_GT(world.FramesUntil("Idle", 400), 0);
        EXPECT_TRUE(world.myPlayer.IsDashAvailable());
    }

    TEST(PlayerMovement, AHazardStopsInputAndStatesAndTheBirdDiesOnce)
    {
        PlayerWorld world;
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        const Vector3f position = world.myPlayer.GetPosition();
        // Kill takes effect on the next frame, which is also handed the jump press.
        world.myPlayer.Kill();
        world.Down(KEY_JUMP);
        world.Frame();
        EXPECT_TRUE(world.myPlayer.IsDead());
        EXPECT_EQ(world.State(), "Idle");
        // The jump press is not buffered.
        EXPECT_FLOAT_EQ(world.myPlayer.GetJumpBuffer(), 0.0f);
        EXPECT_EQ(world.myPlayer.GetPosition(), position);
        // Dying spawns 25 feathers once; ten more frames add none and the bird does not move.
        ASSERT_EQ(world.myPlayer.GetFeathers().size(), 25u);
        for (int frame = 0; frame < 10; ++frame)
        {
            world.Frame();
        }
        EXPECT_EQ(world.myPlayer.GetFeathers().size(), 25u);
        EXPECT_EQ(world.myPlayer.GetPosition(), position);
    }

    TEST(PlayerMovement, RespawnClearsTheDeathAndStandsIdleFacingRightAtThePoint)
    {
        // All three abilities unlocked, so the check below can show that Respawn keeps them.
        PlayerWorld world({ 0.0f, 0.0f, 0.0f }, { true, true, true });
        world.AddFloor(-1000.0f, 1000.0f, 0.0f);
        ASSERT_TRUE(world.Settle());
        // Facing left and moving before death, so Respawn has both to reset.
        world.myPlayer.SetFacing(true);
        world.myPlayer.SetVelocity({ 50.0f, 60.0f, 0.0f });
        world.myPlayer.Kill();
        world.Frame();
        ASSERT_TRUE(world.myPlayer.IsDead());

        world.myPlayer.Respawn({ 300.0f, 0.0f, 50.0f });
        EXPECT_FALSE(world.myPlayer.IsDead());
        EXPECT_FALSE(world.myPlayer.IsHazardHit());
        EXPECT_FALSE(world.myPlayer.IsGrounded());
        EXPECT_FALSE(world.myPlayer.IsFacingLeft());
        EXPECT_EQ(world.State(), "Idle");
        EXPECT_EQ(world.myPlayer.GetPosition(), Vector3f(300.0f, 0.0f, 50.0f));
        EXPECT_EQ(world.myPlayer.GetVelocity(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(world.myPlayer.IsDashUnlocked() && world.myPlayer.IsWallJumpUnlocked() && world.myPlayer.IsDoubleJumpUnlocked());
        // Respawn leaves the bird ungrounded; it must still be able to settle onto the floor.
        EXPECT_TRUE(world.Settle());
    }

    class UnusableFrameTimeTest : public testing::TestWithParam<float>
    {
    };

    TEST_P(UnusableFrameTimeTest, MovesNothingAndLeavesTheBirdPlayable)
    {
        // No floor, so the bird is falling while it moves right.
        PlayerWorld world({ 0.0f, 1000.0f, 0.0f });
        world.Down(KEY_RIGHT);
        world.Run(0.25f);
        ASSERT_EQ(world.State(), "Fall");
        // Feathers are spawned so their ages and positions can show whether the bad frame moved
        // them.
        world.myPlayer.SpawnFeathers(3.0f);
        // One more normal frame, so the snapshot is taken between frames.
        world.Frame();
        const Vector3f position = world.myPlayer.GetPosition();
        const Vector3f velocity = world.myPlayer.GetVelocity();
        const std::vector<Feather> feathers = world.myPlayer.GetFeathers();

        // A NaN, negative, infinite or zero frame time must leave position, velocity and feathers
        // exactly as they were.
        world.Frame(GetParam());
        EXPECT_EQ(world.myPlayer.GetPosition(), position);
        EXPECT_EQ(world.myPlayer.GetVelocity(), velocity);
        ASSERT_EQ(world.myPlayer.GetFeathers().size(), feathers.size());
        for (std::size_t index = 0; index < feathers.size(); ++index)
        {
            EXPECT_EQ(world.myPlayer.GetFeathers()[index].myAge, feathers[index].myAge);
            EXPECT_EQ(world.myPlayer.GetFeathers()[index].mySprite.myPosition.x, feathers[index].mySprite.myPosition.x);
        }

        // The next normal frame carries on falling and moving right with the right key still held.
        world.Frame();
        EXPECT_EQ(world.State(), "Fall");
        EXPECT_GT(world.myPlayer.GetPosition().x, position.x);
        EXPECT_LT(world.myPlayer.GetPosition().y, position.y);
    }

    // Not-a-number, negative, infinite and zero frame times.
    INSTANTIATE_TEST_SUITE_P(FrameTimes, UnusableFrameTimeTest,
        testing::Values(std::numeric_limits<float>::quiet_NaN(), -DT, -1.0f, -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::infinity(), 0.0f));

    TEST(PlayerMovement, TheBirdStaysInItsDepthPlaneAndRecordsTheGroundHeight)
    {
        // The floor's top is at y 120, below the bird's start at 300.
        PlayerWorld world({ 0.0f, 300.0f, 0.0f });
        world.AddFloor(-1000.0f, 1000.0f, 120.0f);
        world.Frame();
        // After one frame the bird is already in its depth plane.
        EXPECT_FLOAT_EQ(world.myPlayer.GetPosition().z, Player::DEPTH);
        ASSERT_TRUE(world.Settle(200));
        EXPECT_NEAR(world.myPlayer.GetGroundHeight(), 120.0f, 1e-3f);
        // The body centre is 40 units above the position.
        EXPECT_EQ(world.myPlayer.GetBodyCenter(), world.myPlayer.GetPosition() + Vector3f(0.0f, 40.0f, 0.0f));
    }
}
