/*
 * Checks creation descriptions and builds the device's GPU objects, each made over the device's
 * shared DeviceState. Each Create method checks its description, either with the local Validate
 * overloads or with view rules written inline, and then builds the object. When called on the
 * device thread, it usually realizes the object's GL side at once; otherwise the object is
 * returned unrealized. Initial data given off the device thread is kept inside the object so it
 * outlives the caller's memory: a buffer's shadow copy, or a texture's packed or borrowed
 * subresource bytes. Results go out through Hand, so a null out-pointer still yields Ok.
 */
#include "gpu/Device.h"

#include "gpu/DeviceContext.h"
#include "gpu/impl/CookedShader.h"
#include "gpu/impl/DeviceState.h"
#include "gpu/impl/GlFormat.h"

#include <algorithm>
#include <strings.h>

namespace Platform::Gpu
{
    namespace
    {
        // This is the largest constant buffer in bytes. Validate also requires a constant buffer's
        // size to be a multiple of 16.
        constexpr uint32_t MAX_CONSTANT_BUFFER_BYTES = 65536;

        // Views may reinterpret a texture only within formats of the same size class.
        bool AreViewCompatible(Format aTextureFormat, Format aViewFormat)
        {
            const impl::GlFormat texture = impl::GetGlFormat(aTextureFormat);
            const impl::GlFormat view = impl::GetGlFormat(aViewFormat);
            // A view format with no GL internal format fails. Two formats with equal bytes per
            // element also fail when only one of them is compressed.
            return view.myInternalFormat != 0 && texture.myIsCompressed == view.myIsCompressed && texture.myBytesPerElement == view.myBytesPerElement;
        }

        // Runs on the description after CreateTexture2D has replaced a mip count of 0, so
        // myMipLevels is already final. It returns InvalidArgument at the first broken rule, and
        // the usage rules are checked last.
        Result Validate(const Texture2DDesc& aDesc, const SubresourceData* someInitialData)
        {
            const impl::GlFormat format = impl::GetGlFormat(aDesc.myFormat);
            const bool isDepth = (aDesc.myBindFlags & BIND_DEPTH_STENCIL) != 0;
            if (aDesc.myWidth == 0 || aDesc.myHeight == 0 || aDesc.myWidth > MAX_TEXTURE_SIZE || aDesc.myHeight > MAX_TEXTURE_SIZE || aDesc.myArraySize == 0)
            {
                return Result::InvalidArgument;
            }
            if (format.myInternalFormat == 0 || aDesc.mySampleDesc.myCount != 1)
            {
                return Result::InvalidArgument;
            }
            // Rejects more levels than the chain from this width and height holds.
            if (aDesc.myMipLevels > impl::FullMipCount(aDesc.myWidth, aDesc.myHeight))
            {
                return Result::InvalidArgument;
            }
            // A cube texture needs square faces and whole groups of six slices. For example, 12
            // slices is two cubes, while 8 slices is rejected.
            if ((aDesc.myMiscFlags & RESOURCE_MISC_TEXTURECUBE) != 0 && (aDesc.myArraySize % 6 != 0 || aDesc.myWidth != aDesc.myHeight))
            {
                return Result::InvalidArgument;
            }
            // A depth-bound texture needs a format that GetDepthFormatOfTypeless pairs with a
            // depth format.
            if (isDepth && impl::GetDepthFormatOfTypeless(aDesc.myFormat) == Format::UNKNOWN)
            {
                return Result::InvalidArgument;
            }
            if (format.myIsCompressed && (aDesc.myBindFlags & (BIND_RENDER_TARGET | BIND_DEPTH_STENCIL)) != 0)
            {
                return Result::InvalidArgument;
            }
            // Generating mips needs the texture to be bound both as a render target and as a
            // shader resource.
            if ((aDesc.myMiscFlags & RESOURCE_MISC_GENERATE_MIPS) != 0 && (aDesc.myBindFlags & (BIND_RENDER_TARGET | BIND_SHADER_RESOURCE)) != (BIND_RENDER_TARGET | BIND_SHADER_RESOURCE))
            {
                return Result::InvalidArgument;
            }
            // Immutable needs initial data. Dynamic needs CPU write access, exactly one mip and no
            // depth binding. Staging allows no bind flags. Every other usage passes.
            switch (aDesc.myUsage)
            {
            case Usage::Immutable:
                return someInitialData == nullptr ? Result::InvalidArgument : Result::Ok;
            case Usage::Dynamic:
                return (aDesc.myCpuAccessFlags & CPU_ACCESS_WRITE) == 0 || aDesc.myMipLevels != 1 || isDepth ? Result::InvalidArgument : Result::Ok;
            case Usage::Staging:
                return aDesc.myBindFlags != 0 ? Result::InvalidArgument : Result::Ok;
            default:
                return Result::Ok;
            }
        }

