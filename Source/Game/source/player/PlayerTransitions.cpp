/*
 * Decides each step which state follows the current one, from a fixed table with one row per state
 * kind. A row is an ordered list of rules. Next runs the rules' tests in that order, and the first
 * test that passes decides: its optional effect runs, then a fresh state of the named kind is
 * returned, or nothing when the rule says STAY. Tests named Take… consume a buffered press from
 * the player as they test, so a press is spent only by the rule that acts on it. Facts carry the
 * current state's own timer, its queued dive and its finished flag.
 */
#include "player/PlayerTransitions.h"

#include "player/Player.h"
#include "player/PlayerServices.h"
#include "player/PlayerState.h"
#include "player/states/CutsceneState.h"
#include "player/states/DashState.h"
#include "player/states/DoubleJumpState.h"
#include "player/states/FallState.h"
#include "player/states/IdleState.h"
#include "player/states/JumpState.h"
#include "player/states/LandState.h"
#include "player/states/PogoJumpState.h"
#include "player/states/PogoLandState.h"
#include "player/states/PogoReadyState.h"
#include "player/states/SquakState.h"
#include "player/states/WalkState.h"
#include "player/states/WallJumpState.h"
#include "player/states/WallSlideState.h"

#include "Assert.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
    using Facts = PlayerTransitions::Facts;
    using Kind = PlayerStateKind;
    using Test = bool (*)(Player&, const Facts&);
    using Effect = void (*)(Player&, const Facts&);

    // Slower than this without move input, a walk counts as standing.
    constexpr float STANDING_SPEED = 1.0f;

    // A jump press is taken only when something can be done with it: a press that finds no
    // double jump left stays buffered for a landing or a later bounce.
    bool TakeJump(Player& aPlayer, const Facts&) { return aPlayer.ConsumeJump(); }
    // ConsumeJump comes last in the &&, so when the double jump is spent or locked the press is
    // not consumed and stays buffered.
    bool TakeDoubleJump(Player& aPlayer, const Facts&)
    {
        return aPlayer.IsDoubleJumpAvailable() && aPlayer.IsDoubleJumpUnlocked() && aPlayer.ConsumeJump();
    }
    // Outside coyote time the press is not consumed, so it is left for TakeDoubleJump further down
    // the Fall row.
    bool TakeCoyoteJump(Player& aPlayer, const Facts&) { return aPlayer.HasCoyoteTime() && aPlayer.ConsumeJump(); }
    bool TakeDash(Player& aPlayer, const Facts&) { return aPlayer.ConsumeDash(); }
    bool TakeDive(Player& aPlayer, const Facts&) { return aPlayer.ConsumePogo(); }

    bool Always(Player&, const Facts&) { return true; }
    bool IsGrounded(Player& aPlayer, const Facts&) { return aPlayer.IsGrounded(); }
    bool IsAirborne(Player& aPlayer, const Facts&) { return !aPlayer.IsGrounded(); }
    bool IsOffTheWall(Player& aPlayer, const Facts&) { return !aPlayer.IsTouchingWall(); }
    bool CanSlideOnTheWall(Player& aPlayer, const Facts&) { return aPlayer.IsTouchingWall() && aPlayer.IsWallJumpUnlocked(); }
    bool IsOverAPad(Player& aPlayer, const Facts&) { return aPlayer.IsOverPogoPad(); }
    bool HasCoyoteTime(Player& aPlayer, const Facts&) { return aPlayer.HasCoyoteTime(); }
    bool HasMoveInput(Player& aPlayer, const Facts&) { return aPlayer.HasMoveInput(); }
    bool IsSquawking(Player& aPlayer, const Facts&) { return aPlayer.IsSquawkPressed(); }
    // With no keys, an x speed of 0.5 gives Idle, while a slide at -3 keeps the walk. Holding left
    // and right together counts as no move input here.
    bool IsStandingStill(Player& aPlayer, const Facts&)
    {
        return !aPlayer.HasMoveInput() && std::abs(aPlayer.GetVelocity().x) < STANDING_SPEED;
    }
    bool IsWalkingOnTheGround(Player& aPlayer, const Facts&) { return aPlayer.IsGrounded() && aPlayer.HasMoveInput(); }

    // The top of a rise: the bird starts to fall.
    bool IsAtTheTop(Player& aPlayer, const Facts&) { return aPlayer.GetVelocity().y <= 0.0f; }
    // Sits ahead of IsAtTheTop in each rising row, so a queued dive turns the top into PogoReady
    // rather than Fall; the dive is read from Facts and nothing is consumed.
    bool IsAtTheTopWithADive(Player& aPlayer, const Facts& someFacts) { return IsAtTheTop(aPlayer, someFacts) && someFacts.myIsDiveQueued; }
    bool IsDiveQueued(Player&, const Facts& someFacts) { return someFacts.myIsDiveQueued; }

    // The Dash row stays while the timer is below myDashDuration. The next two tests read the same
    // field differently: the squawk ends at 0 or below, and the face-plant holds while the timer
    // is below myPogoLandTime.
    bool IsDashing(Player& aPlayer, const Facts& someFacts) { return someFacts.myTimer < aPlayer.GetTuning().myDashDuration; }
    bool IsSquawkOver(Player&, const Facts& someFacts) { return someFacts.myTimer <= 0.0f; }
    bool IsFacePlanted(Player& aPlayer, const Facts& someFacts) { return someFacts.myTimer < aPlayer.GetTuning().myPogoLandTime; }
    // With a lock time of 0.2, a wall touched at a timer of 0.1 is ignored; from 0.2 on, the same
    // wall starts a slide if the wall jump is unlocked.
    bool CanSlideAfterTheWallJumpLock(Player& aPlayer, const Facts& someFacts)
    {
        return CanSlideOnTheWall(aPlayer, someFacts) && someFacts.myTimer >= aPlayer.GetTuning().myWallJumpLockTime;
    }
    bool IsFinished(Player&, const Facts& someFacts) { return someFacts.myIsFinished; }

    // Off a ledge, a late jump still counts as one from the ground.
    void StartCoyoteTime(Player& aPlayer, const Facts&) { aPlayer.StartCoyoteTime(); }
    // The longer the fall, the louder the landing, up to full volume after a second.
    void PlayLandingSound(Player& aPlayer, const Facts& someFacts)
    {
        // A Facts timer of 0.25 plays at volume 0.25, and a timer of 2.0 is clamped to 1.0.
        aPlayer.GetServices().PlaySound("Land_Snow", true, std::min(someFacts.myTimer, 1.0f));
    }

    // The row ends and the bird stays in its state.
    constexpr std::optional<Kind> STAY = std::nullopt;

    // When myTest passes, myEffect runs if it is set, and the row ends with myNext, or with no
    // change when myNext is STAY.
    struct Rule
    {
        Test myTest;
        std::optional<Kind> myNext;
        Effect myEffect = nullptr;
    };

    struct Row
    {
        Kind myState;
        std::vector<Rule> myRules;
    };

    // Built once, on the first call. The order inside a row is the priority. In Idle and Walk,
    // leaving the ground beats a jump press, which then stays buffered for Fall's coyote rule. In
    // Fall, landing beats every press, and while coyote time runs the row stops at its STAY before
    // the double jump. The Dash row holds until the dash time is up and then always leaves, to
    // Fall if nothing else fits.
    const std::vector<Row>& GetTable()
    {
        // clang-format off
        static const std::vector<Row> table = {
            { Kind::Idle, {
                { IsAirborne, Kind::Fall, StartCoyoteTime },
                { TakeJump, Kind::Jump },
                { HasMoveInput, Kind::Walk },
                { TakeDash, Kind::Dash },
                { IsSquawking, Kind::Squak } } },
            { Kind::Walk, {
                { IsAirborne, Kind::Fall, StartCoyoteTime },
                { TakeJump, Kind::Jump },
                { IsStandingStill, Kind::Idle },
                { TakeDash, Kind::Dash },
                { IsSquawking, Kind::Squak } } },
            { Kind::Jump, {
                { IsAtTheTopWithADive, Kind::PogoReady },
                { IsAtTheTop, Kind::Fall },
                { TakeDash, Kind::Dash } } },
            { Kind::DoubleJump, {
                { IsAtTheTopWithADive, Kind::PogoReady },
                { IsAtTheTop, Kind::Fall },
                { TakeDash, Kind::Dash } } },
            { Kind::Fall, {
                { IsGrounded, Kind::Land, PlayLandingSound },
                { TakeDash, Kind::Dash },
                { CanSlideOnTheWall, Kind::WallSlide },
                { TakeDive, Kind::PogoReady },
                { TakeCoyoteJump, Kind::Jump },
                { HasCoyoteTime, STAY },
                { TakeDoubleJump, Kind::DoubleJump } } },
            { Kind::Dash, {
                { IsDashing, STAY },
                { CanSlideOnTheWall, Kind::WallSlide },
                { IsWalkingOnTheGround, Kind::Walk },
                { IsGrounded, Kind::Idle },
                { IsDiveQueued, Kind::PogoReady },
                { Always, Kind::Fall } } },
            { Kind::Squak, {
                { IsSquawkOver, Kind::Idle } } },
            { Kind::PogoReady, {
                { IsGrounded, Kind::PogoLand },
                { TakeDoubleJump, Kind::DoubleJump },
                { TakeDash, Kind::Dash },
                { IsOverAPad, Kind::PogoJump },
                { CanSlideOnTheWall, Kind::WallSlide },
                { TakeDive, Kind::Fall } } },
            { Kind::Land, {
                { HasMoveInput, Kind::Walk },
                { Always, Kind::Idle } } },
            { Kind::WallSlide, {
                { IsGrounded, Kind::Idle },
                { IsOffTheWall, Kind::Fall },
                { TakeJump, Kind::WallJump },
                { TakeDash, Kind::Dash } } },
            { Kind::PogoJump, {
                { IsAtTheTopWithADive, Kind::PogoReady },
                { IsAtTheTop, Kind::Fall },
                { TakeDash, Kind::Dash },
                { TakeDoubleJump, Kind::DoubleJump } } },
            { Kind::PogoLand, {
                { IsFacePlanted, STAY },
                { HasMoveInput, Kind::Walk },
                { Always, Kind::Idle } } },
            { Kind::WallJump, {
                { IsAtTheTopWithADive, Kind::PogoReady },
                { IsAtTheTop, Kind::Fall },
                { TakeDash, Kind::Dash },
                { CanSlideAfterTheWallJumpLock, Kind::WallSlide } } },
            { Kind::Cutscene, {
                { IsFinished, Kind::Idle } } },
        };
        // clang-format on
        return table;
    }
}

