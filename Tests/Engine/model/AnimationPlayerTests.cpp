/*
 * Tests the animation player against clips built in memory, where each frame's pose encodes its
 * own index, so a sampled pose shows which frames were blended and in what proportion. Started
 * initialises a player, sets it playing from time zero, and returns it. The tests then drive it
 * with Update, SetTime and UpdatePose and read back its state, time and joint values. They cover
 * the fresh default state, ending versus wrapping, blending of neighbouring frames, and a table of
 * malformed clips whose time must stay finite, non-negative and inside the stored frames.
 */
#include "model/AnimationPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace
{
    using Vra::AnimationState;

    // Frame f moves joint 0 to x = f and turns joint 1 by f degrees about z.
    std::shared_ptr<Vra::Animation> Counting(std::uint32_t aFrameCount, float aFramesPerSecond, float aDuration)
    {
        // Each field is set by hand, so a caller can break the agreement between count, rate,
        // duration and stored frames on purpose, as MoreFramesClaimedThanStored does.
        auto animation = std::make_shared<Vra::Animation>();
        animation->myFrameCount = aFrameCount;
        animation->myFramesPerSecond = aFramesPerSecond;
        animation->myDuration = aDuration;
        animation->myFrames.resize(aFrameCount);
        for (std::uint32_t frame = 0; frame < aFrameCount; ++frame)
        {
            Vra::AnimationPose& pose = animation->myFrames[frame];
            pose.myJointCount = 2;
            pose.myJoints[0].myTranslation = { static_cast<float>(frame), 0.0f, 0.0f };
            // Quaternions hold half the angle: f degrees is f·π/180 radians, so the half angle is
            // f·π/360. For f = 2 that is π/180, a turn of 2 degrees about z.
            const float half = static_cast<float>(frame) * std::numbers::pi_v<float> / 360.0f;
            pose.myJoints[1].myRotation = Vra::Quaternion(std::cos(half), 0.0f, 0.0f, std::sin(half));
        }
        return animation;
    }

    // One second at 30 frames a second: frames 0 to 30.
    std::shared_ptr<Vra::Animation> OneSecond()
    {
        // The last frame index, 30, lands exactly on the 1 s duration, so joint 0's x equals time
        // × 30 anywhere in the clip.
        return Counting(31, 30.0f, 1.0f);
    }

    // The steps run in this order: the clip is loaded first, then the loop flag and time zero are
    // set, and only then the state becomes Playing, so that Update advances from a known start.
    Vra::AnimationPlayer Started(std::shared_ptr<const Vra::Animation> anAnimation, bool aLoop)
    {
        Vra::AnimationPlayer player;
        player.Init(std::move(anAnimation));
        player.SetLooping(aLoop);
        player.SetTime(0.0f);
        player.SetState(AnimationState::Playing);
        return player;
    }

    // In a Counting clip this is the sampled frame position, and it is fractional when two frames
    // are blended.
    float JointX(const Vra::AnimationPlayer& aPlayer)
    {
        return aPlayer.GetPose().myJoints[0].myTranslation.x;
    }
}

TEST(AnimationPlayerTest, StartsNewWithoutAnimationAndAnIdentityPose)
{
    const Vra::AnimationPlayer player;
    EXPECT_EQ(player.GetState(), AnimationState::New);
    EXPECT_FALSE(player.HasAnimation());
    EXPECT_FALSE(player.IsLooping());
    EXPECT_TRUE(player.IsInterpolating());
    EXPECT_EQ(player.GetTime(), 0.0f);
    EXPECT_EQ(player.GetFramesPerSecond(), 0.0f);
    EXPECT_EQ(player.GetPose().myJointCount, 0);
    // A slot far past the joint count is checked too, so every joint of a fresh pose starts at the
    // identity rotation, not only the used ones.
    EXPECT_EQ(player.GetPose().myJoints[127].myRotation, Vra::Quaternion(1, 0, 0, 0));
}

TEST(AnimationPlayerTest, InitTakesTheFrameRate)
{
    Vra::AnimationPlayer player;
    // Three frames at 24 fps span 2/24 s; the player reports the clip's own rate.
    player.Init(Counting(3, 24.0f, 2.0f / 24.0f));
    EXPECT_EQ(player.GetFramesPerSecond(), 24.0f);
}

