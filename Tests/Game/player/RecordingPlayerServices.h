/*
 * Implements PlayerServices for tests by appending each request to a public vector or counter for
 * the test to read. It also answers count and latest-request queries over sounds and effects.
 * Nothing is played, shown or shaken, and nothing is ever cleared, so counts cover the object's
 * whole life.
 */
#pragma once
#include "player/PlayerServices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace PlayerTestSupport
{
    // The bird's services for a test: every request is kept, nothing is played or shown.
    class RecordingPlayerServices : public PlayerServices
    {
    public:
        // One PlaySound request, as it was received.
        struct Sound
        {
            std::string myGroup;
            bool myRandomPitch = false;
            float myVolume = 0.0f;
        };

        // One SpawnEffect request, with its position in two dimensions.
        struct Effect
        {
            std::string myName;
            Vra::Vector2<float> myPosition;
            bool myMirrored = false;
            float myRotation = 0.0f;
        };

        struct Shake
        {
            float myDuration = 0.0f;
            float myMagnitude = 0.0f;
        };

        void PlaySound(const std::string& aGroup, bool aRandomPitch, float aVolume) override
        {
            mySounds.push_back({ aGroup, aRandomPitch, aVolume });
        }
        void StopSound(const std::string& aName) override { myStops.push_back(aName); }
        // The fade's second argument is dropped; only the name is kept.
        void FadeOutSound(const std::string& aName, float) override { myFades.push_back(aName); }
        void SpawnEffect(const std::string& aName, const Vra::Vector2<float>& aPosition, bool aMirrored, float aRotation) override
        {
            myEffects.push_back({ aName, aPosition, aMirrored, aRotation });
        }
        void ShowTutorialPrompt(int aKind) override { myPrompts.push_back(aKind); }
        // The message's second argument is dropped; only the text is kept.
        void ShowMessage(const std::string& aText, float) override { myMessages.push_back(aText); }
        void DismissPrompt() override { ++myDismissals; }
        void ShakeCamera(float aDuration, float aMagnitude) override { myShakes.push_back({ aDuration, aMagnitude }); }
        void StartSpeedrunTimer() override { ++mySpeedrunStarts; }
        void PauseSpeedrunTimer() override { ++mySpeedrunPauses; }
        void EnterTrigger(int anOrder) override { myEnteredTriggers.push_back(anOrder); }
        void ExitTrigger(int anOrder) override { myExitedTriggers.push_back(anOrder); }

        // Counts sounds whose group matches exactly, over every request so far.
        std::size_t Plays(const std::string& aGroup) const
        {
            return static_cast<std::size_t>(std::count_if(mySounds.begin(), mySounds.end(), [&aGroup](const Sound& aSound) { return aSound.myGroup == aGroup; }));
        }
        std::size_t Spawns(const std::string& aName) const
        {
            return static_cast<std::size_t>(std::count_if(myEffects.begin(), myEffects.end(), [&aName](const Effect& anEffect) { return anEffect.myName == aName; }));
        }
        // Searches from the newest request, so the latest match wins, and returns null when the
        // group was never played. The pointer points into mySounds and becomes invalid when a
        // later PlaySound makes the vector reallocate.
        const Sound* LastPlay(const std::string& aGroup) const
        {
            const auto found = std::find_if(mySounds.rbegin(), mySounds.rend(), [&aGroup](const Sound& aSound) { return aSound.myGroup == aGroup; });
            return found == mySounds.rend() ? nullptr : &*found;
        }

        std::vector<Sound> mySounds;
        std::vector<std::string> myStops;
        std::vector<std::string> myFades;
        std::vector<Effect> myEffects;
        std::vector<int> myPrompts;
        std::vector<std::string> myMessages;
        // Counts calls only, since DismissPrompt carries no detail to keep.
        int myDismissals = 0;
        std::vector<Shake> myShakes;
        int mySpeedrunStarts = 0;
        int mySpeedrunPauses = 0;
        // Trigger orders, in call order. Repeats are kept, so staying inside a trigger for several
        // steps records its order several times.
        std::vector<int> myEnteredTriggers;
        std::vector<int> myExitedTriggers;
    };
}
