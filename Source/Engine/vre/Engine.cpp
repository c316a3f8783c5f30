/*
 * Runs the single engine instance. Start builds it, registers it and brings up the file watcher,
 * window, device, texture manager, graphics engine and text service in that order. Each frame goes
 * BeginFrame, which pumps messages, flushes file changes and clears, then EndFrame, which steps
 * the clock, presents and applies a resize marked during the frame. Shutdown destroys the model
 * factory and then the engine, whose destructor releases its members in a fixed order. ourInstance
 * is shared with the window's size handler, which marks the resize.
 */
#include "Engine.h"
#include "gpu/Device.h"
#include "gpu/DeviceContext.h"

#include "filewatcher/CallbackLists.h"
#include "filewatcher/FileWatcher.h"
#include "graphics/DX11.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "graphics/RenderTarget.h"
#include "graphics/WindowHandler.h"
#include "graphics/TextureManager.h"
#include "model/ModelFactory.h"
#include "text/TextService.h"
#include "window/MessageQueue.h"
#include "window/SystemServices.h"
#include "window/Window.h"
#include "Log.h"


namespace Vra
{
    Engine* Engine::ourInstance = nullptr;
    std::uint32_t Engine::ourDrawCallCount = 0;
    std::uint32_t Engine::ourLastFrameDrawCallCount = 0;

    bool Engine::Start()
    {
        if (ourInstance)
        {
            return false;
        }
        // Registered before the start runs: a failed start still refuses a second engine.
        ourInstance = new Engine();
        // A failed start leaves ourInstance set with myIsStarted false, so BeginFrame and EndFrame
        // do nothing.
        return ourInstance->InternalStart();
    }

    void Engine::Shutdown()
    {
        // First of all, engine or not: the factory's models hold GPU buffers, which must go
        // before the device does. Its reload callbacks stay in the file watcher until the engine
        // goes; they look the factory up when they run and do nothing once it is gone.
        ModelFactory::Destroy();
        if (!ourInstance)
        {
            return;
        }
        // ourInstance still points here while the destructor runs.
        delete ourInstance;
        ourInstance = nullptr;
    }

    Engine::Engine() : myConfiguration(GetEngineConfiguration())
    {
        // Either mode replaces both the window size and the render size with the primary screen's
        // size.
        if (myConfiguration.myStartInFullscreen || myConfiguration.myStartMaximized)
        {
            const Vector2<std::uint32_t> screen{ static_cast<std::uint32_t>(Platform::GetSystemMetrics(Platform::SM_CXSCREEN)),
                                                 static_cast<std::uint32_t>(Platform::GetSystemMetrics(Platform::SM_CYSCREEN)) };
            myConfiguration.myWindowSize = screen;
            myConfiguration.myRenderSize = screen;
        }
        myCallbackLists = std::make_unique<CallbackLists>();
        myCallbackLists->AppendToFirstList(myConfiguration.myFirstExtraCallback);
        myCallbackLists->AppendToSecondList(myConfiguration.mySecondExtraCallback);
    }

    Engine::~Engine()
    {
        // Shut-down order: the watcher's thread stops first, the window goes last.
        myFileWatcher.reset();
        myCallbackLists.reset();
        myConfiguration = EngineConfiguration();
        myTextService.reset();
        myTextureManager.reset();
        myGraphicsEngine.reset();
        myDX11.reset();
        myWindowHandler.reset();
        // Clears the static size handler so that no later size message goes through it.
        WindowHandler::SetSizeMessageHandler({});
    }

    bool Engine::InternalStart()
    {
        // The predicate reads the configuration each time it is called, so the watcher follows
        // later changes to the debug features.
        myFileWatcher = std::make_unique<FileWatcher>([this] { return IsDebugFeatureOn(DebugFeature::Filewatcher); });

        myWindowHandler = std::make_unique<WindowHandler>();
        // The handler reaches the engine through ourInstance rather than a captured pointer.
        WindowHandler::SetSizeMessageHandler([] {
            if (ourInstance)
            {
                ourInstance->MarkResizePending();
            }
        });
        if (!myWindowHandler->Create(myConfiguration, myConfiguration.myInstanceHandle, myConfiguration.myWindowHandle))
        {
            CommonUtilities::LogError("Failed to start the engine: no window could be created");
            return false;
        }

        myDX11 = std::make_unique<DX11>();
        if (!myDX11->Init(*myWindowHandler))
        {
            CommonUtilities::LogError("Failed to start the engine: no OpenGL 4.5 device and swap chain for the window");
            // The window is closed on failure; the engine stays registered, unstarted.
            myWindowHandler->Close();
            return false;
        }

        TextureManager::Services textureServices;
        textureServices.myDevice = DX11::Device.get();
        textureServices.myContext = DX11::Context.get();
        textureServices.myFileWatcher = myFileWatcher.get();
        textureServices.myIsOnMainThread = [] { return DX11::IsOnMainThread(); };
        // Reads the live configuration, so it follows the render size after each resize.
        textureServices.myRenderHeight = [this] { return myConfiguration.myRenderSize.y; };
        myTextureManager = std::make_unique<TextureManager>(std::move(textureServices));

        myGraphicsEngine = std::make_unique<GraphicsEngine>();
        if (!myGraphicsEngine->Init())
        {
            CommonUtilities::LogError("Failed to start the engine: the graphics engine could not be set up");
            myWindowHandler->Close();
            return false;
        }

        // Built only after the graphics engine has set up.
        myTextureManager->CreateDefaultTextures();

        myTextService = std::make_unique<TextService>();
        myTextService->Init();
        // Set only after every step has succeeded; the frame calls check it.
        myIsStarted = true;
        return true;
    }

