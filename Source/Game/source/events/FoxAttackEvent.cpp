/*
 * Runs a fox that anticipates and then charges along x. Init takes the position and scale from an
 * editor matrix and loads the model with five clips. Entering the trigger turns the fox along its
 * direction and starts the first anticipation. Each Update then steps a small state machine,
 * driven by the clip state, myElapsed and myDelay, before refreshing the hit boxes and the
 * animation from myWorldTransform. StartCharge, called from outside, queues the attack clip and
 * starts the charge timer. Render shows the fox until its run is over, and the destructor fades
 * out the second vocal.
 */
#include "events/FoxAttackEvent.h"

#include "audio/AudioManager.h"
#include "Log.h"

#include <algorithm>

namespace
{
    // The matrix accessor is 1-based: rows 1 to 3 hold the scaled axes and row 4 holds the
    // translation.
    CommonUtilities::Vector3f Row(const CommonUtilities::Matrix4x4& aMatrix, int aRow)
    {
        return { aMatrix(aRow, 1), aMatrix(aRow, 2), aMatrix(aRow, 3) };
    }

    void SetRow(CommonUtilities::Matrix4x4& aMatrix, int aRow, const CommonUtilities::Vector3f& aValue)
    {
        aMatrix(aRow, 1) = aValue.x;
        aMatrix(aRow, 2) = aValue.y;
        aMatrix(aRow, 3) = aValue.z;
    }

    // Each axis ordered min to max, whatever the sign of the extents.
    Box BoxAround(const CommonUtilities::Vector3f& aCenter, const CommonUtilities::Vector3f& someHalfExtents)
    {
        const CommonUtilities::Vector3f a = aCenter - someHalfExtents;
        const CommonUtilities::Vector3f b = aCenter + someHalfExtents;
        // For example, centre (0,0,0) with half extents (-10,5,1) gives min (-10,-5,-1) and max
        // (10,5,1).
        return { { std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z) }, { std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z) } };
    }
}

FoxAttackEvent::~FoxAttackEvent()
{
    AudioManager::GetInstance().FadeOut("Fox_Vocal2", 1.0f);
}

void FoxAttackEvent::Init()
{
    // The parameterless Init only logs, and the event stays unconfigured.
    CommonUtilities::LogError("Wrong init");
}

void FoxAttackEvent::Init(const CommonUtilities::Matrix4x4& aTransform, int anOrder, float aSpeed, float aDuration, bool aGoingLeft,
                          float aDelay)
{
    // Starting from identity keeps only the editor's translation. The scale survives only through
    // the axis lengths used below, and the editor's rotation is dropped.
    myWorldTransform = CommonUtilities::Matrix4x4();
    SetRow(myWorldTransform, 4, Row(aTransform, 4));
    const CommonUtilities::Vector3f scale{ Row(aTransform, 1).Length(), Row(aTransform, 2).Length(), Row(aTransform, 3).Length() };
    // The base half size of 200x80x100 is multiplied by each axis length: an x axis scaled by 2
    // gives a half width of 400.
    myHalfExtents = { 200.0f * scale.x, 80.0f * scale.y, 100.0f * scale.z };
    myChargeTime = CHARGE_TIME;

    // Only the x scale sizes the model.
    myAnimatedObject.LoadModel(MODEL, TEXTURE, MODEL_SCALE * scale.x);
    myAnimatedObject.LoadAnimation("animation/Fox/A_Fox_Attack.fbx", "FoxAttack", false);
    myAnimatedObject.LoadAnimation("animation/Fox/A_Fox_chargeAnticipation.fbx", "FoxAnticipation", false);
    myAnimatedObject.LoadAnimation("animation/Fox/A_Fox_attackAnticipation.fbx", "FoxAA", false);
    myAnimatedObject.LoadAnimation("animation/Fox/A_Fox_Run.fbx", "FoxCharge", true);
    myAnimatedObject.LoadAnimation("animation/Fox/A_Fox_Idle.fbx", "FoxIdle", true);
    // These apply to the animated object itself; UpdateBoxes reads the combined position through
    // AnimatedObject::GetWorldTransform.
    myAnimatedObject.Rotate(0.0f, 90.0f, 0.0f);
    myAnimatedObject.SetPosition(0.0f, -100.0f, 0.0f);

    myDirection = aGoingLeft ? CommonUtilities::Vector3f{ -1.0f, 0.0f, 0.0f } : CommonUtilities::Vector3f{ 1.0f, 0.0f, 0.0f };
    mySpeed = aSpeed;
    myDuration = aDuration;
    myDelay = aDelay;
    myOrder = anOrder;
    myIsTriggered = false;
}

