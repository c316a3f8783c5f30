/*
 * Tests the model factory through the ModelFactoryTest fixture, whose Install places a test FBX
 * under the game folder Game() and returns its relative path. Built-in Cube and Plane meshes are
 * checked down to their vertex and index buffers, read back from the DX11 device. Loaded files are
 * checked against facts from ModelTestFiles::Expected(). The remaining tests cover caching by path
 * and its reset by OnModelFileChanged, refusal of files over the joint or mesh limit with a logged
 * error, texture lookup by material and file-name suffix, animations cached per model, engine
 * shutdown, and reloading a changed file through the file watcher.
 */
#include "ModelFactoryTestSupport.h"
#include "LogRecorder.h"

#include "AssertionCatcher.h"
#include "FbxTestFiles.h"
#include "FileBytes.h"
#include "GpuReadBack.h"

#include "filewatcher/FileWatcher.h"
#include "graphics/TextureResource.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace
{
    using namespace ModelFactoryTestSupport;

    // Reduces a texture slot to its file name, or "(none)" when empty, so expectations do not
    // depend on where the game folder lies.
    std::string FileName(const Vra::TextureResource* aTexture)
    {
        return aTexture ? fs::path(aTexture->myPath).filename().string() : std::string("(none)");
    }

    // Reinterprets the read-back bytes as vertices; trailing bytes too few for a whole vertex are
    // dropped by the division.
    std::vector<Vra::ModelVertex> VertexBufferContents(const Vra::MeshData& aMesh)
    {
        const std::vector<std::uint8_t> bytes = TestSupport::ReadBack(*Vra::DX11::Device, aMesh.myVertexBuffer);
        std::vector<Vra::ModelVertex> vertices(bytes.size() / sizeof(Vra::ModelVertex));
        std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(Vra::ModelVertex));
        return vertices;
    }

    // The radius gets a looser tolerance because the expected radii are written rounded, such as
    // 70.71 and 86.60.
    void ExpectBounds(const Vra::MeshBounds& aBounds, const Vra::Vector3f& aCenter, const Vra::Vector3f& aHalfExtents, float aRadius)
    {
        EXPECT_NEAR(aBounds.myCenter[0], aCenter.x, 1e-3f);
        EXPECT_NEAR(aBounds.myCenter[1], aCenter.y, 1e-3f);
        EXPECT_NEAR(aBounds.myCenter[2], aCenter.z, 1e-3f);
        EXPECT_NEAR(aBounds.myHalfExtents[0], aHalfExtents.x, 1e-3f);
        EXPECT_NEAR(aBounds.myHalfExtents[1], aHalfExtents.y, 1e-3f);
        EXPECT_NEAR(aBounds.myHalfExtents[2], aHalfExtents.z, 1e-3f);
        EXPECT_NEAR(aBounds.myRadius, aRadius, 1e-2f);
    }

    // A local subclass, so that the tests are named ModelFactory.X.
    class ModelFactory : public ModelFactoryTest {};
}

