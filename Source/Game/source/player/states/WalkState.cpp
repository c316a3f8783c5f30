/*
 * Running or walking on the ground. The state switches between the run and walk clips as the
 * player's speed factor drops below 1 or returns to exactly 1.
 */
#include "player/states/WalkState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void WalkState::OnEnter(Player& aPlayer)
{
    aPlayer.RefillAirActions();
    // Entry refills the air actions, as idle and wall sliding also do.
    if (aPlayer.GetSpeedFactor() < 1.0f)
    {
        myIsSlow = true;
        PlayClip(aPlayer, "Walk");
    }
    else
    {
        PlayClip(aPlayer, "Run");
    }
    PlaySound(aPlayer, "Walk");
}

void WalkState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    const float speedFactor = aPlayer.GetSpeedFactor();
    // Only a factor of exactly 1.0 brings back the run clip, so at 0.99 the walk clip keeps
    // playing. Clips are replayed only when the choice changes, not on every frame.
    if (!myIsSlow && speedFactor < 1.0f)
    {
        myIsSlow = true;
        PlayClip(aPlayer, "Walk");
    }
    else if (myIsSlow && speedFactor == 1.0f)
    {
        myIsSlow = false;
        PlayClip(aPlayer, "Run");
    }
    aPlayer.MoveHorizontal(aDeltaTime);
    aPlayer.ApplyMovement(aDeltaTime, speedFactor, 1.0f);
}

PlayerState* WalkState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, {});
}

void WalkState::OnExit(Player& aPlayer)
{
    StopSound(aPlayer, "Player_Walk");
}
