/*
 * A dash. Entry uses up the dash and plays its effect, Update drives the bird at a fixed
 * horizontal speed for the dash duration, and exit starts the dash cooldown. A pogo press during
 * the dash is buffered and passed to the transition table.
 */
#include "player/states/DashState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

#include <algorithm>

void DashState::OnEnter(Player& aPlayer)
{
    SpawnFacingEffect(aPlayer, "Player_Dash");
    PlaySound(aPlayer, "Dash");
    myTimer = 0.0f;
    aPlayer.SetDashAvailable(false);
    PlayClip(aPlayer, "Dash");
    aPlayer.CountDownPrompt(Player::Prompt::Dash);
}

void DashState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    const PlayerTuning& tuning = aPlayer.GetTuning();
    // The press is kept for the Facts, so that a pogo can follow the dash.
    if (aPlayer.ConsumePogo())
    {
        myIsPogoQueued = true;
    }
    // A straight line at the dash speed, untouched by gravity, deceleration or the speed limit.
    const float speed = aPlayer.IsFacingLeft() ? -tuning.myDashSpeed : tuning.myDashSpeed;
    aPlayer.SetVelocity({ speed, 0.0f, 0.0f });
    myTimer += aDeltaTime;
    aPlayer.SetPosition(aPlayer.GetPosition() + aPlayer.GetVelocity() * aDeltaTime);
    // The dash speed is set again at the start of each Update, so this trim lasts only if the
    // state is left before the next Update. The speed is clamped to the running limit while move
    // input is held, and zeroed otherwise.
    if (myTimer >= tuning.myDashDuration)
    {
        CommonUtilities::Vector3f velocity = aPlayer.GetVelocity();
        velocity.x = aPlayer.HasMoveInput() ? std::clamp(velocity.x, -tuning.myMaxSpeed, tuning.myMaxSpeed) : 0.0f;
        aPlayer.SetVelocity(velocity);
    }
}

PlayerState* DashState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer, .myIsDiveQueued = myIsPogoQueued });
}

void DashState::OnExit(Player& aPlayer)
{
    aPlayer.StartDashCooldown();
}
