/*
 * Runs one playable level as a scene state. OnInit turns the overlays back on, builds the
 * postprocess chain, particles, looping effect blocks and level audio, and starts loading the
 * following level on a background task. Each Update moves the player, camera, objects and
 * triggered events, then handles a death by reloading the same object, the exit by handing the
 * preloaded level to the scene stack, and the pause key. Render draws the layers back to front
 * into the effect stack's target before postprocessing. Once a reload fails, myIsAbandoned stops
 * both Update and Render for good.
 */
#include "level/LevelState.h"

#include "audio/AudioManager.h"
#include "effects/VfxManager.h"
#include "events/TriggeredEvent.h"
#include "objects/AbilityPickup.h"
#include "objects/Checkpoint.h"
#include "objects/IcicleSystem.h"
#include "objects/PogoPad.h"
#include "overlays/PromptBox.h"
#include "overlays/SpeedrunTimer.h"
#include "overlays/Transition.h"
#include "player/CameraController.h"
#include "player/CollisionSet.h"
#include "player/Player.h"
#include "screens/MainMenuState.h"
#include "screens/PauseState.h"
#include "shell/SceneStateStack.h"

#include "Engine.h"
#include "InputHandler.h"
#include "drawers/ModelDrawer.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/Camera.h"
#include "graphics/DX11.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "input/Gamepad.h"
#include "postprocess/FullscreenPixelateEffect.h"
#include "window/VirtualKeys.h"
#include "Log.h"

#include <exception>

namespace
{
    // The checkpoint sheet is a 4 by 4 grid, so each cell spans a quarter of the texture on both
    // axes.
    constexpr int CHECKPOINT_SHEET_COLUMNS = 4;
    constexpr float CHECKPOINT_SHEET_CELL = 0.25f;

    // Returns null when there is no engine instance, which is why OnInit and Render check the
    // result.
    Vra::GraphicsEngine* GetGraphicsEngine()
    {
        Vra::Engine* const engine = Vra::Engine::GetInstance();
        return engine ? engine->GetGraphicsEngine() : nullptr;
    }

    // The level's sprites draw over what is already there without writing depth.
    void PushSpriteState(Vra::GraphicsStateStack& aStateStack)
    {
        aStateStack.Push();
        aStateStack.SetSamplerState(Vra::SamplerFilter::Linear, Vra::SamplerAddressMode::Border);
        aStateStack.SetDepthStencilState(Vra::DepthStencilState::ReadOnlyLess);
        aStateStack.SetBlendState(Vra::BlendState::AlphaBlend);
    }
}

LevelState::LevelState(SceneStateStack& aSceneStateStack)
    : SceneState(&aSceneStateStack)
{
}

LevelState::~LevelState()
{
    // The rest goes in the reverse of its declaration: the preload's future before the level it
    // fills, the events last.
    if (myPlayer)
    {
        // The player is torn down and freed here, before any other member is destroyed after this
        // body ends.
        myPlayer->Teardown();
        myPlayer.reset();
    }
    PromptBox::Dismiss(true);
    // The level's looping effect blocks would otherwise go on in every screen after it.
    if (myHasSpawnedVfxBlocks)
    {
        VfxManager::GetInstance().StopLooping();
    }
}

