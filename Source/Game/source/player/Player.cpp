/*
 * Drives the player bird with a fixed-step movement loop, a PlayerState state machine, sphere
 * collision, and checks against traps, pogo pads, pickups, event triggers, fox attacks and
 * checkpoints. Update turns each frame's time into whole steps of STEP. Each Step counts down
 * timers, hands over controls and pending presses, updates the press buffers, lets the current
 * state update and pick a successor, and then resolves collisions. States call back into the
 * movement helpers and the buffered Consume methods. Sounds, prompts and effects go through
 * PlayerServices, which falls back to a silent implementation before Init or after Teardown.
 */
#include "player/Player.h"

#include "events/FoxAttackEvent.h"
#include "objects/AbilityPickup.h"
#include "objects/Checkpoint.h"
#include "objects/PogoPad.h"
#include "objects/TextureLookup.h"
#include "overlays/PromptBox.h"
#include "player/CollisionSet.h"
#include "player/CutsceneKind.h"
#include "player/PlayerBindings.h"
#include "player/PlayerServices.h"
#include "player/PlayerState.h"
#include "player/PlayerTransitions.h"
#include "shell/RandomFloat.h"

#include "Vector4.h"
#include "drawers/SpriteDrawer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{
    constexpr float FEATHER_GRAVITY = 900.0f;
    constexpr float FEATHER_HEIGHT = 30.0f;
    constexpr float FEATHER_LIFETIME = 1.0f;
    constexpr std::uint32_t FEATHER_SIZE_DIVISOR = 36;
    // Below this the horizontal speed is left alone instead of decelerated.
    constexpr float RESTING_SPEED = 0.1f;
    constexpr float MAX_RISE_SPEED = 50000.0f;
    constexpr float PUSH_MARGIN = 0.0001f;
    // Equal to 40 squared: triggers, fox charge boxes and checkpoints count within 40 units of
    // their box.
    constexpr float TRIGGER_REACH_SQUARED = 1600.0f;
    // Contacts deeper than this much of the radius do not count as standing on the box.
    constexpr float DEEP_CONTACT_DIVISOR = 1.5f;
    constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
    // Frame times are floats: a frame of 1/60 s holds four steps give or take a rounding.
    constexpr double STEP_ROUNDING = Player::STEP * 1e-3;

    // Each entry gives the name a clip is played by, its file under CLIP_FOLDER, and whether it
    // loops.
    struct Clip
    {
        const char* myName;
        const char* myFile;
        bool myLoops;
    };

    constexpr Clip BIRD_CLIPS[] = {
        { "Dash", "A_bird_dash.fbx", false },
        { "Powerup", "A_Bird_PowerUp.fbx", false },
        { "DoubleJump", "A_bird_doubleJump.fbx", false },
        { "StartFalling", "A_bird_FallingTransition.fbx", false },
        { "Falling", "A_bird_falling.fbx", true },
        { "Idle", "A_bird_idle.fbx", true },
        { "JumpAir", "A_bird_jumpInAir.fbx", true },
        { "JumpStart", "A_bird_jumpStart.fbx", false },
        { "JumpNeutralStart", "A_Bird_NeutralJumpStart.fbx", false },
        { "JumpNeutralAir", "A_Bird_NeutralJumpInAir.fbx", false },
        { "JumpNeutralFall", "A_Bird_NeutralJumpFall.fbx", false },
        { "OnWall", "A_bird_onWall.fbx", true },
        { "PogoFail", "A_bird_pogoFail.fbx", false },
        { "PogoHit", "A_bird_pogoImpact.fbx", false },
        { "StartPogoReady", "A_bird_PogoReadyTransition.fbx", false },
        { "PogoReady", "A_bird_pogoReady.fbx", true },
        { "Run", "A_bird_run.fbx", true },
        { "Walk", "A_bird_walk.fbx", true },
        { "Death", "A_bird_death_fallBack.fbx", false },
        { "Outro", "A_outro_wip.fbx", false },
        { "Squeak1", "A_BirdSquawk001.fbx", false },
        { "Squeak2", "A_BirdSquawk002.fbx", false },
    };

    // Buffers a press for aTime, or lets the buffer run down.
    void BufferPress(float& aBuffer, bool anIsPressed, float aTime, float aDeltaTime)
    {
        // For example, aTime 0.1 with steps of 0.025 keeps a press usable for its own step and
        // about three more.
        if (anIsPressed)
        {
            aBuffer = aTime;
        }
        else if (aBuffer > 0.0f)
        {
            aBuffer -= aDeltaTime;
        }
    }

    // What a bird asks of a world it has not been given: nothing anyone hears or sees.
    class SilentServices : public PlayerServices
    {
    public:
        void PlaySound(const std::string&, bool, float) override {}
        void StopSound(const std::string&) override {}
        void FadeOutSound(const std::string&, float) override {}
        void SpawnEffect(const std::string&, const Vra::Vector2<float>&, bool, float) override {}
        void ShowTutorialPrompt(int) override {}
        void ShowMessage(const std::string&, float) override {}
        void DismissPrompt() override {}
        void ShakeCamera(float, float) override {}
        void StartSpeedrunTimer() override {}
        void PauseSpeedrunTimer() override {}
        void EnterTrigger(int) override {}
        void ExitTrigger(int) override {}
    };

    bool ConsumeBuffer(float& aBuffer)
    {
        // Taking the press clears the buffer, so one press triggers at most one action.
        if (aBuffer > 0.0f)
        {
            aBuffer = 0.0f;
            return true;
        }
        return false;
    }

    void CountDown(float& aTimer, float aDeltaTime)
    {
        // The timer stops once it is no longer positive, and it may end slightly below zero.
        if (aTimer > 0.0f)
        {
            aTimer -= aDeltaTime;
        }
    }
}

