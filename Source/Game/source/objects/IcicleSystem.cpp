/*
 * Keeps every icicle of a level in parallel arrays indexed alike and runs each through three
 * states. It waits until the bird comes within reach of a box hanging below its top, then shakes
 * for a delay, then falls under gravity until it hits the bird, overlaps the collision set or
 * outlives its fall time. Load appends one icicle per scene object. Update visits them all and
 * breaks spent ones by moving the last icicle into their slot. Render draws every sprite in one
 * batch with the single shared texture.
 */
#include "objects/IcicleSystem.h"

#include "audio/AudioManager.h"
#include "effects/VfxManager.h"
#include "objects/TextureLookup.h"
#include "player/CollisionSet.h"
#include "player/Player.h"
#include "player/Sphere.h"

#include "Engine.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "properties/CopyOnWriteWrapper.h"
#include "properties/PropertyType.h"
#include "properties/SceneSprite.h"
#include "scene/SceneObject.h"
#include "settings/Settings.h"
#include "Log.h"

#include <cmath>
#include <string>
#include <string_view>

namespace
{
    constexpr float RADIANS_PER_DEGREE = 0.017453292f;
    constexpr float UNIT = 100.0f;
    constexpr float SHAKE_SPEED = 20.0f;
    constexpr float SHAKE_DEGREES = 10.0f;

    // Returns the first property named aKey that holds a T, passing over same-named properties of
    // another type. The pointer refers into someProperties.
    template <typename T>
    const T* FindValue(const std::vector<Vra::PropertyDefinition>& someProperties, std::string_view aKey)
    {
        for (const Vra::PropertyDefinition& property : someProperties)
        {
            if (property.myName && property.myName.View() == aKey && property.myValue.Holds<T>())
            {
                return &property.myValue.Get<T>();
            }
        }
        return nullptr;
    }

    // Length of the row's first three entries. The matrix is indexed from 1, and row 4 holds the
    // translation.
    float RowLength(const Vra::Matrix4x4& aMatrix, int aRow)
    {
        return std::sqrt(aMatrix(aRow, 1) * aMatrix(aRow, 1) + aMatrix(aRow, 2) * aMatrix(aRow, 2) + aMatrix(aRow, 3) * aMatrix(aRow, 3));
    }

    // The rotation rows become aRotation's, each keeping its own length (the sprite's size).
    void SetRotation(Vra::Matrix4x4& aTransform, const Vra::Matrix4x4& aRotation)
    {
        for (int row = 1; row <= 3; ++row)
        {
            const float length = RowLength(aTransform, row);
            for (int column = 1; column <= 3; ++column)
            {
                aTransform(row, column) = aRotation(row, column) * length;
            }
        }
    }

    void SetTranslation(Vra::Matrix4x4& aTransform, const CommonUtilities::Vector3f& aPoint)
    {
        aTransform(4, 1) = aPoint.x;
        aTransform(4, 2) = aPoint.y;
        aTransform(4, 3) = aPoint.z;
    }

    // A box of half width aHalfWidth around x, from aBottom up to aTop, one unit deep from z.
    Box MakeBox(const CommonUtilities::Vector3f& aTop, float aHalfWidth, float aBottom, float aTopY)
    {
        return { { aTop.x - aHalfWidth, aBottom, aTop.z }, { aTop.x + aHalfWidth, aTopY, aTop.z + IcicleSystem::BOX_DEPTH } };
    }
}

