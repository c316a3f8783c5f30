/*
 * A touchdown: dust and the idle clip play on entry, nothing moves, and the transition table gets
 * empty Facts, so any row test that reads the timer sees zero.
 */
#include "player/states/LandState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void LandState::OnEnter(Player& aPlayer)
{
    SpawnEffect(aPlayer, "Player_Land_Dust", false);
    PlayClip(aPlayer, "Idle");
}

void LandState::Update(Player&, float, CommonUtilities::InputHandler&)
{
}

PlayerState* LandState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, {});
}

void LandState::OnExit(Player&)
{
}
