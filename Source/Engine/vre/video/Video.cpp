/*
 * Plays a video file into a dynamic GPU texture through a VideoDecoder. Init opens the decoder and
 * decodes one picture to learn its size. It then rounds each side up to a power of two, makes the
 * texture and its view, and copies that first picture in. Play only sets the playing and looping
 * flags. Update turns elapsed time into whole frame periods and, for each one, decodes the next
 * picture and copies it in through a write-discard map. ReleaseDecoder drops the decoder but keeps
 * its picture count, so GetPicturesShown still has a value.
 */
#include "video/Video.h"

#include "graphics/DX11.h"
#include "video/VideoDecoder.h"

#include "gpu/Device.h"
#include "gpu/DeviceContext.h"
#include "Log.h"

#include <cmath>

namespace Vra
{
    namespace
    {
        // For a file that names no usable frame rate, so that it still plays to its end.
        constexpr double FALLBACK_FRAME_RATE = 25.0;
    }

    Video::Video() = default;

    Video::~Video()
    {
        myTextureResource.reset();
        myDecoder.reset();
        myTexture.reset();
        myView.reset();
    }

    std::uint32_t Video::TextureSizeFor(std::uint32_t aSize)
    {
        // For example, 1920 has a log2 of about 10.91, whose ceiling is 11, so the result is 2048.
        // 1024 stays 1024 because its log2 is exactly 10. An input of 0 gives log2 of minus
        // infinity and so a result of 0, but Init never passes 0.
        return static_cast<std::uint32_t>(std::pow(2.0f, std::ceil(std::log2(static_cast<float>(aSize)))));
    }

    bool Video::Init(const char* aPath, bool aPlayAudio)
    {
        // Only the first call can succeed. A decoder made by an earlier call, even one whose Open
        // failed, or a status already set turns every later call away.
        if (myDecoder || myStatus != 0)
        {
            return false;
        }
        myDecoder = std::make_unique<VideoDecoder>();
        const int opened = myDecoder->Open(aPath, aPlayAudio);
        if (opened == VideoDecoder::OPEN_FAILURE || opened == VideoDecoder::OPEN_UNREADABLE)
        {
            return false;
        }
        // One decode has to happen before the size can be read, because the decoder reports 0 for
        // both sides until it holds a picture.
        myDecoder->DecodeFrame();
        myVideoWidth = myDecoder->GetPictureWidth();
        myVideoHeight = myDecoder->GetPictureHeight();
        // A file whose first decode gives no picture has no size to make a texture of.
        if (myVideoWidth == 0 || myVideoHeight == 0)
        {
            return false;
        }
        // For example, a 1280 x 720 video gets a 2048 x 1024 texture, with the picture in its
        // top-left corner and zeros elsewhere.
        myTextureWidth = TextureSizeFor(myVideoWidth);
        myTextureHeight = TextureSizeFor(myVideoHeight);
        if (!myView && !CreateTexture())
        {
            return false;
        }
        myStatus = STATUS_PLAYING;
        // The first picture shows until the first frame period has passed.
        CopyPictureToTexture();
        myTimeAccumulator = 0.0f;
        return true;
    }

