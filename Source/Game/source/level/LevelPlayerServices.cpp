/*
 * Forwards the player's requests to the game's audio and effect singletons, the static prompt box
 * and speedrun timer, or the level it was built with. Only the camera shake and the trigger calls
 * use that level, which is held by reference and so must outlive this object. A shake asked for
 * while the level has no camera controller does nothing.
 */
#include "level/LevelPlayerServices.h"

#include "audio/AudioManager.h"
#include "effects/VfxManager.h"
#include "level/LevelState.h"
#include "overlays/PromptBox.h"
#include "overlays/SpeedrunTimer.h"
#include "player/CameraController.h"

LevelPlayerServices::LevelPlayerServices(LevelState& aLevel)
    : myLevel(aLevel)
{
}

void LevelPlayerServices::PlaySound(const std::string& aGroup, bool aRandomPitch, float aVolume)
{
    AudioManager::GetInstance().Play(aGroup, aRandomPitch, aVolume);
}

void LevelPlayerServices::StopSound(const std::string& aName)
{
    AudioManager::GetInstance().Stop(aName);
}

void LevelPlayerServices::FadeOutSound(const std::string& aName, float aDuration)
{
    AudioManager::GetInstance().FadeOut(aName, aDuration);
}

void LevelPlayerServices::SpawnEffect(const std::string& aName, const Vra::Vector2<float>& aPosition, bool aMirrored, float aRotation)
{
    // The third argument is the looping flag, as in LevelState::OnInit, so effects spawned for the
    // player never loop.
    VfxManager::GetInstance().Spawn(aName, aPosition, false, aMirrored, aRotation);
}

void LevelPlayerServices::ShowTutorialPrompt(int aKind)
{
    PromptBox::ShowTutorialPrompt(aKind);
}

void LevelPlayerServices::ShowMessage(const std::string& aText, float aDuration)
{
    PromptBox::ShowMessage(aText, aDuration);
}

void LevelPlayerServices::DismissPrompt()
{
    PromptBox::Dismiss(false);
}

void LevelPlayerServices::ShakeCamera(float aDuration, float aMagnitude)
{
    if (CameraController* const controller = myLevel.GetCameraController())
    {
        controller->Shake(aDuration, aMagnitude);
    }
}

void LevelPlayerServices::StartSpeedrunTimer()
{
    SpeedrunTimer::Start(true);
}

void LevelPlayerServices::PauseSpeedrunTimer()
{
    // Nothing here resumes the timer; LevelState::OnInit and its pause handling set the paused
    // state.
    SpeedrunTimer::SetPaused(true);
}

void LevelPlayerServices::EnterTrigger(int anOrder)
{
    // The order number picks out every event of the level with that order; see
    // LevelState::EnterTrigger.
    myLevel.EnterTrigger(anOrder);
}

void LevelPlayerServices::ExitTrigger(int anOrder)
{
    myLevel.ExitTrigger(anOrder);
}
