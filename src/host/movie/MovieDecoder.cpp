// The movie decoder on FFmpeg's libraries. The file is read through our own
// I/O context (a host file or bytes in memory) and given no name, so the
// container is found by probing its content alone.
//
// The libraries are loaded when a movie opens and let go when the last one
// closes: with the hundred-odd libraries they bring they take some 20 MiB
// of resident memory, which the game needs only while a movie plays.
#include "host/movie/MovieDecoder.h"

#include <dlfcn.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace movie {

namespace {

// The entry points the decoder calls, each named as the library names it.
#define MOVIE_FFMPEG_CALLS(X)                                                                                         \
    X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_free) X(av_freep)                \
    X(av_log_set_level) X(av_malloc) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_pix_fmt_desc_get)   \
    X(av_read_frame) X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3) X(avcodec_flush_buffers)              \
    X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context) X(avcodec_receive_frame)                \
    X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info)            \
    X(avformat_open_input) X(avformat_seek_file) X(avio_alloc_context) X(avio_context_free) X(sws_freeContext)        \
    X(sws_getCachedContext) X(sws_getCoefficients) X(sws_scale) X(sws_setColorspaceDetails)

// The libraries by the names of the versions the decoder was built against.
constexpr const char* kFfmpegLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
};
constexpr size_t kFfmpegLibraryCount = sizeof(kFfmpegLibraries) / sizeof(kFfmpegLibraries[0]);

// One pointer for each name in MOVIE_FFMPEG_CALLS, typed by decltype from the library's own
// header, so calls through them are checked by the compiler like direct ones.
struct Ffmpeg {
#define MOVIE_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    MOVIE_FFMPEG_CALLS(MOVIE_FFMPEG_POINTER)
#undef MOVIE_FFMPEG_POINTER
    void* handles[kFfmpegLibraryCount] = {};

    Ffmpeg() = default;
    // A copy would hold the same handles and close them a second time.
    Ffmpeg(const Ffmpeg&) = delete;
    Ffmpeg& operator=(const Ffmpeg&) = delete;
    ~Ffmpeg() {
        // Closed in the reverse of the loading order, so the libraries that build on libavutil go
        // before it. Null handles are skipped because loading may have stopped partway.
        for (size_t i = kFfmpegLibraryCount; i-- > 0;)
            if (handles[i]) dlclose(handles[i]);
    }

    void* Find(const char* name) const {
        // The handles are tried in loading order and the first match wins, so a name need not say
        // which library it lives in. LoadFfmpeg calls this after all handles are filled.
        for (void* handle : handles)
            if (void* p = dlsym(handle, name)) return p;
        return nullptr;
    }
};

