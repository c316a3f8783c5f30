/*
 * A jump off a wall. While the key is held and the lock time has not run out, the bird rises at
 * jump velocity and is pushed horizontally away from the wall with no steering. After a release or
 * the end of the lock, gravity and steering take over. A pogo press is buffered for the transition
 * table.
 */
#include "player/states/WallJumpState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void WallJumpState::OnEnter(Player& aPlayer)
{
    PlaySound(aPlayer, "Wall_Jump");
    SpawnEffect(aPlayer, "Player_Wall_Jump_Dust", false);
    myTimer = 0.0f;
    myIsPogoQueued = false;
    myIsReleased = false;
    PlayClip(aPlayer, "JumpStart");
    QueueClip(aPlayer, "JumpAir");
    aPlayer.CountDownPrompt(Player::Prompt::WallJump);
}

void WallJumpState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    const PlayerTuning& tuning = aPlayer.GetTuning();
    if (aPlayer.ConsumePogo())
    {
        myIsPogoQueued = true;
    }
    if (!aPlayer.IsJumpHeld())
    {
        myIsReleased = true;
    }
    if (myIsReleased || myTimer >= tuning.myWallJumpLockTime)
    {
        aPlayer.ApplyGravity(aDeltaTime);
        aPlayer.MoveHorizontal(aDeltaTime);
    }
    else
    {
        // Pushed away from the wall (the bird faces away from it) without steering.
        aPlayer.StartJump();
        CommonUtilities::Vector3f velocity = aPlayer.GetVelocity();
        // The push adds the wall-jump factor times the acceleration to the horizontal speed for
        // each second of the lock.
        const float push = tuning.myWallJumpFactor * tuning.myAcceleration * aDeltaTime;
        velocity.x += aPlayer.IsFacingLeft() ? -push : push;
        myTimer += aDeltaTime;
        const bool heldBack = aPlayer.IsFacingLeft() ? aPlayer.IsRightHeld() : aPlayer.IsLeftHeld();
        // myIsReleased is false here, so this can hold only on the frame the timer reaches the
        // lock time. With a 0.2 s lock and 0.05 s frames that is the fourth frame, where holding
        // back toward the wall reverses the horizontal speed.
        if ((myIsReleased || myTimer >= tuning.myWallJumpLockTime) && aPlayer.HasMoveInput() && heldBack)
        {
            velocity.x = -velocity.x;
        }
        aPlayer.SetVelocity(velocity);
    }
    // Movement here is scaled by the wall-jump factor instead of the speed factor.
    aPlayer.ApplyMovement(aDeltaTime, tuning.myWallJumpFactor, 1.0f);
}

PlayerState* WallJumpState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer, .myIsDiveQueued = myIsPogoQueued });
}

void WallJumpState::OnExit(Player& aPlayer)
{
    StopSound(aPlayer, "Player_Wall_Jump_1");
    StopSound(aPlayer, "Player_Wall_Jump_2");
}
