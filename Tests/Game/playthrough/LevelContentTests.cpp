// The three levels of the content pack, as the loader reads them: together they hold every kind
// of gameplay object and event, each level its own mood, and their exits chain 1 -> 2 -> 3.
#include "ContentGame.h"
#include "LogRecorder.h"

#include "events/BlackBarEvent.h"
#include "events/CutsceneEvent.h"
#include "player/CutsceneKind.h"
#include "events/FoxAttackEvent.h"
#include "events/FoxSneakEvent.h"
#include "events/LevelLoadEvent.h"
#include "events/TutorialPromptEvent.h"
#include "level/ParallaxLayers.h"
#include "objects/AbilityPickup.h"
#include "objects/IcicleSystem.h"
#include "objects/PogoPad.h"
#include "player/CollisionSet.h"

#include <algorithm>
#include <map>

namespace
{
    using namespace ContentGame;

    // What one level is expected to hold once LevelState has loaded it.
    struct LevelFacts
    {
        const char* myName;
        const char* myScenePath;
        const char* myNextLevel; // "" for none
        // Compared with the level field of the level's single echo entry.
        const char* myMusic;
        // True means echo on, cave particles active and snow inactive; false expects the reverse.
        bool myIsCave;
        bool myStartsWithDash;
        // Pickup names in sorted order, because the test sorts the names it finds before
        // comparing.
        std::vector<std::string> myPickups;
        // Cutscene kinds in the order the level's events list them; these are not sorted.
        std::vector<int> myCutscenes;
        int myPromptCount;
    };

    // gtest prints each parameter as name and scene, for example "Cave (levels/level_2_01.vrs)".
    void PrintTo(const LevelFacts& aFacts, std::ostream* anOut)
    {
        *anOut << aFacts.myName << " (" << aFacts.myScenePath << ")";
    }

    // Forest starts with dash and holds the double-jump and wall-jump pickups. Cave starts without
    // dash and holds the dash pickup. Final has no next level and plays the outro.
    const LevelFacts LEVELS[] = {
        { "Forest", "levels/level1.vrs", "levels/level_2_01.vrs", "1", false, true, { "DoubleJump", "WallJump" }, { CutsceneKind::INTRO }, 3 },
        { "Cave", "levels/level_2_01.vrs", "levels/level_3_01.vrs", "2", true, false, { "Dash" }, {}, 1 },
        { "Final", "levels/level_3_01.vrs", "", "3", false, true, {}, { CutsceneKind::OUTRO }, 0 },
    };

    class LevelContent : public ContentGameTest, public ::testing::WithParamInterface<LevelFacts>
    {
    };

    // Keeps the level's event order. An event of a type derived from Event also matches, because
    // the filter is a dynamic_cast.
    template <typename Event>
    std::vector<const Event*> EventsOf(const LevelState& aLevel)
    {
        std::vector<const Event*> found;
        for (const std::shared_ptr<TriggeredEvent>& event : aLevel.GetEvents())
        {
            if (const Event* typed = dynamic_cast<const Event*>(event.get()))
            {
                found.push_back(typed);
            }
        }
        return found;
    }

