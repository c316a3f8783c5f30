/*
 * Declares the wall-slide state, which keeps no data of its own; its effect timer is held by the
 * Player.
 */
#pragma once
#include "player/PlayerState.h"

class WallSlideState : public PlayerState
{
public:
    WallSlideState() : PlayerState(PlayerStateKind::WallSlide) {}

    void OnEnter(Player& aPlayer) override;
    void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    void OnExit(Player& aPlayer) override;
    std::string GetName() const override { return "WallSlide"; }
};