Player::Player() = default;

Player::~Player() = default;

void Player::Init(std::unique_ptr<PlayerServices> someServices, const CommonUtilities::Vector3f& aStartPosition, bool aStartWithDash,
                  bool aStartWithWallJump, bool aStartWithDoubleJump)
{
    myServices = std::move(someServices);
    ResetMotion();

    LoadModelAndClips();
    myAnimatedObject.PlayAnimation("Idle");
    myFeatherTexture = LoadSrgbTexture(FEATHER_TEXTURE);

    // Position and unlocks are set after the Idle state's OnEnter has run, so OnEnter still sees
    // the earlier values.
    ChangeState(PlayerTransitions::Make(PlayerStateKind::Idle));

    myPosition = aStartPosition;
    myIsDashUnlocked = aStartWithDash;
    myIsWallJumpUnlocked = aStartWithWallJump;
    myIsDoubleJumpUnlocked = aStartWithDoubleJump;
}

PlayerServices& Player::GetServices()
{
    static SilentServices silent;
    // The silent services are shared by every bird that has none of its own.
    return myServices ? *myServices : silent;
}

void Player::ResetMotion()
{
    myIsGrounded = myIsOnWall = myIsWallOnLeft = false;
    myHasHitHazard = myIsDead = false;
    // The idle state that follows gives the air actions back.
    myIsDoubleJumpAvailable = false;
    myVelocity = { 0.0f, 0.0f, 0.0f };
    myJumpBuffer = myDashBuffer = myPogoBuffer = 0.0f;
    myIsJumpPressPending = myIsDashPressPending = myIsPogoPressPending = false;
    myUnsteppedTime = 0.0;
    myCoyoteTimer = myDashCooldownTimer = 0.0f;
    myCutsceneFlag = CutsceneKind::NONE;
}

void Player::LoadModelAndClips()
{
    myAnimatedObject.LoadModel(MODEL_PATH, MODEL_TEXTURE, MODEL_SCALE);
    for (const Clip& clip : BIRD_CLIPS)
    {
        myAnimatedObject.LoadAnimation(std::string(CLIP_FOLDER) + clip.myFile, clip.myName, clip.myLoops);
    }
}

void Player::SetEventTriggers(const std::vector<EventTrigger>& someTriggers)
{
    myEventTriggers = someTriggers;
    myInsideTriggers.resize(myInsideTriggers.size() + someTriggers.size(), false);
}

void Player::AddFoxAttackEvent(std::shared_ptr<FoxAttackEvent> anEvent)
{
    myFoxAttackEvents.push_back(std::move(anEvent));
}

