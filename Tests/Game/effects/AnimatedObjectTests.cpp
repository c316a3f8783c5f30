/*
 * Tests loading, playing and posing of an AnimatedObject, whose model and named clips come through
 * the model factory from a skinned test file in the game folder. The fixture loads that one file
 * as the model and as four clips, capturing the log, so each test begins with a bound model and no
 * clip playing. Tests then drive the object in the order the game uses: PlayAnimation or
 * QueueAnimation, then Update with a parent TransformNode, which advances the current player,
 * hands over to a queued clip and writes pose and transform into the model instance, then Render.
 * Clip times below rest on the take lasting one second.
 */
#include "ModelFactoryTestSupport.h"

#include "FbxTestFiles.h"
#include "FileBytes.h"
#include "LogRecorder.h"

#include "effects/AnimatedObject.h"
#include "graphics/TextureResource.h"
#include "model/Model.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace
{
    using namespace ModelFactoryTestSupport;
    using Vra::AnimationState;
    using CommonUtilities::LogSeverity;
    using TestSupport::LoggedLines;

    // The translation sits in row 4, columns 1 to 3 (indices start at 1), so the tests read an
    // object's position from row 4 of its transform.
    CommonUtilities::Matrix4x4 Translation(float anX, float aY, float aZ)
    {
        CommonUtilities::Matrix4x4 matrix;
        matrix(4, 1) = anX;
        matrix(4, 2) = aY;
        matrix(4, 3) = aZ;
        return matrix;
    }

    // Each of rows 1 to 3 holds an axis: x becomes (0, 1, 0) and y becomes (-1, 0, 0), a quarter
    // turn from x towards y, with the translation in row 4.
    CommonUtilities::Matrix4x4 QuarterTurnAboutZ(float anX, float aY, float aZ)
    {
        CommonUtilities::Matrix4x4 matrix = Translation(anX, aY, aZ);
        matrix(1, 1) = 0.0f;
        matrix(1, 2) = 1.0f;
        matrix(2, 1) = -1.0f;
        matrix(2, 2) = 0.0f;
        return matrix;
    }

    // Compares only the first three columns of one row, within 1e-4, so rounding from
    // degree-to-radian rotations does not fail a test.
    void ExpectRow(const Vra::Matrix4x4& aMatrix, int aRow, float anX, float aY, float aZ, const std::string& aWhat)
    {
        EXPECT_NEAR(aMatrix(aRow, 1), anX, 1e-4f) << aWhat;
        EXPECT_NEAR(aMatrix(aRow, 2), aY, 1e-4f) << aWhat;
        EXPECT_NEAR(aMatrix(aRow, 3), aZ, 1e-4f) << aWhat;
    }

    // The skinned test model (a post with a swinging arm, a one-second take) with clips made
    // from its take: "Once" and "Next" do not loop, "Loop" and "Last" do.
    class AnimatedObjectTest : public ModelFactoryTest
    {
    protected:
        // Returns early on a fatal failure in the base set-up so nothing is installed into a game
        // folder that was not made.
        void SetUp() override
        {
            ModelFactoryTest::SetUp();
            if (HasFatalFailure())
            {
                return;
            }
            // Install places the test file in the game folder and returns the game path that
            // LoadModel and LoadAnimation take.
            myClip = Install("skinned.fbx");
            // The texture must be in the game's textures folder before LoadModel, or the model has
            // no colour texture to check.
            ModelTestFiles::CopyTexture("Body_C.dds", Game() / "textures");
            // The load messages are captured here so one test can check them and the others start
            // with an empty log.
            myLoadLog = TestSupport::LinesLoggedBy([&] {
                myObject.LoadModel(myClip, "textures/Body_C.dds", 1.0f);
                myObject.LoadAnimation(myClip, "Once", false);
                myObject.LoadAnimation(myClip, "Next", false);
                myObject.LoadAnimation(myClip, "Loop", true);
                myObject.LoadAnimation(myClip, "Last", true);
            });
        }

        // Game path of the skinned file, shared by the model and all four clips.
        std::string myClip;
        AnimatedObject myObject;
        LoggedLines myLoadLog;
        // A default node used as the parent, so the object's own offset, rotation and scale give
        // its whole transform.
        TransformNode myRoot;
    };
}