TEST_F(ModelFactory, BuiltInPlaneIsOneSquareMeshInTheXzPlane)
{
    const std::shared_ptr<Vra::Model> plane = Factory().GetModel("Plane");
    ASSERT_TRUE(plane);
    ASSERT_EQ(plane->GetMeshCount(), 1u);
    const Vra::MeshData& mesh = plane->GetMeshes()[0];
    EXPECT_EQ(mesh.myVertexCount, 4u);
    EXPECT_EQ(mesh.myIndexCount, 6u);
    EXPECT_EQ(mesh.myStride, 180u);
    EXPECT_EQ(mesh.myIndices, (std::vector<std::uint32_t>{ 0, 1, 2, 0, 2, 3 }));
    // The plane is 100 × 100 on x and z: half extents are 50, 0, 50, and the radius is √(50² +
    // 50²) ≈ 70.71.
    ExpectBounds(mesh.myBounds, { 0, 0, 0 }, { 50, 0, 50 }, 70.71f);
    EXPECT_EQ(plane->GetPath(), "Plane");
    EXPECT_FALSE(plane->IsSkinned());

    const std::vector<Vra::ModelVertex> gpu = VertexBufferContents(mesh);
    ASSERT_EQ(gpu.size(), 4u);
    // Corner 2 sits at x = 50, z = −50 with w = 1 and texture coordinates (1, 1). It faces +y, and
    // its first colour set is opaque white while the second is zero.
    EXPECT_EQ(gpu[2].myPosition[0], 50.0f);
    EXPECT_EQ(gpu[2].myPosition[2], -50.0f);
    EXPECT_EQ(gpu[2].myPosition[3], 1.0f);
    EXPECT_EQ(gpu[2].myTexCoords[0][0], 1.0f);
    EXPECT_EQ(gpu[2].myTexCoords[0][1], 1.0f);
    EXPECT_EQ(gpu[2].myNormal[1], 1.0f);
    EXPECT_EQ(gpu[2].myBinormal[2], 1.0f);
    EXPECT_EQ(gpu[2].myColors[0][3], 1.0f);
    EXPECT_EQ(gpu[2].myColors[1][0], 0.0f);
    // Six indices taking 24 bytes means 4 bytes per index.
    EXPECT_EQ(TestSupport::ReadBack(*Vra::DX11::Device, mesh.myIndexBuffer).size(), 24u);
}

TEST_F(ModelFactory, BuiltInCubeHasFourVerticesAFaceWithTheFacesColours)
{
    const std::shared_ptr<Vra::Model> cube = Factory().GetModel("Cube");
    ASSERT_TRUE(cube);
    ASSERT_EQ(cube->GetMeshCount(), 1u);
    const Vra::MeshData& mesh = cube->GetMeshes()[0];
    EXPECT_EQ(mesh.myVertexCount, 24u);
    EXPECT_EQ(mesh.myIndexCount, 36u);
    // A 100-unit cube: the radius is 50·√3 ≈ 86.60.
    ExpectBounds(mesh.myBounds, { 0, 0, 0 }, { 50, 50, 50 }, 86.60f);

    // Row i of both tables belongs to face i, whose four vertices are 4i to 4i + 3.
    const float colours[6][4] = { { 1, 1, 1, 1 }, { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 }, { 1, 1, 0, 1 }, { 1, 0, 1, 1 } };
    const float normals[6][3] = { { 0, 0, 1 }, { -1, 0, 0 }, { 0, 0, -1 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 } };
    const std::vector<Vra::ModelVertex> gpu = VertexBufferContents(mesh);
    ASSERT_EQ(gpu.size(), 24u);
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        for (std::uint32_t corner = 0; corner < 4; ++corner)
        {
            const Vra::ModelVertex& vertex = gpu[face * 4 + corner];
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_EQ(vertex.myNormal[axis], normals[face][axis]) << face;
                // Every corner lies on its face's plane.
                if (normals[face][axis] != 0.0f)
                {
                    EXPECT_EQ(vertex.myPosition[axis], 50.0f * normals[face][axis]) << face;
                }
            }
            for (int channel = 0; channel < 4; ++channel)
            {
                EXPECT_EQ(vertex.myColors[0][channel], colours[face][channel]) << face;
            }
        }
        // Each face has two triangles, (0, 1, 2) and (0, 2, 3), offset by 4 × face. Face 2, for
        // example, gives 8, 9, 10, 8, 10, 11, starting at index 12.
        const std::uint32_t expected[6] = { 4 * face, 4 * face + 1, 4 * face + 2, 4 * face, 4 * face + 2, 4 * face + 3 };
        EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), mesh.myIndices.begin() + 6 * face)) << face;
    }
    // Vertices 5 and 7 are corners 1 and 3 of face 1, with texture coordinates (0, 0) and (1, 1).
    EXPECT_EQ(gpu[5].myTexCoords[0][0], 0.0f);
    EXPECT_EQ(gpu[5].myTexCoords[0][1], 0.0f);
    EXPECT_EQ(gpu[7].myTexCoords[0][0], 1.0f);
    EXPECT_EQ(gpu[7].myTexCoords[0][1], 1.0f);
}