void Player::ClearFoxAttackEvents()
{
    myFoxAttackEvents.clear();
}

void Player::SetPogoPads(std::vector<PogoPad>* somePads)
{
    myPogoPads = somePads;
    // The remembered pad belonged to the old list.
    myPadInReach = nullptr;
    myIsPadInReach = false;
}

void Player::Teardown()
{
    if (myCurrentState)
    {
        // The state's OnExit runs while the services are still present, because they are reset
        // last.
        myCurrentState->OnExit(*this);
        myCurrentState.reset();
    }
    myTrapBoxes.clear();
    myEventTriggers.clear();
    myInsideTriggers.clear();
    myFoxAttackEvents.clear();
    myFeathers.clear();
    myCheckpoints = nullptr;
    myPogoPads = nullptr;
    myAbilityPickups = nullptr;
    myPadInReach = nullptr;
    myIsPadInReach = false;
    myCollisionSet = nullptr;
    // A fresh AnimatedObject drops the model and clips, so a later Init loads them again.
    myAnimatedObject = AnimatedObject();
    // The level that gave the services is going.
    myServices.reset();
}

void Player::Update(float aDeltaTime, CommonUtilities::InputHandler& anInput)
{
    Update(aDeltaTime, PlayerBindings::Read(anInput), anInput);
}

void Player::Update(float aDeltaTime, const PlayerControls& someControls, CommonUtilities::InputHandler& anInput)
{
    // A frame time that is no time at all (NaN, infinite, zero or negative) advances nothing.
    const float frameTime = std::isfinite(aDeltaTime) && aDeltaTime > 0.0f ? aDeltaTime : 0.0f;
    // The transform's fourth row holds the translation. It takes the position left by the previous
    // frame's steps.
    myAnimatedObject.Update(frameTime, myTransform);
    myTransform.myTransform(4, 1) = myPosition.x;
    myTransform.myTransform(4, 2) = myPosition.y;
    myTransform.myTransform(4, 3) = myPosition.z;
    UpdateFeathers(frameTime);

    if (myHasHitHazard)
    {
        // Die does its work once, and every later frame returns here until Respawn clears the
        // hazard.
        Die();
        return;
    }
    // A press waits for the next step, which a frame shorter than a step may not run.
    myFrameControls = someControls;
    myIsJumpPressPending = myIsJumpPressPending || someControls.myIsJumpPressed;
    myIsDashPressPending = myIsDashPressPending || someControls.myIsDashPressed;
    myIsPogoPressPending = myIsPogoPressPending || someControls.myIsDivePressed;

    // The bird moves in steps of one length whatever the frame's: a frame runs the whole steps
    // its time holds and leaves the rest to the next. A hazard met in a step ends the frame's
    // movement, and the next update lets the bird die.
    myUnsteppedTime += std::min(frameTime, MAX_FRAME_TIME);
    // If a step is 1/240 s, a 0.02 s frame holds 4.8 steps: four run and about 0.0033 s carries
    // over. MAX_FRAME_TIME bounds how many steps one long frame can run.
    while (myUnsteppedTime >= STEP - STEP_ROUNDING && !myHasHitHazard)
    {
        myUnsteppedTime -= STEP;
        Step(anInput);
    }
}

void Player::Step(CommonUtilities::InputHandler& anInput)
{
    // Timers count down in step time, not frame time.
    CountDown(myCoyoteTimer, STEP);
    CountDown(myDashCooldownTimer, STEP);
    TakeStepControls();
    UpdateBuffers();

    if (myCurrentState)
    {
        myCurrentState->Update(*this, STEP, anInput);
        if (PlayerState* const next = myCurrentState->CheckTransition(*this, STEP, anInput))
        {
            // The bird owns the returned state from here on. The old state gets OnExit before it
            // is destroyed.
            ChangeState(std::unique_ptr<PlayerState>(next));
        }
    }
    // Collision runs after the state has moved the bird, so the next step starts from a pushed-out
    // position.
    CheckCollision();
    myPosition.z = DEPTH;
    if (myIsGrounded)
    {
        if (myTransform.myHasParent && myTransform.myParent != nullptr)
        {
            const CommonUtilities::Vector4 world =
                CommonUtilities::Vector4(myPosition.x, myPosition.y, myPosition.z, 1.0f) * myTransform.myParent->GetWorldTransform();
            myGroundHeight = world.y;
        }
        else
        {
            myGroundHeight = myPosition.y;
        }
    }
}

