#pragma once
#include "player/PlayerServices.h"

class LevelState;

// The bird's services in a level: the game's audio and effect managers, its prompt box and
// speedrun timer, the level's camera controller and trigger events.
class LevelPlayerServices : public PlayerServices
{
public:
    explicit LevelPlayerServices(LevelState& aLevel);

    void PlaySound(const std::string& aGroup, bool aRandomPitch, float aVolume) override;
    void StopSound(const std::string& aName) override;
    void FadeOutSound(const std::string& aName, float aDuration) override;
    void SpawnEffect(const std::string& aName, const Vra::Vector2<float>& aPosition, bool aMirrored, float aRotation) override;
    void ShowTutorialPrompt(int aKind) override;
    void ShowMessage(const std::string& aText, float aDuration) override;
    void DismissPrompt() override;
    void ShakeCamera(float aDuration, float aMagnitude) override;
    void StartSpeedrunTimer() override;
    void PauseSpeedrunTimer() override;
    void EnterTrigger(int anOrder) override;
    void ExitTrigger(int anOrder) override;

private:
    LevelState& myLevel;
};
