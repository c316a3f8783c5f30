/*
 * Places and animates one skinned model relative to a parent transform node. LoadModel fetches the
 * model instance, puts one texture in slot 0 of every mesh and takes the engine's model drawer.
 * LoadAnimation builds players against that model, so it must come after LoadModel. PlayAnimation
 * and QueueAnimation pick the current player, and Update advances it, moves to the next queued
 * clip when the current one wraps or ends, and writes both the placement and the pose. Render
 * draws only once a clip with data is current and a drawer was found.
 */
#include "effects/AnimatedObject.h"

#include "Engine.h"
#include "Math/Matrix4x4.h"
#include "Math/Quaternion.h"
#include "Vector4.h"
#include "drawers/ModelDrawer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/TextureManager.h"
#include "model/JointTransform.h"
#include "model/Model.h"
#include "model/ModelFactory.h"
#include "Log.h"

#include <cmath>
#include <exception>

namespace
{
    constexpr float HALF_PI = 1.570796f;
    constexpr float INVERSE_PI = 0.31830987f;
    constexpr float RADIANS_PER_DEGREE = 0.017453292f;

    // Hamilton product a·b. Components are built in w, x, y, z order, as the constructors below
    // take them.
    Vra::Quaternion Multiply(const Vra::Quaternion& a, const Vra::Quaternion& b)
    {
        return { a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                 a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w };
    }

    // Rotates about z first, then x, then y (row vectors), the order the angles are read back in.
    Vra::Quaternion QuaternionFromEuler(const CommonUtilities::Vector3f& someRadians)
    {
        const Vra::Quaternion aboutX(std::cos(someRadians.x * 0.5f), std::sin(someRadians.x * 0.5f), 0.0f, 0.0f);
        const Vra::Quaternion aboutY(std::cos(someRadians.y * 0.5f), 0.0f, std::sin(someRadians.y * 0.5f), 0.0f);
        const Vra::Quaternion aboutZ(std::cos(someRadians.z * 0.5f), 0.0f, 0.0f, std::sin(someRadians.z * 0.5f));
        // Y·X·Z: the product applies z first, then x, then y.
        return Multiply(Multiply(aboutY, aboutX), aboutZ);
    }

    // The angles of a rotation matrix built about z, then x, then y; m(row, column) from 1.
    CommonUtilities::Vector3f EulerAngles(const CommonUtilities::Matrix4x4& m)
    {
        CommonUtilities::Vector3f angles;
        // For this order, row 3 column 2 holds −sin(x).
        const float sinX = -m(3, 2);
        // Clamped by hand so a value pushed just past ±1 by rounding gives ±90° instead of NaN
        // from asin.
        angles.x = sinX <= -1.0f ? -HALF_PI : (sinX >= 1.0f ? HALF_PI : std::asin(sinX));
        // Near ±90° about x, the y and z angles cannot be told apart. The else branch puts the
        // whole turn in y and sets z to 0.
        if (std::abs(sinX) <= 0.9999f)
        {
            angles.y = std::atan2(m(3, 1), m(3, 3));
            angles.z = std::atan2(m(1, 2), m(2, 2));
        }
        else
        {
            angles.y = std::atan2(-m(1, 3), m(1, 1));
            angles.z = 0.0f;
        }
        return angles;
    }
}

void AnimatedObject::LoadModel(const std::string& aPath, const std::string& aTexturePath, float aScale)
{
    // Multiplies rather than sets, so each LoadModel call compounds the scale. A scale of 2 loaded
    // twice gives 4.
    myScale *= aScale;
    try
    {
        // If this throws, the old instance stays, the error is logged and the rest is skipped.
        myModelInstance = Vra::ModelFactory::GetInstance().GetAnimatedModelInstance(aPath);
        // Without an engine the model loads with no texture and no drawer, so Render draws
        // nothing.
        if (Vra::Engine* engine = Vra::Engine::GetInstance())
        {
            Vra::TextureResource* texture = engine->GetTextureManager()->GetTexture(aTexturePath.c_str(), Vra::TextureSrgbMode::ForceSrgb, false);
            for (Vra::MeshTextureSlots& slots : myModelInstance.GetTextures())
            {
                slots[0] = texture;
            }
            myModelDrawer = &engine->GetGraphicsEngine()->GetModelDrawer();
        }
        if (myModelInstance.IsBound())
        {
            CommonUtilities::LogInfo("Model Loaded with texture and scale");
        }
    }
    catch (const std::exception& anError)
    {
        CommonUtilities::Log(CommonUtilities::LogSeverity::Error, anError.what(), CommonUtilities::LogStream::StandardError);
    }
}

void AnimatedObject::LoadAnimation(const std::string& aPath, const std::string& aName, bool aLoop)
{
    std::shared_ptr<Vra::AnimationPlayer> player;
    try
    {
        // Bound to the model of the instance loaded last, so LoadModel must come first.
        player = std::make_shared<Vra::AnimationPlayer>(Vra::ModelFactory::GetInstance().GetAnimationPlayer(aPath, myModelInstance.GetModel()));
    }
    catch (const std::exception& anError)
    {
        // A malformed clip file costs the clip, not the game.
        CommonUtilities::Log(CommonUtilities::LogSeverity::Error, anError.what(), CommonUtilities::LogStream::StandardError);
        return;
    }
    player->SetLooping(aLoop);
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Animation Loaded: ", aName));
    // try_emplace keeps the first player under a name, so loading a name twice drops the new clip.
    myAnimations.try_emplace(aName, std::move(player));
}