void Player::TakeStepControls()
{
    // What is held all frame, and the presses no step has taken yet.
    myControls = myFrameControls;
    // Clearing the pending flags means a press reaches only the first step of its frame, and the
    // later steps see it as released.
    myControls.myIsJumpPressed = std::exchange(myIsJumpPressPending, false);
    myControls.myIsDashPressed = std::exchange(myIsDashPressPending, false);
    myControls.myIsDivePressed = std::exchange(myIsPogoPressPending, false);
}

void Player::UpdateBuffers()
{
    // Every buffer gets the same window and runs down by one STEP per step.
    const float time = myTuning.myInputBufferTime;
    BufferPress(myJumpBuffer, myControls.myIsJumpPressed, time, STEP);
    BufferPress(myDashBuffer, myControls.myIsDashPressed, time, STEP);
    BufferPress(myPogoBuffer, myControls.myIsDivePressed, time, STEP);
}

void Player::UpdateFeathers(float aDeltaTime)
{
    const Vra::Vector2<float> baseSize = GetFeatherBaseSize();
    for (Feather& feather : myFeathers)
    {
        if (!feather.myIsAlive)
        {
            continue;
        }
        // Feathers age in frame time, not in steps. Dead feathers stay in the list until Teardown.
        feather.myAge += aDeltaTime;
        if (feather.myAge > feather.myLifetime)
        {
            feather.myIsAlive = false;
            continue;
        }
        const float t = feather.myAge / feather.myLifetime;
        feather.myVelocity.y -= FEATHER_GRAVITY * aDeltaTime;
        feather.mySprite.myPosition += feather.myVelocity * aDeltaTime;
        feather.mySprite.myRotation += feather.myAngularSpeed * aDeltaTime;
        const float scale = feather.myStartScale + (feather.myEndScale - feather.myStartScale) * t;
        feather.mySprite.mySize = baseSize * scale;
        // The colour runs from white towards red and fades out. At half its life a feather has
        // fade 0.25 and colour (1, 0.75, 0.75, 0.75).
        const float fade = std::min(t * t, 1.0f);
        feather.mySprite.myColor = { 1.0f, 1.0f - fade, 1.0f - fade, 1.0f - fade };
    }
}

Vra::Vector2<float> Player::GetFeatherBaseSize() const
{
    const Vra::Vector2<std::uint32_t> size = GetTextureSize(myFeatherTexture);
    // The division is done on integers before conversion, so a 100-pixel side gives 2, not about
    // 2.78.
    return { static_cast<float>(size.x / FEATHER_SIZE_DIVISOR), static_cast<float>(size.y / FEATHER_SIZE_DIVISOR) };
}

void Player::Render()
{
    myAnimatedObject.Render();
}

void Player::RenderFeathers()
{
    Vra::SpriteDrawer* const drawer = FindSpriteDrawer();
    const bool anyAlive = std::any_of(myFeathers.begin(), myFeathers.end(), [](const Feather& aFeather) { return aFeather.myIsAlive; });
    // A batch opens only when there is a drawer, a texture and at least one live feather.
    if (drawer == nullptr || myFeatherTexture == nullptr || !anyAlive)
    {
        return;
    }
    Vra::SpriteSharedData sharedData;
    sharedData.myColorTexture = myFeatherTexture;
    Vra::SpriteBatchScope batch = drawer->BeginBatch(sharedData);
    for (const Feather& feather : myFeathers)
    {
        if (feather.myIsAlive)
        {
            batch.Draw(feather.mySprite);
        }
    }
}

void Player::ApplyGravity(float aDeltaTime)
{
    myVelocity.y -= myTuning.myGravity * aDeltaTime;
}

void Player::StartJump()
{
    myVelocity.y = myTuning.myJumpVelocity;
    myVelocity.z = 0.0f;
}

