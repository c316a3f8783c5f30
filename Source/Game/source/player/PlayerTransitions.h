#pragma once
#include "player/PlayerStateKind.h"

#include <memory>

class Player;
class PlayerState;

// The bird's transition table: for each state, the tests tried in order and the state that the
// first passing test leads to. Every state object is made here.
class PlayerTransitions
{
public:
    // What a state knows of itself that its row reads.
    struct Facts
    {
        // The state's own clock: seconds in the state (a squawk's counts down).
        float myTimer = 0.0f;
        // A dive was pressed on the way up.
        bool myIsDiveQueued = false;
        // A cutscene has played to its end.
        bool myIsFinished = false;
    };

    // The state that follows aState now, owned by the caller, or null to stay. Tests that take a
    // buffered press use it up when they pass.
    static PlayerState* Next(const PlayerState& aState, Player& aPlayer, const Facts& someFacts);
    static std::unique_ptr<PlayerState> Make(PlayerStateKind aKind);
};
