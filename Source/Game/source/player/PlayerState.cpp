/*
 * Implements the helpers shared by the states, each passing a request on to the player's services
 * or its animated object, so no state holds either of them. Effects are placed relative to
 * GetBodyCenter, and its z is dropped.
 */
#include "player/PlayerState.h"

#include "player/Player.h"
#include "player/PlayerServices.h"

void PlayerState::PlaySound(Player& aPlayer, const std::string& aGroup)
{
    aPlayer.GetServices().PlaySound(aGroup, true, 1.0f);
}

void PlayerState::StopSound(Player& aPlayer, const std::string& aName)
{
    aPlayer.GetServices().StopSound(aName);
}

void PlayerState::SpawnEffect(Player& aPlayer, const std::string& aName, bool aMirrored, float aRotation, const Vra::Vector2<float>& anOffset)
{
    const CommonUtilities::Vector3f centre = aPlayer.GetBodyCenter();
    // Only x and y reach the service: a centre of (100, 40, 50) with an offset of (25, -10) spawns
    // at (125, 30).
    aPlayer.GetServices().SpawnEffect(aName, Vra::Vector2<float>(centre.x + anOffset.x, centre.y + anOffset.y), aMirrored, aRotation);
}

void PlayerState::SpawnFacingEffect(Player& aPlayer, const std::string& aName)
{
    SpawnEffect(aPlayer, aName, aPlayer.IsFacingLeft());
}

void PlayerState::SpawnLandingDust(Player& aPlayer)
{
    SpawnEffect(aPlayer, "Player_Land_Dust", false);
    // All three puffs are unmirrored, so the two side puffs lie toward +x whichever way the bird
    // faces.
    SpawnEffect(aPlayer, "Player_Land_Dust", false, 0.0f, { 25.0f, -10.0f });
    SpawnEffect(aPlayer, "Player_Land_Dust", false, 0.0f, { 50.0f, 0.0f });
}

void PlayerState::PlayClip(Player& aPlayer, const std::string& aClip)
{
    aPlayer.GetAnimatedObject().PlayAnimation(aClip);
}

void PlayerState::QueueClip(Player& aPlayer, const std::string& aClip)
{
    aPlayer.GetAnimatedObject().QueueAnimation(aClip);
}