        Result Validate(const BufferDesc& aDesc, const SubresourceData* anInitialData)
        {
            if (aDesc.myByteWidth == 0)
            {
                return Result::InvalidArgument;
            }
            // For example, 48 bytes passes, while 40 bytes (not a multiple of 16) and 65552 bytes
            // (too large) both fail.
            if ((aDesc.myBindFlags & BIND_CONSTANT_BUFFER) != 0 && (aDesc.myByteWidth % 16 != 0 || aDesc.myByteWidth > MAX_CONSTANT_BUFFER_BYTES))
            {
                return Result::InvalidArgument;
            }
            switch (aDesc.myUsage)
            {
            // Unlike textures, immutable buffers also need a non-null mySysMem, not just a
            // non-null data struct.
            case Usage::Immutable:
                return anInitialData == nullptr || anInitialData->mySysMem == nullptr ? Result::InvalidArgument : Result::Ok;
            case Usage::Dynamic:
                return (aDesc.myCpuAccessFlags & CPU_ACCESS_WRITE) == 0 ? Result::InvalidArgument : Result::Ok;
            case Usage::Staging:
                return aDesc.myBindFlags != 0 ? Result::InvalidArgument : Result::Ok;
            default:
                return Result::Ok;
            }
        }

        // Moves the new object into *anOut when one is given. With a null out-pointer the call
        // still returns Ok, and this function's reference is dropped on return.
        template <typename T>
        Result Hand(Ref<T> anObject, Ref<T>* anOut)
        {
            if (anOut != nullptr)
            {
                *anOut = std::move(anObject);
            }
            return Result::Ok;
        }

        // Gives the edge length of a mip level, never below 1. For example, size 100 gives 50, 25,
        // 12, 6, 3, 1 and then 1 again at level 7, where the shift would give 0.
        uint32_t MipSize(uint32_t aSize, uint32_t aMip)
        {
            return std::max(1u, aSize >> aMip);
        }
    }

    // The immediate context is built over the same state the device holds.
    Device::Device(std::shared_ptr<impl::DeviceState> aState)
        : myState(std::move(aState)), myContext(std::make_shared<DeviceContext>(myState))
    {
    }

    // The context's bound state is cleared, and this device's reference to the context released,
    // before the shared state is shut down.
    Device::~Device()
    {
        myContext->ClearState();
        myContext.reset();
        myState->Shutdown();
    }

    const std::string& Device::GetRendererName() const
    {
        return myState->GetRendererName();
    }

    bool Device::IsOnDeviceThread() const
    {
        return myState->IsOnDeviceThread();
    }

    Result Device::CreateBuffer(const BufferDesc& aDesc, const SubresourceData* anInitialData, Ref<Buffer>* aBuffer)
    {
        if (const Result result = Validate(aDesc, anInitialData); FAILED(result))
        {
            return result;
        }
        auto buffer = std::make_shared<Buffer>(myState, aDesc);
        // The shadow is the buffer's CPU-side copy of its contents.
        std::vector<std::byte>& shadow = impl::Backend::GetShadow(*buffer);
        const bool hasInitialData = anInitialData != nullptr && anInitialData->mySysMem != nullptr;
        if (hasInitialData)
        {
            const auto* bytes = static_cast<const std::byte*>(anInitialData->mySysMem);
            // Copies exactly myByteWidth bytes from mySysMem, so the caller's memory must be at
            // least that long.
            shadow.assign(bytes, bytes + aDesc.myByteWidth);
            impl::Backend::SetPendingData(*buffer);
        }
        else if (aDesc.myUsage == Usage::Dynamic || aDesc.myUsage == Usage::Staging)
        {
            // Dynamic and Staging buffers with no data get a full-size shadow, which resize fills
            // with zero bytes.
            shadow.resize(aDesc.myByteWidth);
        }
        // A buffer without contents gets its GL store when first used: the driver clears a new
        // store, which for a large buffer no frame may ever need costs more than the rest.
        if (hasInitialData && myState->IsOnDeviceThread())
        {
            impl::Backend::Realize(*buffer);
        }
        return Hand(std::move(buffer), aBuffer);
    }

