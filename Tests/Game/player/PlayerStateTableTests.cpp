/*
 * Drives the bird's state machine from a table. Each Row makes a start state in a furnished place
 * with given abilities, velocity and controls. It steps once with the press, optionally runs on
 * with the held controls, then expects a state name. Holding and Pressing turn lists of binding
 * actions into PlayerControls, and StartOf and Furnish set the bird and its surroundings before
 * the start state is made. A second table checks that a jump press without a double jump stays
 * buffered, and a last test passes every PlayerStateKind through PlayerTransitions::Make.
 */
#include "BirdAlone.h"

#include "player/CutsceneKind.h"
#include "player/PlayerBindings.h"
#include "player/PlayerTransitions.h"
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

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace
{
    using namespace PlayerTestSupport;

    // Where the bird is when the state starts.
    enum class Place
    {
        Floor,   // standing on a wide floor
        Air,     // high up, nothing near
        Wall,    // high up, against a wall on its right
        OverPad, // high up, a mushroom in reach below
    };

    // The bird's controls, named as its bindings name them.
    using Control = PlayerBindings::Action;

    // The controls held: nothing pressed.
    PlayerControls Holding(const std::vector<Control>& someControls)
    {
        // Only the four controls that have a held flag set anything; Dash and Dive have none, so a
        // held list ignores them.
        PlayerControls controls;
        for (const Control control : someControls)
        {
            switch (control)
            {
            case Control::Left: controls.myIsLeftHeld = true; break;
            case Control::Right: controls.myIsRightHeld = true; break;
            case Control::Jump: controls.myIsJumpHeld = true; break;
            case Control::Squawk: controls.myIsSquawkHeld = true; break;
            // Dash and Dive count only as presses, which Pressing handles.
            case Control::Dash:
            case Control::Dive: break;
            }
        }
        return controls;
    }

    // The step of a press: the pressed controls go down as well as the held ones stay down.
    PlayerControls Pressing(const std::vector<Control>& someHeld, const std::vector<Control>& somePressed)
    {
        // Pressed controls join the held list first, so a pressed Jump also counts as held. For
        // example, held {R} and pressed {Z} give right held, jump held and jump pressed.
        std::vector<Control> down = someHeld;
        down.insert(down.end(), somePressed.begin(), somePressed.end());
        PlayerControls controls = Holding(down);
        for (const Control control : somePressed)
        {
            switch (control)
            {
            case Control::Jump: controls.myIsJumpPressed = true; break;
            case Control::Dash: controls.myIsDashPressed = true; break;
            case Control::Dive: controls.myIsDivePressed = true; break;
            // Left, Right and Squawk have no press flag, so pressing them only holds them.
            case Control::Left:
            case Control::Right:
            case Control::Squawk: break;
            }
        }
        return controls;
    }

    using StateMaker = std::function<void(Player&)>;

    template <typename T>
    StateMaker Make()
    {
        // The state is made only when the lambda runs, after the bird and its place exist, so each
        // test run gets a fresh state.
        return [](Player& aPlayer) { aPlayer.ChangeState(std::make_unique<T>()); };
    }

    StateMaker Cutscene(int aKind)
    {
        // The kind is passed as a plain int, so rows name cutscenes by number.
        return [aKind](Player& aPlayer) { aPlayer.EnterCutscene(aKind); };
    }

    struct Row
    {
        // Name of the start state, checked against the bird before the press.
        const char* myStart;
        StateMaker myMake;
        Place myPlace;
        Abilities myAbilities;
        // Controls that are down on the press step and throughout the run after it.
        std::vector<Control> myHeld;
        // Controls pressed only on the first step.
        std::vector<Control> myPressed;
        // 0: the one step of the press; otherwise the seconds run from it.
        float myTime;
        // The state name the bird must have once the step and any run are over.
        const char* myExpected;
        // Set after the start state is made, so this is the velocity the first step sees; it is
        // zero unless a row gives one.
        Vector3f myVelocity{ 0.0f, 0.0f, 0.0f };
    };

    // Lets gtest print a failing row as its start and expected states.
    std::ostream& operator<<(std::ostream& aStream, const Row& aRow)
    {
        return aStream << aRow.myStart << " -> " << aRow.myExpected;
    }

    // NONE turns on nothing; each of the other three turns on just the one ability in its
    // position.
    constexpr Abilities NONE{};
    constexpr Abilities DASH{ true, false, false };
    constexpr Abilities WALL_JUMP{ false, true, false };
    constexpr Abilities DOUBLE_JUMP{ false, false, true };

    // Air and OverPad both start at height 1000 above x 0. Wall starts at x 160, 40 units short of
    // the wall's face at x 200.
    Vector3f StartOf(Place aPlace)
    {
        switch (aPlace)
        {
        case Place::Floor: return { 0.0f, 0.0f, 50.0f };
        case Place::Wall: return { 160.0f, 1000.0f, 50.0f };
        case Place::Air:
        case Place::OverPad: break;
        }
        return { 0.0f, 1000.0f, 50.0f };
    }

    // Floor gets a floor 4000 units wide with its top at 0. Wall gets a box from x 200 to 300,
    // reaching from height −2000 to 3000. OverPad gets one mushroom pad, and Air gets nothing.
    void Furnish(BirdAlone& aBird, Place aPlace)
    {
        switch (aPlace)
        {
        case Place::Floor: aBird.AddFloor(-2000.0f, 2000.0f, 0.0f); break;
        case Place::Wall: aBird.AddWall({ { 200.0f, -2000.0f, 0.0f }, { 300.0f, 3000.0f, 100.0f } }); break;
        case Place::OverPad:
            aBird.myPogoPads.emplace_back();
            // Its bounds' centre lies at the bird's sphere centre.
            aBird.myPogoPads.back().InitMushroom({ -50.0f, 990.0f, 50.0f }, { 1.0f, 1.0f, 1.0f }, 50.0f, 1.0f);
            break;
        case Place::Air: break;
        }
        // Contacts are found once after furnishing, so the start state is made with the place's
        // contacts already known.
        aBird.myPlayer.CheckCollision();
    }

    // Empty fixture: each parameter is one Row.
    class PlayerStateTable : public testing::TestWithParam<Row>
    {
    };

    TEST_P(PlayerStateTable, GoesToTheNextStateForItsContactsAndControls)
    {
        const Row& row = GetParam();
        BirdAlone bird(StartOf(row.myPlace), row.myAbilities);
        Furnish(bird, row.myPlace);
        row.myMake(bird.myPlayer);
        bird.myPlayer.SetVelocity(row.myVelocity);
        // Only the first four characters are compared. A start such as "Cutscene 3" passes on any
        // name beginning "Cuts", and "PogoReady" passes on any beginning "Pogo".
        ASSERT_EQ(bird.State().substr(0, 4), std::string(row.myStart).substr(0, 4));

        // The press step counts as one step of the row's time.
        bird.Step(Pressing(row.myHeld, row.myPressed));
        if (row.myTime > 0.0f)
        {
            // The rest of the time runs with the press released and the held controls kept. For
            // example, a 0.7 s row is the press step plus 0.7 − STEP more seconds.
            bird.Run(row.myTime - Player::STEP, Holding(row.myHeld));
        }
        EXPECT_EQ(bird.State(), row.myExpected);
    }

    // Z, C and X follow the jump, dash and dive keys of PlayerTestSupport; R, L and S are the
    // initials of the remaining controls.
    const Control Z = Control::Jump;
    const Control C = Control::Dash;
    const Control X = Control::Dive;
    const Control R = Control::Right;
    const Control L = Control::Left;
    const Control S = Control::Squawk;

    // Rows are grouped by start state, and a row often differs from its neighbour in one ability,
    // place or time. Examples are the Idle dash rows with and without DASH, and the PogoLand rows
    // on either side of 0.3 s.
    INSTANTIATE_TEST_SUITE_P(Transitions, PlayerStateTable,
        testing::Values(
            Row{ "Idle", Make<IdleState>(), Place::Floor, NONE, {}, { Z }, 0.0f, "Jump" },
            Row{ "Idle", Make<IdleState>(), Place::Floor, NONE, { R }, {}, 0.0f, "Walk" },
            Row{ "Idle", Make<IdleState>(), Place::Floor, NONE, { L, R }, {}, 0.0f, "Idle" },
            Row{ "Idle", Make<IdleState>(), Place::Floor, DASH, {}, { C }, 0.0f, "Dash" },
            Row{ "Idle", Make<IdleState>(), Place::Floor, NONE, {}, { C }, 0.0f, "Idle" },
            Row{ "Idle", Make<IdleState>(), Place::Floor, NONE, { S }, {}, 0.0f, "Squak" },
            Row{ "Idle", Make<IdleState>(), Place::Floor, NONE, {}, {}, 0.5f, "Idle" },
            Row{ "Idle", Make<IdleState>(), Place::Air, NONE, {}, { Z }, 0.0f, "Fall" },

            Row{ "Walk", Make<WalkState>(), Place::Floor, NONE, {}, {}, 0.0f, "Idle" },
            Row{ "Walk", Make<WalkState>(), Place::Floor, NONE, {}, {}, 0.0f, "Walk", { 300.0f, 0.0f, 0.0f } },
            Row{ "Walk", Make<WalkState>(), Place::Floor, NONE, { R }, { Z }, 0.0f, "Jump" },
            Row{ "Walk", Make<WalkState>(), Place::Floor, DASH, { R }, { C }, 0.0f, "Dash" },
            // Standing still comes before the squawk.
            Row{ "Walk", Make<WalkState>(), Place::Floor, NONE, { S }, {}, 0.0f, "Idle" },
            Row{ "Walk", Make<WalkState>(), Place::Floor, NONE, { R, S }, {}, 0.0f, "Squak" },
            Row{ "Walk", Make<WalkState>(), Place::Air, NONE, { R }, {}, 0.0f, "Fall" },

            Row{ "Jump", Make<JumpState>(), Place::Air, NONE, { Z }, {}, 0.1f, "Jump" },
            Row{ "Jump", Make<JumpState>(), Place::Air, NONE, { Z }, {}, 0.7f, "Fall" },
            Row{ "Jump", Make<JumpState>(), Place::Air, NONE, { Z }, { X }, 0.7f, "PogoReady" },
            Row{ "Jump", Make<JumpState>(), Place::Air, DASH, { Z }, { C }, 0.0f, "Dash" },
            Row{ "Jump", Make<JumpState>(), Place::Air, DOUBLE_JUMP, { Z }, { Z }, 0.0f, "Jump" },
            Row{ "DoubleJump", Make<DoubleJumpState>(), Place::Air, NONE, { Z }, {}, 0.7f, "Fall" },
            Row{ "DoubleJump", Make<DoubleJumpState>(), Place::Air, NONE, { Z }, { X }, 0.7f, "PogoReady" },
            Row{ "DoubleJump", Make<DoubleJumpState>(), Place::Air, DASH, { Z }, { C }, 0.0f, "Dash" },

            Row{ "Fall", Make<FallState>(), Place::Floor, NONE, {}, {}, 0.0f, "Land" },
            Row{ "Fall", Make<FallState>(), Place::Wall, WALL_JUMP, {}, {}, 0.0f, "WallSlide" },
            Row{ "Fall", Make<FallState>(), Place::Wall, NONE, {}, {}, 0.0f, "Fall" },
            Row{ "Fall", Make<FallState>(), Place::Air, NONE, {}, { X }, 0.0f, "PogoReady" },
            Row{ "Fall", Make<FallState>(), Place::Air, DOUBLE_JUMP, {}, { Z }, 0.0f, "DoubleJump" },
            Row{ "Fall", Make<FallState>(), Place::Air, NONE, {}, { Z }, 0.0f, "Fall" },
            Row{ "Fall", Make<FallState>(), Place::Air, DASH, {}, { C }, 0.0f, "Dash" },
            Row{ "Fall", Make<FallState>(), Place::Air, NONE, {}, { C }, 0.0f, "Fall" },

            Row{ "Dash", Make<DashState>(), Place::Air, NONE, {}, {}, 0.1f, "Dash" },
            Row{ "Dash", Make<DashState>(), Place::Floor, NONE, {}, {}, 0.4f, "Idle" },
            Row{ "Dash", Make<DashState>(), Place::Floor, NONE, { R }, {}, 0.4f, "Walk" },
            Row{ "Dash", Make<DashState>(), Place::Air, NONE, {}, {}, 0.32f, "Fall" },
            Row{ "Dash", Make<DashState>(), Place::Air, NONE, {}, { X }, 0.32f, "PogoReady" },

            Row{ "Squak", Make<SquakState>(), Place::Floor, NONE, {}, {}, 0.99f, "Squak" },
            // A second of steps, give or take the rounding of their sum.
            Row{ "Squak", Make<SquakState>(), Place::Floor, NONE, {}, {}, 1.0f + Player::STEP, "Idle" },

            Row{ "PogoReady", Make<PogoReadyState>(), Place::Floor, NONE, {}, {}, 0.0f, "PogoLand" },
            Row{ "PogoReady", Make<PogoReadyState>(), Place::Air, DOUBLE_JUMP, {}, { Z }, 0.0f, "DoubleJump" },
            Row{ "PogoReady", Make<PogoReadyState>(), Place::Air, NONE, {}, { Z }, 0.0f, "PogoReady" },
            Row{ "PogoReady", Make<PogoReadyState>(), Place::Air, DASH, {}, { C }, 0.0f, "Dash" },
            Row{ "PogoReady", Make<PogoReadyState>(), Place::OverPad, NONE, {}, {}, 0.0f, "PogoJump" },
            Row{ "PogoReady", Make<PogoReadyState>(), Place::Wall, WALL_JUMP, {}, {}, 0.0f, "WallSlide" },
            Row{ "PogoReady", Make<PogoReadyState>(), Place::Air, NONE, {}, { X }, 0.0f, "Fall" },
            Row{ "PogoReady", Make<PogoReadyState>(), Place::Air, NONE, {}, {}, 0.0f, "PogoReady" },

            Row{ "Land", Make<LandState>(), Place::Floor, NONE, {}, {}, 0.0f, "Idle" },
            Row{ "Land", Make<LandState>(), Place::Floor, NONE, { L }, {}, 0.0f, "Walk" },

            Row{ "WallSlide", Make<WallSlideState>(), Place::Floor, NONE, {}, {}, 0.0f, "Idle" },
            Row{ "WallSlide", Make<WallSlideState>(), Place::Air, NONE, {}, {}, 0.0f, "Fall" },
            Row{ "WallSlide", Make<WallSlideState>(), Place::Wall, NONE, {}, { Z }, 0.0f, "WallJump" },
            Row{ "WallSlide", Make<WallSlideState>(), Place::Wall, DASH, {}, { C }, 0.0f, "Dash" },
            Row{ "WallSlide", Make<WallSlideState>(), Place::Wall, NONE, {}, {}, 0.3f, "WallSlide" },

            Row{ "PogoJump", Make<PogoJumpState>(), Place::Air, NONE, {}, {}, 0.05f, "PogoJump" },
            Row{ "PogoJump", Make<PogoJumpState>(), Place::Air, NONE, {}, {}, 0.6f, "Fall" },
            Row{ "PogoJump", Make<PogoJumpState>(), Place::Air, NONE, {}, { X }, 0.6f, "PogoReady" },
            Row{ "PogoJump", Make<PogoJumpState>(), Place::Air, DOUBLE_JUMP, {}, { Z }, 0.0f, "DoubleJump" },
            Row{ "PogoJump", Make<PogoJumpState>(), Place::Air, DASH, {}, { C }, 0.0f, "Dash" },

            Row{ "PogoLand", Make<PogoLandState>(), Place::Floor, NONE, {}, {}, 0.29f, "PogoLand" },
            Row{ "PogoLand", Make<PogoLandState>(), Place::Floor, NONE, {}, {}, 0.31f, "Idle" },
            Row{ "PogoLand", Make<PogoLandState>(), Place::Floor, NONE, { R }, {}, 0.31f, "Walk" },

            Row{ "WallJump", Make<WallJumpState>(), Place::Air, NONE, { Z }, {}, 0.1f, "WallJump" },
            Row{ "WallJump", Make<WallJumpState>(), Place::Air, NONE, { Z }, {}, 0.7f, "Fall" },
            Row{ "WallJump", Make<WallJumpState>(), Place::Air, NONE, { Z }, { X }, 0.7f, "PogoReady" },
            Row{ "WallJump", Make<WallJumpState>(), Place::Air, DASH, { Z }, { C }, 0.0f, "Dash" },
            Row{ "WallJump", Make<WallJumpState>(), Place::Air, NONE, {}, {}, 0.0f, "Fall" },

            Row{ "Cutscene 3", Cutscene(3), Place::Floor, NONE, {}, {}, 1.39f, "Cutscene 3" },
            Row{ "Cutscene 3", Cutscene(3), Place::Floor, NONE, {}, {}, 1.41f, "Idle" },
            Row{ "Cutscene 1", Cutscene(1), Place::Floor, NONE, {}, {}, 4.19f, "Cutscene 1" },
            Row{ "Cutscene 1", Cutscene(1), Place::Floor, NONE, {}, {}, 4.21f, "Idle" },
            Row{ "Cutscene 2", Cutscene(2), Place::Floor, NONE, {}, {}, 10.0f, "Cutscene 2" },
            Row{ "Cutscene 0", Cutscene(0), Place::Floor, NONE, { R }, { Z }, 10.0f, "Cutscene 0" }));

    // A jump press is taken only when it makes a jump: without a double jump to spend it stays
    // buffered, in every state that offers the double jump.
    struct KeptPress
    {
        // The start state's name, which must also be the state after the press.
        const char* myStart;
        StateMaker myMake;
        // Either no ability at all, or the double jump, which the case then spends.
        Abilities myAbilities;
        // The double jump was spent before the press.
        bool myIsSpent;
    };

    // Lets gtest print a case as its state and the reason no double jump is available.
    std::ostream& operator<<(std::ostream& aStream, const KeptPress& aCase)
    {
        return aStream << aCase.myStart << (aCase.myIsSpent ? " (double jump spent)" : " (no double jump)");
    }

    class KeptPressTest : public testing::TestWithParam<KeptPress>
    {
    };

    TEST_P(KeptPressTest, AJumpPressWithoutADoubleJumpStaysBuffered)
    {
        const KeptPress& keptPress = GetParam();
        // Every case starts in Place::Air, with no floor, wall or pad furnished.
        BirdAlone bird(StartOf(Place::Air), keptPress.myAbilities);
        Furnish(bird, Place::Air);
        keptPress.myMake(bird.myPlayer);
        if (keptPress.myIsSpent)
        {
            // With the ability but the jump already spent, the press meets the same lack as with
            // no ability at all.
            bird.myPlayer.SetDoubleJumpAvailable(false);
        }
        bird.Step(Pressing({}, { Z }));
        // The press step must not change the state, and afterwards the press must still be held in
        // the jump buffer.
        EXPECT_EQ(bird.State(), keptPress.myStart);
        EXPECT_GT(bird.myPlayer.GetJumpBuffer(), 0.0f);
    }

    // Each of the three states is tried once without the ability and once with it spent.
    INSTANTIATE_TEST_SUITE_P(States, KeptPressTest,
        testing::Values(KeptPress{ "Fall", Make<FallState>(), NONE, false },
                        KeptPress{ "Fall", Make<FallState>(), DOUBLE_JUMP, true },
                        KeptPress{ "PogoReady", Make<PogoReadyState>(), NONE, false },
                        KeptPress{ "PogoReady", Make<PogoReadyState>(), DOUBLE_JUMP, true },
                        KeptPress{ "PogoJump", Make<PogoJumpState>(), NONE, false },
                        KeptPress{ "PogoJump", Make<PogoJumpState>(), DOUBLE_JUMP, true }));

    TEST(PlayerStateKinds, EveryKindMakesItsOwnStateAndOnlyTheCutsceneCountsAsOne)
    {
        // A cutscene made from its kind alone is named "Cutscene 0".
        const std::vector<std::pair<PlayerStateKind, const char*>> kinds = {
            { PlayerStateKind::Idle, "Idle" },
            { PlayerStateKind::Walk, "Walk" },
            { PlayerStateKind::Jump, "Jump" },
            { PlayerStateKind::Fall, "Fall" },
            { PlayerStateKind::Dash, "Dash" },
            { PlayerStateKind::Squak, "Squak" },
            { PlayerStateKind::PogoReady, "PogoReady" },
            { PlayerStateKind::Land, "Land" },
            { PlayerStateKind::DoubleJump, "DoubleJump" },
            { PlayerStateKind::WallSlide, "WallSlide" },
            { PlayerStateKind::PogoJump, "PogoJump" },
            { PlayerStateKind::PogoLand, "PogoLand" },
            { PlayerStateKind::WallJump, "WallJump" },
            { PlayerStateKind::Cutscene, "Cutscene 0" },
        };
        // One bird on a floor takes every state in turn, and each ChangeState replaces the
        // previous state.
        BirdAlone bird(StartOf(Place::Floor));
        Furnish(bird, Place::Floor);
        for (const auto& [kind, name] : kinds)
        {
            std::unique_ptr<PlayerState> state = PlayerTransitions::Make(kind);
            ASSERT_NE(state, nullptr) << name;
            EXPECT_EQ(state->GetKind(), kind) << name;
            EXPECT_EQ(state->GetName(), name);
            bird.myPlayer.ChangeState(std::move(state));
            // IsInCutscene is checked after every change, so it must turn false again when a
            // cutscene is replaced, not only true when one is set.
            EXPECT_EQ(bird.myPlayer.IsInCutscene(), kind == PlayerStateKind::Cutscene) << name;
        }
    }
}
