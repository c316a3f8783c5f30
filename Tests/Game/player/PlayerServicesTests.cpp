/*
 * Checks what the bird asks of its services rather than what its body does. Each test builds a
 * BirdAlone and drives it with single steps, timed runs or direct state changes. It then reads the
 * recording services for the sounds, effects, shakes, prompts, timer calls and trigger events the
 * bird requested.
 */
#include "BirdAlone.h"

#include "overlays/PromptBox.h"
#include "player/CutsceneKind.h"
#include "player/EventTrigger.h"
#include "player/states/PogoJumpState.h"
#include "player/states/PogoLandState.h"

#include <gtest/gtest.h>

namespace
{
    using namespace PlayerTestSupport;

    // The empty control set, used wherever the bird should act without input.
    const PlayerControls NOTHING{};

    TEST(PlayerServices, ALandingAsksForTheLandingSoundAtTheFallTimeUpToFull)
    {
        // One height to fall from, paired with the landing volume that fall should produce.
        struct Drop
        {
            float myHeight;
            float myVolume;
        };
        // 0.3 s of falling under 3000 units/s² covers 135 units.
        for (const Drop drop : { Drop{ 0.5f * 3000.0f * 0.3f * 0.3f, 0.3f }, Drop{ 3000.0f, 1.0f } })
        {
            // The first drop takes 0.3 s and must land at volume 0.3. The second, 3000 units,
            // takes about 1.41 s (sqrt(2 × 3000 / 3000)), so its volume is held at the full 1.0.
            BirdAlone bird({ 0.0f, drop.myHeight, 0.0f });
            bird.AddFloor(-1000.0f, 1000.0f, 0.0f);
            // At most 2000 steps, stopping on the first step whose state is Land, so the landing
            // sound is read as soon as it has been requested.
            for (int step = 0; step < 2000 && bird.State() != "Land"; ++step)
            {
                bird.Step(NOTHING);
            }
            ASSERT_EQ(bird.State(), "Land") << drop.myHeight;
            // Exactly one landing sound has been played, so LastPlay below cannot return null.
            ASSERT_EQ(bird.Services().Plays("Land_Snow"), 1u);
            const RecordingPlayerServices::Sound* const landing = bird.Services().LastPlay("Land_Snow");
            EXPECT_TRUE(landing->myRandomPitch);
            // The tolerance of two steps allows for the fall time being counted in whole steps.
            EXPECT_NEAR(landing->myVolume, drop.myVolume, 2.0f * Player::STEP) << drop.myHeight;
        }
    }

    TEST(PlayerServices, APogoBounceShakesTheCameraAndRaisesDustAtTheBodyCentre)
    {
        // No floor is added, and the requests are read right after the state is entered.
        BirdAlone bird({ 0.0f, 1000.0f, 50.0f });
        bird.myPlayer.ChangeState(std::make_unique<PogoJumpState>());
        const RecordingPlayerServices& services = bird.Services();
        ASSERT_EQ(services.myShakes.size(), 1u);
        EXPECT_FLOAT_EQ(services.myShakes[0].myDuration, 0.2f);
        EXPECT_FLOAT_EQ(services.myShakes[0].myMagnitude, 2.0f);
        ASSERT_EQ(services.Spawns("Player_Pogo_Jump_Dust"), 1u);
        EXPECT_FLOAT_EQ(services.myEffects.back().myPosition.x, 0.0f);
        // The dust lies 40 units above the start height of 1000, at the start's x of 0.
        EXPECT_FLOAT_EQ(services.myEffects.back().myPosition.y, 1040.0f);
        EXPECT_EQ(services.Plays("Jump"), 1u);
    }

    TEST(PlayerServices, APogoLandingRaisesThreePuffsBesideEachOtherAndShakesLess)
    {
        BirdAlone bird({ 100.0f, 0.0f, 50.0f });
        bird.myPlayer.ChangeState(std::make_unique<PogoLandState>());
        const RecordingPlayerServices& services = bird.Services();
        ASSERT_EQ(services.Spawns("Player_Land_Dust"), 3u);
        // From a start at x 100 and height 0, the puffs sit at x offsets 0, 25 and 50. The middle
        // puff is at height 30, 10 units below the outer two at 40.
        const Vra::Vector2<float> expected[] = { { 100.0f, 40.0f }, { 125.0f, 30.0f }, { 150.0f, 40.0f } };
        for (int puff = 0; puff < 3; ++puff)
        {
            EXPECT_FLOAT_EQ(services.myEffects[puff].myPosition.x, expected[puff].x) << puff;
            EXPECT_FLOAT_EQ(services.myEffects[puff].myPosition.y, expected[puff].y) << puff;
            EXPECT_FALSE(services.myEffects[puff].myMirrored);
        }
        ASSERT_EQ(services.myShakes.size(), 1u);
        EXPECT_FLOAT_EQ(services.myShakes[0].myMagnitude, 1.0f);
        EXPECT_EQ(services.Plays("Face_Plant"), 1u);
        // Leaving the state with no successor still makes exactly one stop request, for the
        // face-plant sound.
        bird.myPlayer.ChangeState(nullptr);
        ASSERT_EQ(services.myStops.size(), 1u);
        EXPECT_EQ(services.myStops[0], "Player_FacePlant");
    }