void Player::MoveHorizontal(float aDeltaTime)
{
    const bool left = IsLeftHeld();
    const bool right = IsRightHeld();
    if (left)
    {
        myVelocity.x -= myTuning.myAcceleration * aDeltaTime;
        SetFacing(true);
    }
    if (right)
    {
        myVelocity.x += myTuning.myAcceleration * aDeltaTime;
        SetFacing(false);
    }
    // The walk prompt closes after ShowWalkPrompt's one second of held movement.
    if ((left || right) && myWalkPromptTimer > 0.0f)
    {
        myWalkPromptTimer -= aDeltaTime;
        if (myWalkPromptTimer <= 0.0f)
        {
            GetServices().DismissPrompt();
        }
    }
}

void Player::ApplyMovement(float aDeltaTime, float aSpeedFactor, float aFallFactor)
{
    // Deceleration applies every call, even while a direction is held. It never overshoots zero:
    // speed 5 with slowdown 10 ends at 0, not -5.
    if (std::abs(myVelocity.x) >= RESTING_SPEED)
    {
        const float slowdown = myTuning.myDeceleration * aDeltaTime;
        myVelocity.x = myVelocity.x > 0.0f ? std::max(0.0f, myVelocity.x - slowdown) : std::min(0.0f, myVelocity.x + slowdown);
    }
    // aSpeedFactor and aFallFactor let a state scale the normal horizontal and falling limits.
    const float maxSpeed = myTuning.myMaxSpeed * aSpeedFactor;
    myVelocity.x = std::clamp(myVelocity.x, -maxSpeed, maxSpeed);
    myVelocity.y = std::clamp(myVelocity.y, -myTuning.myMaxFallSpeed * aFallFactor, MAX_RISE_SPEED);
    myVelocity.z = 0.0f;
    myPosition += myVelocity * aDeltaTime;
}

CommonUtilities::Vector3f Player::GetBodyCenter() const
{
    return myPosition + CommonUtilities::Vector3f(0.0f, SPHERE_HEIGHT, 0.0f);
}

void Player::HitPogoPad()
{
    if (PogoPad* const pad = GetPadInReach())
    {
        pad->OnHit();
    }
}

void Player::SetFacing(bool aLeft)
{
    // Flipping only on a change keeps the model's scale from being flipped twice.
    if (myIsFacingLeft != aLeft)
    {
        myIsFacingLeft = aLeft;
        myAnimatedObject.FlipScaleX();
    }
}

bool Player::ConsumeJump()
{
    return ConsumeBuffer(myJumpBuffer);
}

bool Player::ConsumePogo()
{
    return ConsumeBuffer(myPogoBuffer);
}

bool Player::ConsumeDash()
{
    // A failed request keeps the buffer, so a press during the cooldown still dashes if the
    // cooldown ends within the buffer time.
    if (myDashBuffer > 0.0f && myIsDashAvailable && myIsDashUnlocked && myDashCooldownTimer <= 0.0f)
    {
        myDashBuffer = 0.0f;
        return true;
    }
    return false;
}

bool Player::IsInCutscene() const
{
    return myCurrentState && myCurrentState->GetKind() == PlayerStateKind::Cutscene;
}

void Player::RefillAirActions()
{
    myIsDashAvailable = true;
    myIsDoubleJumpAvailable = true;
}

void Player::ShakeCamera(float aDuration, float aMagnitude)
{
    GetServices().ShakeCamera(aDuration, aMagnitude);
}

void Player::SpawnFeathers(float aCount)
{
    const Vra::Vector2<float> baseSize = GetFeatherBaseSize();
    // A fractional count rounds up: 2.5 spawns three feathers.
    for (int index = 0; static_cast<float>(index) < aCount; ++index)
    {
        Feather feather;
        feather.mySprite.myPosition = { myPosition.x, myPosition.y + FEATHER_HEIGHT };
        feather.mySprite.myPivot = { 0.5f, 0.5f };
        feather.myLifetime = FEATHER_LIFETIME;
        // The draws keep this order: start scale, end scale, direction, speed, rotation, spin.
        feather.myStartScale = RandomFloat(0.3f, 0.6f);
        feather.myEndScale = RandomFloat(1.0f, 1.6f);
        feather.mySprite.mySize = baseSize * feather.myStartScale;
        // Directions from 0 to about pi give sines of zero or more, so feathers start sideways or
        // upward.
        const float direction = RandomFloat(0.0f, 3.14f);
        const float speed = RandomFloat(200.0f, 600.0f);
        feather.myVelocity = { std::cos(direction) * speed, std::sin(direction) * speed };
        feather.mySprite.myRotation = RandomFloat(0.0f, 6.28f);
        feather.myAngularSpeed = RandomFloat(-6.0f, 6.0f);
        feather.myIsAlive = true;
        myFeathers.push_back(feather);
    }
}

