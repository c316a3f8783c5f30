/*
 * The bounce off a pogo pad. Entry refills the air actions and hits the pad. Update then keeps the
 * jump velocity for a fixed hold time, whatever the jump key does, before gravity takes over. Pogo
 * presses during the bounce are buffered for the transition table.
 */
#include "player/states/PogoJumpState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void PogoJumpState::OnEnter(Player& aPlayer)
{
    SpawnEffect(aPlayer, "Player_Pogo_Jump_Dust", false);
    PlaySound(aPlayer, "Jump");
    PlayClip(aPlayer, "PogoHit");
    QueueClip(aPlayer, "JumpAir");
    myTimer = 0.0f;
    aPlayer.RefillAirActions();
    aPlayer.HitPogoPad();
    aPlayer.ShakeCamera(0.2f, 2.0f);
    aPlayer.CountDownPrompt(Player::Prompt::Pogo);
}

void PogoJumpState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    if (aPlayer.ConsumePogo())
    {
        myIsPogoQueued = true;
    }
    // Unlike a jump, releasing the key does not shorten the bounce. With a 0.2 s hold and 0.05 s
    // frames, the bird rises for four frames.
    if (myTimer < aPlayer.GetTuning().myPogoHoldTime)
    {
        aPlayer.StartJump();
        myTimer += aDeltaTime;
    }
    else
    {
        aPlayer.ApplyGravity(aDeltaTime);
    }
    aPlayer.MoveHorizontal(aDeltaTime);
    aPlayer.ApplyMovement(aDeltaTime, 1.0f, 1.0f);
}

PlayerState* PogoJumpState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer, .myIsDiveQueued = myIsPogoQueued });
}

void PogoJumpState::OnExit(Player&)
{
}
