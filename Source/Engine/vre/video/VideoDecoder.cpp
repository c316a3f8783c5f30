/*
 * Decodes a video file with FFmpeg's libraries for the Video class. Open opens the container,
 * takes the last video stream and, when asked, the first audio stream. It opens a decoder for each
 * and a resampler that turns the audio into 44100 Hz stereo 16-bit. DecodeFrame reads packets
 * until one picture comes out. Along the way it sends audio packets to a WaveOutPlayer, and at the
 * end of the file it switches to draining the pictures the decoder still holds. CopyFrameTo
 * converts the held picture to RGBA and writes it into a caller's texture-sized buffer. Close
 * frees everything so Open can reuse the object.
 */
#include "video/VideoDecoder.h"

#include "video/WaveOutPlayer.h"
#include "Log.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <fstream>

namespace Vra
{
    namespace
    {
        // Passed to the WaveOutPlayer as its block count and block size.
        constexpr std::uint32_t AUDIO_BLOCK_COUNT = 16;
        constexpr std::uint32_t AUDIO_BLOCK_SIZE = 4096;
        // Rows of the converted picture start on this many bytes, as swscale's vector code likes.
        constexpr int RGBA_ROW_ALIGNMENT = 64;

        // Returns 0 for a rational with a zero part rather than dividing by zero; GetFrameRate
        // reads 0 as "not known".
        double Rate(AVRational aRate)
        {
            return aRate.num != 0 && aRate.den != 0 ? av_q2d(aRate) : 0.0;
        }
    }

    VideoDecoder::VideoDecoder() = default;

    VideoDecoder::~VideoDecoder()
    {
        Close();
    }