    bool Video::CreateTexture()
    {
        if (!DX11::Device)
        {
            return false;
        }
        Platform::Gpu::Texture2DDesc description;
        description.myWidth = myTextureWidth;
        description.myHeight = myTextureHeight;
        description.myMipLevels = 1;
        description.myArraySize = 1;
        // The CPU rewrites the texels each frame, so the texture is dynamic, writable by the CPU,
        // and has a single mip level.
        description.myFormat = Platform::Gpu::Format::R8G8B8A8_UNORM_SRGB;
        description.mySampleDesc.myCount = 1;
        description.myUsage = Platform::Gpu::Usage::Dynamic;
        description.myBindFlags = Platform::Gpu::BIND_SHADER_RESOURCE;
        description.myCpuAccessFlags = Platform::Gpu::CPU_ACCESS_WRITE;
        // A picture past the texture limit (its power of two above 16384) is no reason to end the
        // program: the video fails to start and the game goes on without it.
        if (FAILED(DX11::Device->CreateTexture2D(description, nullptr, &myTexture)) ||
            FAILED(DX11::Device->CreateShaderResourceView(myTexture, nullptr, &myView)))
        {
            CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to create a ", myTextureWidth, " x ",
                                                                   myTextureHeight, " texture for the video ",
                                                                   myDecoder->GetPath(), " (", myVideoWidth, " x ", myVideoHeight, ")"));
            myView.reset();
            myTexture.reset();
            return false;
        }
        // The resource reports the padded texture size, not the picture size, so sprite code must
        // scale by GetVideoSize / GetTextureSize to show only the picture.
        myTextureResource = std::make_unique<TextureResource>();
        myTextureResource->SetView(myView);
        myTextureResource->myPath = myDecoder->GetPath();
        myTextureResource->myRequestedPath = myDecoder->GetPath();
        myTextureResource->mySize = {myTextureWidth, myTextureHeight};
        return true;
    }

    void Video::Play(bool aLooping)
    {
        // Play neither rewinds nor restarts; it only lets Update advance the picture.
        myIsPlaying = true;
        myIsLooping = aLooping;
    }

    void Video::Update(float aDeltaTime)
    {
        if (!myIsPlaying || !myDecoder)
        {
            return;
        }
        // Each whole frame period in the accumulator costs one decode and one copy, and the
        // remainder carries over. At 30 frames per second, with a period of about 0.0333 s, a 0.1
        // s frame decodes three pictures and keeps the leftover time.
        myTimeAccumulator += aDeltaTime;
        double frameRate = myDecoder->GetFrameRate();
        if (!std::isfinite(frameRate) || frameRate <= 0.0)
        {
            frameRate = FALLBACK_FRAME_RATE;
        }
        const double framePeriod = 1.0 / frameRate;
        while (myTimeAccumulator >= framePeriod)
        {
            // Without a texture the period is still used up, so the loop always ends.
            if (myTexture && myView)
            {
                // A negative result means the end was reached. The picture already held is copied
                // again, and a looping decoder resumes from the seek to the start on its next
                // decode.
                if (myDecoder->DecodeFrame() < 0)
                {
                    myStatus = STATUS_FINISHED;
                    if (myIsLooping)
                    {
                        myDecoder->Rewind();
                    }
                }
                // When the map fails, the unspent time stays in the accumulator and the copy is
                // tried again on the next Update.
                if (!CopyPictureToTexture())
                {
                    break;
                }
            }
            myTimeAccumulator -= static_cast<float>(1.0 / frameRate);
        }
    }

    bool Video::CopyPictureToTexture()
    {
        Platform::Gpu::MappedSubresource mapped;
        if (FAILED(DX11::Context->Map(myTexture, 0, Platform::Gpu::MapType::WriteDiscard, 0, &mapped)))
        {
            return false;
        }
        // The decoder writes every texture row and zeroes everything outside the picture, so
        // nothing left over from the discarded contents can show.
        myDecoder->CopyFrameTo(static_cast<std::uint8_t*>(mapped.myData), myTextureWidth, myTextureHeight);
        DX11::Context->Unmap(myTexture, 0);
        return true;
    }

    void Video::ReleaseDecoder()
    {
        if (myDecoder)
        {
            // The count is saved first, so that GetPicturesShown keeps answering after the decoder
            // is gone.
            myPicturesShownBefore = myDecoder->GetPicturesConverted();
        }
        myDecoder.reset();
        myIsPlaying = false;
    }

    std::uint32_t Video::GetPicturesShown() const
    {
        return myDecoder ? myDecoder->GetPicturesConverted() : myPicturesShownBefore;
    }
}
