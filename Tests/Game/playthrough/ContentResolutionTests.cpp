// Every level of the content pack loads and runs on the files the build made: no texture falls
// back to the placeholder, every model loads, and the game prints no line about missing sounds,
// effects or level objects.
#include "ContentGame.h"
#include "LogRecorder.h"

#include "graphics/TextureManager.h"
#include "model/ModelFactory.h"
#include "settings/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    using namespace ContentGame;

    // Frames the level runs after loading and before the log is read, so lines printed while
    // objects update are counted along with those printed at load.
    constexpr int RUN_FRAMES = 300;

    class ContentResolution : public ContentGameTest, public ::testing::WithParamInterface<LevelScene>
    {
    };

    // The asset paths the level's objects and their definitions name, by property type.
    void CollectPaths(const nlohmann::json& someProperties, std::set<std::string>& someModels, std::set<std::string>& someTextures)
    {
        // Each property is read for its "type" and "value". A property whose type is neither
        // "Model" nor "Sprite" adds nothing.
        for (const nlohmann::json& property : someProperties)
        {
            const std::string type = property.value("type", std::string());
            const nlohmann::json& value = property["value"];
            // A model counts only when its value has a "path" key. A sprite counts only when its
            // "texturePath" is non-empty, so a sprite with no texture is skipped. The sets fold
            // paths named by several objects into one entry, so each is loaded once below.
            if (type == "Model" && value.contains("path"))
            {
                someModels.insert(value["path"].get<std::string>());
            }
            if (type == "Sprite" && !value.value("texturePath", std::string()).empty())
            {
                someTextures.insert(value["texturePath"].get<std::string>());
            }
        }
    }

    TEST_P(ContentResolution, TheLevelRunsOnTheContentPackWithNothingMissing)
    {
        const LevelScene& level = GetParam();
        std::set<std::string> models;
        std::set<std::string> textures;
        // For example, "levels/level1.vrs" gives the folder GameAssets()/levels/level1.leveldata,
        // where each entry is parsed as one object's JSON.
        const fs::path folder = GameAssets() / fs::path(level.myScenePath).replace_extension(".leveldata");
        std::size_t objectCount = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            CollectPaths(nlohmann::json::parse(std::ifstream(entry.path()))["properties"], models, textures);
            ++objectCount;
        }
        // Every .vro definition under the assets is collected, not only those this level places,
        // so the paths checked below cover all definitions.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(GameAssets()))
        {
            if (entry.path().extension() == ".vro")
            {
                CollectPaths(nlohmann::json::parse(std::ifstream(entry.path()))["properties"], models, textures);
            }
        }
        // More than 10 object files are required, so an empty or wrong folder cannot pass with
        // nothing to check.
        ASSERT_GT(objectCount, 10u);

        std::string problems;
        std::vector<std::string> information;
        {
            // Problems and information lines are read inside this block, while the recorder still
            // exists; what comes after is checked by return values instead.
            TestSupport::LogRecorder gameLog;
            myWorld->InitWithScene(level.myScenePath, myInput);
            // A null top level means the scene did not load; the recorded log shows why.
            ASSERT_NE(TopLevel(), nullptr) << gameLog.Text();
            for (int frame = 0; frame < RUN_FRAMES; ++frame)
            {
                ASSERT_TRUE(Frame());
            }
            problems = ContentProblems(gameLog);
            information = gameLog.Lines(CommonUtilities::LogSeverity::Information);
        }
        EXPECT_EQ(TopLevel()->GetLevelPath(), level.myScenePath);
        EXPECT_EQ(problems, "");
        // The expected line is, for example, "Level Loaded: levels/level1.vrs".
        EXPECT_NE(std::find(information.begin(), information.end(), "Level Loaded: " + std::string(level.myScenePath)), information.end());

        Vra::TextureManager& textureManager = *Vra::Engine::GetInstance()->GetTextureManager();
        for (const std::string& texture : textures)
        {
            EXPECT_NE(textureManager.LoadTexture(texture.c_str(), Vra::TextureSrgbMode::ForceSrgb, false), nullptr) << texture;
        }
        for (const std::string& model : models)
        {
            EXPECT_NE(Vra::ModelFactory::GetInstance().GetModel(model), nullptr) << model;
        }
        // Any texture that fell back to the placeholder, during the run or in the loads just
        // above, makes this list non-empty.
        EXPECT_EQ(textureManager.GetPlaceholderPaths(), std::vector<std::string>());
    }

    INSTANTIATE_TEST_SUITE_P(Levels, ContentResolution, ::testing::ValuesIn(LEVEL_SCENES), NameOfLevel);
}