    int VideoDecoder::Open(const char* aPath, bool aWithAudio)
    {
        Close();
        // The stream check separates a path that cannot be read at all (OPEN_UNREADABLE) from a
        // file FFmpeg cannot make sense of (OPEN_FAILURE).
        if (aPath == nullptr || !std::ifstream(aPath, std::ios::binary))
        {
            return OPEN_UNREADABLE;
        }
        myPath = aPath;
        if (avformat_open_input(&myFormat, aPath, nullptr, nullptr) < 0)
        {
            return OPEN_FAILURE;
        }
        // If the stream info cannot be read, no stream is chosen, and the video check further down
        // returns OPEN_FAILURE.
        if (avformat_find_stream_info(myFormat, nullptr) >= 0)
        {
            for (unsigned int i = 0; i < myFormat->nb_streams; ++i)
            {
                AVStream* stream = myFormat->streams[i];
                // A later video stream overrides an earlier one, so the last video stream in the
                // file is the one decoded. Only the first audio stream is kept.
                if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                {
                    myVideoStreamIndex = static_cast<int>(i);
                    myVideoCodec = avcodec_find_decoder(stream->codecpar->codec_id);
                }
                else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && aWithAudio && myAudioStream == nullptr)
                {
                    myAudioStream = stream;
                }
            }
        }
        myPacket = av_packet_alloc();
        // A failure to open the audio fails the whole Open, even when the video could play.
        if (myAudioStream != nullptr)
        {
            if (const int audio = OpenAudio(*myAudioStream); audio != OPEN_SUCCESS)
            {
                return audio;
            }
        }
        if (myVideoCodec == nullptr || myVideoStreamIndex < 0)
        {
            return OPEN_FAILURE;
        }
        // The context takes its settings from the stream's parameters before it is opened.
        myVideoContext = avcodec_alloc_context3(myVideoCodec);
        if (myVideoContext == nullptr ||
            avcodec_parameters_to_context(myVideoContext, myFormat->streams[myVideoStreamIndex]->codecpar) < 0 ||
            avcodec_open2(myVideoContext, myVideoCodec, nullptr) < 0)
        {
            return OPEN_FAILURE;
        }
        // Two frames are kept: myDecodedPicture receives from the decoder and myPicture holds the
        // last picture received (see ReceivePicture).
        myPicture = av_frame_alloc();
        myDecodedPicture = av_frame_alloc();
        return OPEN_SUCCESS;
    }

    int VideoDecoder::OpenAudio(AVStream& aStream)
    {
        const AVCodec* codec = avcodec_find_decoder(aStream.codecpar->codec_id);
        if (codec == nullptr)
        {
            CommonUtilities::LogError("Couldn't find a proper decoder for audio");
            return OPEN_FAILURE;
        }
        myAudioContext = avcodec_alloc_context3(codec);
        if (myAudioContext == nullptr || avcodec_parameters_to_context(myAudioContext, aStream.codecpar) < 0 ||
            avcodec_open2(myAudioContext, codec, nullptr) != 0)
        {
            CommonUtilities::LogError("Couldn't open the context with the decoder for the audio");
            return OPEN_FAILURE;
        }
        // The output format is fixed whatever the source is: 44100 Hz, 2 channels and 2 bytes per
        // S16 sample, or 4 bytes per stereo sample.
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        myAudioSampleRate = 44100;
        myAudioBytesPerSample = static_cast<std::uint32_t>(av_get_bytes_per_sample(AV_SAMPLE_FMT_S16));
        myAudioChannels = static_cast<std::uint16_t>(stereo.nb_channels);
        AVChannelLayout input;
        // The input layout is built only from the source's channel count, using that count's
        // default channel order.
        av_channel_layout_default(&input, myAudioContext->ch_layout.nb_channels);
        const int made = swr_alloc_set_opts2(&myResampler, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(myAudioSampleRate), &input,
                                             myAudioContext->sample_fmt, myAudioContext->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&input);
        if (made < 0 || myResampler == nullptr)
        {
            CommonUtilities::LogError("Couldn't create the SwrContext");
            return OPEN_FAILURE;
        }
        if (swr_init(myResampler) != 0)
        {
            CommonUtilities::LogError("Couldn't initialize the SwrContext");
            return OPEN_FAILURE;
        }
        myAudioFrame = av_frame_alloc();
        return OPEN_SUCCESS;
    }

    int VideoDecoder::DecodeFrame()
    {
        // AVERROR(EINVAL) is negative, so Video treats a decoder that never opened as one that has
        // ended.
        if (myFormat == nullptr || myVideoContext == nullptr)
        {
            return AVERROR(EINVAL);
        }
        // A picture the decoder already holds comes first; at the end it is one of the last.
        if (ReceivePicture())
        {
            // Return values: 0 while draining, otherwise the last read result, which is 0 or more
            // after a successful read. Only a negative value tells the caller the stream has
            // ended.
            return myIsDraining ? 0 : myResult;
        }
        // MAX_PACKETS_PER_DECODE bounds the work done in one call. If that many packets give no
        // picture, the last read result is returned and the previous picture stays held.
        for (int packets = 0; packets < MAX_PACKETS_PER_DECODE; ++packets)
        {
            if (!myIsDraining)
            {
                // myResult keeps the last read result across calls; the draining branch and the
                // final return both report it.
                myResult = av_read_frame(myFormat, myPacket);
            }
            if (myIsDraining || myResult < 0)
            {
                // The pictures the decoder still holds for reordering come out before the end.
                if (!myIsDraining)
                {
                    avcodec_send_packet(myVideoContext, nullptr);
                    myIsDraining = true;
                }
                // After the null packet is sent, later calls skip reading and only collect held
                // pictures. Once none is left, the negative read result, such as end of file, goes
                // to the caller.
                return ReceivePicture() ? 0 : myResult;
            }
            if (myPacket->stream_index == myVideoStreamIndex)
            {
                // The packet is unreferenced right after sending so that av_read_frame can fill it
                // again. The audio path unreferences it inside DecodeAudioPacket.
                avcodec_send_packet(myVideoContext, myPacket);
                av_packet_unref(myPacket);
                if (ReceivePicture())
                {
                    break;
                }
            }
            else if (myAudioStream != nullptr && myPacket->stream_index == myAudioStream->index)
            {
                DecodeAudioPacket();
            }
            else
            {
                av_packet_unref(myPacket);
            }
        }
        return myResult;
    }

    bool VideoDecoder::ReceivePicture()
    {
        // A nonzero result, for example when the decoder needs more input or has nothing left,
        // leaves myPicture as it was.
        if (avcodec_receive_frame(myVideoContext, myDecodedPicture) != 0)
        {
            return false;
        }
        // Kept apart from the frame the decoder writes into, so a failed receive loses nothing.
        av_frame_unref(myPicture);
        av_frame_move_ref(myPicture, myDecodedPicture);
        // Stays true until Close, so width, height and copies keep using the last picture after
        // the stream ends.
        myGotPicture = true;
        return true;
    }

    void VideoDecoder::DecodeAudioPacket()
    {
        // The player is made on the first audio packet, using the format set in OpenAudio. For
        // example, block align 2 x 2 = 4, bits per sample 16, and average bytes 4 x 44100 = 176400
        // per second.
        if (!myAudioPlayer)
        {
            Platform::Audio::WaveFormat format;
            format.myFormatTag = Platform::Audio::WAVE_FORMAT_PCM;
            format.myChannels = myAudioChannels;
            format.mySamplesPerSec = myAudioSampleRate;
            format.myBlockAlign = static_cast<std::uint16_t>(myAudioChannels * myAudioBytesPerSample);
            format.myBitsPerSample = static_cast<std::uint16_t>(myAudioBytesPerSample * 8);
            format.myAvgBytesPerSec = myAudioChannels * myAudioBytesPerSample * myAudioSampleRate;
            format.myExtraSize = 0;
            myAudioPlayer = std::make_unique<WaveOutPlayer>(format, AUDIO_BLOCK_COUNT, AUDIO_BLOCK_SIZE);
        }
        if (avcodec_send_packet(myAudioContext, myPacket) == 0)
        {
            // Every frame goes out as it is converted; the resampler keeps what it holds back
            // for the next one, so no sample is lost between packets.
            while (avcodec_receive_frame(myAudioContext, myAudioFrame) == 0)
            {
                const std::size_t before = myAudioBlocksConverted;
                ResampleAudio();
                // The counter only moves when ResampleAudio produced samples, so a frame the
                // resampler holds back entirely writes nothing.
                if (myAudioBlocksConverted != before)
                {
                    myAudioPlayer->Write(myAudioBlock.data(), static_cast<std::uint32_t>(myAudioBlock.size()));
                }
            }
        }
        av_packet_unref(myPacket);
    }

    void VideoDecoder::ResampleAudio()
    {
        if (myResampler == nullptr || myAudioFrame == nullptr)
        {
            return;
        }
        // There is room for one second of output, 44100 samples per channel (176400 bytes). For
        // example, 1024 input samples at 48000 Hz come out as roughly 940.
        const int capacity = static_cast<int>(myAudioSampleRate);
        myResampleBuffer.resize(static_cast<std::size_t>(capacity) * myAudioChannels * myAudioBytesPerSample);
        std::uint8_t* out = myResampleBuffer.data();
        const int samples = swr_convert(myResampler, &out, capacity, const_cast<const std::uint8_t**>(myAudioFrame->extended_data),
                                        myAudioFrame->nb_samples);
        if (samples > 0)
        {
            // swr_convert counts samples per channel, so the block holds samples x 2 channels x 2
            // bytes.
            myAudioBlock.assign(out, out + static_cast<std::size_t>(samples) * myAudioChannels * myAudioBytesPerSample);
            ++myAudioBlocksConverted;
        }
    }

    double VideoDecoder::GetFrameRate() const
    {
        if (myFormat == nullptr || myVideoStreamIndex < 0)
        {
            return 0.0;
        }
        const AVStream* stream = myFormat->streams[myVideoStreamIndex];
        // The sources are tried in order: the stream's r_frame_rate, then its average rate, then
        // the inverse of the decoder's time base. For example, a time base of 1/25 gives 25.
        // Anything below 0.000025 counts as missing.
        double rate = Rate(stream->r_frame_rate);
        if (rate < 0.000025)
        {
            rate = Rate(stream->avg_frame_rate);
        }
        if (rate < 0.000025 && myVideoContext != nullptr && myVideoContext->time_base.num != 0)
        {
            rate = 1.0 / Rate(myVideoContext->time_base);
        }
        return rate;
    }

    void VideoDecoder::Rewind()
    {
        if (myFormat == nullptr || myVideoContext == nullptr)
        {
            return;
        }
        // The seek goes to timestamp 0 in the video stream's units. The backward flag lands on a
        // keyframe at or before it.
        av_seek_frame(myFormat, myVideoStreamIndex, 0, AVSEEK_FLAG_BACKWARD);
        // Pictures held from before the seek would otherwise come out first.
        avcodec_flush_buffers(myVideoContext);
        if (myAudioContext != nullptr)
        {
            avcodec_flush_buffers(myAudioContext);
        }
        // Clearing draining lets DecodeFrame read packets again after the decoder was flushed past
        // its end.
        myIsDraining = false;
    }

    bool VideoDecoder::CopyFrameTo(std::uint8_t* somePixels, std::uint32_t aTextureWidth, std::uint32_t aTextureHeight)
    {
        // Before any picture has been received, the buffer is left untouched and nothing is
        // counted.
        if (!myGotPicture)
        {
            return false;
        }
        const int width = myPicture->width;
        const int height = myPicture->height;
        // Made again only when the picture's size or format changes.
        myScaler = sws_getCachedContext(myScaler, width, height, static_cast<AVPixelFormat>(myPicture->format), width, height,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (myScaler != nullptr)
        {
            // Each converted row starts on a 64-byte boundary. For example, a 1000-pixel row is
            // 4000 bytes, padded to 4032.
            const int stride = FFALIGN(width * 4, RGBA_ROW_ALIGNMENT);
            myRgbaBuffer.resize(static_cast<std::size_t>(stride) * (height + 1));
            std::uint8_t* const rgba[4] = {myRgbaBuffer.data(), nullptr, nullptr, nullptr};
            const int strides[4] = {stride, 0, 0, 0};
            const int rows = sws_scale(myScaler, myPicture->data, myPicture->linesize, 0, height, rgba, strides);
            if (rows > 0)
            {
                // A picture larger than the texture (its size changed on the way) is cut, not overrun.
                const std::uint32_t copyWidth = std::min(static_cast<std::uint32_t>(width), aTextureWidth);
                const std::uint32_t copyHeight = std::min(static_cast<std::uint32_t>(std::min(rows, height)), aTextureHeight);
                // Every texture row is written; the texture's row pitch is taken as aTextureWidth
                // x 4. For example, a 1000 x 600 picture in a 1024 x 1024 texture copies 4000
                // bytes and zeroes 96 on rows 0 to 599, and zeroes rows 600 to 1023 completely.
                for (std::uint32_t y = 0; y < aTextureHeight; ++y)
                {
                    std::uint8_t* row = somePixels + static_cast<std::size_t>(y) * aTextureWidth * 4;
                    const std::uint32_t copied = y < copyHeight ? copyWidth : 0;
                    if (copied > 0)
                    {
                        std::memcpy(row, myRgbaBuffer.data() + static_cast<std::size_t>(y) * stride, copied * 4);
                    }
                    std::memset(row + copied * 4, 0, (aTextureWidth - copied) * 4);
                }
            }
        }
        ++myPicturesConverted;
        return true;
    }

    std::uint32_t VideoDecoder::GetPictureWidth() const
    {
        // Returns 0 until a picture arrives; Video::Init uses this to turn away a file with no
        // picture.
        return myGotPicture ? static_cast<std::uint32_t>(myPicture->width) : 0;
    }

    std::uint32_t VideoDecoder::GetPictureHeight() const
    {
        return myGotPicture ? static_cast<std::uint32_t>(myPicture->height) : 0;
    }

    void VideoDecoder::Close()
    {
        // The free functions that take a pointer's address also null that pointer; the scaler is
        // nulled by hand. Every pointer ends up null, so the Close at the start of Open and the
        // one in the destructor find nothing left to free.
        myAudioPlayer.reset();
        sws_freeContext(myScaler);
        myScaler = nullptr;
        swr_free(&myResampler);
        av_frame_free(&myPicture);
        av_frame_free(&myDecodedPicture);
        av_frame_free(&myAudioFrame);
        av_packet_free(&myPacket);
        avcodec_free_context(&myVideoContext);
        avcodec_free_context(&myAudioContext);
        avformat_close_input(&myFormat);
        myVideoCodec = nullptr;
        myAudioStream = nullptr;
        myVideoStreamIndex = -1;
        myGotPicture = false;
        myIsDraining = false;
        myResult = 0;
        myPicturesConverted = 0;
        myAudioBlocksConverted = 0;
        myAudioBlock.clear();
        myRgbaBuffer.clear();
        myPath.clear();
    }
}
