/*
 * Tests Vra::LoadScene and Vra::DecomposeTransform. LoadScene fills a Scene from the UUID-named
 * object files in the leveldata folder belonging to a .vrs path. DecomposeTransform splits a 4x4
 * matrix into translation, rotation in degrees and scale. The fixture writes object files with
 * WriteObject, loads them into its own myScene, and finds objects by the id UuidRegistry gives
 * their UUID. The cases cover defaults for an empty object, which folder entries are skipped,
 * UUIDs differing only in case, a transform against explicit fields, unknown property types,
 * reloading, and malformed JSON that makes the JSON library throw.
 */
#include "BadInputFiles.h"
#include "LogRecorder.h"
#include "GameAssetsFixture.h"

#include "../properties/JsonErrorExpectations.h"

#include "properties/PropertyTypes.h"
#include "scene/SceneSerialize.h"
#include "scene/UuidRegistry.h"
#include "stringRegistry/StringRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using PropertyTestSupport::JsonError;
using PropertyTestSupport::RaisesJsonError;
using Vra::StringRegistry;

namespace
{
    constexpr const char* UUID_A = "3f2a8c1e-5b7d-4e9f-a1c3-0d2e4f6a8b01";
    // The same UUID as UUID_A in upper case; the loader maps both spellings to one object.
    constexpr const char* UUID_A_UPPER = "3F2A8C1E-5B7D-4E9F-A1C3-0D2E4F6A8B01";
    // Differs from UUID_A only in its last digit.
    constexpr const char* UUID_B = "3f2a8c1e-5b7d-4e9f-a1c3-0d2e4f6a8b02";
    // The nil UUID, whose object the loader stores under id 0.
    constexpr const char* NIL_UUID = "00000000-0000-0000-0000-000000000000";

    class SceneLoadingTest : public SceneTestSupport::GameAssetsTest
    {
    protected:
        void WriteObject(const std::string& aFileName, const std::string& aContent)
        {
            // Object files go in the leveldata folder the loader reads for levels/level1.vrs.
            WriteAsset(std::filesystem::path("levels/level1.leveldata") / aFileName, aContent);
        }

        // Looks the object up by its UUID's id and returns null when the scene has nothing under
        // it.
        std::shared_ptr<Vra::SceneObject> ObjectOf(const char* aUuid) const
        {
            const auto found = myScene.myObjects.find(Vra::UuidRegistry::GetId(aUuid));
            return found != myScene.myObjects.end() ? found->second : nullptr;
        }

        // Loads into the fixture's one scene, so a second call within a test reloads that same
        // scene.
        bool Load() { return Vra::LoadScene("levels/level1.vrs", myScene); }

        Vra::Scene myScene;
    };

    // Compares with a 1e-4 tolerance, for values derived through trigonometry from a matrix.
    void ExpectVector(const Vra::Vector3<float>& anActual, const Vra::Vector3<float>& anExpected)
    {
        EXPECT_NEAR(anActual.x, anExpected.x, 1e-4f);
        EXPECT_NEAR(anActual.y, anExpected.y, 1e-4f);
        EXPECT_NEAR(anActual.z, anExpected.z, 1e-4f);
    }

    TEST_F(SceneLoadingTest, ANewSceneIsEmptyAndUntitled)
    {
        EXPECT_EQ(myScene.myName, "untitled");
        EXPECT_TRUE(myScene.myObjects.empty());
        EXPECT_TRUE(myScene.myPathCounts.empty());
    }

    TEST_F(SceneLoadingTest, AMissingFolderGivesAnEmptySceneNamedByTheStem)
    {
        // A missing leveldata folder is no failure: the load succeeds, keeps the path and takes
        // the name from the stem.
        EXPECT_TRUE(Vra::LoadScene("levels/nowhere.vrs", myScene));
        EXPECT_EQ(myScene.myPath, "levels/nowhere.vrs");
        EXPECT_EQ(myScene.myName, "nowhere");
        EXPECT_TRUE(myScene.myObjects.empty());
    }

    TEST_F(SceneLoadingTest, ReadsTheObjectFilesOfTheLeveldataFolder)
    {
        WriteObject(UUID_A, R"({"name": "Player", "path": "Level/Actors", "translation": [1, 2, 3], "rotation": [0, 90, 0],
            "scale": [2, 2, 2], "object-definition": "PlayerSpawn",
            "properties": [{"name": "Tag", "type": "StringId", "value": "Player"}, {"name": "Lives", "type": "Int", "value": 3}]})");
        // Both objects share a path, so its count below is 2.
        WriteObject(UUID_B, R"({"name": "Rock", "path": "Level/Actors"})");

