/*
 * A failed pogo landing: a face-plant with dust, sound and a camera shake. The bird then stays put
 * while a timer runs for the transition table.
 */
#include "player/states/PogoLandState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

void PogoLandState::OnEnter(Player& aPlayer)
{
    SpawnLandingDust(aPlayer);
    PlaySound(aPlayer, "Face_Plant");
    PlayClip(aPlayer, "PogoFail");
    aPlayer.ShakeCamera(0.2f, 1.0f);
}

void PogoLandState::Update(Player&, float aDeltaTime, CommonUtilities::InputHandler&)
{
    // Nothing moves here; only the time since entry advances.
    myTimer += aDeltaTime;
}

PlayerState* PogoLandState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer });
}

void PogoLandState::OnExit(Player& aPlayer)
{
    StopSound(aPlayer, "Player_FacePlant");
}
