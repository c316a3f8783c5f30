/*
 * Declares the pogo bounce with its hold timer and its buffered pogo press.
 */
#pragma once
#include "player/PlayerState.h"

class PogoJumpState : public PlayerState
{
public:
    PogoJumpState() : PlayerState(PlayerStateKind::PogoJump) {}

    void OnEnter(Player& aPlayer) override;
    void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    void OnExit(Player& aPlayer) override;
    std::string GetName() const override { return "PogoJump"; }

    float GetTimer() const { return myTimer; }
    bool IsPogoQueued() const { return myIsPogoQueued; }

private:
    /* Seconds of held bounce velocity; it stops growing once it reaches the hold time. */
    float myTimer = 0.0f;
    /* Set by a pogo press during the bounce and passed as Facts::myIsDiveQueued. */
    bool myIsPogoQueued = false;
};