TEST_F(ModelFactory, BuiltInModelsTakeTheDefaultTextures)
{
    for (const char* name : { "Cube", "Plane" })
    {
        const Vra::MeshTextureSlots& slots = Factory().GetModel(name)->GetTextures()[0];
        EXPECT_EQ(FileName(slots[0]), "T_Default_c.dds") << name;
        EXPECT_EQ(FileName(slots[1]), "T_Default_n.dds") << name;
        EXPECT_EQ(FileName(slots[2]), "T_Default_m.dds") << name;
        EXPECT_EQ(FileName(slots[3]), "T_Default_fx.dds") << name;
        // The colour slot is read as sRGB, while the normal slot ignores sRGB.
        EXPECT_EQ(slots[0]->mySrgbMode, Vra::TextureSrgbMode::ForceSrgb);
        EXPECT_EQ(slots[1]->mySrgbMode, Vra::TextureSrgbMode::IgnoreSrgb);
    }
}

TEST_F(ModelFactory, TheSamePathGivesTheSameModelUntilItsFileChanges)
{
    const std::string path = Install("box.fbx");
    const std::shared_ptr<Vra::Model> first = Factory().GetModel(path);
    ASSERT_TRUE(first);
    // A second request for the same path hands out the same shared object from the cache.
    EXPECT_EQ(Factory().GetModel(path), first);

    // After the change notice, the next request loads a new object, while pointers already handed
    // out keep the old one alive.
    Factory().OnModelFileChanged(path);
    const std::shared_ptr<Vra::Model> reloaded = Factory().GetModel(path);
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(first->GetMeshCount(), 1u) << "the holder keeps its model";
    EXPECT_EQ(Factory().GetModel(path), reloaded);
}

TEST_F(ModelFactory, AStaticModelKeepsItsMeshesMaterialsAndBounds)
{
    const std::string path = Install("two_meshes.fbx");
    const std::shared_ptr<Vra::Model> model = Factory().GetModel(path);
    ASSERT_TRUE(model);
    // A loaded model reports its resolved path under the game folder, while built-ins keep their
    // bare name such as "Plane".
    EXPECT_EQ(model->GetPath(), (Game() / path).string());
    ASSERT_EQ(model->GetMeshCount(), 2u);
    const nlohmann::json& facts = ModelTestFiles::Expected()["two_meshes"];
    for (std::size_t index = 0; index < 2; ++index)
    {
        const Vra::MeshData& mesh = model->GetMeshes()[index];
        const nlohmann::json& expected = facts[index];
        EXPECT_EQ(mesh.myName, expected["name"].get<std::string>());
        EXPECT_EQ(mesh.myMaterialName, expected["material"].get<std::string>());
        // Each triangle takes three indices.
        EXPECT_EQ(mesh.myIndexCount, expected["triangles"].get<std::uint32_t>() * 3);
        EXPECT_EQ(mesh.myVertices.size(), mesh.myVertexCount);
        EXPECT_TRUE(mesh.myVertexBuffer && mesh.myIndexBuffer);
        // Blender's z is the file's up; the vertices keep the file's axes, y up.
        const Vra::Vector3f low(expected["world_min"][0], expected["world_min"][2], expected["world_min"][1]);
        const Vra::Vector3f high(expected["world_max"][0], expected["world_max"][2], expected["world_max"][1]);
        // Expected centre is the midpoint of the extremes, half extents are half the span, and the
        // radius is the half diagonal.
        const Vra::Vector3f half = (high - low) * 0.5f;
        ExpectBounds(mesh.myBounds, (high + low) * 0.5f, half, half.Length());
        // No colour set in the file: white, not black.
        EXPECT_EQ(mesh.myVertices[0].myColors[0][0], 1.0f);
        // A later colour set is filled white as well, not only the first.
        EXPECT_EQ(mesh.myVertices[0].myColors[3][2], 1.0f);
    }
    EXPECT_FALSE(model->IsSkinned());
}