TEST_F(AnimatedObjectTest, LoadsTheSkinnedModelWithItsTextureAndTheClips)
{
    EXPECT_TRUE(myLoadLog.Has(LogSeverity::Information, "Model Loaded with texture and scale")) << myLoadLog.Text();
    for (const char* name : { "Once", "Next", "Loop", "Last" })
    {
        EXPECT_TRUE(myLoadLog.Has(LogSeverity::Information, std::string("Animation Loaded: ") + name)) << name;
    }
    const Vra::AnimatedModelInstance& instance = myObject.GetModelInstance();
    ASSERT_TRUE(instance.IsBound());
    const Vra::TextureResource* colour = instance.GetTextures()[0][0];
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(fs::path(colour->myPath).filename(), "Body_C.dds");
    // The colour texture is loaded as sRGB whatever the file says.
    EXPECT_EQ(colour->mySrgbMode, Vra::TextureSrgbMode::ForceSrgb);
    EXPECT_EQ(myObject.GetAnimationState(), AnimationState::New) << "nothing plays yet";
}

TEST_F(AnimatedObjectTest, TheFirstClipStoredUnderANameStays)
{
    // Storing under a name that exists keeps the first clip: "Once" was stored not looping, and
    // the new looping flag is ignored.
    TestSupport::LinesLoggedBy([&] { myObject.LoadAnimation(myClip, "Once", true); });
    const std::shared_ptr<Vra::AnimationPlayer> player = myObject.PlayAnimation("Once");
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->IsLooping());
}

TEST_F(AnimatedObjectTest, PlayingStartsTheClipAtTimeZero)
{
    // Loop is advanced first so that a time of zero on Once shows a fresh start, not time carried
    // over.
    myObject.PlayAnimation("Loop");
    myObject.Update(0.4f, myRoot);
    TestSupport::LogRecorder gameLog;
    const std::shared_ptr<Vra::AnimationPlayer> player = myObject.PlayAnimation("Once");
    EXPECT_EQ(gameLog.Take(), (LoggedLines{ { LogSeverity::Information, "Playing Once" } }));
    ASSERT_TRUE(player);
    EXPECT_EQ(myObject.GetCurrentAnimation(), player);
    EXPECT_EQ(player->GetTime(), 0.0f);
    EXPECT_EQ(myObject.GetAnimationState(), AnimationState::Playing);
    EXPECT_TRUE(player->HasAnimation());
}

TEST_F(AnimatedObjectTest, AnUnknownNameIsAnnouncedAndChangesNothing)
{
    const std::shared_ptr<Vra::AnimationPlayer> loop = myObject.PlayAnimation("Loop");
    myObject.QueueAnimation("Once");
    TestSupport::LogRecorder gameLog;
    // The name is logged before it is looked up, so even an unknown one is announced; the call
    // returns null and keeps the current clip and the queue.
    EXPECT_EQ(myObject.PlayAnimation("Nope"), nullptr);
    EXPECT_EQ(gameLog.Take(), (LoggedLines{ { LogSeverity::Information, "Playing Nope" } }));
    EXPECT_EQ(myObject.GetCurrentAnimation(), loop);
    EXPECT_TRUE(myObject.IsQueued()) << "the queue stays too";

    // Nor does queueing it: at the wrap the clip queued before takes over.
    const std::shared_ptr<Vra::AnimationPlayer> once = myObject.PlayAnimation("Once");
    myObject.PlayAnimation("Loop");
    myObject.QueueAnimation("Nope");
    EXPECT_FALSE(myObject.IsQueued());
    myObject.QueueAnimation("Once");
    myObject.QueueAnimation("Nope");
    // 1.1 s carries Loop past its one-second end, so it wraps; the 0.1 s step after hands over to
    // Once, not to Nope.
    myObject.Update(1.1f, myRoot);
    myObject.Update(0.1f, myRoot);
    EXPECT_EQ(myObject.GetCurrentAnimation(), once);
    EXPECT_FALSE(myObject.IsQueued());
}