bool LevelState::OnInit()
{
    // The same three overlay settings UpdatePause turns off are turned on here.
    PromptBox::SetEnabled(true);
    SpeedrunTimer::SetDisplayActive(true);
    SpeedrunTimer::SetPaused(false);
    myParallaxLayers.Enable();
    Transition::GetInstance()->SetCamera(myCamera);
    Transition::GetInstance()->End();

    // The passes run in the order added: tonemap if the engine has one, then film grain, then
    // vignette; the pixelate effect is only given its size.
    myEffectStack.Init();
    if (Vra::GraphicsEngine* const graphics = GetGraphicsEngine())
    {
        if (graphics->GetTonemapEffect())
        {
            myEffectStack.AddEffectPass(*graphics->GetTonemapEffect());
        }
        myEffectStack.AddEffect("Shaders/PostprocessFilmGrainPS");
        myEffectStack.AddEffect("Shaders/PostprocessVignettePS");
        if (graphics->GetPixelateEffect())
        {
            graphics->GetPixelateEffect()->SetPixelSize(PIXEL_SIZE);
        }
    }
    myDrawDebugModels = false;
    mySnow.CreateSnow();
    myCaveParticles.CreateCaveParticles();

    // Without an exit event no preload starts, and UpdateExit ignores such a level.
    if (myExitEvent)
    {
        StartPreload();
    }
    // The camera starts on the bird's body rather than easing in from wherever it was.
    if (myPlayer && myCameraController)
    {
        const CommonUtilities::Vector3f target = myPlayer->GetBodyCenter();
        myCameraController->SetPosition({ target.x, target.y, CAMERA_Z });
        CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Player position: ", target.x, " ", target.y));
    }
    for (const VfxBlock& block : myVfxBlocks)
    {
        VfxManager::GetInstance().Spawn(block.myName, block.myPosition, block.myIsLooping, false, 0.0f);
        // Set only when at least one block spawns, so the destructor stops looping effects only
        // for a level that started some.
        myHasSpawnedVfxBlocks = true;
    }
    for (const LevelEcho& echo : myLevelEchoes)
    {
        AudioManager::GetInstance().PlayLevelAudio(echo.myLevel, echo.myEcho, echo.myEchoDelay, echo.myEchoFeedback, echo.myEchoDryLevel,
                                                   echo.myEchoWetLevel);
    }
    // After the level audio, which stops every sound.
    StartPadSounds();
    return true;
}

void LevelState::StartPreload()
{
    // For the last level no preload starts and the future stays empty, so reaching the exit
    // returns to the main menu.
    if (myNextLevelPath == LAST_LEVEL)
    {
        CommonUtilities::LogInfo(LAST_LEVEL);
        return;
    }
    // A running preload finishes before its level is replaced.
    myNextLevelFuture = std::future<bool>();
    myNextLevel = std::make_unique<LevelState>(*mySceneStateStack);
    LevelState* const nextLevel = myNextLevel.get();
    // The task works from its own copy of the path rather than reading this level's member from
    // another thread.
    const std::string path = myNextLevelPath;
    // On a task of its own from the start: a deferred load would run inside the exit's frame.
    myNextLevelFuture = std::async(std::launch::async, [nextLevel, path] { return nextLevel->LoadScene(path); });
}

void LevelState::StartPadSounds()
{
    // Clearing the flag first makes the calls from OnInit and from every Update do nothing until
    // it is set again.
    if (!myArePadSoundsPending)
    {
        return;
    }
    myArePadSoundsPending = false;
    // The beetles of the level that was reloaded stop humming with it.
    AudioManager::GetInstance().Stop("Beetle_Idle");
    for (PogoPad& pad : myPogoPads)
    {
        pad.StartIdleSound();
    }
}

bool LevelState::Update(float aDeltaTime, CommonUtilities::InputHandler& anInput)
{
    // After a failed reload, or with no player, the whole frame is skipped and the state stays on
    // the stack.
    if (myIsAbandoned || !myPlayer)
    {
        return true;
    }
    StartPadSounds();
    myPlayer->Update(aDeltaTime, anInput);

    // The parallax follows the camera controller's position from the previous frame, because
    // UpdateCamera runs further down.
    const CommonUtilities::Vector3f& cameraPoint = myCameraController->GetPosition();
    myParallaxLayers.Update({ cameraPoint.x, cameraPoint.y });

    const CommonUtilities::Vector3f birdTarget = myPlayer->GetBodyCenter();
    mySnow.Update(aDeltaTime);
    mySnow.SetPosition(birdTarget);
    myCaveParticles.Update(aDeltaTime);
    myCaveParticles.SetPosition(birdTarget);

    myBlackBars.Update(aDeltaTime);
    myIcicleSystem->Update(*myPlayer);

    UpdateCamera(aDeltaTime, anInput);
    // A debug key that logs the camera's translation.
    if (anInput.IsKeyPressed(Platform::VK_E))
    {
        const Vra::Vector3f position = myCamera->myTransform.GetTranslation();
        CommonUtilities::LogInfo(CommonUtilities::ComposeLine("cam pos", position.x, " ", position.y, " ", position.z, " "));
    }

    for (PogoPad& pad : myPogoPads)
    {
        pad.Update(aDeltaTime);
    }
    for (AbilityPickup& pickup : myAbilityPickups)
    {
        pickup.Update(aDeltaTime);
    }

    // False means the reload after a death failed and the level was abandoned, so the exit, pause,
    // events and checkpoints are left alone this frame.
    if (!UpdateDeath())
    {
        return true;
    }
    UpdateExit();
    UpdatePause(anInput);
    for (const std::shared_ptr<TriggeredEvent>& event : myEvents)
    {
        if (event->IsTriggered())
        {
            event->Update(aDeltaTime);
        }
    }
    UpdateCheckpointSheets(aDeltaTime);
    return true;
}

