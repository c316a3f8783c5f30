/*
 * Plays the intro video full screen with its sound. Play opens the video and sizes a sprite,
 * Update advances it and stops it at the end, Render draws the current frame, and Release drops
 * it. Update and Render do nothing without a video, so they have no effect until a Play succeeds.
 */
#include "screens/IntroCutscene.h"

#include "audio/AudioManager.h"
#include "overlays/DrawSprite.h"
#include "overlays/ScreenOverlayScope.h"

#include "Engine.h"
#include "settings/Settings.h"
#include "video/Video.h"
#include "Log.h"

#include <string>

IntroCutscene::IntroCutscene() = default;

IntroCutscene::~IntroCutscene() = default;

bool IntroCutscene::Play()
{
    // Each Play opens a fresh video and drops any earlier one.
    myVideo = std::make_shared<Vra::Video>();
    // Cleared first so that a failed Play leaves Render drawing nothing.
    mySharedData.myColorTexture = nullptr;
    const std::string path = Vra::ResolveAssetPath(VIDEO_PATH);
    const Vra::Engine* const engine = Vra::Engine::GetInstance();
    // A missing engine, an empty path, a failed Init or a zero-sized picture each drop the video
    // and return false.
    if (!engine || path.empty() || !myVideo->Init(path.c_str(), false) || myVideo->GetVideoSize().x == 0 || myVideo->GetVideoSize().y == 0)
    {
        // Without a picture the intro would never end and would size itself by a zero width.
        CommonUtilities::LogError(CommonUtilities::ComposeLine("The intro video cannot be played: ", VIDEO_PATH));
        myVideo.reset();
        return false;
    }
    // The sound starts just before the video, and Update stops it when the video ends.
    AudioManager::GetInstance().Play(SOUND, false, 1.0f);
    myVideo->Play(false);
    mySharedData.myColorTexture = myVideo->GetTexture();

    // Example: a 1920×1080 render target and a 1920×1080 video in a 2048×2048 texture give a
    // 2048×2048 sprite, so its 1920×1080 picture part maps onto the whole screen.
    const Vra::Vector2<std::uint32_t> renderSize = engine->GetRenderSize();
    const Vra::Vector2<std::uint32_t> videoSize = myVideo->GetVideoSize();
    const Vra::Vector2<std::uint32_t> textureSize = myVideo->GetTextureSize();
    const float renderWidth = static_cast<float>(renderSize.x);
    const float renderHeight = static_cast<float>(renderSize.y);
    mySprite = Vra::Sprite2DInstanceData();
    mySprite.myPosition = { 0.0f, renderHeight };
    mySprite.myPivot = { 0.0f, 0.0f };
    // The picture fills the top-left part of its power-of-two texture: that part covers the screen.
    mySprite.mySize = { renderWidth / static_cast<float>(videoSize.x) * static_cast<float>(textureSize.x),
                        renderHeight / static_cast<float>(videoSize.y) * static_cast<float>(textureSize.y) };
    return true;
}

void IntroCutscene::Update(bool& aIsPlaying, float aDeltaTime)
{
    if (!myVideo)
    {
        aIsPlaying = false;
        return;
    }
    // The video is updated only while not finished, and the finish check follows in the same call,
    // so the end is caught on the frame it happens.
    if (myVideo->GetStatus() != Vra::Video::STATUS_FINISHED)
    {
        myVideo->Update(aDeltaTime);
    }
    if (myVideo->GetStatus() == Vra::Video::STATUS_FINISHED)
    {
        AudioManager::GetInstance().Stop(SOUND);
        CommonUtilities::LogInfo("Video Over");
        aIsPlaying = false;
        // Frees the decoder but keeps the video object; only Release drops it.
        Stop();
    }
}

void IntroCutscene::Stop()
{
    if (myVideo)
    {
        myVideo->ReleaseDecoder();
    }
}

void IntroCutscene::Release()
{
    mySharedData.myColorTexture = nullptr;
    myVideo.reset();
}

void IntroCutscene::Render() const
{
    if (!myVideo || !mySharedData.myColorTexture)
    {
        return;
    }
    // Drawing happens only when the overlay scope tests true.
    const ScreenOverlayScope scope;
    if (scope)
    {
        DrawSprite(scope.GetSpriteDrawer(), mySharedData, mySprite);
    }
}
