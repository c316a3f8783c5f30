/*
 * A pause overlay over a running level: a full-screen background, two bars framing a central
 * panel, and four buttons. Escape or START resumes at once, as CONTINUE does through Choose, and
 * both make Update return false. RESET, OPTIONS and QUIT TO MENU act after a fade to black. RESET
 * pops this screen and restarts the level below, OPTIONS pushes the options screen, and QUIT TO
 * MENU stops the timer, requests the level layer's pop and restarts the menu music. Resume turns
 * the prompt box and the speedrun timer back on.
 */
#include "screens/PauseState.h"

#include "audio/AudioManager.h"
#include "level/LevelState.h"
#include "overlays/PromptBox.h"
#include "overlays/ScreenOverlayScope.h"
#include "overlays/SpeedrunTimer.h"
#include "overlays/Transition.h"
#include "screens/MenuStyle.h"
#include "screens/MenuText.h"
#include "screens/OptionsState.h"
#include "shell/SceneStateStack.h"

#include "Engine.h"
#include "InputHandler.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "Log.h"

#include <algorithm>
#include <utility>

namespace
{
    struct ButtonRow
    {
        const char* myLabel;
        float myHeight;
    };

    // Heights are fractions of the panel height above its bottom edge. The order matches the enum
    // values Choose switches on.
    constexpr ButtonRow BUTTON_ROWS[PauseState::ButtonCount] = {
        { "CONTINUE", 0.70f }, { "RESET", 0.55f }, { "OPTIONS", 0.40f }, { "QUIT TO MENU", 0.25f },
    };
}

PauseState::PauseState(SceneStateStack& aSceneStateStack)
    : SceneState(&aSceneStateStack)
{
}

PauseState::~PauseState() = default;

bool PauseState::OnInit()
{
    myNavigation.Reset();
    myResizeListener.SetCallback([this](const ResizeEvent& anEvent) { BuildLayout(anEvent.myWidth, anEvent.myHeight); });
    myBackground.Load(BACKGROUND_TEXTURE);
    // A full white tint, so the texture draws in its own colours and alpha.
    myBackground.GetSprite().myColor = { 1.0f, 1.0f, 1.0f, 1.0f };
    myIsOverlay = true;
    myTopBar.Load(MenuStyle::TITLE_BAR_TEXTURE);
    myBottomBar.Load(MenuStyle::TITLE_BAR_TEXTURE);
    const Vra::Vector2<std::uint32_t> renderSize = MenuRenderSize();
    BuildLayout(renderSize.x, renderSize.y);
    mySelectedIndex = 0;
    return true;
}

void PauseState::BuildLayout(std::uint32_t aWidth, std::uint32_t aHeight)
{
    const float w = static_cast<float>(aWidth);
    const float h = static_cast<float>(aHeight);
    myBackground.Place({ w * 0.5f, h * 0.5f }, { w, h });
    // The panel shrinks to the render area when that is smaller than PANEL_WIDTH by PANEL_HEIGHT.
    const float panelWidth = std::min(PANEL_WIDTH, w);
    const float panelHeight = std::min(PANEL_HEIGHT, h);
    // The panel's bottom edge, with the panel centred vertically. With h = 720 and a 400-pixel
    // panel, bottom = 360 - 200 = 160 and CONTINUE sits at 400 * 0.70 + 160 = 440.
    const float bottom = h * 0.5f - panelHeight * 0.5f;

    myButtons.clear();
    for (const ButtonRow& row : BUTTON_ROWS)
    {
        Vra::Text button = MenuText::Make(row.myLabel, BUTTON_SIZE);
        MenuText::PlaceCentred(button, w * 0.5f, panelHeight * row.myHeight + bottom);
        myButtons.push_back(std::move(button));
    }
    // Both bars are 80% of the panel width and sit on the panel's top and bottom edges.
    const Vra::Vector2f barSize{ 0.8f * panelWidth, myTopBar.GetTextureSize().y * 0.5f };
    myTopBar.Place({ w * 0.5f, bottom + panelHeight }, barSize);
    myBottomBar.Place({ w * 0.5f, bottom }, barSize);
}

bool PauseState::Update(float aDeltaTime, CommonUtilities::InputHandler& anInput)
{
    // So that a fade started here is centred on the level camera.
    Transition::GetInstance()->CenterOnCamera();
    myNavigation.Update(aDeltaTime);
    MenuText::ColourSelection(myButtons, mySelectedIndex);
    // myIsQuitting is set in the quit callback and never cleared here, so after quitting this
    // screen reads no more input.
    if (myIsQuitting || myFade.IsPending())
    {
        // A choice is under way: its callback may pop this screen, so no second one may queue.
        return true;
    }
    // Back is checked before choose, so pressing both in one frame resumes.
    if (MenuNavigation::IsBackPressed(anInput))
    {
        Resume();
        return false;
    }
    if (!MenuNavigation::IsChoosePressed(anInput))
    {
        myNavigation.Move(anInput, mySelectedIndex, static_cast<int>(myButtons.size()));
        return true;
    }
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Selected: ", myButtons[static_cast<std::size_t>(mySelectedIndex)].GetText()));
    return Choose();
}

// Undoes the pause on the overlays: prompts are enabled, the timer display is on and the timer
// runs again.
void PauseState::Resume()
{
    PromptBox::SetEnabled(true);
    SpeedrunTimer::SetDisplayActive(true);
    SpeedrunTimer::SetPaused(false);
}

bool PauseState::Choose()
{
    SceneStateStack* const stack = mySceneStateStack;
    switch (mySelectedIndex)
    {
    case Continue:
        Resume();
        return false;
    case Reset:
        myFade.FadeToBlack(*stack, *this, [stack] {
            // This screen is gone after the pop: only the stack is used from here on.
            stack->PopState();
            // The level restarts only if it is the top state after the pop; Resume runs either
            // way.
            if (LevelState* const level = dynamic_cast<LevelState*>(stack->GetTopState()))
            {
                level->Restart();
            }
            Resume();
        });
        break;
    case Options:
        // The pause screen stays below the options screen, and no fade from black is started here.
        myFade.FadeToBlack(*stack, *this, [stack] { stack->PushState(std::make_unique<OptionsState>(*stack)); });
        break;
    case QuitToMenu:
        // Stopped at once rather than in the callback, so the fade's duration is not timed.
        SpeedrunTimer::Stop();
        myFade.FadeToBlack(*stack, *this, [this, stack] {
            // From here Update reads no more input, since the pop is only requested.
            myIsQuitting = true;
            stack->RequestPopLayer();
            AudioManager& audio = AudioManager::GetInstance();
            audio.StopAll();
            audio.Play(MenuStyle::MENU_MUSIC, true, 1.0f);
            Transition::GetInstance()->FadeFromBlack();
        });
        break;
    default:
        break;
    }
    return true;
}

void PauseState::Render()
{
    const ScreenOverlayScope scope;
    if (!scope)
    {
        return;
    }
    // Alpha blending for the background and bars drawn over the level.
    Vra::Engine::GetInstance()->GetGraphicsEngine()->GetGraphicsStateStack().SetBlendState(Vra::BlendState::AlphaBlend);
    myBackground.Draw();
    myTopBar.Draw();
    myBottomBar.Draw();
    MenuText::RenderAll(myButtons);
}