// Builds the camera target from the bird's position plus look, airborne and facing offsets, and
// steps the controller toward it.
void LevelState::UpdateCamera(float aDeltaTime, CommonUtilities::InputHandler& anInput)
{
    const CommonUtilities::StickDirection leftStick = anInput.GetLeftStickDirection();
    const CommonUtilities::StickDirection rightStick = anInput.GetRightStickDirection();
    const bool isUpHeld = anInput.IsKeyHeld(Platform::VK_UP) || leftStick.myUp || rightStick.myUp;
    const bool isDownHeld = anInput.IsKeyHeld(Platform::VK_DOWN) || leftStick.myDown || rightStick.myDown;

    float verticalOffset = 0.0f;
    // Up wins when both are held. The timers reset only when neither is held, so going straight
    // from up to down keeps the up timer's total. With a hold time of 0.5 s, a 0.3 s tap never
    // shifts the view.
    if (isUpHeld)
    {
        myLookUpTimer += aDeltaTime;
        verticalOffset = myLookUpTimer >= myLookHoldTime ? LOOK_OFFSET : 0.0f;
    }
    else if (isDownHeld)
    {
        myLookDownTimer += aDeltaTime;
        verticalOffset = myLookDownTimer >= myLookHoldTime ? -LOOK_OFFSET : 0.0f;
    }
    else
    {
        myLookUpTimer = 0.0f;
        myLookDownTimer = 0.0f;
    }
    if (!myPlayer->IsGrounded())
    {
        // Stacks with any look offset, so an airborne bird looking down drops the view by both
        // amounts.
        verticalOffset -= AIRBORNE_DROP;
    }

    const CommonUtilities::Vector3f& position = myPlayer->GetPosition();
    float targetY = position.y + verticalOffset;
    // Just after leaving a ledge the view keeps to the ground the bird stood on.
    const float groundHeight = myPlayer->GetGroundHeight();
    // With the bird at y 10 and an offset of -3, the target is 7; a ground height of 9 lies
    // between them, so the target becomes 9.
    if (groundHeight > targetY && groundHeight < position.y)
    {
        targetY = groundHeight;
    }
    const float lookAhead = myPlayer->IsFacingLeft() ? -LOOK_AHEAD : LOOK_AHEAD;
    myCameraTarget = { position.x + lookAhead, targetY + CAMERA_RAISE, position.z };
    myCameraController->Update(aDeltaTime, myCameraTarget);

    const CommonUtilities::Vector3f& controller = myCameraController->GetPosition();
    // Holding W puts the camera straight on the bird, skipping the controller's smoothing and
    // offsets; the controller still updates, so releasing W returns to its position.
    if (anInput.IsKeyHeld(Platform::VK_W))
    {
        myCamera->myTransform.SetTranslation({ position.x, position.y, CAMERA_Z });
    }
    else
    {
        myCamera->myTransform.SetTranslation({ controller.x, controller.y, CAMERA_Z });
    }
}

