/*
 * Sliding down a wall. Entry flips the model's X scale and exit flips it back, so the two calls
 * must stay paired. Each frame the bird falls at the wall-slide fall factor while facing away from
 * the wall, and the slide sound and dust replay at a set interval.
 */
#include "player/states/WallSlideState.h"

#include "player/Player.h"
#include "player/PlayerServices.h"
#include "player/PlayerTransitions.h"

void WallSlideState::OnEnter(Player& aPlayer)
{
    PlayClip(aPlayer, "OnWall");
    aPlayer.GetAnimatedObject().FlipScaleX();
    aPlayer.RefillAirActions();
    aPlayer.GetServices().PlaySound("Wall_Slide", false, 1.0f);
    SpawnFacingEffect(aPlayer, "Player_Wall_Slide");
}

void WallSlideState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    const PlayerTuning& tuning = aPlayer.GetTuning();
    // The interval timer lives on the Player, not in this state, so it carries over between
    // slides.
    const float sinceSound = aPlayer.GetWallSlideEffectTimer() + aDeltaTime;
    aPlayer.SetWallSlideEffectTimer(sinceSound);
    // With a 0.25 s interval and 0.1 s frames, the effect replays every third frame, and the count
    // then restarts from zero.
    if (sinceSound >= tuning.myWallSlideSoundInterval)
    {
        PlaySound(aPlayer, "Wall_Slide");
        SpawnEffect(aPlayer, "Player_Wall_Slide", !aPlayer.IsFacingLeft());
        aPlayer.SetWallSlideEffectTimer(0.0f);
    }
    aPlayer.ApplyGravity(aDeltaTime);
    aPlayer.MoveHorizontal(aDeltaTime);
    // Away from the wall, whatever was steered.
    aPlayer.SetFacing(!aPlayer.IsWallOnLeft());
    aPlayer.ApplyMovement(aDeltaTime, 1.0f, tuning.myWallSlideFallFactor);
}

PlayerState* WallSlideState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, {});
}

void WallSlideState::OnExit(Player& aPlayer)
{
    StopSound(aPlayer, "Player_Wall_Slide");
    aPlayer.GetAnimatedObject().FlipScaleX();
}
