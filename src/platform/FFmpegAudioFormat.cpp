#include "platform/FFmpegAudioFormat.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace tamril::platform
{
namespace
{
const char* const kContainerFormatName = "M4A/AAC/WMA file";
const char* const kMp3FormatName = "MP3 file (FFmpeg)";

// Sample rates outside this range are treated as a broken header.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;
constexpr int kMaxChannels = 64;

// Reads ahead this far by decoding rather than seeking.
constexpr double kDecodeForwardSeconds = 2.0;

// After a seek the decoder starts this early and throws the lead-in away, so
// that codecs with overlapping frames (and MP3's bit reservoir) are settled at
// the requested sample; 8192 left a VBR MP3 a few samples off.
constexpr int kSeekPreRollSamples = 16384;

juce::String containerName (const AVInputFormat* f)
{
    if (f == nullptr || f->name == nullptr)
        return {};
    return juce::String (f->name).upToFirstOccurrenceOf (",", false, false);
}

bool isAcceptedContainer (const AVInputFormat* f, FFmpegAudioFormat::Kind kind)
{
    const auto name = containerName (f);
    if (kind == FFmpegAudioFormat::Kind::mp3)
        return name == "mp3";
    return name == "mov" || name == "aac" || name == "asf";
}

// Raw streams (ADTS AAC, MP3) have no index and no reliable timestamps after
// a seek: the reader builds its own index of where each packet lies.
bool isRawStream (const AVInputFormat* f)
{
    const auto name = containerName (f);
    return name == "aac" || name == "mp3";
}

int readPacket (void* opaque, uint8_t* buf, int size)
{
    auto* in = static_cast<juce::InputStream*> (opaque);
    const int got = in->read (buf, size);
    return got > 0 ? got : AVERROR_EOF;
}

int64_t seekStream (void* opaque, int64_t offset, int whence)
{
    auto* in = static_cast<juce::InputStream*> (opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
    {
        const auto total = in->getTotalLength();
        return total >= 0 ? total : -1;
    }
    juce::int64 target = -1;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = in->getPosition() + offset;
    else if (whence == SEEK_END && in->getTotalLength() >= 0)
        target = in->getTotalLength() + offset;
    if (target < 0 || !in->setPosition (target))
        return -1;
    return in->getPosition();
}

//==============================================================================
// One opened container with its decoder. Torn down and rebuilt whole when the
// reader has to start again from the beginning.
struct Demuxer
{
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    int streamIndex = -1;

    ~Demuxer() { close(); }

    void close()
    {
        if (codec != nullptr)
            avcodec_free_context (&codec);
        if (format != nullptr)
            avformat_close_input (&format);
        if (io != nullptr)
        {
            av_freep (&io->buffer);
            avio_context_free (&io);
        }
        streamIndex = -1;
    }

    bool open (juce::InputStream& in, FFmpegAudioFormat::Kind kind)
    {
        close();
        if (!in.setPosition (0))
            return false;

        constexpr int ioBufferSize = 32768;
        auto* buffer = static_cast<unsigned char*> (av_malloc (ioBufferSize));
        if (buffer == nullptr)
            return false;
        io = avio_alloc_context (buffer, ioBufferSize, 0, &in, readPacket, nullptr, seekStream);
        if (io == nullptr)
        {
            av_free (buffer);
            return false;
        }

        format = avformat_alloc_context();
        if (format == nullptr)
            return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_open_input (&format, nullptr, nullptr, nullptr) < 0)
        {
            format = nullptr; // freed by FFmpeg on failure
            return false;
        }
        if (!isAcceptedContainer (format->iformat, kind))
            return false;
        if (avformat_find_stream_info (format, nullptr) < 0)
            return false;

        const AVCodec* decoder = nullptr;
        streamIndex = av_find_best_stream (format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (streamIndex < 0 || decoder == nullptr)
            return false;

        codec = avcodec_alloc_context3 (decoder);
        if (codec == nullptr)
            return false;
        if (avcodec_parameters_to_context (codec, format->streams[streamIndex]->codecpar) < 0)
            return false;
        // Every MP3 frame decodes to its whole length, encoder delay and
        // padding included, so that a frame's place in the output is the same
        // whether it was reached from the start or by a seek.
        if (kind == FFmpegAudioFormat::Kind::mp3)
            codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
        if (avcodec_open2 (codec, decoder, nullptr) < 0)
            return false;
        return true;
    }

    AVStream* stream() const { return format->streams[streamIndex]; }
};

//==============================================================================
class FFmpegReader : public juce::AudioFormatReader
{
public:
    FFmpegReader (juce::InputStream* in, FFmpegAudioFormat::Kind k)
        : juce::AudioFormatReader (in, k == FFmpegAudioFormat::Kind::mp3 ? kMp3FormatName : kContainerFormatName),
          kind (k)
    {
    }

    ~FFmpegReader() override
    {
        swr_free (&resampler);
        av_packet_free (&packet);
        av_frame_free (&frame);
        demuxer.close();
    }

    bool open()
    {
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (packet == nullptr || frame == nullptr || !demuxer.open (*input, kind))
            return false;
        indexed = isRawStream (demuxer.format->iformat);

        const auto* params = demuxer.stream()->codecpar;
        const int channels = demuxer.codec->ch_layout.nb_channels > 0 ? demuxer.codec->ch_layout.nb_channels
                                                                      : params->ch_layout.nb_channels;
        const int rate = demuxer.codec->sample_rate > 0 ? demuxer.codec->sample_rate : params->sample_rate;
        if (channels <= 0 || channels > kMaxChannels || rate < kMinSampleRate || rate > kMaxSampleRate)
            return false;

        numChannels = (unsigned int)channels;
        sampleRate = rate;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = findLength();
        if (lengthInSamples <= 0)
            return false;

        // Reading the first frame proves the stream decodes at all.
        if (!restartFromBeginning() || !decodeNextFrame())
            return false;
        return true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        while (numSamples > 0)
        {
            int chunk = numSamples;
            if (startSampleInFile < 0)
            {
                chunk = (int)juce::jmin ((juce::int64)numSamples, -startSampleInFile);
                clearDest (destChannels, numDestChannels, startOffsetInDestBuffer, chunk);
            }
            else if (startSampleInFile >= lengthInSamples || !bringIntoBuffer (startSampleInFile))
            {
                clearDest (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
                return true;
            }
            else
            {
                const int offset = (int)(startSampleInFile - bufferStart);
                chunk = juce::jmin (numSamples, bufferCount - offset,
                                    (int)juce::jmin ((juce::int64)numSamples, lengthInSamples - startSampleInFile));
                for (int ch = 0; ch < numDestChannels; ++ch)
                {
                    if (destChannels[ch] == nullptr)
                        continue;
                    auto* dest = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer;
                    if (ch < decoded.getNumChannels())
                        juce::FloatVectorOperations::copy (dest, decoded.getReadPointer (ch, offset), chunk);
                    else
                        juce::FloatVectorOperations::clear (dest, chunk);
                }
            }
            startOffsetInDestBuffer += chunk;
            startSampleInFile += chunk;
            numSamples -= chunk;
        }
        return true;
    }

private:
    static void clearDest (int* const* dest, int numDest, int offset, int count)
    {
        for (int ch = 0; ch < numDest; ++ch)
            if (dest[ch] != nullptr)
                juce::FloatVectorOperations::clear (reinterpret_cast<float*> (dest[ch]) + offset, count);
    }

    AVRational sampleTimeBase() const { return AVRational{1, (int)sampleRate}; }

    juce::int64 streamStart() const
    {
        const auto s = demuxer.stream()->start_time;
        return s != AV_NOPTS_VALUE ? s : 0;
    }

    // Containers with an index (MP4, ASF) state their duration. Raw streams
    // only have an estimate from the bit rate, so their packets are counted
    // instead, and where each one starts (in the file and in samples) is kept
    // as the index that seeks go by.
    juce::int64 findLength()
    {
        auto* st = demuxer.stream();
        const bool estimated = demuxer.format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
        if (!indexed && !estimated && st->duration != AV_NOPTS_VALUE && st->duration > 0)
            return av_rescale_q (st->duration, st->time_base, sampleTimeBase());

        timestampsReliable = false;
        const bool timeBaseUsable = st->time_base.num > 0 && st->time_base.den > 0;
        const int fallbackFrame = demuxer.codec->frame_size > 0 ? demuxer.codec->frame_size
                                                                : (kind == FFmpegAudioFormat::Kind::mp3 ? 1152 : 1024);
        juce::int64 durationSum = 0; // in the stream's time base, summed before rescaling so nothing drifts
        juce::int64 samples = 0;
        int packets = 0;
        packetIndex.clear();
        bool positionsKnown = true;
        while (av_read_frame (demuxer.format, packet) >= 0)
        {
            if (packet->stream_index == demuxer.streamIndex)
            {
                ++packets;
                const auto start = samples;
                if (packet->duration > 0 && timeBaseUsable)
                {
                    durationSum += packet->duration;
                    samples = av_rescale_q (durationSum, st->time_base, sampleTimeBase());
                }
                else
                {
                    samples += fallbackFrame;
                    if (timeBaseUsable)
                        durationSum = av_rescale_q (samples, sampleTimeBase(), st->time_base);
                }
                positionsKnown = positionsKnown && packet->pos >= 0;
                if (indexed)
                    packetIndex.push_back ({packet->pos, start});
            }
            av_packet_unref (packet);
        }
        if (!positionsKnown)
            packetIndex.clear(); // seeks then go the slow, safe way round
        if (packets == 0)
            return 0;
        return samples;
    }

    bool restartFromBeginning()
    {
        // Rebuilding the demuxer is the one way back to the first sample that
        // works for every container, raw ADTS included.
        expectedPacketPos = -1;
        if (!demuxer.open (*input, kind))
        {
            failed = true;
            return false;
        }
        swr_free (&resampler);
        decodePosition = 0;
        bufferStart = 0;
        bufferCount = 0;
        endOfStream = false;
        drainSent = false;
        return true;
    }

    // A raw stream seeks by its own index: to the byte where the packet
    // holding the pre-roll's first sample starts, with the decoder flushed and
    // the sample count taken from the index.
    bool seekByIndex (juce::int64 from)
    {
        auto it = std::upper_bound (packetIndex.begin(), packetIndex.end(), from,
                                    [] (juce::int64 s, const IndexEntry& e)
                                    { return s < e.sample; });
        if (it == packetIndex.begin())
            return restartFromBeginning();
        --it;
        if (av_seek_frame (demuxer.format, demuxer.streamIndex, it->pos, AVSEEK_FLAG_BYTE) < 0)
            return restartFromBeginning();
        avcodec_flush_buffers (demuxer.codec);
        bufferStart = it->sample;
        bufferCount = 0;
        decodePosition = it->sample;
        endOfStream = false;
        drainSent = false;
        positionUnknown = false;
        expectedPacketPos = it->pos;
        return true;
    }

    bool seekTo (juce::int64 target)
    {
        const auto from = juce::jmax ((juce::int64)0, target - kSeekPreRollSamples);
        if (from == 0)
            return restartFromBeginning();
        if (!packetIndex.empty())
            return seekByIndex (from);
        if (!timestampsReliable)
            return restartFromBeginning();

        auto* st = demuxer.stream();
        const auto ts = av_rescale_q (from, sampleTimeBase(), st->time_base) + streamStart();
        if (av_seek_frame (demuxer.format, demuxer.streamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0)
            return restartFromBeginning();
        avcodec_flush_buffers (demuxer.codec);
        bufferCount = 0;
        endOfStream = false;
        drainSent = false;
        positionUnknown = true;
        return true;
    }

    // Makes the decoded buffer hold the given sample; false when the stream
    // ends (or breaks) before it.
    bool bringIntoBuffer (juce::int64 sample)
    {
        if (failed)
            return false;
        if (sample >= bufferStart && sample < bufferStart + bufferCount)
            return true;

        const bool behind = sample < bufferStart;
        const bool farAhead = sample >= decodePosition + (juce::int64) (kDecodeForwardSeconds * sampleRate);
        if ((behind || farAhead) && !seekTo (sample))
            return false;

        for (int guard = 0; guard < 1000000; ++guard)
        {
            if (!decodeNextFrame())
                return false;
            if (sample < bufferStart)
            {
                // A seek landed after the target: go the safe way round.
                if (!restartFromBeginning())
                    return false;
                continue;
            }
            if (sample < bufferStart + bufferCount)
                return true;
        }
        return false;
    }

    bool decodeNextFrame()
    {
        int errors = 0;
        while (!endOfStream)
        {
            const int r = avcodec_receive_frame (demuxer.codec, frame);
            if (r == 0)
            {
                const bool ok = takeFrame();
                av_frame_unref (frame);
                if (ok)
                    return true;
                if (failed)
                    return false;
                continue;
            }
            if (r == AVERROR_EOF)
            {
                endOfStream = true;
                break;
            }
            if (r != AVERROR (EAGAIN) && ++errors > 64)
                break;

            if (drainSent)
            {
                endOfStream = true;
                break;
            }
            if (av_read_frame (demuxer.format, packet) < 0)
            {
                avcodec_send_packet (demuxer.codec, nullptr);
                drainSent = true;
                continue;
            }
            if (packet->stream_index == demuxer.streamIndex && expectedPacketPos >= 0)
            {
                // The first packet after an index seek must be the one the
                // index named; otherwise the count would be off, and the
                // stream is decoded from its start instead.
                const bool where = packet->pos == expectedPacketPos;
                expectedPacketPos = -1;
                if (!where)
                {
                    av_packet_unref (packet);
                    if (!restartFromBeginning())
                        break;
                    continue;
                }
            }
            if (packet->stream_index == demuxer.streamIndex)
                if (avcodec_send_packet (demuxer.codec, packet) < 0 && ++errors > 64)
                {
                    av_packet_unref (packet);
                    break;
                }
            av_packet_unref (packet);
        }
        endOfStream = true;
        return false;
    }

    // Converts the decoded frame into the float buffer and places it in time.
    bool takeFrame()
    {
        const int count = frame->nb_samples;
        if (count <= 0 || frame->ch_layout.nb_channels != (int)numChannels)
            return false;
        if (frame->sample_rate > 0 && frame->sample_rate != (int)sampleRate)
            return false;

        // Planar float (what the AAC and MP3 decoders give) is copied as it is.
        const bool planarFloat = frame->format == AV_SAMPLE_FMT_FLTP;
        if (!planarFloat && (resampler == nullptr || frame->format != resamplerFormat))
        {
            swr_free (&resampler);
            AVChannelLayout layout{};
            if (av_channel_layout_check (&frame->ch_layout) && frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_copy (&layout, &frame->ch_layout);
            else
                av_channel_layout_default (&layout, (int)numChannels);
            const int rc = swr_alloc_set_opts2 (&resampler, &layout, AV_SAMPLE_FMT_FLTP, (int)sampleRate,
                                                &layout, (AVSampleFormat)frame->format, (int)sampleRate, 0, nullptr);
            av_channel_layout_uninit (&layout);
            if (rc < 0 || resampler == nullptr || swr_init (resampler) < 0)
            {
                swr_free (&resampler);
                failed = true;
                return false;
            }
            resamplerFormat = frame->format;
        }

        decoded.setSize ((int)numChannels, juce::jmax (count, decoded.getNumSamples()), false, false, true);
        int converted = count;
        if (planarFloat)
        {
            for (int ch = 0; ch < (int)numChannels; ++ch)
                juce::FloatVectorOperations::copy (decoded.getWritePointer (ch),
                                                   reinterpret_cast<const float*> (frame->extended_data[ch]), count);
        }
        else
        {
            uint8_t* outPlanes[kMaxChannels];
            for (int ch = 0; ch < (int)numChannels; ++ch)
                outPlanes[ch] = reinterpret_cast<uint8_t*> (decoded.getWritePointer (ch));
            converted = swr_convert (resampler, outPlanes, count, const_cast<const uint8_t**> (frame->extended_data), count);
            if (converted <= 0)
                return false;
        }

        if (positionUnknown)
        {
            const auto ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            if (ts == AV_NOPTS_VALUE)
            {
                // Nothing tells where the seek landed: count from the start.
                positionUnknown = false;
                restartFromBeginning();
                return false;
            }
            decodePosition = av_rescale_q (ts - streamStart(), demuxer.stream()->time_base, sampleTimeBase());
            positionUnknown = false;
        }

        bufferStart = decodePosition;
        bufferCount = converted;
        decodePosition += converted;
        return true;
    }

    struct IndexEntry
    {
        juce::int64 pos;    // byte of the packet in the file
        juce::int64 sample; // its first sample
    };

    const FFmpegAudioFormat::Kind kind;
    bool indexed = false;
    std::vector<IndexEntry> packetIndex;
    juce::int64 expectedPacketPos = -1;

    Demuxer demuxer;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    int resamplerFormat = -1;

    juce::AudioBuffer<float> decoded;
    juce::int64 bufferStart = 0; // file sample of decoded's first sample
    int bufferCount = 0;
    juce::int64 decodePosition = 0; // file sample of the next decoded sample
    bool endOfStream = false, drainSent = false, failed = false;
    bool positionUnknown = false, timestampsReliable = true;
};
} // namespace

//==============================================================================
FFmpegAudioFormat::FFmpegAudioFormat (Kind k)
    : juce::AudioFormat (k == Kind::mp3 ? kMp3FormatName : kContainerFormatName,
                         k == Kind::mp3 ? juce::StringArray{".mp3"} : juce::StringArray{".m4a", ".aac", ".wma"}),
      kind (k)
{
    av_log_set_level (AV_LOG_QUIET);
}

FFmpegAudioFormat::~FFmpegAudioFormat() = default;

juce::AudioFormatReader* FFmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<FFmpegReader> (sourceStream, kind);
    if (reader->open())
        return reader.release();

    if (!deleteStreamIfOpeningFails)
        reader->input = nullptr; // the caller keeps the stream
    return nullptr;
}
} // namespace tamril::platform