void FoxAttackEvent::OnTriggerEnter()
{
    if (myIsTriggered)
    {
        return;
    }
    // The attack is marked active from the trigger on, before any collider exists.
    myIsAttackActive = true;
    CommonUtilities::LogInfo("Triggered");
    // Face the charge: forward along the direction, up stays up.
    const CommonUtilities::Vector3f forward = myDirection.GetNormalized();
    // The up vector crossed with forward gives right: for direction (1,0,0), right is (0,0,-1) and
    // up is (1,0,0)×(0,0,-1) = (0,1,0).
    const CommonUtilities::Vector3f right = CommonUtilities::Vector3f{ 0.0f, 1.0f, 0.0f }.Cross(forward).GetNormalized();
    const CommonUtilities::Vector3f up = forward.Cross(right);
    SetRow(myWorldTransform, 1, right);
    SetRow(myWorldTransform, 2, up);
    SetRow(myWorldTransform, 3, forward);
    myIsTriggered = true;
    myAnimatedObject.PlayAnimation("FoxAnticipation");
    myAnimatedObject.QueueAnimation("FoxIdle");
    AudioManager::GetInstance().Play("Fox_Vocal", false, 1.0f);
}

void FoxAttackEvent::Update(float aDeltaTime)
{
    // Until the trigger, nothing moves, no boxes exist and the animation does not advance.
    if (!myIsTriggered)
    {
        return;
    }
    Advance(aDeltaTime);
    if (myHasCollider)
    {
        UpdateBoxes();
    }
    // The animation gets the transform after this frame's move, so it is drawn where the boxes
    // were just placed.
    myAnimatedObject.Update(aDeltaTime, myWorldTransform);
}

void FoxAttackEvent::Advance(float aDeltaTime)
{
    myElapsed += aDeltaTime;
    if (myIsCharging)
    {
        // The charge timer runs down from StartCharge; once it drops below 0, charging stops and
        // StartCharge is accepted again.
        myChargeTimer -= aDeltaTime;
        if (myChargeTimer < 0.0f)
        {
            myIsCharging = false;
        }
    }
    // The collider turns on the first time the current clip reads Ended. If the second
    // anticipation has been started, that same state also marks the charge as ready.
    const bool hasEnded = myAnimatedObject.GetAnimationState() == Vra::AnimationState::Ended;
    if (hasEnded && !myHasCollider)
    {
        myHasCollider = true;
        CommonUtilities::LogInfo("Has Collider");
    }
    if (hasEnded && myHasAnticipated && !myIsChargeReady)
    {
        AudioManager::GetInstance().Play("Fox_Vocal2", false, 1.0f);
        myIsChargeReady = true;
        CommonUtilities::LogInfo("Has anticipated");
        // Resetting here makes myDuration count from the moment the charge is ready.
        myElapsed = 0.0f;
    }
    // With a delay of 2, the second anticipation and the queued charge start once 2 s have passed
    // since the trigger. Because this branch comes first in the chain, the fox does not move on
    // that frame.
    if (!myHasAnticipated && myElapsed > myDelay)
    {
        myHasCollider = true;
        CommonUtilities::LogInfo("Playing anticipatin 2 and charge");
        myAnimatedObject.PlayAnimation("FoxAA");
        myAnimatedObject.QueueAnimation("FoxCharge");
        myHasAnticipated = true;
        myElapsed = 0.0f;
    }
    else if (myElapsed < myDuration && myIsChargeReady)
    {
        CommonUtilities::Vector3f position = Row(myWorldTransform, 4);
        // Each frame moves speed × frame time: speed 600 at 1/60 s moves 10 units.
        position += myDirection * (mySpeed * aDeltaTime);
        SetRow(myWorldTransform, 4, position);
    }
    else if (myIsAttackActive && !IsBeforeTheRun() && myElapsed > myDuration)
    {
        myIsAttackActive = false;
    }
}

void FoxAttackEvent::UpdateBoxes()
{
    // The boxes are centred on the animated object's combined world position, not on the raw
    // translation.
    const CommonUtilities::Vector3f position = Row(AnimatedObject::GetWorldTransform(myWorldTransform), 4);
    myAttackBox = BoxAround(position, myHalfExtents * ATTACK_BOX_FACTOR);
    myChargeBox = BoxAround(position, myHalfExtents * CHARGE_BOX_FACTOR);
}

void FoxAttackEvent::StartCharge()
{
    // Ignored while a charge is running and before the charge is ready.
    if (myIsCharging || !myIsChargeReady)
    {
        return;
    }
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine(myDuration));
    myAnimatedObject.QueueAnimation("FoxAttack");
    myAnimatedObject.QueueAnimation("FoxCharge");
    // myChargeTime was set to CHARGE_TIME in Init.
    myChargeTimer = myChargeTime;
    myIsCharging = true;
}

bool FoxAttackEvent::IsBeforeTheRun() const
{
    // The duration is the run that follows the ready charge: until then the fox stays on stage
    // and dangerous, however long its delay and anticipation take. A fox without a duration
    // never takes the stage.
    return myDuration > 0.0f && !myIsChargeReady;
}

void FoxAttackEvent::Render()
{
    // The fox is drawn while waiting for its run and during the run; once the run's elapsed time
    // passes myDuration, it disappears.
    if (myIsTriggered && (IsBeforeTheRun() || myElapsed < myDuration))
    {
        myAnimatedObject.Render();
    }
}
