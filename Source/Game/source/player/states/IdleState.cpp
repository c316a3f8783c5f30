/*
 * Standing still: nothing moves while idle, and the transition table alone picks what follows.
 */
#include "player/states/IdleState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void IdleState::OnEnter(Player& aPlayer)
{
    // Entering idle refills the air actions, as walking and wall sliding also do.
    aPlayer.RefillAirActions();
    PlayClip(aPlayer, "Idle");
}

void IdleState::Update(Player&, float, CommonUtilities::InputHandler&)
{
}

PlayerState* IdleState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, {});
}

void IdleState::OnExit(Player&)
{
}
