#pragma once
#include "player/PlayerStateKind.h"

#include "Math/Vector2.h"

#include <string>

namespace CommonUtilities
{
    class InputHandler;
}

class Player;

// One behaviour of the bird. Each step the player calls Update, then CheckTransition; a state
// returned from it replaces this one (OnExit here, OnEnter there). Which state follows which is
// written in PlayerTransitions; a state's CheckTransition asks its row there. States read the
// step's controls from the player; the input handler they are handed is not theirs to query.
class PlayerState
{
public:
    explicit PlayerState(PlayerStateKind aKind) : myKind(aKind) {}
    virtual ~PlayerState() = default;
    virtual void OnEnter(Player& aPlayer) = 0;
    virtual void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) = 0;
    // A new state to switch to, owned by the caller, or null to stay.
    virtual PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) = 0;
    virtual void OnExit(Player& aPlayer) = 0;
    virtual std::string GetName() const = 0;

    PlayerStateKind GetKind() const { return myKind; }

protected:
    // A sound group with a random pitch at full volume.
    static void PlaySound(Player& aPlayer, const std::string& aGroup);
    static void StopSound(Player& aPlayer, const std::string& aName);
    // A sprite effect at the bird's body centre (plus anOffset), mirrored when asked.
    static void SpawnEffect(Player& aPlayer, const std::string& aName, bool aMirrored, float aRotation = 0.0f,
                            const Vra::Vector2<float>& anOffset = {});
    // Mirrored when the bird faces left.
    static void SpawnFacingEffect(Player& aPlayer, const std::string& aName);
    // Three puffs of landing dust, at the body centre and beside it.
    static void SpawnLandingDust(Player& aPlayer);
    static void PlayClip(Player& aPlayer, const std::string& aClip);
    static void QueueClip(Player& aPlayer, const std::string& aClip);

private:
    PlayerStateKind myKind;
};