// Returns a state that the caller owns, or null to stay; a state kind with no row asserts and
// stays.
PlayerState* PlayerTransitions::Next(const PlayerState& aState, Player& aPlayer, const Facts& someFacts)
{
    const std::vector<Row>& table = GetTable();
    // A linear search by kind; the first matching row is used.
    const auto row = std::find_if(table.begin(), table.end(), [&aState](const Row& aRow) { return aRow.myState == aState.GetKind(); });
    CU_ASSERT_MSG(row != table.end(), "every player state has a row");
    if (row == table.end())
    {
        return nullptr;
    }
    for (const Rule& rule : row->myRules)
    {
        if (!rule.myTest(aPlayer, someFacts))
        {
            continue;
        }
        // The effect runs before the next state is made, and it would also run for a STAY rule
        // that carries one.
        if (rule.myEffect != nullptr)
        {
            rule.myEffect(aPlayer, someFacts);
        }
        // Make's unique_ptr is released, so ownership passes to the caller as a raw pointer.
        return rule.myNext ? Make(*rule.myNext).release() : nullptr;
    }
    return nullptr;
}

// The state is only constructed; nothing here calls its OnEnter.
std::unique_ptr<PlayerState> PlayerTransitions::Make(PlayerStateKind aKind)
{
    switch (aKind)
    {
    case Kind::Idle: return std::make_unique<IdleState>();
    case Kind::Walk: return std::make_unique<WalkState>();
    case Kind::Jump: return std::make_unique<JumpState>();
    case Kind::Fall: return std::make_unique<FallState>();
    case Kind::Dash: return std::make_unique<DashState>();
    case Kind::Squak: return std::make_unique<SquakState>();
    case Kind::PogoReady: return std::make_unique<PogoReadyState>();
    case Kind::Land: return std::make_unique<LandState>();
    case Kind::DoubleJump: return std::make_unique<DoubleJumpState>();
    case Kind::WallSlide: return std::make_unique<WallSlideState>();
    case Kind::PogoJump: return std::make_unique<PogoJumpState>();
    case Kind::PogoLand: return std::make_unique<PogoLandState>();
    case Kind::WallJump: return std::make_unique<WallJumpState>();
    case Kind::Cutscene: return std::make_unique<CutsceneState>();
    }
    // Reached only with a value outside the enum's named kinds; it asserts and returns null.
    CU_ASSERT_MSG(false, "every player state can be made");
    return nullptr;
}