    Result Device::CreateTexture2D(const Texture2DDesc& aDesc, const SubresourceData* someInitialData, Ref<Texture2D>* aTexture)
    {
        // Forwards with no caller storage, so any initial data is either read directly on the
        // device thread or copied.
        return CreateTexture2D(aDesc, someInitialData, nullptr, aTexture);
    }

    Result Device::CreateTexture2D(const Texture2DDesc& aDesc, const SubresourceData* someInitialData, std::shared_ptr<const void> aStorage,
                                   Ref<Texture2D>* aTexture)
    {
        Texture2DDesc desc = aDesc;
        // A mip count of 0 asks for the full chain. A zero width or height skips this step and is
        // left for Validate to reject.
        if (desc.myMipLevels == 0 && desc.myWidth > 0 && desc.myHeight > 0)
        {
            desc.myMipLevels = impl::FullMipCount(desc.myWidth, desc.myHeight);
        }
        if (const Result result = Validate(desc, someInitialData); FAILED(result))
        {
            return result;
        }
        auto texture = std::make_shared<Texture2D>(myState, desc);
        // This is decided once. On the device thread the whole texture is uploaded at the end from
        // someInitialData; elsewhere each subresource keeps its own bytes.
        const bool realizesNow = myState->IsOnDeviceThread();
        bool isStorageTaken = false;
        for (uint32_t index = 0; index < texture->GetSubresourceCount(); ++index)
        {
            // Subresources run mip by mip within each array slice, so index % myMipLevels is the
            // mip. For example, with 3 mips, index 4 is slice 1, mip 1.
            const uint32_t mip = index % desc.myMipLevels;
            const uint32_t rowBytes = GetRowPitch(desc.myFormat, MipSize(desc.myWidth, mip));
            auto& subresource = impl::Backend::GetSubresource(*texture, index);
            subresource.myRowPitch = rowBytes;
            // Off the device thread the caller's memory is gone by the time the texture is
            // realized, so it is staged; on it the upload below reads that memory directly.
            if (!realizesNow && someInitialData != nullptr && someInitialData[index].mySysMem != nullptr)
            {
                const SubresourceData& data = someInitialData[index];
                // Rows are packed when they follow one another without padding, which means a
                // pitch of 0 or exactly rowBytes.
                const bool isPacked = data.mySysMemPitch == 0 || data.mySysMemPitch == rowBytes;
                // With caller storage and packed rows, the subresource points into that storage
                // instead of copying it. The storage itself is kept alive below.
                if (aStorage && isPacked)
                {
                    subresource.myTakenBytes = static_cast<const std::byte*>(data.mySysMem);
                    isStorageTaken = true;
                }
                else
                {
                    const uint32_t rows = GetRowCount(desc.myFormat, MipSize(desc.myHeight, mip));
                    // Otherwise the rows are copied into a buffer at rowBytes per row, which drops
                    // any padding from a wider source pitch.
                    subresource.myBytes = impl::PackRows(data.mySysMem, data.mySysMemPitch, rowBytes, rows);
                }
                subresource.myIsPending = true;
            }
        }
        // The caller's storage is kept only when some subresource points into it.
        if (isStorageTaken)
        {
            impl::Backend::GetTakenStorage(*texture) = std::move(aStorage);
        }
        // A failed upload on the device thread returns Fail, and the new texture is dropped with
        // it.
        if (realizesNow && !impl::Backend::Realize(*texture, someInitialData))
        {
            return Result::Fail;
        }
        return Hand(std::move(texture), aTexture);
    }