    bool Engine::BeginFrame()
    {
        // An engine whose start failed stays registered but has nothing to run a frame with.
        if (myIsQuitSeen || !myIsStarted)
        {
            return false;
        }
        Platform::Message message;
        // Drains every queued message before the frame begins.
        while (Platform::PeekMessage(message, nullptr, 0, 0, Platform::PM_REMOVE))
        {
            // Whatever follows the quit message stays queued.
            if (message.myId == Platform::WM_QUIT)
            {
                myIsQuitSeen = true;
                return false;
            }
            Platform::TranslateMessage(message);
            Platform::DispatchMessage(message);
        }

        // Queued reloads run here on the frame's thread, before anything is drawn.
        myFileWatcher->FlushChanges();
        myDX11->BeginFrame(myConfiguration.myClearColor);
        myGraphicsEngine->GetGraphicsStateStack().BeginFrame();

        // The count from the frame just ended becomes the last frame's count; the new frame counts
        // from 0.
        ourLastFrameDrawCallCount = ourDrawCallCount;
        ourDrawCallCount = 0;
        return true;
    }

    void Engine::EndFrame()
    {
        EndFrame(myStepTimer);
    }

    void Engine::EndFrame(StepTimer& aStepTimer)
    {
        if (!myIsStarted)
        {
            return;
        }
        myDeltaTime = aStepTimer.Step();
        // Accumulated in float, so its resolution coarsens as the total grows.
        myTotalTime += myDeltaTime;

        myDX11->EndFrame(myConfiguration.myEnableVsync);

        // A resize marked at any point in the frame is handled only after the present, and the
        // flag is cleared once that is done.
        if (myIsResizePending)
        {
            HandleResize();
            myIsResizePending = false;
        }
    }

    void Engine::HandleResize()
    {
        myDX11->Resize();
        if (DX11::BackBuffer)
        {
            // The render target is bound again after the resize.
            DX11::BackBuffer->SetAsActiveTarget(nullptr);
        }
        myConfiguration.myRenderSize = DX11::GetBackBufferSize();
        myConfiguration.myWindowSize = OuterWindowSize();
    }

    Vector2<std::uint32_t> Engine::OuterWindowSize() const
    {
        // The client rectangle grown by the frame of the window's current style.
        if (!myConfiguration.myWindowHandle)
        {
            return myConfiguration.myWindowSize;
        }
        const Platform::WindowHandle window = *myConfiguration.myWindowHandle;
        Platform::Rect rectangle;
        if (!Platform::GetClientRect(window, rectangle))
        {
            return myConfiguration.myWindowSize;
        }
        const auto style = static_cast<std::uint32_t>(Platform::GetWindowLongPtr(window, Platform::GWL_STYLE));
        Platform::AdjustWindowRect(rectangle, style, false);
        // Example: a client rect from 0 to 1280 grown to -8 to 1288 gives a width of 1296.
        return { static_cast<std::uint32_t>(rectangle.myRight - rectangle.myLeft), static_cast<std::uint32_t>(rectangle.myBottom - rectangle.myTop) };
    }

    bool Engine::IsFullscreen() const
    {
        // Fullscreen here means the borderless flag.
        return myConfiguration.myBorderless;
    }

    void Engine::ToggleFullscreen()
    {
        myConfiguration.myBorderless = !myConfiguration.myBorderless;
        myWindowHandler->SetFullscreen(myConfiguration.myBorderless);
        // The next EndFrame re-reads the back buffer and window sizes.
        myIsResizePending = true;
    }

    void Engine::SetClearColor(const Color& aColor)
    {
        myConfiguration.myClearColor = aColor;
    }

    bool Engine::IsDebugFeatureOn(DebugFeature aFeature) const
    {
        const std::uint32_t mask = myConfiguration.myDebugFeatures;
        const std::uint32_t all = ToMask(DebugFeature::All);
        // When every bit of All is set, any feature counts as on, including ones outside All;
        // otherwise only aFeature's own bits are tested.
        if ((mask & all) == all)
        {
            return true;
        }
        return (mask & ToMask(aFeature)) != 0;
    }
}
