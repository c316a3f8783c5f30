/*
 * A main menu that shows a splash sequence first, then the logo and the buttons from BUTTON_ROWS.
 * START loads FIRST_LEVEL in the background while the intro cutscene plays, unless the speedrun
 * timer is visible or the video cannot play. Once the intro ends or is skipped and the level is
 * not ready yet, the intro music fades and the loading screen with the spinning feather shows.
 * When the level is ready it is pushed as a layer. LEVEL SELECT, OPTIONS and CREDITS fade to black
 * and push their screen; EXIT makes Update return false.
 */
#include "screens/MainMenuState.h"

#include "audio/AudioManager.h"
#include "overlays/ScreenOverlayScope.h"
#include "overlays/SpeedrunTimer.h"
#include "overlays/Transition.h"
#include "screens/CreditsState.h"
#include "screens/LevelSelectState.h"
#include "screens/MenuStyle.h"
#include "screens/MenuText.h"
#include "screens/OptionsState.h"
#include "shell/SceneStateStack.h"

#include "Engine.h"
#include "InputHandler.h"
#include "Log.h"

#include <utility>

namespace
{
    struct ButtonRow
    {
        const char* myLabel;
        float myHeight;
    };

    // The row order must match the enum values that Choose compares mySelectedIndex with. Heights
    // are fractions of the render height; START sits at 0.45 * 720 = 324 on a 720-pixel-high area.
    constexpr ButtonRow BUTTON_ROWS[MainMenuState::ButtonCount] = {
        { "START", 0.45f }, { "LEVEL SELECT", 0.40f }, { "OPTIONS", 0.35f }, { "CREDITS", 0.30f }, { "EXIT", 0.25f },
    };
}

MainMenuState::MainMenuState(SceneStateStack& aSceneStateStack)
    : MainMenuState(aSceneStateStack, MakeLevelState())
{
}

MainMenuState::MainMenuState(SceneStateStack& aSceneStateStack, LevelMaker aLevelMaker)
    : SceneState(&aSceneStateStack),
      myLevelMaker(std::move(aLevelMaker))
{
}

MainMenuState::~MainMenuState() = default;

bool MainMenuState::OnInit()
{
    myNavigation.Reset();
    myShowLoadingScreen = false;
    const Vra::Vector2<std::uint32_t> renderSize = MenuRenderSize();
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine("{ X: ", renderSize.x, " Y: ", renderSize.y, " }"));
    if (Vra::Engine* const engine = Vra::Engine::GetInstance())
    {
        // Black behind the splash logos; opaque, or a window system that composites by alpha
        // would show the desktop through every pixel the menus leave undrawn.
        engine->SetClearColor({ 0.0f, 0.0f, 0.0f, 1.0f });
    }
    AudioManager::GetInstance().Play(MenuStyle::MENU_MUSIC, true, 1.0f);

    myBackground.Load(MenuStyle::BACKGROUND_TEXTURE);
    myLogo.Load(LOGO_TEXTURE);
    myBlackBar.Load(MenuStyle::BLACK_BAR_TEXTURE);
    myFeather.Load(MenuStyle::FEATHER_TEXTURE);
    myResizeListener.SetCallback([this](const ResizeEvent& anEvent) { BuildLayout(anEvent.myWidth, anEvent.myHeight); });

    // The splash starts here, and until it reports finished Update runs only the splash.
    mySplashScreen.Init();
    BuildLayout(renderSize.x, renderSize.y);
    // Each time the menu initialises, the selection starts on START.
    mySelectedIndex = 0;
    return true;
}

void MainMenuState::BuildLayout(std::uint32_t aWidth, std::uint32_t aHeight)
{
    const float w = static_cast<float>(aWidth);
    const float h = static_cast<float>(aHeight);
    myBackground.FillHeight(w, h);
    myBlackBar.Place({ w * 0.5f, h * 0.5f }, { w, h });
    myFeather.Place({ 0.85f * w, 0.2f * h }, myFeather.GetTextureSize() * 0.1f);
    myLogo.Place({ w * 0.5f, 0.6f * h }, myLogo.GetTextureSize() * 0.5f);

    myButtons.clear();
    for (const ButtonRow& row : BUTTON_ROWS)
    {
        Vra::Text button = MenuText::Make(row.myLabel, BUTTON_SIZE);
        MenuText::PlaceCentred(button, w * 0.5f, row.myHeight * h);
        myButtons.push_back(std::move(button));
    }
}

