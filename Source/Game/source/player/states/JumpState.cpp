/*
 * A jump whose rise lasts as long as the key is held, bounded by a shortest and a longest time,
 * with gravity taking over afterwards. The double jump reuses UpdateRise. Entry picks the standing
 * or the running clips by horizontal speed, and a pogo press during the rise is buffered for the
 * transition table.
 */
#include "player/states/JumpState.h"

#include "player/Player.h"
#include "player/PlayerServices.h"
#include "player/PlayerTransitions.h"

#include <cmath>

namespace
{
    // π/2 in radians.
    constexpr float QUARTER_TURN = 1.5707964f;
    // Slower than this a jump counts as one from standing.
    constexpr float STANDING_SPEED = 0.1f;
}

void JumpState::OnEnter(Player& aPlayer)
{
    // For vx = 0, atan2(max, 0) = π/2, which gives an angle of 0. At vx = max speed the angle is
    // π/4 - π/2 = -π/4, and at vx = -max speed it is +π/4.
    const float vx = aPlayer.GetVelocity().x;
    // The dust leans against the run.
    SpawnEffect(aPlayer, "Player_Jump_Dust", false, std::atan2(aPlayer.GetMaxSpeed(), vx) - QUARTER_TURN);
    PlaySound(aPlayer, "Jump");
    if (std::abs(vx) < STANDING_SPEED)
    {
        PlayClip(aPlayer, "JumpNeutralStart");
        QueueClip(aPlayer, "JumpNeutralAir");
    }
    else
    {
        PlayClip(aPlayer, "JumpStart");
        QueueClip(aPlayer, "JumpAir");
    }
    myTimer = 0.0f;
    myIsPogoQueued = false;
    myIsReleased = false;
    aPlayer.CountDownPrompt(Player::Prompt::Jump);
}

void JumpState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    UpdateRise(aPlayer, aDeltaTime, aPlayer.GetSpeedFactor());
}

void JumpState::UpdateRise(Player& aPlayer, float aDeltaTime, float aSpeedFactor)
{
    const PlayerTuning& tuning = aPlayer.GetTuning();
    if (aPlayer.ConsumePogo())
    {
        myIsPogoQueued = true;
    }
    // Latches: pressing the key again later does not resume the rise.
    if (!aPlayer.IsJumpHeld())
    {
        myIsReleased = true;
    }
    // Example with a shortest jump of 0.1 s and a longest hold of 0.3 s: a release at 0.05 s keeps
    // the rise going until the timer passes 0.1 s, and a held key rises until 0.3 s. The timer
    // grows only in this branch.
    if (myTimer < tuning.myMaxJumpHoldTime && !(myIsReleased && myTimer >= tuning.myMinJumpTime))
    {
        aPlayer.StartJump();
        myTimer += aDeltaTime;
    }
    else
    {
        // In this branch the timer can be below the longest hold only after a release, so cut
        // always equals myIsReleased. A released jump falls with the scaled release gravity, and a
        // full hold falls with normal gravity.
        const bool cut = myIsReleased || myTimer < tuning.myMaxJumpHoldTime;
        aPlayer.ApplyGravity(cut ? aDeltaTime * tuning.myReleaseGravityFactor : aDeltaTime);
    }
    aPlayer.MoveHorizontal(aDeltaTime);
    aPlayer.ApplyMovement(aDeltaTime, aSpeedFactor, 1.0f);
}

PlayerState* JumpState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer, .myIsDiveQueued = myIsPogoQueued });
}

void JumpState::OnExit(Player& aPlayer)
{
    aPlayer.GetServices().FadeOutSound("Player_Jump", 0.3f);
    StopSound(aPlayer, "Player_JumpV2");
}
