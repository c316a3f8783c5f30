// Where the art meets the rules: in every level, whatever can kill the bird (each box that kills,
// each icicle while it hangs, shakes and falls, the fox while its attack runs), each ability
// feather, the checkpoint and the way out must show in the picture whenever they are on screen.
// No reference picture: a view is drawn twice in one frame, with the object and without it, and
// the pixels it changes are compared with those it changes once the middle and front scenery are
// cleared away. Scenery that covers most of an object fails the check, naming the object, where it
// is and where the camera stood.
#include "Pictures.h"

#include "../playthrough/ContentGame.h"

#include "events/FoxAttackEvent.h"
#include "graphics/Camera.h"
#include "graphics/DX11.h"
#include "graphics/TextureResource.h"
#include "level/LevelState.h"
#include "objects/AbilityPickup.h"
#include "objects/Checkpoint.h"
#include "objects/IcicleSystem.h"
#include "player/CameraController.h"
#include "player/Player.h"
#include "shell/RandomFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using namespace ContentGame;
    using Pictures::Picture;

    constexpr std::uint32_t VIEW_WIDTH = 1600;
    constexpr std::uint32_t VIEW_HEIGHT = 900;
    constexpr float HALF_WIDTH = 800.0f;
    constexpr float HALF_HEIGHT = 450.0f;
    constexpr std::uint32_t SEED = 20261212;
    // A pixel changes when one of its channels moves by more than this.
    constexpr int CHANGED_LEVEL = 24;
    // An object shows when at least this share of the pixels it changes in a clear view still
    // changes with the scenery in place...
    constexpr double LEAST_SHOWING_SHARE = 0.6;
    // ...and those are at least this many: about a 25 x 25 pixel patch at 1600 x 900.
    constexpr std::size_t LEAST_SHOWING_PIXELS = 600;
    // Camera offsets from an object's centre from which it is looked at: straight on and from two
    // opposite corners of where it is still well on screen (front scenery shifts with the camera,
    // most along x).
    constexpr float LOOK_X = 450.0f;
    constexpr float LOOK_Y = 200.0f;

    // One thing the player must see.
    struct Sight
    {
        std::string myName;
        Vra::Vector2f myCentre;
        // Leaves it out of the picture, or puts it back.
        std::function<void(bool)> myHide;
        // Its own pictures in the parallax layers, which clearing the scenery leaves in place.
        std::vector<const ParallaxSprite*> myOwnSprites;
    };

    std::string Where(const Vra::Vector2f& aPoint)
    {
        std::ostringstream text;
        text << "(" << aPoint.x << ", " << aPoint.y << ")";
        return text.str();
    }

    std::size_t ChangedPixels(const Picture& aPicture, const Picture& anOther)
    {
        std::size_t changed = 0;
        for (std::size_t index = 0; index + 2 < aPicture.myPixels.size(); index += 3)
        {
            for (std::size_t channel = 0; channel < 3; ++channel)
            {
                if (std::abs(int(aPicture.myPixels[index + channel]) - int(anOther.myPixels[index + channel])) > CHANGED_LEVEL)
                {
                    ++changed;
                    break;
                }
            }
        }
        return changed;
    }

    class LevelVisibility : public ContentGameTest, public ::testing::WithParamInterface<LevelScene>
    {
    protected:
        LevelVisibility()
        {
            // Textures are sampled without anisotropy here, as in the game's other tests that
            // compare no reference picture: a blurrier texture makes nothing easier to see, and
            // 16x sampling costs a third of these checks' time on the software renderer.
            myScreenWidth = VIEW_WIDTH;
            myScreenHeight = VIEW_HEIGHT;
            SeedGameRandomness(SEED);
        }

        ~LevelVisibility() override { SeedGameRandomness(std::nullopt); }

        // The level loaded and its start sweep over.
        void StartLevel()
        {
            myWorld->InitWithScene(GetParam().myScenePath, myInput);
            ASSERT_NE(TopLevel(), nullptr);
            for (int frame = 0; frame < 600 && TopLevel()->GetLevelPath() != GetParam().myScenePath; ++frame)
            {
                ASSERT_TRUE(Frame());
            }
            ASSERT_EQ(TopLevel()->GetLevelPath(), GetParam().myScenePath);
            for (int frame = 0; frame < 20; ++frame)
            {
                ASSERT_TRUE(Frame());
            }
        }

        // Runs one frame of the game and, once it has drawn, aLook.
        void AtNextFrame(const std::function<void()>& aLook)
        {
            myRunner.SetShotHandler([&aLook](const std::string&) { aLook(); });
            TrackStep step;
            step.myShot = "look";
            step.mySource = "a look at the level";
            EXPECT_EQ(myRunner.Play({ step }), "");
            myRunner.SetShotHandler({});
        }

        // The camera at aView, the layers shifted and culled for it as the level's update would.
        static void Aim(LevelState& aLevel, const Vra::Vector2f& aView)
        {
            aLevel.GetCamera()->myTransform.SetTranslation({ aView.x, aView.y, LevelState::CAMERA_Z });
            for (int step = 0; step < 40; ++step)
            {
                aLevel.GetParallaxLayers().Update(aView);
            }
        }

        // The level alone drawn again inside a frame that RunFrame runs whole: the game does not
        // advance between the pictures of one look, so they differ only by what a look leaves out.
        static Picture Draw(LevelState& aLevel)
        {
            Vra::DX11::Depth->Clear(1.0f, 0);
            aLevel.Render();
            return Pictures::CaptureBackBuffer();
        }

        // The camera centres, inside the level's camera area, from which aSight is looked at.
        static std::vector<Vra::Vector2f> Views(const LevelState& aLevel, const Sight& aSight, bool anIsStraightOnly)
        {
            const CameraController& camera = *const_cast<LevelState&>(aLevel).GetCameraController();
            const auto clamp = [](float aValue, float aLow, float aHigh) { return aLow <= aHigh ? std::clamp(aValue, aLow, aHigh) : aValue; };
            std::vector<Vra::Vector2f> views;
            const std::vector<Vra::Vector2f> offsets = anIsStraightOnly ? std::vector<Vra::Vector2f>{ { 0.0f, 0.0f } }
                                                                        : std::vector<Vra::Vector2f>{ { 0.0f, 0.0f }, { -LOOK_X, -LOOK_Y }, { LOOK_X, LOOK_Y } };
            for (const Vra::Vector2f& offset : offsets)
            {
                const Vra::Vector2f view{ clamp(aSight.myCentre.x + offset.x, camera.GetBoundsMinX() + HALF_WIDTH, camera.GetBoundsMaxX() - HALF_WIDTH),
                                          clamp(aSight.myCentre.y + offset.y, camera.GetBoundsMinY() + HALF_HEIGHT, camera.GetBoundsMaxY() - HALF_HEIGHT) };
                const bool isOnScreen = std::abs(view.x - aSight.myCentre.x) < HALF_WIDTH - 50.0f && std::abs(view.y - aSight.myCentre.y) < HALF_HEIGHT - 50.0f;
                const bool isNew = std::none_of(views.begin(), views.end(), [&](const Vra::Vector2f& aView) {
                    return std::abs(aView.x - view.x) < 1.0f && std::abs(aView.y - view.y) < 1.0f;
                });
                if (isOnScreen && isNew)
                {
                    views.push_back(view);
                }
            }
            return views;
        }

        // Looks at aSight from each view within the current frame; empty when it shows in all of
        // them, else why not.
        static std::string Look(LevelState& aLevel, const Sight& aSight, bool anIsStraightOnly = false)
        {
            std::ostringstream problems;
            for (const Vra::Vector2f& view : Views(aLevel, aSight, anIsStraightOnly))
            {
                Aim(aLevel, view);
                const Picture with = Draw(aLevel);
                aSight.myHide(true);
                const Picture without = Draw(aLevel);
                aSight.myHide(false);

                // The same with nothing of the middle and front scenery but the object's own.
                std::vector<ParallaxSprite*> cleared;
                for (int layer : { ParallaxLayers::MIDDLE_LAYER, ParallaxLayers::FRONT_LAYER })
                {
                    for (ParallaxSprite& sprite : *aLevel.GetParallaxLayers().FindLayer(layer))
                    {
                        const bool isOwn = std::find(aSight.myOwnSprites.begin(), aSight.myOwnSprites.end(), &sprite) != aSight.myOwnSprites.end();
                        if (!isOwn && !sprite.mySprite.myIsHidden)
                        {
                            sprite.mySprite.myIsHidden = true;
                            cleared.push_back(&sprite);
                        }
                    }
                }
                const Picture clearWith = Draw(aLevel);
                aSight.myHide(true);
                const Picture clearWithout = Draw(aLevel);
                aSight.myHide(false);
                for (ParallaxSprite* sprite : cleared)
                {
                    sprite->mySprite.myIsHidden = false;
                }

                if (std::getenv("VRA_VISIBILITY_PICTURES"))
                {
                    const fs::path folder = Pictures::OutputFolder() / "visibility";
                    std::string name = aSight.myName + " " + Where(aSight.myCentre) + " from " + Where(view);
                    std::replace(name.begin(), name.end(), ' ', '_');
                    Pictures::WritePng(folder / (name + ".png"), with);
                    Pictures::WritePng(folder / (name + ".without.png"), without);
                    Pictures::WritePng(folder / (name + ".clear.png"), clearWith);
                }
                const std::size_t showing = ChangedPixels(with, without);
                const std::size_t drawn = ChangedPixels(clearWith, clearWithout);
                const double share = drawn == 0 ? 0.0 : static_cast<double>(showing) / static_cast<double>(drawn);
                if (drawn < LEAST_SHOWING_PIXELS)
                {
                    problems << aSight.myName << " at " << Where(aSight.myCentre) << " changes only " << drawn
                             << " pixels even without scenery, from the camera at " << Where(view) << "\n";
                }
                else if (share < LEAST_SHOWING_SHARE || showing < LEAST_SHOWING_PIXELS)
                {
                    problems << aSight.myName << " at " << Where(aSight.myCentre) << " is hidden by scenery from the camera at " << Where(view)
                             << ": " << showing << " of its " << drawn << " pixels show\n";
                }
            }
            return problems.str();
        }

        // The level's pictures in a layer whose texture path holds aMark, and whose centre lies
        // in aBox when one is given.
        static std::vector<const ParallaxSprite*> SpritesOf(LevelState& aLevel, int aLayer, const std::string& aMark, const Box* aBox = nullptr)
        {
            std::vector<const ParallaxSprite*> found;
            const ParallaxLayers& layers = aLevel.GetParallaxLayers();
            for (const ParallaxSprite& sprite : layers.GetLayer(aLayer))
            {
                const Vra::TextureResource* texture = layers.GetTextures()[static_cast<std::size_t>(sprite.myTextureIndex)].myColorTexture;
                const bool isInside = !aBox || (sprite.myCenterX >= aBox->myMin.x && sprite.myCenterX <= aBox->myMax.x &&
                                                sprite.myCenterY >= aBox->myMin.y && sprite.myCenterY <= aBox->myMax.y);
                if (texture && texture->myPath.find(aMark) != std::string::npos && isInside)
                {
                    found.push_back(&sprite);
                }
            }
            return found;
        }

        static std::function<void(bool)> HideSprites(const std::vector<const ParallaxSprite*>& someSprites)
        {
            return [someSprites](bool anIsHidden) {
                for (const ParallaxSprite* sprite : someSprites)
                {
                    const_cast<ParallaxSprite*>(sprite)->mySprite.myIsHidden = anIsHidden;
                }
            };
        }

        // Everything of the level that stands still until the bird comes: boxes that kill,
        // hanging icicles, feathers, the checkpoint and the way out.
        static std::vector<Sight> StillSights(LevelState& aLevel)
        {
            std::vector<Sight> sights;
            for (const Box& trap : aLevel.GetPlayer()->GetTrapBoxes())
            {
                const std::vector<const ParallaxSprite*> thorns = SpritesOf(aLevel, ParallaxLayers::MIDDLE_LAYER, "_Trap", &trap);
                sights.push_back({ "the box that kills", { (trap.myMin.x + trap.myMax.x) / 2.0f, (trap.myMin.y + trap.myMax.y) / 2.0f }, HideSprites(thorns), thorns });
            }
            IcicleSystem& icicles = *aLevel.GetIcicleSystem();
            for (std::size_t index = 0; index < icicles.GetCount(); ++index)
            {
                sights.push_back({ "the hanging icicle", IcicleCentre(icicles, index), [&icicles, index](bool anIsHidden) { icicles.SetHidden(index, anIsHidden); }, {} });
            }
            for (AbilityPickup& pickup : aLevel.GetAbilityPickups())
            {
                sights.push_back({ "the " + pickup.GetName() + " feather", { pickup.GetSprite().myPosition.x, pickup.GetSprite().myPosition.y },
                                   [&pickup](bool anIsHidden) { pickup.SetHidden(anIsHidden); }, {} });
            }
            for (Checkpoint& checkpoint : aLevel.GetCheckpoints())
            {
                const Vra::Sprite2DInstanceData& sprite = checkpoint.mySprite;
                sights.push_back({ "the checkpoint", { sprite.myPosition.x, sprite.myPosition.y + sprite.mySize.y * (0.5f - (1.0f - sprite.myPivot.y)) },
                                   [&checkpoint](bool anIsHidden) { checkpoint.mySprite.myIsHidden = anIsHidden; }, {} });
            }
            for (const ParallaxSprite* marker : SpritesOf(aLevel, ParallaxLayers::MIDDLE_LAYER, "Exit_Marker"))
            {
                sights.push_back({ "the exit marker", { marker->myCenterX, marker->myCenterY }, HideSprites({ marker }), { marker } });
            }
            return sights;
        }

        static Vra::Vector2f IcicleCentre(const IcicleSystem& someIcicles, std::size_t anIndex)
        {
            const CommonUtilities::Vector3f& top = someIcicles.GetPosition(anIndex);
            return { top.x, top.y - someIcicles.GetHitHeight() / 2.0f };
        }

        // Every still sight looked at in one frame; empty when all show.
        std::string LookAtStillSights()
        {
            std::string problems;
            AtNextFrame([&] {
                LevelState& level = *TopLevel();
                for (const Sight& sight : StillSights(level))
                {
                    problems += Look(level, sight);
                }
            });
            return problems;
        }
    };

    TEST_P(LevelVisibility, ShowsEveryHazardFeatherCheckpointAndExitThatIsOnScreen)
    {
        TestSupport::LogRecorder gameLog;
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        LevelState& level = *TopLevel();
        const std::vector<Sight> sights = StillSights(level);
        const auto count = [&](const std::string& aName) {
            return std::count_if(sights.begin(), sights.end(), [&](const Sight& aSight) { return aSight.myName.find(aName) != std::string::npos; });
        };
        // Every level has thorns, a checkpoint and a marked way out.
        EXPECT_GE(count("the box that kills"), 1);
        EXPECT_EQ(count("the checkpoint"), 1);
        EXPECT_EQ(count("the exit marker"), 1);
        EXPECT_EQ(LookAtStillSights(), "");
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    // An icicle is seen while it shakes and all the way down, until it breaks.
    TEST_P(LevelVisibility, ShowsEveryIcicleAsItShakesAndFalls)
    {
        TestSupport::LogRecorder gameLog;
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        std::vector<CommonUtilities::Vector3f> tops;
        for (std::size_t index = 0; index < TopLevel()->GetIcicleSystem()->GetCount(); ++index)
        {
            tops.push_back(TopLevel()->GetIcicleSystem()->GetPosition(index));
        }
        // The icicle whose top hung at anX, if it is still there.
        const auto find = [this](float anX) -> std::optional<std::size_t> {
            const IcicleSystem& icicles = *TopLevel()->GetIcicleSystem();
            for (std::size_t index = 0; index < icicles.GetCount(); ++index)
            {
                if (icicles.GetPosition(index).x == anX)
                {
                    return index;
                }
            }
            return std::nullopt;
        };
        for (const CommonUtilities::Vector3f& top : tops)
        {
            // A level whose bird lives (a death reloads it, and every icicle hangs again).
            for (int frame = 0; frame < 600 && (TopLevel()->GetPlayer()->IsDead() || !TopLevel()->IsRestartArmed() || !find(top.x)); ++frame)
            {
                ASSERT_TRUE(Frame());
            }
            ASSERT_TRUE(find(top.x)) << "the icicle at " << top.x << ", " << top.y << " is not back";
            // The bird in the air under it: it falls through the icicle's reach and brings it down.
            const IcicleSystem& icicles = *TopLevel()->GetIcicleSystem();
            ASSERT_TRUE(myRunner.Place(top.x, top.y - icicles.GetHitHeight() - 200.0f));
            bool hasShaken = false;
            bool hasFallen = false;
            bool isBirdAside = false;
            for (int frame = 0; frame < 300; ++frame)
            {
                const std::optional<std::size_t> index = find(top.x);
                if (!index)
                {
                    break;
                }
                const IcicleSystem& now = *TopLevel()->GetIcicleSystem();
                if (now.IsTriggered(*index) && !isBirdAside)
                {
                    // Once it shakes it falls whatever the bird does: out of the way, so that no
                    // death reloads the level under the look.
                    ASSERT_TRUE(myRunner.Place(top.x - 400.0f, top.y - icicles.GetHitHeight() - 200.0f));
                    isBirdAside = true;
                }
                if ((now.IsTriggered(*index) || now.IsFalling(*index)) && frame % 12 == 0)
                {
                    std::string problems;
                    AtNextFrame([&] {
                        LevelState& level = *TopLevel();
                        IcicleSystem& drawn = *level.GetIcicleSystem();
                        if (const std::optional<std::size_t> at = find(top.x))
                        {
                            const bool isFalling = drawn.IsFalling(*at);
                            hasShaken = hasShaken || !isFalling;
                            hasFallen = hasFallen || isFalling;
                            const Sight sight{ isFalling ? "the falling icicle" : "the shaking icicle", IcicleCentre(drawn, *at),
                                               [&drawn, at](bool anIsHidden) { drawn.SetHidden(*at, anIsHidden); }, {} };
                            problems = Look(level, sight, true);
                        }
                    });
                    EXPECT_EQ(problems, "");
                }
                else
                {
                    ASSERT_TRUE(Frame());
                }
            }
            EXPECT_TRUE(hasShaken) << "the icicle at " << top.x << ", " << top.y << " was not seen shaking";
            EXPECT_TRUE(hasFallen) << "the icicle at " << top.x << ", " << top.y << " was not seen falling";
        }
        // Every level hangs icicles.
        EXPECT_FALSE(tops.empty());
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    INSTANTIATE_TEST_SUITE_P(Levels, LevelVisibility, ::testing::ValuesIn(LEVEL_SCENES),
                             NameOfLevel);

    // The forest and the cave hold feathers (the summit's bird has every ability).
    class FeatherVisibility : public LevelVisibility
    {
    };

    // A feather shows white over the dark disc of its glow, not only the glow.
    TEST_P(FeatherVisibility, DrawsEachFeatherOverItsGlow)
    {
        TestSupport::LogRecorder gameLog;
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        ASSERT_FALSE(TopLevel()->GetAbilityPickups().empty());
        AtNextFrame([&] {
            LevelState& level = *TopLevel();
            for (const AbilityPickup& pickup : level.GetAbilityPickups())
            {
                const Vra::Vector2f centre{ pickup.GetSprite().myPosition.x, pickup.GetSprite().myPosition.y };
                Aim(level, centre);
                const Picture picture = Draw(level);
                // The glow's disc spans about 130 pixels around the centre of the view.
                std::size_t white = 0;
                for (std::uint32_t y = VIEW_HEIGHT / 2 - 40; y < VIEW_HEIGHT / 2 + 40; ++y)
                {
                    for (std::uint32_t x = VIEW_WIDTH / 2 - 40; x < VIEW_WIDTH / 2 + 40; ++x)
                    {
                        const std::uint8_t* pixel = picture.At(x, y);
                        white += *std::min_element(pixel, pixel + 3) > 200 ? 1 : 0;
                    }
                }
                EXPECT_GE(white, 150u) << "the " << pickup.GetName() << " feather at " << Where(centre) << " does not show over its glow";
            }
        });
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    INSTANTIATE_TEST_SUITE_P(Levels, FeatherVisibility, ::testing::Values(LEVEL_SCENES[0], LEVEL_SCENES[1]),
                             NameOfLevel);

    // The fox of the forest is seen while its attack can hurt.
    class FoxVisibility : public LevelVisibility
    {
    };

    TEST_P(FoxVisibility, ShowsTheAttackingFox)
    {
        TestSupport::LogRecorder gameLog;
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        std::shared_ptr<TriggeredEvent> fox;
        for (const std::shared_ptr<TriggeredEvent>& event : TopLevel()->GetEvents())
        {
            if (dynamic_cast<FoxAttackEvent*>(event.get()))
            {
                fox = event;
            }
        }
        ASSERT_TRUE(fox) << "no fox attacks in " << GetParam().myScenePath;
        const FoxAttackEvent& attack = static_cast<const FoxAttackEvent&>(*fox);
        TopLevel()->EnterTrigger(fox->GetOrder());
        int looks = 0;
        // While it waits and gathers itself to charge (the software renderer is slow at this size).
        for (int frame = 0; frame < 100 && fox->IsTriggered() && attack.IsAttackActive(); ++frame)
        {
            if (frame % 40 == 10)
            {
                std::string problems;
                AtNextFrame([&] {
                    LevelState& level = *TopLevel();
                    const CommonUtilities::Matrix4x4& transform = attack.GetWorldTransform();
                    const Sight sight{ "the attacking fox", { transform(4, 1), transform(4, 2) + attack.GetHalfExtents().y },
                                       [&level, &fox](bool anIsHidden) { level.SetHiddenEvent(anIsHidden ? fox.get() : nullptr); }, {} };
                    problems = Look(level, sight, true);
                });
                EXPECT_EQ(problems, "");
                ++looks;
            }
            else
            {
                ASSERT_TRUE(Frame());
            }
        }
        EXPECT_GT(looks, 0) << "the fox never attacked";
        EXPECT_EQ(ContentProblems(gameLog), "");
    }

    INSTANTIATE_TEST_SUITE_P(Forest, FoxVisibility, ::testing::Values(LEVEL_SCENES[0]),
                             NameOfLevel);


    // The check names what scenery hides: an opaque front sprite laid over an icicle, a box that
    // kills, a feather or the exit marker.
    class HiddenSight : public LevelVisibility
    {
    };

    TEST_P(HiddenSight, IsNamedWithWhereItIs)
    {
        TestSupport::LogRecorder gameLog;
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        LevelState& level = *TopLevel();
        const std::vector<Sight> sights = StillSights(level);
        for (const char* name : { "the hanging icicle", "the box that kills", "the WallJump feather", "the exit marker" })
        {
            const auto sight = std::find_if(sights.begin(), sights.end(), [&](const Sight& aSight) { return aSight.myName == name; });
            ASSERT_NE(sight, sights.end()) << name;
            // An opaque rock face, 400 units square, in front as front scenery stands (z -200): it
            // shifts by a fifth of the camera's x and a tenth of its y, so it is laid where it
            // covers the object from a camera straight in front of it.
            constexpr float Z = -200.0f;
            const float shiftX = sight->myCentre.x * Z / ParallaxLayers::DEPTH_X_DIVISOR;
            const float shiftY = sight->myCentre.y * Z / ParallaxLayers::DEPTH_Y_DIVISOR;
            level.GetParallaxLayers().AddSprite(ParallaxLayers::FRONT_LAYER, "sprites/terrain/S_TR_Forest_Face.dds", { 400.0f, 400.0f },
                                                Vra::Matrix4x4::CreateTranslation({ sight->myCentre.x - 200.0f - shiftX, sight->myCentre.y + 200.0f - shiftY, Z }));
            std::string problems;
            AtNextFrame([&] { problems = Look(level, *sight, true); });
            EXPECT_NE(problems.find(std::string(name) + " at " + Where(sight->myCentre) + " is hidden by scenery"), std::string::npos)
                << name << " under a rock face: " << problems;
            level.GetParallaxLayers().FindLayer(ParallaxLayers::FRONT_LAYER)->pop_back();
        }
    }

    INSTANTIATE_TEST_SUITE_P(Forest, HiddenSight, ::testing::Values(LEVEL_SCENES[0]),
                             NameOfLevel);
}
