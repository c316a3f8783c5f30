/*
 * Declares the face-plant state, whose only data is the time since it began.
 */
#pragma once
#include "player/PlayerState.h"

class PogoLandState : public PlayerState
{
public:
    PogoLandState() : PlayerState(PlayerStateKind::PogoLand) {}

    void OnEnter(Player& aPlayer) override;
    void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    void OnExit(Player& aPlayer) override;
    std::string GetName() const override { return "PogoLand"; }

    float GetTimer() const { return myTimer; }

private:
    /* Seconds since entry, read by the transition table. */
    float myTimer = 0.0f;
};
