/*
 * A second jump in the air that uses JumpState's rise with a speed factor of 1. Its entry replaces
 * the jump's own, so it resets the shared timer and flags itself.
 */
#include "player/states/DoubleJumpState.h"

#include "player/Player.h"

void DoubleJumpState::OnEnter(Player& aPlayer)
{
    SpawnEffect(aPlayer, "Player_Double_Jump", false);
    aPlayer.SpawnFeathers(3.0f);
    PlaySound(aPlayer, "Double_Jump");
    myTimer = 0.0f;
    myIsPogoQueued = false;
    myIsReleased = false;
    PlayClip(aPlayer, "JumpStart");
    QueueClip(aPlayer, "JumpAir");
    // Uses up the double jump, so none can follow until it is made available again.
    aPlayer.SetDoubleJumpAvailable(false);
    aPlayer.CountDownPrompt(Player::Prompt::DoubleJump);
}

void DoubleJumpState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    // The black bars' slowdown does not reach a double jump.
    UpdateRise(aPlayer, aDeltaTime, 1.0f);
}

void DoubleJumpState::OnExit(Player& aPlayer)
{
    StopSound(aPlayer, "Player_Double_Jump");
}
