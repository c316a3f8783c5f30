/*
 * Checks the events a level raises from trigger zones: tutorial prompts, the level exit and black
 * bars. Events built from level entities are read back through GetEvents and fired with
 * EnterTrigger and ExitTrigger. Other events are built directly and entered by hand. The fixture
 * loads the two event sounds and sets up the shared Transition that the exit drives.
 */
#include "../level/LevelTestSupport.h"
#include "LogRecorder.h"

#include "events/BlackBarEvent.h"
#include "events/LevelLoadEvent.h"
#include "events/TutorialPromptEvent.h"
#include "level/BlackBars.h"
#include "level/LevelState.h"
#include "overlays/Transition.h"
#include "player/Player.h"
#include "shell/SceneStateStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    using namespace LevelTestSupport;

    class TriggeredEventTest : public LevelTest
    {
    protected:
        void SetUp() override
        {
            LevelTest::SetUp();
            if (HasFatalFailure())
            {
                return;
            }
            LoadTestSounds(GameFolder(), { "Cave_Event", "Sad_Violin_Event" });
            // Transition is a shared instance, so it is set up again before every test.
            Transition::GetInstance()->Init(0.7f, 1.5f);
        }

        void TearDown() override
        {
            myLevel.reset();
            LevelTest::TearDown();
        }

        void Load(const LevelFolder& aFolder)
        {
            bool isLoaded = false;
            // Captures what loading logs so that a failed load prints it.
            const TestSupport::LoggedLines logged = TestSupport::LinesLoggedBy([&] { isLoaded = myLevel->LoadScene(aFolder.GetScenePath()); });
            ASSERT_TRUE(isLoaded) << logged.Text();
        }

        Player& GetPlayer() const { return *myLevel->GetPlayer(); }

        SceneStateStack myStack;
        std::unique_ptr<LevelState> myLevel = std::make_unique<LevelState>(myStack);
    };

    TEST_F(TriggeredEventTest, EventsOfTheOrderEnterTogetherInListOrderAndOnlyOnce)
    {
        const LevelFolder folder = MakeLevel("order");
        AddFloorAndPlayer(folder);
        // Jump and Pogo share order 4 and Walk has order 5, while all three use flag 4.
        folder.Add("Jump", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 4), Int("Order", 4), Int("Ability", 2) });
        folder.Add("Pogo", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 4), Int("Order", 4), Int("Ability", 3) });
        folder.Add("Walk", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 4), Int("Order", 5), Int("Ability", 1) });
        Load(folder);
        const auto& events = myLevel->GetEvents();
        ASSERT_EQ(events.size(), 3u);

        // EnterTrigger picks events by order. Entering 4 triggers Jump and Pogo together, while
        // Walk, though it also has flag 4, waits for order 5.
        myLevel->EnterTrigger(4);
        EXPECT_TRUE(events[0]->IsTriggered());
        EXPECT_TRUE(events[1]->IsTriggered());
        EXPECT_FALSE(events[2]->IsTriggered());
        EXPECT_EQ(GetPlayer().GetPromptCounter(Player::Prompt::Jump), 1);
        EXPECT_EQ(GetPlayer().GetPromptCounter(Player::Prompt::Pogo), 1);
        EXPECT_FLOAT_EQ(GetPlayer().GetWalkPromptTimer(), 0.0f);

        // Leaving keeps a prompt triggered, and entering again shows nothing again.
        myLevel->ExitTrigger(4);
        EXPECT_TRUE(events[0]->IsTriggered());
        // Counting the jump prompt down to 0 lets the next enter show that the prompt is not
        // raised again.
        GetPlayer().CountDownPrompt(Player::Prompt::Jump);
        ASSERT_EQ(GetPlayer().GetPromptCounter(Player::Prompt::Jump), 0);
        myLevel->EnterTrigger(4);
        EXPECT_EQ(GetPlayer().GetPromptCounter(Player::Prompt::Jump), 0);

        myLevel->EnterTrigger(5);
        EXPECT_TRUE(events[2]->IsTriggered());
        // The walk prompt sets a 1 s timer instead of a counter.
        EXPECT_FLOAT_EQ(GetPlayer().GetWalkPromptTimer(), 1.0f);
    }

    TEST_F(TriggeredEventTest, TutorialKindsNameTheirPrompt)
    {
        // Kinds 1 to 4 name a prompt, and 0, 5 and negative kinds name none. With a null player,
        // entering still marks the event triggered.
        const std::pair<int, const char*> cases[] = { { 1, "Walk" }, { 2, "Jump" }, { 3, "Pogo" }, { 4, "Squawk" }, { 5, "" }, { 0, "" }, { -1, "" } };
        for (const auto& [kind, word] : cases)
        {
            TutorialPromptEvent event;
            event.Init(kind, 3, nullptr);
            EXPECT_EQ(event.GetPromptWord(), word) << kind;
            EXPECT_EQ(event.GetOrder(), 3);
            event.OnTriggerEnter();
            EXPECT_TRUE(event.IsTriggered());
        }
    }

    TEST_F(TriggeredEventTest, TheSquawkPromptReachesThePlayerAndKindFiveShowsNothing)
    {
        const LevelFolder folder = MakeLevel("squawk");
        AddFloorAndPlayer(folder);
        Load(folder);
        TutorialPromptEvent squawk;
        squawk.Init(4, 1, &GetPlayer());
        squawk.OnTriggerEnter();
        EXPECT_EQ(GetPlayer().GetPromptCounter(Player::Prompt::Squawk), 1);

        TutorialPromptEvent none;
        none.Init(5, 1, &GetPlayer());
        none.OnTriggerEnter();
        // Kind 5 touches no counter. Squawk is skipped because the earlier enter set it to 1.
        for (int prompt = 0; prompt < static_cast<int>(Player::Prompt::Count); ++prompt)
        {
            if (prompt != static_cast<int>(Player::Prompt::Squawk))
            {
                EXPECT_EQ(GetPlayer().GetPromptCounter(static_cast<Player::Prompt>(prompt)), 0) << prompt;
            }
        }
    }

    TEST_F(TriggeredEventTest, TheExitStartsOneSweepAndCountsOnceItHasFinished)
    {
        Transition& transition = *Transition::GetInstance();
        LevelLoadEvent exit;
        // Sets up an exit to levels/next.vrs with order 7.
        exit.Init("levels/next.vrs", 7);
        EXPECT_EQ(exit.GetName(), "LevelExitTrigger");
        EXPECT_EQ(exit.GetLevelPath(), "levels/next.vrs");
        EXPECT_EQ(exit.GetOrder(), 7);
        EXPECT_FALSE(exit.IsTriggered());

        TestSupport::LogRecorder gameLog;
        // Entering starts the sweep, but the event counts as triggered only once the sweep ends.
        exit.OnTriggerEnter();
        EXPECT_TRUE(transition.IsSweeping());
        EXPECT_FALSE(exit.IsTriggered());
        transition.Update(0.05f);
        const float progress = transition.GetProgress();
        exit.OnTriggerEnter();
        // A second enter does not restart the sweep.
        EXPECT_FLOAT_EQ(transition.GetProgress(), progress);
        EXPECT_EQ(gameLog.Count(CommonUtilities::LogSeverity::Information, "START TRANSITION"), 1u) << gameLog.Text();

        // The loop is capped at 200 steps of 0.05 s, or 10 s, so a sweep that never ends fails the
        // assert instead of hanging.
        for (int frame = 0; frame < 200 && transition.IsSweeping(); ++frame)
        {
            transition.Update(0.05f);
        }
        ASSERT_FALSE(transition.IsSweeping());
        EXPECT_TRUE(exit.IsTriggered());
        // Touching the exit again once the sweep is over starts no new one.
        exit.OnTriggerEnter();
        EXPECT_FALSE(transition.IsSweeping());
        EXPECT_TRUE(exit.IsTriggered());
    }

    TEST_F(TriggeredEventTest, BlackBarsSlowTheBirdWhileShownAndLeaveWithIt)
    {
        const LevelFolder folder = MakeLevel("bars");
        AddFloorAndPlayer(folder);
        // Flag and order 6, with a 0.5 s bar transition.
        folder.Add("Bars", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 6), Int("Order", 6), Float("Duration", 0.5f) });
        Load(folder);
        const BlackBars& bars = myLevel->GetBlackBars();
        const auto& event = myLevel->GetEvents()[0];
        ASSERT_FALSE(bars.IsShowing());

        myLevel->EnterTrigger(6);
        EXPECT_TRUE(event->IsTriggered());
        EXPECT_TRUE(bars.IsShowing());
        EXPECT_FLOAT_EQ(bars.GetTransitionTime(), 0.5f);
        EXPECT_EQ(PlayCount("Cave_Event"), 1u);
        // GetBlackBars hands out a const reference, so the test drives the bars' Update itself to
        // let them finish showing.
        BlackBars& mutableBars = const_cast<BlackBars&>(bars);
        for (int frame = 0; frame < 10; ++frame)
        {
            mutableBars.Update(0.1f);
        }
        // After 1 s, past the 0.5 s transition, the bars slow the player to half speed.
        EXPECT_FLOAT_EQ(GetPlayer().GetSpeedFactor(), 0.5f);

        // Leaving untriggers the event, starts hiding the bars and restores full speed at once.
        myLevel->ExitTrigger(6);
        EXPECT_FALSE(event->IsTriggered());
        EXPECT_TRUE(bars.IsHiding());
        EXPECT_FLOAT_EQ(GetPlayer().GetSpeedFactor(), 1.0f);

        // The zone fires again: the bars and the music come back.
        myLevel->EnterTrigger(6);
        EXPECT_TRUE(event->IsTriggered());
        EXPECT_TRUE(bars.IsShowing());
        EXPECT_EQ(PlayCount("Cave_Event"), 2u);
    }
}
