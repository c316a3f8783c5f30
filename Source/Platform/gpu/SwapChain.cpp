/*
 * Presents a device's rendering into an SDL window, and creates devices and swap chains. A swap
 * chain owns one offscreen texture that serves as both render target and shader resource. Present
 * uploads that texture if needed, copies it flipped into the window's default framebuffer, swaps,
 * and then deletes the state's queued GL objects. ResizeBuffers replaces the texture and keeps the
 * old one when the new one cannot be made. CreateDeviceAndSwapChain reuses the adapter's probe
 * context when it has one, while CreateDevice makes its own hidden window.
 */
#include "gpu/SwapChain.h"

#include "gpu/Device.h"
#include "gpu/DeviceContext.h"
#include "gpu/Factory.h"
#include "gpu/impl/DeviceState.h"
#include "gpu/impl/GlContext.h"
#include "gpu/impl/GlFormat.h"
#include "window/impl/SdlWindow.h"

namespace Platform::Gpu
{
    namespace
    {
        // Width and height must already be non-zero; callers fill zeros from the drawable size
        // before calling.
        Result MakeBuffer(Device& aDevice, const SwapChainDesc& aDesc, Ref<Texture2D>* aBuffer)
        {
            Texture2DDesc desc;
            desc.myWidth = aDesc.myWidth;
            desc.myHeight = aDesc.myHeight;
            desc.myFormat = aDesc.myFormat;
            desc.myBindFlags = BIND_RENDER_TARGET | BIND_SHADER_RESOURCE;
            return aDevice.CreateTexture2D(desc, nullptr, aBuffer);
        }

        // Clamps each side to at least 1, so a zero-sized drawable still gives a valid buffer
        // size.
        void DrawableSize(SDL_Window* aWindow, uint32_t& aWidth, uint32_t& aHeight)
        {
            int width = 0;
            int height = 0;
            SDL_GL_GetDrawableSize(aWindow, &width, &height);
            aWidth = static_cast<uint32_t>(std::max(width, 1));
            aHeight = static_cast<uint32_t>(std::max(height, 1));
        }

        // Draws the buffer into the window's framebuffer upside down, with a program of the
        // layer's own; false when that cannot be (the caller blits instead). A flipping blit
        // costs Mesa's software rasteriser a general blit shader, built on the first frame and
        // slower to build than the whole rest of the main menu's first frame.
        bool DrawFlipped(impl::DeviceState& aState, Texture2D& aBuffer, uint32_t aWidth, uint32_t aHeight)
        {
            const impl::GlFormat format = impl::GetGlFormat(aBuffer.GetDesc().myFormat);
            // A fetch would decode sRGB and cannot read integer or multisampled buffers; the
            // blit copies those as they are.
            if (impl::Backend::GetTarget(aBuffer) != GL_TEXTURE_2D || format.myIsSrgb || format.myIsInteger || format.myIsDepth)
            {
                return false;
            }
            // A program name of 0 means the state has no present program, so the caller falls back
            // to the blit.
            const GLuint program = aState.GetPresentProgram();
            if (program == 0)
            {
                return false;
            }
            const auto& desc = aBuffer.GetDesc();
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glViewport(0, 0, static_cast<GLsizei>(aWidth), static_cast<GLsizei>(aHeight));
            glDisable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_STENCIL_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            glDisable(GL_DITHER);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glUseProgram(program);
            // Uniform location 0 receives the buffer's size followed by the window's size.
            glProgramUniform4i(program, 0, static_cast<GLint>(desc.myWidth), static_cast<GLint>(desc.myHeight), static_cast<GLint>(aWidth), static_cast<GLint>(aHeight));
            glBindTextureUnit(0, impl::Backend::GetName(aBuffer));
            glBindSampler(0, 0);
            // One triangle is drawn from an empty vertex array, so no vertex buffer is bound.
            glBindVertexArray(aState.myEmptyVertexArray);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // The next draw sets everything it reads again; dithering is left as GL starts.
            glEnable(GL_DITHER);
            return true;
        }

        // Fills whichever out-pointers are given. The context is read before the device is moved
        // out.
        Result Publish(Ref<Device> aDevice, Ref<Device>* aDeviceOut, Ref<DeviceContext>* aContextOut)
        {
            if (aContextOut)
            {
                *aContextOut = aDevice->GetImmediateContext();
            }
            if (aDeviceOut)
            {
                *aDeviceOut = std::move(aDevice);
            }
            return Result::Ok;
        }
    }

    SwapChain::SwapChain(Ref<Device> aDevice, const SwapChainDesc& aDesc, Ref<Texture2D> aBuffer)
        : myDevice(std::move(aDevice)), myDesc(aDesc), myBuffer(std::move(aBuffer))
    {
    }

    SwapChain::~SwapChain() = default;

    Result SwapChain::GetBuffer(uint32_t anIndex, Ref<Texture2D>* aBuffer) const
    {
        // Only buffer 0 exists.
        if (anIndex != 0 || aBuffer == nullptr || !myBuffer)
        {
            return Result::InvalidArgument;
        }
        *aBuffer = myBuffer;
        return Result::Ok;
    }

    Result SwapChain::GetDesc(SwapChainDesc* aDesc) const
    {
        if (aDesc == nullptr)
        {
            return Result::InvalidArgument;
        }
        *aDesc = myDesc;
        return Result::Ok;
    }