// The libraries, loaded now or shared with the movies already open; null,
// with the reason in *error, when they cannot be loaded.
std::shared_ptr<const Ffmpeg> LoadFfmpeg(std::string* error) {
    // Held through the whole load, so two movies opened at once from different threads do not both
    // load the libraries.
    static std::mutex lock;
    // Weak, so this static does not keep the libraries loaded: the decoders' shared pointers do,
    // and the last one released closes the handles.
    static std::weak_ptr<const Ffmpeg> loaded;
    const std::lock_guard<std::mutex> hold(lock);
    if (std::shared_ptr<const Ffmpeg> libs = loaded.lock()) return libs;
    auto libs = std::make_shared<Ffmpeg>();
    for (size_t i = 0; i < kFfmpegLibraryCount; ++i) {
        // RTLD_NOW resolves the symbols here, so an unusable library fails while opening and not
        // in the middle of a movie. RTLD_LOCAL keeps its names out of the lookups of libraries
        // loaded later.
        libs->handles[i] = dlopen(kFfmpegLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!libs->handles[i]) {
            // dlerror clears its message when read, so it is called once and the result kept.
            const char* why = dlerror();
            if (error) *error = std::string("cannot load the movie libraries (") + (why ? why : kFfmpegLibraries[i]) + ")";
            // Dropping libs here closes the handles that were already opened.
            return nullptr;
        }
    }
#define MOVIE_FFMPEG_FIND(name)                                                                        \
    libs->name = reinterpret_cast<decltype(&::name)>(libs->Find(#name));                                \
    if (!libs->name) {                                                                                  \
        if (error) *error = "cannot load the movie libraries (" #name " is missing)";                  \
        return nullptr;                                                                                 \
    }
    // Expands to one lookup per listed name and returns at the first that is missing. A library
    // function the decoder newly calls has to be added to the list, or it has no pointer.
    MOVIE_FFMPEG_CALLS(MOVIE_FFMPEG_FIND)
#undef MOVIE_FFMPEG_FIND
    loaded = libs;
    return libs;
}

constexpr int kIoBufferSize = 64 * 1024;

// The work a damaged movie may cost before it is abandoned: packets read
// without a decoded picture, and the time spent opening it or on one frame.
constexpr int kMaxPacketsPerFrame = 1024;
constexpr auto kMaxTimePerStep = std::chrono::seconds(10);

// What the I/O context reads: a host file or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Gives the number of bytes read, which may be less than size, or a negative AVERROR code. The
    // end is AVERROR_EOF and not 0, as FFmpeg expects of a read callback.
    virtual int Read(uint8_t* buf, int size) = 0;
    // Gives the new position, or -1 on failure. With AVSEEK_SIZE as whence it gives the total size
    // and leaves the position where it was.
    virtual int64_t Seek(int64_t offset, int whence) = 0;
};

class FileSource final : public ByteSource {
public:
    // Takes over the file, which must not be null, since the destructor closes it unconditionally.
    explicit FileSource(std::FILE* file) : m_file(file) {}
    ~FileSource() override { std::fclose(m_file); }
    int Read(uint8_t* buf, int size) override {
        const size_t n = std::fread(buf, 1, size_t(size), m_file);
        // fread gives 0 both at the end and on an error; ferror tells them apart, so a failing
        // disk is not taken for the end of the movie.
        if (n == 0) return std::ferror(m_file) ? AVERROR(EIO) : AVERROR_EOF;
        return int(n);
    }
    int64_t Seek(int64_t offset, int whence) override {
        // FFmpeg asks for the size through the seek callback. It is found by going to the end and
        // back.
        if (whence == AVSEEK_SIZE) {
            const long here = std::ftell(m_file);
            if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return -1;
            const long size = std::ftell(m_file);
            // Without this the next Read would carry on from the end of the file.
            std::fseek(m_file, here, SEEK_SET);
            return size;
        }
        if (std::fseek(m_file, long(offset), whence) != 0) return -1;
        // fseek reports success as 0, but the callback has to give the position reached.
        return std::ftell(m_file);
    }

private:
    std::FILE* m_file;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int Read(uint8_t* buf, int size) override {
        // Seek accepts positions past the end, so this test also keeps the subtraction below from
        // wrapping around.
        if (m_pos >= m_bytes.size()) return AVERROR_EOF;
        // With 100000 bytes and requests of 65536, the reads give 65536, then 34464, then
        // AVERROR_EOF.
        const size_t n = std::min(size_t(size), m_bytes.size() - m_pos);
        std::memcpy(buf, m_bytes.data() + m_pos, n);
        m_pos += n;
        return int(n);
    }
    int64_t Seek(int64_t offset, int whence) override {
        const int64_t size = int64_t(m_bytes.size());
        if (whence == AVSEEK_SIZE) return size;
        // The offset counts from the start unless whence says otherwise: with 1000 bytes, SEEK_END
        // and -100 give position 900.
        int64_t pos = offset;
        if (whence == SEEK_CUR) pos += int64_t(m_pos);
        else if (whence == SEEK_END) pos += size;
        // A position before the start is refused and the old one kept.
        if (pos < 0) return -1;
        m_pos = size_t(pos);
        return pos;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

// Plain functions, as the C interface needs. opaque is the ByteSource pointer that Open hands to
// avio_alloc_context.
int ReadPacket(void* opaque, uint8_t* buf, int size) { return static_cast<ByteSource*>(opaque)->Read(buf, size); }

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
    // FFmpeg may add the AVSEEK_FORCE bit to whence. It is masked off so that the sources can
    // compare whence with plain values.
    return static_cast<ByteSource*>(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
}

std::string AvError(const Ffmpeg& av, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof(text));
    return text;
}

// Open must succeed before anything else is called. DecodeNext then takes a picture from
// ReceiveFrame and passes it to Convert, while Seek goes through Rewind and drops pictures from
// ReceiveFrame. Nothing here locks, so one decoder belongs to one thread at a time.
class FfmpegDecoder final : public MovieDecoder {
public:
    explicit FfmpegDecoder(std::shared_ptr<const Ffmpeg> av) : m_av(std::move(av)) {}
    // Also runs after an Open that failed halfway, so members may still be null, which the
    // library's free functions accept. The format context goes before the I/O context it reads
    // through.
    ~FfmpegDecoder() override {
        m_av->sws_freeContext(m_sws);
        m_av->av_frame_free(&m_frame);
        m_av->av_packet_free(&m_packet);
        m_av->avcodec_free_context(&m_codec);
        m_av->avformat_close_input(&m_format);
        // The buffer is freed through the context, not through the pointer allocated in Open,
        // because FFmpeg may have replaced it. avio_context_free does not free it.
        if (m_io) m_av->av_freep(&m_io->buffer);
        m_av->avio_context_free(&m_io);
    }

    bool Open(std::unique_ptr<ByteSource> source, std::string* error) {
        // The libraries' own log stays quiet: failures come back as reasons.
        m_av->av_log_set_level(AV_LOG_QUIET);
        m_source = std::move(source);
        // Must come from av_malloc, since FFmpeg may free it and put another in its place.
        uint8_t* buffer = static_cast<uint8_t*>(m_av->av_malloc(kIoBufferSize));
        if (!buffer) return Fail(error, "out of memory");
        m_io = m_av->avio_alloc_context(buffer, kIoBufferSize, 0, m_source.get(), &ReadPacket, nullptr, &SeekSource);
        if (!m_io) {
            // The context that would have owned the buffer was not made, so the destructor cannot
            // reach it.
            m_av->av_free(buffer);
            return Fail(error, "out of memory");
        }
        m_format = m_av->avformat_alloc_context();
        if (!m_format) return Fail(error, "out of memory");
        m_format->pb = m_io;
        // Tells avformat_close_input to leave pb alone; the destructor frees it.
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_format->interrupt_callback = {&Interrupted, this};
        // This one time allowance covers probing, reading the stream information and, where
        // needed, counting the frames.
        StartStep();
        // On failure this frees the context and sets m_format to null, so the destructor does not
        // free it again.
        int rc = m_av->avformat_open_input(&m_format, nullptr, nullptr, nullptr);
        if (rc < 0) return Fail(error, TimedOut("not a movie format the decoder knows (" + AvError(*m_av, rc) + ")"));
        rc = m_av->avformat_find_stream_info(m_format, nullptr);
        if (rc < 0) return Fail(error, TimedOut("cannot read the movie's streams (" + AvError(*m_av, rc) + ")"));
        const AVCodec* codec = nullptr;
        // Passing codec makes the search pick a stream for which a decoder exists, and returns
        // that decoder with it.
        m_stream = m_av->av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec) return Fail(error, "no video the decoder knows");
        AVStream* stream = m_format->streams[m_stream];
        m_codec = m_av->avcodec_alloc_context3(codec);
        if (!m_codec || m_av->avcodec_parameters_to_context(m_codec, stream->codecpar) < 0)
            return Fail(error, "cannot set up the video decoder");
        // One thread: the decode order and results stay the same everywhere.
        m_codec->thread_count = 1;
        rc = m_av->avcodec_open2(m_codec, codec, nullptr);
        if (rc < 0) return Fail(error, "cannot open the video decoder (" + AvError(*m_av, rc) + ")");
        m_frame = m_av->av_frame_alloc();
        m_packet = m_av->av_packet_alloc();
        if (!m_frame || !m_packet) return Fail(error, "out of memory");

        const int w = m_codec->width;
        const int h = m_codec->height;
        // Sides from 1 to 4096 pass. The bound also keeps the plane sizes and strides computed in
        // Convert well within int.
        if (w <= 0 || h <= 0 || uint32_t(w) > kMaxMovieSide || uint32_t(h) > kMaxMovieSide)
            return Fail(error, "picture size " + std::to_string(w) + " x " + std::to_string(h) + " is not usable");
        m_info.width = uint32_t(w);
        m_info.height = uint32_t(h);
        // The average rate is preferred, then the stream's base rate, then 30 per second when
        // neither is usable. The fraction is kept as it is: 30000/1001 stays exact where 29.97
        // would drift.
        AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = AVRational{30, 1};
        m_info.rateNum = uint32_t(rate.num);
        m_info.rateDen = uint32_t(rate.den);
        const AVPixFmtDescriptor* desc = m_av->av_pix_fmt_desc_get(m_codec->pix_fmt);
        // An unknown pixel format has no descriptor and counts as having no alpha.
        m_info.hasAlpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);
        int64_t frames = stream->nb_frames;
        // Containers that do not declare a frame count leave it at 0. Counting reads the file to
        // its end, which makes opening such a movie slower.
        if (frames <= 0) frames = CountFrames();
        // Also reached with -1, when CountFrames could not go back to the start.
        if (frames <= 0) return Fail(error, TimedOut("the movie holds no frames"));
        if (frames > int64_t(UINT32_MAX / 2)) return Fail(error, "frame count out of range");
        m_info.frames = uint32_t(frames);
        return true;
    }

    const MovieInfo& Info() const override { return m_info; }
    uint32_t NextFrame() const override { return m_next; }
    const std::string& Error() const override { return m_error; }

    bool DecodeNext(const MoviePlanes& out) override {
        if (!ReceiveFrame()) return false;
        const bool ok = Convert(out);
        // Done whether or not the conversion worked, so the picture's buffers go back to the
        // decoder.
        m_av->av_frame_unref(m_frame);
        if (ok) ++m_next;
        return ok;
    }

    bool Seek(uint32_t frame) override {
        if (frame >= m_info.frames) {
            m_error = "frame " + std::to_string(frame) + " is past the end";
            return false;
        }
        // Goes back to the start even when the frame wanted lies ahead, so the cost grows with the
        // frame number: Seek(300) decodes and drops 300 pictures, Seek(0) none.
        if (!Rewind()) return false;
        // Decoded and dropped up to the frame wanted: exact whatever the
        // container's index and keyframes.
        while (m_next < frame) {
            if (!ReceiveFrame()) return false;
            m_av->av_frame_unref(m_frame);
            ++m_next;
        }
        return true;
    }

private:
    bool Fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }

    // Reads and decoding give up once a step (the opening, one frame) has
    // taken longer than a movie ever needs.
    static int Interrupted(void* opaque) {
        FfmpegDecoder* self = static_cast<FfmpegDecoder*>(opaque);
        // The library polls this during long work: 0 lets it go on, 1 makes it give up. The steady
        // clock is not moved by changes to the system time.
        if (std::chrono::steady_clock::now() < self->m_stepDeadline) return 0;
        // Remembered because the library then returns an ordinary error code; TimedOut uses the
        // flag to give the real reason.
        self->m_timedOut = true;
        return 1;
    }
    void StartStep() {
        m_stepDeadline = std::chrono::steady_clock::now() + kMaxTimePerStep;
        m_timedOut = false;
    }
    // The reason for a failure, which was the time limit when it ran out.
    std::string TimedOut(const std::string& why) const {
        if (!m_timedOut) return why;
        return "gave up after " + std::to_string(std::chrono::seconds(kMaxTimePerStep).count()) +
               " s without a picture (a damaged movie)";
    }

    // Counts the video packets when the container does not say; then
    // starts again from the beginning.
    int64_t CountFrames() {
        int64_t n = 0;
        while (m_av->av_read_frame(m_format, m_packet) >= 0) {
            // Takes one video packet as one frame; packets of other streams, such as sound, are
            // not counted.
            if (m_packet->stream_index == m_stream) ++n;
            m_av->av_packet_unref(m_packet);
        }
        return Rewind() ? n : -1;
    }

    bool Rewind() {
        // A stream need not start at time 0, so its declared start is used when there is one. The
        // backward flag allows a keyframe at or before that time.
        int rc = m_av->av_seek_frame(m_format, m_stream, m_format->streams[m_stream]->start_time == AV_NOPTS_VALUE
                                                        ? 0
                                                        : m_format->streams[m_stream]->start_time,
                               AVSEEK_FLAG_BACKWARD);
        // For containers that cannot seek by time: go to byte 0 of the file instead.
        if (rc < 0) rc = m_av->avformat_seek_file(m_format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
        if (rc < 0) {
            m_error = "cannot go back to the start (" + AvError(*m_av, rc) + ")";
            return false;
        }
        // Drops pictures still held from the old position and ends draining; a drained decoder
        // would otherwise keep answering with the end of the stream.
        if (m_codec) m_av->avcodec_flush_buffers(m_codec);
        m_next = 0;
        m_draining = false;
        m_error.clear();
        return true;
    }

    // The next decoded picture into m_frame; false at the end or on error.
    bool ReceiveFrame() {
        StartStep();
        int packets = 0;
        for (;;) {
            // The decoder is asked before it is fed, because one packet may yield no picture or
            // several. AVERROR(EAGAIN) means it needs more input.
            int rc = m_av->avcodec_receive_frame(m_codec, m_frame);
            if (rc == 0) return true;
            // The regular end, once the decoder is drained: m_error is left alone, which is how
            // callers tell it from a failure.
            if (rc == AVERROR_EOF) return false;
            if (rc != AVERROR(EAGAIN)) {
                m_error = "frame " + std::to_string(m_next) + " does not decode (" + AvError(*m_av, rc) + ")";
                return false;
            }
            if (m_draining) return false;
            // Packets of other streams count as well. After 1024 packets without a picture the
            // next round gives up.
            if (++packets > kMaxPacketsPerFrame) {
                m_error = "frame " + std::to_string(m_next) + ": no picture in " + std::to_string(kMaxPacketsPerFrame) +
                          " packets (a damaged movie)";
                return false;
            }
            rc = m_av->av_read_frame(m_format, m_packet);
            if (rc < 0) {
                // An end of file that comes after the time limit was hit is reported as a failure,
                // not as the end of the movie.
                if (rc != AVERROR_EOF || m_timedOut) {
                    m_error = TimedOut("read failed at frame " + std::to_string(m_next) + " (" + AvError(*m_av, rc) + ")");
                    return false;
                }
                m_draining = true;
                // A null packet starts draining: the decoder hands out the pictures it held back
                // for reordering, then answers AVERROR_EOF. Without it the last frames of such
                // movies would be lost.
                m_av->avcodec_send_packet(m_codec, nullptr);
                continue;
            }
            if (m_packet->stream_index == m_stream) {
                rc = m_av->avcodec_send_packet(m_codec, m_packet);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    // This return skips the release at the foot of the loop, so the packet is
                    // released here.
                    m_av->av_packet_unref(m_packet);
                    m_error = "frame " + std::to_string(m_next) + " does not decode (" + AvError(*m_av, rc) + ")";
                    return false;
                }
            }
            m_av->av_packet_unref(m_packet);
        }
    }

    bool Convert(const MoviePlanes& out) {
        // The caller's planes are sized from Info(), so a picture of another size would not fit
        // them.
        if (m_frame->width != int(m_info.width) || m_frame->height != int(m_info.height)) {
            m_error = "frame " + std::to_string(m_next) + " changes the picture size";
            return false;
        }
        const AVPixelFormat dstFormat = m_info.hasAlpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
        // Gives back the same context while the parameters match, otherwise frees it and makes a
        // new one, so the result must replace m_sws. The format is taken from the frame, as it may
        // change during a movie.
        m_sws = m_av->sws_getCachedContext(m_sws, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                     m_frame->width, m_frame->height, dstFormat, SWS_POINT | SWS_BITEXACT,
                                     nullptr, nullptr, nullptr);
        if (!m_sws) {
            m_error = "cannot convert the pictures";
            return false;
        }
        // Full-range output: the player's colour conversion reads Y as 0..1.
        const int* coeffs = m_av->sws_getCoefficients(SWS_CS_ITU601);
        // A range that is not marked as full, including an unspecified one, is treated as limited:
        // luma 16 becomes 0 and 235 becomes 255.
        const bool srcFull = m_frame->color_range == AVCOL_RANGE_JPEG;
        // The same coefficients on both sides leave the colour matrix alone, so just the range
        // changes. Brightness 0 and 1 << 16 (1.0 in 16.16 fixed point) for contrast and saturation
        // are neutral. Set for each picture, since the context may be new.
        m_av->sws_setColorspaceDetails(m_sws, coeffs, srcFull ? 1 : 0, coeffs, 1, 0, 1 << 16, 1 << 16);
        // Rounded up, so an odd side keeps its last column or row: width 5 gives 3.
        const uint32_t cw = (m_info.width + 1) / 2;
        const uint32_t ch = (m_info.height + 1) / 2;
        std::vector<uint8_t>& scratch = m_scratch;
        // Planes the caller leaves out are written to scratch.
        const size_t yaSize = size_t(m_info.width) * m_info.height;
        // Laid out as Y, alpha, Cb, Cr. For 640 x 480 that is 2 x 307200 + 2 x 76800 = 768000
        // bytes. The size is the same for each picture, so memory is allocated once.
        scratch.resize(yaSize * 2 + size_t(cw) * ch * 2);
        // The library's plane order is Y, Cb, Cr, alpha, whereas MoviePlanes lists Cr before Cb.
        uint8_t* dst[4] = {out.y ? out.y : scratch.data(), out.cb ? out.cb : scratch.data() + yaSize * 2,
                           out.cr ? out.cr : scratch.data() + yaSize * 2 + size_t(cw) * ch,
                           out.a ? out.a : scratch.data() + yaSize};
        // Rows in scratch are packed without gaps, so a missing plane uses its width as the stride
        // in place of the caller's pitch.
        int strides[4] = {int(out.y ? out.yPitch : m_info.width), int(out.cb ? out.cPitch : cw),
                          int(out.cr ? out.cPitch : cw), int(out.a ? out.aPitch : m_info.width)};
        m_av->sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, strides);
        if (!m_info.hasAlpha && out.a) {
            // Filled row by row, so bytes between the width and the pitch stay untouched.
            for (uint32_t row = 0; row < m_info.height; ++row) std::memset(out.a + size_t(row) * out.aPitch, 255, m_info.width);
        }
        return true;
    }

    // First: the libraries stay until everything of theirs is gone.
    std::shared_ptr<const Ffmpeg> m_av;
    // m_io keeps a raw pointer to this. The destructor's body frees m_io before members are
    // destroyed, so the source outlives it.
    std::unique_ptr<ByteSource> m_source;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
    int m_stream = -1;
    // Set once the file is read to its end and the decoder was told so; cleared by Rewind.
    bool m_draining = false;
    std::chrono::steady_clock::time_point m_stepDeadline;
    bool m_timedOut = false;
    uint32_t m_next = 0;
    MovieInfo m_info;
    std::string m_error;
    std::vector<uint8_t> m_scratch;
};

// Owns the source from here on, so a failure at either step also closes the file or frees the
// bytes.
std::unique_ptr<MovieDecoder> OpenSource(std::unique_ptr<ByteSource> source, std::string* error) {
    std::shared_ptr<const Ffmpeg> av = LoadFfmpeg(error);
    if (!av) return nullptr;
    auto decoder = std::make_unique<FfmpegDecoder>(std::move(av));
    // Returning null destroys the half-opened decoder, and with it the libraries if no other movie
    // uses them.
    if (!decoder->Open(std::move(source), error)) return nullptr;
    return decoder;
}

}  // namespace

std::unique_ptr<MovieDecoder> OpenMovieFile(const std::string& hostPath, std::string* error) {
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) {
        // errno is read straight after fopen, before another call can change it.
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    return OpenSource(std::make_unique<FileSource>(file), error);
}

// Taken by value and moved along, so a caller that moves its vector in pays for no copy.
std::unique_ptr<MovieDecoder> OpenMovieBytes(std::vector<uint8_t> bytes, std::string* error) {
    return OpenSource(std::make_unique<MemorySource>(std::move(bytes)), error);
}

}  // namespace movie
