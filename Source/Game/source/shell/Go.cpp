/*
 * The program's entry path. Go reads the settings, configures and starts the engine, runs frames
 * until they stop, and then shuts the engine down. The first screen is a given screen maker if
 * there is one, else the main menu when the scene path is empty, else the named scene loaded
 * directly. Window messages come to HandleWindowMessage. It feeds the shared input handler,
 * broadcasts resize events to the screens' listeners, and shows the cursor only while the window
 * lacks focus.
 */
#include "shell/Go.h"

#include "overlays/Transition.h"
#include "shell/EventBus.h"
#include "shell/GameWorld.h"
#include "shell/ResizeEvent.h"
#include "shell/RunFrame.h"

#include "Engine.h"
#include "InputHandler.h"
#include "Timer.h"
#include "graphics/TextureManager.h"
#include "settings/EngineConfiguration.h"
#include "settings/Settings.h"
#include "window/MessageQueue.h"
#include "window/SystemServices.h"
#include "Log.h"

#include <cstdlib>
#include <exception>

namespace
{
    // The one input handler for the whole program. The window callback fills it, each frame reads
    // it, and GetInputHandler hands it out.
    CommonUtilities::InputHandler ourInputHandler;

    constexpr float TRANSITION_SPEED = 0.7f;
    constexpr float TRANSITION_ACCELERATION = 1.5f;
    // Shown when a checkpoint is reached; cached so that the first one does not stall a frame.
    constexpr const char* PRELOADED_SPRITE = "Sprites/A_checkpointBreak.dds";

    void ReadSettings()
    {
        // A missing file leaves the defaults (LoadSettings reports it); a malformed one must not
        // end the program before it has started.
        try
        {
            Vra::LoadSettings("Game.json");
        }
        catch (const std::exception& anError)
        {
            CommonUtilities::LogError(CommonUtilities::ComposeLine("Could not read settings/Game.json: ", anError.what()));
        }
    }

    void InitFirstScreen(GameWorld& aWorld, const std::string& aScenePath, const FirstScreenMaker& aFirstScreen)
    {
        if (aFirstScreen)
        {
            aWorld.InitWithState(aFirstScreen(aWorld.GetSceneStateStack()), ourInputHandler);
        }
        else if (aScenePath.empty())
        {
            aWorld.InitMainMenu(ourInputHandler);
        }
        else
        {
            aWorld.InitWithScene(aScenePath, ourInputHandler);
        }
    }

    // Frames until the screens end or the quit message arrives; the game object goes with the scope.
    void RunFrames(Vra::Engine& anEngine, const std::string& aScenePath, const FirstScreenMaker& aFirstScreen)
    {
        // Local to RunFrames, so the world and its screens are destroyed before Go calls
        // Engine::Shutdown.
        GameWorld world;
        InitFirstScreen(world, aScenePath, aFirstScreen);
        CommonUtilities::Timer timer;
        Platform::ShowCursor(false);
        Transition::GetInstance()->Init(TRANSITION_SPEED, TRANSITION_ACCELERATION);
        anEngine.GetTextureManager()->GetTexture(PRELOADED_SPRITE, Vra::TextureSrgbMode::ForceSrgb, false);

        // RunFrame does each frame's work, and a false result ends the loop.
        while (RunFrame(world, ourInputHandler, anEngine, timer, anEngine.GetStepTimer()))
        {
        }
    }
}

CommonUtilities::InputHandler& GetInputHandler()
{
    return ourInputHandler;
}

int Go(const std::string& aScenePath)
{
    // An empty maker, so the scene path decides the first screen.
    return Go(aScenePath, {});
}

int Go(const std::string& aScenePath, const FirstScreenMaker& aFirstScreen)
{
    ReadSettings();
    Vra::EngineConfiguration& configuration = Vra::GetEngineConfiguration();
    configuration.myMessageCallback = &HandleWindowMessage;
    configuration.myDebugFeatures = Vra::ToMask(Vra::DebugFeature::Filewatcher);
    if (!Vra::Engine::Start())
    {
        // A terminal waits for a key so the reason stays readable; the status tells scripts.
        Platform::SystemPause();
        return EXIT_FAILURE;
    }
    RunFrames(*Vra::Engine::GetInstance(), aScenePath, aFirstScreen);
    Vra::Engine::Shutdown();
    return EXIT_SUCCESS;
}

Platform::LResult HandleWindowMessage(Platform::WindowHandle /*aWindow*/, std::uint32_t aMessage, Platform::WParam aWParam, Platform::LParam aLParam)
{
    // Any message the handler consumes marks keyboard and mouse as active. MenuNavigation reads
    // that to decide whether a move waits for the delay.
    if (ourInputHandler.HandleMessage(aMessage, aWParam, aLParam))
    {
        ourInputHandler.SetKeyboardMouseActive();
    }
    switch (aMessage)
    {
    case Platform::WM_DESTROY:
        // Closing the window posts the quit message that ends the frame loop.
        Platform::PostQuitMessage(0);
        break;
    case Platform::WM_SIZE:
    {
        // WM_SIZE packs the width in the low word and the height in the high word, so 1280x720
        // arrives as 0x02D00500.
        const auto packed = static_cast<std::uintptr_t>(aLParam);
        EventBus<ResizeEvent>::Broadcast({ Platform::LowWord(packed), Platform::HighWord(packed) });
        break;
    }
    // The cursor is hidden while the window has focus and shown while it does not.
    case Platform::WM_SETFOCUS:
        Platform::ShowCursor(false);
        break;
    case Platform::WM_KILLFOCUS:
        Platform::ShowCursor(true);
        break;
    default:
        break;
    }
    // Returns 0 for every message, whatever was done with it.
    return 0;
}
