/*
 * Exercises Engine as a process-wide singleton: Start, GetInstance and Shutdown, starts that fail
 * because a cooked shader is missing, and the frame loop of BeginFrame and EndFrame. Lifecycle
 * tests load an EngineFolder and call Engine::Start themselves, and their TearDown resets process
 * state so that the next test can start again. EngineFrame tests get an engine that EngineTest has
 * already started. Timing, the quit message, draw-call counts, the clear colour, resizes,
 * fullscreen toggling and the debug feature mask are each checked through the engine's getters
 * after one or two frames.
 */
#include "EngineTestSupport.h"
#include "LogRecorder.h"

#include "drawers/SpriteDrawer.h"
#include "filewatcher/FileWatcher.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "graphics/TextureManager.h"
#include "postprocess/FullscreenPixelateEffect.h"
#include "text/TextService.h"

#include "window/MessageQueue.h"
#include "window/SystemServices.h"
#include "window/Window.h"
#include "ParamNames.h"

#include <chrono>
#include <thread>

namespace
{
    using namespace EngineTestSupport;
    using Vra::DebugFeature;
    using Vra::Engine;

    class EngineLifecycle : public ::testing::Test
    {
    protected:
        // A second Engine::Start is refused, so without this reset every later lifecycle test
        // would fail to start.
        void TearDown() override { ResetProcessState(); }
    };

    TEST_F(EngineLifecycle, StartsOnceAndShutsDownToNoEngine)
    {
        EngineFolder folder;
        folder.Load();
        ASSERT_TRUE(Engine::Start());
        Engine* engine = Engine::GetInstance();
        ASSERT_NE(engine, nullptr);
        EXPECT_NE(engine->GetWindowHandler(), nullptr);
        EXPECT_NE(engine->GetTextureManager(), nullptr);
        EXPECT_NE(engine->GetTextService(), nullptr);
        EXPECT_NE(engine->GetFileWatcher(), nullptr);
        ASSERT_NE(engine->GetGraphicsEngine(), nullptr);
        EXPECT_TRUE(engine->GetGraphicsEngine()->IsInitialized());
        EXPECT_FLOAT_EQ(engine->GetGraphicsEngine()->GetPixelateEffect()->GetPixelSize(), 16.0f);

        // A second Start returns false and leaves the existing instance in place.
        EXPECT_FALSE(Engine::Start());
        EXPECT_EQ(Engine::GetInstance(), engine);

        // The handle is read before Shutdown, while the engine that owns the configuration still
        // exists.
        const Platform::WindowHandle window = *engine->GetConfiguration().myWindowHandle;
        Engine::Shutdown();
        EXPECT_EQ(Engine::GetInstance(), nullptr);
        EXPECT_TRUE(Platform::IsWindow(window)) << "the window outlives the engine, as at the program's end";
        Platform::DestroyWindow(window);
        // A second Shutdown with no engine must do no harm and leave the instance null.
        Engine::Shutdown();
        EXPECT_EQ(Engine::GetInstance(), nullptr);
    }

    // One row per left-out shader: whether Start succeeds, whether the pixelate effect object
    // exists, and whether the error log names the shader.
    struct MissingShaderCase
    {
        const char* myShader;
        bool myStartSucceeds;
        bool myHasPixelatePass;
        bool myIsNamed;
    };

    void PrintTo(const MissingShaderCase& aCase, std::ostream* anOut)
    {
        *anOut << "without " << aCase.myShader << (aCase.myStartSucceeds ? " the engine starts" : " the engine does not start");
    }

    class EngineWithMissingShader : public EngineLifecycle, public ::testing::WithParamInterface<MissingShaderCase> {};