TEST_F(ModelFactory, ASkinnedModelKeepsItsJointsAndBindPose)
{
    const std::shared_ptr<Vra::Model> model = Factory().GetModel(Install("skinned.fbx"));
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->IsSkinned());
    const Vra::Skeleton& skeleton = model->GetSkeleton();
    const nlohmann::json& joints = ModelTestFiles::Expected()["skinned"]["joints"];
    ASSERT_EQ(skeleton.myJoints.size(), joints.size());
    EXPECT_EQ(skeleton.myName, "Rig");
    EXPECT_EQ(skeleton.myBindPose.myJointCount, static_cast<std::int32_t>(joints.size()));
    for (std::size_t index = 0; index < joints.size(); ++index)
    {
        const std::string fullName = joints[index]["name"];
        // The short name is the text after the first ':'. With no ':', find gives npos, npos + 1
        // wraps to 0, and the whole name is kept.
        const std::string shortName = fullName.substr(fullName.find(':') + 1);
        const Vra::Joint& joint = skeleton.myJoints[index];
        EXPECT_EQ(joint.myName, shortName);
        EXPECT_EQ(skeleton.myJointIndexByName.at(shortName), index);
        EXPECT_EQ(skeleton.myFullNames[index], fullName);
        // Roots expect parent −1; every other joint in this file is expected to hang from joint 0.
        EXPECT_EQ(joint.myParent, joints[index]["parent"].is_null() ? -1 : 0);
    }
    EXPECT_EQ(skeleton.myJoints[0].myChildren, std::vector<std::uint32_t>{ 1 });

    // Vertices follow their one joint each, with weight 1.
    for (const Vra::ModelVertex& vertex : model->GetMeshes()[0].myVertices)
    {
        EXPECT_FLOAT_EQ(vertex.myWeights[0], 1.0f);
        // Bone indices are stored as floats; this file has joints 0 and 1.
        EXPECT_TRUE(vertex.myBones[0] == 0.0f || vertex.myBones[0] == 1.0f);
    }
}

TEST_F(ModelFactory, AModelWithoutJointsGivesAnUnboundAnimatedInstance)
{
    const std::string path = Install("box.fbx");
    // box.fbx has no joints, so only the plain instance binds, with an identity transform and the
    // model's textures.
    EXPECT_FALSE(Factory().GetAnimatedModelInstance(path).IsBound());
    const Vra::ModelInstance instance = Factory().GetModelInstance(path);
    ASSERT_TRUE(instance.IsBound());
    EXPECT_EQ(instance.GetTransform(), Vra::Matrix4x4());
    EXPECT_EQ(instance.GetTextures(), instance.GetModel()->GetTextures());

    const Vra::AnimatedModelInstance skinned = Factory().GetAnimatedModelInstance(Install("skinned.fbx"));
    ASSERT_TRUE(skinned.IsBound());
    EXPECT_EQ(skinned.GetTextures(), skinned.GetModel()->GetTextures());
}

TEST_F(ModelFactory, AMissingFileGivesNoModelAndUnboundInstances)
{
    EXPECT_FALSE(Factory().GetModel("models/none.fbx"));
    EXPECT_FALSE(Factory().GetModelInstance("models/none.fbx").IsBound());
    EXPECT_FALSE(Factory().GetAnimatedModelInstance("models/none.fbx").IsBound());
}

