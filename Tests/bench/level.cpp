// One level frame (update and render submission, no present) of a level with 500 boxes, 200
// parallax sprites, 50 events and the snow running; and the load of that level on a task, as the
// preload of a following level runs.
#include "BenchEngine.h"

#include "../Game/level/LevelFolder.h"
#include "../Game/level/StandInScreen.h"
#include "../Support/ModelTestFiles.h"
#include "../Support/TemporaryFolder.h"

#include "level/LevelState.h"
#include "overlays/Transition.h"
#include "shell/SceneStateStack.h"

#include "InputHandler.h"

#include <benchmark/benchmark.h>

#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
    using namespace LevelTestSupport;

    // Sizes of the generated level: boxes sit 100 units apart, so the floor spans x 0 to 49,900,
    // and the checkpoint at x 5000 lies over box 50.
    constexpr int BOX_COUNT = 500;
    constexpr int SPRITE_COUNT = 200;
    constexpr int EVENT_COUNT = 50;

    // The game folder, written once per process.
    const TestSupport::TemporaryFolder& GameFolder()
    {
        // A function-local static, so every call returns the same folder; StartEngine hands its
        // path to the engine as the game's asset folder.
        static const TestSupport::TemporaryFolder folder;
        return folder;
    }

    const std::string& WriteLevel()
    {
        // Built once per process by the immediately invoked lambda, so both benchmarks share one
        // written level and later calls only return the cached path.
        static const std::string scenePath = [] {
            const fs::path game = GameFolder().Path();
            ModelTestFiles::CopyModel("box.fbx", game / "models");
            WriteDds(game / "sprites" / "rock.dds", 64, 64);
            WriteDds(game / "sprites" / "tree.dds", 64, 128);
            WriteDds(game / "Sprites" / "A_checkpointBreak.dds", 64, 64);
            const LevelFolder folder(game, "bench");
            folder.Define("Box", { Tag("AABB"), ModelPath("models/box.fbx") });
            folder.Define("PlayerSpawn", { Tag("Player"), ModelPath("models/box.fbx") });
            folder.Define("Rock", { Tag(""), SpritePath("sprites/rock.dds", 150.0f, 150.0f) });
            folder.Define("Tree", { Tag(""), SpritePath("sprites/tree.dds", 200.0f, 400.0f) });
            folder.Define("EventEffect", { Tag("EventEffect"), Int("Flag", 0), Int("Order", 0), Int("Ability", 0), Float("Duration", 0.0f) });
            folder.Define("EventTrigger", { Tag("EventTrigger"), Int("Order", 0) });
            folder.Define("Checkpoint", { Tag("Checkpoint"), ModelPath("models/box.fbx") });
            folder.Add("Player", "PlayerSpawn", { 300.0f, 100.0f, 0.0f });
            folder.Add("Checkpoint", "Checkpoint", { 5000.0f, 100.0f, 0.0f });
            for (int index = 0; index < BOX_COUNT; ++index)
            {
                // A long floor of boxes with walls and ledges among them.
                const float x = 100.0f * static_cast<float>(index);
                // The height is chosen with the 10 test first: index 0 or 70 gives 100, index 7 or
                // 14 gives 400, and index 3 gives 0.
                const float y = index % 10 == 0 ? 100.0f : (index % 7 == 0 ? 400.0f : 0.0f);
                folder.Add("Box", "Box", { x, y, 0.0f });
            }
            const char* const layers[] = { "BG", "FG", "LG" };
            for (int index = 0; index < SPRITE_COUNT; ++index)
            {
                const float x = 250.0f * static_cast<float>(index);
                // The depth cycles with index % 9 from -400 up to 400 in steps of 100; index 4
                // gives 0.
                const float z = static_cast<float>(index % 9) * 100.0f - 400.0f;
                // Odd indices are rocks and even ones are trees, and the layer cycles through BG,
                // FG and LG, so each kind and layer pair repeats every 6 sprites.
                folder.Add("Scenery", index % 2 ? "Rock" : "Tree", { x, 150.0f, z }, { Tag(layers[index % 3]) });
            }
            for (int index = 0; index < EVENT_COUNT; ++index)
            {
                // Orders run 10 to 59, and each effect and its trigger carry the same value; every
                // fifth event (10 of 50) gets Flag 6, the rest Flag 4, and Ability cycles 1 to 4.
                const int order = 10 + index;
                const bool isBars = index % 5 == 0;
                folder.Add("Event", "EventEffect", { 0.0f, 0.0f, 0.0f },
                           { Int("Flag", isBars ? 6 : 4), Int("Order", order), Int("Ability", 1 + index % 4), Float("Duration", 1.0f) });
                folder.Add("Zone", "EventTrigger", { 1000.0f * static_cast<float>(index), 0.0f, 0.0f }, { Int("Order", order) }, { 2.0f, 5.0f, 1.0f });
            }
            return folder.GetScenePath();
        }();
        return scenePath;
    }

    bool StartEngine(benchmark::State& aState)
    {
        // BenchEngine::Start keeps its first result, so the settings pointing at this folder are
        // written only by whichever benchmark starts the engine first.
        if (!BenchEngine::Start("level", GameFolder().Path()))
        {
            aState.SkipWithError("the engine did not start");
            return false;
        }
        return true;
    }

    void BM_LevelFrame(benchmark::State& aState)
    {
        if (!StartEngine(aState))
        {
            return;
        }
        const std::string scenePath = WriteLevel();
        SceneStateStack stack;
        CommonUtilities::InputHandler input;
        {
            // Logging is silenced only inside these braces, for the load and warm-up; the measured
            // loop below logs normally.
            BenchEngine::QuietOutput quiet;
            // Loaded on the main thread here; only BM_LevelLoadOnTask measures the load.
            auto level = std::make_unique<LevelState>(stack);
            if (!level->LoadScene(scenePath))
            {
                aState.SkipWithError("the level did not load");
                return;
            }
            stack.PushState(std::make_unique<StandInScreen>(stack));
            stack.PushLayer(std::move(level));
            // Past the level's opening sweep, with the snow falling.
            for (int frame = 0; frame < 240; ++frame)
            {
                // 240 steps of 1/60 s advance four seconds of game time.
                Transition::GetInstance()->Update(1.0f / 60.0f);
                stack.Update(1.0f / 60.0f, input);
            }
        }
        // Less than the game's frame: the level's own update and render, on a stack without the
        // game object, with the frame ended by hand outside the measure.
        Vra::Engine& engine = *Vra::Engine::GetInstance();
        for (auto _ : aState)
        {
            input.Update();
            stack.Update(1.0f / 60.0f, input);
            stack.Render();
            // The engine was started with one frame begun, so each iteration renders into an open
            // frame and opens the next one before timing resumes.
            aState.PauseTiming();
            // The GPU's queue is emptied between frames outside the measure.
            engine.EndFrame();
            engine.BeginFrame();
            aState.ResumeTiming();
        }
    }
    BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

    void BM_LevelLoadOnTask(benchmark::State& aState)
    {
        if (!StartEngine(aState))
        {
            return;
        }
        const std::string scenePath = WriteLevel();
        SceneStateStack stack;
        BenchEngine::QuietOutput quiet;
        for (auto _ : aState)
        {
            // The level is built and destroyed inside the timed region, so its destruction counts
            // toward each iteration.
            LevelState level(stack);
            // The lambda holds level by reference; get() waits for the task, so level outlives it.
            std::future<bool> loading = std::async(std::launch::async, [&level, &scenePath] { return level.LoadScene(scenePath); });
            if (!loading.get())
            {
                aState.SkipWithError("the level did not load");
                return;
            }
        }
    }
    // Real time, because the main thread only waits on the task.
    BENCHMARK(BM_LevelLoadOnTask)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

int main(int argc, char** argv)
{
    // After the selected benchmarks run, the engine is shut down once.
    return BenchEngine::RunBenchmarks(argc, argv);
}
