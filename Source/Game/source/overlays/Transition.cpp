/*
 * Draws a full-screen cover sprite over the back buffer, either as a sweep or as a fade. In a
 * sweep, Start slides the cover in from the left until it covers the view, and End slides it out
 * to the right. In a fade, FadeToBlack raises the cover's alpha and FadeFromBlack lowers it. Each
 * request sets flags and zeroes the one shared myProgress. Update advances whatever is running
 * with a capped step, and Render places the sprite from that state and draws it inside a pushed
 * graphics state. When a sweep out or a fade ends, myIsFinished lets Render draw one more frame
 * before it hides the cover.
 */
#include "overlays/Transition.h"

#include "Engine.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/Camera.h"
#include "graphics/DX11.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "graphics/TextureManager.h"
#include "Log.h"

#include <algorithm>

Transition* Transition::GetInstance()
{
    // Never destroyed: screens may still reach it while the program ends.
    static Transition* const ourInstance = new Transition();
    return ourInstance;
}

Transition::Transition()
{
    myCoverSprite.myPosition = { 0.0f, 0.0f };
    // A centred pivot makes every position set later the middle of the cover. The size stays 1x1
    // until OnResize gives it the render size.
    myCoverSprite.myPivot = { 0.5f, 0.5f };
    myCoverSprite.mySize = { 1.0f, 1.0f };
}

void Transition::Init(const float& aSpeed, const float& anAcceleration)
{
    CommonUtilities::LogInfo("In Transition Init Start");
    // Without an engine, the cover keeps its 1x1 size and has no texture until the first resize
    // event reaches the listener.
    if (Vra::Engine* const engine = Vra::Engine::GetInstance())
    {
        const Vra::Vector2<std::uint32_t> renderSize = engine->GetRenderSize();
        OnResize(renderSize.x, renderSize.y);
        myCoverSpriteData.myColorTexture = engine->GetTextureManager()->GetTexture(COVER_TEXTURE, Vra::TextureSrgbMode::ForceSrgb, false);
    }
    myResizeListener.SetCallback([this](const ResizeEvent& anEvent) { OnResize(anEvent.myWidth, anEvent.myHeight); });
    mySpeed = aSpeed;
    myAcceleration = anAcceleration;
    // The fade runs FADE_SPEED_FACTOR times as fast as the sweep, and it never accelerates.
    myFadeSpeed = aSpeed * FADE_SPEED_FACTOR;
}

void Transition::OnResize(std::uint32_t aWidth, std::uint32_t aHeight)
{
    // Doubled as integers, as the cover has always been sized.
    myCoverWidth = static_cast<float>(aWidth * 2);
    // For example, a 1920x1080 render gives a 3840x2160 cover.
    myCoverHeight = static_cast<float>(aHeight * 2);
    myCoverSprite.mySize = { myCoverWidth, myCoverHeight };
}

void Transition::Start()
{
    // A second Start leaves the running sweep and its progress alone. A Start during End turns the
    // sweep around and begins again from progress 0. Fade flags are not touched.
    if (myIsStarting)
    {
        return;
    }
    CommonUtilities::LogInfo("START TRANSITION");
    myIsStarting = true;
    myIsEnding = false;
    myProgress = 0.0f;
}

void Transition::End()
{
    if (myIsEnding)
    {
        return;
    }
    CommonUtilities::LogInfo("END TRANSITION");
    myIsEnding = true;
    myIsStarting = false;
    myProgress = 0.0f;
}

void Transition::FadeToBlack(std::function<void()> aCallback)
{
    // A request while a fade to black runs is dropped together with its callback, so the callback
    // passed first is the one that runs.
    if (myIsFadingToBlack)
    {
        return;
    }
    myIsFadingToBlack = true;
    myIsFadingFromBlack = false;
    myProgress = 0.0f;
    myOnCoveredCallback = std::move(aCallback);
}

void Transition::FadeFromBlack()
{
    if (myIsFadingFromBlack)
    {
        return;
    }
    myIsFadingFromBlack = true;
    myIsFadingToBlack = false;
    myProgress = 0.0f;
}

void Transition::SetCamera(std::shared_ptr<Vra::Camera> aCamera)
{
    myCamera = std::move(aCamera);
}

void Transition::CenterOnCamera()
{
    myShouldCenterOnCamera = true;
}

bool Transition::IsSweeping() const
{
    return myIsStarting || myIsEnding;
}

Vra::Vector3f Transition::GetCentre() const
{
    if (myCamera)
    {
        return myCamera->myTransform.GetTranslation();
    }
    // Without a camera the centre is half the cover size, which equals the render size on each
    // axis.
    return { myCoverWidth * 0.5f, myCoverHeight * 0.5f, 0.0f };
}

