/*
 * Builds the GPU factory by probing the GL driver. It makes a hidden window and context, describes
 * the renderer into the single adapter, detaches that context, and restores whatever context the
 * caller had current. The probe context is kept by the factory and passed to each adapter
 * EnumAdapters creates. This lets a later device reuse it instead of making another.
 */
#include "gpu/Factory.h"

#include "gpu/impl/GlContext.h"

#include <epoxy/gl.h>

namespace Platform::Gpu
{
    namespace
    {
        // These enum values come from the NVX and ATI memory-info extensions; glGetIntegerv
        // reports them in kilobytes.
        constexpr GLenum GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX = 0x9047;
        constexpr GLenum VBO_FREE_MEMORY_ATI = 0x87FB;

        // Picks the vendor id from substrings checked in this order. An empty or unmatched vendor
        // string gives 0.
        uint32_t VendorIdOf(const std::string& aVendor)
        {
            if (aVendor.find("NVIDIA") != std::string::npos)
            {
                return 0x10DE;
            }
            if (aVendor.find("ATI") != std::string::npos || aVendor.find("AMD") != std::string::npos)
            {
                return 0x1002;
            }
            if (aVendor.find("Intel") != std::string::npos)
            {
                return 0x8086;
            }
            return 0;
        }

        AdapterDesc DescribeCurrentRenderer()
        {
            AdapterDesc desc;
            const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            const auto* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
            desc.myDescription = renderer ? renderer : "";
            desc.myVendorId = VendorIdOf(vendor ? vendor : "");
            // Four zeroed slots let the ATI query write its four values. Only the first slot is
            // used, and it stays 0 when neither extension is present.
            GLint kilobytes[4] = {};
            if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
            {
                glGetIntegerv(GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, kilobytes);
            }
            else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
            {
                glGetIntegerv(VBO_FREE_MEMORY_ATI, kilobytes);
            }
            // Converts kilobytes to bytes: 2,097,152 KB gives 2,147,483,648 bytes. The 64-bit cast
            // comes before the multiply.
            desc.myDedicatedVideoMemory = static_cast<uint64_t>(kilobytes[0]) * 1024;
            return desc;
        }
    }

    Result Adapter::GetDesc(AdapterDesc* aDesc) const
    {
        if (aDesc == nullptr)
        {
            return Result::InvalidArgument;
        }
        *aDesc = myDesc;
        return Result::Ok;
    }

    Result Factory::Create(Ref<Factory>* aFactory)
    {
        if (aFactory == nullptr)
        {
            return Result::InvalidArgument;
        }
        // The caller's current window and context are saved so the probe leaves them as found.
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        SDL_Window* window = impl::CreateHiddenWindow();
        if (window == nullptr)
        {
            return Result::Fail;
        }
        SDL_GLContext context = impl::CreateGlContext(window);
        if (context == nullptr)
        {
            // On failure the hidden window is destroyed and the caller's context restored; there
            // is no context to keep.
            SDL_DestroyWindow(window);
            if (previousContext != nullptr)
            {
                SDL_GL_MakeCurrent(previousWindow, previousContext);
            }
            return Result::Fail;
        }
        std::vector<AdapterDesc> adapters{DescribeCurrentRenderer()};
        // Detaches the probe context from its window so it can later be made current elsewhere.
        SDL_GL_MakeCurrent(window, nullptr);
        if (previousContext != nullptr)
        {
            SDL_GL_MakeCurrent(previousWindow, previousContext);
        }
        *aFactory = std::make_shared<Factory>(std::move(adapters), std::make_shared<impl::ProbeContext>(window, context));
        return Result::Ok;
    }

    Result Factory::EnumAdapters(uint32_t anIndex, Ref<Adapter>* anAdapter) const
    {
        // The index is checked before the pointer, so an index past the end gives NotFound even
        // with a null pointer.
        if (anIndex >= myAdapters.size())
        {
            return Result::NotFound;
        }
        if (anAdapter == nullptr)
        {
            return Result::InvalidArgument;
        }
        *anAdapter = std::make_shared<Adapter>(myAdapters[anIndex], myProbe);
        return Result::Ok;
    }
}
