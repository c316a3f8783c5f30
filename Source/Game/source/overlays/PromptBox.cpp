/*
 * Keeps one centred line of text on a dark bar with a cap at each end, for tutorial prompts and
 * messages. Init registers the instance in ourInstance and loads the font and textures, and the
 * static calls act on that instance. Show sizes the bar and caps from the measured text and places
 * them through LayOut. Update counts the shown time, then fades text and box together over
 * myFadeTime and hides them. Render draws bar, caps and text in screen space.
 */
#include "overlays/PromptBox.h"

#include "overlays/DrawSprite.h"
#include "overlays/ScreenOverlayScope.h"

#include "Engine.h"
#include "InputHandler.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "graphics/TextureManager.h"

#include <array>

// Set by Init and cleared only by the destructor of the instance it points at; while null, every
// static operation does nothing.
PromptBox* PromptBox::ourInstance = nullptr;

namespace
{
    struct TutorialTexts
    {
        const char* myKeyboard;
        const char* myGamepad;
    };

    // Indexed by TutorialKind, so the order must follow the enum's values 0 to 6; the size bounds
    // the kinds ShowTutorialPrompt accepts.
    constexpr std::array<TutorialTexts, 7> TUTORIAL_TEXTS{ {
        { "Press Left & Right to Move", "Use Left Stick to Move" },
        { "Press Z to Jump", "Press A to Jump" },
        { "Press C to Dash", "Use RB to Dash" },
        { "Press X to Dive", "Press X to Dive" },
        { "Press Z to Wall Jump", "Press A to Wall Jump" },
        { "Press Z to Double Jump", "Press A to Double Jump" },
        { "Press SPACE to Squawk", "Press Y to Squawk" },
    } };

    constexpr std::uint32_t TEXT_SIZE = 18;

    // A centred pivot, so the positions LayOut gives the bar and caps are their centres.
    Vra::Sprite2DInstanceData MakeBoxSprite()
    {
        Vra::Sprite2DInstanceData sprite;
        sprite.myPivot = { 0.5f, 0.5f };
        return sprite;
    }

    // Zero without an engine, which centres the box on x 0.
    Vra::Vector2<std::uint32_t> WindowSize()
    {
        const Vra::Engine* const engine = Vra::Engine::GetInstance();
        return engine ? engine->GetConfiguration().myWindowSize : Vra::Vector2<std::uint32_t>{};
    }
}

// Init replaces this placeholder text with FONT at TEXT_SIZE; before Init the box has no textures
// and is not registered.
PromptBox::PromptBox()
    : myText("Text/arial.ttf", 14, 0, std::string()),
      myBarSprite(MakeBoxSprite()),
      myLeftCapSprite(MakeBoxSprite()),
      myRightCapSprite(MakeBoxSprite())
{
}

// Clears the registration only when it points here, so destroying an unregistered box leaves the
// registered one in place.
PromptBox::~PromptBox()
{
    if (ourInstance == this)
    {
        ourInstance = nullptr;
    }
}

void PromptBox::Init(CommonUtilities::InputHandler& anInput)
{
    myInput = &anInput;
    myDuration = 0.0f;
    myElapsed = 0.0f;
    myFadeTime = FADE_TIME;
    myIsVisible = false;
    myTextColor = { 1.0f, 1.0f, 1.0f, 1.0f };
    myText = Vra::Text(FONT, TEXT_SIZE, 0, std::string());
    ourInstance = this;
    if (Vra::Engine* const engine = Vra::Engine::GetInstance())
    {
        Vra::TextureManager& textures = *engine->GetTextureManager();
        myBarSpriteData.myColorTexture = textures.GetTexture(BAR_TEXTURE, Vra::TextureSrgbMode::ForceSrgb, false);
        myCapSpriteData.myColorTexture = textures.GetTexture(CAP_TEXTURE, Vra::TextureSrgbMode::ForceSrgb, false);
    }
}

void PromptBox::Show(const std::string& aText, float aDuration, float aHeightFactor)
{
    // The prompts come from the levels: the atlas is made for each one's characters as it shows
    // (a short text's atlas takes a fraction of a millisecond; the same characters share one).
    myText = Vra::Text(FONT, TEXT_SIZE, 0, aText);
    myText.SetText(aText);
    myDuration = aDuration;
    myElapsed = 0.0f;
    myTextColor = { 1.0f, 1.0f, 1.0f, 1.0f };
    myBoxColor = { 1.0f, 1.0f, 1.0f, myBoxAlpha };

    const Vra::Vector2<std::uint32_t> window = WindowSize();
    const float width = myText.GetWidth();
    const float height = myText.GetHeight();
    const float textX = static_cast<float>(window.x / 2) - width * 0.5f;
    const float textY = static_cast<float>(window.y) * aHeightFactor;

    // The bar reaches a little past the text at both ends, so the letters keep off the caps.
    const float barHeight = height * 0.75f;
    // Example: text 200 wide and 40 high gives a bar 30 high and 200 + 2 x 0.25 x 30 = 215 wide,
    // with 30 x 30 caps.
    myBarSprite.mySize = { width + 2.0f * TEXT_PADDING * barHeight, barHeight };
    const float capSize = myBarSprite.mySize.y;
    myLeftCapSprite.mySize = { capSize, capSize };
    myRightCapSprite.mySize = { -capSize, capSize }; // mirrored
    LayOut(textX, textY);
    ApplyColors();
    myIsVisible = true;
}