// Builds a quaternion from half angles given in degrees and expands it into the upper-left 3x3.
// Example: z = 90 gives w = z = 0.707, so row 1 becomes (0, 1, 0) and the x axis turns onto y.
Vra::Matrix4x4 EulerDegreesToQuaternion(float anX, float aY, float aZ)
{
    const float halfX = anX * RADIANS_PER_DEGREE * 0.5f;
    const float halfY = aY * RADIANS_PER_DEGREE * 0.5f;
    const float halfZ = aZ * RADIANS_PER_DEGREE * 0.5f;
    const float cx = std::cos(halfX), sx = std::sin(halfX);
    const float cy = std::cos(halfY), sy = std::sin(halfY);
    const float cz = std::cos(halfZ), sz = std::sin(halfZ);
    const float w = cx * cy * cz + sx * sy * sz;
    const float x = sx * cy * cz - cx * sy * sz;
    const float y = cx * sy * cz + sx * cy * sz;
    const float z = cx * cy * sz - sx * sy * cz;

    // Rows are the rotated axes (points are row vectors).
    Vra::Matrix4x4 rotation;
    rotation(1, 1) = 1.0f - 2.0f * (y * y + z * z);
    rotation(1, 2) = 2.0f * (x * y + w * z);
    rotation(1, 3) = 2.0f * (x * z - w * y);
    rotation(2, 1) = 2.0f * (x * y - w * z);
    rotation(2, 2) = 1.0f - 2.0f * (x * x + z * z);
    rotation(2, 3) = 2.0f * (y * z + w * x);
    rotation(3, 1) = 2.0f * (x * z + w * y);
    rotation(3, 2) = 2.0f * (y * z - w * x);
    rotation(3, 3) = 1.0f - 2.0f * (x * x + y * y);
    return rotation;
}

void IcicleSystem::Load(const Vra::SceneObject& anObject, const std::vector<Vra::PropertyDefinition>& someProperties)
{
    const CommonUtilities::Vector3f position(anObject.myTranslation.x, anObject.myTranslation.y, anObject.myTranslation.z);
    const Vra::Vector3<float>& scale = anObject.myScale;

    // Keys that are absent or hold another type leave the current values in place. These values
    // are shared by every icicle in the system, so the last object loaded sets them.
    if (const float* dropDelay = FindValue<float>(someProperties, "DropDelay"))
    {
        myDropDelay = *dropDelay;
    }
    if (const float* gravity = FindValue<float>(someProperties, "Gravity"))
    {
        myGravity = *gravity;
    }
    if (const Vra::Vector2<float>* trigger = FindValue<Vra::Vector2<float>>(someProperties, "Trigger"))
    {
        // Trigger gives a full width and a height in units of 100, so (2, 3) gives a half width of
        // 100 and a height of 300.
        myTriggerHalfWidth = trigger->x * UNIT * 0.5f;
        myTriggerHeight = trigger->y * UNIT;
    }
    if (const Vra::Vector2<float>* hitbox = FindValue<Vra::Vector2<float>>(someProperties, "Hitbox"))
    {
        // The hit width is used as a half width as it stands.
        myHitHalfWidth = hitbox->x * UNIT;
        myHitHeight = hitbox->y * UNIT;
    }

    // The sprite's size and pivot, scaled like the object; the pivot lands on the icicle's top.
    Vra::Vector2<float> spriteSize{ UNIT, UNIT };
    // Only the first sprite property is read. With none, the sprite stays 100 by 100 and unscaled,
    // and the offset and the texture keep their earlier values.
    for (const Vra::PropertyDefinition& property : someProperties)
    {
        if (!property.myValue.Holds<Vra::CopyOnWriteWrapper<Vra::SceneSprite>>())
        {
            continue;
        }
        const Vra::SceneSprite& sprite = property.myValue.Get<Vra::CopyOnWriteWrapper<Vra::SceneSprite>>().Get();
        spriteSize = { sprite.mySize.x * scale.x, sprite.mySize.y * scale.y };
        // Example: a pivot of (0.5, 0) on a 100 by 200 sprite gives an offset of (50, 0, 0), which
        // places the sprite 50 units left of the position.
        mySpriteOffset = { sprite.myPivot.x * spriteSize.x, -sprite.myPivot.y * spriteSize.y, 0.0f };
        const Vra::StringId texturePath = sprite.myTextures[0];
        if (texturePath)
        {
            // One texture serves all icicles, so a later icicle with a texture replaces it for
            // every one of them.
            myTexture = LoadSrgbTexture(std::string(texturePath.View()).c_str());
        }
        else
        {
            CommonUtilities::LogWarning(CommonUtilities::ComposeLine("Icicle without a sprite texture: ", anObject.myName));
        }
        break;
    }

    Vra::Sprite3DInstanceData sprite;
    // The diagonal carries the size, so SetRotation, which keeps each row's length, scales the
    // rotated axes by it.
    sprite.myTransform(1, 1) = spriteSize.x;
    sprite.myTransform(2, 2) = spriteSize.y;
    SetRotation(sprite.myTransform, EulerDegreesToQuaternion(anObject.myRotation.x, anObject.myRotation.y, anObject.myRotation.z));
    SetTranslation(sprite.myTransform, position - mySpriteOffset);

    // All six arrays grow together, and the same index in each describes one icicle.
    myIsTriggered.push_back(false);
    myIsFalling.push_back(false);
    myTimers.push_back(0.0f);
    myVelocities.push_back(0.0f);
    myPositions.push_back({ position });
    mySprites.push_back(sprite);
}