    // The scene is loaded straight into a LevelState on its own stack, not through the game world,
    // and no frame is run.
    TEST_P(LevelContent, TheLevelHoldsItsObjectsEventsAndMood)
    {
        const LevelFacts& facts = GetParam();
        SceneStateStack stack;
        LevelState level(stack);
        {
            TestSupport::LogRecorder gameLog;
            // The recorded log is printed only when the load fails.
            ASSERT_TRUE(level.LoadScene(facts.myScenePath)) << gameLog.Text();
        }
        // This relies on a successful load having made a player.
        const Player& bird = *level.GetPlayer();
        EXPECT_EQ(bird.IsDashUnlocked(), facts.myStartsWithDash);
        EXPECT_EQ(level.GetCheckpoints().size(), 1u);
        EXPECT_TRUE(level.GetCollisionSet()->HasWallBoxes());
        EXPECT_FALSE(bird.GetTrapBoxes().empty());
        EXPECT_GE(level.GetIcicleSystem()->GetCount(), 1u);
        EXPECT_EQ(level.GetNextLevelPath(), facts.myNextLevel);
        // Only levels with a next path are checked for exactly one exit event pointing to it.
        // Final's empty path fails the first-character test and skips this.
        if (*facts.myNextLevel)
        {
            const std::vector<const LevelLoadEvent*> exits = EventsOf<LevelLoadEvent>(level);
            ASSERT_EQ(exits.size(), 1u);
            EXPECT_EQ(exits.front()->GetLevelPath(), facts.myNextLevel);
        }

        std::vector<std::string> pickups;
        for (const AbilityPickup& pickup : level.GetAbilityPickups())
        {
            pickups.push_back(pickup.GetName());
        }
        // Sorting makes the comparison ignore the order in which the level stores its pickups.
        std::sort(pickups.begin(), pickups.end());
        EXPECT_EQ(pickups, facts.myPickups);

        std::vector<int> cutscenes;
        for (const CutsceneEvent* cutscene : EventsOf<CutsceneEvent>(level))
        {
            cutscenes.push_back(cutscene->GetKind());
        }
        EXPECT_EQ(cutscenes, facts.myCutscenes);
        EXPECT_EQ(static_cast<int>(EventsOf<TutorialPromptEvent>(level).size()), facts.myPromptCount);

        // Exactly one echo entry is required before front() is read below.
        ASSERT_EQ(level.GetLevelEchoes().size(), 1u);
        EXPECT_EQ(level.GetLevelEchoes().front().myLevel, facts.myMusic);
        EXPECT_EQ(level.GetLevelEchoes().front().myEcho, facts.myIsCave);
        EXPECT_EQ(level.GetSnow().IsActive(), !facts.myIsCave);
        EXPECT_EQ(level.GetCaveParticles().IsActive(), facts.myIsCave);
        EXPECT_FALSE(level.GetVfxBlocks().empty());
        // Each of the three parallax layers must hold something; a failure names the layer's
        // number.
        for (int layer : { ParallaxLayers::BACK_LAYER, ParallaxLayers::MIDDLE_LAYER, ParallaxLayers::FRONT_LAYER })
        {
            EXPECT_FALSE(level.GetParallaxLayers().GetLayer(layer).empty()) << "layer " << layer;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Levels, LevelContent, ::testing::ValuesIn(LEVELS),
                             [](const ::testing::TestParamInfo<LevelFacts>& anInfo) { return std::string(anInfo.param.myName); });

    using LevelSet = ContentGameTest;

    // What only some levels hold, counted over all three.
    TEST_F(LevelSet, TogetherTheLevelsUseEveryPadFoxAndBarEvent)
    {
        // operator[] starts an unseen kind at 0, so a kind no level holds reads 0 below and fails.
        std::map<std::string, int> counts;
        for (const LevelFacts& facts : LEVELS)
        {
            SceneStateStack stack;
            LevelState level(stack);
            TestSupport::LogRecorder gameLog;
            ASSERT_TRUE(level.LoadScene(facts.myScenePath)) << gameLog.Text();
            for (const PogoPad& pad : level.GetPogoPads())
            {
                // The mushroom check comes first; only non-mushroom pads are split by IsVertical
                // into beetles going up or along.
                ++counts[pad.IsMushroom() ? "mushroom" : (pad.IsVertical() ? "beetle up" : "beetle along")];
            }
            for (const FoxSneakEvent* fox : EventsOf<FoxSneakEvent>(level))
            {
                ++counts[fox->IsInBackground() ? "fox behind" : "fox in front"];
            }
            counts["fox attack"] += static_cast<int>(EventsOf<FoxAttackEvent>(level).size());
            counts["black bars"] += static_cast<int>(EventsOf<BlackBarEvent>(level).size());
        }
        // Each kind must appear at least once across all three levels; no single level needs any
        // of them.
        for (const char* kind : { "mushroom", "beetle up", "beetle along", "fox behind", "fox in front", "fox attack", "black bars" })
        {
            EXPECT_GE(counts[kind], 1) << kind;
        }
    }
}
