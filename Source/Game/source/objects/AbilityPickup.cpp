/*
 * Shows a feather pickup as two screen sprites, a glow and the feather, drawn with depth reads but
 * no depth writes. Init sets the resting point and the sizes. Update sways, bobs and pulses both
 * sprites from the time it has accumulated. Render draws the glow first and the feather over it.
 */
#include "objects/AbilityPickup.h"

#include "objects/TextureLookup.h"
#include "overlays/DrawSprite.h"

#include "Engine.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"

#include <cmath>

namespace
{
    constexpr std::uint32_t SPRITE_SIZE_DIVISOR = 18;

    // Kinds other than 1 to 3 give an empty name.
    std::string NameOfKind(int aKind)
    {
        switch (aKind)
        {
        case 1: return "Dash";
        case 2: return "WallJump";
        case 3: return "DoubleJump";
        default: return "";
        }
    }
}

AbilityPickup::AbilityPickup()
{
    mySprite.myPivot = { 0.5f, 0.5f };
}

void AbilityPickup::Init(const Vra::ModelInstance& aSource, const CommonUtilities::Vector3f& aPosition, const CommonUtilities::Vector3f& aSecondVector,
                         float aRadius, int aKind)
{
    mySource = aSource;
    myPosition = aPosition;
    mySecondVector = aSecondVector;
    myRadius = aRadius;
    myName = NameOfKind(aKind);
    myTexture = LoadSrgbTexture(TEXTURE);
    // The sprites rest 50 units above the pickup's position in y, and Update bobs them around this
    // point.
    myHome = { aPosition.x, aPosition.y + SPRITE_HEIGHT };
    mySprite.myPosition = myHome;
    mySprite.myPivot = { 0.5f, 0.5f };
    const Vra::Vector2<std::uint32_t> size = GetTextureSize(myTexture);
    // The division is done on integers before the conversion: a 360 by 540 texture gives a 20 by
    // 30 sprite, and a side under 18 pixels gives 0.
    mySprite.mySize = { static_cast<float>(size.x / SPRITE_SIZE_DIVISOR), static_cast<float>(size.y / SPRITE_SIZE_DIVISOR) };
    mySprite.myColor = { 1.0f, 1.0f, 1.0f, 1.0f };
    myGlowTexture = LoadSrgbTexture(GLOW_TEXTURE);
    myGlowSprite.myPosition = myHome;
    myGlowSprite.myPivot = { 0.5f, 0.5f };
    myGlowSprite.mySize = { GLOW_SIZE, GLOW_SIZE };
}

CommonUtilities::Vector4 AbilityPickup::GetBounds() const
{
    return { myPosition.x, myPosition.y + myRadius, myPosition.z, myRadius };
}

void AbilityPickup::Update(float aDeltaTime)
{
    myTime += aDeltaTime;
    mySprite.myRotation = std::sin(myTime * mySwayFrequency) * mySwayAmplitude;
    // With the defaults the feather tilts by up to 0.25 radians and bobs 10 units in y only,
    // because myAmplitudeX is 0.
    const float bob = std::sin(myTime * myBobFrequency);
    mySprite.myPosition = { myHome.x + bob * myAmplitudeX, myHome.y + bob * myAmplitudeY };
    // The glow follows the feather and breathes with its bob.
    const float pulse = 1.0f + GLOW_PULSE * std::sin(myTime * mySwayFrequency * 2.0f);
    myGlowSprite.myPosition = mySprite.myPosition;
    myGlowSprite.mySize = { GLOW_SIZE * pulse, GLOW_SIZE * pulse };
}

void AbilityPickup::Render()
{
    const Vra::Engine* const engine = Vra::Engine::GetInstance();
    if (myIsHidden || engine == nullptr || engine->GetGraphicsEngine() == nullptr)
    {
        return;
    }
    Vra::GraphicsEngine& graphics = *engine->GetGraphicsEngine();
    // Neither the glow nor the feather writes depth: the feather drawn over its glow would
    // otherwise fail the depth test where the glow already stands.
    Vra::GraphicsStateStack& states = graphics.GetGraphicsStateStack();
    states.Push();
    states.SetDepthStencilState(Vra::DepthStencilState::ReadOnlyLessEqual);
    states.SetBlendState(Vra::BlendState::AlphaBlend);
    // A texture that failed to load leaves only its own sprite out.
    if (myGlowTexture != nullptr)
    {
        Vra::SpriteSharedData glowData;
        glowData.myColorTexture = myGlowTexture;
        DrawSprite(graphics.GetSpriteDrawer(), glowData, myGlowSprite);
    }
    if (myTexture != nullptr)
    {
        Vra::SpriteSharedData sharedData;
        sharedData.myColorTexture = myTexture;
        DrawSprite(graphics.GetSpriteDrawer(), sharedData, mySprite);
    }
    states.Pop();
}
