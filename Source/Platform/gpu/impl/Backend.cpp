/*
 * Turns the device's resource descriptions into GL objects on first use. Each Realize overload
 * locks the object's own mutex and returns true at once when a GL name already exists. Otherwise
 * it makes the device's context current and creates and configures the buffer, texture, view,
 * sampler, shader or vertex array. Buffers keep a CPU shadow: MarkStoreStale records how much of
 * it changed, and Sync sends only the part not yet uploaded, up to the bytes a draw needs.
 * Textures take initial or staged subresource data at realization through UploadSubresource and
 * UploadRegion, which share their mip and slice arithmetic with DownloadSubresource. Views realize
 * their texture first, and Attach binds them to framebuffers.
 */
#include "gpu/impl/DeviceState.h"
#include "gpu/impl/GlFormat.h"

#include "Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform::Gpu::impl
{
    namespace
    {
        // Extent of one mip level, never below 1. A width of 100 gives 100 >> 3 = 12 at mip 3, and
        // 0 at mip 8, which is raised to 1.
        uint32_t MipSize(uint32_t aSize, uint32_t aMip)
        {
            return std::max(1u, aSize >> aMip);
        }

        // The format the texture is stored with: typeless or colour formats of depth buffers
        // become the matching depth format.
        GlFormat StorageFormat(const Texture2DDesc& aDesc)
        {
            if ((aDesc.myBindFlags & BIND_DEPTH_STENCIL) != 0)
            {
                return GetGlFormat(GetDepthFormatOfTypeless(aDesc.myFormat));
            }
            return GetGlFormat(aDesc.myFormat);
        }

        GLenum ViewTarget(SrvDimension aDimension)
        {
            switch (aDimension)
            {
            case SrvDimension::Texture2DArray: return GL_TEXTURE_2D_ARRAY;
            case SrvDimension::TextureCube: return GL_TEXTURE_CUBE_MAP;
            // Any dimension not listed above is viewed as a plain 2D texture.
            default: return GL_TEXTURE_2D;
            }
        }

        GLenum AddressMode(TextureAddressMode aMode)
        {
            switch (aMode)
            {
            case TextureAddressMode::Wrap: return GL_REPEAT;
            case TextureAddressMode::Mirror: return GL_MIRRORED_REPEAT;
            case TextureAddressMode::Border: return GL_CLAMP_TO_BORDER;
            case TextureAddressMode::MirrorOnce: return GL_MIRROR_CLAMP_TO_EDGE;
            // Any mode not listed above clamps to the edge.
            default: return GL_CLAMP_TO_EDGE;
            }
        }

        // The most anisotropy a sampler gets: 16, or less where VRA_MAX_ANISOTROPY says so. Tests
        // that compare no pictures set it to 1: Mesa's software rasteriser spends most of a menu
        // frame on 16x anisotropic sampling. Read at each sampler's creation, so a process may
        // change it between engine starts.
        uint32_t MaxAnisotropy()
        {
            const char* const value = std::getenv("VRA_MAX_ANISOTROPY");
            // An unset variable means 16. Text that strtol cannot read gives 0, which the clamp
            // raises to 1, and values above 16 are cut to 16.
            const long wanted = value != nullptr ? std::strtol(value, nullptr, 10) : 16;
            return static_cast<uint32_t>(std::clamp(wanted, 1L, 16L));
        }
    }

    // Copies aRows rows of aRowBytes each out of memory whose rows start aRowPitch apart and
    // returns them back to back; a pitch of 0 means the rows are already packed. For example, 4
    // rows of 12 bytes at pitch 16 read bytes 0-11, 16-27, 32-43 and 48-59 into a 48-byte vector.
    std::vector<std::byte> PackRows(const void* aData, uint32_t aRowPitch, uint32_t aRowBytes, uint32_t aRows)
    {
        const auto* source = static_cast<const std::byte*>(aData);
        const std::size_t pitch = aRowPitch == 0 ? aRowBytes : aRowPitch;
        // Input that is already packed is copied in one go.
        if (pitch == aRowBytes)
        {
            return std::vector<std::byte>(source, source + pitch * aRows);
        }
        // Filled row by row, never zeroed first.
        std::vector<std::byte> packed;
        packed.reserve(static_cast<std::size_t>(aRowBytes) * aRows);
        for (uint32_t row = 0; row < aRows; ++row)
        {
            // The start of each row is a whole number of pitches from the source, so the padding
            // after each row's aRowBytes is skipped.
            const std::byte* rowStart = source + row * pitch;
            packed.insert(packed.end(), rowStart, rowStart + aRowBytes);
        }
        return packed;
    }

    // Creates the GL buffer once, sized by the description. It is filled from the shadow only when
    // data was written before realization. Returns false and keeps no GL name when the context
    // cannot be made current, so a later call tries again.
    bool Backend::Realize(Buffer& aBuffer)
    {
        std::lock_guard lock(aBuffer.myRealizeMutex);
        if (aBuffer.myGlName != 0)
        {
            return true;
        }
        if (!aBuffer.myDevice->MakeCurrent())
        {
            return false;
        }
        // Dynamic maps to GL_DYNAMIC_DRAW, Staging to GL_STREAM_READ, and every other usage to
        // GL_STATIC_DRAW.
        const GLenum usage = aBuffer.myDesc.myUsage == Usage::Dynamic ? GL_DYNAMIC_DRAW : (aBuffer.myDesc.myUsage == Usage::Staging ? GL_STREAM_READ : GL_STATIC_DRAW);
        glCreateBuffers(1, &aBuffer.myGlName);
        glNamedBufferData(aBuffer.myGlName, aBuffer.myDesc.myByteWidth, aBuffer.myHasPendingData ? aBuffer.myShadow.data() : nullptr, usage);
        // The pending shadow bytes have now gone into the store.
        aBuffer.myHasPendingData = false;
        return true;
    }

    // Records that the shadow changed, so the next Sync sends again from byte 0. The written count
    // is clipped to the buffer width: claiming 300 bytes on a 256-byte buffer marks 256.
    void Backend::MarkStoreStale(Buffer& aBuffer, uint32_t aWrittenBytes)
    {
        aBuffer.myIsStoreStale = true;
        aBuffer.myUploadedBytes = 0;
        aBuffer.myWrittenBytes = std::min(aWrittenBytes, aBuffer.myDesc.myByteWidth);
    }

    // Uploads the part of the written shadow that a draw needs and that has not been sent yet, and
    // advances myUploadedBytes. aSentBytes, when given, grows by the bytes sent. With 1000 written
    // bytes, a call for 400 sends bytes 0-399. A following call for 300 sends nothing, and a call
    // for 1000 sends 400-999 and clears the stale flag.
    bool Backend::Sync(Buffer& aBuffer, uint32_t aByteCount, uint64_t* aSentBytes)
    {
        if (!Realize(aBuffer))
        {
            return false;
        }
        if (!aBuffer.myIsStoreStale)
        {
            return true;
        }
        const uint32_t size = aBuffer.myWrittenBytes;
        // A request beyond what was written is cut to the written size.
        const uint32_t wanted = std::min(aByteCount, size);
        if (wanted <= aBuffer.myUploadedBytes)
        {
            return true;
        }
        if (aBuffer.myUploadedBytes == 0)
        {
            // A fresh store lets the driver keep drawing from the old one without a stall; its
            // allocation is recycled by the driver, the shadow stays ours.
            glInvalidateBufferData(aBuffer.myGlName);
        }
        glNamedBufferSubData(aBuffer.myGlName, aBuffer.myUploadedBytes, wanted - aBuffer.myUploadedBytes, aBuffer.myShadow.data() + aBuffer.myUploadedBytes);
        if (aSentBytes != nullptr)
        {
            *aSentBytes += wanted - aBuffer.myUploadedBytes;
        }
        aBuffer.myUploadedBytes = wanted;
        // The buffer stays stale while written bytes remain unsent, so a later, larger request
        // continues from here.
        aBuffer.myIsStoreStale = wanted < size;
        return true;
    }

    // Realizes the texture with no caller data; only subresources staged earlier are uploaded.
    bool Backend::Realize(Texture2D& aTexture)
    {
        return Realize(aTexture, nullptr);
    }

    // Creates the texture's immutable storage with all mip levels and layers, then uploads each
    // subresource from the caller's initial data or from what was staged before realization.
    // someInitialData, when not null, is indexed by subresource in the same order as
    // mySubresources. Returns true at once if a GL name exists, and false if the context cannot be
    // made current.
    bool Backend::Realize(Texture2D& aTexture, const SubresourceData* someInitialData)
    {
        std::lock_guard lock(aTexture.myRealizeMutex);
        if (aTexture.myGlName != 0)
        {
            return true;
        }
        if (!aTexture.myDevice->MakeCurrent())
        {
            return false;
        }
        const Texture2DDesc& desc = aTexture.myDesc;
        const GlFormat format = StorageFormat(desc);
        const bool isCube = (desc.myMiscFlags & RESOURCE_MISC_TEXTURECUBE) != 0;
        if (isCube)
        {
            // Exactly six layers make one cube; any other layer count makes a cube array.
            aTexture.myGlTarget = desc.myArraySize == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_CUBE_MAP_ARRAY;
        }
        else
        {
            aTexture.myGlTarget = desc.myArraySize == 1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_ARRAY;
        }
        glCreateTextures(aTexture.myGlTarget, 1, &aTexture.myGlName);
        // 2D and single-cube targets take 2D storage, since the six faces are implied. Array
        // targets take 3D storage with one layer per array slice.
        if (aTexture.myGlTarget == GL_TEXTURE_2D || aTexture.myGlTarget == GL_TEXTURE_CUBE_MAP)
        {
            glTextureStorage2D(aTexture.myGlName, desc.myMipLevels, format.myInternalFormat, desc.myWidth, desc.myHeight);
        }
        else
        {
            glTextureStorage3D(aTexture.myGlName, desc.myMipLevels, format.myInternalFormat, desc.myWidth, desc.myHeight, desc.myArraySize);
        }
        if (format.myAlphaIsOne)
        {
            // When the format marks alpha as one, sampling returns 1 for alpha through the
            // swizzle.
            glTextureParameteri(aTexture.myGlName, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        // Called with the realize lock held: upload directly.
        for (uint32_t index = 0; index < aTexture.mySubresources.size(); ++index)
        {
            // Caller data for an index takes precedence over anything staged for it.
            if (someInitialData != nullptr && someInitialData[index].mySysMem != nullptr)
            {
                UploadSubresource(aTexture, index, someInitialData[index].mySysMem, someInitialData[index].mySysMemPitch);
                continue;
            }
            Texture2D::Subresource& subresource = aTexture.mySubresources[index];
            if (subresource.myIsPending)
            {
                // The staged rows are packed; the row pitch stays what a map of it hands out.
                const std::vector<std::byte> bytes = std::move(subresource.myBytes);
                subresource.myBytes = {};
                subresource.myIsPending = false;
                UploadSubresource(aTexture, index, subresource.myTakenBytes ? subresource.myTakenBytes : bytes.data(), subresource.myRowPitch);
                subresource.myTakenBytes = nullptr;
            }
        }
        // Released only after every staged upload has read from it.
        aTexture.myTakenStorage.reset();
        return true;
    }

    // Uploads a whole subresource. The index splits into a mip (index modulo the mip count) and a
    // slice (index divided by it), and the box covers that mip's full extent on the one slice.
    // With 10 mips, index 23 is mip 3 of slice 2; a 1024x512 texture then gives a 128x64 box.
    void Backend::UploadSubresource(Texture2D& aTexture, uint32_t aSubresource, const void* aData, uint32_t aRowPitch)
    {
        const Texture2DDesc& desc = aTexture.myDesc;
        const uint32_t mip = aSubresource % desc.myMipLevels;
        Box box;
        box.myRight = MipSize(desc.myWidth, mip);
        box.myBottom = MipSize(desc.myHeight, mip);
        box.myFront = aSubresource / desc.myMipLevels;
        box.myBack = box.myFront + 1;
        UploadRegion(aTexture, aSubresource, box, aData, aRowPitch);
    }

    // Writes aBox of one subresource from caller memory whose rows are aRowPitch apart, where 0
    // means packed. The slice comes from the subresource index, and the box's front and back are
    // not read. Row bytes and row count come from the format, so compressed formats count rows of
    // blocks.
    void Backend::UploadRegion(Texture2D& aTexture, uint32_t aSubresource, const Box& aBox, const void* aData, uint32_t aRowPitch)
    {
        const Texture2DDesc& desc = aTexture.myDesc;
        const GlFormat format = StorageFormat(desc);
        const uint32_t mip = aSubresource % desc.myMipLevels;
        const uint32_t slice = aSubresource / desc.myMipLevels;
        const uint32_t width = aBox.myRight - aBox.myLeft;
        const uint32_t height = aBox.myBottom - aBox.myTop;
        const uint32_t rowBytes = GetRowPitch(desc.myFormat, width);
        const uint32_t rows = GetRowCount(desc.myFormat, height);
        const uint32_t pitch = aRowPitch == 0 ? rowBytes : aRowPitch;
        // GL reads the caller's memory itself where it can: packed rows as they are, and rows of
        // whole texels apart through the unpack row length. Other layouts are packed first.
        const void* source = aData;
        std::vector<std::byte> packed;
        GLint rowLength = 0;
        // A single row, or rows that are already packed, needs no pitch handling.
        if (pitch != rowBytes && rows > 1)
        {
            // When the pitch is wider and a whole number of elements, GL skips the padding itself.
            // For example, rows of 40 bytes at pitch 64 with 4-byte elements give a row length of
            // 16. Compressed data, or any other pitch, is repacked first.
            if (!format.myIsCompressed && pitch > rowBytes && pitch % format.myBytesPerElement == 0)
            {
                rowLength = static_cast<GLint>(pitch / format.myBytesPerElement);
            }
            else
            {
                packed = PackRows(aData, pitch, rowBytes, rows);
                source = packed.data();
            }
        }
        // Alignment 1 lets rows of any byte width be read with no GL padding. A row length of 0
        // means each row is as long as the upload's width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        // Array and cube textures address the slice as a layer through the 3D calls.
        const bool isLayered = aTexture.myGlTarget != GL_TEXTURE_2D;
        if (format.myIsCompressed)
        {
            // Compressed uploads state their byte size: row bytes times rows of blocks.
            const auto size = static_cast<GLsizei>(static_cast<std::size_t>(rowBytes) * rows);
            if (isLayered)
            {
                glCompressedTextureSubImage3D(aTexture.myGlName, mip, aBox.myLeft, aBox.myTop, slice, width, height, 1, format.myInternalFormat, size, source);
            }
            else
            {
                glCompressedTextureSubImage2D(aTexture.myGlName, mip, aBox.myLeft, aBox.myTop, width, height, format.myInternalFormat, size, source);
            }
        }
        else if (isLayered)
        {
            glTextureSubImage3D(aTexture.myGlName, mip, aBox.myLeft, aBox.myTop, slice, width, height, 1, format.myFormat, format.myType, source);
        }
        else
        {
            glTextureSubImage2D(aTexture.myGlName, mip, aBox.myLeft, aBox.myTop, width, height, format.myFormat, format.myType, source);
        }
        if (rowLength != 0)
        {
            // Left at 0 for every other transfer of the context.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
    }

    // Reads a whole subresource back into someBytes, resized to packed rows for the mip's extent.
    // A pack alignment of 1 and row length of 0 make GL write the rows back to back. The slice is
    // passed as the z offset, which selects an array layer or cube face.
    void Backend::DownloadSubresource(Texture2D& aTexture, uint32_t aSubresource, std::vector<std::byte>& someBytes)
    {
        const Texture2DDesc& desc = aTexture.myDesc;
        const GlFormat format = StorageFormat(desc);
        const uint32_t mip = aSubresource % desc.myMipLevels;
        const uint32_t slice = aSubresource / desc.myMipLevels;
        const uint32_t width = MipSize(desc.myWidth, mip);
        const uint32_t height = MipSize(desc.myHeight, mip);
        someBytes.resize(static_cast<std::size_t>(GetRowPitch(desc.myFormat, width)) * GetRowCount(desc.myFormat, height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        const auto size = static_cast<GLsizei>(someBytes.size());
        if (format.myIsCompressed)
        {
            glGetCompressedTextureSubImage(aTexture.myGlName, mip, 0, 0, slice, width, height, 1, size, someBytes.data());
        }
        else
        {
            glGetTextureSubImage(aTexture.myGlName, mip, 0, 0, slice, width, height, 1, format.myFormat, format.myType, size, someBytes.data());
        }
    }

    // Realizes the texture first, then creates a GL texture view over the described mips and
    // layers. Depth-stencil textures are viewed in their storage format; other textures use the
    // view's format. Returns false when GL reports an error after creation.
    bool Backend::Realize(ShaderResourceView& aView)
    {
        if (!Realize(*aView.myTexture))
        {
            return false;
        }
        std::lock_guard lock(aView.myRealizeMutex);
        if (aView.myGlName != 0)
        {
            return true;
        }
        const Texture2DDesc& textureDesc = aView.myTexture->myDesc;
        const bool isDepthStorage = (textureDesc.myBindFlags & BIND_DEPTH_STENCIL) != 0;
        const GlFormat format = isDepthStorage ? StorageFormat(textureDesc) : GetGlFormat(aView.myDesc.myFormat);
        const ShaderResourceViewDesc& desc = aView.myDesc;
        // ALL_MIPS takes every level from the most detailed one on, so a 10-level texture viewed
        // from mip 2 gets 8.
        const uint32_t mips = desc.myMipLevels == ALL_MIPS ? textureDesc.myMipLevels - desc.myMostDetailedMip : desc.myMipLevels;
        // A cube view always spans six layers from its first slice.
        const uint32_t layers = desc.myViewDimension == SrvDimension::TextureCube ? 6 : desc.myArraySize;
        aView.myGlTarget = ViewTarget(desc.myViewDimension);
        glGenTextures(1, &aView.myGlName);
        glTextureView(aView.myGlName, aView.myGlTarget, aView.myTexture->myGlName, format.myInternalFormat, desc.myMostDetailedMip, mips, desc.myFirstArraySlice, layers);
        if (format.myAlphaIsOne)
        {
            glTextureParameteri(aView.myGlName, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        // An A8 view reads the stored red channel as alpha and returns zero for colour.
        if (aView.myDesc.myFormat == Format::A8_UNORM)
        {
            const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
            glTextureParameteriv(aView.myGlName, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        return glGetError() == GL_NO_ERROR;
    }

    // A view whose format matches the texture's storage gets no GL object of its own and keeps
    // myGlName at 0, which Attach reads as attaching the texture itself. Otherwise a single-mip,
    // single-layer 2D view is made over the chosen mip and layer.
    bool Backend::Realize(RenderTargetView& aView)
    {
        if (!Realize(*aView.myTexture))
        {
            return false;
        }
        std::lock_guard lock(aView.myRealizeMutex);
        const GlFormat viewFormat = GetGlFormat(aView.myDesc.myFormat);
        const GlFormat textureFormat = StorageFormat(aView.myTexture->myDesc);
        if (aView.myGlName != 0 || viewFormat.myInternalFormat == textureFormat.myInternalFormat)
        {
            return true;
        }
        // Another format than the texture's (an sRGB view of a plain buffer) needs a view of its own.
        glGenTextures(1, &aView.myGlName);
        // Only array views choose a layer; all other views use layer 0.
        const uint32_t layer = aView.myDesc.myViewDimension == RtvDimension::Texture2DArray ? aView.myDesc.myFirstArraySlice : 0;
        glTextureView(aView.myGlName, GL_TEXTURE_2D, aView.myTexture->myGlName, viewFormat.myInternalFormat, aView.myDesc.myMipSlice, 1, layer, 1);
        return glGetError() == GL_NO_ERROR;
    }

    // Depth views have no GL object of their own; attaching uses the texture directly.
    bool Backend::Realize(DepthStencilView& aView)
    {
        return Realize(*aView.myTexture);
    }

    // Attaches a render target view to aFramebuffer at anAttachment, realizing it first. A
    // separate view object is attached at its level 0, since the view already starts at the chosen
    // mip. A plain 2D texture is attached at the mip, and a layered texture attaches one layer.
    bool Backend::Attach(GLuint aFramebuffer, GLenum anAttachment, RenderTargetView& aView)
    {
        if (!Realize(aView))
        {
            return false;
        }
        if (aView.myGlName != 0)
        {
            glNamedFramebufferTexture(aFramebuffer, anAttachment, aView.myGlName, 0);
        }
        else if (aView.myTexture->myGlTarget == GL_TEXTURE_2D)
        {
            glNamedFramebufferTexture(aFramebuffer, anAttachment, aView.myTexture->myGlName, aView.myDesc.myMipSlice);
        }
        else
        {
            const uint32_t layer = aView.myDesc.myViewDimension == RtvDimension::Texture2DArray ? aView.myDesc.myFirstArraySlice : 0;
            glNamedFramebufferTextureLayer(aFramebuffer, anAttachment, aView.myTexture->myGlName, aView.myDesc.myMipSlice, layer);
        }
        return true;
    }

    bool Backend::Attach(GLuint aFramebuffer, DepthStencilView& aView)
    {
        if (!Realize(aView))
        {
            return false;
        }
        // Formats with stencil attach to the combined point so that both depth and stencil are
        // bound.
        const GLenum attachment = HasStencil(aView) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        if (aView.myTexture->myGlTarget == GL_TEXTURE_2D)
        {
            glNamedFramebufferTexture(aFramebuffer, attachment, aView.myTexture->myGlName, aView.myDesc.myMipSlice);
        }
        else
        {
            const uint32_t layer = aView.myDesc.myViewDimension == DsvDimension::Texture2DArray ? aView.myDesc.myFirstArraySlice : 0;
            glNamedFramebufferTextureLayer(aFramebuffer, attachment, aView.myTexture->myGlName, aView.myDesc.myMipSlice, layer);
        }
        return true;
    }

    // Decided by the texture's storage format, not by the view's own format.
    bool Backend::HasStencil(const DepthStencilView& aView)
    {
        return StorageFormat(aView.myTexture->myDesc).myHasStencil;
    }

    // Creates the GL sampler once from the description. The filter is read as bit flags: 0x1
    // selects linear mips, 0x4 linear magnification and 0x10 linear minification. 0x40 forces all
    // three to linear and asks for anisotropy, and 0x80 turns on depth comparison.
    bool Backend::Realize(SamplerState& aSampler)
    {
        std::lock_guard lock(aSampler.myRealizeMutex);
        if (aSampler.myGlName != 0)
        {
            return true;
        }
        if (!aSampler.myDevice->MakeCurrent())
        {
            return false;
        }
        const SamplerDesc& desc = aSampler.myDesc;
        const auto filter = static_cast<uint32_t>(desc.myFilter);
        const bool isAnisotropic = (filter & 0x40) != 0;
        const bool mipLinear = isAnisotropic || (filter & 0x1) != 0;
        const bool magLinear = isAnisotropic || (filter & 0x4) != 0;
        const bool minLinear = isAnisotropic || (filter & 0x10) != 0;
        // The minification filter combines two choices: linear minification with nearest mips
        // gives GL_LINEAR_MIPMAP_NEAREST, and nearest minification with linear mips gives
        // GL_NEAREST_MIPMAP_LINEAR.
        GLenum minFilter = GL_NEAREST_MIPMAP_NEAREST;
        if (minLinear)
        {
            minFilter = mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
        }
        else if (mipLinear)
        {
            minFilter = GL_NEAREST_MIPMAP_LINEAR;
        }
        GLuint& name = aSampler.myGlName;
        glCreateSamplers(1, &name);
        glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(desc.myAddressU)));
        glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(desc.myAddressV)));
        glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(desc.myAddressW)));
        glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, desc.myMipLodBias);
        // LOD bounds are clipped to -1000..1000, so a maximum LOD of 3.4e38 becomes 1000.
        glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, std::max(desc.myMinLod, -1000.0f));
        glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, std::min(desc.myMaxLod, 1000.0f));
        glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, desc.myBorderColor);
        // Without the extension, an anisotropic filter still samples trilinearly.
        if (isAnisotropic && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
        {
            // The requested anisotropy is clamped to 1..MaxAnisotropy(). A request of 16 with
            // VRA_MAX_ANISOTROPY=4 gives 4, and a request of 0 gives 1.
            glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(std::clamp(desc.myMaxAnisotropy, 1u, MaxAnisotropy())));
        }
        if ((filter & 0x80) != 0)
        {
            glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(GetGlCompareFunction(desc.myComparisonFunc)));
        }
        return true;
    }

    // Compiles the stage once. A failure is remembered, so later calls return false without
    // compiling again. Any stage other than vertex compiles as a fragment shader.
    bool Backend::Realize(Shader& aShader)
    {
        std::lock_guard lock(aShader.myRealizeMutex);
        if (aShader.myGlName != 0)
        {
            return true;
        }
        if (aShader.myCompileFailed || !aShader.myDevice->MakeCurrent())
        {
            return false;
        }
        const GLuint name = CompileGlslStage(aShader.myStage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, aShader.mySource.c_str(),
                                             "GPU: compiling a shader failed: ");
        if (name == 0)
        {
            aShader.myCompileFailed = true;
            return false;
        }
        aShader.myGlName = name;
        return true;
    }

    bool Backend::Realize(InputLayout& aLayout)
    {
        std::lock_guard lock(aLayout.myRealizeMutex);
        if (aLayout.myGlName != 0)
        {
            return true;
        }
        if (!aLayout.myDevice->MakeCurrent())
        {
            return false;
        }
        glCreateVertexArrays(1, &aLayout.myGlName);
        for (const InputLayout::Attribute& attribute : aLayout.myAttributes)
        {
            const GlVertexFormat format = GetGlVertexFormat(attribute.myFormat);
            glEnableVertexArrayAttrib(aLayout.myGlName, attribute.myLocation);
            if (format.myIsInteger)
            {
                glVertexArrayAttribIFormat(aLayout.myGlName, attribute.myLocation, format.myComponents, format.myType, attribute.myOffset);
            }
            else
            {
                glVertexArrayAttribFormat(aLayout.myGlName, attribute.myLocation, format.myComponents, format.myType, format.myIsNormalized ? GL_TRUE : GL_FALSE, attribute.myOffset);
            }
            glVertexArrayAttribBinding(aLayout.myGlName, attribute.myLocation, attribute.myInputSlot);
        }
        // Each slot's step rate becomes its binding divisor: 0 advances per vertex, and n advances
        // once every n instances.
        for (uint32_t slot = 0; slot < aLayout.mySlotStepRates.size(); ++slot)
        {
            glVertexArrayBindingDivisor(aLayout.myGlName, slot, aLayout.mySlotStepRates[slot]);
        }
        return true;
    }
}