    Result Device::CreateShaderResourceView(const Ref<Resource>& aResource, const ShaderResourceViewDesc* aDesc, Ref<ShaderResourceView>* aView)
    {
        if (!aResource || aResource->GetKind() != ResourceKind::Texture2D)
        {
            return Result::InvalidArgument;
        }
        // The kind was checked above, so the cast is to the object's real type.
        auto texture = std::static_pointer_cast<Texture2D>(aResource);
        const Texture2DDesc& textureDesc = texture->GetDesc();
        if ((textureDesc.myBindFlags & BIND_SHADER_RESOURCE) == 0)
        {
            return Result::InvalidArgument;
        }
        ShaderResourceViewDesc desc;
        if (aDesc != nullptr)
        {
            desc = *aDesc;
        }
        else
        {
            desc.myFormat = textureDesc.myFormat;
            // With no description, the view covers every slice in the texture's own format. It is
            // a cube only for exactly six slices with the cube flag; for example, 12 cube slices
            // become a 2D array view.
            const bool isCube = (textureDesc.myMiscFlags & RESOURCE_MISC_TEXTURECUBE) != 0 && textureDesc.myArraySize == 6;
            desc.myViewDimension = isCube ? SrvDimension::TextureCube : (textureDesc.myArraySize > 1 ? SrvDimension::Texture2DArray : SrvDimension::Texture2D);
            desc.myArraySize = textureDesc.myArraySize;
        }
        const bool isDepth = (textureDesc.myBindFlags & BIND_DEPTH_STENCIL) != 0;
        // Depth-bound textures skip the size-class format check, which every other texture must
        // pass.
        if (!isDepth && !AreViewCompatible(textureDesc.myFormat, desc.myFormat))
        {
            return Result::InvalidArgument;
        }
        // ALL_MIPS counts from myMostDetailedMip to the last level: 10 levels starting at mip 3
        // gives 7. The min keeps a start past the end from wrapping to a huge count, so that case
        // is rejected just below.
        const uint32_t mips = desc.myMipLevels == ALL_MIPS ? textureDesc.myMipLevels - std::min(desc.myMostDetailedMip, textureDesc.myMipLevels) : desc.myMipLevels;
        if (desc.myMostDetailedMip >= textureDesc.myMipLevels || mips == 0 || desc.myMostDetailedMip + mips > textureDesc.myMipLevels)
        {
            return Result::InvalidArgument;
        }
        // A cube view needs the cube flag and six slices starting at myFirstArraySlice; its
        // myArraySize is not consulted.
        if (desc.myViewDimension == SrvDimension::TextureCube && ((textureDesc.myMiscFlags & RESOURCE_MISC_TEXTURECUBE) == 0 || desc.myFirstArraySlice + 6 > textureDesc.myArraySize))
        {
            return Result::InvalidArgument;
        }
        if (desc.myViewDimension != SrvDimension::TextureCube && (desc.myArraySize == 0 || desc.myFirstArraySlice + desc.myArraySize > textureDesc.myArraySize))
        {
            return Result::InvalidArgument;
        }
        // The Buffer and Unknown dimensions cannot view a 2D texture.
        if (desc.myViewDimension == SrvDimension::Buffer || desc.myViewDimension == SrvDimension::Unknown)
        {
            return Result::InvalidArgument;
        }
        auto view = std::make_shared<ShaderResourceView>(myState, std::move(texture), desc);
        if (myState->IsOnDeviceThread() && !impl::Backend::Realize(*view))
        {
            return Result::Fail;
        }
        return Hand(std::move(view), aView);
    }

    Result Device::CreateRenderTargetView(const Ref<Resource>& aResource, const RenderTargetViewDesc* aDesc, Ref<RenderTargetView>* aView)
    {
        if (!aResource || aResource->GetKind() != ResourceKind::Texture2D)
        {
            return Result::InvalidArgument;
        }
        auto texture = std::static_pointer_cast<Texture2D>(aResource);
        const Texture2DDesc& textureDesc = texture->GetDesc();
        if ((textureDesc.myBindFlags & BIND_RENDER_TARGET) == 0)
        {
            return Result::InvalidArgument;
        }
        RenderTargetViewDesc desc;
        if (aDesc != nullptr)
        {
            desc = *aDesc;
        }
        else
        {
            desc.myFormat = textureDesc.myFormat;
            desc.myViewDimension = textureDesc.myArraySize > 1 ? RtvDimension::Texture2DArray : RtvDimension::Texture2D;
        }
        // Only the start mip and start slice are range-checked. Unlike shader views, depth-bound
        // textures are not exempt from the format check.
        if (!AreViewCompatible(textureDesc.myFormat, desc.myFormat) || desc.myMipSlice >= textureDesc.myMipLevels || desc.myFirstArraySlice >= textureDesc.myArraySize)
        {
            return Result::InvalidArgument;
        }
        auto view = std::make_shared<RenderTargetView>(myState, std::move(texture), desc);
        if (myState->IsOnDeviceThread() && !impl::Backend::Realize(*view))
        {
            return Result::Fail;
        }
        return Hand(std::move(view), aView);
    }

