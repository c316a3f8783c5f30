/*
 * Declares the cutscene state with its timer, its two phase durations and the flags that make each
 * one-shot step happen once.
 */
#pragma once
#include "player/PlayerState.h"

// The bird plays a scripted sequence of a CutsceneKind: the level's intro, its outro, or an ability's
// power-up.
class CutsceneState : public PlayerState
{
public:
    CutsceneState() : PlayerState(PlayerStateKind::Cutscene) {}

    void OnEnter(Player& aPlayer) override;
    void Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    PlayerState* CheckTransition(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler& anInput) override;
    void OnExit(Player& aPlayer) override;
    std::string GetName() const override;

    int GetKind() const { return myKind; }
    float GetTimer() const { return myTimer; }
    float GetFirstDuration() const { return myFirstDuration; }
    float GetSecondDuration() const { return mySecondDuration; }
    bool IsPhaseStarted() const { return myIsPhaseStarted; }

private:
    void UpdateIntro(Player& aPlayer);
    void UpdateOutro(Player& aPlayer);

    // The cutscene flag copied from the player in OnEnter.
    int myKind = 0;
    float myFirstDuration = 0.0f;
    float mySecondDuration = 0.0f;
    float myTimer = 0.0f;
    // Set when the second phase begins, or at entry for a power-up.
    bool myIsPhaseStarted = false;
    // Intro only: makes the Idle clip after the rest play once.
    bool myIsIdlePlayed = false;
    // Intro only: makes the speedrun timer start once.
    bool myIsSpeedrunStarted = false;
};