TEST_F(AnimatedObjectTest, AOneShotClipEndsAndALoopingOneWraps)
{
    myObject.PlayAnimation("Once");
    // At 0.6 s the clip plays; at 1.2 s a one-shot ends with its time held at the 1.0 s end, while
    // Loop wraps to 1.2 - 1.0 = 0.2.
    myObject.Update(0.6f, myRoot);
    EXPECT_EQ(myObject.GetAnimationState(), AnimationState::Playing);
    myObject.Update(0.6f, myRoot);
    EXPECT_EQ(myObject.GetAnimationState(), AnimationState::Ended);
    EXPECT_FLOAT_EQ(myObject.GetCurrentAnimation()->GetTime(), 1.0f);

    myObject.PlayAnimation("Loop");
    myObject.Update(0.6f, myRoot);
    myObject.Update(0.6f, myRoot);
    EXPECT_EQ(myObject.GetAnimationState(), AnimationState::Wrapped);
    EXPECT_NEAR(myObject.GetCurrentAnimation()->GetTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatedObjectTest, QueuedClipsFollowInOrderAtTheEndOfTheOneBefore)
{
    const std::shared_ptr<Vra::AnimationPlayer> once = myObject.PlayAnimation("Once");
    myObject.QueueAnimation("Next");
    myObject.QueueAnimation("Last");
    // Exactly 1.0 s reaches the end: Once reports Ended but stays current until the next Update.
    myObject.Update(1.0f, myRoot);
    EXPECT_EQ(myObject.GetCurrentAnimation(), once);
    EXPECT_EQ(myObject.GetAnimationState(), AnimationState::Ended);

    // The next step hands over and advances the new clip.
    myObject.Update(0.25f, myRoot);
    const std::shared_ptr<Vra::AnimationPlayer> next = myObject.GetCurrentAnimation();
    ASSERT_NE(next, once);
    EXPECT_FALSE(next->IsLooping());
    // The handover step's whole 0.25 s goes to the new clip, not to the one that ended.
    EXPECT_FLOAT_EQ(next->GetTime(), 0.25f);
    EXPECT_TRUE(myObject.IsQueued());

    // Next reaches its end at 0.25 + 0.75 = 1.0 and stays current; the 0.5 s step after starts
    // Last at 0.5 and empties the queue.
    myObject.Update(0.75f, myRoot);
    EXPECT_EQ(myObject.GetCurrentAnimation(), next);
    myObject.Update(0.5f, myRoot);
    ASSERT_TRUE(myObject.GetCurrentAnimation()->IsLooping()) << "\"Last\" took over";
    EXPECT_FLOAT_EQ(myObject.GetCurrentAnimation()->GetTime(), 0.5f);
    EXPECT_FALSE(myObject.IsQueued());
}

TEST_F(AnimatedObjectTest, ALoopingClipHandsOverOnlyOnceItHasWrapped)
{
    const std::shared_ptr<Vra::AnimationPlayer> loop = myObject.PlayAnimation("Loop");
    myObject.QueueAnimation("Once");
    // 0.9 + 0.05 = 0.95 s is short of the end, so no handover; at 1.05 s Loop wraps but still
    // stays current for that step.
    myObject.Update(0.9f, myRoot);
    myObject.Update(0.05f, myRoot);
    EXPECT_EQ(myObject.GetCurrentAnimation(), loop);
    myObject.Update(0.1f, myRoot);
    EXPECT_EQ(myObject.GetAnimationState(), AnimationState::Wrapped);
    EXPECT_EQ(myObject.GetCurrentAnimation(), loop);
    myObject.Update(0.1f, myRoot);
    EXPECT_NE(myObject.GetCurrentAnimation(), loop);
    EXPECT_FALSE(myObject.GetCurrentAnimation()->IsLooping());
}

TEST_F(AnimatedObjectTest, PlayingDropsTheQueue)
{
    myObject.PlayAnimation("Once");
    myObject.QueueAnimation("Next");
    // Playing a clip clears the queue, so even after Loop wraps nothing takes over from it.
    const std::shared_ptr<Vra::AnimationPlayer> loop = myObject.PlayAnimation("Loop");
    EXPECT_FALSE(myObject.IsQueued());
    myObject.Update(1.5f, myRoot);
    myObject.Update(0.1f, myRoot);
    EXPECT_EQ(myObject.GetCurrentAnimation(), loop);
}

TEST_F(AnimatedObjectTest, UpdateWithoutAClipSaysSoAndDoesNothingElse)
{
    const Vra::Matrix4x4 before = myObject.GetModelInstance().GetTransform();
    // With no current clip Update warns and returns before touching the transform, though the
    // parent is moved by 5 on x.
    EXPECT_EQ(TestSupport::LinesLoggedBy([&] { myObject.Update(0.1f, TransformNode(Translation(5, 0, 0))); }),
              (LoggedLines{ { LogSeverity::Warning, "No Valid Animation!" } }));
    EXPECT_EQ(myObject.GetModelInstance().GetTransform(), before);
}

TEST_F(AnimatedObjectTest, TheAnimationSpeedScalesTheFrameTime)
{
    // Update multiplies the frame time by the speed: a 1.0 s step at 0.5 advances the clip 0.5 s.
    myObject.SetAnimationSpeed(0.5f);
    myObject.PlayAnimation("Loop");
    myObject.Update(1.0f, myRoot);
    EXPECT_FLOAT_EQ(myObject.GetCurrentAnimation()->GetTime(), 0.5f);
}

TEST_F(AnimatedObjectTest, TheCurrentPoseReachesTheModel)
{
    myObject.PlayAnimation("Once");
    myObject.Update(0.7f, myRoot);
    Vra::AnimatedModelInstance expected = myObject.GetModelInstance();
    // A copy posed from the same player must match joint for joint, showing that Update applied
    // the current player's pose.
    expected.SetPose(*myObject.GetCurrentAnimation());
    EXPECT_EQ(myObject.GetModelInstance().GetJointMatrices(), expected.GetJointMatrices());
    // The arm has turned: its joint matrix is no longer the rest one.
    const std::size_t arm = myObject.GetModelInstance().GetModel()->GetSkeleton().myJointIndexByName.at("Arm");
    // At 0.7 s the arm's joint matrix differs from the rest value 1 in (1, 1) by more than 0.05.
    EXPECT_GT(std::abs(expected.GetJointMatrices()[arm](1, 1) - 1.0f), 0.05f);
}

TEST_F(AnimatedObjectTest, TheModelSitsAtItsOffsetInTheParentsAxes)
{
    myObject.PlayAnimation("Loop");
    myObject.SetPosition(10.0f, 0.0f, 0.0f);
    // The offset (10, 0, 0) is turned by the parent to (0, 10, 0) and added to the parent's (100,
    // 0, 0), giving (100, 10, 0).
    myObject.Update(0.1f, TransformNode(QuarterTurnAboutZ(100.0f, 0.0f, 0.0f)));
    const Vra::Matrix4x4& transform = myObject.GetModelInstance().GetTransform();
    ExpectRow(transform, 4, 100.0f, 10.0f, 0.0f, "position");
    ExpectRow(transform, 1, 0.0f, 1.0f, 0.0f, "x axis turned with the parent");
    ExpectRow(transform, 2, -1.0f, 0.0f, 0.0f, "y axis turned with the parent");
    ExpectRow(transform, 3, 0.0f, 0.0f, 1.0f, "z axis");
}

TEST_F(AnimatedObjectTest, AParentChainMultipliesUpToTheRoot)
{
    TransformNode grandparent(QuarterTurnAboutZ(0.0f, 0.0f, 50.0f));
    TransformNode parent(Translation(20.0f, 0.0f, 0.0f));
    parent.SetParent(&grandparent);
    // Row-vector order: the child's matrix comes first and each parent multiplies on the right, up
    // to the root.
    const CommonUtilities::Matrix4x4 world = AnimatedObject::GetWorldTransform(parent);
    EXPECT_EQ(world, Translation(20.0f, 0.0f, 0.0f) * QuarterTurnAboutZ(0.0f, 0.0f, 50.0f));

    myObject.PlayAnimation("Loop");
    myObject.SetPosition(0.0f, 5.0f, 0.0f);
    myObject.Update(0.1f, parent);
    // (20, 0, 0) turned a quarter about z is (0, 20, 0); the offset's y turns to -x.
    ExpectRow(myObject.GetModelInstance().GetTransform(), 4, -5.0f, 20.0f, 50.0f, "position");

    // A parent pointer without its flag is not followed.
    parent.myHasParent = false;
    EXPECT_EQ(AnimatedObject::GetWorldTransform(parent), Translation(20.0f, 0.0f, 0.0f));
}

TEST_F(AnimatedObjectTest, RotationsAddInDegreesToTheParents)
{
    myObject.PlayAnimation("Loop");
    // Rotate adds to the stored angles: two 45 degree calls make a quarter turn about z.
    myObject.Rotate(0.0f, 0.0f, 45.0f);
    myObject.Rotate(0.0f, 0.0f, 45.0f);
    myObject.Update(0.1f, myRoot);
    ExpectRow(myObject.GetModelInstance().GetTransform(), 1, 0.0f, 1.0f, 0.0f, "a quarter turn about z");

    // Adding (90, 0, -90) to (0, 0, 90) leaves a quarter turn about x alone.
    myObject.Rotate(90.0f, 0.0f, -90.0f);
    myObject.Update(0.1f, myRoot);
    // About x by a quarter: y turns to z.
    ExpectRow(myObject.GetModelInstance().GetTransform(), 2, 0.0f, 0.0f, 1.0f, "a quarter turn about x");
    ExpectRow(myObject.GetModelInstance().GetTransform(), 1, 1.0f, 0.0f, 0.0f, "x stays");
}

TEST_F(AnimatedObjectTest, NegativeScalesMirrorTheModel)
{
    myObject.PlayAnimation("Loop");
    // FlipScaleX negates the x scale each call, so a second call restores it.
    myObject.FlipScaleX();
    myObject.Update(0.1f, myRoot);
    ExpectRow(myObject.GetModelInstance().GetTransform(), 1, -1.0f, 0.0f, 0.0f, "x mirrored");
    ExpectRow(myObject.GetModelInstance().GetTransform(), 3, 0.0f, 0.0f, 1.0f, "z kept");

    myObject.FlipScaleX();
    myObject.FlipScaleZ();
    myObject.Update(0.1f, myRoot);
    ExpectRow(myObject.GetModelInstance().GetTransform(), 1, 1.0f, 0.0f, 0.0f, "x back");
    ExpectRow(myObject.GetModelInstance().GetTransform(), 3, 0.0f, 0.0f, -1.0f, "z mirrored");
}

TEST_F(AnimatedObjectTest, TheLoadScaleMultipliesEveryAxis)
{
    AnimatedObject scaled;
    // Flipping before loading shows the load scale multiplies the scale already held and keeps its
    // sign: (1, 1, -1) at 0.5 gives (0.5, 0.5, -0.5).
    scaled.FlipScaleZ();
    TestSupport::LinesLoggedBy([&] {
        scaled.LoadModel(myClip, "textures/Body_C.dds", 0.5f);
        scaled.LoadAnimation(myClip, "Loop", true);
    });
    EXPECT_EQ(scaled.GetScale(), CommonUtilities::Vector3f(0.5f, 0.5f, -0.5f));
    scaled.PlayAnimation("Loop");
    scaled.Update(0.1f, myRoot);
    ExpectRow(scaled.GetModelInstance().GetTransform(), 2, 0.0f, 0.5f, 0.0f, "y scaled");
}

TEST_F(AnimatedObjectTest, RendersOnlyWhileTheCurrentClipHoldsAnAnimation)
{
    // A frame must be begun for the draw call count to be read.
    ASSERT_TRUE(Vra::Engine::GetInstance()->BeginFrame());
    std::uint32_t before = Vra::Engine::GetDrawCallCount();
    myObject.Render();
    EXPECT_EQ(Vra::Engine::GetDrawCallCount(), before) << "no clip yet";

    myObject.PlayAnimation("Once");
    myObject.Update(0.1f, myRoot);
    before = Vra::Engine::GetDrawCallCount();
    myObject.Render();
    // With a clip that holds an animation, Render makes one draw call for each mesh of the model.
    EXPECT_EQ(Vra::Engine::GetDrawCallCount() - before, myObject.GetModelInstance().GetModel()->GetMeshCount());
}

TEST_F(AnimatedObjectTest, AFileThatCannotBeReadLeavesTheObjectWithoutAModel)
{
    const std::string bytes = TestSupport::ReadFileBytes(ModelTestFiles::Folder() / "skinned.fbx");
    const fs::path cut = Game() / "models" / "cut.fbx";
    // Only the first third of the skinned file is written, giving a file that exists but cannot be
    // read as a whole.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 3));
    const fs::path noUv = FbxTestFiles::Folder() / "no_uv.fbx";
    fs::copy_file(noUv, Game() / "models" / "no_uv.fbx");

    // Three failures: a missing file, a cut file and a file without UV layers; each leaves the
    // model unbound with no load message.
    for (const char* path : { "models/none.fbx", "models/cut.fbx", "models/no_uv.fbx" })
    {
        AnimatedObject object;
        const LoggedLines logged = TestSupport::LinesLoggedBy([&] {
            object.LoadModel(path, "textures/Body_C.dds", 1.0f);
            object.LoadAnimation(myClip, "Once", false);
            // The clip from the good file is still stored, while the clip from the broken path is
            // not relied on.
            object.LoadAnimation(path, "Broken", false);
        });
        EXPECT_FALSE(object.GetModelInstance().IsBound()) << path;
        EXPECT_EQ(logged.Count("Model Loaded"), 0u) << path;
        if (std::string(path) == "models/no_uv.fbx")
        {
            EXPECT_TRUE(logged.Contains(LogSeverity::Error, "No UV layers")) << logged.Text();
        }
        // A clip for no model has no animation: the object plays it without drawing.
        const std::shared_ptr<Vra::AnimationPlayer> once = object.PlayAnimation("Once");
        ASSERT_TRUE(once) << path;
        EXPECT_FALSE(once->HasAnimation());
        // Update and Render are called on a clip with no animation while no model is bound.
        object.Update(0.1f, myRoot);
        object.Render();
    }
}

TEST_F(AnimatedObjectTest, AClipFileThatCannotBeReadIsNotStored)
{
    // The box file has no skeleton, so its take cannot be read for the model.
    const std::string box = Install("box.fbx");
    // A take read against a file with no skeleton logs an error and is not stored, so playing
    // "Box" returns null.
    const LoggedLines logged = TestSupport::LinesLoggedBy([&] { myObject.LoadAnimation(box, "Box", false); });
    EXPECT_TRUE(logged.Contains(LogSeverity::Error, "has no skeleton!")) << logged.Text();
    EXPECT_EQ(logged.Count("Animation Loaded: Box"), 0u) << logged.Text();
    TestSupport::LinesLoggedBy([&] { EXPECT_EQ(myObject.PlayAnimation("Box"), nullptr); });
}
