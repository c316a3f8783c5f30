/*
 * Shows a horizontal volume bar with a handle and lets left and right input step the audio
 * manager's master volume. Init loads both textures, sizes each sprite to its texture and pins the
 * bar by its left end. Update reads the input, steps the volume and moves the handle, and Render
 * draws the bar and then the handle. The handle sits at the bar's left x plus volume times bar
 * width, so volume 0.5 on a 400-pixel bar puts it 200 pixels right of the bar's left end. Gamepad
 * and stick input step again only after myRepeatDelay.
 */
#include "overlays/VolumeSlider.h"

#include "audio/AudioManager.h"
#include "overlays/DrawSprite.h"

#include "Engine.h"
#include "InputHandler.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/TextureManager.h"
#include "graphics/TextureResource.h"
#include "input/Gamepad.h"
#include "window/VirtualKeys.h"

namespace
{
    Vra::Sprite2DInstanceData MakeSliderSprite()
    {
        Vra::Sprite2DInstanceData sprite;
        sprite.myPosition = { 0.0f, 0.0f };
        sprite.myPivot = { 0.5f, 0.5f };
        sprite.mySize = { 1.0f, 1.0f };
        return sprite;
    }

    // The sprite takes the texture's size in pixels.
    void TakeTexture(const char* aPath, Vra::SpriteSharedData& aSharedData, Vra::Sprite2DInstanceData& aSprite)
    {
        Vra::Engine* const engine = Vra::Engine::GetInstance();
        if (!engine)
        {
            // Without an engine, the sprite keeps its unit size and gets no texture.
            return;
        }
        aSharedData.myColorTexture = engine->GetTextureManager()->GetTexture(aPath, Vra::TextureSrgbMode::ForceSrgb, false);
        const Vra::Vector2<std::uint32_t> size = aSharedData.myColorTexture->GetSize();
        aSprite.mySize = { static_cast<float>(size.x), static_cast<float>(size.y) };
    }
}

VolumeSlider::VolumeSlider()
    : myBarSprite(MakeSliderSprite()),
      myHandleSprite(MakeSliderSprite())
{
}

void VolumeSlider::Init(const Vra::Vector2f& aPosition)
{
    TakeTexture(BAR_TEXTURE, myBarSpriteData, myBarSprite);
    // With a left pivot, the bar's position is its left end, which is where PlaceHandle measures
    // from.
    myBarSprite.myPivot = { 0.0f, 0.5f };
    myBarSprite.myPosition = aPosition;
    TakeTexture(HANDLE_TEXTURE, myHandleSpriteData, myHandleSprite);
    myHandleSprite.myPivot = { 0.5f, 0.5f };
    PlaceHandle();
}

void VolumeSlider::Update(float aDeltaTime, CommonUtilities::InputHandler& anInput)
{
    // The timer runs only while stepping is blocked, and it unblocks once myRepeatDelay has
    // passed.
    if (!myCanStep)
    {
        myRepeatTimer += aDeltaTime;
        if (myRepeatTimer >= myRepeatDelay)
        {
            myRepeatTimer = 0.0f;
            myCanStep = true;
        }
    }

    AudioManager& audio = AudioManager::GetInstance();
    // A D-pad button counts from the frame it goes down: one tapped within a frame is never held.
    const auto isDPadDown = [&anInput](std::uint16_t aButton) { return anInput.IsButtonPressed(aButton) || anInput.IsButtonHeld(aButton); };
    const bool isLeft = anInput.IsKeyPressed(Platform::VK_LEFT) || anInput.GetLeftStickDirection().myLeft || isDPadDown(Platform::GAMEPAD_DPAD_LEFT);
    // When both directions are held, left wins, because right counts only when left does not.
    const bool isRight = !isLeft && (anInput.IsKeyPressed(Platform::VK_RIGHT) || anInput.GetLeftStickDirection().myRight || isDPadDown(Platform::GAMEPAD_DPAD_RIGHT));
    if ((isLeft || isRight) && myCanStep)
    {
        // Each accepted input moves the volume by STEP, down for left and up for right.
        audio.SetMasterVolume(audio.GetMasterVolume() + (isLeft ? -STEP : STEP));
        // A held stick or button steps again after the delay; every key press steps once.
        if (!anInput.IsKeyboardMouseActive())
        {
            myRepeatTimer = 0.0f;
            myCanStep = false;
        }
    }
    // The handle is placed every frame, so volume changes made elsewhere also show.
    PlaceHandle();
}

void VolumeSlider::PlaceHandle()
{
    myHandleSprite.myPosition = { myBarSprite.myPosition.x + AudioManager::GetInstance().GetMasterVolume() * myBarSprite.mySize.x, myBarSprite.myPosition.y };
}

void VolumeSlider::Render() const
{
    Vra::Engine* const engine = Vra::Engine::GetInstance();
    if (!engine || !engine->GetGraphicsEngine())
    {
        return;
    }
    Vra::SpriteDrawer& drawer = engine->GetGraphicsEngine()->GetSpriteDrawer();
    DrawSprite(drawer, myBarSpriteData, myBarSprite);
    // The handle is drawn after the bar.
    DrawSprite(drawer, myHandleSpriteData, myHandleSprite);
}
