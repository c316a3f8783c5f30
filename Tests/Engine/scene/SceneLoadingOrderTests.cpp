/*
 * Checks that loading a scene's object files on any of several thread counts gives the same result
 * as reading them one by one in the folder's iteration order. WriteLevel fills the level folder
 * with 400 UUID-named object files plus five non-UUID files. FilesInFolderOrder records the order
 * the directory iterator gives, and ExpectedLog derives from that order the warnings a load must
 * log. Contents flattens a loaded scene into comparable LoadedObject records, so loads on 8, 1, 2
 * and 4 threads can be compared with the first. A second test damages two files and expects only
 * the earlier one's error, plus the messages and objects that come before it.
 */
#include "GameAssetsFixture.h"
#include "LogRecorder.h"

#include "../properties/JsonErrorExpectations.h"

#include "scene/SceneSerialize.h"
#include "scene/UuidRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using PropertyTestSupport::JsonError;
using PropertyTestSupport::RaisesJsonError;

namespace fs = std::filesystem;

namespace
{
    // Enough files for several reading threads, so that the threads finish out of order.
    constexpr int OBJECT_COUNT = 400;
    // 8 comes first so that the load which registers the UUIDs, whose ids are checked after the
    // loop, is the one on many threads; the other loads are compared with it.
    const unsigned THREAD_COUNTS[] = {8, 1, 2, 4};

    // What a load leaves, in the scene's own order, for comparing loads on different thread counts.
    struct LoadedObject
    {
        // The scene's key for the object, which is the id UuidRegistry gave its UUID.
        std::uint32_t myId = 0;
        std::string myName;
        std::string myPath;
        // Each own value as name=JSON text, for example Lives=4 for object 74, since 74 % 5 is 4.
        std::vector<std::string> myOwnValues;

        friend bool operator==(const LoadedObject&, const LoadedObject&) = default;
    };

    class SceneLoadingOrderTest : public SceneTestSupport::GameAssetsTest
    {
    protected:
        // Object files under UUIDs of this test's own, every 37th with a property of an unknown type,
        // and a few files that are not named by UUIDs among them.
        void WriteLevel(const char* aPrefix)
        {
            for (int i = 0; i < OBJECT_COUNT; ++i)
            {
                // 36 characters of a UUID plus the terminating null.
                char uuid[37];
                // The index fills the last 12 digits: prefix 0bde0000 and i = 74 give
                // 0bde0000-0000-4000-8000-000000000074.
                std::snprintf(uuid, sizeof(uuid), "%s-0000-4000-8000-%012d", aPrefix, i);
                // Indices 0, 37, and so on up to 370 get the Glow property, 11 files in all.
                const std::string unknown = i % 37 == 0 ? R"({"name": "Glow", "type": "Shader", "value": 1}, )" : "";
                // Paths cycle from Group0 to Group8, so a full load has nine path counts;
                // translation.x equals the index.
                WriteObject(uuid, R"({"name": "Object)" + std::to_string(i) + R"(", "path": "Group)" + std::to_string(i % 9) +
                                      R"(", "translation": [)" + std::to_string(i) + R"(, 0, 0], "properties": [)" + unknown +
                                      R"({"name": "Lives", "type": "Int", "value": )" + std::to_string(i % 5) + "}]}");
            }
            for (int i = 0; i < 5; ++i)
            {
                // These names are not UUIDs. The loader must warn about them without parsing their
                // content.
                WriteObject("notes" + std::to_string(i), "not json");
            }
        }

        void WriteObject(const std::string& aName, const std::string& aContent) { WriteAsset(fs::path(LEVEL_FOLDER) / aName, aContent); }

        // The plain files the loader reads, in the folder's own order.
        std::vector<fs::path> FilesInFolderOrder() const
        {
            std::vector<fs::path> files;
            // The loader is expected to follow this iterator's order, which the file system
            // decides. The test records that order rather than assuming sorted names.
            for (const fs::directory_entry& entry : fs::directory_iterator(GameFolder() / LEVEL_FOLDER))
            {
                files.push_back(entry.path());
            }
            return files;
        }

        // The lines a load logs for these files, in order.
        static TestSupport::LoggedLines ExpectedLog(const std::vector<fs::path>& someFiles)
        {
            TestSupport::LoggedLines lines;
            for (const fs::path& file : someFiles)
            {
                const std::string name = file.filename().string();
                // rfind at position 0 tests whether the name starts with notes.
                if (name.rfind("notes", 0) == 0)
                {
                    lines.push_back({ CommonUtilities::LogSeverity::Warning, "Skipping scene object file whose name is not a UUID: " + file.string() });
                }
                else if (std::stoi(name.substr(24)) % 37 == 0)
                {
                    lines.push_back({ CommonUtilities::LogSeverity::Warning,
                                      "Skipping property \"Glow\" of \"" + file.string() + "\": unknown type \"Shader\"" });
                }
            }
            return lines;
        }