    // A missing post pass fails the start after the texture manager and before the text service;
    // a drawer's missing shader leaves that drawer unloaded and the start goes on.
    TEST_P(EngineWithMissingShader, FailsTheStartOnlyForPostPasses)
    {
        const MissingShaderCase& missing = GetParam();
        EngineFolder probe;
        // The probe folder only supplies a complete cooked folder; the copy without the one shader
        // becomes the root for the engine under test.
        const fs::path cooked = CopyCookedFolderWithout(probe.GetRoot() / "cooked", { missing.myShader });
        EngineFolder folder(cooked);
        folder.Load();

        // LinesLoggedBy runs the start and captures every line logged meanwhile, so the error
        // lines can be searched afterwards.
        const TestSupport::LoggedLines logged =
            TestSupport::LinesLoggedBy([&] { EXPECT_EQ(Engine::Start(), missing.myStartSucceeds) << missing.myShader; });
        // What is missing is named, where the engine needs it to draw at all.
        const std::string named = "Failed to load shader: " + std::string(missing.myShader) + " (no file ";
        EXPECT_EQ(logged.Contains(CommonUtilities::LogSeverity::Error, named), missing.myIsNamed) << logged.Text();
        EXPECT_EQ(logged.Contains(CommonUtilities::LogSeverity::Error, "Failed to start the engine"), !missing.myStartSucceeds) << logged.Text();
        Engine* engine = Engine::GetInstance();
        ASSERT_NE(engine, nullptr) << "the engine stays registered";
        EXPECT_NE(engine->GetTextureManager(), nullptr);
        EXPECT_EQ(engine->GetTextService() != nullptr, missing.myStartSucceeds);
        EXPECT_EQ(engine->GetGraphicsEngine()->GetPixelateEffect() != nullptr, missing.myHasPixelatePass);
        // The graphics state stack, like the text service, exists only after a successful start.
        EXPECT_EQ(engine->GetGraphicsEngine()->HasGraphicsStateStack(), missing.myStartSucceeds);

        ASSERT_NE(engine->GetConfiguration().myWindowHandle, nullptr);
        EXPECT_EQ(Platform::IsWindow(*engine->GetConfiguration().myWindowHandle), missing.myStartSucceeds) << "a failed set-up closes the window";

        EXPECT_FALSE(Engine::Start()) << "a second start is refused";
        EXPECT_EQ(Engine::GetInstance(), engine);
        // EndFrame is still called after a refused frame, to check that it copes with an engine
        // that failed to start.
        EXPECT_EQ(engine->BeginFrame(), missing.myStartSucceeds) << "a failed engine runs no frame";
        engine->EndFrame();
    }

    // Missing post-pass shaders fail the start, and only a missing pixelate shader still leaves
    // the pixelate effect object behind. Without the sprite vertex shader the start still
    // succeeds, and a missing Lambert pixel shader is not even named in the log.
    INSTANTIATE_TEST_SUITE_P(Table, EngineWithMissingShader, ::testing::Values(
        MissingShaderCase{ "Shaders/PostprocessGaussianH_PS", false, false, true },
        MissingShaderCase{ "Shaders/PostprocessCopyPS", false, false, true },
        MissingShaderCase{ "Shaders/PostprocessVS", false, false, true },
        MissingShaderCase{ "Shaders/PostprocessPixelate_PS", false, true, true },
        MissingShaderCase{ "shaders/instanced_sprite_shader_VS", true, true, true },
        MissingShaderCase{ "Shaders/LambertModelShaderPS", true, true, false }),
        [](const auto& anInfo) { return TestSupport::ParamName(anInfo.param.myShader); });

    TEST_F(EngineLifecycle, ADrawerWithoutItsShadersStaysUnloaded)
    {
        EngineFolder probe;
        const fs::path cooked = CopyCookedFolderWithout(probe.GetRoot() / "cooked", { "shaders/model_shader_vertex_color_textured_PS" });
        EngineFolder folder(cooked);
        folder.Load();
        ASSERT_TRUE(Engine::Start());
        // The sprite drawer needs this pixel shader, so it reports itself unloaded while the
        // engine keeps running.
        EXPECT_FALSE(Engine::GetInstance()->GetGraphicsEngine()->GetSpriteDrawer().IsLoaded());
    }

