/*
 * Declares the fall state, whose only data is the time spent falling.
 */
#pragma once
#include "player/PlayerState.h"

class FallState : public PlayerState
{
public:
    FallState() : PlayerState(PlayerStateKind::Fall) {}

    void OnEnter(Player& aPlayer) override;
    void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    void OnExit(Player& aPlayer) override;
    std::string GetName() const override { return "Fall"; }

    float GetTimer() const { return myTimer; }

private:
    /* Seconds since entry, passed to the transition table as Facts::myTimer. */
    float myTimer = 0.0f;
};