void PromptBox::LayOut(float aTextX, float aTextY)
{
    myText.SetPosition({ aTextX, aTextY });
    const float width = myText.GetWidth();
    const float height = myText.GetHeight();
    myBarSprite.myPosition = { aTextX + width * 0.5f, aTextY + height / 6.0f };
    // Half the bar plus half a cap: with the bar 215 wide and caps 30, each cap's centre lies
    // 122.5 from the bar's, so its inner edge meets the bar's end.
    const float capOffset = (myBarSprite.mySize.x + myBarSprite.mySize.y) * 0.5f;
    myLeftCapSprite.myPosition = { myBarSprite.myPosition.x - capOffset, myBarSprite.myPosition.y };
    myRightCapSprite.myPosition = { myBarSprite.myPosition.x + capOffset, myBarSprite.myPosition.y };
}

void PromptBox::ApplyColors()
{
    myText.SetColor(myTextColor);
    myBarSprite.myColor = myBoxColor;
    myLeftCapSprite.myColor = myBoxColor;
    myRightCapSprite.myColor = myBoxColor;
}

void PromptBox::ShowMessage(const std::string& aText, float aDuration)
{
    if (ourInstance)
    {
        ourInstance->Show(aText, aDuration, MESSAGE_HEIGHT_FACTOR);
    }
}

void PromptBox::ShowTutorialPrompt(int aKind)
{
    if (!ourInstance || aKind < 0 || aKind >= static_cast<int>(TUTORIAL_TEXTS.size()))
    {
        return;
    }
    // With no input handler the keyboard wording is used.
    const bool isKeyboard = !ourInstance->myInput || ourInstance->myInput->IsKeyboardMouseActive();
    const TutorialTexts& texts = TUTORIAL_TEXTS[static_cast<std::size_t>(aKind)];
    // At 3600 s the prompt stays until Dismiss or an hour passes.
    ourInstance->Show(isKeyboard ? texts.myKeyboard : texts.myGamepad, TUTORIAL_DURATION, MESSAGE_HEIGHT_FACTOR);
}

void PromptBox::Dismiss(bool aImmediately)
{
    if (!ourInstance || !ourInstance->myIsVisible)
    {
        return;
    }
    // At the duration, the fade starts at the next Update; with the fade time added, that Update
    // passes the end and hides the box, given a positive step.
    ourInstance->myElapsed = ourInstance->myDuration + (aImmediately ? ourInstance->myFadeTime : 0.0f);
}

void PromptBox::SetEnabled(bool anIsEnabled)
{
    if (ourInstance)
    {
        ourInstance->myIsEnabled = anIsEnabled;
    }
}

void PromptBox::SetScreenSize(float aWidth, float aHeight)
{
    if (!ourInstance)
    {
        return;
    }
    const float width = ourInstance->myText.GetWidth();
    // Only positions change: the bar and caps keep the sizes Show gave them, since the text is
    // unchanged.
    ourInstance->LayOut(aWidth * 0.5f - width * 0.5f, aHeight * MESSAGE_HEIGHT_FACTOR);
}

void PromptBox::Update()
{
    const Vra::Engine* const engine = Vra::Engine::GetInstance();
    Update(engine ? engine->GetDeltaTime() : 0.0f);
}

void PromptBox::Update(float aDeltaTime)
{
    if (!myIsVisible)
    {
        return;
    }
    myElapsed += aDeltaTime;
    if (myElapsed <= myDuration)
    {
        return;
    }
    // Example: duration 2, elapsed 2.5 and fade 0.999 give about 0.5 for the text and 0.5 x
    // myBoxAlpha for the box.
    const float alpha = 1.0f - (myElapsed - myDuration) / myFadeTime;
    myTextColor.a = alpha;
    myBoxColor.a = alpha * myBoxAlpha;
    ApplyColors();
    if (myElapsed > myDuration + myFadeTime)
    {
        myIsVisible = false;
    }
}

void PromptBox::Render()
{
    // A disabled box still counts down in Update but draws nothing.
    if (!myIsVisible || !myIsEnabled)
    {
        return;
    }
    const ScreenOverlayScope overlay;
    if (!overlay)
    {
        return;
    }
    // The caps' flat edges lie on their texture's border: a wrapping sampler would blend them
    // with the far, empty side and leave light seams where they meet the bar.
    Vra::Engine::GetInstance()->GetGraphicsEngine()->GetGraphicsStateStack().SetSamplerState(Vra::SamplerFilter::Linear,
                                                                                             Vra::SamplerAddressMode::Clamp);
    // Bar and caps first, then the text, so the letters lie over the box.
    DrawSprite(overlay.GetSpriteDrawer(), myBarSpriteData, myBarSprite);
    DrawSprite(overlay.GetSpriteDrawer(), myCapSpriteData, myLeftCapSprite);
    DrawSprite(overlay.GetSpriteDrawer(), myCapSpriteData, myRightCapSprite);
    myText.Render();
}