bool MainMenuState::Update(float aDeltaTime, CommonUtilities::InputHandler& anInput)
{
    myNavigation.Update(aDeltaTime);
    if (!mySplashScreen.IsFinished())
    {
        // The splash draws its logo itself; nothing else of the menu shows meanwhile.
        const ScreenOverlayScope scope;
        // Without an overlay scope the splash still advances but gets no drawer.
        mySplashScreen.Update(scope ? &scope.GetSpriteDrawer() : nullptr, aDeltaTime, anInput);
        return true;
    }
    MenuText::ColourSelection(myButtons, mySelectedIndex);
    // During loading, the only input read is the one that skips the intro.
    if (myIsLoadingLevel)
    {
        UpdateLoading(aDeltaTime, anInput);
        return true;
    }
    if (myFade.IsPending())
    {
        // The screen it leads to is not there yet: a second choice must not queue another.
        return true;
    }
    if (!MenuNavigation::IsChoosePressed(anInput))
    {
        myNavigation.Move(anInput, mySelectedIndex, static_cast<int>(myButtons.size()));
        return true;
    }
    AudioManager::GetInstance().Play(MenuStyle::BUTTON_SOUND, true, 1.0f);
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Selected: ", myButtons[static_cast<std::size_t>(mySelectedIndex)].GetText()));
    // Choose's false for EXIT becomes Update's result.
    return Choose();
}

void MainMenuState::UpdateLoading(float aDeltaTime, const CommonUtilities::InputHandler& anInput)
{
    // Skipping drops the decoder, but the last picture is still drawn under the loading screen.
    if (MenuNavigation::IsChoosePressed(anInput) && myIsIntroPlaying)
    {
        myIsIntroPlaying = false;
        myIntroCutscene.Stop();
    }
    if (myIsIntroPlaying)
    {
        // Update clears myIsIntroPlaying when the video ends, so the next frame falls through to
        // the loading checks.
        myIntroCutscene.Update(myIsIntroPlaying, aDeltaTime);
        return;
    }
    // This is checked before the loading screen is shown, so a level that finished during the
    // intro is taken at once, with no feather.
    if (myLevelLoading.IsReady())
    {
        myShowLoadingScreen = false;
        std::unique_ptr<SceneState> level = myLevelLoading.TakeLevel();
        // A null level leaves the menu showing, with nothing pushed.
        myIsLoadingLevel = false;
        // Never drawn again: a new start makes a new video.
        myIntroCutscene.Release();
        if (level)
        {
            mySceneStateStack->PushLayer(std::move(level));
        }
        return;
    }
    if (myShowLoadingScreen)
    {
        // One radian a second.
        myFeather.GetSprite().myRotation -= aDeltaTime;
        return;
    }
    // This is reached once, on the first frame after the intro with the level not ready. The intro
    // music then fades over LOADING_FADE_TIME and the feather spins from the next frame.
    myShowLoadingScreen = true;
    AudioManager::GetInstance().FadeOut(IntroCutscene::SOUND, LOADING_FADE_TIME);
}

bool MainMenuState::Choose()
{
    switch (mySelectedIndex)
    {
    case Start:
        StartFirstLevel();
        break;
    case LevelSelect:
        // The maker is copied into the lambda, so LevelSelectState builds levels the same way this
        // menu does.
        OpenScreen([levelMaker = myLevelMaker](SceneStateStack& aStack) { return std::make_unique<LevelSelectState>(aStack, levelMaker); });
        break;
    case Options:
        OpenScreen([](SceneStateStack& aStack) { return std::make_unique<OptionsState>(aStack); });
        break;
    case Credits:
        OpenScreen([](SceneStateStack& aStack) { return std::make_unique<CreditsState>(aStack); });
        break;
    case Exit:
        return false;
    default:
        break;
    }
    return true;
}

void MainMenuState::StartFirstLevel()
{
    // Loading starts before the video so the two run together. StopAll ends the menu music before
    // the intro's Play starts its own music.
    myLevelLoading.Start(myLevelMaker(*mySceneStateStack), FIRST_LEVEL);
    AudioManager::GetInstance().StopAll();
    myIsLoadingLevel = true;
    myIsIntroPlaying = false;
    // With the speedrun timer visible the intro never plays, and UpdateLoading goes straight to
    // the loading checks.
    if (!SpeedrunTimer::IsVisible())
    {
        // A video that cannot be played is skipped as in speedrun mode.
        myIsIntroPlaying = myIntroCutscene.Play();
    }
}

void MainMenuState::OpenScreen(std::function<std::unique_ptr<SceneState>(SceneStateStack&)> aScreenMaker)
{
    // The callback captures only the stack and the maker, so it never touches this screen.
    SceneStateStack* const stack = mySceneStateStack;
    myFade.FadeToBlack(*stack, *this, [stack, maker = std::move(aScreenMaker)] {
        stack->PushState(maker(*stack));
        Transition::GetInstance()->FadeFromBlack();
    });
}

void MainMenuState::Render()
{
    // The splash draws itself from Update, so nothing is drawn here until it has finished.
    if (!mySplashScreen.IsFinished())
    {
        return;
    }
    const ScreenOverlayScope scope;
    if (!scope)
    {
        return;
    }
    myBackground.Draw();
    myLogo.Draw();
    MenuText::RenderAll(myButtons);
    // Drawn over the buttons and before the black bar, which covers it once the loading screen
    // shows.
    if (myIsLoadingLevel)
    {
        // The last picture stays under the loading screen after the video ends.
        myIntroCutscene.Render();
    }
    if (myShowLoadingScreen)
    {
        myBlackBar.Draw();
        myFeather.Draw();
    }
}
