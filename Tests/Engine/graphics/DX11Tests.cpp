/*
 * Tests the DX11 layer: how an adapter is chosen from a factory's list, sRGB conversion of
 * colours, and, on a GraphicsTest fixture with a 64 by 48 window, the published back buffer and
 * depth targets, frame clearing and present, resizing, the shader cache and the engine's shader
 * pairs. DX11 keeps its device, context, swap chain and targets in static members, so the tests
 * read them through Vra::DX11 rather than through the fixture's device object. Only one DX11 may
 * exist at a time.
 */
#include "GraphicsFixture.h"
#include "LogRecorder.h"

#include "AssertionCatcher.h"
#include "gpu/Factory.h"
#include "gpu/SwapChain.h"

#include <thread>

using GraphicsFixture::GraphicsTest;
using namespace Platform::Gpu;

namespace
{
    std::string ChosenDescription(std::vector<AdapterDesc> someAdapters)
    {
        const Factory factory(std::move(someAdapters));
        const Ref<Adapter> adapter = Vra::DX11::ChooseAdapter(&factory);
        if (!adapter)
        {
            return "<none>";
        }
        AdapterDesc desc;
        adapter->GetDesc(&desc);
        return desc.myDescription;
    }

    // The adapter memory sizes in the table are written in mebibytes.
    constexpr uint64_t MIB = 1024 * 1024;
}

TEST(AdapterChoice, NamedAdapterWithMostMemoryWinsElseTheFirst)
{
    struct Case
    {
        const char* myName;
        std::vector<AdapterDesc> myAdapters;
        const char* myChosen;
    };
    // Each row lists adapters in factory order and the description expected to win. A named vendor
    // with more memory beats the first adapter. With no named one, or when the named one has no
    // memory, the first adapter stays. The match on the name is case-sensitive.
    const Case cases[] = {
        {"integrated first, NVIDIA second", {{"Intel UHD", 0, 128 * MIB}, {"NVIDIA GeForce", 0, 4096 * MIB}}, "NVIDIA GeForce"},
        {"neither named", {{"Intel UHD", 0, 128 * MIB}, {"Software", 0, 8192 * MIB}}, "Intel UHD"},
        {"the larger named one", {{"ATI Radeon", 0, 2048 * MIB}, {"NVIDIA GeForce", 0, 1024 * MIB}}, "ATI Radeon"},
        {"a named one without memory is never better", {{"Basic", 0, 0}, {"NVIDIA Old", 0, 0}}, "Basic"},
        {"the name is case-sensitive", {{"Basic", 0, 0}, {"nvidia lowercase", 0, 4096 * MIB}}, "Basic"},
        {"one adapter", {{"llvmpipe", 0, 0}}, "llvmpipe"},
        {"no adapters", {}, "<none>"},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(ChosenDescription(testCase.myAdapters), testCase.myChosen) << testCase.myName;
    }
    // A null factory yields no adapter.
    EXPECT_EQ(Vra::DX11::ChooseAdapter(nullptr), nullptr);
}

