#pragma once
#include "RecordingPlayerServices.h"

#include "objects/AbilityPickup.h"
#include "objects/Checkpoint.h"
#include "objects/PogoPad.h"
#include "player/CollisionSet.h"
#include "player/Player.h"
#include "player/PlayerControls.h"
#include "player/PlayerState.h"

#include "InputHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace PlayerTestSupport
{
    using CommonUtilities::Vector3f;

    struct Abilities
    {
        bool myDash = false;
        bool myWallJump = false;
        bool myDoubleJump = false;
    };

    // The bird by itself: its boxes, pads, pickups and checkpoints handed over directly, its
    // services recorded, its controls given step by step. No level, screen or window is involved.
    class BirdAlone
    {
    public:
        explicit BirdAlone(const Vector3f& aStart = { 0.0f, 0.0f, 0.0f }, Abilities someAbilities = {})
        {
            auto services = std::make_unique<RecordingPlayerServices>();
            myServices = services.get();
            myPlayer.Init(std::move(services), aStart, someAbilities.myDash, someAbilities.myWallJump, someAbilities.myDoubleJump);
            myPlayer.SetCollisionSet(&myCollisionSet);
            myPlayer.SetCheckpoints(&myCheckpoints);
            myPlayer.SetPogoPads(&myPogoPads);
            myPlayer.SetAbilityPickups(&myAbilityPickups);
        }
        BirdAlone(const BirdAlone&) = delete;
        BirdAlone& operator=(const BirdAlone&) = delete;

        // A solid box whose top face lies at aTop, 100 units thick.
        void AddFloor(float aMinX, float aMaxX, float aTop)
        {
            myCollisionSet.AddBox({ { aMinX, aTop - 100.0f, 0.0f }, { aMaxX, aTop, 100.0f } });
        }
        void AddWall(const Box& aBox)
        {
            myWalls.push_back(aBox);
            myCollisionSet.SetWallBoxes(myWalls);
        }

        // One step of the bird with these controls.
        void Step(const PlayerControls& someControls) { myPlayer.Update(Player::STEP, someControls, myUnusedInput); }
        // Steps for about aSeconds with the controls held and nothing newly pressed.
        void Run(float aSeconds, const PlayerControls& someControls)
        {
            const int steps = static_cast<int>(aSeconds / Player::STEP + 0.5f);
            for (int step = 0; step < steps; ++step)
            {
                Step(someControls);
            }
        }

        std::string State() const { return myPlayer.GetCurrentState() != nullptr ? myPlayer.GetCurrentState()->GetName() : ""; }
        const RecordingPlayerServices& Services() const { return *myServices; }

        CollisionSet myCollisionSet;
        std::vector<Box> myWalls;
        std::vector<Checkpoint> myCheckpoints;
        std::vector<PogoPad> myPogoPads;
        std::vector<AbilityPickup> myAbilityPickups;
        Player myPlayer;

    private:
        RecordingPlayerServices* myServices = nullptr;
        // The states' interface hands them a handler; they read the controls given to Step.
        CommonUtilities::InputHandler myUnusedInput;
    };
}