    Result Device::CreateDepthStencilView(const Ref<Resource>& aResource, const DepthStencilViewDesc* aDesc, Ref<DepthStencilView>* aView)
    {
        if (!aResource || aResource->GetKind() != ResourceKind::Texture2D)
        {
            return Result::InvalidArgument;
        }
        auto texture = std::static_pointer_cast<Texture2D>(aResource);
        const Texture2DDesc& textureDesc = texture->GetDesc();
        if ((textureDesc.myBindFlags & BIND_DEPTH_STENCIL) == 0)
        {
            return Result::InvalidArgument;
        }
        DepthStencilViewDesc desc;
        if (aDesc != nullptr)
        {
            desc = *aDesc;
        }
        else
        {
            // The default format is the depth format paired with the texture's format.
            desc.myFormat = impl::GetDepthFormatOfTypeless(textureDesc.myFormat);
            desc.myViewDimension = textureDesc.myArraySize > 1 ? DsvDimension::Texture2DArray : DsvDimension::Texture2D;
        }
        // The view format must be one of the two depth formats and exactly the texture's pair. For
        // example, a D32_FLOAT view of a texture whose pair is D24_UNORM_S8_UINT fails.
        const bool isDepthFormat = desc.myFormat == Format::D32_FLOAT || desc.myFormat == Format::D24_UNORM_S8_UINT;
        if (!isDepthFormat || impl::GetDepthFormatOfTypeless(textureDesc.myFormat) != desc.myFormat || desc.myMipSlice >= textureDesc.myMipLevels || desc.myFirstArraySlice >= textureDesc.myArraySize)
        {
            return Result::InvalidArgument;
        }
        auto view = std::make_shared<DepthStencilView>(myState, std::move(texture), desc);
        if (myState->IsOnDeviceThread() && !impl::Backend::Realize(*view))
        {
            return Result::Fail;
        }
        return Hand(std::move(view), aView);
    }

    // Blend, depth-stencil and rasterizer states are not validated and are not realized here.
    Result Device::CreateBlendState(const BlendDesc& aDesc, Ref<BlendState>* aState)
    {
        return Hand(std::make_shared<BlendState>(myState, aDesc), aState);
    }

    Result Device::CreateDepthStencilState(const DepthStencilDesc& aDesc, Ref<DepthStencilState>* aState)
    {
        return Hand(std::make_shared<DepthStencilState>(myState, aDesc), aState);
    }

    Result Device::CreateRasterizerState(const RasterizerDesc& aDesc, Ref<RasterizerState>* aState)
    {
        return Hand(std::make_shared<RasterizerState>(myState, aDesc), aState);
    }

    Result Device::CreateSamplerState(const SamplerDesc& aDesc, Ref<SamplerState>* aState)
    {
        // On the device thread the sampler is realized at once, but a failed realization is
        // ignored and Ok is still returned.
        auto sampler = std::make_shared<SamplerState>(myState, aDesc);
        if (myState->IsOnDeviceThread())
        {
            impl::Backend::Realize(*sampler);
        }
        return Hand(std::move(sampler), aState);
    }

    Result Device::CreateVertexShader(const void* aBytecode, std::size_t aLength, Ref<VertexShader>* aShader)
    {
        // The bytes must parse as a cooked shader of the vertex stage. Its reflection and source
        // then move into the shader object.
        std::optional<impl::CookedShader> cooked = impl::ParseCookedShader(aBytecode, aLength);
        if (!cooked || cooked->myStage != ShaderStage::Vertex)
        {
            return Result::InvalidArgument;
        }
        auto shader = std::make_shared<VertexShader>(myState, std::move(cooked->myReflection), std::move(cooked->mySource));
        if (myState->IsOnDeviceThread() && !impl::Backend::Realize(*shader))
        {
            return Result::Fail;
        }
        return Hand(std::move(shader), aShader);
    }

