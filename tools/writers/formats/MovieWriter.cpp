/*
 * Encodes pictures drawn by a callback into an MPEG-4 video in an AVI container, held wholly in
 * memory, and uses this to make the sample movies. WriteMovie sets up the muxer, codec and colour
 * converter in an Encoder, then draws, converts and encodes frame by frame, drains the encoder and
 * writes the trailer. The muxer's output reaches a MemoryOut through the write and seek callbacks.
 * BuildSampleStingMovie supplies the picture, and GenerateSampleMovies stores its normal and wide
 * forms on the disc build.
 */
#include "writers/formats/MovieWriter.h"

#include <cmath>
#include <cstring>

#include "writers/DiscBuilder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace formats {

namespace {

// The muxer writes into memory; AVI goes back to fill in its header.
struct MemoryOut {
    std::vector<uint8_t> bytes;
    // Where the next write goes, which need not be the end of bytes.
    size_t pos = 0;
};

// The write callback's buffer became const in libavformat 61.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteBuffer = const uint8_t*;
#else
using WriteBuffer = uint8_t*;
#endif

int WriteOut(void* opaque, WriteBuffer buf, int size) {
    MemoryOut* out = static_cast<MemoryOut*>(opaque);
    // Grows the buffer when a write passes its end and otherwise overwrites in place: 4 bytes
    // written at position 4 of 100 leave the size at 100. A gap left by seeking past the end is
    // filled with zeros.
    if (out->pos + size_t(size) > out->bytes.size()) out->bytes.resize(out->pos + size_t(size));
    std::memcpy(out->bytes.data() + out->pos, buf, size_t(size));
    out->pos += size_t(size);
    return size;
}

int64_t SeekOut(void* opaque, int64_t offset, int whence) {
    MemoryOut* out = static_cast<MemoryOut*>(opaque);
    // The force flag may be combined with whence and has to be removed before the comparisons.
    whence &= ~AVSEEK_FORCE;
    // A question about the length, answered without moving the position.
    if (whence == AVSEEK_SIZE) return int64_t(out->bytes.size());
    int64_t pos = offset;
    if (whence == SEEK_CUR) pos += int64_t(out->pos);
    else if (whence == SEEK_END) pos += int64_t(out->bytes.size());
    if (pos < 0) return -1;
    out->pos = size_t(pos);
    return pos;
}

// Everything the encoder holds, freed in one place.
struct Encoder {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    AVStream* stream = nullptr;
    MemoryOut out;