void Player::ChangeState(std::unique_ptr<PlayerState> aState)
{
    // A null state is accepted: the old one exits and Step then skips the state update.
    if (myCurrentState)
    {
        myCurrentState->OnExit(*this);
    }
    myCurrentState = std::move(aState);
    if (myCurrentState)
    {
        myCurrentState->OnEnter(*this);
    }
}

void Player::EnterCutscene(int aCutsceneFlag)
{
    // Only the cutscene state reads the flag, in its OnEnter.
    myCutsceneFlag = aCutsceneFlag;
    ChangeState(PlayerTransitions::Make(PlayerStateKind::Cutscene));
}

void Player::Respawn(const CommonUtilities::Vector3f& aPosition)
{
    ResetMotion();
    ChangeState(PlayerTransitions::Make(PlayerStateKind::Idle));

    myPosition = aPosition;
    // Every trigger is reported as left, whether the bird was inside it or not.
    for (const EventTrigger& trigger : myEventTriggers)
    {
        GetServices().ExitTrigger(trigger.myOrder);
    }
    std::fill(myInsideTriggers.begin(), myInsideTriggers.end(), false);
    SetFacing(false);
}

void Player::Die()
{
    // Only one death per life: ResetMotion clears myIsDead.
    if (myIsDead)
    {
        return;
    }
    GetServices().PlaySound("Death", true, 1.0f);
    SpawnFeathers(DEATH_FEATHERS);
    myAnimatedObject.PlayAnimation("Death");
    myIsDead = true;
}

void Player::ShowWalkPrompt()
{
    GetServices().ShowTutorialPrompt(PromptBox::Walk);
    myWalkPromptTimer = 1.0f;
}

void Player::ShowJumpPrompt()
{
    GetServices().ShowTutorialPrompt(PromptBox::Jump);
    // A counter of 1 means the first CountDownPrompt call for this prompt dismisses it.
    myPromptCounters[static_cast<int>(Prompt::Jump)] = 1;
}

void Player::ShowPogoPrompt()
{
    GetServices().ShowTutorialPrompt(PromptBox::Dive);
    myPromptCounters[static_cast<int>(Prompt::Pogo)] = 1;
}

void Player::ShowSquawkPrompt()
{
    GetServices().ShowTutorialPrompt(PromptBox::Squawk);
    myPromptCounters[static_cast<int>(Prompt::Squawk)] = 1;
}

void Player::CountDownPrompt(Prompt aPrompt)
{
    int& counter = myPromptCounters[static_cast<int>(aPrompt)];
    // The counter drops from 1 to 0 and dismisses once. A counter of 0 is ignored, so repeated
    // calls dismiss nothing more.
    if (counter > 0)
    {
        --counter;
        if (counter < 1)
        {
            GetServices().DismissPrompt();
        }
    }
}

Sphere Player::GetSphere() const
{
    return { GetBodyCenter(), SPHERE_RADIUS };
}

void Player::CheckCollision()
{
    // The flags and handled angles start fresh each step, and being grounded overrides being on a
    // wall.
    myIsGrounded = false;
    myIsOnWall = false;
    myHandledAngles.clear();
    if (myCollisionSet != nullptr)
    {
        const Sphere sphere = GetSphere();
        // Depth is measured from the centre before any push, even though myPosition moves as
        // contacts resolve.
        myContactCenter = sphere.myCenter;
        myCollisionSet->CollideSphere(sphere, [this](const CommonUtilities::Vector3f& aPoint, const CommonUtilities::Vector3f& aNormal, bool anIsWall) {
            ResolveContact(aPoint, aNormal, anIsWall);
        });
    }
    if (myIsGrounded)
    {
        myIsOnWall = false;
    }
    // Trap and trigger checks use the sphere after the push-out.
    const Sphere sphere = GetSphere();
    CheckTraps(sphere);
    CheckPogoPads();
    CheckAbilityPickups();
    CheckEventTriggers(sphere);
    CheckFoxAttacks(sphere);
    CheckCheckpoints(sphere);
}

