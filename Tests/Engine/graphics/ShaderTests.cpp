/*
 * Tests shader loading, the model shader's draws and the shape and line drawers against a running
 * engine frame. A shader pair loads only if both halves load; any layout callback decides the
 * input layout. ModelShaderTest builds, after the base fixture's SetUp, one triangle mesh and five
 * 1x1 textures. Its tests render them and read pixels, bound slots and context counters back.
 * ModelDrawerWithoutLambert starts its own engine from a cooked folder with one pixel shader
 * removed, and resets the process state afterwards.
 */
#include "EngineTestSupport.h"

#include "drawers/CustomShapeDrawer.h"
#include "drawers/LineDrawer.h"
#include "drawers/ModelDrawer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "graphics/ModelShader.h"
#include "graphics/Shader.h"
#include "graphics/SpriteShader.h"
#include "graphics/TextureResource.h"
#include "model/MeshData.h"
#include "ParamNames.h"

#include <string>

namespace
{
    using namespace EngineTestSupport;

    // Graphics dereferences the engine singleton's graphics engine without a check, so it needs
    // the engine started by the base fixture.
    class ShaderTest : public EngineFrameTest
    {
    protected:
        Vra::GraphicsEngine& Graphics() { return *Vra::Engine::GetInstance()->GetGraphicsEngine(); }
    };

    // A vertex and pixel shader path pair; in the table below exactly one of the two names a
    // missing object.
    struct LoadCase
    {
        const char* myVertexShader;
        const char* myPixelShader;
    };

    // gtest prints a parameter through this overload in failure messages, as "vertex with pixel".
    void PrintTo(const LoadCase& aCase, std::ostream* anOut)
    {
        *anOut << aCase.myVertexShader << " with " << aCase.myPixelShader;
    }

    class ShaderWithMissingObject : public ShaderTest, public ::testing::WithParamInterface<LoadCase> {};

    // A missing half must leave no partly loaded shader: the load fails, IsLoaded stays false and
    // Bind refuses.
    TEST_P(ShaderWithMissingObject, StaysUnloadedAndBindsNothing)
    {
        Vra::ModelShader shader;
        EXPECT_FALSE(shader.LoadShaders(GetParam().myVertexShader, GetParam().myPixelShader));
        EXPECT_FALSE(shader.IsLoaded());
        EXPECT_FALSE(shader.Bind());
    }

    // Each instance is named from both paths joined by a space and passed through
    // TestSupport::ParamName.
    INSTANTIATE_TEST_SUITE_P(Table, ShaderWithMissingObject, ::testing::Values(
        LoadCase{ "shaders/model_shader_VS", "shaders/no_such_PS" },
        LoadCase{ "shaders/no_such_VS", "shaders/model_shader_PS" }),
        [](const auto& anInfo) { return TestSupport::ParamName(std::string(anInfo.param.myVertexShader) + " " + anInfo.param.myPixelShader); });

    TEST_F(ShaderTest, ABaseShaderFeedsTheDefaultLayoutWhereASubclassBringsItsOwn)
    {
        // The sprite vertex shader reads its corner index as integers; the default layout feeds
        // that input as floats, so only the sprite shader's own layout fits.
        Vra::Shader base;
        EXPECT_FALSE(base.LoadShaders("shaders/instanced_sprite_shader_VS", "shaders/model_shader_vertex_color_textured_PS", {}));
        Vra::SpriteShader sprite;
        EXPECT_TRUE(sprite.LoadShaders("shaders/instanced_sprite_shader_VS", "shaders/model_shader_vertex_color_textured_PS"));
        ASSERT_TRUE(sprite.GetInputLayout());
        EXPECT_EQ(sprite.GetInputLayout()->GetAttributes().size(), 9u);

        // A vertex shader without inputs takes the default layout as it is.
        Vra::Shader fullscreen;
        // The default layout is created even with no vertex inputs, and Bind must then succeed.
        EXPECT_TRUE(fullscreen.LoadShaders("Shaders/PostprocessVS", "Shaders/PostprocessCopyPS", {}));
        EXPECT_TRUE(fullscreen.GetInputLayout());
        EXPECT_TRUE(fullscreen.Bind());
        // Bind sets the vertex shader cached under this path and selects a triangle list.
        EXPECT_EQ(Vra::DX11::Context->VSGetShader(), Vra::DX11::GetVertexShader("Shaders/PostprocessVS")->myShader);
        EXPECT_EQ(Vra::DX11::Context->IAGetPrimitiveTopology(), PrimitiveTopology::TriangleList);
    }