        static std::vector<LoadedObject> Contents(const Vra::Scene& aScene)
        {
            std::vector<LoadedObject> objects;
            // Iterating the scene's own map keeps its order, so two loads compare equal only if
            // their maps iterate alike.
            for (const auto& [id, object] : aScene.myObjects)
            {
                LoadedObject& loaded = objects.emplace_back();
                loaded.myId = id;
                loaded.myName = object->myName;
                loaded.myPath = object->GetPath().CStr();
                for (const Vra::SceneObject::OwnValue& value : object->myOwnValues)
                {
                    loaded.myOwnValues.push_back(std::string(value.myName.CStr()) + "=" + value.myValue.ToJson().dump());
                }
            }
            return objects;
        }

        // The leveldata folder the loader reads for levels/level1.vrs.
        static constexpr const char* LEVEL_FOLDER = "levels/level1.leveldata";
    };

    TEST_F(SceneLoadingOrderTest, AnyNumberOfThreadsGivesTheSameObjectsIdsAndMessagesInFolderOrder)
    {
        // No other test uses this prefix, so these UUIDs are new to the registry on the first
        // load.
        WriteLevel("0bde0000");
        const std::vector<fs::path> files = FilesInFolderOrder();
        std::vector<LoadedObject> first;
        for (const unsigned threads : THREAD_COUNTS)
        {
            SCOPED_TRACE(threads);
            // A fresh scene each time: a reused one keeps its buckets, and with them another order.
            Vra::Scene scene;
            TestSupport::LogRecorder gameLog;
            // impl::LoadScene takes the thread count explicitly, unlike the two-argument LoadScene
            // used elsewhere.
            ASSERT_TRUE(Vra::impl::LoadScene("levels/level1.vrs", scene, threads));
            // The whole log, in folder order, must match for every thread count.
            EXPECT_EQ(gameLog.Take(), ExpectedLog(files));
            ASSERT_EQ(scene.myObjects.size(), static_cast<std::size_t>(OBJECT_COUNT));
            EXPECT_EQ(scene.myPathCounts.size(), 9u);
            if (first.empty())
            {
                first = Contents(scene);
                // Object 74's UUID, from the pattern in WriteLevel.
                const auto object = scene.myObjects.at(Vra::UuidRegistry::GetId("0bde0000-0000-4000-8000-000000000074"));
                EXPECT_EQ(object->myName, "Object74");
                EXPECT_EQ(object->myTranslation.x, 74.0f);
            }
            else
            {
                EXPECT_TRUE(Contents(scene) == first);
            }
        }

        // The first load, on many threads, still handed out the UUIDs' ids in the folder's order.
        std::uint32_t previous = 0;
        for (const fs::path& file : files)
        {
            const std::uint32_t id = Vra::UuidRegistry::GetId(file.filename().c_str());
            if (id != 0)
            {
                EXPECT_GT(id, previous) << file;
                previous = id;
            }
        }
    }

    TEST_F(SceneLoadingOrderTest, TheFirstBadFileInFolderOrderStopsTheLoadAfterTheMessagesBeforeIt)
    {
        WriteLevel("0bde0001");
        const std::vector<fs::path> files = FilesInFolderOrder();
        // Two damaged object files with different errors; only the one met first may be raised.
        const auto objectFileFrom = [&](std::size_t anIndex) {
            // Moves past notes files so that each damaged file is an object file.
            while (files[anIndex].filename().string().rfind("notes", 0) == 0)
            {
                ++anIndex;
            }
            return anIndex;
        };
        const std::size_t firstBad = objectFileFrom(files.size() / 3);
        const std::size_t secondBad = objectFileFrom(files.size() / 2);
        // Rotation needs three elements, so this file raises out_of_range 401 at index 2. The
        // second file is truncated JSON and would raise a parse error instead.
        WriteObject(files[firstBad].filename().string(), R"({"rotation": [1, 2]})");
        WriteObject(files[secondBad].filename().string(), R"({"name": )");
        // Only the files before the first damaged one may leave messages or objects.
        const std::vector<fs::path> before(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(firstBad));
        std::size_t objectsBefore = 0;
        for (const fs::path& file : before)
        {
            objectsBefore += file.filename().string().rfind("notes", 0) == 0 ? 0 : 1;
        }

        for (const unsigned threads : THREAD_COUNTS)
        {
            SCOPED_TRACE(threads);
            Vra::Scene scene;
            TestSupport::LogRecorder gameLog;
            // Even with later files read on other threads, the error raised must be the first
            // damaged file's.
            EXPECT_TRUE(RaisesJsonError([&] { Vra::impl::LoadScene("levels/level1.vrs", scene, threads); },
                                        {401, "array index 2 is out of range"}));
            EXPECT_EQ(gameLog.Take(), ExpectedLog(before));
            // Objects read before the failure stay in the scene.
            EXPECT_EQ(scene.myObjects.size(), objectsBefore);
        }
    }
}
