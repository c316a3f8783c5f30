/*
 * Full-screen pixelate pass that owns an offscreen texture sized and formatted like the swap
 * chain's back buffer, which earlier rendering draws into through GetRenderTargetView. Render then
 * samples it onto the back buffer, using a constant buffer that holds the pixel size and the
 * render size. The texture and its views are created lazily by the first getter or Render call and
 * kept afterwards.
 */
#include "postprocess/FullscreenPixelateEffect.h"

#include "Engine.h"
#include "graphics/DX11.h"
#include "gpu/DeviceContext.h"
#include "gpu/Device.h"
#include "gpu/SwapChain.h"
#include "graphics/RenderTarget.h"

#include <cstring>

using namespace Platform::Gpu;

FullscreenPixelateEffect::FullscreenPixelateEffect(float aPixelSize) : myPixelSize(aPixelSize) {}

bool FullscreenPixelateEffect::Init(const char* aPixelShaderName)
{
    // The constant buffer is made before the base Init; a missing swap chain also fails Init,
    // since the source texture copies the back buffer's description.
    myConstantBuffer = Vra::CreateDynamicConstantBuffer(sizeof(Constants));
    if (!myConstantBuffer || !Vra::DX11::SwapChain)
    {
        return false;
    }
    return FullscreenEffect::Init(aPixelShaderName);
}

bool FullscreenPixelateEffect::MakeSourceTexture()
{
    // Once made, the texture is kept, so its size is that of the back buffer at the first
    // successful call.
    if (myRenderTargetView)
    {
        return true;
    }
    Ref<Texture2D> backBuffer;
    if (!Vra::DX11::SwapChain || FAILED(Vra::DX11::SwapChain->GetBuffer(0, &backBuffer)) || !backBuffer)
    {
        return false;
    }
    const Texture2DDesc& backBufferDescription = backBuffer->GetDesc();

    Texture2DDesc description;
    description.myWidth = backBufferDescription.myWidth;
    description.myHeight = backBufferDescription.myHeight;
    description.myFormat = backBufferDescription.myFormat;
    description.myMipLevels = 1;
    description.myArraySize = 1;
    description.myUsage = Usage::Default;
    description.myBindFlags = BIND_SHADER_RESOURCE | BIND_RENDER_TARGET | BIND_UNORDERED_ACCESS;
    Ref<Texture2D> texture;
    Ref<ShaderResourceView> shaderResourceView;
    Ref<RenderTargetView> renderTargetView;
    // Any failure leaves the members untouched, so the next getter call tries again.
    if (FAILED(Vra::DX11::Device->CreateTexture2D(description, nullptr, &texture)) ||
        FAILED(Vra::DX11::Device->CreateShaderResourceView(texture, nullptr, &shaderResourceView)) ||
        FAILED(Vra::DX11::Device->CreateRenderTargetView(texture, nullptr, &renderTargetView)))
    {
        return false;
    }
    mySourceTexture = std::move(texture);
    myShaderResourceView = std::move(shaderResourceView);
    myRenderTargetView = std::move(renderTargetView);

    myViewport = {};
    myViewport.myWidth = static_cast<float>(description.myWidth);
    myViewport.myHeight = static_cast<float>(description.myHeight);
    myViewport.myMinDepth = 0.0f;
    myViewport.myMaxDepth = 1.0f;
    return true;
}

const Ref<RenderTargetView>& FullscreenPixelateEffect::GetRenderTargetView()
{
    // The result is ignored; on failure the view stays as it was, which is empty before the first
    // success.
    MakeSourceTexture();
    return myRenderTargetView;
}

const Ref<ShaderResourceView>& FullscreenPixelateEffect::GetShaderResourceView()
{
    MakeSourceTexture();
    return myShaderResourceView;
}

const Viewport& FullscreenPixelateEffect::GetViewport()
{
    MakeSourceTexture();
    return myViewport;
}

void FullscreenPixelateEffect::Render()
{
    // A failed swap-chain resize leaves no back buffer to draw into.
    if (!Vra::DX11::BackBuffer)
    {
        return;
    }
    Vra::DX11::BackBuffer->SetAsActiveTarget(nullptr);

    // The render size is read from the engine on every call.
    const auto renderSize = Vra::Engine::GetInstance()->GetRenderSize();
    myConstants.myPixelSize = myPixelSize;
    myConstants.myRenderWidth = renderSize.x;
    myConstants.myRenderHeight = renderSize.y;
    myConstants.myPadding = 0;

    DeviceContext& context = *Vra::DX11::Context;
    MappedSubresource mapped;
    // WriteDiscard replaces the whole buffer, so every field, padding included, is filled before
    // the copy; a failed map skips the draw.
    if (FAILED(context.Map(myConstantBuffer, 0, MapType::WriteDiscard, 0, &mapped)))
    {
        return;
    }
    std::memcpy(mapped.myData, &myConstants, sizeof(myConstants));
    context.Unmap(myConstantBuffer, 0);

    context.PSSetConstantBuffers(CONSTANT_BUFFER_SLOT, 1, &myConstantBuffer);
    // Binds the offscreen copy, not the back buffer, as the input that the base pass samples.
    context.PSSetShaderResources(SOURCE_TEXTURE_SLOT, 1, &GetShaderResourceView());

    FullscreenEffect::Render();
}
