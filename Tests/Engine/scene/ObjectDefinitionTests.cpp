/*
 * Tests for reading object-definition files. The fixture writes JSON text as an asset and loads it
 * through Vra::LoadObjectDefinition. The tests then check the definition's name, parent, path and
 * properties, which come back in file order. Other tests cover properties dropped with a logged
 * warning, malformed inputs that make the JSON library throw, and how Vra::LoadObjectDefinitions
 * fills an ObjectDefinitionManager. It does this by walking a folder recursively and taking only
 * regular files whose names end exactly in .vro. When two files share a name, the manager keeps
 * the first one the walk meets and logs an error.
 */
#include "BadInputFiles.h"
#include "LogRecorder.h"
#include "GameAssetsFixture.h"

#include "../properties/JsonErrorExpectations.h"

#include "properties/PropertyTypes.h"
#include "scene/ObjectDefinitionSerialize.h"
#include "stringRegistry/StringRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using PropertyTestSupport::JsonError;
using PropertyTestSupport::RaisesJsonError;
using Vra::StringRegistry;

namespace
{
    class ObjectDefinitionTest : public SceneTestSupport::GameAssetsTest
    {
    protected:
        // Writes aContent to aPath, then loads it into a fresh definition. Exceptions from the
        // loader pass straight out, which the malformed-file test relies on. The default path
        // makes the expected name Thing.
        Vra::ObjectDefinition Load(const std::string& aContent, const std::string& aPath = "defs/Thing.vro")
        {
            WriteAsset(aPath, aContent);
            Vra::ObjectDefinition definition;
            Vra::LoadObjectDefinition(definition, aPath.c_str());
            return definition;
        }

        // Registering the same text again yields the same id, so an id made here compares equal to
        // the one the loader registered for that text.
        static Vra::StringId Id(const char* aText) { return StringRegistry::RegisterOrGet(aText); }
    };

    TEST_F(ObjectDefinitionTest, ReadsPropertiesInFileOrderWithTheirFlagsAndDefaults)
    {
        const Vra::ObjectDefinition definition = Load(R"({
            "parent-object-definition": "Base",
            "properties": [
                {"name": "Speed", "group": "Movement", "description": "Units per second", "is-dynamic": true,
                 "is-per-instance": false, "type": "Float", "value": 2.5},
                {"name": "Look", "is-dynamic": false, "is-per-instance": true, "type": "Sprite"},
                {"name": "Tag", "group": "", "is-dynamic": false, "is-per-instance": true, "type": "StringId", "value": "Enemy"}
            ]})");
        // The path is kept as passed, relative, and is not resolved against the game folder.
        EXPECT_EQ(definition.myPath, "defs/Thing.vro");
        // The name comes from the file's stem (Thing from defs/Thing.vro), not from any key in the
        // JSON.
        EXPECT_EQ(definition.myName, Id("Thing"));
        EXPECT_EQ(definition.myParent, Id("Base"));
        ASSERT_EQ(definition.myProperties.size(), 3u);

        const Vra::PropertyDefinition& speed = definition.myProperties[0];
        EXPECT_EQ(speed.myName, Id("Speed"));
        EXPECT_EQ(speed.myType, &Vra::PropertyType<float>::Get());
        EXPECT_EQ(speed.myValue.Get<float>(), 2.5f);
        // Flags are compared whole: is-dynamic true with is-per-instance false must set IS_DYNAMIC
        // and no other bit.
        EXPECT_EQ(speed.myFlags, Vra::PropertyDefinition::IS_DYNAMIC);
        EXPECT_EQ(speed.myGroup, Id("Movement"));
        EXPECT_EQ(speed.myDescription, Id("Units per second"));

        const Vra::PropertyDefinition& look = definition.myProperties[1];
        EXPECT_EQ(look.myFlags, Vra::PropertyDefinition::IS_PER_INSTANCE);
        // A property with no group or description key gets null ids, not the id of an empty
        // string.
        EXPECT_TRUE(look.myGroup.IsNull());
        EXPECT_TRUE(look.myDescription.IsNull());
        // Sprite values are held in a CopyOnWriteWrapper. With no "value" key the type's default
        // is used: a 100 by 100 sprite pivoting at its centre.
        const auto& sprite = look.myValue.Get<Vra::CopyOnWriteWrapper<Vra::SceneSprite>>().Get();
        EXPECT_EQ(sprite.mySize, (Vra::Vector2<float>{100, 100}));
        EXPECT_EQ(sprite.myPivot, (Vra::Vector2<float>{0.5f, 0.5f}));

