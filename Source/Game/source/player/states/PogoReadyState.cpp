/*
 * The pogo stance in the air. The bird falls and steers as in a fall, but its horizontal speed and
 * its fall are scaled by the pogo-ready factors from the tuning.
 */
#include "player/states/PogoReadyState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void PogoReadyState::OnEnter(Player& aPlayer)
{
    PlayClip(aPlayer, "StartPogoReady");
    QueueClip(aPlayer, "PogoReady");
}

void PogoReadyState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    const PlayerTuning& tuning = aPlayer.GetTuning();
    aPlayer.ApplyGravity(aDeltaTime);
    aPlayer.MoveHorizontal(aDeltaTime);
    // The third argument scales the fall, just as the wall slide passes its own fall factor there.
    aPlayer.ApplyMovement(aDeltaTime, tuning.myPogoReadySpeedFactor, tuning.myPogoReadyFallFactor);
}

PlayerState* PogoReadyState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, {});
}

void PogoReadyState::OnExit(Player&)
{
}
