/*
 * Declares the wall jump with its lock timer, its buffered pogo press and its latched key release.
 */
#pragma once
#include "player/PlayerState.h"

class WallJumpState : public PlayerState
{
public:
    WallJumpState() : PlayerState(PlayerStateKind::WallJump) {}

    void OnEnter(Player& aPlayer) override;
    void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    void OnExit(Player& aPlayer) override;
    std::string GetName() const override { return "WallJump"; }

    float GetTimer() const { return myTimer; }
    bool IsPogoQueued() const { return myIsPogoQueued; }
    bool IsReleased() const { return myIsReleased; }

private:
    /* Seconds of the locked push; it stops growing once the key is released or the lock ends. */
    float myTimer = 0.0f;
    bool myIsPogoQueued = false;
    /* Latched once the jump key is let go, which ends the lock at once. */
    bool myIsReleased = false;
};
