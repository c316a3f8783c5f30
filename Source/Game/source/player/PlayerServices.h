#pragma once
#include "Math/Vector2.h"

#include <string>

// What the bird and its states ask of the world around them: sounds, sprite effects, prompts,
// the camera's shake, the speedrun clock and the level's trigger events. The level hands the
// player the real ones; a test can hand it one that records the requests.
class PlayerServices
{
public:
    virtual ~PlayerServices() = default;

    // A sound group by name; each play picks one of its members.
    virtual void PlaySound(const std::string& aGroup, bool aRandomPitch, float aVolume) = 0;
    virtual void StopSound(const std::string& aName) = 0;
    virtual void FadeOutSound(const std::string& aName, float aDuration) = 0;
    // A sprite-sheet effect that plays once at a world position.
    virtual void SpawnEffect(const std::string& aName, const Vra::Vector2<float>& aPosition, bool aMirrored, float aRotation) = 0;
    // One of the prompt box's tutorial prompts; a timed message; the dismissal of what it shows.
    virtual void ShowTutorialPrompt(int aKind) = 0;
    virtual void ShowMessage(const std::string& aText, float aDuration) = 0;
    virtual void DismissPrompt() = 0;
    virtual void ShakeCamera(float aDuration, float aMagnitude) = 0;
    // The speedrun clock starts after its countdown; it pauses for the level's ending.
    virtual void StartSpeedrunTimer() = 0;
    virtual void PauseSpeedrunTimer() = 0;
    // The bird's sphere came within reach of, or left, the trigger box of that order.
    virtual void EnterTrigger(int anOrder) = 0;
    virtual void ExitTrigger(int anOrder) = 0;
};