    // Runs on every way out of WriteMovie, so it must cope with a half-built encoder; the pointers
    // start as null for that. The stream belongs to the format context and is freed with it.
    ~Encoder() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) avformat_free_context(format);
        // The buffer is freed through the context, not the pointer first allocated, because
        // libavformat may have replaced it.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    // Sends one frame (null: the end) and writes what the encoder gives.
    bool Encode(AVFrame* in) {
        if (avcodec_send_frame(codec, in) < 0) return false;
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet);
            // Neither code is an error: the first asks for another frame, the second says the
            // encoder is fully drained.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            // Writing the header may change the stream's time base, so the encoder's timestamps
            // are converted to whatever it is now.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Calls picture once per frame in rising order, each time for width * height * 3 bytes of RGB. On
// failure out is left untouched and error, if given, gets the reason.
bool WriteMovie(const MovieFormat& format, const MoviePictureFn& picture, std::vector<uint8_t>* out, std::string* error) {
    // The sizes must be even because YUV 4:2:0 halves the colour planes both ways: 640 x 480 has
    // colour planes of 320 x 240.
    if (format.width == 0 || format.height == 0 || format.width % 2 || format.height % 2 || format.frames == 0 || format.fps == 0)
        return Fail(error, "movie size, frame count and rate must be positive, the sizes even");
    // This setting is global to the process, not limited to this movie.
    av_log_set_level(AV_LOG_QUIET);
    Encoder enc;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return Fail(error, "the MPEG-4 encoder is missing from libavcodec");
    if (avformat_alloc_output_context2(&enc.format, nullptr, "avi", nullptr) < 0 || !enc.format)
        return Fail(error, "the AVI muxer is missing from libavformat");
    enc.format->flags |= AVFMT_FLAG_BITEXACT;
    constexpr int kIoSize = 64 * 1024;
    uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoSize));
    if (!ioBuffer) return Fail(error, "out of memory");
    // The callbacks get the address of enc.out, so enc must stay in place while the context lives.
    // Until this call succeeds the buffer has no owner, hence the manual free below.
    enc.io = avio_alloc_context(ioBuffer, kIoSize, 1, &enc.out, nullptr, &WriteOut, &SeekOut);
    if (!enc.io) {
        av_free(ioBuffer);
        return Fail(error, "out of memory");
    }
    enc.format->pb = enc.io;
    enc.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    enc.codec = avcodec_alloc_context3(codec);
    if (!enc.codec) return Fail(error, "out of memory");
    enc.codec->width = int(format.width);
    enc.codec->height = int(format.height);
    // One tick per frame, so a frame's index serves as its timestamp: at 12 frames a second, frame
    // 18 is shown at 1.5 s.
    enc.codec->time_base = AVRational{1, int(format.fps)};
    enc.codec->framerate = AVRational{int(format.fps), 1};
    enc.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    enc.codec->gop_size = 12;
    enc.codec->max_b_frames = 0;
    enc.codec->thread_count = 1;
    enc.codec->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    // In fixed-quality mode the codec takes the quantiser in lambda units. A lower quality number
    // means finer pictures and a larger file.
    enc.codec->global_quality = FF_QP2LAMBDA * format.quality;
    // Has to be set before the codec is opened, as that is when its headers are produced.
    if (enc.format->oformat->flags & AVFMT_GLOBALHEADER) enc.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc.codec, codec, nullptr) < 0) return Fail(error, "cannot open the MPEG-4 encoder");

    enc.stream = avformat_new_stream(enc.format, nullptr);
    if (!enc.stream) return Fail(error, "out of memory");
    enc.stream->time_base = enc.codec->time_base;
    enc.stream->avg_frame_rate = enc.codec->framerate;
    if (avcodec_parameters_from_context(enc.stream->codecpar, enc.codec) < 0)
        return Fail(error, "cannot describe the video stream");
    if (avformat_write_header(enc.format, nullptr) < 0) return Fail(error, "cannot write the movie header");

    enc.frame = av_frame_alloc();
    enc.packet = av_packet_alloc();
    if (!enc.frame || !enc.packet) return Fail(error, "out of memory");
    enc.frame->format = AV_PIX_FMT_YUV420P;
    enc.frame->width = int(format.width);
    enc.frame->height = int(format.height);
    // Allocates from the format and size set just above, so those must come first.
    if (av_frame_get_buffer(enc.frame, 0) < 0) return Fail(error, "out of memory");
    enc.sws = sws_getContext(int(format.width), int(format.height), AV_PIX_FMT_RGB24, int(format.width), int(format.height),
                             AV_PIX_FMT_YUV420P, SWS_POINT | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!enc.sws) return Fail(error, "cannot convert the pictures");

    // One buffer serves all frames, so a callback that skips a pixel leaves the previous frame's
    // value there.
    std::vector<uint8_t> rgb(size_t(format.width) * format.height * 3);
    for (uint32_t i = 0; i < format.frames; ++i) {
        picture(i, format.width, format.height, rgb.data());
        // The encoder may still hold a reference to the last frame's buffers; this gives the frame
        // its own copy if so.
        if (av_frame_make_writable(enc.frame) < 0) return Fail(error, "out of memory");
        const uint8_t* src[1] = {rgb.data()};
        const int srcStride[1] = {int(format.width * 3)};
        sws_scale(enc.sws, src, srcStride, 0, int(format.height), enc.frame->data, enc.frame->linesize);
        enc.frame->pts = int64_t(i);
        if (!enc.Encode(enc.frame)) return Fail(error, "the encoder failed");
    }
    // A null frame marks the end and draws out packets the encoder still holds, which must be
    // written before the trailer.
    if (!enc.Encode(nullptr)) return Fail(error, "the encoder failed");
    if (av_write_trailer(enc.format) < 0) return Fail(error, "cannot finish the movie");
    // Pushes what is still in the I/O buffer into enc.out before its bytes are moved away.
    avio_flush(enc.io);
    *out = std::move(enc.out.bytes);
    return true;
}

