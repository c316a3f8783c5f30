/*
 * A squawk: entry plays the sound, then a randomly chosen clip followed by idle. A one-second
 * countdown runs while movement continues without gravity.
 */
#include "player/states/SquakState.h"

#include "player/Player.h"
#include "player/PlayerTransitions.h"

namespace
{
    constexpr float SQUAWK_TIME = 1.0f;
}

std::mt19937& SquakState::GetClipGenerator()
{
    // Seeded once from std::random_device, on the first call.
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

const char* SquakState::ChooseClip(std::uint32_t aDraw)
{
    // Draws with the top bit set read as negative, so each clip is picked about half the time.
    return static_cast<std::int32_t>(aDraw) < 0 ? "Squeak2" : "Squeak1";
}

void SquakState::OnEnter(Player& aPlayer)
{
    PlaySound(aPlayer, "Squeak");
    PlayClip(aPlayer, ChooseClip(static_cast<std::uint32_t>(GetClipGenerator()())));
    QueueClip(aPlayer, "Idle");
    aPlayer.CountDownPrompt(Player::Prompt::Squawk);
    myTimer = SQUAWK_TIME;
}

void SquakState::Update(Player& aPlayer, float aDeltaTime, CommonUtilities::InputHandler&)
{
    // Stops at or below zero. With 0.3 s frames it runs 0.7, 0.4, 0.1, -0.2 and then holds.
    if (myTimer > 0.0f)
    {
        myTimer -= aDeltaTime;
    }
    aPlayer.ApplyMovement(aDeltaTime, aPlayer.GetSpeedFactor(), 1.0f);
}

PlayerState* SquakState::CheckTransition(Player& aPlayer, float, CommonUtilities::InputHandler&)
{
    return PlayerTransitions::Next(*this, aPlayer, { .myTimer = myTimer });
}

void SquakState::OnExit(Player&)
{
}