    TEST(PlayerServices, TheIntroStartsTheSpeedrunClockOnceAndTheOutroPausesIt)
    {
        BirdAlone intro({ 0.0f, 0.0f, 50.0f });
        intro.AddFloor(-1000.0f, 1000.0f, 0.0f);
        intro.myPlayer.EnterCutscene(CutsceneKind::INTRO);
        // Two runs, 1.1 s and then 2.0 s more: the clock has not started by 1.1 s, and has started
        // exactly once by 3.1 s.
        intro.Run(1.1f, NOTHING);
        EXPECT_EQ(intro.Services().mySpeedrunStarts, 0);
        intro.Run(2.0f, NOTHING);
        EXPECT_EQ(intro.Services().mySpeedrunStarts, 1);
        EXPECT_EQ(intro.Services().Plays("Face_Plant"), 1u);
        ASSERT_EQ(intro.Services().myShakes.size(), 1u);
        EXPECT_FLOAT_EQ(intro.Services().myShakes[0].myDuration, 0.5f);

        BirdAlone outro({ 0.0f, 0.0f, 50.0f });
        outro.AddFloor(-1000.0f, 1000.0f, 0.0f);
        outro.myPlayer.EnterCutscene(CutsceneKind::OUTRO);
        // The outro only pauses the clock: after 2 s there is one pause and no start.
        outro.Run(2.0f, NOTHING);
        EXPECT_EQ(outro.Services().mySpeedrunPauses, 1);
        EXPECT_EQ(outro.Services().mySpeedrunStarts, 0);
    }

    TEST(PlayerServices, TriggerBoxesAreEnteredWhileInReachAndAllLeftOnARespawn)
    {
        BirdAlone bird({ 0.0f, 0.0f, 50.0f });
        bird.AddFloor(-1000.0f, 1000.0f, 0.0f);
        // Trigger 7 contains the start point; trigger 9 lies 500 units to the right, out of reach.
        bird.myPlayer.SetEventTriggers({ EventTrigger{ { { -50.0f, 0.0f, 0.0f }, { 50.0f, 100.0f, 100.0f } }, 7 },
                                         EventTrigger{ { { 500.0f, 0.0f, 0.0f }, { 600.0f, 100.0f, 100.0f } }, 9 } });
        bird.Run(3.0f * Player::STEP, NOTHING);
        const RecordingPlayerServices& services = bird.Services();
        // EnterTrigger is reported on each of the three steps the bird stays inside, not only on
        // the first.
        EXPECT_EQ(services.myEnteredTriggers, (std::vector<int>{ 7, 7, 7 }));
        EXPECT_TRUE(services.myExitedTriggers.empty());
        bird.myPlayer.Respawn({ 2000.0f, 0.0f, 50.0f });
        // A respawn reports an exit for both triggers in list order, including 9, which was never
        // entered.
        EXPECT_EQ(services.myExitedTriggers, (std::vector<int>{ 7, 9 }));
    }

    TEST(PlayerServices, AFirstCheckpointIsAnnouncedOnce)
    {
        BirdAlone bird({ 0.0f, 0.0f, 50.0f });
        bird.AddFloor(-1000.0f, 1000.0f, 0.0f);
        // A default checkpoint is given a box around the start; one run of 0.1 s must reach it.
        bird.myCheckpoints.emplace_back();
        bird.myCheckpoints.back().myBox = { { -50.0f, 0.0f, 0.0f }, { 50.0f, 100.0f, 100.0f } };
        bird.Run(0.1f, NOTHING);
        const RecordingPlayerServices& services = bird.Services();
        ASSERT_EQ(services.Plays("Checkpoint"), 1u);
        EXPECT_FALSE(services.LastPlay("Checkpoint")->myRandomPitch);
        // The announcement is a single message, and the checkpoint is marked as reached.
        EXPECT_EQ(services.myMessages, (std::vector<std::string>{ "Checkpoint Reached" }));
        EXPECT_TRUE(bird.myCheckpoints.back().myIsReached);
    }

    TEST(PlayerServices, PromptsAreShownAndDismissedThroughTheServices)
    {
        BirdAlone bird({ 0.0f, 0.0f, 50.0f });
        bird.AddFloor(-1000.0f, 1000.0f, 0.0f);
        bird.Run(0.1f, NOTHING);
        bird.myPlayer.ShowJumpPrompt();
        EXPECT_EQ(bird.Services().myPrompts, (std::vector<int>{ PromptBox::Jump }));
        PlayerControls jump;
        // Held and pressed are both set, as on the step a key goes down.
        jump.myIsJumpHeld = jump.myIsJumpPressed = true;
        bird.Step(jump);
        ASSERT_EQ(bird.State(), "Jump");
        // The jump that follows the prompt dismisses it once and plays the jump sound once.
        EXPECT_EQ(bird.Services().myDismissals, 1);
        EXPECT_EQ(bird.Services().Plays("Jump"), 1u);
    }
}