TEST(SrgbConversion, HalfGreyBecomesAboutAFifth)
{
    const Vra::Color linear = Vra::SrgbToLinear({0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(linear.r, 0.214f, 0.001f);
    EXPECT_NEAR(linear.b, 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(linear.a, 0.5f);
    // 0.02 is below the knee, so it is only divided by 12.92, and 1.0 stays 1.0.
    EXPECT_FLOAT_EQ(Vra::SrgbToLinear({0.02f, 1.0f, 0.0f, 1.0f}).r, 0.02f / 12.92f);
    EXPECT_FLOAT_EQ(Vra::SrgbToLinear({0.02f, 1.0f, 0.0f, 1.0f}).g, 1.0f);
}

TEST_F(GraphicsTest, InitPublishesTargetsOfTheClientSize)
{
    ASSERT_NE(Vra::DX11::BackBuffer, nullptr);
    ASSERT_NE(Vra::DX11::Depth, nullptr);
    EXPECT_EQ(Vra::DX11::GetBackBufferSize(), (Vra::Vector2<std::uint32_t>{64, 48}));
    EXPECT_EQ(Vra::DX11::Depth->GetSize(), (Vra::Vector2<std::uint32_t>{64, 48}));
    // The back buffer's view uses an sRGB format, so linear colours written to it are encoded on
    // store.
    EXPECT_EQ(Vra::DX11::BackBuffer->GetRenderTargetView()->GetDesc().myFormat, Format::B8G8R8A8_UNORM_SRGB);
    // Init leaves the depth buffer bound, unlike BeginFrame, which starts the frame without depth.
    EXPECT_EQ(Vra::DX11::Context->OMGetDepthStencilView(), Vra::DX11::Depth->GetDepthStencilView());
    EXPECT_TRUE(Vra::DX11::IsOnMainThread());
    bool onOtherThread = true;
    // IsOnMainThread is true only on the thread that created the device, which is checked here
    // from a fresh thread.
    std::thread([&] { onOtherThread = Vra::DX11::IsOnMainThread(); }).join();
    EXPECT_FALSE(onOtherThread);
}

TEST_F(GraphicsTest, BeginFrameClearsToTheLinearisedColourStoredThroughSrgb)
{
    myDevice->BeginFrame({0.5f, 0.5f, 0.5f, 0.5f});
    const std::vector<std::uint8_t> bytes = BackBufferBytes();
    // Four bytes for each of the 64 by 48 pixels.
    ASSERT_EQ(bytes.size(), 64u * 48u * 4u);
    // Checks both the first and the last pixel, so the whole target must be cleared, not just its
    // start.
    for (const std::size_t pixel : {std::size_t{0}, std::size_t{64 * 48 - 1}})
    {
        // The colour channels go from 0.5 to about 0.214 and back through sRGB, near 128; alpha is
        // stored without conversion, so its 0.5 is also about 128.
        EXPECT_NEAR(bytes[pixel * 4 + 0], 128, 1);
        EXPECT_NEAR(bytes[pixel * 4 + 1], 128, 1);
        EXPECT_NEAR(bytes[pixel * 4 + 2], 128, 1);
        EXPECT_NEAR(bytes[pixel * 4 + 3], 128, 1);
    }
    float depth = 0.0f;
    Ref<Texture2D> depthTexture = Vra::DX11::Depth->GetDepthStencilView()->GetTexture2D();
    std::memcpy(&depth, TestSupport::ReadBack(*Vra::DX11::Device, depthTexture, 0, Format::D32_FLOAT).data(), 4);
    // Depth is cleared to the far value 1.0.
    EXPECT_FLOAT_EQ(depth, 1.0f);
    EXPECT_EQ(Vra::DX11::Context->OMGetRenderTarget(0), Vra::DX11::BackBuffer->GetRenderTargetView());
    EXPECT_EQ(Vra::DX11::Context->OMGetDepthStencilView(), nullptr) << "the frame starts without depth";
    myDevice->EndFrame(false);
    // EndFrame presents once on the swap chain.
    EXPECT_EQ(Vra::DX11::SwapChain->GetPresentCount(), 1u);
}

TEST_F(GraphicsTest, ResizeFollowsTheWindow)
{
    Platform::SetWindowPos(myWindow.GetWindowHandle(), nullptr, 0, 0, 100, 70, Platform::SWP_NOMOVE);
    // Resize reads the new client size from the window and rebuilds both targets at that size.
    ASSERT_TRUE(myDevice->Resize());
    EXPECT_EQ(Vra::DX11::GetBackBufferSize(), (Vra::Vector2<std::uint32_t>{100, 70}));
    EXPECT_EQ(Vra::DX11::Depth->GetSize(), (Vra::Vector2<std::uint32_t>{100, 70}));
    // The rebuilt back buffer is bound again as render target 0.
    EXPECT_EQ(Vra::DX11::Context->OMGetRenderTarget(0), Vra::DX11::BackBuffer->GetRenderTargetView());
    myDevice->BeginFrame({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(BackBufferBytes().size(), 100u * 70u * 4u);
}

TEST_F(GraphicsTest, MissingShaderIsNotCachedAndLoadsOnceItExists)
{
    // Nothing is installed yet, so both lookups fail; the lookups after installing must then find
    // the files, which shows that the failure was not cached.
    EXPECT_EQ(Vra::DX11::GetPixelShader("Shaders/PostprocessCopyPS"), nullptr);
    EXPECT_EQ(Vra::DX11::GetVertexShader("Shaders/PostprocessVS"), nullptr);
    InstallShader("Shaders/PostprocessCopyPS");
    InstallShader("Shaders/PostprocessVS");

    const Ref<PixelShader> pixelShader = Vra::DX11::GetPixelShader("Shaders/PostprocessCopyPS");
    ASSERT_NE(pixelShader, nullptr);
    EXPECT_EQ(Vra::DX11::GetPixelShader("Shaders/PostprocessCopyPS"), pixelShader) << "the second request is served from the cache";
    const Vra::DX11::VertexShaderEntry* vertexShader = Vra::DX11::GetVertexShader("Shaders/PostprocessVS");
    ASSERT_NE(vertexShader, nullptr);
    EXPECT_FALSE(vertexShader->myBytecode.empty());
    EXPECT_EQ(Vra::DX11::GetVertexShader("Shaders/PostprocessVS"), vertexShader);

    // A file of the other stage is no shader of this one; an empty file none at all.
    EXPECT_EQ(Vra::DX11::GetVertexShader("Shaders/PostprocessCopyPS"), nullptr);
    // A name maps to cooked/<name>.cso, so this empty file is what "shaders/empty_PS" would load.
    myFolder.Write("cooked/shaders/empty_PS.cso");
    EXPECT_EQ(Vra::DX11::GetPixelShader("shaders/empty_PS"), nullptr);
}

TEST_F(GraphicsTest, EveryEngineShaderCompilesAndLinksWithItsPartner)
{
    // The pairs the drawers and passes bind together.
    const std::pair<const char*, const char*> pairs[] = {
        {"shaders/instanced_sprite_shader_VS", "shaders/model_shader_vertex_color_textured_PS"},
        {"shaders/model_shader_VS", "shaders/model_shader_PS"},
        {"shaders/animated_model_shader_VS", "shaders/model_shader_PS"},
        {"Shaders/PbrModelShaderVS", "Shaders/PbrModelShaderPS"},
        {"Shaders/AnimatedPbrModelShaderVS", "Shaders/LambertModelShaderPS"},
        {"shaders/custom_shape_VS", "shaders/custom_shape_PS"},
        {"shaders/lineshader_VS", "shaders/lineshader_PS"},
        {"Shaders/PostprocessVS", "Shaders/PostprocessCopyPS"},
        {"Shaders/PostprocessVS", "Shaders/PostprocessTonemapPS"},
        {"Shaders/PostprocessVS", "Shaders/PostprocessGaussianV_PS"},
        {"Shaders/PostprocessVS", "Shaders/PostprocessGaussianH_PS"},
        {"Shaders/PostprocessVS", "Shaders/PostprocessPixelate_PS"},
        {"Shaders/PostprocessVS", "Shaders/PostprocessFilmGrainPS"},
        {"Shaders/PostprocessVS", "Shaders/PostprocessVignettePS"},
    };
    DeviceContext& context = *Vra::DX11::Context;
    // Each pair is installed and looked up, then bound and drawn once; any logged line fails the
    // pair.
    for (const auto& [vertexName, pixelName] : pairs)
    {
        InstallShader(vertexName);
        InstallShader(pixelName);
        const Vra::DX11::VertexShaderEntry* vertexShader = Vra::DX11::GetVertexShader(vertexName);
        const Ref<PixelShader> pixelShader = Vra::DX11::GetPixelShader(pixelName);
        ASSERT_NE(vertexShader, nullptr) << vertexName;
        ASSERT_NE(pixelShader, nullptr) << pixelName;
        // A draw without vertices still links the pair; a failed link prints and draws nothing.
        context.VSSetShader(vertexShader->myShader);
        context.PSSetShader(pixelShader);
        context.IASetPrimitiveTopology(PrimitiveTopology::TriangleList);
        EXPECT_EQ(TestSupport::LinesLoggedBy([&] { context.Draw(3, 0); }), TestSupport::LoggedLines{}) << vertexName << " with " << pixelName;
    }
}

TEST_F(GraphicsTest, OnlyOneDeviceHolderAtATime)
{
    // A second DX11 made while the fixture's one exists trips this assertion in its constructor.
    EXPECT_EQ(TestSupport::FailedAssertion([] { Vra::DX11 second; }), "IsCreated == false");
}

TEST(DX11WithoutWindow, InitFailsOnAMissingWindow)
{
    Vra::WindowHandler noWindow;
    Vra::DX11 device;
    // A WindowHandler without a window makes Init fail and leaves no back buffer published.
    EXPECT_FALSE(device.Init(noWindow));
    EXPECT_EQ(Vra::DX11::BackBuffer, nullptr);
}