TEST(AnimationPlayerTest, AClipThatDoesNotLoopEndsOnItsLastFrameWithoutBlending)
{
    Vra::AnimationPlayer player = Started(OneSecond(), false);
    // Steps of 0.4 s take the time to 0.4 and then 0.8, still inside the 1 s clip.
    player.Update(0.4f);
    player.Update(0.4f);
    EXPECT_EQ(player.GetState(), AnimationState::Playing);
    // The third step reaches 1.2 s, past the end: a non-looping clip stops at 1.0 and shows frame
    // 30 (x = 30) unblended, not mixed with frame 0.
    player.Update(0.4f);
    EXPECT_EQ(player.GetState(), AnimationState::Ended);
    EXPECT_FLOAT_EQ(player.GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(JointX(player), 30.0f);
    EXPECT_EQ(player.GetPose().myJointCount, 2);

    // Ended is final: further steps change nothing.
    player.Update(0.5f);
    EXPECT_FLOAT_EQ(player.GetTime(), 1.0f);
}

TEST(AnimationPlayerTest, ALoopingClipWrapsAndStaysWrapped)
{
    Vra::AnimationPlayer player = Started(OneSecond(), true);
    // A 2.5 s step on a 1 s looping clip wraps to 0.5 s, so x = 0.5 × 30 = 15.
    player.Update(2.5f);
    EXPECT_EQ(player.GetState(), AnimationState::Wrapped);
    EXPECT_NEAR(player.GetTime(), 0.5f, 1e-6f);
    EXPECT_NEAR(JointX(player), 15.0f, 1e-4f);
    player.Update(0.1f);
    EXPECT_EQ(player.GetState(), AnimationState::Wrapped);
    EXPECT_NEAR(player.GetTime(), 0.6f, 1e-6f);
}

TEST(AnimationPlayerTest, OnlyPlayingPlayersAdvance)
{
    // Neither New nor Ended advances: time stays at 0 and Update samples no pose.
    for (const AnimationState state : { AnimationState::New, AnimationState::Ended })
    {
        Vra::AnimationPlayer player = Started(OneSecond(), false);
        player.SetState(state);
        player.Update(0.5f);
        EXPECT_EQ(player.GetTime(), 0.0f);
        EXPECT_EQ(player.GetPose().myJointCount, 0) << "no pose was sampled";
    }
}

TEST(AnimationPlayerTest, BlendsTheTwoNeighbouringFrames)
{
    Vra::AnimationPlayer player = Started(OneSecond(), false);
    // 0.05 s × 30 fps = frame 1.5, halfway between frames 1 and 2.
    player.SetTime(0.05f);
    player.UpdatePose();
    EXPECT_NEAR(JointX(player), 1.5f, 1e-4f);
    // Halfway between 1 and 2 degrees about z.
    const float half = 1.5f * std::numbers::pi_v<float> / 360.0f;
    EXPECT_NEAR(player.GetPose().myJoints[1].myRotation.w, std::cos(half), 1e-6f);
    EXPECT_NEAR(player.GetPose().myJoints[1].myRotation.z, std::sin(half), 1e-6f);

    // With interpolation off, frame 1.5 shows frame 1 alone.
    player.SetInterpolate(false);
    player.UpdatePose();
    EXPECT_FLOAT_EQ(JointX(player), 1.0f);
}

TEST(AnimationPlayerTest, TheLastFrameOfAPlayingClipBlendsTowardsTheFirst)
{
    Vra::AnimationPlayer player = Started(OneSecond(), true);
    // Time 30.5/30 is half a frame past frame 30. A looping clip blends frame 30 (x = 30) with
    // frame 0 (x = 0), giving 15.
    player.SetTime(30.5f / 30.0f);
    player.UpdatePose();
    EXPECT_NEAR(JointX(player), 15.0f, 1e-3f);
}

TEST(AnimationPlayerTest, AFrameWithoutJointsEmptiesThePose)
{
    auto animation = OneSecond();
    animation->myFrames[0].myJointCount = 0;
    // The player starts on a separate, intact clip; at 0.1 s it is on frame 3, so x = 3 and two
    // joints are set.
    Vra::AnimationPlayer player = Started(OneSecond(), false);
    player.Update(0.1f);
    ASSERT_EQ(player.GetPose().myJointCount, 2);
    // Re-initialising on the edited clip and sampling frame 0, which has no joints, should drop
    // the joint count to zero and leave the earlier joint values in place.
    player.Init(animation);
    player.SetTime(0.0f);
    player.UpdatePose();
    EXPECT_EQ(player.GetPose().myJointCount, 0);
    EXPECT_FLOAT_EQ(JointX(player), 3.0f) << "the joints themselves stay as they were";
}

// One row of the malformed-clip table: a name for the test, a clip that may be null, the loop
// flag, and the step passed to each Update.
struct BrokenClip
{
    const char* myName;
    std::shared_ptr<Vra::Animation> myAnimation;
    bool myLoop;
    float myDelta;
};

// Google Test calls this to print a row in failure messages.
void PrintTo(const BrokenClip& aClip, std::ostream* anOut)
{
    *anOut << aClip.myName << (aClip.myLoop ? ", looping" : ", once") << ", step " << aClip.myDelta;
}

class AnimationPlayerOnBrokenClip : public ::testing::TestWithParam<BrokenClip> {};

// None of these may divide by zero, loop forever or index past the frames.
TEST_P(AnimationPlayerOnBrokenClip, StaysInsideItsFrames)
{
    Vra::AnimationPlayer player = Started(GetParam().myAnimation, GetParam().myLoop);
    for (int step = 0; step < 3; ++step)
    {
        player.Update(GetParam().myDelta);
        player.UpdatePose();
    }
    EXPECT_TRUE(std::isfinite(player.GetTime()));
    EXPECT_GE(player.GetTime(), 0.0f);
    const Vra::Animation* animation = GetParam().myAnimation.get();
    // In a Counting clip frame f has x = f, and blending stays between stored values, so x must
    // lie in 0 to size − 1. With no clip or no frames, no joints may be posed.
    if (animation && !animation->myFrames.empty())
    {
        EXPECT_GE(JointX(player), 0.0f);
        EXPECT_LE(JointX(player), static_cast<float>(animation->myFrames.size() - 1));
    }
    else
    {
        EXPECT_EQ(player.GetPose().myJointCount, 0);
    }
}

namespace
{
    // The clip claims 40 frames but stores 4, so x must stay within 0 to 3.
    std::shared_ptr<Vra::Animation> MoreFramesClaimedThanStored()
    {
        auto animation = Counting(4, 30.0f, 1.0f);
        animation->myFrameCount = 40;
        return animation;
    }
}

// FramesPastTheEnd gives 5 frames a 1 s duration at 30 fps, which needs 31. HugeStepLooping wraps
// from 1e30 s. The lambda names each case after myName.
INSTANTIATE_TEST_SUITE_P(Table, AnimationPlayerOnBrokenClip, ::testing::Values(
    BrokenClip{ "NoAnimation", nullptr, true, 0.1f },
    BrokenClip{ "NoFrames", Counting(0, 30.0f, 1.0f), true, 0.1f },
    BrokenClip{ "ZeroDurationLooping", Counting(1, 30.0f, 0.0f), true, 0.1f },
    BrokenClip{ "ZeroDurationOnce", Counting(1, 30.0f, 0.0f), false, 0.1f },
    BrokenClip{ "NegativeDuration", Counting(3, 30.0f, -1.0f), true, 0.1f },
    BrokenClip{ "NoFrameRate", Counting(3, 0.0f, 1.0f), true, 0.4f },
    BrokenClip{ "NegativeFrameRate", Counting(3, -30.0f, 1.0f), false, 0.4f },
    BrokenClip{ "HugeStepLooping", Counting(31, 30.0f, 1.0f), true, 1e30f },
    BrokenClip{ "NotANumberStep", Counting(31, 30.0f, 1.0f), true, std::numeric_limits<float>::quiet_NaN() },
    BrokenClip{ "NegativeStep", Counting(31, 30.0f, 1.0f), false, -5.0f },
    BrokenClip{ "FramesPastTheEnd", Counting(5, 30.0f, 1.0f), true, 0.9f },
    BrokenClip{ "CountBeyondTheFrames", MoreFramesClaimedThanStored(), true, 0.95f }),
    [](const auto& anInfo) { return std::string(anInfo.param.myName); });

// A single frame with zero duration: without looping, the first step ends the clip at time 0; with
// looping, it stays Playing at time 0. Both still show the frame's two joints.
TEST(AnimationPlayerTest, AOnePoseClipShowsThatPoseAndEndsWhenItDoesNotLoop)
{
    Vra::AnimationPlayer once = Started(Counting(1, 30.0f, 0.0f), false);
    once.Update(0.1f);
    EXPECT_EQ(once.GetState(), AnimationState::Ended);
    EXPECT_EQ(once.GetTime(), 0.0f);
    EXPECT_EQ(once.GetPose().myJointCount, 2);

    Vra::AnimationPlayer looping = Started(Counting(1, 30.0f, 0.0f), true);
    looping.Update(0.1f);
    EXPECT_EQ(looping.GetState(), AnimationState::Playing);
    EXPECT_EQ(looping.GetTime(), 0.0f);
    EXPECT_EQ(looping.GetPose().myJointCount, 2);
}