    Result Device::CreatePixelShader(const void* aBytecode, std::size_t aLength, Ref<PixelShader>* aShader)
    {
        // Same as the vertex case, but the cooked shader must be of the pixel stage.
        std::optional<impl::CookedShader> cooked = impl::ParseCookedShader(aBytecode, aLength);
        if (!cooked || cooked->myStage != ShaderStage::Pixel)
        {
            return Result::InvalidArgument;
        }
        auto shader = std::make_shared<PixelShader>(myState, std::move(cooked->myReflection), std::move(cooked->mySource));
        if (myState->IsOnDeviceThread() && !impl::Backend::Realize(*shader))
        {
            return Result::Fail;
        }
        return Hand(std::move(shader), aShader);
    }

    Result Device::CreateInputLayout(const InputElementDesc* someElements, uint32_t aCount, const void* aBytecode, std::size_t aLength, Ref<InputLayout>* aLayout)
    {
        std::optional<impl::CookedShader> cooked = impl::ParseCookedShader(aBytecode, aLength);
        // The shader's reflected inputs are what the elements are matched against. A non-zero
        // count needs an element array.
        if (!cooked || cooked->myStage != ShaderStage::Vertex || (aCount > 0 && someElements == nullptr))
        {
            return Result::InvalidArgument;
        }
        std::vector<InputLayout::Attribute> attributes;
        // These three vectors are per-slot: the step rate, whether the slot has been seen yet, and
        // where an appended element starts. inputFed has one entry per shader input.
        std::vector<uint32_t> stepRates(MAX_VERTEX_BUFFER_SLOTS, 0);
        std::vector<bool> slotSeen(MAX_VERTEX_BUFFER_SLOTS, false);
        std::vector<uint32_t> nextOffset(MAX_VERTEX_BUFFER_SLOTS, 0);
        std::vector<bool> inputFed(cooked->myReflection.myInputs.size(), false);
        for (uint32_t index = 0; index < aCount; ++index)
        {
            const InputElementDesc& element = someElements[index];
            const impl::GlVertexFormat format = impl::GetGlVertexFormat(element.myFormat);
            if (format.mySize == 0 || element.myInputSlot >= MAX_VERTEX_BUFFER_SLOTS || element.mySemanticName == nullptr)
            {
                return Result::InvalidArgument;
            }
            // An appended element follows the slot's previous element. For example, a 12-byte
            // element at offset 0 puts the next appended one at offset 12. An explicit offset also
            // moves where the next append starts.
            const uint32_t offset = element.myAlignedByteOffset == APPEND_ALIGNED_ELEMENT ? nextOffset[element.myInputSlot] : element.myAlignedByteOffset;
            nextOffset[element.myInputSlot] = offset + format.mySize;
            // The slot's first element decides its step rate: 0 for per-vertex data, and at least
            // 1 for per-instance data even when given 0.
            if (!slotSeen[element.myInputSlot])
            {
                slotSeen[element.myInputSlot] = true;
                const bool perInstance = element.myInputSlotClass == InputClassification::PerInstanceData;
                stepRates[element.myInputSlot] = perInstance ? std::max(1u, element.myInstanceDataStepRate) : 0;
            }
            for (std::size_t input = 0; input < cooked->myReflection.myInputs.size(); ++input)
            {
                const ShaderReflection::Input& shaderInput = cooked->myReflection.myInputs[input];
                // Semantic names match ignoring case, with equal indices. One element may feed
                // several inputs, and an element that matches no input is accepted but unused.
                if (shaderInput.mySemanticIndex == element.mySemanticIndex && strcasecmp(shaderInput.mySemanticName.c_str(), element.mySemanticName) == 0)
                {
                    // Integer shader inputs need integer formats, and non-integer inputs need
                    // non-integer formats.
                    if (shaderInput.myIsInteger != format.myIsInteger)
                    {
                        return Result::InvalidArgument;
                    }
                    attributes.push_back({shaderInput.myLocation, element.myFormat, element.myInputSlot, offset, format.myIsInteger});
                    inputFed[input] = true;
                }
            }
        }
        // Every reflected shader input must be fed by some element; otherwise the layout is
        // rejected.
        if (std::find(inputFed.begin(), inputFed.end(), false) != inputFed.end())
        {
            return Result::InvalidArgument;
        }
        auto layout = std::make_shared<InputLayout>(myState, std::move(attributes), std::move(stepRates));
        if (myState->IsOnDeviceThread())
        {
            // A failed realization here is ignored; Ok is still returned.
            impl::Backend::Realize(*layout);
        }
        return Hand(std::move(layout), aLayout);
    }
}