void Transition::Update(const float& aDeltaTime)
{
    // The cap keeps one long frame from carrying the sweep or fade most of the way in a single
    // jump.
    const float step = std::min(aDeltaTime, MAX_STEP);
    if (!myIsStarting && !myIsEnding && !myIsFadingToBlack && !myIsFadingFromBlack)
    {
        return;
    }
    // Any running transition makes the cover visible again and clears the finished mark left by
    // the previous one.
    myIsHidden = false;
    myIsFinished = false;

    // A sweep and a fade can both be running. Each adds its own step to the same myProgress, so
    // together they finish sooner.
    AdvanceSweep(step);

    if (myIsFadingToBlack)
    {
        if (FadeStep(step))
        {
            myIsFadingToBlack = false;
        }
    }
    else if (myIsFadingFromBlack)
    {
        if (FadeStep(step))
        {
            myIsFadingFromBlack = false;
        }
    }
}

void Transition::AdvanceSweep(float aDeltaTime)
{
    if (!myIsStarting && !myIsEnding)
    {
        return;
    }
    const Vra::Vector3f centre = GetCentre();
    myProgress += aDeltaTime * mySpeed;
    // The second term grows with progress, so the sweep speeds up as it goes. With speed 2,
    // acceleration 1 and a step of 0.01, progress goes from 0 to 0.02 and then to 0.0202.
    myProgress += myProgress * myAcceleration * aDeltaTime;
    if (myIsStarting)
    {
        if (myProgress >= 1.0f)
        {
            // The sprite stays where it was last placed, covering the screen.
            myProgress = 0.0f;
            myIsStarting = false;
            return;
        }
        // At progress 0 the cover's middle is a full cover width left of the centre. At progress 1
        // it reaches the centre.
        mySweepPosition = { centre.x - myCoverWidth + myCoverWidth * myProgress, centre.y, centre.z };
        return;
    }
    if (myProgress >= 1.0f)
    {
        myProgress = 0.0f;
        // Render then draws one last frame, and on the frame after that it hides.
        myIsFinished = true;
        myIsEnding = false;
        return;
    }
    // The way out mirrors the way in: the cover's middle moves from the centre to one cover width
    // right of it.
    mySweepPosition = { centre.x + myCoverWidth * myProgress, centre.y, centre.z };
}

bool Transition::FadeStep(float aDeltaTime)
{
    myProgress += myFadeSpeed * aDeltaTime;
    if (myProgress >= FADE_END)
    {
        myProgress = 0.0f;
        myIsFinished = true;
        if (myIsFadingToBlack && myOnCoveredCallback)
        {
            // Runs once. The fade to black still counts as running during the call, so a
            // FadeToBlack from inside the callback is ignored like any other second request.
            const std::function<void()> callback = std::move(myOnCoveredCallback);
            myOnCoveredCallback = nullptr;
            callback();
        }
        return true;
    }
    // Alpha stops at 1, so any progress between 1 and FADE_END holds the cover fully opaque before
    // the fade counts as done.
    float alpha = std::min(myProgress, 1.0f);
    if (myIsFadingFromBlack)
    {
        // Fading from black runs the same progress backwards. For example, progress 0.3 gives
        // alpha 0.7.
        alpha = 1.0f - alpha;
    }
    myCoverSprite.myColor.a = alpha;
    return false;
}

void Transition::Render()
{
    if (myIsHidden)
    {
        // A CenterOnCamera request lasts only until the next Render, even when nothing is drawn.
        myShouldCenterOnCamera = false;
        return;
    }
    if (myIsFinished)
    {
        // This is the last frame drawn; the sprite stays where it is.
        myIsHidden = true;
    }
    else if (myIsStarting || myIsEnding)
    {
        myCoverSprite.myPosition = { mySweepPosition.x, mySweepPosition.y };
        myCoverSprite.myColor.a = 1.0f;
    }
    else if (myIsFadingToBlack || myIsFadingFromBlack)
    {
        // Only fades follow the camera, and only on frames that follow a CenterOnCamera call.
        if (myShouldCenterOnCamera && myCamera)
        {
            const Vra::Vector3f cameraPosition = myCamera->myTransform.GetTranslation();
            myCoverSprite.myPosition = { cameraPosition.x, cameraPosition.y };
        }
        else
        {
            myCoverSprite.myPosition = { myCoverWidth * 0.5f, myCoverHeight * 0.5f };
        }
    }

    if (Vra::Engine* const engine = Vra::Engine::GetInstance(); engine && engine->GetGraphicsEngine() && Vra::DX11::BackBuffer)
    {
        Vra::GraphicsStateStack& stateStack = engine->GetGraphicsEngine()->GetGraphicsStateStack();
        // The cover is drawn to the back buffer without a depth target. The depth target is bound
        // again and the saved graphics state restored afterwards.
        stateStack.Push();
        Vra::DX11::BackBuffer->SetAsActiveTarget(nullptr);
        {
            // The inner scope ends the batch before the depth buffer is bound again.
            Vra::SpriteBatchScope batch = engine->GetGraphicsEngine()->GetSpriteDrawer().BeginBatch(myCoverSpriteData);
            batch.Draw(myCoverSprite);
        }
        Vra::DX11::BackBuffer->SetAsActiveTarget(Vra::DX11::Depth);
        stateStack.Pop();
    }
    myShouldCenterOnCamera = false;
}