std::shared_ptr<Vra::AnimationPlayer> AnimatedObject::PlayAnimation(const std::string& aName)
{
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Playing ", aName));
    const auto found = myAnimations.find(aName);
    if (found == myAnimations.end())
    {
        return nullptr;
    }
    // A direct play cancels whatever was queued.
    if (myIsQueued)
    {
        myQueue.clear();
        myIsQueued = false;
    }
    // Restarts from time 0 even when this clip is already current.
    StartAnimation(found->second);
    return found->second;
}

void AnimatedObject::QueueAnimation(const std::string& aName)
{
    const auto found = myAnimations.find(aName);
    if (found == myAnimations.end())
    {
        return;
    }
    // The queue holds the stored player itself, so queuing one name twice restarts the same
    // object.
    myQueue.push_back(found->second);
    myIsQueued = true;
}

Vra::AnimationState AnimatedObject::GetAnimationState() const
{
    // Reports New while no clip has been played yet.
    return myCurrentAnimation ? myCurrentAnimation->GetState() : Vra::AnimationState::New;
}

void AnimatedObject::Update(float aDeltaTime, const TransformNode& aParent)
{
    if (!myCurrentAnimation)
    {
        CommonUtilities::LogWarning("No Valid Animation!");
        return;
    }
    if (myIsQueued && !myQueue.empty())
    {
        const Vra::AnimationState state = myCurrentAnimation->GetState();
        const bool loops = myCurrentAnimation->IsLooping();
        // A looping clip hands over when it wraps, a one-shot clip when it ends. A looping clip
        // never reports Ended here, so the other pairing would stall the queue.
        if ((state == Vra::AnimationState::Wrapped && loops) || (state == Vra::AnimationState::Ended && !loops))
        {
            const std::shared_ptr<Vra::AnimationPlayer> next = myQueue.front();
            myQueue.erase(myQueue.begin());
            StartAnimation(next);
            myIsQueued = !myQueue.empty();
        }
    }
    // Speed scales time, so 0.5 plays a 1 s clip over 2 s.
    myCurrentAnimation->Update(aDeltaTime * myAnimationSpeed);
    // The placement is rebuilt every frame, so a parent that moves carries the model along.
    PlaceModel(aParent);
    myModelInstance.SetPose(*myCurrentAnimation);
}

void AnimatedObject::Render()
{
    if (myCurrentAnimation && myCurrentAnimation->HasAnimation() && myModelDrawer)
    {
        myModelDrawer->Draw(myModelInstance);
    }
}

void AnimatedObject::SetPosition(float aX, float aY, float aZ)
{
    // The offset is in the parent's space. PlaceModel turns and scales it by the parent's matrix.
    myOffset = { aX, aY, aZ };
}

void AnimatedObject::Rotate(float aX, float aY, float aZ)
{
    // Degrees, added up on each call. PlaceModel adds them to the parent's angles.
    myRotation += { aX, aY, aZ };
}

CommonUtilities::Matrix4x4 AnimatedObject::GetWorldTransform(const TransformNode& aNode)
{
    return aNode.GetWorldTransform();
}

void AnimatedObject::StartAnimation(const std::shared_ptr<Vra::AnimationPlayer>& aPlayer)
{
    myCurrentAnimation = aPlayer;
    // Resetting time and state clears a Wrapped or Ended state left from an earlier run.
    myCurrentAnimation->SetTime(0.0f);
    myCurrentAnimation->SetState(Vra::AnimationState::Playing);
}

void AnimatedObject::PlaceModel(const TransformNode& aParent)
{
    const CommonUtilities::Matrix4x4 parent = GetWorldTransform(aParent);
    // w = 0 applies only the parent's rotation and scale to the offset. The parent's position is
    // added at 345.
    const CommonUtilities::Vector4 offset = CommonUtilities::Vector4(myOffset.x, myOffset.y, myOffset.z, 0.0f) * parent;

    const CommonUtilities::Vector3f parentAngles = EulerAngles(parent);
    // The parent's radians go to degrees, this object's degrees are added, and the sum goes back
    // to radians. A parent yaw of π/2 (90°) plus myRotation.y 10 gives 100°, about 1.745 rad.
    const CommonUtilities::Vector3f angles((parentAngles.x * 180.0f * INVERSE_PI + myRotation.x) * RADIANS_PER_DEGREE,
                                           (parentAngles.y * 180.0f * INVERSE_PI + myRotation.y) * RADIANS_PER_DEGREE,
                                           (parentAngles.z * 180.0f * INVERSE_PI + myRotation.z) * RADIANS_PER_DEGREE);

    // Rows 1 to 3 the rotation's rows times the scale of that axis, row 4 the position.
    Vra::JointTransform placement;
    placement.myTranslation = { offset.x + parent(4, 1), offset.y + parent(4, 2), offset.z + parent(4, 3) };
    placement.myRotation = QuaternionFromEuler(angles);
    placement.myScale = { myScale.x, myScale.y, myScale.z };
    myModelInstance.SetTransform(Vra::JointTransform::ToMatrix(placement));
}
