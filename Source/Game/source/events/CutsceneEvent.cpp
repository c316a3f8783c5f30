/*
 * Runs one scripted cutscene trigger. On its first entry it puts the bird into its cutscene kind
 * and gives the parallax layers this event's closing-text sprite. For the outro kind, every Update
 * also switches the music, plays two timed squeaks and, once triggered, counts down from
 * OUTRO_TIME. During that countdown the text follows the camera, the music and text fade, and the
 * level ends. Init must run before Update, and boolean flags make each audio step and the level
 * end happen once.
 */
#include "events/CutsceneEvent.h"

#include "audio/AudioManager.h"
#include "level/ParallaxLayers.h"
#include "overlays/SpeedrunTimer.h"
#include "player/CutsceneKind.h"
#include "player/Player.h"
#include "shell/SceneStateStack.h"

#include "Engine.h"
#include "graphics/Camera.h"
#include "graphics/TextureManager.h"

#include <algorithm>

namespace
{
    // These times are compared with myTimer, which counts from the first Update and not from the
    // trigger.
    constexpr float FIRST_SQUEAK_TIME = 5.0f;
    constexpr float SECOND_SQUEAK_TIME = 5.5f;
    // This and TEXT_FADE_TIME are compared with the remaining outro countdown: starting from 30,
    // the music fade begins 25 s after the trigger and the text fade 20 s after it.
    constexpr float MUSIC_FADE_TIME = 5.0f;
    constexpr float TEXT_FADE_TIME = 10.0f;
}

void CutsceneEvent::Init(Player* aPlayer, const int& anOrder, int aKind, SceneStateStack* aSceneStateStack, std::shared_ptr<Vra::Camera> aCamera,
                         ParallaxLayers* someParallaxLayers)
{
    myPlayer = aPlayer;
    myOrder = anOrder;
    myKind = aKind;
    mySceneStateStack = aSceneStateStack;
    myCamera = std::move(aCamera);
    myParallaxLayers = someParallaxLayers;
    myIsTriggered = false;

    // Without an engine or texture manager, the width and height stay 0, so the scale matrix below
    // collapses the sprite.
    if (Vra::Engine* const engine = Vra::Engine::GetInstance(); engine && engine->GetTextureManager())
    {
        mySpriteData.myColorTexture = engine->GetTextureManager()->GetTexture(TEXT_TEXTURE, Vra::TextureSrgbMode::AsFile);
        const Vra::Vector2<std::uint32_t> size = mySpriteData.myColorTexture->GetSize();
        myWidth = TEXT_SCALE * static_cast<float>(size.x);
        myHeight = TEXT_SCALE * static_cast<float>(size.y);
    }
    // The size is the texture's pixel size times TEXT_SCALE: a 1000x200 texture gives 800x160.
    mySprite.myTransform = Vra::Matrix4x4::CreateScale({ myWidth, myHeight, 1.0f });
    // White, and transparent until the closing text fades in.
    mySprite.myColor = { 1.0f, 1.0f, 1.0f, 0.0f };
    if (myKind == CutsceneKind::OUTRO)
    {
        // Only the outro gets a countdown, because only the outro kind reaches UpdateOutro.
        myOutroCountdown = OUTRO_TIME;
    }
}

void CutsceneEvent::OnTriggerEnter()
{
    // A second entry does nothing, so the bird's cutscene and the sprite hand-over happen once.
    if (myIsTriggered)
    {
        return;
    }
    if (myPlayer)
    {
        myPlayer->EnterCutscene(myKind);
    }
    if (myParallaxLayers)
    {
        // Passes the addresses of this event's own sprite members; UpdateOutro keeps changing
        // mySprite's transform and alpha afterwards.
        myParallaxLayers->SetCutsceneSprite(&mySpriteData, &mySprite);
    }
    myIsTriggered = true;
}

void CutsceneEvent::Update(float aDeltaTime)
{
    // The timer runs for every kind and from the first frame, whether or not the trigger was
    // entered.
    myTimer += aDeltaTime;
    if (myKind != CutsceneKind::OUTRO)
    {
        return;
    }
    // For the outro the music switch and the squeaks start on the first Update, before the bird
    // reaches the trigger: everything else fades out over 1.5 s while the outro theme fades in
    // over 3 s.
    if (!myHasStartedMusic)
    {
        myHasStartedMusic = true;
        AudioManager& audio = AudioManager::GetInstance();
        audio.FadeOutAll(1.5f);
        audio.FadeIn("Outro", "Outro", 3.0f);
    }
    UpdateSqueaks();
    if (myIsTriggered)
    {
        UpdateOutro(aDeltaTime);
    }
}

void CutsceneEvent::UpdateSqueaks()
{
    // The else-if lets at most one stage advance per frame: a frame that jumps from 4.9 s to 6 s
    // plays the first squeak, and the second squeak follows on the next frame.
    if (myTimer >= FIRST_SQUEAK_TIME && mySqueakStage == 0)
    {
        mySqueakStage = 1;
        AudioManager::GetInstance().Play("Squeak", true, 1.0f);
    }
    else if (myTimer >= SECOND_SQUEAK_TIME && mySqueakStage == 1)
    {
        mySqueakStage = 2;
        AudioManager::GetInstance().Play("Squeak", true, 1.0f);
    }
}

void CutsceneEvent::UpdateOutro(float aDeltaTime)
{
    // Counts down from OUTRO_TIME, which Init set; the count only starts once triggered.
    myOutroCountdown -= aDeltaTime;
    if (myCamera)
    {
        const Vra::Vector3f camera = myCamera->myTransform.GetTranslation();
        // Moves the text each frame to half its width left of and half its height above the camera
        // position, at the fixed depth TEXT_Z.
        mySprite.myTransform.SetTranslation({ camera.x - myWidth / 2.0f, camera.y + myHeight / 2.0f, TEXT_Z });
    }
    // The fade lasts exactly the remaining 5 s, so the theme reaches silence as the countdown hits
    // 0.
    if (myOutroCountdown <= MUSIC_FADE_TIME && !myHasFadedOutro)
    {
        myHasFadedOutro = true;
        AudioManager::GetInstance().FadeOut("Outro", MUSIC_FADE_TIME);
    }
    if (myOutroCountdown > 0.0f)
    {
        // Alpha rises by the frame time, so it takes about one second to go from 0 to 1. StartFade
        // is called on every frame of that second.
        if (myOutroCountdown <= TEXT_FADE_TIME && mySprite.myColor.a < 1.0f)
        {
            if (myParallaxLayers)
            {
                myParallaxLayers->StartFade();
            }
            mySprite.myColor.a = std::min(mySprite.myColor.a + aDeltaTime, 1.0f);
        }
        return;
    }
    // Reached on every frame once the countdown is at or below 0; EndLevel's flag keeps the stop
    // and pop to one call.
    EndLevel();
}

void CutsceneEvent::EndLevel()
{
    // The layer goes at the end of this stack update; a second request would find the menu's.
    if (myHasEnded)
    {
        return;
    }
    myHasEnded = true;
    SpeedrunTimer::Stop();
    AudioManager& audio = AudioManager::GetInstance();
    audio.StopAll();
    audio.Play("Main Menu", true, 1.0f);
    if (mySceneStateStack)
    {
        mySceneStateStack->RequestPopLayer();
    }
}