TEST_F(ModelFactory, AFileWithMoreJointsThanTheEngineAnimatesIsRefused)
{
    const std::string path = Install("joints129.fbx");
    // The file's facts confirm 129 joints, one more than the limit named in the logged error.
    ASSERT_EQ(ModelTestFiles::Expected()["joints129"]["joints"], 129);
    // Captures the log while the load runs; Text() is printed if the check fails.
    const TestSupport::LogRecorder gameLog;
    std::shared_ptr<Vra::Model> model;
    EXPECT_EQ(TestSupport::FailedAssertion([&] { model = Factory().GetModel(path); }), "");
    EXPECT_FALSE(model);
    EXPECT_TRUE(gameLog.Contains(CommonUtilities::LogSeverity::Error, "ERROR: Model has 129 joints, more than the 128")) << gameLog.Text();
    EXPECT_FALSE(Factory().GetAnimatedModelInstance(path).IsBound());
}

TEST_F(ModelFactory, AFileWithMoreMeshesThanAModelHoldsIsRefused)
{
    const std::string path = Install("five_meshes.fbx");
    const TestSupport::LogRecorder gameLog;
    std::shared_ptr<Vra::Model> model;
    EXPECT_EQ(TestSupport::FailedAssertion([&] { model = Factory().GetModel(path); }), "");
    EXPECT_FALSE(model);
    EXPECT_TRUE(gameLog.Contains(CommonUtilities::LogSeverity::Error, "ERROR: Model has 5 meshes, more than the 4")) << gameLog.Text();
}

TEST_F(ModelFactory, MalformedContentThrowsAndLeavesNoLoadHanging)
{
    const std::string bytes = TestSupport::ReadFileBytes(ModelTestFiles::Folder() / "box.fbx");
    const fs::path target = Game() / "models" / "cut.fbx";
    fs::create_directories(target.parent_path());
    // Writes only the first half of box.fbx to make a truncated file.
    std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    // The reader refuses a cut file: no model either way, and a second request does not wait
    // for the first.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Either outcome is accepted, a null model or a runtime_error; each attempt must return
        // rather than block.
        try
        {
            EXPECT_FALSE(Factory().GetModel("models/cut.fbx"));
        }
        catch (const std::runtime_error&)
        {
        }
    }
}

namespace
{
    // One row: texture files copied beside the model, where the model goes under models/, and the
    // file name expected in each of the four slots.
    struct SuffixCase
    {
        const char* myName;
        std::vector<std::string> myFiles; // beside the model, copies of one texture
        std::string myModelPath;          // where box.fbx (material "Box") is copied, under models/
        std::string myColour;
        std::string myNormal;
        std::string myMaterial;
        std::string myEffects;
    };

    void PrintTo(const SuffixCase& aCase, std::ostream* anOut)
    {
        *anOut << aCase.myName << ": " << aCase.myModelPath << " takes " << aCase.myColour << ", " << aCase.myNormal << ", "
               << aCase.myMaterial << ", " << aCase.myEffects;
    }

    class MaterialTextures : public ModelFactoryTest, public ::testing::WithParamInterface<SuffixCase> {};
}