void Player::ResolveContact(const CommonUtilities::Vector3f& aPoint, const CommonUtilities::Vector3f& aNormal, bool anIsWall)
{
    // Two boxes side by side under the bird give two contacts with the same normal: push out once.
    // Angles are compared on the circle: a wall on the right faces at about pi, where atan2 wraps.
    const float angle = std::atan2(aNormal.y, aNormal.x);
    const auto isSameDirection = [angle](float aHandled) {
        const float apart = std::abs(angle - aHandled);
        return std::min(apart, TWO_PI - apart) < SAME_NORMAL_ANGLE;
    };
    if (std::any_of(myHandledAngles.begin(), myHandledAngles.end(), isSameDirection))
    {
        return;
    }
    myHandledAngles.push_back(angle);

    // A normal counts as ground when it points up at least as much as sideways: (0.7, 0.7) counts,
    // (0.8, 0.6) does not.
    if (aNormal.y >= std::abs(aNormal.x) && aNormal.y != 0.0f)
    {
        myIsGrounded = true;
    }
    // A centre behind the contact's face (inside the box) is deeper than the radius.
    const CommonUtilities::Vector3f offset = myContactCenter - aPoint;
    const float distance = offset.Length();
    // For example, with radius 10, a centre 4 units in front of the face gives depth 6, and 4
    // units behind it gives 14.
    const float depth = offset.Dot(aNormal) < 0.0f ? SPHERE_RADIUS + distance : SPHERE_RADIUS - distance;

    const float along = myVelocity.Dot(aNormal);
    if (along < 0.0f)
    {
        // Only the velocity into the surface is removed. Motion away from it or along it is kept.
        myVelocity -= aNormal * along;
    }
    // With radius 10 the limit is about 6.67.
    if (depth > SPHERE_RADIUS / DEEP_CONTACT_DIVISOR)
    {
        myIsGrounded = false;
    }
    myPosition += aNormal * (depth - PUSH_MARGIN);
    if (std::abs(aNormal.x) > std::abs(aNormal.y) && myPosition.x > WALL_MIN_X && anIsWall)
    {
        myIsOnWall = true;
        // A normal pointing toward +x means the wall is on the bird's left.
        myIsWallOnLeft = aNormal.x >= 0.0f;
    }
}

void Player::CheckTraps(const Sphere& aSphere)
{
    CommonUtilities::Vector3f point;
    for (const Box& trap : myTrapBoxes)
    {
        if (SphereIntersectsBox(aSphere, trap, point))
        {
            myHasHitHazard = true;
        }
    }
}

void Player::CheckPogoPads()
{
    myIsPadInReach = false;
    if (myPogoPads == nullptr)
    {
        return;
    }
    // If several pads are in reach, the last one in the list is remembered. myPadInReach is not
    // cleared when no pad is in reach.
    for (PogoPad& pad : *myPogoPads)
    {
        if (!pad.CanBounce())
        {
            continue;
        }
        const CommonUtilities::Vector4 bounds = pad.GetBounds();
        const float dx = bounds.x - myPosition.x;
        const float dy = bounds.y - (myPosition.y + SPHERE_HEIGHT);
        const float reach = bounds.w + SPHERE_RADIUS;
        if (dx * dx + dy * dy + bounds.z * bounds.z <= reach * reach)
        {
            myIsPadInReach = true;
            myPadInReach = &pad;
        }
    }
}

void Player::CheckAbilityPickups()
{
    if (myAbilityPickups == nullptr)
    {
        return;
    }
    // The index advances only when nothing was erased, because erasing shifts the next pickup into
    // this slot.
    for (std::size_t index = 0; index < myAbilityPickups->size();)
    {
        const CommonUtilities::Vector4 bounds = (*myAbilityPickups)[index].GetBounds();
        const float dx = bounds.x - myPosition.x;
        const float dy = bounds.y - (myPosition.y + SPHERE_HEIGHT);
        const float dz = bounds.z - myPosition.z;
        const float reach = bounds.w + SPHERE_RADIUS;
        if (dx * dx + dy * dy + dz * dz <= reach * reach)
        {
            // The pickup is collected before it is erased, while the reference into the list is
            // still valid.
            CollectAbilityPickup((*myAbilityPickups)[index]);
            myAbilityPickups->erase(myAbilityPickups->begin() + static_cast<std::ptrdiff_t>(index));
        }
        else
        {
            ++index;
        }
    }
}