void IcicleSystem::Update(Player& aPlayer)
{
    const Vra::Engine* const engine = Vra::Engine::GetInstance();
    if (engine != nullptr)
    {
        Update(aPlayer, engine->GetDeltaTime(), engine->GetTotalTime());
    }
}

void IcicleSystem::Update(Player& aPlayer, float aDeltaTime, float aTotalTime)
{
    for (std::size_t index = 0; index < myPositions.size();)
    {
        // A broken icicle's slot now holds the former last one, which is visited next.
        if (UpdateIcicle(index, aPlayer, aDeltaTime, aTotalTime))
        {
            ++index;
        }
    }
}

bool IcicleSystem::UpdateIcicle(std::size_t anIndex, Player& aPlayer, float aDeltaTime, float aTotalTime)
{
    IciclePosition& icicle = myPositions[anIndex];
    const CommonUtilities::Vector3f& top = icicle.myPosition;
    const CommonUtilities::Vector3f target = aPlayer.GetBodyCenter();
    Vra::Sprite3DInstanceData& sprite = mySprites[anIndex];

    // While waiting, the timer is reset every frame, so the shake always starts from the full
    // DropDelay. The reach box covers the trigger half width around x and the trigger height below
    // the top.
    if (!myIsTriggered[anIndex] && !myIsFalling[anIndex])
    {
        const Box reach = MakeBox(top, myTriggerHalfWidth, top.y - myTriggerHeight, top.y);
        if (SquaredDistanceToBox(reach, target) <= REACH_SQUARED)
        {
            myIsTriggered[anIndex] = true;
        }
        myTimers[anIndex] = myDropDelay;
        return true;
    }
    if (myIsTriggered[anIndex])
    {
        // The shake fades as the delay runs out.
        icicle.myShakeAngle = std::sin(aTotalTime * SHAKE_SPEED) * SHAKE_DEGREES * myTimers[anIndex];
        // The angle is in degrees scaled by the seconds left, so with 0.5 s left the shake reaches
        // up to 5 degrees. The timer counts down only after the angle is taken.
        myTimers[anIndex] -= aDeltaTime;
        if (myTimers[anIndex] < 0.0f)
        {
            // On expiry the icicle switches to falling, with FALL_LIFE as its timer and a zero
            // angle that the SetRotation below applies.
            myIsFalling[anIndex] = true;
            myIsTriggered[anIndex] = false;
            myTimers[anIndex] = FALL_LIFE;
            icicle.myShakeAngle = 0.0f;
        }
        // Replaces the rotation rows with a turn about z by the shake angle, keeping the sprite's
        // size.
        SetRotation(sprite.myTransform, EulerDegreesToQuaternion(0.0f, 0.0f, icicle.myShakeAngle));
        return true;
    }

    // Velocity grows before the step: gravity 980 and dt 0.01 give a velocity of 9.8, then a drop
    // of 0.098. Positive gravity moves the icicle down in y.
    myVelocities[anIndex] += aDeltaTime * myGravity;
    icicle.myPosition.y -= myVelocities[anIndex] * aDeltaTime;
    SetTranslation(sprite.myTransform, icicle.myPosition - mySpriteOffset);

    // top refers to the moved position, so the hit box falls with the icicle.
    const Box hit = MakeBox(top, myHitHalfWidth, top.y - myHitHeight, top.y);
    const bool hitPlayer = SquaredDistanceToBox(hit, target) <= REACH_SQUARED;
    if (hitPlayer)
    {
        // The bird is killed, and the icicle breaks in the same frame.
        aPlayer.Kill();
    }
    // The wall test uses only the lower half of the hit box, from its bottom up to half the hit
    // height.
    const Box tip = MakeBox(top, myHitHalfWidth, top.y - myHitHeight, top.y - myHitHeight * 0.5f);
    const bool hitWall = myCollisionSet != nullptr && myCollisionSet->Overlaps(tip);
    myTimers[anIndex] -= aDeltaTime;
    if (hitWall || hitPlayer || myTimers[anIndex] <= 0.0f)
    {
        Break(anIndex);
        return false;
    }
    return true;
}

