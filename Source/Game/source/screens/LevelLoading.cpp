/*
 * Loads a level scene on a worker thread while a menu keeps running. Start takes a newly made
 * level and runs its LoadScene through std::async. The menu polls IsReady each frame and then
 * calls TakeLevel, which hands the level out only if loading reported success. A running load is
 * waited for before a new Start and on destruction.
 */
#include "screens/LevelLoading.h"

#include "audio/AudioManager.h"
#include "level/LevelState.h"
#include "shell/SceneState.h"
#include "Log.h"

#include <chrono>
#include <exception>

LevelMaker MakeLevelState()
{
    return [](SceneStateStack& aStack) -> std::unique_ptr<SceneState> { return std::make_unique<LevelState>(aStack); };
}

LevelLoading::~LevelLoading()
{
    // Waiting here keeps the worker's raw level pointer valid until the worker finishes.
    if (myLoadingFuture.valid())
    {
        myLoadingFuture.wait();
    }
}

void LevelLoading::Start(std::unique_ptr<SceneState> aLevel, const std::string& aScenePath)
{
    // A load still running would be using the level that the next line replaces.
    if (myLoadingFuture.valid())
    {
        myLoadingFuture.wait();
    }
    myLoadingLevel = std::move(aLevel);
    myScenePath = aScenePath;
    // The worker gets a raw pointer, while ownership stays in myLoadingLevel until TakeLevel.
    SceneState* const level = myLoadingLevel.get();
    myLoadingFuture = std::async(std::launch::async, [level, aScenePath] {
        // The sound effects decode on the sound system's threads while the scene loads, so the
        // level plays them decoded; the menu's own sounds decoded on their first play.
        AudioManager::GetInstance().PrefetchSounds();
        return level->LoadScene(aScenePath);
    });
}

bool LevelLoading::IsReady() const
{
    // Polls without blocking. It is false before any Start and after TakeLevel, because get leaves
    // the future invalid.
    return myLoadingFuture.valid() && myLoadingFuture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::unique_ptr<SceneState> LevelLoading::TakeLevel()
{
    bool isLoaded = false;
    try
    {
        // get rethrows anything LoadScene threw on the worker; either way the level is moved out
        // below.
        isLoaded = myLoadingFuture.get();
    }
    catch (const std::exception& anError)
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to load scene: ", myScenePath, ": ", anError.what()));
    }
    catch (...)
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to load scene: ", myScenePath, ": an unknown error"));
    }
    std::unique_ptr<SceneState> level = std::move(myLoadingLevel);
    // A failed or throwing load yields null, which the menus treat as staying where they are.
    if (!isLoaded)
    {
        level.reset();
    }
    return level;
}
