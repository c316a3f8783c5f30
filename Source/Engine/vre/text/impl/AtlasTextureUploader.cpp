/*
 * Uploads a vector of packed 32-bit RGBA pixels as a texture with a full mip chain built on the
 * CPU. It returns a shader resource view over that texture, or null on any failure. The square
 * overload forwards to the rectangular one, and the context is not used.
 */
#include "text/impl/AtlasTextureUploader.h"

#include "gpu/Device.h"
#include "gpu/DeviceContext.h"

#include <algorithm>

namespace Vra::impl
{
    namespace Gpu = Platform::Gpu;

    Gpu::Ref<Gpu::ShaderResourceView> AtlasTextureUploader::Upload(Gpu::Device& aDevice, Gpu::DeviceContext& aContext,
                                                                   const std::vector<uint32_t>& somePixels, uint32_t aSize)
    {
        return Upload(aDevice, aContext, somePixels, aSize, aSize);
    }

    Gpu::Ref<Gpu::ShaderResourceView> AtlasTextureUploader::Upload(Gpu::Device& aDevice, Gpu::DeviceContext& /*aContext*/,
                                                                   const std::vector<uint32_t>& somePixels, uint32_t aWidth, uint32_t aHeight)
    {
        // The pixel count must match exactly: a 4 x 3 upload needs 12 pixels.
        if (aWidth == 0 || aHeight == 0 || somePixels.size() != static_cast<size_t>(aWidth) * aHeight)
        {
            return nullptr;
        }
        Gpu::Texture2DDesc description;
        description.myWidth = aWidth;
        description.myHeight = aHeight;
        description.myMipLevels = 0; // the full chain, so scaled-down text stays smooth
        description.myArraySize = 1;
        description.myFormat = Gpu::Format::R8G8B8A8_UNORM;
        description.mySampleDesc = { 1, 0 };
        description.myUsage = Gpu::Usage::Default;
        description.myBindFlags = Gpu::BIND_SHADER_RESOURCE | Gpu::BIND_RENDER_TARGET;
        description.myMiscFlags = Gpu::RESOURCE_MISC_GENERATE_MIPS;

        // The chain is made here, by the same 2 x 2 box filter the context's GenerateMips applies:
        // the software renderer would compile a blit program of its own for it, which costs a
        // start-up far more than the halving does.
        std::vector<std::vector<uint32_t>> levels;
        // Level 0 points straight at the caller's pixels, and each row pitch is the level's width
        // times four bytes. levels owns the smaller images until the texture is created. When
        // levels grows, moving an inner vector keeps its buffer, so the pointers stored here stay
        // valid.
        std::vector<Gpu::SubresourceData> initialData{{somePixels.data(), aWidth * static_cast<uint32_t>(sizeof(uint32_t)), 0}};
        const uint32_t* above = somePixels.data();
        // Each level halves both sides, down to one texel on each.
        for (uint32_t aboveWidth = aWidth, aboveHeight = aHeight; aboveWidth > 1 || aboveHeight > 1;)
        {
            // Example: 64 x 16 gives 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1, seven levels
            // in all with the base.
            const uint32_t width = std::max(aboveWidth / 2, 1u);
            const uint32_t height = std::max(aboveHeight / 2, 1u);
            std::vector<uint32_t>& level = levels.emplace_back(static_cast<size_t>(width) * height);
            for (uint32_t y = 0; y < height; ++y)
            {
                // Rows and columns are clamped, so a side that is already 1 reuses its only row or
                // column: going from 4 x 1 to 2 x 1 averages each pixel pair with itself.
                const uint32_t* row0 = above + static_cast<size_t>(std::min(2 * y, aboveHeight - 1)) * aboveWidth;
                const uint32_t* row1 = above + static_cast<size_t>(std::min(2 * y + 1, aboveHeight - 1)) * aboveWidth;
                for (uint32_t x = 0; x < width; ++x)
                {
                    const uint32_t left = std::min(2 * x, aboveWidth - 1);
                    const uint32_t right = std::min(2 * x + 1, aboveWidth - 1);
                    const uint32_t quad[4] = {row0[left], row0[right], row1[left], row1[right]};
                    // Each byte channel is averaged with rounding: 255, 255, 0 and 0 sum to 510
                    // and give (510 + 2) / 4 = 128. The largest sum, 1020, still gives 255, so no
                    // channel spills into the next.
                    uint32_t pixel = 0;
                    for (uint32_t shift = 0; shift < 32; shift += 8)
                    {
                        const uint32_t sum = ((quad[0] >> shift) & 0xFF) + ((quad[1] >> shift) & 0xFF) + ((quad[2] >> shift) & 0xFF) + ((quad[3] >> shift) & 0xFF);
                        pixel |= ((sum + 2) / 4) << shift;
                    }
                    level[static_cast<size_t>(y) * width + x] = pixel;
                }
            }
            initialData.push_back({level.data(), width * static_cast<uint32_t>(sizeof(uint32_t)), 0});
            // The next level is halved from this one, not from the base.
            above = level.data();
            aboveWidth = width;
            aboveHeight = height;
        }

        Gpu::Ref<Gpu::Texture2D> texture;
        if (FAILED(aDevice.CreateTexture2D(description, initialData.data(), &texture)) || !texture)
        {
            return nullptr;
        }
        Gpu::Ref<Gpu::ShaderResourceView> view;
        if (FAILED(aDevice.CreateShaderResourceView(texture, nullptr, &view)) || !view)
        {
            return nullptr;
        }
        return view;
    }
}
