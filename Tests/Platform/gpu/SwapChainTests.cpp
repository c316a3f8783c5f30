/*
 * Tests the GPU layer's swap chain and factory against real windows made through the platform
 * window API. A swap chain is created together with a device and a context for a window. Its one
 * back buffer takes the window's size, is cleared through a render target view, presented, read
 * back, and rebuilt after a resize. The factory tests check the single adapter it lists. They also
 * follow the adapter's probe context, which the first device made for that adapter takes, and
 * which is released with the factory when no device takes it.
 */
#include "GpuTestSupport.h"

#include "gpu/Factory.h"
#include "gpu/impl/GlContext.h"
#include "window/impl/SdlWindow.h"
#include "window/Window.h"

using namespace Platform::Gpu;

namespace
{
    // Forwards every message to the default handling, so the test windows react to nothing on
    // their own.
    Platform::LResult PlainProcedure(Platform::WindowHandle aWindow, std::uint32_t aMessage, Platform::WParam aWParam, Platform::LParam aLParam)
    {
        return Platform::DefWindowProc(aWindow, aMessage, aWParam, aLParam);
    }

    // Registers the class under one fixed name on each call and ignores the result, so a repeated
    // registration does not stop window creation. The window is created at 0,0 with the given
    // size, and the result is null on failure, which callers assert.
    Platform::WindowHandle MakeWindow(int aWidth, int aHeight)
    {
        Platform::WindowClass windowClass;
        windowClass.myProcedure = PlainProcedure;
        windowClass.myClassName = "SwapChainTestWindow";
        Platform::RegisterClassEx(windowClass);
        return Platform::CreateWindowEx(0, "SwapChainTestWindow", "", Platform::WS_OVERLAPPEDWINDOW, 0, 0, aWidth, aHeight, nullptr, nullptr, nullptr, nullptr);
    }
}