    // A callback takes over layout creation: the shader still loads, but holds no input layout of
    // its own.
    TEST_F(ShaderTest, ALayoutCallbackReplacesTheLayoutAndSeesTheBytecode)
    {
        Vra::Shader shader;
        std::string seen;
        EXPECT_TRUE(shader.LoadShaders("shaders/model_shader_VS", "shaders/model_shader_PS", [&](const std::string& aBytecode) { seen = aBytecode; }));
        EXPECT_TRUE(shader.IsLoaded());
        EXPECT_FALSE(shader.GetInputLayout());
        // The callback receives exactly the bytecode cached for the vertex shader.
        EXPECT_EQ(seen, Vra::DX11::GetVertexShader("shaders/model_shader_VS")->myBytecode);
    }

    // One triangle covering the screen, facing the camera, in screen-space pixels.
    class ModelShaderTest : public ShaderTest
    {
    protected:
        // The test triangle, white, every vertex following joint 1 alone.
        void UseTriangleOnJointOne()
        {
            // Only the vertex buffer is replaced; the vertex and index counts and the index buffer
            // from SetUp stay as they are.
            std::vector<Vra::ModelVertex> vertices(3);
            const float positions[3][2] = { { -10.0f, -10.0f }, { -10.0f, 300.0f }, { 300.0f, -10.0f } };
            for (int index = 0; index < 3; ++index)
            {
                vertices[index].myPosition[0] = positions[index][0];
                vertices[index].myPosition[1] = positions[index][1];
                vertices[index].myColors[0][0] = vertices[index].myColors[0][1] = vertices[index].myColors[0][2] = vertices[index].myColors[0][3] = 1.0f;
                // Bone index 1 with weight 1 in slot 0, so joint 1's matrix alone places each
                // vertex.
                vertices[index].myBones[0] = 1.0f;
                vertices[index].myWeights[0] = 1.0f;
            }
            myMesh.myVertexBuffer = MakeBuffer(vertices.data(), sizeof(Vra::ModelVertex) * 3, BIND_VERTEX_BUFFER);
        }

        void SetUp() override
        {
            ShaderTest::SetUp();
            // A fatal failure in the base SetUp may mean there is no device, so nothing is built.
            if (HasFatalFailure())
            {
                return;
            }
            // The same three corners as UseTriangleOnJointOne, so both meshes cover the same
            // pixels when unskinned.
            const float positions[3][2] = { { -10.0f, -10.0f }, { -10.0f, 300.0f }, { 300.0f, -10.0f } };
            std::vector<Vra::ModelVertex> vertices(3);
            for (int index = 0; index < 3; ++index)
            {
                vertices[index].myPosition[0] = positions[index][0];
                vertices[index].myPosition[1] = positions[index][1];
                // A constant normal, tangent and binormal per vertex give the triangle one flat
                // frame.
                vertices[index].myNormal[2] = -1.0f;
                vertices[index].myTangent[0] = 1.0f;
                vertices[index].myBinormal[1] = 1.0f;
                for (float& channel : vertices[index].myColors[0])
                {
                    channel = 1.0f;
                }
            }
            // Three indices draw the single triangle once.
            const std::uint32_t indices[3] = { 0, 1, 2 };
            myMesh.myVertexCount = 3;
            myMesh.myIndexCount = 3;
            myMesh.myVertexBuffer = MakeBuffer(vertices.data(), sizeof(Vra::ModelVertex) * 3, BIND_VERTEX_BUFFER);
            myMesh.myIndexBuffer = MakeBuffer(indices, sizeof(indices), BIND_INDEX_BUFFER);

            // sRGB albedo: the sRGB back buffer stores its bytes again where the light is white.
            myAlbedo.SetView(MakeTextureView(1, 1, { Rgba(255, 128, 0) }, Format::R8G8B8A8_UNORM_SRGB));
            // These textures use the default format, unlike the sRGB albedo above.
            myFlatNormal.SetView(MakeTextureView(1, 1, { Rgba(128, 128, 255) }));
            myMaterial.SetView(MakeTextureView(1, 1, { Rgba(255, 255, 0) }));
            myNoEffects.SetView(MakeTextureView(1, 1, { Rgba(0, 0, 0) }));
            // A value no other texture has, so a bound slot can be matched to this view.
            myOther.SetView(MakeTextureView(1, 1, { Rgba(1, 2, 3) }));
        }