        ASSERT_TRUE(Load());
        EXPECT_EQ(myScene.myName, "level1");
        EXPECT_EQ(myScene.myPath, "levels/level1.vrs");
        ASSERT_EQ(myScene.myObjects.size(), 2u);

        const auto player = ObjectOf(UUID_A);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->myName, "Player");
        // GetPath returns the path registered as a StringId.
        EXPECT_EQ(player->GetPath(), StringRegistry::RegisterOrGet("Level/Actors"));
        EXPECT_EQ(player->myDefinition, StringRegistry::RegisterOrGet("PlayerSpawn"));
        EXPECT_EQ(player->myTranslation, (Vra::Vector3<float>{1, 2, 3}));
        EXPECT_EQ(player->myRotation, (Vra::Vector3<float>{0, 90, 0}));
        EXPECT_EQ(player->myScale, (Vra::Vector3<float>{2, 2, 2}));
        // Own values keep the file's order: Tag, then Lives.
        ASSERT_EQ(player->myOwnValues.size(), 2u);
        EXPECT_EQ(player->myOwnValues[0].myName, StringRegistry::RegisterOrGet("Tag"));
        EXPECT_EQ(player->myOwnValues[0].myType, &Vra::PropertyType<Vra::StringId>::Get());
        EXPECT_EQ(player->myOwnValues[0].myValue.Get<Vra::StringId>(), StringRegistry::RegisterOrGet("Player"));
        EXPECT_EQ(player->myOwnValues[1].myValue.Get<std::int32_t>(), 3);

        // myPathCounts holds one entry per distinct path, with the number of objects on it.
        EXPECT_EQ(myScene.myPathCounts.size(), 1u);
        EXPECT_EQ(myScene.myPathCounts.at(StringRegistry::RegisterOrGet("Level/Actors")), 2u);
    }

    TEST_F(SceneLoadingTest, AnEmptyObjectFileGivesTheDefaults)
    {
        WriteObject(UUID_A, "{}");
        ASSERT_TRUE(Load());
        const auto object = ObjectOf(UUID_A);
        ASSERT_NE(object, nullptr);
        // Defaults: name unknown, null path and definition, zero translation and rotation, and a
        // scale of one.
        EXPECT_EQ(object->myName, "unknown");
        EXPECT_TRUE(object->GetPath().IsNull());
        EXPECT_TRUE(object->myDefinition.IsNull());
        EXPECT_EQ(object->myTranslation, (Vra::Vector3<float>{0, 0, 0}));
        EXPECT_EQ(object->myRotation, (Vra::Vector3<float>{0, 0, 0}));
        EXPECT_EQ(object->myScale, (Vra::Vector3<float>{1, 1, 1}));
        EXPECT_TRUE(object->myOwnValues.empty());
        // The null path is counted too, under the default StringId.
        EXPECT_EQ(myScene.myPathCounts.at(Vra::StringId()), 1u);
    }

    TEST_F(SceneLoadingTest, EntriesWithAnExtensionFoldersAndNonUuidNamesAreLeftOut)
    {
        WriteObject(UUID_A, "{}");
        // Names with an extension are skipped without a message. README has no extension but is
        // not a UUID, so it is skipped with a warning.
        WriteObject("notes.txt", "not json at all");
        WriteObject(std::string(UUID_B) + ".bak", "{}");
        WriteObject("README", "not json either");
        // A folder named by a UUID is not read as an object.
        std::filesystem::create_directories(GameFolder() / "levels/level1.leveldata" / UUID_B);

        const TestSupport::LogRecorder gameLog;
        ASSERT_TRUE(Load());
        ASSERT_EQ(myScene.myObjects.size(), 1u);
        EXPECT_NE(ObjectOf(UUID_A), nullptr);
        // Skipped names must not add an object under id 0, the nil UUID's id.
        EXPECT_EQ(myScene.myObjects.count(0), 0u);
        EXPECT_TRUE(gameLog.Contains(CommonUtilities::LogSeverity::Warning, "README")) << gameLog.Text();
        EXPECT_EQ(gameLog.Count("notes.txt"), 0u) << gameLog.Text();
    }

    TEST_F(SceneLoadingTest, TheNilUuidIsIdZero)
    {
        // The nil UUID is a valid name, and its object sits under id 0.
        WriteObject(NIL_UUID, R"({"name": "Nil"})");
        ASSERT_TRUE(Load());
        ASSERT_EQ(myScene.myObjects.count(0), 1u);
        EXPECT_EQ(myScene.myObjects.at(0)->myName, "Nil");
    }

    TEST_F(SceneLoadingTest, TwoSpellingsOfOneUuidGiveOneObjectTheOneReadLast)
    {
        WriteObject(UUID_A, R"({"name": "lower", "path": "P"})");
        WriteObject(UUID_A_UPPER, R"({"name": "upper", "path": "P"})");
        std::string readLast;
        // The loader keeps the object from the file it reads last. This walk finds which spelling
        // the directory iterator yields last.
        for (const auto& entry : std::filesystem::directory_iterator(GameFolder() / "levels/level1.leveldata"))
        {
            readLast = entry.path().filename() == UUID_A ? "lower" : "upper";
        }

        ASSERT_TRUE(Load());
        ASSERT_EQ(myScene.myObjects.size(), 1u);
        EXPECT_EQ(ObjectOf(UUID_A)->myName, readLast);
        // Both files were counted under path P, even though the second object replaced the first.
        EXPECT_EQ(myScene.myPathCounts.at(StringRegistry::RegisterOrGet("P")), 2u);
    }

    TEST_F(SceneLoadingTest, TransformGivesTranslationAndRotationWhileScaleOverridesItsPart)
    {
        // A quarter turn about z (rows are the rotated axes), scaled by 3, moved to (10, 20, 30).
        WriteObject(UUID_A, R"({"transform": [0, 3, 0, 0,  -3, 0, 0, 0,  0, 0, 3, 0,  10, 20, 30, 1], "scale": [1, 2, 3]})");
        // The same matrix with an explicit translation: the translation becomes zero, while the
        // scale comes from the rows' lengths, 3 each.
        WriteObject(UUID_B, R"({"transform": [0, 3, 0, 0,  -3, 0, 0, 0,  0, 0, 3, 0,  10, 20, 30, 1], "translation": [0, 0, 0]})");
        ASSERT_TRUE(Load());
        // Here rotation and translation come from the matrix, and the explicit scale replaces the
        // matrix's 3, 3, 3.
        const auto withScale = ObjectOf(UUID_A);
        ExpectVector(withScale->myTranslation, {10, 20, 30});
        ExpectVector(withScale->myRotation, {0, 0, 90});
        EXPECT_EQ(withScale->myScale, (Vra::Vector3<float>{1, 2, 3}));
        const auto withTranslation = ObjectOf(UUID_B);
        EXPECT_EQ(withTranslation->myTranslation, (Vra::Vector3<float>{0, 0, 0}));
        ExpectVector(withTranslation->myScale, {3, 3, 3});
    }

    TEST_F(SceneLoadingTest, APropertyOfAnUnknownTypeIsLeftOutWithAMessage)
    {
        WriteObject(UUID_A, R"({"properties": [{"name": "Glow", "type": "Shader", "value": 1},
            {"name": "Lives", "type": "Int", "value": 2}]})");
        const TestSupport::LogRecorder gameLog;
        ASSERT_TRUE(Load());
        const auto object = ObjectOf(UUID_A);
        ASSERT_EQ(object->myOwnValues.size(), 1u);
        EXPECT_EQ(object->myOwnValues[0].myName, StringRegistry::RegisterOrGet("Lives"));
        const std::vector<std::string> warnings = gameLog.Lines(CommonUtilities::LogSeverity::Warning);
        ASSERT_EQ(warnings.size(), 1u) << gameLog.Text();
        EXPECT_NE(warnings[0].find("\"Glow\""), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("\"Shader\""), std::string::npos) << warnings[0];
        // The warning names the file by its UUID, along with the property and its type.
        EXPECT_NE(warnings[0].find(UUID_A), std::string::npos) << warnings[0];
    }

    TEST_F(SceneLoadingTest, LoadingAgainStartsFromAnEmptyScene)
    {
        WriteObject(UUID_A, R"({"path": "P"})");
        ASSERT_TRUE(Load());
        // A's file is removed and B's added, so the second load must keep neither A nor its path
        // P.
        std::filesystem::remove(GameFolder() / "levels/level1.leveldata" / UUID_A);
        WriteObject(UUID_B, R"({"path": "Q"})");
        ASSERT_TRUE(Load());
        EXPECT_EQ(myScene.myObjects.size(), 1u);
        EXPECT_NE(ObjectOf(UUID_B), nullptr);
        EXPECT_EQ(myScene.myPathCounts.size(), 1u);
        // P's entry is gone rather than left at zero, so the counts start over on each load.
        EXPECT_EQ(myScene.myPathCounts.count(StringRegistry::RegisterOrGet("P")), 0u);
    }

    TEST_F(SceneLoadingTest, MalformedObjectFilesRaiseTheJsonLibrarysErrors)
    {
        // The first case's message names value(), so keys are read with nlohmann::json's value()
        // and its defaults, and a root that is not an object makes that call throw. Shape errors
        // in transform, translation, rotation or scale fail on the type or at the first missing
        // index. object-definition may be absent but not null. A property needs a string name and
        // a string type.
        const std::vector<std::pair<std::string, JsonError>> cases = {
            {"[1, 2]", {306, "cannot use value() with array"}},
            {R"({"name": 5})", {302, "type must be string, but is number"}},
            {R"({"transform": {"m11": 1}})", {302, "type must be array, but is object"}},
            {R"({"transform": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0]})", {401, "array index 10 is out of range"}},
            {R"({"translation": 1})", {302, "type must be array, but is number"}},
            {R"({"rotation": [1, 2]})", {401, "array index 2 is out of range"}},
            {R"({"scale": [1, "2", 3]})", {302, "type must be number, but is string"}},
            {R"({"object-definition": null})", {302, "type must be string, but is null"}},
            {R"({"properties": [{"type": "Int", "value": 1}]})", {302, "type must be string, but is null"}},
            {R"({"properties": [{"name": "A", "type": 7}]})", {302, "type must be string, but is number"}},
            {R"({"properties": [{"name": "A", "type": "Float2", "value": [1]}]})", {401, "array index 1 is out of range"}},
            {BadInputFiles::Read("scene", "object_int_1e10"),
             {302, R"(type must be number that fits a 32-bit integer, but "value" is 10000000000.0)"}},
            {R"({"name": )", {101, "parse error at line 1, column 10: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"}},
        };
        for (const auto& [content, error] : cases)
        {
            SCOPED_TRACE(content);
            // Each case rewrites UUID_A's file before loading.
            WriteObject(UUID_A, content);
            EXPECT_TRUE(RaisesJsonError([&] { Load(); }, error));
        }
    }

    TEST(DecomposeTransform, SplitsScaleRotationAndTranslation)
    {
        Vra::SceneObject object;
        // Matrix rows: the diagonal gives scale 2, 3, 4, and the last row gives translation 5, 6,
        // 7.
        Vra::DecomposeTransform(object, Vra::Matrix4x4({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}));
        EXPECT_EQ(object.myScale, (Vra::Vector3<float>{2, 3, 4}));
        EXPECT_EQ(object.myTranslation, (Vra::Vector3<float>{5, 6, 7}));
        ExpectVector(object.myRotation, {0, 0, 0});

        // A quarter turn about y reaches the branch for pitches near 90 degrees.
        Vra::DecomposeTransform(object, Vra::Matrix4x4({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
        // Row one is (0, 0, -1) and row three is (1, 0, 0), so the y angle comes out at 90
        // degrees.
        ExpectVector(object.myRotation, {0, 90, 0});

        // Half a turn about x.
        Vra::DecomposeTransform(object, Vra::Matrix4x4({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));
        // Half a turn may come out as +180 or -180 on x, so only its size is checked.
        EXPECT_NEAR(std::abs(object.myRotation.x), 180.0f, 1e-3f);
        EXPECT_NEAR(object.myRotation.y, 0.0f, 1e-3f);
        EXPECT_NEAR(object.myRotation.z, 0.0f, 1e-3f);
    }

    TEST(DecomposeTransform, ARowOfZeroLengthGivesNoRotationInsteadOfNaN)
    {
        Vra::SceneObject object;
        // The first row is all zero, while rows two and three each have length sqrt(0.25 + 0.25),
        // the square root of one half.
        Vra::DecomposeTransform(object, Vra::Matrix4x4({0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, -0.5f, 0.5f, 0, 1, 2, 3, 1}));
        // A zero-length row must still give finite angles, all zero here.
        EXPECT_EQ(object.myRotation, (Vra::Vector3<float>{0, 0, 0}));
        EXPECT_EQ(object.myScale.x, 0.0f);
        EXPECT_NEAR(object.myScale.y, std::sqrt(0.5f), 1e-6f);
        // Translation is still read from the last row, however degenerate the other rows are.
        EXPECT_EQ(object.myTranslation, (Vra::Vector3<float>{1, 2, 3}));
    }
}