void Player::CollectAbilityPickup(const AbilityPickup& aPickup)
{
    SpawnFeathers(PICKUP_FEATHERS);
    const std::string name = aPickup.GetName();
    // A name that matches none of these still gives feathers, the cutscene and the sound.
    if (name == "Dash")
    {
        myIsDashUnlocked = true;
        GetServices().ShowTutorialPrompt(PromptBox::Dash);
        myPromptCounters[static_cast<int>(Prompt::Dash)] = 1;
    }
    else if (name == "WallJump")
    {
        myIsWallJumpUnlocked = true;
        GetServices().ShowTutorialPrompt(PromptBox::WallJump);
        myPromptCounters[static_cast<int>(Prompt::WallJump)] = 1;
    }
    else if (name == "DoubleJump")
    {
        myIsDoubleJumpUnlocked = true;
        GetServices().ShowTutorialPrompt(PromptBox::DoubleJump);
        myPromptCounters[static_cast<int>(Prompt::DoubleJump)] = 1;
    }
    // The state changes here during collision, after this step's state update has already run.
    EnterCutscene(CutsceneKind::POWER_UP);
    GetServices().PlaySound("Ability", true, 1.0f);
}

void Player::CheckEventTriggers(const Sphere& aSphere)
{
    for (std::size_t index = 0; index < myEventTriggers.size(); ++index)
    {
        const EventTrigger& trigger = myEventTriggers[index];
        if (SquaredDistanceToBox(trigger.myBox, aSphere.myCenter) > TRIGGER_REACH_SQUARED)
        {
            // The flag makes leaving report ExitTrigger once, not on every step outside.
            if (myInsideTriggers[index])
            {
                myInsideTriggers[index] = false;
                GetServices().ExitTrigger(trigger.myOrder);
            }
        }
        else
        {
            // Every frame inside: the level only starts events that have not run yet.
            GetServices().EnterTrigger(trigger.myOrder);
            myInsideTriggers[index] = true;
        }
    }
}

void Player::CheckFoxAttacks(const Sphere& aSphere)
{
    CommonUtilities::Vector3f point;
    for (const std::shared_ptr<FoxAttackEvent>& fox : myFoxAttackEvents)
    {
        if (!fox || !fox->IsAttackActive())
        {
            continue;
        }
        if (SphereIntersectsBox(aSphere, fox->GetAttackBox(), point))
        {
            myHasHitHazard = true;
        }
        // The charge starts whenever the bird is near the charge box while the attack is active,
        // whether or not the attack box was hit.
        if (SquaredDistanceToBox(fox->GetChargeBox(), aSphere.myCenter) <= TRIGGER_REACH_SQUARED)
        {
            fox->StartCharge();
        }
    }
}

void Player::CheckCheckpoints(const Sphere& aSphere)
{
    if (myCheckpoints == nullptr)
    {
        return;
    }
    for (Checkpoint& checkpoint : *myCheckpoints)
    {
        if (SquaredDistanceToBox(checkpoint.myBox, aSphere.myCenter) <= TRIGGER_REACH_SQUARED)
        {
            ReachCheckpoint(checkpoint);
        }
    }
}

void Player::ReachCheckpoint(Checkpoint& aCheckpoint)
{
    const bool wasReached = aCheckpoint.myIsReached;
    // Only one checkpoint stays marked. The sound and message play only when the one reached was
    // not already marked, so going back to an earlier checkpoint announces it again.
    for (Checkpoint& checkpoint : *myCheckpoints)
    {
        checkpoint.myIsReached = false;
    }
    aCheckpoint.myIsReached = true;
    if (!wasReached)
    {
        GetServices().PlaySound("Checkpoint", false, 1.0f);
        GetServices().ShowMessage("Checkpoint Reached", 3.0f);
    }
}