    class EngineFrame : public EngineTest {};

    // 250 ms is more than the clamp, so delta and total time both read exactly 0.1.
    TEST_F(EngineFrame, AStallAdvancesTheClockByATenthOfASecondOnly)
    {
        Engine& engine = *Engine::GetInstance();
        ASSERT_TRUE(engine.BeginFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        engine.EndFrame();
        EXPECT_FLOAT_EQ(engine.GetDeltaTime(), 0.1f);
        EXPECT_FLOAT_EQ(engine.GetTotalTime(), 0.1f);

        ASSERT_TRUE(engine.BeginFrame());
        engine.EndFrame();
        EXPECT_LE(engine.GetDeltaTime(), 0.1f); // a loaded machine may stall this frame too
        // Total time accumulates the clamped deltas: 0.1 from the first frame plus this frame's
        // delta.
        EXPECT_FLOAT_EQ(engine.GetTotalTime(), 0.1f + engine.GetDeltaTime());
    }

    TEST_F(EngineFrame, AQuitMessageEndsThePumpAtOnceAndForGood)
    {
        Engine& engine = *Engine::GetInstance();
        // Cleared first so that messages left over from earlier tests cannot end the pump before
        // the quit.
        Platform::ClearMessageQueue();
        constexpr std::uint32_t LATER_MESSAGE = 0x0400 + 7;
        Platform::PostQuitMessage(0);
        // Posted after the quit, so it is still queued if the pump stops at the quit message.
        ASSERT_TRUE(Platform::PostMessage(nullptr, LATER_MESSAGE, 1, 2));

        EXPECT_FALSE(engine.BeginFrame());
        Platform::Message message;
        // PM_NOREMOVE looks without taking the message, confirming that BeginFrame consumed
        // nothing past the quit.
        ASSERT_TRUE(Platform::PeekMessage(message, nullptr, 0, 0, Platform::PM_NOREMOVE));
        EXPECT_EQ(message.myId, LATER_MESSAGE);
        EXPECT_FALSE(engine.BeginFrame());
        Platform::ClearMessageQueue();
        // Even with the queue empty, BeginFrame keeps returning false, because the quit is
        // remembered.
        EXPECT_FALSE(engine.BeginFrame());
    }

    TEST_F(EngineFrame, BeginFrameRollsTheDrawCallCountIntoTheLastFrames)
    {
        Engine& engine = *Engine::GetInstance();
        ASSERT_TRUE(engine.BeginFrame());
        Engine::CountDrawCall();
        Engine::CountDrawCall();
        engine.EndFrame();
        ASSERT_TRUE(engine.BeginFrame());
        // The previous frame's two counts move to the last-frame count when the next frame begins,
        // and the running count starts again at zero.
        EXPECT_EQ(Engine::GetLastFrameDrawCallCount(), 2u);
        EXPECT_EQ(Engine::GetDrawCallCount(), 0u);
        engine.EndFrame();
    }

    TEST_F(EngineFrame, ClearsToTheLinearisedClearColour)
    {
        Engine& engine = *Engine::GetInstance();
        engine.SetClearColor({ 0.5f, 0.25f, 1.0f, 1.0f });
        ASSERT_TRUE(engine.BeginFrame());
        // The sRGB back buffer stores the encoding of the linear value: the sRGB colour again.
        const Pixel pixel = Image(BackBufferTexture()).At(3, 3);
        // Worked: 0.5 linearises to about 0.214, which the sRGB view encodes back to about 128;
        // 0.25 gives about 64 and 1.0 gives 255.
        EXPECT_NEAR(pixel.r, 128, 1);
        EXPECT_NEAR(pixel.g, 64, 1);
        EXPECT_EQ(pixel.b, 255);
        engine.EndFrame();
    }

    TEST_F(EngineLifecycle, ASizeMessageDuringTheStartIsFollowedAtTheFirstEndFrame)
    {
        EngineFolder folder;
        folder.Load();
        ASSERT_TRUE(Engine::Start());
        Engine& engine = *Engine::GetInstance();
        const Platform::WindowHandle window = *engine.GetConfiguration().myWindowHandle;
        // The size message is sent rather than posted, so the engine has handled it when the call
        // returns.
        Platform::SendMessage(window, Platform::WM_SIZE, Platform::SIZE_RESTORED, Platform::MakeLParam(128, 64));
        EXPECT_TRUE(engine.IsResizePending());
        ASSERT_TRUE(engine.BeginFrame());
        engine.EndFrame();
        EXPECT_FALSE(engine.IsResizePending());
        // After the first frame the render size follows the actual back buffer rather than the
        // size carried in the message.
        EXPECT_EQ(engine.GetRenderSize(), Vra::DX11::GetBackBufferSize());
    }

    TEST_F(EngineFrame, ASizeMessageIsFollowedAtTheNextEndFrame)
    {
        Engine& engine = *Engine::GetInstance();
        const Platform::WindowHandle window = *engine.GetConfiguration().myWindowHandle;
        const auto style = static_cast<std::uint32_t>(Platform::GetWindowLongPtr(window, Platform::GWL_STYLE));
        Platform::Rect outer{ 0, 0, 96, 40 };
        // AdjustWindowRect grows the wanted 96 by 40 client area to the outer size this window
        // style needs, so the client area becomes exactly 96 by 40.
        ASSERT_TRUE(Platform::AdjustWindowRect(outer, style, false));
        const int outerWidth = outer.myRight - outer.myLeft;
        const int outerHeight = outer.myBottom - outer.myTop;
        ASSERT_TRUE(Platform::SetWindowPos(window, nullptr, 0, 0, outerWidth, outerHeight, Platform::SWP_NOMOVE | Platform::SWP_NOZORDER));
        EXPECT_TRUE(engine.IsResizePending());
        // The render size stays at the fixture's 128 by 64 until the pending resize is handled.
        EXPECT_EQ(engine.GetRenderSize(), (Vra::Vector2<std::uint32_t>{ 128, 64 })) << "nothing changes before the frame ends";

        ASSERT_TRUE(engine.BeginFrame());
        engine.EndFrame();
        EXPECT_FALSE(engine.IsResizePending());
        EXPECT_EQ(engine.GetRenderSize(), (Vra::Vector2<std::uint32_t>{ 96, 40 }));
        EXPECT_EQ(Vra::DX11::GetBackBufferSize(), (Vra::Vector2<std::uint32_t>{ 96, 40 }));
        // The configuration keeps the outer window size, unlike the render size, which is the
        // client size.
        EXPECT_EQ(engine.GetConfiguration().myWindowSize, (Vra::Vector2<std::uint32_t>{ static_cast<std::uint32_t>(outerWidth), static_cast<std::uint32_t>(outerHeight) }));

        // The next frame clears and draws at the new size.
        ASSERT_TRUE(engine.BeginFrame());
        EXPECT_EQ(Image(BackBufferTexture()).GetWidth(), 96u);
        engine.EndFrame();
    }

    TEST_F(EngineFrame, ToggleFullscreenFlipsTheFlagAndMarksAResize)
    {
        Engine& engine = *Engine::GetInstance();
        EXPECT_FALSE(engine.IsFullscreen());
        // Toggling only marks the resize; the frame that follows handles it.
        engine.ToggleFullscreen();
        EXPECT_TRUE(engine.IsFullscreen());
        EXPECT_TRUE(engine.IsResizePending());
        ASSERT_TRUE(engine.BeginFrame());
        engine.EndFrame();
        EXPECT_FALSE(engine.IsResizePending());
        engine.ToggleFullscreen();
        EXPECT_FALSE(engine.IsFullscreen());
    }

    // One mask row: the mask stored in the configuration before Start, a feature to ask about, and
    // the expected answer.
    struct FeatureCase
    {
        std::uint32_t myMask;
        DebugFeature myFeature;
        bool myIsOn;
    };

    void PrintTo(const FeatureCase& aCase, std::ostream* anOut)
    {
        *anOut << "mask " << aCase.myMask << ", feature " << static_cast<std::uint32_t>(aCase.myFeature) << (aCase.myIsOn ? " on" : " off");
    }

    class DebugFeatures : public EngineLifecycle, public ::testing::WithParamInterface<FeatureCase> {};

    TEST_P(DebugFeatures, AnswersByTheMaskWithAllNineBitsMeaningEverything)
    {
        EngineFolder folder;
        folder.Load();
        // The mask goes into the global configuration before Start because the engine takes it
        // from there when it starts.
        Vra::GetEngineConfiguration().myDebugFeatures = GetParam().myMask;
        ASSERT_TRUE(Engine::Start());
        EXPECT_EQ(Engine::GetInstance()->IsDebugFeatureOn(GetParam().myFeature), GetParam().myIsOn);
    }

    // 511 sets the low nine bits and counts as everything, so even feature 1024, outside the list,
    // is on, and an extra bit such as 4096 does not spoil it; 510 drops the lowest bit and leaves
    // Fps off but Mem on; 0 turns every feature off.
    INSTANTIATE_TEST_SUITE_P(Table, DebugFeatures, ::testing::Values(
        FeatureCase{ 511, DebugFeature::Fps, true },
        FeatureCase{ 511, static_cast<DebugFeature>(1024), true },   // outside the list, still on
        FeatureCase{ 511 | 4096, DebugFeature::Filewatcher, true },
        FeatureCase{ 510, DebugFeature::Fps, false },
        FeatureCase{ 510, DebugFeature::Mem, true },
        FeatureCase{ 32, DebugFeature::Filewatcher, true },
        FeatureCase{ 32, DebugFeature::Drawcalls, false },
        FeatureCase{ 0, DebugFeature::Filewatcher, false },
        FeatureCase{ 0, static_cast<DebugFeature>(1024), false }),
        [](const auto& anInfo)
        {
            return "Mask" + std::to_string(anInfo.param.myMask) + "Feature" + std::to_string(static_cast<std::uint32_t>(anInfo.param.myFeature));
        });

    TEST_F(EngineLifecycle, TheFileWatcherFollowsTheEnginesFeatureMask)
    {
        EngineFolder folder;
        folder.Load();
        Vra::GetEngineConfiguration().myDebugFeatures = ToMask(DebugFeature::Filewatcher);
        ASSERT_TRUE(Engine::Start());
        const fs::path file = folder.GetRoot() / "watched.txt";
        std::ofstream(file) << "x";
        // With the file-watcher feature on, the engine's watcher accepts a watch on a file that
        // exists.
        EXPECT_TRUE(Engine::GetInstance()->GetFileWatcher()->WatchFileChange(file.string(), [] {}));
    }

    TEST_F(EngineLifecycle, StartMaximisedTakesTheScreenSize)
    {
        EngineFolder folder;
        folder.Load();
        Vra::GetEngineConfiguration().myStartMaximized = true;
        ASSERT_TRUE(Engine::Start());
        const Vra::Vector2<std::uint32_t> screen{ static_cast<std::uint32_t>(Platform::GetSystemMetrics(Platform::SM_CXSCREEN)),
                                                  static_cast<std::uint32_t>(Platform::GetSystemMetrics(Platform::SM_CYSCREEN)) };
        EXPECT_EQ(Engine::GetInstance()->GetConfiguration().myWindowSize, screen);
        // When starting maximised, both the window size and the render size take the full screen
        // size.
        EXPECT_EQ(Engine::GetInstance()->GetRenderSize(), screen);
    }
}
