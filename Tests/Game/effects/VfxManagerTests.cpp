/*
 * Checks how VfxManager reads effect definitions from a JSON table, spawns sprite instances from
 * them, steps their frames and size over time, and draws them. Each test writes a table through
 * Load, which wraps the elements built by Effect in a top-level "VFX" array. Every definition
 * therefore points at the 8 by 8 red sheet the fixture registers. Load, LoadFile and Spawn capture
 * what the manager logs, so tests can compare messages exactly. Instances are read back through
 * GetInstances after each Update, which lets frame, size and retirement be checked step by step.
 */
#include "effects/VfxManager.h"

#include "../GameTestSupport.h"

#include "BadInputFiles.h"
#include "LogRecorder.h"

#include "graphics/TextureResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
    using CommonUtilities::LogSeverity;
    using TestSupport::LoggedLines;

    // Every definition built by Effect uses this sheet, and SetUp registers it so its texture can
    // be found.
    constexpr const char* SHEET = "sprites/vfx_sheet.dds";

    class VfxManagerTest : public GameTestSupport::GameEngineTest
    {
    protected:
        void SetUp() override
        {
            GameEngineTest::SetUp();
            // Registers a red 8 by 8 sprite under SHEET after the base setup; a path that is not
            // registered fails to load, as the Ghost test shows.
            AddSprite(SHEET, GameTestSupport::RED, 8, 8);
        }

        // Loads a definitions file with these elements of "VFX"; returns what was logged.
        LoggedLines Load(const std::string& someElements)
        {
            // Each call overwrites the same file, so only the elements passed this time are read,
            // while definitions from earlier loads stay in the manager unless a name repeats.
            const std::filesystem::path path = myTables.Write("LoadVFX.json", "{ \"VFX\": [ " + someElements + " ] }");
            return LoadFile(path.string());
        }
        LoggedLines LoadFile(const std::string& aPath)
        {
            return TestSupport::LinesLoggedBy([&] { myManager.LoadFromFile(aPath); });
        }
        LoggedLines Spawn(const std::string& aName, bool aLoop = false, bool aFlip = false)
        {
            // Every spawn goes to (30, 40), the position the spawn log and the sprite checks
            // expect.
            return TestSupport::LinesLoggedBy([&] { myManager.Spawn(aName, { 30.0f, 40.0f }, aLoop, aFlip, 0.0f); });
        }
        static std::string Effect(const std::string& aName, const std::string& someKeys = "")
        {
            // Builds one element such as { "name": "A", "texture": "sprites/vfx_sheet.dds",
            // "framesX": 2 }; the extra keys are appended after a comma only when some are given.
            return "{ \"name\": \"" + aName + "\", \"texture\": \"" + SHEET + "\"" + (someKeys.empty() ? "" : ", " + someKeys) + " }";
        }

        // The folder holds the tables written here, and the manager keeps its definitions across
        // every Load within one test.
        TestSupport::TemporaryFolder myTables;
        VfxManager myManager;
    };

    TEST_F(VfxManagerTest, FramesAreCutRowByRowFromTheTop)
    {
        const LoggedLines logged = Load(Effect("Sheet", "\"framesX\": 4, \"framesY\": 2"));
        EXPECT_TRUE(logged.Has(LogSeverity::Information, "Loaded VFX definition: Sheet with texture: sprites/vfx_sheet.dds")) << logged.Text();
        const VfxDefinition* const definition = myManager.FindDefinition("Sheet");
        ASSERT_NE(definition, nullptr);
        ASSERT_EQ(definition->myFrames.size(), 8u);
        // A 4 by 2 grid gives frames 0.25 wide and 0.5 tall, numbered left to right then downward,
        // so frame 5 is row 1, column 1 and spans u 0.25 to 0.5 and v 0.5 to 1.0.
        EXPECT_EQ(definition->myFrames[0], (Vra::Vector4<float>{ 0.0f, 0.0f, 0.25f, 0.5f }));
        EXPECT_EQ(definition->myFrames[3], (Vra::Vector4<float>{ 0.75f, 0.0f, 1.0f, 0.5f }));
        EXPECT_EQ(definition->myFrames[5], (Vra::Vector4<float>{ 0.25f, 0.5f, 0.5f, 1.0f }));
        // Without frameTime or pivot keys the definition takes 0.05 s per frame and a centred
        // pivot.
        EXPECT_FLOAT_EQ(definition->myFrameTime, 0.05f);
        EXPECT_EQ(definition->myPivot, (Vra::Vector2f{ 0.5f, 0.5f }));
        EXPECT_FALSE(definition->myTexture->myIsPlaceholder);
    }

    // One table row: the extra keys, and the frame count and sizes the definition must end up
    // with.
    struct KeyCase
    {
        const char* myKeys;
        std::size_t myFrames;
        Vra::Vector2f myStartSize;
        Vra::Vector2f myEndSize;
    };

    TEST_F(VfxManagerTest, KeysAreReadWithTheirDefaults)
    {
        // Sizes default to 36 by 36 and are read only from an array of exactly two numbers, and
        // endSize falls back to startSize when it is absent or malformed. Frame counts are cut
        // toward zero (2.9 gives 2), a non-number framesY counts as 1, and a negative framesX
        // leaves no frames.
        const KeyCase cases[] = {
            { "", 1, { 36.0f, 36.0f }, { 36.0f, 36.0f } },
            { "\"startSize\": [64, 64]", 1, { 64.0f, 64.0f }, { 64.0f, 64.0f } },
            { "\"startSize\": [64]", 1, { 36.0f, 36.0f }, { 36.0f, 36.0f } },
            { "\"startSize\": 64", 1, { 36.0f, 36.0f }, { 36.0f, 36.0f } },
            { "\"startSize\": [10, 20], \"endSize\": [30, 40, 50]", 1, { 10.0f, 20.0f }, { 10.0f, 20.0f } },
            { "\"startSize\": [10, 20], \"endSize\": [30, 40]", 1, { 10.0f, 20.0f }, { 30.0f, 40.0f } },
            { "\"framesX\": 2.9", 2, { 36.0f, 36.0f }, { 36.0f, 36.0f } },
            { "\"framesX\": 3, \"framesY\": true", 3, { 36.0f, 36.0f }, { 36.0f, 36.0f } },
            { "\"framesX\": -2", 0, { 36.0f, 36.0f }, { 36.0f, 36.0f } },
        };
        int index = 0;
        for (const KeyCase& keyCase : cases)
        {
            // Each row gets its own name because definitions persist between loads within one
            // test.
            const std::string name = "Case" + std::to_string(index++);
            Load(Effect(name, keyCase.myKeys));
            const VfxDefinition* const definition = myManager.FindDefinition(name);
            ASSERT_NE(definition, nullptr) << keyCase.myKeys;
            EXPECT_EQ(definition->myFrames.size(), keyCase.myFrames) << keyCase.myKeys;
            EXPECT_EQ(definition->myStartSize, keyCase.myStartSize) << keyCase.myKeys;
            EXPECT_EQ(definition->myEndSize, keyCase.myEndSize) << keyCase.myKeys;
        }
    }

    // Counts outside the integer range, or past any sheet, are refused like any other bad row; the
    // rows after them still load.
    TEST_F(VfxManagerTest, FrameCountsAboveTheLimitAreRefusedAndTheNextRowsLoad)
    {
        struct CountCase
        {
            const char* myKeys;
            const char* myRefusal; // null: loaded with myFrames frames
            std::size_t myFrames;
        };
        // The limit is 256 per side: 256.5 truncates to 256, and 256 by 256 gives 65536 frames,
        // while 257 or 1e10 is refused. When both counts are too large, only framesX is named.
        // Negative or fractional counts under one are not refused; they load with no frames.
        const CountCase cases[] = {
            { "\"framesX\": 1e10", "framesX", 0 },
            { "\"framesX\": 2, \"framesY\": 1e10", "framesY", 0 },
            { "\"framesX\": 18446744073709551615", "framesX", 0 },
            { "\"framesX\": 257", "framesX", 0 },
            { "\"framesX\": 300, \"framesY\": 300", "framesX", 0 },
            { "\"framesX\": 256.5, \"framesY\": 256", nullptr, 65536 },
            { "\"framesX\": -1e10", nullptr, 0 },
            { "\"framesX\": 0.5, \"framesY\": 3", nullptr, 0 },
        };
        int index = 0;
        for (const CountCase& countCase : cases)
        {
            const std::string name = "Count" + std::to_string(index++);
            // A valid element follows each case, to show that a refused row does not stop the rest
            // of the array.
            const LoggedLines logged = Load(Effect(name, countCase.myKeys) + ", " + Effect(name + "Next"));
            ASSERT_NE(myManager.FindDefinition(name + "Next"), nullptr) << countCase.myKeys;
            const VfxDefinition* const definition = myManager.FindDefinition(name);
            if (countCase.myRefusal)
            {
                EXPECT_EQ(definition, nullptr) << countCase.myKeys;
                ASSERT_FALSE(logged.empty()) << countCase.myKeys;
                // The refusal must be the first line logged for the load, and it names the key
                // that broke the limit.
                EXPECT_EQ(logged.front(), (TestSupport::LogLine{ LogSeverity::Error, std::string("Invalid VFX definition: ") + countCase.myRefusal + " above 256." }))
                    << countCase.myKeys;
                continue;
            }
            ASSERT_NE(definition, nullptr) << countCase.myKeys;
            EXPECT_EQ(definition->myFrames.size(), countCase.myFrames) << countCase.myKeys;
        }
        // The table the fuzzing found.
        EXPECT_EQ(LoadFile(BadInputFiles::Path("effect_table", "frames_1e10.json").string()),
                  (LoggedLines{ { LogSeverity::Error, "Invalid VFX definition: framesX above 256." } }));
        // No definition named Big is left behind by that file.
        EXPECT_EQ(myManager.FindDefinition("Big"), nullptr);
    }

    TEST_F(VfxManagerTest, NoFramesLoadsButEverySpawnIsRefused)
    {
        // A zero framesX still loads the definition, but spawning it is refused on every try, not
        // only the first.
        EXPECT_TRUE(Load(Effect("Empty", "\"framesX\": 0")).Contains(LogSeverity::Information, "Loaded VFX definition: Empty"));
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            EXPECT_EQ(Spawn("Empty"), (LoggedLines{ { LogSeverity::Error, "ERROR: Cannot spawn VFX 'Empty' \x97 UVs are empty!" } }));
        }
        EXPECT_TRUE(myManager.GetInstances().empty());
    }

    TEST_F(VfxManagerTest, ANonLoopingEffectAdvancesOneFrameWhenItsTimeIsUpAndRetiresAfterItsLast)
    {
        // Three frames of 0.05 s give a lifetime of 0.15 s. With steps of 0.02 s the frame changes
        // at updates 3 and 6, while the size grows from 10 to 20 over the lifetime.
        Load(Effect("Puff", "\"framesX\": 3, \"frameTime\": 0.05, \"startSize\": [10, 10], \"endSize\": [20, 20]"));
        EXPECT_EQ(Spawn("Puff"), (LoggedLines{ { LogSeverity::Information, "Spawning VFX: Puff at position (30, 40)" } }));
        ASSERT_EQ(myManager.GetInstances().size(), 1u);
        EXPECT_FLOAT_EQ(myManager.GetInstances()[0].myLifetime, 0.15f);

        const int expectedFrames[] = { 0, 0, 1, 1, 1, 2, 2, 2 };
        for (int update = 1; update <= 8; ++update)
        {
            myManager.Update(0.02f);
            ASSERT_EQ(myManager.GetInstances().size(), 1u) << update;
            const VfxInstance& instance = myManager.GetInstances()[0];
            EXPECT_EQ(instance.myFrame, expectedFrames[update - 1]) << update;
            // The sprite's texture rectangle follows the UVs of the current frame.
            EXPECT_EQ(instance.mySprite.myTextureRectangle, myManager.FindDefinition("Puff")->myFrames[static_cast<std::size_t>(instance.myFrame)]);
            // Size is start plus (end - start) times elapsed over lifetime, capped at 1. Update 4
            // gives 10 + 10 * 0.08 / 0.15, about 15.33, and update 8 (0.16 s) is capped at 20.
            const float expectedSize = 10.0f + 10.0f * std::min(0.02f * static_cast<float>(update) / 0.15f, 1.0f);
            EXPECT_NEAR(instance.mySprite.mySize.x, expectedSize, 1e-4f) << update;
        }
        EXPECT_FLOAT_EQ(myManager.GetInstances()[0].mySprite.mySize.y, 20.0f) << "end size reached at the 8th update";
        // The ninth step is the third since the last frame began, so that frame's time is up and
        // the one-shot is removed.
        myManager.Update(0.02f);
        EXPECT_TRUE(myManager.GetInstances().empty()) << "the 9th update retires it";
    }

    TEST_F(VfxManagerTest, ALoopingEffectStartsAgainAndItsSizeRepeats)
    {
        // Two frames of 0.1 s make a 0.2 s lifetime. After three 0.1 s steps the frames have run
        // 1, 0, 1, and elapsed time wraps to 0.1 s, so size is 10 + 10 * 0.1 / 0.2 = 15.
        Load(Effect("Loop", "\"framesX\": 2, \"frameTime\": 0.1, \"startSize\": [10, 10], \"endSize\": [20, 20]"));
        Spawn("Loop", true);
        for (int update = 0; update < 3; ++update)
        {
            myManager.Update(0.1f);
        }
        ASSERT_EQ(myManager.GetInstances().size(), 1u);
        const VfxInstance& instance = myManager.GetInstances()[0];
        EXPECT_EQ(instance.myFrame, 1) << "frames 1, 0, 1";
        EXPECT_NEAR(instance.mySprite.mySize.x, 15.0f, 1e-3f) << "0.3 s of a 0.2 s lifetime: half way again";
    }

    TEST_F(VfxManagerTest, StoppingTheLoopsEndsOnlyTheLoopingEffects)
    {
        Load(Effect("Loop", "\"framesX\": 2, \"frameTime\": 0.1") + ", " + Effect("Once", "\"framesX\": 4, \"frameTime\": 0.1"));
        Spawn("Loop", true);
        Spawn("Once");
        Spawn("Loop", true);
        // StopLooping removes both looping instances at once, with no Update needed, and keeps the
        // one-shot.
        myManager.StopLooping();
        ASSERT_EQ(myManager.GetInstances().size(), 1u);
        EXPECT_FALSE(myManager.GetInstances()[0].myIsLooping);
        EXPECT_EQ(myManager.GetInstances()[0].myDefinition, myManager.FindDefinition("Once"));
    }

    TEST_F(VfxManagerTest, SpawnFillsTheSpriteAndFlipMirrorsIt)
    {
        Load(Effect("Dash", "\"framesX\": 2, \"pivot\": [0.25, 1.0], \"startSize\": [12, 14]"));
        // Flip mirrors through a scale of -1 on x only, leaving size and pivot as defined; the
        // first of two frames covers the left half of the sheet.
        Spawn("Dash", false, true);
        ASSERT_EQ(myManager.GetInstances().size(), 1u);
        const VfxInstance& instance = myManager.GetInstances()[0];
        EXPECT_EQ(instance.mySprite.myPosition, (Vra::Vector2f{ 30.0f, 40.0f }));
        EXPECT_EQ(instance.mySprite.myScale, (Vra::Vector2f{ -1.0f, 1.0f }));
        EXPECT_EQ(instance.mySprite.myPivot, (Vra::Vector2f{ 0.25f, 1.0f })) << "the pivot stays as defined";
        EXPECT_EQ(instance.mySprite.mySize, (Vra::Vector2f{ 12.0f, 14.0f }));
        EXPECT_EQ(instance.mySprite.myTextureRectangle, (Vra::Vector4<float>{ 0.0f, 0.0f, 0.5f, 1.0f }));
        // The instance draws with the definition's own texture.
        EXPECT_EQ(instance.mySharedData.myColorTexture, myManager.FindDefinition("Dash")->myTexture);
        EXPECT_TRUE(instance.myIsActive);
    }

    TEST_F(VfxManagerTest, LoadingAgainOverwritesInPlaceAndLiveEffectsFollow)
    {
        Load(Effect("Twice", "\"framesX\": 4, \"frameTime\": 1.0"));
        // The address is kept because instances hold a pointer to their definition, so a reload
        // must update that same entry.
        const VfxDefinition* const first = myManager.FindDefinition("Twice");
        Spawn("Twice", true);
        myManager.Update(1.0f);
        myManager.Update(1.0f);
        myManager.Update(1.0f); // frame 3
        // Shrinks Twice to two frames while the looping instance sits on frame 3.
        Load(Effect("Twice", "\"framesX\": 2, \"frameTime\": 1.0"));
        EXPECT_EQ(myManager.FindDefinition("Twice"), first) << "one entry per name, in place";
        // Half a frame time is not enough to advance, yet frame 3 is past the new count, so the
        // looping instance wraps to 0.
        myManager.Update(0.5f);
        ASSERT_EQ(myManager.GetInstances().size(), 1u);
        EXPECT_EQ(myManager.GetInstances()[0].myFrame, 0) << "a looping effect past the new frame count starts again";

        // A one-shot spawned now reaches frame 1 after 1.0 s. Reloading with a single frame puts
        // it past the end, so the next small update removes it while the looping one stays.
        Spawn("Twice", false);
        myManager.Update(1.0f);
        Load(Effect("Twice", "\"framesX\": 1, \"frameTime\": 1.0"));
        myManager.Update(0.1f);
        EXPECT_EQ(myManager.GetInstances().size(), 1u) << "a one-shot past the new frame count retires";
    }

    TEST_F(VfxManagerTest, ZeroOrNegativeFrameTimeAdvancesOneFrameAnUpdateWithFiniteSizes)
    {
        // A frame time of 0 or -1 still advances exactly one frame per update, and sizes must stay
        // finite.
        Load(Effect("Instant", "\"framesX\": 3, \"frameTime\": 0, \"startSize\": [10, 10], \"endSize\": [20, 20]") + ", " +
             Effect("Backward", "\"framesX\": 2, \"frameTime\": -1"));
        Spawn("Instant");
        Spawn("Backward", true);
        for (int update = 1; update <= 2; ++update)
        {
            myManager.Update(0.01f);
            ASSERT_EQ(myManager.GetInstances().size(), 2u);
            // Instances keep spawn order, so index 0 is Instant.
            EXPECT_EQ(myManager.GetInstances()[0].myFrame, update);
            for (const VfxInstance& instance : myManager.GetInstances())
            {
                EXPECT_TRUE(std::isfinite(instance.mySprite.mySize.x));
                EXPECT_TRUE(std::isfinite(instance.mySprite.mySize.y));
            }
        }
        // After two updates Instant is on its last frame, and its size has reached the end size.
        EXPECT_FLOAT_EQ(myManager.GetInstances()[0].mySprite.mySize.x, 20.0f);
        // The third update passes Instant's last frame and retires it, while the looping Backward
        // remains.
        myManager.Update(0.01f);
        ASSERT_EQ(myManager.GetInstances().size(), 1u) << "the one-shot is done after its three frames";
        EXPECT_TRUE(myManager.GetInstances()[0].myIsLooping);
    }

    TEST_F(VfxManagerTest, BrokenTablesAndDefinitionsAreReportedAndSkipped)
    {
        // A definition loaded first shows that the failing loads below leave the table untouched.
        Load(Effect("Kept"));
        EXPECT_EQ(LoadFile((myTables.Path() / "missing.json").string()),
                  (LoggedLines{ { LogSeverity::Error, "Failed to open VFX definitions file: " + (myTables.Path() / "missing.json").string() } }));
        // The key must be "VFX" exactly: a lower-case "vfx" key and a top-level array both give
        // this error.
        const LoggedLines noArray{ { LogSeverity::Error, "Invalid VFX definitions file: missing 'vfx' array." } };
        EXPECT_EQ(LoadFile(myTables.Write("novfx.json", R"({ "vfx": [] })").string()), noArray);
        EXPECT_EQ(LoadFile(myTables.Write("array.json", R"([1, 2])").string()), noArray);
        // Unparseable JSON is reported under the same prefix.
        EXPECT_TRUE(LoadFile(myTables.Write("broken.json", R"({ "VFX": [ { "name": )").string()).Contains(LogSeverity::Error, "Invalid VFX definitions file"));
        EXPECT_NE(myManager.FindDefinition("Kept"), nullptr) << "a bad file leaves the table as it was";

        // A non-object element, a missing name, a missing texture and a string framesX are each
        // skipped, and the element after them still loads.
        const LoggedLines logged = Load(std::string(R"(7, { "texture": "sprites/vfx_sheet.dds" }, { "name": "NoTexture" }, )") +
                                        Effect("WrongType", "\"framesX\": \"four\"") + ", " + Effect("Good"));
        EXPECT_TRUE(logged.Has(LogSeverity::Error, "Invalid VFX definition: missing name or texture.")) << logged.Text();
        EXPECT_TRUE(logged.Contains(LogSeverity::Information, "Loaded VFX definition: Good")) << logged.Text();
        EXPECT_EQ(myManager.FindDefinition("NoTexture"), nullptr);
        EXPECT_EQ(myManager.FindDefinition("WrongType"), nullptr);
        EXPECT_NE(myManager.FindDefinition("Good"), nullptr) << "the elements after a bad one still load";
    }

    TEST_F(VfxManagerTest, ASheetThatCannotBeLoadedIsReportedAndNotKept)
    {
        // This path was never registered, so the texture load fails and the definition is dropped
        // rather than kept without a sheet.
        const LoggedLines logged = Load(R"({ "name": "Ghost", "texture": "sprites/no_such_sheet.dds" })");
        EXPECT_TRUE(logged.Has(LogSeverity::Error, "ERROR: Failed to load texture for VFX 'Ghost' from path: sprites/no_such_sheet.dds")) << logged.Text();
        EXPECT_EQ(logged.Count("Loaded VFX definition: Ghost"), 0u);
        EXPECT_EQ(myManager.FindDefinition("Ghost"), nullptr);
    }

    TEST_F(VfxManagerTest, AnUnknownNameIsReportedAndSpawnsNothing)
    {
        EXPECT_EQ(Spawn("Player_Land_Dust"),
                  (LoggedLines{ { LogSeverity::Error, "ERROR: Cannot spawn VFX 'Player_Land_Dust': no effect of that name is defined." } }));
        EXPECT_TRUE(myManager.GetInstances().empty());
    }

    TEST_F(VfxManagerTest, EveryEffectDrawsInABatchOfItsOwn)
    {
        // Two instances of one 10 by 10 red definition, placed at (20, 20) and (100, 40).
        Load(Effect("Red", "\"startSize\": [10, 10]"));
        TestSupport::LinesLoggedBy([&] {
            myManager.Spawn("Red", { 20.0f, 20.0f }, true, false, 0.0f);
            myManager.Spawn("Red", { 100.0f, 40.0f }, true, false, 0.0f);
        });
        // The draw-call count is read before Render so the check is on the difference: two
        // instances make two calls even though they share a texture.
        const std::uint32_t drawCalls = Vra::Engine::GetDrawCallCount();
        myManager.Render();
        EXPECT_EQ(Vra::Engine::GetDrawCallCount(), drawCalls + 2);
        const Screen screen = ReadScreen();
        EXPECT_EQ(screen.At(20, 20).r, 255);
        EXPECT_EQ(screen.At(100, 40).r, 255);
        // (60, 30) lies between the two sprites and outside both, so it stays unpainted.
        EXPECT_EQ(screen.At(60, 30).r, 0);
    }
}
