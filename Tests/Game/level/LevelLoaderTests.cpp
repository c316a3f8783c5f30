/*
 * Tests LevelState::LoadScene against level folders written by LevelTestSupport. Each test builds
 * a folder with MakeLevel, usually starts it with AddFloorAndPlayer, then adds objects by type
 * with properties, position and scale. It loads the folder through the fixture's Load, which keeps
 * every line logged during the load in myLog. The checks read back what the level built, such as
 * collision lists, player, camera, pogo pads, pickups, parallax layers, events and triggers. They
 * also match log lines by severity and text, alone or as sequences, and cover failures, reloads
 * and bad property data as well as plain loads.
 */
#include "LevelTestSupport.h"
#include "LogRecorder.h"

#include "events/BlackBarEvent.h"
#include "events/CutsceneEvent.h"
#include "events/FoxAttackEvent.h"
#include "events/FoxSneakEvent.h"
#include "events/LevelLoadEvent.h"
#include "events/TutorialPromptEvent.h"
#include "level/LevelState.h"
#include "objects/AbilityPickup.h"
#include "objects/Checkpoint.h"
#include "objects/IcicleSystem.h"
#include "objects/PogoPad.h"
#include "player/CameraController.h"
#include "player/CollisionSet.h"
#include "player/Player.h"
#include "shell/SceneStateStack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace LevelTestSupport;

    // Compares all six corner coordinates with float tolerance, so each wrong axis fails on its
    // own line.
    void ExpectBox(const Box& aBox, const CommonUtilities::Vector3f& aMin, const CommonUtilities::Vector3f& aMax)
    {
        EXPECT_FLOAT_EQ(aBox.myMin.x, aMin.x);
        EXPECT_FLOAT_EQ(aBox.myMin.y, aMin.y);
        EXPECT_FLOAT_EQ(aBox.myMin.z, aMin.z);
        EXPECT_FLOAT_EQ(aBox.myMax.x, aMax.x);
        EXPECT_FLOAT_EQ(aBox.myMax.y, aMax.y);
        EXPECT_FLOAT_EQ(aBox.myMax.z, aMax.z);
    }

    using CommonUtilities::LogSeverity;
    using TestSupport::LogLine;

    // Builds an Information line for the sequence checks, which take severity and text pairs.
    LogLine Info(const std::string& aText)
    {
        return { LogSeverity::Information, aText };
    }

    class LevelLoaderTest : public LevelTest
    {
    protected:
        // Loads the folder into a fresh level, keeping what the loader wrote.
        bool Load(const LevelFolder& aFolder)
        {
            bool isLoaded = false;
            // myLog is replaced on each call, so after a reload it holds only the second load's
            // lines.
            myLog = TestSupport::LinesLoggedBy([&] { isLoaded = myLevel->LoadScene(aFolder.GetScenePath()); });
            return isLoaded;
        }

        void TearDown() override
        {
            // Destroys the level, which was built with myStack, before the base teardown.
            myLevel.reset();
            LevelTest::TearDown();
        }

        SceneStateStack myStack;
        // Declared after myStack, which it is built with; tests needing a clean level replace it
        // with a new one on the same stack.
        std::unique_ptr<LevelState> myLevel = std::make_unique<LevelState>(myStack);
        TestSupport::LoggedLines myLog;
    };

    TEST_F(LevelLoaderTest, AMissingOrEmptyScenePathFailsWithTheMessage)
    {
        // Covers a path to no file and the empty path; for the empty one, the expected message
        // ends right after the colon and space.
        for (const std::string path : { "levels/nowhere.vrs", "" })
        {
            const TestSupport::LoggedLines logged = TestSupport::LinesLoggedBy([&] { EXPECT_FALSE(myLevel->LoadScene(path)) << path; });
            EXPECT_TRUE(logged.Contains(LogSeverity::Error, "Failed to load scene: " + path)) << logged.Text();
            EXPECT_EQ(logged.Count("Level Loaded"), 0u) << logged.Text();
        }
        // A failed load leaves no player behind.
        EXPECT_EQ(myLevel->GetPlayer(), nullptr);
    }

    TEST_F(LevelLoaderTest, ALevelWithoutAPlayerFails)
    {
        const LevelFolder folder = MakeLevel("noplayer");
        folder.Add("Floor", "Box", { 0.0f, 0.0f, 0.0f });
        EXPECT_FALSE(Load(folder));
        EXPECT_TRUE(myLog.Contains(LogSeverity::Error, "Failed to load scene: levels/noplayer.vrs")) << myLog.Text();
        // The error names the missing object type in quotes.
        EXPECT_TRUE(myLog.Contains(LogSeverity::Error, "\"Player\"")) << myLog.Text();
        // The level path stays empty when the load fails.
        EXPECT_TRUE(myLevel->GetLevelPath().empty());
    }

    TEST_F(LevelLoaderTest, AMalformedObjectFileFailsInsteadOfThrowing)
    {
        const LevelFolder folder = MakeLevel("broken");
        AddFloorAndPlayer(folder);
        // Writes a truncated JSON file under a fresh uuid into the object folder. The load must
        // return false and log the path followed by a colon and further text rather than let an
        // exception out.
        std::ofstream(folder.ObjectFolder() / NextUuid()) << "{ \"name\": ";
        EXPECT_FALSE(Load(folder));
        EXPECT_TRUE(myLog.Contains(LogSeverity::Error, "Failed to load scene: levels/broken.vrs: ")) << myLog.Text();
    }

    TEST_F(LevelLoaderTest, AFloorAndThePlayerLoadIntoTheCollisionSetAndThePlayer)
    {
        const LevelFolder folder = MakeLevel("floor");
        AddFloorAndPlayer(folder, { 200.0f, 100.0f, 0.0f });
        ASSERT_TRUE(Load(folder));
        EXPECT_TRUE(myLog.Has(LogSeverity::Information, "Level Loaded: levels/floor.vrs")) << myLog.Text();
        EXPECT_EQ(myLevel->GetLevelPath(), "levels/floor.vrs");
        // A successful load arms the restart.
        EXPECT_TRUE(myLevel->IsRestartArmed());

        ASSERT_NE(myLevel->GetCollisionSet(), nullptr);
        ASSERT_EQ(myLevel->GetCollisionSet()->GetWallBoxes().size(), 1u);
        // The floor from AddFloorAndPlayer is the only wall box.
        ExpectBox(myLevel->GetCollisionSet()->GetWallBoxes()[0], { -1000.0f, 0.0f, 0.0f }, { 3000.0f, 100.0f, 100.0f });
        // Each loaded box gets one debug model.
        EXPECT_EQ(myLevel->GetDebugModels().size(), 1u);

        ASSERT_NE(myLevel->GetPlayer(), nullptr);
        EXPECT_FLOAT_EQ(myLevel->GetPlayer()->GetPosition().x, 200.0f);
        EXPECT_FLOAT_EQ(myLevel->GetPlayer()->GetPosition().y, 100.0f);
        // The player works on the level's own collision set, the same object the level returns.
        EXPECT_EQ(myLevel->GetPlayer()->GetCollisionSet(), myLevel->GetCollisionSet());
        // The defaults of the spawn object: the dash only.
        EXPECT_TRUE(myLevel->GetPlayer()->IsDashUnlocked());
        EXPECT_FALSE(myLevel->GetPlayer()->IsWallJumpUnlocked());
        EXPECT_FALSE(myLevel->GetPlayer()->IsDoubleJumpUnlocked());
    }

    TEST_F(LevelLoaderTest, BoxTagsChooseTheListAndBoxesSpanTheUnitBoxInOrder)
    {
        const LevelFolder folder = MakeLevel("boxes");
        AddFloorAndPlayer(folder);
        // A box spans from its position by 100 units per unit of scale. Here 0,500,0 with scale
        // 2,1,1 gives 200,600,100 as the max.
        folder.Add("Ledge", "Box", { 0.0f, 500.0f, 0.0f }, { Tag("NonWallAABB") }, { 2.0f, 1.0f, 1.0f });
        // Position 100,300,0 and scale 3,0.5,1 give a max of 400,350,100.
        folder.Add("Platform", "Box", { 100.0f, 300.0f, 0.0f }, { Tag("OneWayAABB") }, { 3.0f, 0.5f, 1.0f });
        // Scale -1 on x gives 400 + -100 = 300, which the loader keeps as the min with 400 as the
        // max.
        folder.Add("Spikes", "Box", { 400.0f, 0.0f, 0.0f }, { Tag("Trap") }, { -1.0f, 1.0f, 1.0f });
        // A tag that names no box list keeps the object out of every list and out of the debug
        // models, leaving 4 models: floor, ledge, platform and spikes.
        folder.Add("Untagged", "Box", { 0.0f, 0.0f, 0.0f }, { Tag("Rock") });
        ASSERT_TRUE(Load(folder)) << myLog.Text();

        const CollisionSet& set = *myLevel->GetCollisionSet();
        EXPECT_EQ(set.GetWallBoxes().size(), 1u);
        ASSERT_EQ(set.GetNonWallBoxes().size(), 1u);
        ExpectBox(set.GetNonWallBoxes()[0], { 0.0f, 500.0f, 0.0f }, { 200.0f, 600.0f, 100.0f });
        ASSERT_EQ(set.GetOneWayBoxes().size(), 1u);
        ExpectBox(set.GetOneWayBoxes()[0], { 100.0f, 300.0f, 0.0f }, { 400.0f, 350.0f, 100.0f });
        // Trap boxes go to the player, not to the collision set.
        ASSERT_EQ(myLevel->GetPlayer()->GetTrapBoxes().size(), 1u);
        // A negative scale still gives min below max.
        ExpectBox(myLevel->GetPlayer()->GetTrapBoxes()[0], { 300.0f, 0.0f, 0.0f }, { 400.0f, 100.0f, 100.0f });
        EXPECT_EQ(myLevel->GetDebugModels().size(), 4u);
    }

    TEST_F(LevelLoaderTest, ABoxWithoutALoadableModelAddsNothing)
    {
        const LevelFolder folder = MakeLevel("nomodel");
        AddFloorAndPlayer(folder);
        // BareBox has no model path and LostBox has one that does not load. Neither adds a wall
        // box or a debug model, so only the floor's remain.
        folder.Define("BareBox", { Tag("AABB") });
        folder.Define("LostBox", { Tag("AABB"), ModelPath("models/missing.fbx") });
        folder.Add("Bare", "BareBox", { 0.0f, 0.0f, 0.0f });
        folder.Add("Lost", "LostBox", { 0.0f, 0.0f, 0.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_EQ(myLevel->GetCollisionSet()->GetWallBoxes().size(), 1u);
        EXPECT_EQ(myLevel->GetDebugModels().size(), 1u);
    }

    TEST_F(LevelLoaderTest, TheLastTagOfAnObjectWins)
    {
        const LevelFolder folder = MakeLevel("lasttag");
        AddFloorAndPlayer(folder);
        // Trap comes first and NonWallAABB last, so the box lands in the non-wall list and no trap
        // is made.
        folder.Define("TwoTags", { Tag("Trap"), ModelPath("models/box.fbx"), Tag("NonWallAABB") });
        folder.Add("Twice", "TwoTags", { 0.0f, 0.0f, 0.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_EQ(myLevel->GetCollisionSet()->GetNonWallBoxes().size(), 1u);
        EXPECT_TRUE(myLevel->GetPlayer()->GetTrapBoxes().empty());
    }

    TEST_F(LevelLoaderTest, AKnownKeyOfAnotherTypeIsSkippedWithAMessage)
    {
        const LevelFolder folder = MakeLevel("mistyped");
        AddFloorAndPlayer(folder);
        // Flag is written as a Float where an Int is read; the warning names the key, the object,
        // and the expected and found types.
        folder.Define("FloatFlag", { Tag("EventEffect"), Float("Flag", 3.0f), Int("Order", 1), Text("LevelPath", "levels/next.vrs") });
        // The raw property form gives key, type, value and text; here Tag is an Int where a
        // StringId is read.
        folder.Define("IntTag", { { "Tag", "Int", 5, "" }, ModelPath("models/box.fbx") });
        folder.Add("Exit", "FloatFlag", { 0.0f, 0.0f, 0.0f });
        folder.Add("Numbered", "IntTag", { 0.0f, 0.0f, 0.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_TRUE(myLog.Has(LogSeverity::Warning, "Skipping key \"Flag\" of object \"Exit\": expected Int, found Float")) << myLog.Text();
        EXPECT_TRUE(myLog.Has(LogSeverity::Warning, "Skipping key \"Tag\" of object \"Numbered\": expected StringId, found Int")) << myLog.Text();
        // The flag keeps its default, so the object is no event; the untagged box is no box.
        EXPECT_TRUE(myLog.Has(LogSeverity::Error, "error, flag 0")) << myLog.Text();
        EXPECT_TRUE(myLevel->GetEvents().empty());
        // Only the floor is a wall box, since Numbered lost its tag.
        EXPECT_EQ(myLevel->GetCollisionSet()->GetWallBoxes().size(), 1u);
    }

    TEST_F(LevelLoaderTest, ObjectNamesPickTheIciclesAndTheCameraSettingsAsText)
    {
        const LevelFolder folder = MakeLevel("names");
        AddFloorAndPlayer(folder);
        // Trigger and Hitbox are Float2 values, given through the raw property form.
        folder.Define("Icicle", { Tag(""), Float("DropDelay", 0.5f), Float("Gravity", 2000.0f), { "Trigger", "Float2", { 1.0f, 3.0f }, "" },
                                  { "Hitbox", "Float2", { 0.2f, 0.5f }, "" }, SpritePath("sprites/rock.dds") });
        folder.Define("TaggedIcicle", { Tag("Iceicle"), Float("DropDelay", 0.5f), Float("Gravity", 2000.0f) });
        // Both objects named O_FallingIce and O_FallingIce2 become icicles whatever their tag,
        // while Spike, tagged Iceicle, does not.
        folder.Add("O_FallingIce", "Icicle", { 0.0f, 800.0f, 0.0f });
        folder.Add("Spike", "TaggedIcicle", { 300.0f, 800.0f, 0.0f });
        folder.Add("O_FallingIce2", "Icicle", { 600.0f, 800.0f, 0.0f });
        // The position gives the bounds min, and the scale at 100 units each gives the size: -500
        // + 30 × 100 = 2500 and -100 + 20 × 100 = 1900 for the max.
        folder.Add("CameraSettings", "CameraSettings", { -500.0f, -100.0f, 0.0f }, { Float("FollowSpeed", 7.0f) }, { 30.0f, 20.0f, 1.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_EQ(myLevel->GetIcicleSystem()->GetCount(), 2u);
        // The icicle named otherwise is scenery: its sprite goes to the middle layer.
        EXPECT_EQ(myLevel->GetParallaxLayers().GetLayer(ParallaxLayers::MIDDLE_LAYER).size(), 1u);

        const CameraController& camera = *myLevel->GetCameraController();
        // Only FollowSpeed comes from a property; the look-ahead and half view sizes are not set
        // by any property here.
        EXPECT_FLOAT_EQ(camera.GetFollowSpeed(), 7.0f);
        EXPECT_FLOAT_EQ(camera.GetLookAheadDistance(), 2.0f);
        EXPECT_FLOAT_EQ(camera.GetHalfViewWidth(), 800.0f);
        EXPECT_FLOAT_EQ(camera.GetHalfViewHeight(), 450.0f);
        EXPECT_FLOAT_EQ(camera.GetBoundsMinX(), -500.0f);
        EXPECT_FLOAT_EQ(camera.GetBoundsMinY(), -100.0f);
        EXPECT_FLOAT_EQ(camera.GetBoundsMaxX(), 2500.0f);
        EXPECT_FLOAT_EQ(camera.GetBoundsMaxY(), 1900.0f);
    }

    TEST_F(LevelLoaderTest, CameraSettingsSwitchSnowAndCaveParticles)
    {
        struct Case
        {
            const char* myName;
            bool myHasSettings;
            bool myNoSnow;
            bool myShowCave;
            bool myIsSnowActive;
            bool myIsCaveActive;
        };
        // Without a settings object, snow runs and cave particles do not. Settings with both flags
        // false change nothing, and NoSnow turns snow off. The last case sets both flags and gets
        // cave particles only.
        const Case cases[] = {
            { "nosettings", false, false, false, true, false },
            { "defaults", true, false, false, true, false },
            { "nosnow", true, true, false, false, false },
            { "cave", true, true, true, false, true },
        };
        for (const Case& entry : cases)
        {
            const LevelFolder folder = MakeLevel(entry.myName);
            AddFloorAndPlayer(folder);
            if (entry.myHasSettings)
            {
                folder.Add("CameraSettings", "CameraSettings", { 0.0f, 0.0f, 0.0f },
                           { Bool("NoSnow", entry.myNoSnow), Bool("ShowCaveParticles", entry.myShowCave) });
            }
            // A fresh level for each case keeps one case's particles from carrying into the next.
            myLevel = std::make_unique<LevelState>(myStack);
            ASSERT_TRUE(Load(folder)) << entry.myName << myLog.Text();
            EXPECT_EQ(myLevel->GetSnow().IsActive(), entry.myIsSnowActive) << entry.myName;
            EXPECT_EQ(myLevel->GetCaveParticles().IsActive(), entry.myIsCaveActive) << entry.myName;
        }
    }

    TEST_F(LevelLoaderTest, TheFirstCheckpointIsBuiltAndKeptAcrossReloads)
    {
        const LevelFolder folder = MakeLevel("checkpoint");
        AddFloorAndPlayer(folder, { 100.0f, 100.0f, 0.0f });
        folder.Add("First", "Checkpoint", { 700.0f, 100.0f, 0.0f }, {}, { 2.0f, 3.0f, 1.0f });
        folder.Add("Second", "Checkpoint", { 1500.0f, 100.0f, 0.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        // Both checkpoints are logged as found, yet only the first is built.
        EXPECT_TRUE(myLog.HasRun({ Info("Checkpoint found"), Info("Checkpoint found") })) << myLog.Text();

        ASSERT_EQ(myLevel->GetCheckpoints().size(), 1u);
        const Checkpoint& checkpoint = myLevel->GetCheckpoints()[0];
        ExpectBox(checkpoint.myBox, { 700.0f, 100.0f, 0.0f }, { 900.0f, 600.0f, 100.0f });
        EXPECT_FALSE(checkpoint.myIsReached);
        EXPECT_EQ(checkpoint.mySprite.myPosition, (Vra::Vector2f{ 700.0f, 100.0f }));
        EXPECT_EQ(checkpoint.mySprite.myPivot, (Vra::Vector2f{ 0.5f, 0.8f }));
        EXPECT_EQ(checkpoint.mySprite.mySize, (Vra::Vector2f{ 8.0f, 4.0f }));
        EXPECT_EQ(checkpoint.mySprite.myTextureRectangle, (Vra::Vector4<float>{ 0.0f, 0.0f, 0.25f, 0.25f }));
        EXPECT_EQ(checkpoint.myFrame, 0);
        EXPECT_FLOAT_EQ(checkpoint.myFrameTime, 0.041666668f);
        EXPECT_NE(checkpoint.mySpriteData.myColorTexture, nullptr);
        // Checkpoint, floor; the second checkpoint's model is not made.
        EXPECT_EQ(myLevel->GetDebugModels().size(), 2u);

        // Marks the checkpoint reached mid-animation. The reload must keep that state and put the
        // player and camera at the checkpoint's x of 700 rather than the spawn's 100.
        myLevel->GetCheckpoints()[0].myIsReached = true;
        myLevel->GetCheckpoints()[0].myFrame = 15;
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        ASSERT_EQ(myLevel->GetCheckpoints().size(), 1u);
        EXPECT_TRUE(myLevel->GetCheckpoints()[0].myIsReached);
        EXPECT_EQ(myLevel->GetCheckpoints()[0].myFrame, 15);
        EXPECT_FLOAT_EQ(myLevel->GetPlayer()->GetPosition().x, 700.0f);
        EXPECT_FLOAT_EQ(myLevel->GetPlayer()->GetPosition().y, 100.0f);
        EXPECT_FLOAT_EQ(myLevel->GetCameraController()->GetPosition().x, 700.0f);
    }

    TEST_F(LevelLoaderTest, PogoPadsAreMushroomsUnlessTheyHaveADistance)
    {
        const LevelFolder folder = MakeLevel("pads");
        AddFloorAndPlayer(folder);
        // Radius is scaled by 100, so 0.5 becomes 50; the object's scale of 2 shows up as the
        // second vector's x.
        folder.Add("Mushroom", "Mushroom", { 300.0f, 100.0f, 0.0f }, { Float("Radius", 0.5f), Float("Cooldown", 1.5f) }, { 2.0f, 2.0f, 1.0f });
        folder.Add("Beetle", "Beetle", { 600.0f, 400.0f, 0.0f }, { Float("Radius", 0.4f) });
        // Distance 3 becomes 300 and Up makes this beetle vertical.
        folder.Add("Climber", "Beetle", { 900.0f, 400.0f, 0.0f }, { Float("Radius", 0.4f), Float("Distance", 3.0f), Bool("Up", true) });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_TRUE(myLog.Has(LogSeverity::Information, "Pogo Pad found")) << myLog.Text();

        const std::vector<PogoPad>& pads = myLevel->GetPogoPads();
        ASSERT_EQ(pads.size(), 3u);
        EXPECT_TRUE(pads[0].IsMushroom());
        EXPECT_FLOAT_EQ(pads[0].GetRadius(), 50.0f);
        EXPECT_FLOAT_EQ(pads[0].GetCooldown(), 1.5f);
        EXPECT_FLOAT_EQ(pads[0].GetPosition().x, 300.0f);
        EXPECT_FLOAT_EQ(pads[0].GetSecondVector().x, 2.0f);
        // A Distance of 0 still makes a beetle.
        EXPECT_FALSE(pads[1].IsMushroom());
        // Radius 0.4 becomes 40 by the same factor of 100.
        EXPECT_FLOAT_EQ(pads[1].GetRadius(), 40.0f);
        EXPECT_FLOAT_EQ(pads[1].GetDistance(), 0.0f);
        EXPECT_TRUE(pads[1].IsInverted());
        EXPECT_FALSE(pads[1].IsVertical());
        EXPECT_FLOAT_EQ(pads[2].GetDistance(), 300.0f);
        EXPECT_TRUE(pads[2].IsVertical());
    }

    TEST_F(LevelLoaderTest, AbilityPickupsOfAbilitiesTheBirdHasAreLeftOut)
    {
        const LevelFolder folder = MakeLevel("abilities");
        AddFloorAndPlayer(folder);
        // The dash is already unlocked by the spawn defaults, so its pickup is left out, while
        // WallJump stays.
        folder.Add("Dash", "Ability", { 300.0f, 100.0f, 0.0f }, { Float("Radius", 0.5f), Int("Ability", 1) });
        folder.Add("WallJump", "Ability", { 600.0f, 100.0f, 0.0f }, { Float("Radius", 0.5f), Int("Ability", 2) });
        // Without an Ability the pickup still loads, with an empty name and a radius of 0.25 × 100
        // = 25.
        folder.Add("Nothing", "Ability", { 900.0f, 100.0f, 0.0f }, { Float("Radius", 0.25f) });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_TRUE(myLog.Has(LogSeverity::Information, "Ability Pickup found")) << myLog.Text();
        const std::vector<AbilityPickup>& pickups = myLevel->GetAbilityPickups();
        ASSERT_EQ(pickups.size(), 2u);
        EXPECT_EQ(pickups[0].GetName(), "WallJump");
        EXPECT_FLOAT_EQ(pickups[0].GetRadius(), 50.0f);
        EXPECT_FLOAT_EQ(pickups[0].GetPosition().x, 600.0f);
        EXPECT_EQ(pickups[1].GetName(), "");
        EXPECT_FLOAT_EQ(pickups[1].GetRadius(), 25.0f);
    }

    TEST_F(LevelLoaderTest, SpritesGoToTheLayerTheirTagNames)
    {
        const LevelFolder folder = MakeLevel("sprites");
        AddFloorAndPlayer(folder);
        // BG and FG pick the back and front layers; LG, the empty tag and any other tag fall to
        // the middle.
        const std::pair<const char*, int> cases[] = { { "BG", ParallaxLayers::BACK_LAYER },   { "FG", ParallaxLayers::FRONT_LAYER },
                                                      { "LG", ParallaxLayers::MIDDLE_LAYER }, { "", ParallaxLayers::MIDDLE_LAYER },
                                                      { "Tree", ParallaxLayers::MIDDLE_LAYER } };
        for (const auto& [tag, layer] : cases)
        {
            folder.Add(std::string("Sprite") + tag, "Scenery", { 0.0f, 0.0f, 10.0f }, { Tag(tag) });
        }
        // A sprite that fails to load adds nothing to any layer, so the back layer keeps only
        // SpriteBG.
        folder.Define("LostSprite", { Tag("BG"), SpritePath("sprites/missing.dds") });
        folder.Add("Lost", "LostSprite", { 0.0f, 0.0f, 0.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        const ParallaxLayers& layers = myLevel->GetParallaxLayers();
        EXPECT_EQ(layers.GetLayer(ParallaxLayers::BACK_LAYER).size(), 1u);
        EXPECT_EQ(layers.GetLayer(ParallaxLayers::FRONT_LAYER).size(), 1u);
        EXPECT_EQ(layers.GetLayer(ParallaxLayers::MIDDLE_LAYER).size(), 3u);
        // One texture, one shared record.
        EXPECT_EQ(layers.GetTextures().size(), 1u);
    }

    TEST_F(LevelLoaderTest, MusicAndEffectGroupsGiveOneRecordPerObject)
    {
        const LevelFolder folder = MakeLevel("groups");
        AddFloorAndPlayer(folder);
        // Every echo property is set so each field can be checked; Silent, with none, makes no
        // record, so two objects give one record.
        folder.Add("Music", "LevelMusic", { 0.0f, 0.0f, 0.0f },
                   { Text("Level", "2"), Bool("Echo", true), Float("EchoDelay", 0.25f), Float("EchoFeedback", 0.5f), Float("EchoDryLevel", 0.75f),
                     Float("EchoWetLevel", 0.125f) });
        folder.Add("Silent", "LevelMusic", { 0.0f, 0.0f, 0.0f });
        folder.Add("Smoke", "VfxBlock", { 120.0f, 340.0f, 5.0f }, { Text("VFXName", "Chimney_Smoke"), Bool("Looping", true) });
        // Nameless has no VFXName and adds no block.
        folder.Add("Nameless", "VfxBlock", { 0.0f, 0.0f, 0.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();

        ASSERT_EQ(myLevel->GetLevelEchoes().size(), 1u);
        const LevelEcho& echo = myLevel->GetLevelEchoes()[0];
        EXPECT_EQ(echo.myValid, 1u);
        EXPECT_EQ(echo.myLevel, "2");
        EXPECT_TRUE(echo.myEcho);
        EXPECT_FLOAT_EQ(echo.myEchoDelay, 0.25f);
        EXPECT_FLOAT_EQ(echo.myEchoFeedback, 0.5f);
        EXPECT_FLOAT_EQ(echo.myEchoDryLevel, 0.75f);
        EXPECT_FLOAT_EQ(echo.myEchoWetLevel, 0.125f);

        ASSERT_EQ(myLevel->GetVfxBlocks().size(), 1u);
        const VfxBlock& block = myLevel->GetVfxBlocks()[0];
        EXPECT_EQ(block.myName, "Chimney_Smoke");
        EXPECT_TRUE(block.myIsLooping);
        // Only x and y of the position are kept; the z of 5 is dropped.
        EXPECT_EQ(block.myPosition, (Vra::Vector2f{ 120.0f, 340.0f }));
    }

    TEST_F(LevelLoaderTest, EventFlagsBuildTheirEventsWithTheirLines)
    {
        const LevelFolder folder = MakeLevel("events");
        AddFloorAndPlayer(folder);
        // Flags 1 to 6 each build one event type, checked below in file order, with orders 1 to 6.
        folder.Add("Sneak", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 1), Int("Order", 1) });
        folder.Add("Attack", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 2), Int("Order", 2), Float("Speed", 300.0f), Float("Duration", 2.0f) });
        folder.Add("Exit", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 3), Text("LevelPath", "levels/level_2_01.vrs") });
        folder.Add("Prompt", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 4), Int("Order", 4), Int("Ability", 2) });
        folder.Add("Outro", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 5), Int("Order", 5), Int("Cutscene", 2) });
        folder.Add("Bars", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 6), Int("Order", 6), Float("Duration", 1.5f) });
        ASSERT_TRUE(Load(folder)) << myLog.Text();

        const auto& events = myLevel->GetEvents();
        ASSERT_EQ(events.size(), 6u);
        EXPECT_NE(dynamic_cast<FoxSneakEvent*>(events[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<FoxAttackEvent*>(events[1].get()), nullptr);
        EXPECT_NE(dynamic_cast<LevelLoadEvent*>(events[2].get()), nullptr);
        EXPECT_NE(dynamic_cast<TutorialPromptEvent*>(events[3].get()), nullptr);
        EXPECT_NE(dynamic_cast<CutsceneEvent*>(events[4].get()), nullptr);
        EXPECT_NE(dynamic_cast<BlackBarEvent*>(events[5].get()), nullptr);
        for (int index = 0; index < 6; ++index)
        {
            EXPECT_EQ(events[static_cast<std::size_t>(index)]->GetOrder(), index + 1);
            EXPECT_FALSE(events[static_cast<std::size_t>(index)]->IsTriggered());
        }
        // The sneak event also goes to the parallax layers and the attack event to the player as
        // the same shared pointer. The exit event becomes the level's exit, with its path as the
        // next level.
        EXPECT_EQ(myLevel->GetParallaxLayers().GetFoxEvents().size(), 1u);
        ASSERT_EQ(myLevel->GetPlayer()->GetFoxAttackEvents().size(), 1u);
        EXPECT_EQ(myLevel->GetPlayer()->GetFoxAttackEvents()[0], events[1]);
        EXPECT_EQ(myLevel->GetExitEvent(), events[2]);
        EXPECT_EQ(myLevel->GetNextLevelPath(), "levels/level_2_01.vrs");
        EXPECT_EQ(static_cast<LevelLoadEvent&>(*events[2]).GetLevelPath(), "levels/level_2_01.vrs");
        EXPECT_EQ(static_cast<TutorialPromptEvent&>(*events[3]).GetPromptWord(), "Jump");
        EXPECT_EQ(static_cast<CutsceneEvent&>(*events[4]).GetKind(), 2);
        // The black bar event takes its bar speed from Duration.
        EXPECT_FLOAT_EQ(static_cast<BlackBarEvent&>(*events[5]).GetBarSpeed(), 1.5f);

        // Each event logs Found Event and then its own added line; the exit also logs its path in
        // between.
        EXPECT_TRUE(myLog.HasInOrder({ Info("Found Event"), Info("FoxSneakEvent Added"), Info("Found Event"), Info("FoxAttackEvent Added"),
                                       Info("Found Event"), Info("levels/level_2_01.vrs"), Info("Level Exit Event Added"), Info("Found Event"),
                                       Info("Tutorial Prompt Event Added"), Info("Found Event"), Info("Cutscene Added"), Info("Found Event"),
                                       Info("Black Bar Event Added") }))
            << myLog.Text();
    }

    TEST_F(LevelLoaderTest, BadEventDataAddsNoEventAndSaysWhy)
    {
        struct Case
        {
            std::vector<Property> myValues;
            std::string myError;
        };
        // Order 0 is reported before the flag is checked, even when the flag is 0 too. Flags
        // outside 1 to 6 are reported with their value. A cutscene event also needs an accepted
        // Cutscene; 0 and 4 are refused.
        const Case cases[] = {
            { { Int("Flag", 1), Int("Order", 0) }, "error, order 0" },
            { { Int("Flag", 0), Int("Order", 0) }, "error, order 0" },
            { { Int("Flag", 0), Int("Order", 4) }, "error, flag 0" },
            { { Int("Flag", 7), Int("Order", 4) }, "Bad Flag! 7" },
            { { Int("Flag", -2), Int("Order", 4) }, "Bad Flag! -2" },
            { { Int("Flag", 5), Int("Order", 4) }, "Bad Cutscene! 0" },
            { { Int("Flag", 5), Int("Order", 4), Int("Cutscene", 4) }, "Bad Cutscene! 4" },
        };
        int index = 0;
        for (const Case& entry : cases)
        {
            // Each case gets its own folder name and, below, a fresh level.
            const LevelFolder folder = MakeLevel("badevent" + std::to_string(index++));
            AddFloorAndPlayer(folder);
            folder.Add("Event", "EventEffect", { 0.0f, 0.0f, 0.0f }, entry.myValues);
            myLevel = std::make_unique<LevelState>(myStack);
            ASSERT_TRUE(Load(folder)) << myLog.Text();
            EXPECT_TRUE(myLevel->GetEvents().empty()) << entry.myError;
            EXPECT_TRUE(myLog.HasRun({ Info("Found Event"), { LogSeverity::Error, entry.myError } })) << entry.myError << " in " << myLog.Text();
        }
    }

    TEST_F(LevelLoaderTest, AnAttackWithoutSpeedOrDurationSaysSo)
    {
        const LevelFolder folder = MakeLevel("lazyfox");
        AddFloorAndPlayer(folder);
        folder.Add("Attack", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 2), Int("Order", 2) });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        // Missing Duration and Speed each raise a warning, Duration first, yet the attack event is
        // still added after them.
        EXPECT_TRUE(myLog.HasRun({ Info("Found Event"), { LogSeverity::Warning, "Duration = 0" }, { LogSeverity::Warning, "Speed = 0" } })) << myLog.Text();
        EXPECT_TRUE(myLog.HasInOrder({ { LogSeverity::Warning, "Speed = 0" }, Info("FoxAttackEvent Added") })) << myLog.Text();
    }

    TEST_F(LevelLoaderTest, TheLastExitEventIsTheLevelsExit)
    {
        const LevelFolder folder = MakeLevel("twoexits");
        AddFloorAndPlayer(folder);
        folder.Add("Exit1", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 3), Text("LevelPath", "levels/a.vrs") });
        // The second exit overrides the first; its LevelPath text is kept as written, though it is
        // no file path.
        folder.Add("Exit2", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 3), Int("Order", 4), Text("LevelPath", "LAST LEVEL") });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        ASSERT_EQ(myLevel->GetEvents().size(), 2u);
        EXPECT_EQ(myLevel->GetExitEvent(), myLevel->GetEvents()[1]);
        EXPECT_EQ(myLevel->GetNextLevelPath(), "LAST LEVEL");
    }

    TEST_F(LevelLoaderTest, TriggersNeedAnOrder)
    {
        const LevelFolder folder = MakeLevel("triggers");
        AddFloorAndPlayer(folder);
        // Without Order the trigger reads 0, is logged as an error and is left out.
        folder.Add("Zero", "EventTrigger", { 0.0f, 0.0f, 0.0f });
        // Position 500,0,0 with scale 2,4,1 gives a box up to 700,400,100; triggers are handed to
        // the player.
        folder.Add("Three", "EventTrigger", { 500.0f, 0.0f, 0.0f }, { Int("Order", 3) }, { 2.0f, 4.0f, 1.0f });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_TRUE(myLog.HasRun({ Info("Found Trigger"), { LogSeverity::Error, "error, order 0" } })) << myLog.Text();
        EXPECT_TRUE(myLog.HasRun({ Info("Found Trigger"), Info("Trigger Added") })) << myLog.Text();
        const std::vector<EventTrigger>& triggers = myLevel->GetPlayer()->GetEventTriggers();
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(triggers[0].myOrder, 3);
        ExpectBox(triggers[0].myBox, { 500.0f, 0.0f, 0.0f }, { 700.0f, 400.0f, 100.0f });
    }

    TEST_F(LevelLoaderTest, AReloadRebuildsTheListsAndKeepsThePlayerAndCamera)
    {
        const LevelFolder folder = MakeLevel("reload");
        AddFloorAndPlayer(folder, { 100.0f, 100.0f, 0.0f });
        folder.Add("Mushroom", "Mushroom", { 300.0f, 100.0f, 0.0f });
        folder.Add("Bars", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 6), Int("Order", 6) });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        // These are kept to compare against after the reload.
        const Player* const player = myLevel->GetPlayer();
        const std::shared_ptr<Vra::Camera> camera = myLevel->GetCamera();
        const CollisionSet* const firstSet = myLevel->GetCollisionSet();
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_EQ(myLevel->GetPlayer(), player);
        EXPECT_EQ(myLevel->GetCamera(), camera);
        // The reload builds a new collision set and hands it to the player. It also rebuilds the
        // lists rather than appending to them, so every count stays at one.
        EXPECT_NE(myLevel->GetCollisionSet(), firstSet);
        EXPECT_EQ(myLevel->GetPlayer()->GetCollisionSet(), myLevel->GetCollisionSet());
        EXPECT_EQ(myLevel->GetCollisionSet()->GetWallBoxes().size(), 1u);
        EXPECT_EQ(myLevel->GetPogoPads().size(), 1u);
        EXPECT_EQ(myLevel->GetEvents().size(), 1u);
        EXPECT_EQ(myLevel->GetDebugModels().size(), 1u);
    }

    TEST_F(LevelLoaderTest, AReloadExitsAnActiveBlackBarEventFirst)
    {
        const LevelFolder folder = MakeLevel("barsreload");
        AddFloorAndPlayer(folder, { 100.0f, 100.0f, 0.0f });
        folder.Add("Bars", "EventEffect", { 0.0f, 0.0f, 0.0f }, { Int("Flag", 6), Int("Order", 6) });
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        // Fires the black bar event by its order of 6, which shows the bars.
        myLevel->EnterTrigger(6);
        ASSERT_TRUE(myLevel->GetEvents()[0]->IsTriggered());
        ASSERT_TRUE(myLevel->GetBlackBars().IsShowing());

        // The reload must exit the event first: bars hidden, the player's speed factor at 1 and
        // the event no longer triggered.
        ASSERT_TRUE(Load(folder)) << myLog.Text();
        EXPECT_FALSE(myLevel->GetBlackBars().IsShowing());
        EXPECT_FLOAT_EQ(myLevel->GetPlayer()->GetSpeedFactor(), 1.0f);
        EXPECT_FALSE(myLevel->GetEvents()[0]->IsTriggered());
    }
}