TEST(SwapChain, BufferTakesTheClientSizeAndFollowsAResize)
{
    Platform::WindowHandle window = MakeWindow(96, 64);
    ASSERT_NE(window, nullptr);
    SwapChainDesc desc;
    desc.myOutputWindow = window;
    Ref<SwapChain> swapChain;
    Ref<Device> device;
    Ref<DeviceContext> context;
    // A null adapter, with only the output window set and every other field of the description
    // left at its default.
    ASSERT_TRUE(SUCCEEDED(CreateDeviceAndSwapChain(nullptr, desc, &swapChain, &device, &context)));

    Ref<Texture2D> buffer;
    ASSERT_TRUE(SUCCEEDED(swapChain->GetBuffer(0, &buffer)));
    EXPECT_EQ(buffer->GetDesc().myWidth, 96u);
    EXPECT_EQ(buffer->GetDesc().myHeight, 64u);
    EXPECT_EQ(buffer->GetDesc().myFormat, Format::B8G8R8A8_UNORM);
    // Only buffer 0 exists, so index 1 gives InvalidArgument rather than a second buffer.
    EXPECT_EQ(swapChain->GetBuffer(1, &buffer), Result::InvalidArgument);

    Ref<RenderTargetView> view;
    ASSERT_TRUE(SUCCEEDED(device->CreateRenderTargetView(buffer, nullptr, &view)));
    const float color[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    context->ClearRenderTargetView(view, color);
    EXPECT_TRUE(SUCCEEDED(swapChain->Present(0, 0)));
    // The clear colour {0, 0, 1, 1} is blue; in B8G8R8A8 the first byte is blue, so 1.0 reads back
    // as 255.
    EXPECT_EQ(GpuTestSupport::ReadBack(*device, buffer)[0], 255) << "blue comes first in the buffer's bytes";

    // Shrinks the window to 50 by 40 without moving it; the buffer keeps its old size until
    // ResizeBuffers runs.
    Platform::SetWindowPos(window, nullptr, 0, 0, 50, 40, Platform::SWP_NOMOVE);
    // The view and the buffer are dropped before ResizeBuffers, so no reference to the old buffer
    // is held while it is rebuilt.
    view.reset();
    buffer.reset();
    // Zero sizes and UNKNOWN format; the rebuilt buffer must come out 50 by 40, the window's new
    // size.
    ASSERT_TRUE(SUCCEEDED(swapChain->ResizeBuffers(0, 0, 0, Format::UNKNOWN, 0)));
    ASSERT_TRUE(SUCCEEDED(swapChain->GetBuffer(0, &buffer)));
    EXPECT_EQ(buffer->GetDesc().myWidth, 50u);
    EXPECT_EQ(buffer->GetDesc().myHeight, 40u);
    // Only the single Present above is counted; the resize adds nothing.
    EXPECT_EQ(swapChain->GetPresentCount(), 1u);

    buffer.reset();
    swapChain.reset();
    context.reset();
    device.reset();
    Platform::DestroyWindow(window);
}

TEST(SwapChain, WindowWithoutOneFails)
{
    SwapChainDesc desc;
    Ref<SwapChain> swapChain;
    // The description names no output window, and the device and context outputs are null, so only
    // the swap chain is asked for.
    EXPECT_EQ(CreateDeviceAndSwapChain(nullptr, desc, &swapChain, nullptr, nullptr), Result::InvalidArgument);
}

TEST(Factory, OffersTheGlRendererAsTheOnlyAdapter)
{
    Ref<Factory> factory;
    ASSERT_TRUE(SUCCEEDED(Factory::Create(&factory)));
    Ref<Adapter> adapter;
    ASSERT_TRUE(SUCCEEDED(factory->EnumAdapters(0, &adapter)));
    AdapterDesc desc;
    ASSERT_TRUE(SUCCEEDED(adapter->GetDesc(&desc)));
    EXPECT_FALSE(desc.myDescription.empty());
    // Index 1 is past the only adapter and gives NotFound, not InvalidArgument.
    EXPECT_EQ(factory->EnumAdapters(1, &adapter), Result::NotFound);
}

// The first device made for the factory's adapter works in the context the factory asked the
// driver through; the next one gets a context of its own, and both draw.
TEST(Factory, TheFirstDeviceForItsAdapterTakesTheFactorysContext)
{
    Ref<Factory> factory;
    ASSERT_TRUE(SUCCEEDED(Factory::Create(&factory)));
    Ref<Adapter> adapter;
    ASSERT_TRUE(SUCCEEDED(factory->EnumAdapters(0, &adapter)));
    // The adapter already holds a probe context from the factory before any device exists.
    ASSERT_TRUE(adapter->GetProbeContext());

    Platform::WindowHandle windows[2] = {MakeWindow(32, 16), MakeWindow(16, 8)};
    Ref<SwapChain> swapChains[2];
    Ref<Device> devices[2];
    Ref<DeviceContext> contexts[2];
    for (int index = 0; index < 2; ++index)
    {
        ASSERT_NE(windows[index], nullptr);
        SwapChainDesc desc;
        desc.myOutputWindow = windows[index];
        // Both devices are made on the same adapter, so the second one meets a probe context the
        // first has already taken.
        ASSERT_TRUE(SUCCEEDED(CreateDeviceAndSwapChain(adapter.get(), desc, &swapChains[index], &devices[index], &contexts[index])));
        // Taken by the first device: nothing is left for anyone else.
        SDL_GLContext left = adapter->GetProbeContext()->TakeFor(Platform::impl::GetSdlWindow(windows[index]));
        // On the second pass this checks the context is still gone after another device was made.
        EXPECT_EQ(left, nullptr) << "after device " << index;
        if (left != nullptr)
        {
            // A context handed out here would belong to the test, so it is deleted so that the
            // failure does not leak it.
            SDL_GL_DeleteContext(left);
        }
    }
    for (int index = 0; index < 2; ++index)
    {
        Ref<Texture2D> buffer;
        ASSERT_TRUE(SUCCEEDED(swapChains[index]->GetBuffer(0, &buffer)));
        Ref<RenderTargetView> view;
        ASSERT_TRUE(SUCCEEDED(devices[index]->CreateRenderTargetView(buffer, nullptr, &view)));
        // Device 0 clears to red, device 1 to blue; in B8G8R8A8, byte 0 is blue and byte 2 is red,
        // so each device's colour shows only in its own buffer.
        const float color[4] = {index == 0 ? 1.0f : 0.0f, 0.0f, index == 0 ? 0.0f : 1.0f, 1.0f};
        contexts[index]->ClearRenderTargetView(view, color);
        EXPECT_TRUE(SUCCEEDED(swapChains[index]->Present(0, 0)));
        const auto bytes = GpuTestSupport::ReadBack(*devices[index], buffer);
        EXPECT_EQ(bytes[0], index == 0 ? 0 : 255) << "device " << index;
        EXPECT_EQ(bytes[2], index == 0 ? 255 : 0) << "device " << index;
    }
    // Torn down in reverse order, second device first, each swap chain before its context and
    // device, then its window.
    for (int index = 1; index >= 0; --index)
    {
        swapChains[index].reset();
        contexts[index].reset();
        devices[index].reset();
        Platform::DestroyWindow(windows[index]);
    }
}

// A factory whose context no device took lets it go with its last holder.
TEST(Factory, AnUntakenContextGoesWithTheFactory)
{
    Ref<Factory> factory;
    ASSERT_TRUE(SUCCEEDED(Factory::Create(&factory)));
    // A weak pointer watches the probe context without keeping it alive.
    std::weak_ptr<Platform::Gpu::impl::ProbeContext> probe;
    {
        Ref<Adapter> adapter;
        ASSERT_TRUE(SUCCEEDED(factory->EnumAdapters(0, &adapter)));
        probe = adapter->GetProbeContext();
    }
    // The adapter is gone, yet the context lives on while the factory is held.
    EXPECT_FALSE(probe.expired());
    factory.reset();
    EXPECT_TRUE(probe.expired());
}

