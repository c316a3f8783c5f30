/*
 * Plays a scripted sequence whose kind is read from the player's cutscene flag on entry. The intro
 * and outro each run two timed phases, and the power-up runs one. Update advances a single timer,
 * runs the kind's phase steps and then still applies gravity and movement. The timer is reset to
 * zero when the second phase begins, so the second duration counts from there. CheckTransition
 * reports the sequence finished once that phase has started and lasted its duration, and leaves
 * the choice of the next state to PlayerTransitions.
 */
#include "player/states/CutsceneState.h"

#include "player/CutsceneKind.h"
#include "player/Player.h"
#include "player/PlayerServices.h"
#include "player/PlayerTransitions.h"
#include "Log.h"


namespace
{
    // Seconds of the first intro phase before the face-plant; INTRO_REST is the phase after it.
    constexpr float INTRO_FALL = 2.2f;
    constexpr float INTRO_REST = 2.0f;
    // The speedrun countdown of the intro ends as the bird gets up.
    constexpr float COUNTDOWN_LEAD = 3.0f;
    constexpr float OUTRO_WAIT = 1.0f;
    // Longer than the outro sequence, which leaves the level first.
    constexpr float OUTRO_LENGTH = 40.0f;
    constexpr float POWER_UP_LENGTH = 1.4f;
}

std::string CutsceneState::GetName() const
{
    return "Cutscene " + std::to_string(myKind);
}

void CutsceneState::OnEnter(Player& aPlayer)
{
    myKind = aPlayer.GetCutsceneFlag();
    switch (myKind)
    {
    case CutsceneKind::INTRO:
        myFirstDuration = INTRO_FALL;
        mySecondDuration = INTRO_REST;
        PlayClip(aPlayer, "PogoReady");
        CommonUtilities::LogInfo("Playing intro Cutscene");
        break;
    case CutsceneKind::OUTRO:
        aPlayer.GetServices().PauseSpeedrunTimer();
        myFirstDuration = OUTRO_WAIT;
        mySecondDuration = OUTRO_LENGTH;
        CommonUtilities::LogInfo("Playing outro Cutscene");
        PlayClip(aPlayer, "Idle");
        break;
    case CutsceneKind::POWER_UP:
        // The power-up has no first phase, so its single duration counts from entry.
        myIsPhaseStarted = true;
        mySecondDuration = POWER_UP_LENGTH;
        PlayClip(aPlayer, "Powerup");
        CommonUtilities::LogInfo("Playing Powerup animation");
        break;
    default:
        CommonUtilities::LogError("No Cutscene Flag");
        break;
    }
}

void CutsceneState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    myTimer += aDeltaTime;
    switch (myKind)
    {
    case CutsceneKind::INTRO: UpdateIntro(aPlayer); break;
    case CutsceneKind::OUTRO: UpdateOutro(aPlayer); break;
    case CutsceneKind::POWER_UP: break;
    // An unknown kind neither falls nor moves, and since its phase never starts, CheckTransition
    // never reports it finished.
    default: return;
    }
    // Gravity and movement keep running during the intro, the outro and the power-up.
    aPlayer.ApplyGravity(aDeltaTime);
    aPlayer.ApplyMovement(aDeltaTime, 1.0f, 1.0f);
}

void CutsceneState::UpdateIntro(Player& aPlayer)
{
    // The threshold is 2.2 + 2.0 - 3.0 = 1.2 s, which is reached during the fall phase; 1.0 s of
    // fall and the 2.0 s rest then remain, so the countdown starts 3 s before the end. This holds
    // only while the lead is at least the second duration, because the timer is reset between
    // phases.
    if (!myIsSpeedrunStarted && myTimer >= myFirstDuration + mySecondDuration - COUNTDOWN_LEAD)
    {
        aPlayer.GetServices().StartSpeedrunTimer();
        myIsSpeedrunStarted = true;
    }
    if (!myIsPhaseStarted)
    {
        if (myTimer >= myFirstDuration)
        {
            PlayClip(aPlayer, "PogoFail");
            PlaySound(aPlayer, "Face_Plant");
            SpawnLandingDust(aPlayer);
            aPlayer.ShakeCamera(0.5f, 2.0f);
            myIsPhaseStarted = true;
            // Zeroed so that mySecondDuration and the finished test count from the face-plant.
            myTimer = 0.0f;
        }
    }
    else if (!myIsIdlePlayed && myTimer >= mySecondDuration)
    {
        PlayClip(aPlayer, "Idle");
        myIsIdlePlayed = true;
    }
}

void CutsceneState::UpdateOutro(Player& aPlayer)
{
    if (!myIsPhaseStarted && myTimer >= myFirstDuration)
    {
        PlayClip(aPlayer, "Outro");
        myIsPhaseStarted = true;
        myTimer = 0.0f;
    }
}

PlayerState* CutsceneState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer, .myIsFinished = myIsPhaseStarted && myTimer >= mySecondDuration });
}

void CutsceneState::OnExit(Player&)
{
}
