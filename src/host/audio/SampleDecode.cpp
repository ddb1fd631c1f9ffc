#include "host/audio/SampleDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <vector>

namespace audiokit {

namespace {

constexpr uint32_t kFrameSamples = kAdpcmFrameSamples;
constexpr uint32_t kFrameBytes = kAdpcmFrameBytes;
constexpr uint32_t kBlockFrames = kAdpcmBlockFrames;

struct CodecContext {
    AVCodecContext* ctx = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~CodecContext() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&ctx);
    }
};

// Takes the frames the decoder has ready into out (channels interleaved),
// at most `room` sample frames; the count taken, or -1 on a decoder error.
int64_t DrainFrames(CodecContext& c, int channels, int16_t* out, uint64_t room) {
    uint64_t taken = 0;
    for (;;) {
        const int r = avcodec_receive_frame(c.ctx, c.frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return static_cast<int64_t>(taken);
        if (r < 0) return -1;
        const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(c.frame->nb_samples), room - taken);
        const AVSampleFormat format = static_cast<AVSampleFormat>(c.frame->format);
        for (uint64_t i = 0; i < n; ++i) {
            for (int ch = 0; ch < channels; ++ch) {
                int16_t v = 0;
                if (format == AV_SAMPLE_FMT_S16P) v = reinterpret_cast<const int16_t*>(c.frame->extended_data[ch])[i];
                else if (format == AV_SAMPLE_FMT_S16) v = reinterpret_cast<const int16_t*>(c.frame->data[0])[i * channels + ch];
                else return -1;
                out[(taken + i) * channels + ch] = v;
            }
        }
        taken += n;
        av_frame_unref(c.frame);
    }
}

bool DecodeAdpcm(const uint8_t* data, const SubSoundDesc& desc, int16_t* out) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_THP);
    if (codec == nullptr) return false;
    CodecContext c;
    c.ctx = avcodec_alloc_context3(codec);
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (c.ctx == nullptr || c.packet == nullptr || c.frame == nullptr) return false;
    const int channels = desc.channels;
    c.ctx->sample_rate = static_cast<int>(desc.rate);
    av_channel_layout_default(&c.ctx->ch_layout, channels);
    // The predictor pairs, 16 big-endian coefficients per channel.
    const int extraSize = 32 * channels;
    c.ctx->extradata = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(extraSize) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (c.ctx->extradata == nullptr) return false;
    c.ctx->extradata_size = extraSize;
    for (int ch = 0; ch < channels; ++ch) {
        for (int i = 0; i < 16; ++i) {
            const uint16_t v = static_cast<uint16_t>(desc.coefficients[ch][i]);
            c.ctx->extradata[ch * 32 + i * 2] = static_cast<uint8_t>(v >> 8);
            c.ctx->extradata[ch * 32 + i * 2 + 1] = static_cast<uint8_t>(v);
        }
    }
    if (avcodec_open2(c.ctx, codec, nullptr) < 0) return false;

    const uint64_t totalFrames = (uint64_t(desc.length) + kFrameSamples - 1) / kFrameSamples;
    // One packet per block: its channels' frames one channel after the other.
    std::vector<uint8_t> padded(kBlockFrames * kFrameBytes * 2 + AV_INPUT_BUFFER_PADDING_SIZE);
    uint64_t decoded = 0;
    const uint8_t* at = data;
    for (uint64_t block = 0; block < totalFrames; block += kBlockFrames) {
        const uint64_t n = std::min<uint64_t>(kBlockFrames, totalFrames - block);
        const size_t bytes = static_cast<size_t>(n * kFrameBytes * channels);
        std::memcpy(padded.data(), at, bytes);
        std::memset(padded.data() + bytes, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        at += bytes;
        c.packet->data = padded.data();
        c.packet->size = static_cast<int>(bytes);
        if (avcodec_send_packet(c.ctx, c.packet) < 0) return false;
        const int64_t got = DrainFrames(c, channels, out + decoded * channels, desc.length - decoded);
        if (got < 0) return false;
        decoded += static_cast<uint64_t>(got);
    }
    avcodec_send_packet(c.ctx, nullptr);
    const int64_t got = DrainFrames(c, channels, out + decoded * channels, desc.length - decoded);
    if (got < 0) return false;
    decoded += static_cast<uint64_t>(got);
    return decoded == desc.length;
}

}  // namespace

uint64_t SubSoundDataBytes(const SubSoundDesc& d) {
    if (d.codec == kCodecAdpcm4) return (uint64_t(d.length) + kFrameSamples - 1) / kFrameSamples * kFrameBytes * d.channels;
    return uint64_t(d.length) * d.channels * sizeof(int16_t);
}

bool DecodeSubSound(const uint8_t* data, const SubSoundDesc& desc, int16_t* out) {
    if (desc.channels < 1 || desc.channels > 2 || desc.length == 0) return false;
    if (uint64_t(desc.dataSize) < SubSoundDataBytes(desc)) return false;
    if (desc.codec == kCodecPcm16Big) {
        const uint64_t n = uint64_t(desc.length) * desc.channels;
        for (uint64_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>((data[i * 2] << 8) | data[i * 2 + 1]);
        return true;
    }
    if (desc.codec == kCodecAdpcm4) return DecodeAdpcm(data, desc, out);
    return false;
}

}  // namespace audiokit