TEST_P(MaterialTextures, AreFoundBySuffixInOrder)
{
    const SuffixCase& test = GetParam();
    // The model's folder, not models/ itself, receives the textures, so a case with a subfolder
    // tests lookup next to the file.
    const std::string path = Install("box.fbx", "models/" + test.myModelPath);
    const fs::path folder = (Game() / path).parent_path();
    for (const std::string& file : test.myFiles)
    {
        // Each file is a copy of Box_C.dds under a new name, so only its name decides which slot
        // it fills.
        ModelTestFiles::CopyTexture("Box_C.dds", folder, file);
    }
    const std::shared_ptr<Vra::Model> model = Factory().GetModel(path);
    ASSERT_TRUE(model);
    const Vra::MeshTextureSlots& slots = model->GetTextures()[0];
    EXPECT_EQ(FileName(slots[0]), test.myColour);
    EXPECT_EQ(FileName(slots[1]), test.myNormal);
    EXPECT_EQ(FileName(slots[2]), test.myMaterial);
    EXPECT_EQ(FileName(slots[3]), test.myEffects);
    EXPECT_EQ(slots[0]->mySrgbMode, Vra::TextureSrgbMode::ForceSrgb);
    EXPECT_EQ(slots[3]->mySrgbMode, Vra::TextureSrgbMode::IgnoreSrgb);
    // A found file must be loaded as itself, not as a placeholder.
    EXPECT_EQ(slots[0]->myIsPlaceholder, false);
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialTextures, ::testing::Values(
    SuffixCase{ "MaterialColourFirst", { "Box_C.dds", "Box_D.dds", "crate_C.dds", "crate_D.dds" }, "crate.fbx",
                "Box_C.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" },
    SuffixCase{ "MaterialDiffuseNext", { "Box_D.dds", "crate_C.dds", "crate_D.dds" }, "crate.fbx",
                "Box_D.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" },
    SuffixCase{ "OnlyADiffuseFile", { "Box_D.dds" }, "crate.fbx",
                "Box_D.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" },
    SuffixCase{ "FileColourWithoutMaterialFiles", { "crate_C.dds", "crate_D.dds" }, "crate.fbx",
                "crate_C.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" },
    SuffixCase{ "FileDiffuseLast", { "crate_D.dds" }, "crate.fbx",
                "crate_D.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" },
    SuffixCase{ "NoFilesAtAll", {}, "crate.fbx",
                "T_Default_c.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" },
    SuffixCase{ "MapsByMaterialBeforeFile", { "Box_N.dds", "crate_N.dds", "crate_M.dds", "Box_FX.dds", "crate_FX.dds" }, "crate.fbx",
                "T_Default_c.dds", "Box_N.dds", "crate_M.dds", "Box_FX.dds" },
    SuffixCase{ "DotInAFolderName", { "crate_C.dds" }, "v1.2/crate.fbx",
                "crate_C.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" },
    SuffixCase{ "OnlyTheExtensionLeavesTheName", { "crate.lod0_C.dds", "crate_M.dds" }, "crate.lod0.fbx",
                "crate.lod0_C.dds", "T_Default_n.dds", "T_Default_m.dds", "T_Default_fx.dds" }),
    [](const auto& anInfo) { return std::string(anInfo.param.myName); });

TEST_F(ModelFactory, EachMeshFindsTheTexturesOfItsOwnMaterial)
{
    const std::string path = Install("two_meshes.fbx");
    // The two meshes are expected to take LeftPaint and RightPaint respectively, each by its own
    // material's name.
    ModelTestFiles::CopyTexture("LeftPaint_C.dds", Game() / "models");
    ModelTestFiles::CopyTexture("RightPaint_C.dds", Game() / "models");
    const std::shared_ptr<Vra::Model> model = Factory().GetModel(path);
    ASSERT_TRUE(model);
    EXPECT_EQ(FileName(model->GetTextures()[0][0]), "LeftPaint_C.dds");
    EXPECT_EQ(FileName(model->GetTextures()[1][0]), "RightPaint_C.dds");
    // The texture table has slots beyond the two meshes, and those stay null.
    EXPECT_EQ(model->GetTextures()[2][0], nullptr) << "slots of meshes the model lacks stay empty";
}

TEST_F(ModelFactory, GetAnimationSamplesTheTakeForTheModelsJoints)
{
    const std::shared_ptr<Vra::Model> model = Factory().GetModel(Install("skinned.fbx"));
    ASSERT_TRUE(model);
    const std::string resolved = (Game() / "models" / "skinned.fbx").string();
    // Clips are requested by resolved path together with the model whose joints they are sampled
    // for. This take has 31 frames at 30 fps, 1 s in all.
    const std::shared_ptr<Vra::Animation> animation = Factory().GetAnimation(resolved, model);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->myFrameCount, 31u);
    EXPECT_EQ(animation->myFrames.size(), 31u);
    EXPECT_FLOAT_EQ(animation->myFramesPerSecond, 30.0f);
    EXPECT_FLOAT_EQ(animation->myDuration, 1.0f);
    // The stored path widens each character of the narrow path one by one.
    EXPECT_EQ(animation->myPath, std::wstring(resolved.begin(), resolved.end()));
    for (const Vra::AnimationPose& frame : animation->myFrames)
    {
        EXPECT_EQ(frame.myJointCount, 2);
    }
    EXPECT_EQ(Factory().GetAnimation(resolved, model), animation) << "cached for the model";
}