        // An explicit empty group also becomes the null id.
        EXPECT_TRUE(definition.myProperties[2].myGroup.IsNull());
        EXPECT_EQ(definition.myProperties[2].myValue.Get<Vra::StringId>(), Id("Enemy"));
    }

    TEST_F(ObjectDefinitionTest, WithoutPropertiesAndWithAnEmptyParentTheDefinitionIsEmpty)
    {
        // The parent key must be present, but an empty string stands for no parent. A missing
        // properties key is no error.
        const Vra::ObjectDefinition definition = Load(R"({"parent-object-definition": ""})");
        EXPECT_TRUE(definition.myParent.IsNull());
        EXPECT_TRUE(definition.myProperties.empty());
    }

    TEST_F(ObjectDefinitionTest, APropertyOfAnUnknownTypeIsLeftOutWithAMessage)
    {
        // Collects what the game logs while it is alive, so the warning below can be inspected.
        const TestSupport::LogRecorder gameLog;
        const Vra::ObjectDefinition definition = Load(R"({"parent-object-definition": "", "properties": [
            {"name": "Mesh", "is-dynamic": false, "is-per-instance": false, "type": "Texture", "value": 1},
            {"name": "Lives", "is-dynamic": false, "is-per-instance": false, "type": "Int", "value": 3}]})");
        // The Texture entry is dropped and the following Int entry is still read, so an unknown
        // type costs one property rather than the rest of the list.
        ASSERT_EQ(definition.myProperties.size(), 1u);
        EXPECT_EQ(definition.myProperties[0].myName, Id("Lives"));
        const std::vector<std::string> warnings = gameLog.Lines(CommonUtilities::LogSeverity::Warning);
        ASSERT_EQ(warnings.size(), 1u) << gameLog.Text();
        // The warning must quote the property name and the type, and give the file's path.
        EXPECT_NE(warnings[0].find("\"Mesh\""), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("defs/Thing.vro"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("\"Texture\""), std::string::npos) << warnings[0];
    }

    TEST_F(ObjectDefinitionTest, MalformedFilesRaiseTheJsonLibrarysErrors)
    {
        // Both flags are spelled out once, so each case below can omit exactly the key it tests.
        const std::string flags = R"("is-dynamic": false, "is-per-instance": false)";
        // Each case pairs file content with the nlohmann::json exception id and message it must
        // raise. The parent key is required even though it may be empty. A missing name or type
        // reads as a null string. An Int without a value fails, although a Sprite may omit it. A
        // Float3 wants three elements. A number as a property entry fails on key lookup. JSON
        // comments are refused.
        const std::vector<std::pair<std::string, JsonError>> cases = {
            {R"({"properties": []})", {302, "type must be string, but is null"}},
            {R"({"parent-object-definition": 4})", {302, "type must be string, but is number"}},
            {R"({"parent-object-definition": "", "properties": [{"name": "A", "is-per-instance": false, "type": "Int", "value": 1}]})",
             {302, "type must be boolean, but is null"}},
            {R"({"parent-object-definition": "", "properties": [{)" + flags + R"(, "type": "Int", "value": 1}]})",
             {302, "type must be string, but is null"}},
            {R"({"parent-object-definition": "", "properties": [{"name": "A", )" + flags + R"(, "value": 1}]})",
             {302, "type must be string, but is null"}},
            {R"({"parent-object-definition": "", "properties": [{"name": "A", )" + flags + R"(, "type": "Int"}]})",
             {302, "type must be number, but is null"}},
            {R"({"parent-object-definition": "", "properties": [{"name": "A", )" + flags + R"(, "type": "Float3", "value": [1]}]})",
             {401, "array index 1 is out of range"}},
            {BadInputFiles::Read("scene", "definition_int_1e10.vro"),
             {302, R"(type must be number that fits a 32-bit integer, but "value" is 10000000000.0)"}},
            {R"({"parent-object-definition": "", "properties": [5]})",
             {305, "cannot use operator[] with a string argument with number"}},
            {R"({"parent-object-definition": "", "properties": [null]})", {302, "type must be string, but is null"}},
            {R"({"parent-object-definition": "", /* no comments */ "properties": []})",
             {101, "parse error at line 1, column 34: syntax error while parsing object key - invalid literal; last read: '\"\", /'; expected string literal"}},
        };
        for (const auto& [content, error] : cases)
        {
            SCOPED_TRACE(content);
            // Every case goes to the same default path, overwriting the previous content before
            // loading.
            EXPECT_TRUE(RaisesJsonError([&] { Load(content); }, error));
        }
        // A file that does not exist ends in the JSON library's parse_error, not in a file-system
        // exception.
        EXPECT_THROW(
            {
                Vra::ObjectDefinition definition;
                Vra::LoadObjectDefinition(definition, "defs/Missing.vro");
            },
            nlohmann::json::parse_error);
    }

    TEST_F(ObjectDefinitionTest, TheStoreReadsOnlyVroFilesBelowTheFolder)
    {
        const std::string empty = R"({"parent-object-definition": ""})";
        WriteAsset("Enemy.vro", empty);
        WriteAsset("deep/er/Pickup.vro", R"({"parent-object-definition": "Enemy"})");
        WriteAsset("Shouting.VRO", empty);
        WriteAsset("Backup.vro.bak", empty);
        WriteAsset("notes.txt", "not json");
        // A directory whose name ends in .vro must not be taken for a definition file.
        std::filesystem::create_directories(GameFolder() / "Folder.vro");

        Vra::ObjectDefinitionManager store;
        Vra::LoadObjectDefinitions(store, GameFolder().string());
        // Only Enemy.vro and deep/er/Pickup.vro count. The walk descends into subfolders, but the
        // extension match is exact, so .VRO, .vro.bak and text files are ignored.
        EXPECT_EQ(store.GetDefinitions().size(), 2u);
        const Vra::ObjectDefinition* pickup = store.FindDefinition(Id("Pickup"));
        ASSERT_NE(pickup, nullptr);
        // The stored path is relative to the folder passed in and uses the platform's separator,
        // hence the expectation is built with std::filesystem::path.
        EXPECT_EQ(pickup->myPath, (std::filesystem::path("deep") / "er" / "Pickup.vro").string());
        EXPECT_EQ(pickup->myParent, Id("Enemy"));
        EXPECT_NE(store.FindDefinition(Id("Enemy")), nullptr);
        EXPECT_EQ(store.FindDefinition(Id("Shouting")), nullptr);
        // Backup.vro.bak would have the stem Backup.vro; its absence shows the file was not read
        // at all.
        EXPECT_EQ(store.FindDefinition(Id("Backup.vro")), nullptr);
    }

    TEST_F(ObjectDefinitionTest, ADuplicateNameKeepsTheFirstDefinitionFoundAndSaysSo)
    {
        WriteAsset("a/Same.vro", R"({"parent-object-definition": "First"})");
        WriteAsset("b/Same.vro", R"({"parent-object-definition": "Second"})");

        // The walk's order is the file system's; the definition kept is the one it met first.
        std::string firstFound;
        // recursive_directory_iterator gives no fixed order, so the test learns the order it
        // produces here and expects the loader's walk to meet the files the same way.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(GameFolder()))
        {
            if (firstFound.empty() && entry.path().filename() == "Same.vro")
            {
                // Folder a holds the file whose parent is First.
                firstFound = entry.path().parent_path().filename() == "a" ? "First" : "Second";
            }
        }

        Vra::ObjectDefinitionManager store;
        // The load must log exactly this one error naming the duplicate, and nothing else.
        EXPECT_EQ(TestSupport::LinesLoggedBy([&] { Vra::LoadObjectDefinitions(store, GameFolder().string()); }),
                  (TestSupport::LoggedLines{ { CommonUtilities::LogSeverity::Error, "Multiple vro files exist with same name. That is not allowed: Same" } }));
        ASSERT_EQ(store.GetDefinitions().size(), 1u);
        // View gives the parent's text, compared with the name expected from the walk.
        EXPECT_EQ(store.FindDefinition(Id("Same"))->myParent.View(), firstFound);
    }

    TEST_F(ObjectDefinitionTest, AMissingFolderRaisesTheFileSystemError)
    {
        Vra::ObjectDefinitionManager store;
        // Unlike a missing definition file, a missing folder surfaces as the file system's
        // filesystem_error.
        EXPECT_THROW(Vra::LoadObjectDefinitions(store, (GameFolder() / "nowhere").string()), std::filesystem::filesystem_error);
    }
}
