/*
 * Declares the landing state, which keeps no data of its own; its row reads only the player and
 * empty Facts.
 */
#pragma once
#include "player/PlayerState.h"

class LandState : public PlayerState
{
public:
    LandState() : PlayerState(PlayerStateKind::Land) {}

    void OnEnter(Player& aPlayer) override;
    void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    void OnExit(Player& aPlayer) override;
    std::string GetName() const override { return "Land"; }
};