        // An immutable buffer must be filled at creation, so the data is passed here. A failed
        // creation is only recorded as a non-fatal failure, and an empty reference comes back.
        static Ref<Buffer> MakeBuffer(const void* someData, std::uint32_t aSize, std::uint32_t aBinding)
        {
            BufferDesc description;
            description.myByteWidth = aSize;
            description.myUsage = Usage::Immutable;
            description.myBindFlags = aBinding;
            SubresourceData data{ someData, 0, 0 };
            Ref<Buffer> buffer;
            EXPECT_TRUE(SUCCEEDED(Vra::DX11::Device->CreateBuffer(description, &data, &buffer)));
            return buffer;
        }

        Vra::MeshData myMesh;
        Vra::TextureResource myAlbedo;
        Vra::TextureResource myFlatNormal;
        Vra::TextureResource myMaterial;
        Vra::TextureResource myNoEffects;
        Vra::TextureResource myOther;
    };

    TEST_F(ModelShaderTest, DrawsTheMeshLitByTheFrameDefaultLights)
    {
        Vra::ModelShader& shader = *Graphics().GetModelDrawer().GetDefaultShader();
        ASSERT_TRUE(shader.IsLoaded());
        Vra::TextureResource* textures[4] = { &myAlbedo, &myFlatNormal, &myMaterial, &myNoEffects };
        // Both the engine's counter and the context's counter are checked, so exactly one draw
        // call reaches the device.
        const std::uint32_t before = Vra::Engine::GetDrawCallCount();
        Vra::DX11::Context->ResetCounters();
        shader.Render(textures, myMesh, Vra::Matrix4x4(), nullptr);

        EXPECT_EQ(Vra::Engine::GetDrawCallCount() - before, 1u);
        EXPECT_EQ(Vra::DX11::Context->GetCounters().myDrawCalls, 1u);
        // The static shader binds the joint buffer too, at its full 8192 bytes.
        const Ref<Buffer> joints = Vra::DX11::Context->VSGetConstantBuffer(Vra::ModelShader::JOINT_BUFFER_SLOT);
        ASSERT_TRUE(joints) << "the joint buffer is bound even without joints";
        EXPECT_EQ(joints->GetDesc().myByteWidth, 8192u);
        ASSERT_TRUE(Vra::DX11::Context->VSGetConstantBuffer(Vra::ModelShader::OBJECT_BUFFER_SLOT));
        // The vertex and pixel stages share one object constant buffer.
        EXPECT_EQ(Vra::DX11::Context->PSGetConstantBuffer(Vra::ModelShader::OBJECT_BUFFER_SLOT), Vra::DX11::Context->VSGetConstantBuffer(Vra::ModelShader::OBJECT_BUFFER_SLOT));

        // The frame's ambient light is white: the mesh shows its albedo.
        const Pixel pixel = Image(BackBufferTexture()).At(5, 60);
        EXPECT_NEAR(pixel.r, 255, 2);
        // Green gets a wider tolerance than red and blue.
        EXPECT_NEAR(pixel.g, 128, 3);
        EXPECT_NEAR(pixel.b, 0, 2);
    }

    TEST_F(ModelShaderTest, BindsTheTextureSlotsUpToTheFirstEmptyOne)
    {
        // Slots 2 to 4 are filled with a sentinel first, so any slot that Render leaves alone is
        // visible.
        const Ref<ShaderResourceView> sentinel = MakeTextureView(1, 1, { Rgba(9, 9, 9) });
        const Ref<ShaderResourceView> before[3] = { sentinel, sentinel, sentinel };
        Vra::DX11::Context->PSSetShaderResources(2, 3, before);

        // Entry 0 goes to slot 1. The null at entry 1 ends the binding, so myOther in entry 2 is
        // never bound and slots 2 and 3 keep the sentinel.
        Vra::TextureResource* textures[4] = { &myAlbedo, nullptr, &myOther, nullptr };
        Graphics().GetModelDrawer().GetDefaultShader()->Render(textures, myMesh, Vra::Matrix4x4(), nullptr);

        EXPECT_EQ(Vra::DX11::Context->PSGetShaderResource(1), myAlbedo.mySRV);
        EXPECT_EQ(Vra::DX11::Context->PSGetShaderResource(2), sentinel);
        EXPECT_EQ(Vra::DX11::Context->PSGetShaderResource(3), sentinel);
    }