void IcicleSystem::Break(std::size_t anIndex)
{
    const CommonUtilities::Vector3f& top = myPositions[anIndex].myPosition;
    // The effect appears BREAK_EFFECT_HEIGHT above the bottom of the hit box. It is spawned before
    // Remove because top refers into myPositions.
    VfxManager::GetInstance().Spawn("Icicle_Break", Vra::Vector2<float>(top.x, top.y - myHitHeight + BREAK_EFFECT_HEIGHT), false, false, 0.0f);
    AudioManager::GetInstance().Play("Icicle_Break", true, 1.0f);
    Remove(anIndex);
}

void IcicleSystem::Remove(std::size_t anIndex)
{
    // Removal moves the last icicle into the slot, so order is not kept. The arrays must be
    // non-empty and anIndex must lie inside them.
    const std::size_t last = myPositions.size() - 1;
    myIsTriggered[anIndex] = myIsTriggered[last];
    myIsFalling[anIndex] = myIsFalling[last];
    myTimers[anIndex] = myTimers[last];
    myVelocities[anIndex] = myVelocities[last];
    myPositions[anIndex] = myPositions[last];
    mySprites[anIndex] = mySprites[last];
    myIsTriggered.pop_back();
    myIsFalling.pop_back();
    myTimers.pop_back();
    myVelocities.pop_back();
    myPositions.pop_back();
    mySprites.pop_back();
}

void IcicleSystem::Render()
{
    const Vra::Engine* const engine = Vra::Engine::GetInstance();
    if (engine == nullptr || engine->GetGraphicsEngine() == nullptr || myTexture == nullptr || mySprites.empty())
    {
        return;
    }
    Vra::GraphicsStateStack& states = engine->GetGraphicsEngine()->GetGraphicsStateStack();
    states.Push();
    // Border addressing, a depth test that reads but does not write, and alpha blending apply to
    // the batch. The inner braces end the batch object's life before the states are popped.
    states.SetSamplerState(Vra::SamplerFilter::Linear, Vra::SamplerAddressMode::Border);
    states.SetDepthStencilState(Vra::DepthStencilState::ReadOnlyLess);
    states.SetBlendState(Vra::BlendState::AlphaBlend);
    Vra::SpriteSharedData sharedData;
    sharedData.myColorTexture = myTexture;
    {
        Vra::SpriteBatchScope batch = engine->GetGraphicsEngine()->GetSpriteDrawer().BeginBatch(sharedData);
        batch.Draw(mySprites.data(), mySprites.size());
    }
    states.Pop();
}
