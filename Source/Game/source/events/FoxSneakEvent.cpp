/*
 * Plays a fox that runs past once, as a non-looping clip. Init stores the editor start position
 * and loads the model with a texture chosen by the background flag. The first trigger entry flips
 * the model to match direction and layer, then starts the running sound and the clip. SetPosition
 * places the fox as an offset from its start. Update animates and Render draws only after the
 * trigger, and drawing stops when the clip ends.
 */
#include "events/FoxSneakEvent.h"

#include "audio/AudioManager.h"
#include "Log.h"

#include <cmath>

FoxSneakEvent::~FoxSneakEvent()
{
    AudioManager::GetInstance().FadeOut("Fox_Running", 1.0f);
}

void FoxSneakEvent::Init()
{
    CommonUtilities::LogError("Wrong init");
}

void FoxSneakEvent::Init(const CommonUtilities::Matrix4x4& aTransform, int anOrder, bool aGoingLeft, bool anInBackground, int anAnimation,
                         float anAnimationSpeed)
{
    // Row 4 of the 1-based matrix is the translation.
    myStartPosition = { aTransform(4, 1), aTransform(4, 2), aTransform(4, 3) };
    // The world transform keeps no editor rotation or scale; the scale survives only as the first
    // axis length in the model scale below.
    myWorldTransform = CommonUtilities::Matrix4x4();
    const CommonUtilities::Vector3f firstRow{ aTransform(1, 1), aTransform(1, 2), aTransform(1, 3) };
    // The dark texture keeps a fox in front of the level from standing out against the scenery.
    const char* const texture = anInBackground ? TEXTURE : DARK_TEXTURE;
    myAnimatedObject.LoadModel(MODEL, texture, MODEL_SCALE * firstRow.Length());
    myAnimatedObject.LoadAnimation(CLIP, CLIP_NAME, false);
    myAnimatedObject.SetAnimationSpeed(anAnimationSpeed);
    myOrder = anOrder;
    myIsGoingLeft = aGoingLeft;
    myIsInBackground = anInBackground;
    myAnimation = anAnimation;
    myIsTriggered = false;
}

void FoxSneakEvent::OnTriggerEnter()
{
    if (myIsTriggered)
    {
        return;
    }
    AudioManager::GetInstance().Play("Fox_Running", false, 1.0f);
    if (!myIsGoingLeft)
    {
        // These flips sit behind the trigger guard, so they are applied once and cannot cancel
        // each other out.
        myAnimatedObject.FlipScaleX();
    }
    if (myIsInBackground)
    {
        myAnimatedObject.FlipScaleZ();
    }
    // Every choice of animation plays the one sneaking clip.
    myAnimatedObject.PlayAnimation(CLIP_NAME);
    CommonUtilities::LogInfo("Triggered");
    myIsTriggered = true;
}

void FoxSneakEvent::SetPosition(const Vra::Vector2f& anOffset)
{
    // The offset is applied to the start position and not added up: start (100,0,5) with offset
    // (50,-20) gives (150,-20,5).
    myWorldTransform(4, 1) = myStartPosition.x + anOffset.x;
    myWorldTransform(4, 2) = myStartPosition.y + anOffset.y;
    myWorldTransform(4, 3) = myStartPosition.z;
}

void FoxSneakEvent::Update(float aDeltaTime)
{
    if (myIsTriggered)
    {
        myAnimatedObject.Update(aDeltaTime, myWorldTransform);
    }
}

void FoxSneakEvent::Render()
{
    // Not drawn before the trigger, nor after the one-shot clip has ended.
    if (myIsTriggered && myAnimatedObject.GetAnimationState() != Vra::AnimationState::Ended)
    {
        myAnimatedObject.Render();
    }
}
