/*
 * Falling with gravity and with steering scaled by the player's speed factor, while the fall is
 * timed for the transition table.
 */
#include "player/states/FallState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void FallState::OnEnter(Player& aPlayer)
{
    PlayClip(aPlayer, "StartFalling");
    QueueClip(aPlayer, "Falling");
    myTimer = 0.0f;
}

void FallState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    aPlayer.ApplyGravity(aDeltaTime);
    aPlayer.MoveHorizontal(aDeltaTime);
    aPlayer.ApplyMovement(aDeltaTime, aPlayer.GetSpeedFactor(), 1.0f);
    // Counted after the frame's movement, starting from zero at entry.
    myTimer += aDeltaTime;
}

PlayerState* FallState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    // The time fallen sets the landing's loudness.
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer });
}

void FallState::OnExit(Player&)
{
}