    Result SwapChain::Present(uint32_t aSyncInterval, uint32_t)
    {
        impl::DeviceState& state = *myDevice->GetState();
        // Makes the device's context current and realizes the buffer before it is read. Any
        // failure returns Fail without swapping.
        if (!state.MakeCurrent() || !myBuffer || !impl::Backend::Realize(*myBuffer))
        {
            return Result::Fail;
        }
        SDL_Window* window = Platform::impl::GetSdlWindow(myDesc.myOutputWindow);
        uint32_t width = 0;
        uint32_t height = 0;
        DrawableSize(window, width, height);
        // sRGB writes, scissor and the color mask are reset so the copy writes every pixel of the
        // window unchanged. sRGB writing is turned back on after the copy.
        glDisable(GL_FRAMEBUFFER_SRGB);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The buffer holds its top row first; the window shows its bottom row first.
        if (!DrawFlipped(state, *myBuffer, width, height))
        {
            const GLuint readFramebuffer = state.myReadFramebuffer;
            glNamedFramebufferTexture(readFramebuffer, GL_COLOR_ATTACHMENT0, impl::Backend::GetName(*myBuffer), 0);
            glNamedFramebufferReadBuffer(readFramebuffer, GL_COLOR_ATTACHMENT0);
            const auto& desc = myBuffer->GetDesc();
            // The destination rows run from height down to 0, which flips the image. The buffer is
            // stretched to the window with nearest filtering.
            glBlitNamedFramebuffer(readFramebuffer, 0, 0, 0, static_cast<GLint>(desc.myWidth), static_cast<GLint>(desc.myHeight), 0, static_cast<GLint>(height), static_cast<GLint>(width), 0,
                GL_COLOR_BUFFER_BIT, GL_NEAREST);
            // Detaches the texture from the read framebuffer once the blit is done.
            glNamedFramebufferTexture(readFramebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
        }
        glEnable(GL_FRAMEBUFFER_SRGB);
        // Any non-zero interval turns vsync on, so only 1 or 0 reaches SDL.
        SDL_GL_SetSwapInterval(aSyncInterval > 0 ? 1 : 0);
        SDL_GL_SwapWindow(window);
        // Queued deletions run only after the swap.
        state.DeleteQueued();
        ++myPresentCount;
        return Result::Ok;
    }

    Result SwapChain::ResizeBuffers(uint32_t aBufferCount, uint32_t aWidth, uint32_t aHeight, Format aFormat, uint32_t)
    {
        SwapChainDesc desc = myDesc;
        // A buffer count of 0 and a format of UNKNOWN keep the current values. A width or height
        // of 0 takes the window's drawable size.
        if (aBufferCount != 0)
        {
            desc.myBufferCount = aBufferCount;
        }
        if (aFormat != Format::UNKNOWN)
        {
            desc.myFormat = aFormat;
        }
        desc.myWidth = aWidth;
        desc.myHeight = aHeight;
        if (desc.myWidth == 0 || desc.myHeight == 0)
        {
            DrawableSize(Platform::impl::GetSdlWindow(desc.myOutputWindow), desc.myWidth, desc.myHeight);
        }
        Ref<Texture2D> buffer;
        if (const Result result = MakeBuffer(*myDevice, desc, &buffer); FAILED(result))
        {
            return result;
        }
        // The new buffer and description replace the old ones only after creation succeeds.
        myBuffer = std::move(buffer);
        myDesc = desc;
        return Result::Ok;
    }

    // The adapter is ignored; the device gets its own hidden window and a new context.
    Result CreateDevice(const Adapter*, Ref<Device>* aDevice, Ref<DeviceContext>* aContext)
    {
        SDL_Window* window = impl::CreateHiddenWindow();
        if (window == nullptr)
        {
            return Result::Fail;
        }
        SDL_GLContext context = impl::CreateGlContext(window);
        if (context == nullptr)
        {
            SDL_DestroyWindow(window);
            return Result::Fail;
        }
        auto state = std::make_shared<impl::DeviceState>(window, context, true);
        return Publish(std::make_shared<Device>(std::move(state)), aDevice, aContext);
    }

    Result CreateDeviceAndSwapChain(const Adapter* anAdapter, const SwapChainDesc& aDesc, Ref<SwapChain>* aSwapChain, Ref<Device>* aDevice, Ref<DeviceContext>* aContext)
    {
        SDL_Window* window = Platform::impl::GetSdlWindow(aDesc.myOutputWindow);
        if (window == nullptr || aSwapChain == nullptr)
        {
            return Result::InvalidArgument;
        }
        // The factory's probe context is reused for this window when the adapter carries one. A
        // null result falls through to creating a new context.
        SDL_GLContext context = anAdapter != nullptr && anAdapter->GetProbeContext() ? anAdapter->GetProbeContext()->TakeFor(window) : nullptr;
        if (context == nullptr)
        {
            context = impl::CreateGlContext(window);
        }
        if (context == nullptr)
        {
            return Result::Fail;
        }
        auto device = std::make_shared<Device>(std::make_shared<impl::DeviceState>(window, context, false));
        SwapChainDesc desc = aDesc;
        if (desc.myWidth == 0 || desc.myHeight == 0)
        {
            DrawableSize(window, desc.myWidth, desc.myHeight);
        }
        Ref<Texture2D> buffer;
        if (const Result result = MakeBuffer(*device, desc, &buffer); FAILED(result))
        {
            // On failure the device made here is dropped, and none of the out-pointers is written.
            return result;
        }
        *aSwapChain = std::make_shared<SwapChain>(device, desc, std::move(buffer));
        return Publish(std::move(device), aDevice, aContext);
    }
}