    // The textures are bound before the loaded check, so slot 1 changes even though the draw count
    // does not.
    TEST_F(ModelShaderTest, AnUnloadedShaderBindsItsTexturesButDrawsNothing)
    {
        Vra::ModelShader unloaded;
        Vra::TextureResource* textures[4] = { &myOther, nullptr, nullptr, nullptr };
        const std::uint32_t before = Vra::Engine::GetDrawCallCount();
        unloaded.Render(textures, myMesh, Vra::Matrix4x4(), nullptr);
        EXPECT_EQ(Vra::Engine::GetDrawCallCount(), before);
        EXPECT_EQ(Vra::DX11::Context->PSGetShaderResource(1), myOther.mySRV);
    }

    TEST_F(ModelShaderTest, TheSkinningShaderMovesVerticesByTheirJoints)
    {
        // Every vertex follows joint 1, which moves the triangle off the left half of the screen.
        UseTriangleOnJointOne();
        std::vector<Vra::Matrix4x4> joints(Vra::ModelShader::MAX_JOINTS);
        // One element of joint 1 is set to 1000; pixel (5, 60) then loses the red albedo (r is 0).
        // Resetting joint 1 to identity brings r back to about 255.
        joints[1](4, 1) = 1000.0f;

        Vra::TextureResource* textures[4] = { &myAlbedo, &myFlatNormal, &myMaterial, &myNoEffects };
        Graphics().GetModelDrawer().GetAnimatedShader()->Render(textures, myMesh, Vra::Matrix4x4(), joints.data());
        const Pixel moved = Image(BackBufferTexture()).At(5, 60);
        EXPECT_EQ(moved.r, 0);

        joints[1] = Vra::Matrix4x4();
        Graphics().GetModelDrawer().GetAnimatedShader()->Render(textures, myMesh, Vra::Matrix4x4(), joints.data());
        EXPECT_NEAR(Image(BackBufferTexture()).At(5, 60).r, 255, 2);
    }

    // Only a skinned draw sends joints, and only as many as its skeleton has; the vertices still
    // follow them.
    TEST_F(ModelShaderTest, SendsOnlyTheJointsInUse)
    {
        UseTriangleOnJointOne();
        std::vector<Vra::Matrix4x4> joints(Vra::ModelShader::MAX_JOINTS);
        joints[1](4, 1) = 1000.0f;
        Vra::TextureResource* textures[4] = { &myAlbedo, &myFlatNormal, &myMaterial, &myNoEffects };
        Vra::ModelShader& skinning = *Graphics().GetModelDrawer().GetAnimatedShader();

        // Clears the counters, draws with the given joint count, and returns how many buffer bytes
        // were uploaded.
        const auto bytesSent = [&](std::uint32_t aJointCount) {
            Vra::DX11::Context->ResetCounters();
            skinning.Render(textures, myMesh, Vra::Matrix4x4(), joints.data(), aJointCount);
            return Vra::DX11::Context->GetCounters().myBufferBytesSent;
        };
        // The first draw also sends the frame's constants, once.
        bytesSent(2);
        const std::uint64_t withTwo = bytesSent(2);
        EXPECT_EQ(Image(BackBufferTexture()).At(5, 60).r, 0) << "joint 1 moved the triangle away";
        const std::uint64_t withAll = bytesSent(Vra::ModelShader::MAX_JOINTS);
        // The only difference between the two draws is the joint count, so the extra bytes are
        // exactly the extra matrices.
        EXPECT_EQ(withAll - withTwo, (Vra::ModelShader::MAX_JOINTS - 2) * sizeof(Vra::Matrix4x4));

        // A static draw maps the object buffer alone.
        Vra::DX11::Context->ResetCounters();
        Graphics().GetModelDrawer().GetDefaultShader()->Render(textures, myMesh, Vra::Matrix4x4(), nullptr);
        // A static draw maps only its object buffer once, and sends less than one joint buffer's
        // size.
        EXPECT_EQ(Vra::DX11::Context->GetCounters().myMaps, 1u);
        EXPECT_LT(Vra::DX11::Context->GetCounters().myBufferBytesSent, Vra::ModelShader::JOINT_BUFFER_SIZE);
    }