bool LevelState::UpdateDeath()
{
    // Returns true while there is no death or while the transition is still sweeping; the reload
    // waits for the sweep to end.
    if (!myPlayer->IsHazardHit())
    {
        return true;
    }
    // The flag makes the transition start only once, not on every frame of the death.
    if (myRestartArmed)
    {
        Transition::GetInstance()->Start();
        myRestartArmed = false;
    }
    if (Transition::GetInstance()->IsSweeping())
    {
        return true;
    }
    return Reload("the level could not be reloaded after a death");
}

bool LevelState::Reload(const std::string& aReason)
{
    // The level is reloaded from its own path into this same object, so no new state is pushed.
    if (LoadScene(myLevelPath))
    {
        return true;
    }
    // Part of the level may already be rebuilt around a player that still points at the old
    // one: nothing of it runs again.
    myIsAbandoned = true;
    ReturnToMainMenu(aReason);
    return false;
}

void LevelState::UpdateExit()
{
    // myHasGivenUpExit keeps an exit that stays triggered from returning to the menu on every
    // frame.
    if (!myExitEvent || myHasGivenUpExit || !myExitEvent->IsTriggered())
    {
        return;
    }
    if (!myNextLevelFuture.valid())
    {
        myHasGivenUpExit = true;
        ReturnToMainMenu("there is no following level to go to");
        return;
    }
    bool isLoaded = false;
    try
    {
        // get() waits for the preload if it is still running and leaves the future empty. A load
        // that threw is logged and counts as a failure.
        isLoaded = myNextLevelFuture.get();
    }
    catch (const std::exception& anError)
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to load scene: ", myNextLevelPath, ": ", anError.what()));
    }
    if (!isLoaded || !myNextLevel)
    {
        myHasGivenUpExit = true;
        myNextLevel.reset();
        ReturnToMainMenu("the following level did not load: " + myNextLevelPath);
        return;
    }
    // Ownership passes to the scene stack, leaving myNextLevel empty.
    mySceneStateStack->SetPendingState(std::move(myNextLevel));
}

void LevelState::ReturnToMainMenu(const std::string& aReason)
{
    CommonUtilities::LogWarning(CommonUtilities::ComposeLine("Returning to the main menu: ", aReason));
    SpeedrunTimer::Stop();
    AudioManager& audio = AudioManager::GetInstance();
    audio.StopAll();
    // Every sound is stopped first, so the menu music is the only one left playing.
    audio.Play("Main Menu", true, 1.0f);
    // From the menus the level has a layer of its own over the menu's; a game started straight
    // into a level has no menu beneath to return to, so one takes the level's place.
    if (mySceneStateStack->GetLayerCount() > 1)
    {
        mySceneStateStack->RequestPopLayer();
    }
    else
    {
        mySceneStateStack->SetPendingState(std::make_unique<MainMenuState>(*mySceneStateStack));
    }
    Transition::GetInstance()->FadeFromBlack();
}

void LevelState::UpdatePause(CommonUtilities::InputHandler& anInput)
{
    const bool isPausePressed = anInput.IsKeyPressed(Platform::VK_ESCAPE) || anInput.IsButtonPressed(Platform::GAMEPAD_START);
    // Pausing is ignored during a transition or a cutscene.
    if (!isPausePressed || Transition::GetInstance()->IsSweeping() || myPlayer->IsInCutscene())
    {
        return;
    }
    PromptBox::SetEnabled(false);
    SpeedrunTimer::SetDisplayActive(false);
    SpeedrunTimer::SetPaused(true);
    mySceneStateStack->PushState(std::make_unique<PauseState>(*mySceneStateStack));
}