TEST_F(ModelFactory, JointsATakeDoesNotNameStayAtTheIdentity)
{
    const std::shared_ptr<Vra::Model> model = Factory().GetModel(Install("skinned.fbx"));
    ASSERT_TRUE(model);
    Install("arm_take.fbx");
    // The take animates Arm only; Base must stay at the identity in every frame, and each frame's
    // joint count follows the model.
    const std::shared_ptr<Vra::Animation> animation = Factory().GetAnimation((Game() / "models" / "arm_take.fbx").string(), model);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->myFrames.size(), ModelTestFiles::Expected()["arm_take"]["frames"].get<std::size_t>());
    const std::size_t base = model->GetSkeleton().myJointIndexByName.at("Base");
    const std::size_t arm = model->GetSkeleton().myJointIndexByName.at("Arm");
    for (const Vra::AnimationPose& frame : animation->myFrames)
    {
        EXPECT_EQ(frame.myJointCount, 2) << "the model's joint count, not the take's";
        const Vra::JointTransform& rest = frame.myJoints[base];
        EXPECT_EQ(rest.myRotation, Vra::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(rest.myTranslation, Vra::Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(rest.myScale, Vra::Vector3f(1.0f, 1.0f, 1.0f));
    }
    // The arm turns 30 degrees over the take: its rotation moves away from where it started.
    const Vra::Quaternion first = animation->myFrames.front().myJoints[arm].myRotation;
    const Vra::Quaternion last = animation->myFrames.back().myJoints[arm].myRotation;
    // For unit quaternions, |dot| is the cosine of half the angle between them, so a 30 degree
    // turn gives cos 15°; the absolute value ignores sign flips.
    EXPECT_NEAR(std::abs(first.Dot(last)), std::cos(15.0f * 3.14159265f / 180.0f), 1e-3f);
}

TEST_F(ModelFactory, AnAnimationIsLoadedOncePerModelAndNeverHandedToAnotherModel)
{
    const std::string firstPath = Install("skinned.fbx");
    const std::string secondPath = Install("skinned.fbx", "models/copy.fbx");
    const std::string clip = (Game() / firstPath).string();
    const std::shared_ptr<Vra::Model> first = Factory().GetModel(firstPath);
    const std::shared_ptr<Vra::Model> second = Factory().GetModel(secondPath);
    ASSERT_TRUE(first && second);
    const std::shared_ptr<Vra::Animation> forFirst = Factory().GetAnimation(clip, first);
    const std::shared_ptr<Vra::Animation> forSecond = Factory().GetAnimation(clip, second);
    ASSERT_TRUE(forFirst && forSecond);
    // One clip path asked for two models yields two separate animations, one per model.
    EXPECT_NE(forFirst, forSecond);

    // After its file changes the model's clips go with it; the reloaded model gets its own.
    Factory().OnModelFileChanged(firstPath);
    const std::shared_ptr<Vra::Model> reloaded = Factory().GetModel(firstPath);
    ASSERT_TRUE(reloaded);
    const std::shared_ptr<Vra::Animation> forReloaded = Factory().GetAnimation(clip, reloaded);
    EXPECT_NE(forReloaded, forFirst);
    // Asking again for the old model loads a fresh clip rather than returning the dropped one.
    EXPECT_NE(Factory().GetAnimation(clip, first), forFirst) << "the old model's entry was dropped";
}

TEST_F(ModelFactory, AFreedModelsAnimationsLeaveTheCache)
{
    const std::string path = Install("skinned.fbx");
    const std::string clip = (Game() / path).string();
    const std::shared_ptr<Vra::Model> loaded = Factory().GetModel(path);
    ASSERT_TRUE(loaded);

    // A model the cache does not hold, freed after its clip was loaded.
    std::weak_ptr<Vra::Animation> freedClip;
    {
        auto own = std::make_shared<Vra::Model>();
        // The model borrows the loaded skeleton so the clip's joints can be resolved, but it is
        // never placed in the factory's cache.
        own->SetSkeleton(loaded->GetSkeleton());
        freedClip = Factory().GetAnimation(clip, own);
        ASSERT_FALSE(freedClip.expired());
    }
    ASSERT_TRUE(Factory().GetAnimation(clip, loaded));
    // Once that model is freed, the next request is expected to have released its clip.
    EXPECT_TRUE(freedClip.expired());
}

TEST_F(ModelFactory, APlayerForAnEmptyModelOrAMissingClipHasNoAnimation)
{
    const std::string path = Install("skinned.fbx");
    const std::shared_ptr<Vra::Model> model = Factory().GetModel(path);
    // A null model, a missing file, and an empty path must each give a player with no animation,
    // still New.
    const std::pair<std::string, std::shared_ptr<Vra::Model>> cases[] = {
        { path, nullptr },
        { "models/none.fbx", model },
        { "", model },
    };
    for (const auto& [clip, forModel] : cases)
    {
        const Vra::AnimationPlayer player = Factory().GetAnimationPlayer(clip, forModel);
        EXPECT_FALSE(player.HasAnimation()) << clip;
        EXPECT_EQ(player.GetState(), Vra::AnimationState::New);
    }
    EXPECT_FALSE(Factory().GetAnimation((Game() / path).string(), nullptr));

    // A valid player starts New at time 0, not looping, with the clip's 30 fps.
    const Vra::AnimationPlayer player = Factory().GetAnimationPlayer(path, model);
    EXPECT_TRUE(player.HasAnimation());
    EXPECT_FALSE(player.IsLooping());
    EXPECT_EQ(player.GetState(), Vra::AnimationState::New);
    EXPECT_EQ(player.GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(player.GetFramesPerSecond(), 30.0f);
}

TEST_F(ModelFactory, TheEngineShutDownDestroysTheFactory)
{
    Factory();
    EXPECT_NE(Vra::ModelFactory::GetInstanceIfCreated(), nullptr);
    const std::shared_ptr<Vra::Model> cube = Factory().GetModel("Cube");
    // Shutdown destroys the factory singleton, yet models already handed out stay usable.
    Vra::Engine::Shutdown();
    EXPECT_EQ(Vra::ModelFactory::GetInstanceIfCreated(), nullptr);
    EXPECT_EQ(cube->GetMeshCount(), 1u) << "held models live on";
}

namespace
{
    class ModelFactoryWithWatcher : public ModelFactoryTest
    {
    protected:
        // Passes true to the fixture; the test below requires the engine's file watcher thread to
        // be running.
        ModelFactoryWithWatcher() : ModelFactoryTest(true) {}
    };
}

TEST_F(ModelFactoryWithWatcher, AChangedFileLoadsAgainAfterTheNextFrameBegins)
{
    const std::string path = Install("box.fbx");
    const std::shared_ptr<Vra::Model> first = Factory().GetModel(path);
    ASSERT_TRUE(first);
    ASSERT_TRUE(Vra::Engine::GetInstance()->GetFileWatcher()->IsThreadStarted());

    // The watcher compares last-write times: move it on, as a save would.
    const fs::path file = Game() / path;
    // Pushing the write time 5 s forward makes the watcher see a change without rewriting the
    // file.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    std::shared_ptr<Vra::Model> current = first;
    // Polls for up to 100 frames of 20 ms each, about 2 s. A reload is expected to appear only
    // once a frame has begun, and the loop stops as soon as the path yields a new object.
    for (int frame = 0; frame < 100 && current == first; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(Vra::Engine::GetInstance()->BeginFrame());
        Vra::Engine::GetInstance()->EndFrame();
        current = Factory().GetModel(path);
    }
    EXPECT_NE(current, first);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetMeshCount(), 1u);
}