    class ModelDrawerWithoutLambert : public ::testing::Test
    {
    protected:
        // Each test starts its own engine, so TearDown resets the process state to keep it from
        // reaching later tests.
        void TearDown() override { ResetProcessState(); }
    };

    TEST_F(ModelDrawerWithoutLambert, StopsAtTheFirstShaderThatFailsToLoad)
    {
        EngineFolder probe;
        // A probe folder locates the cooked assets; the copy leaves out only the Lambert pixel
        // shader.
        const fs::path cooked = CopyCookedFolderWithout(probe.GetRoot() / "cooked", { "Shaders/LambertModelShaderPS" });
        EngineFolder folder(cooked);
        folder.Load();
        ASSERT_TRUE(Vra::Engine::Start()) << "the model drawer's result does not fail the start";

        // A fresh drawer, separate from the one the engine built, so its Init result can be
        // checked directly.
        Vra::ModelDrawer drawer;
        EXPECT_FALSE(drawer.Init());
        ASSERT_NE(drawer.GetDefaultShader(), nullptr);
        ASSERT_NE(drawer.GetAnimatedShader(), nullptr);
        EXPECT_TRUE(drawer.GetDefaultShader()->IsLoaded());
        EXPECT_TRUE(drawer.GetAnimatedShader()->IsLoaded());
        // The Lambert shader object exists but failed to load; every shader after it is never
        // created and stays null. Init stops at the first failure.
        ASSERT_NE(drawer.GetLambertShader(), nullptr);
        EXPECT_FALSE(drawer.GetLambertShader()->IsLoaded());
        EXPECT_EQ(drawer.GetAnimatedLambertShader(), nullptr);
        EXPECT_EQ(drawer.GetPbrShader(), nullptr);
        EXPECT_EQ(drawer.GetAnimatedPbrShader(), nullptr);
    }

    TEST_F(ShaderTest, ShapeAndLineDrawersHoldTheirResources)
    {
        const Vra::CustomShapeDrawer& shapes = *Graphics().GetCustomShapeDrawer();
        EXPECT_TRUE(shapes.IsLoaded());
        // The vertex buffer holds the maximum count at 36 bytes per vertex: 69984 × 36 = 2,519,424
        // bytes.
        EXPECT_EQ(shapes.GetMaxVertexCount(), 69984u);
        ASSERT_TRUE(shapes.GetVertexBuffer());
        EXPECT_EQ(shapes.GetVertexBuffer()->GetDesc().myByteWidth, 69984u * 36u);
        ASSERT_TRUE(shapes.GetConstantBuffer());
        EXPECT_EQ(shapes.GetConstantBuffer()->GetDesc().myByteWidth, 64u);
        EXPECT_EQ(shapes.GetInputLayout()->GetAttributes().size(), 3u);

        const Vra::LineDrawer& lines = *Graphics().GetLineDrawer();
        EXPECT_TRUE(lines.IsLoaded());
        ASSERT_TRUE(lines.GetVertexBuffer());
        // The line drawer's vertex buffer is a fixed 72000 bytes.
        EXPECT_EQ(lines.GetVertexBuffer()->GetDesc().myByteWidth, 72000u);
        // The first two line points share x = -0.5 and have opposite y, 0.5 and -0.5.
        EXPECT_FLOAT_EQ(lines.GetLinePoints()[0].myPosition[0], -0.5f);
        EXPECT_FLOAT_EQ(lines.GetLinePoints()[0].myPosition[1], 0.5f);
        EXPECT_FLOAT_EQ(lines.GetLinePoints()[1].myPosition[0], -0.5f);
        EXPECT_FLOAT_EQ(lines.GetLinePoints()[1].myPosition[1], -0.5f);
        EXPECT_FLOAT_EQ(lines.GetLinePoints()[1].myPosition[2], 0.0f);
    }
}