void LevelState::UpdateCheckpointSheets(float aDeltaTime)
{
    for (Checkpoint& checkpoint : myCheckpoints)
    {
        // A checkpoint animates only once reached, and stops on CHECKPOINT_LAST_FRAME.
        if (!checkpoint.myIsReached || checkpoint.myFrame >= CHECKPOINT_LAST_FRAME)
        {
            continue;
        }
        checkpoint.myTimer += aDeltaTime;
        if (checkpoint.myTimer <= checkpoint.myFrameTime)
        {
            continue;
        }
        // Resetting to zero drops any time past the frame time rather than carrying it into the
        // next frame.
        checkpoint.myTimer = 0.0f;
        ++checkpoint.myFrame;
        // Frame 6 gives column 2 and row 1, so the rectangle is 0.5, 0.25, 0.75, 0.5.
        const float column = static_cast<float>(checkpoint.myFrame % CHECKPOINT_SHEET_COLUMNS);
        const float row = static_cast<float>(checkpoint.myFrame / CHECKPOINT_SHEET_COLUMNS);
        checkpoint.mySprite.myTextureRectangle = { column * CHECKPOINT_SHEET_CELL, row * CHECKPOINT_SHEET_CELL, (column + 1.0f) * CHECKPOINT_SHEET_CELL,
                                                   (row + 1.0f) * CHECKPOINT_SHEET_CELL };
    }
}

void LevelState::Render()
{
    Vra::GraphicsEngine* const graphics = GetGraphicsEngine();
    if (myIsAbandoned || !myPlayer || !graphics)
    {
        return;
    }
    Vra::GraphicsStateStack& stateStack = graphics->GetGraphicsStateStack();
    // Everything is drawn into the effect stack's target, with depth, and postprocessed by the
    // last call.
    myEffectStack.GetRenderTarget().SetAsActiveTarget(Vra::DX11::Depth);
    stateStack.SetCamera(*myCamera);

    for (const std::shared_ptr<TriggeredEvent>& event : myEvents)
    {
        // The hidden event is skipped even while triggered, though Update still runs it.
        if (event->IsTriggered() && event.get() != myHiddenEvent)
        {
            event->Render();
        }
    }
    myParallaxLayers.RenderBack();

    // The checkpoints share the sprite state and are drawn before the player, so the bird passes
    // over them.
    PushSpriteState(stateStack);
    for (const Checkpoint& checkpoint : myCheckpoints)
    {
        Vra::SpriteBatchScope batch = graphics->GetSpriteDrawer().BeginBatch(checkpoint.mySpriteData);
        batch.Draw(checkpoint.mySprite);
    }
    stateStack.Pop();

    myPlayer->Render();
    myParallaxLayers.RenderMiddle();
    // The icicles come after the middle layer: its trees and box art do not write depth, so
    // drawn later they would paint over an icicle that can still kill the bird.
    myIcicleSystem->Render();
    if (myDrawDebugModels)
    {
        for (const Vra::ModelInstance& model : myDebugModels)
        {
            graphics->GetModelDrawer().Draw(model);
        }
    }
    for (PogoPad& pad : myPogoPads)
    {
        pad.Render();
    }
    for (AbilityPickup& pickup : myAbilityPickups)
    {
        pickup.Render();
    }
    myPlayer->RenderFeathers();
    myParallaxLayers.RenderFront();

    // Snow and cave particles come after the front layer, so only the black bars and
    // postprocessing lie above them.
    PushSpriteState(stateStack);
    mySnow.Render();
    myCaveParticles.Render();
    stateStack.Pop();

    myBlackBars.Render();
    myEffectStack.Render();
}

CameraController* LevelState::GetCameraController()
{
    return myCameraController.get();
}

void LevelState::Restart()
{
    // A failed restart has already abandoned the level and asked for the menu, so the result is
    // not needed.
    Reload("the level could not be restarted");
}

void LevelState::EnterTrigger(int anOrder)
{
    // Every event with a matching order that is not yet triggered is entered, so events sharing an
    // order fire together.
    for (const std::shared_ptr<TriggeredEvent>& event : myEvents)
    {
        if (event->GetOrder() == anOrder && !event->IsTriggered())
        {
            event->OnTriggerEnter();
        }
    }
}

void LevelState::ExitTrigger(int anOrder)
{
    // Only triggered events with the matching order get the exit call.
    for (const std::shared_ptr<TriggeredEvent>& event : myEvents)
    {
        if (event->GetOrder() == anOrder && event->IsTriggered())
        {
            event->OnTriggerExit();
        }
    }
}