// The colour is captured by value, so the returned function can outlive this call. Each frame
// looks the same.
MoviePictureFn FlatMoviePicture(uint8_t r, uint8_t g, uint8_t b) {
    return [r, g, b](uint32_t, uint32_t width, uint32_t height, uint8_t* rgb) {
        for (size_t i = 0; i < size_t(width) * height; ++i) {
            rgb[i * 3] = r;
            rgb[i * 3 + 1] = g;
            rgb[i * 3 + 2] = b;
        }
    };
}

std::vector<uint8_t> BuildSampleStingMovie(bool wide) {
    // Two seconds: a dusk-coloured field whose light band sweeps across and
    // a disc that grows in the middle. The wide form is drawn squeezed, as
    // a 16:9 picture in the same 640 × 480 frame.
    MovieFormat format;
    format.width = 640;
    format.height = 480;
    format.frames = 24;
    format.fps = 12;
    format.quality = 6;
    // Showing a 4:3 frame as 16:9 stretches it by 4/3 across, so the disc is drawn at 3/4 of its
    // width to come out round.
    const float squeeze = wide ? 0.75f : 1.0f;
    const MoviePictureFn picture = [squeeze, &format](uint32_t frame, uint32_t width, uint32_t height, uint8_t* rgb) {
        // Runs from 0 on the first frame to 1 on the last, which needs at least two frames.
        const float t = float(frame) / float(format.frames - 1);
        // The band reaches 60 pixels to each side, so starting at -80 and ending at width + 80
        // puts it wholly outside the picture on the first and last frames.
        const float band = -80.0f + t * (float(width) + 160.0f);
        const float radius = 20.0f + t * 150.0f;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = rgb + (size_t(y) * width + x) * 3;
                float r = 40.0f + 60.0f * float(y) / float(height);
                float g = 20.0f + 30.0f * float(x) / float(width);
                float b = 70.0f + 40.0f * float(height - y) / float(height);
                const float fromBand = std::fabs(float(x) - band);
                if (fromBand < 60.0f) {
                    const float lift = (60.0f - fromBand) * 1.5f;
                    r += lift;
                    g += lift * 0.8f;
                    b += lift * 0.4f;
                }
                // Dividing by the squeeze narrows the disc: at its final radius of 170 the wide
                // form reaches 127.5 pixels to each side.
                const float dx = (float(x) - float(width) * 0.5f) / squeeze;
                const float dy = float(y) - float(height) * 0.5f;
                if (dx * dx + dy * dy < radius * radius) {
                    r = 230.0f;
                    g = 190.0f;
                    b = 90.0f;
                }
                // Converting a float beyond 255 to a byte is undefined, so the channels are capped
                // first.
                p[0] = uint8_t(std::fmin(r, 255.0f));
                p[1] = uint8_t(std::fmin(g, 255.0f));
                p[2] = uint8_t(std::fmin(b, 255.0f));
            }
        }
    };
    std::vector<uint8_t> bytes;
    std::string error;
    // An empty result is the sign of failure for the caller; the reason is not passed on.
    if (!WriteMovie(format, picture, &bytes, &error)) bytes.clear();
    return bytes;
}

}  // namespace formats

namespace tools {

bool GenerateSampleMovies(DiscBuild& build) {
    bool ok = true;
    for (bool wide : {false, true}) {
        const char* path = wide ? formats::kSampleStingMovieWide : formats::kSampleStingMovie;
        std::vector<uint8_t> bytes = formats::BuildSampleStingMovie(wide);
        if (bytes.empty()) {
            build.Error(std::string(path) + ": the movie could not be encoded");
            ok = false;
            continue;
        }
        // The write stands first in the condition, so an earlier failure does not keep this movie
        // from being written.
        ok = build.WriteFile(path, bytes) && ok;
    }
    return ok;
}

}  // namespace tools
