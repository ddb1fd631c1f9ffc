#include "host/Png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

// The RGB bytes of width x height packed pixels (libpng's simplified
// writer takes the rows as they are to be stored).
HostVector<uint8_t> RgbRows(int width, int height, const uint32_t* pixels) {
    const size_t n = size_t(width) * size_t(height);
    HostVector<uint8_t> rgb(n * 3);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = pixels[i];
        rgb[3 * i] = uint8_t(p);
        rgb[3 * i + 1] = uint8_t(p >> 8);
        rgb[3 * i + 2] = uint8_t(p >> 16);
    }
    return rgb;
}

png_image RgbImage(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    return image;
}

// Opens path for writing, as a regular file only. The open does not wait:
// a named pipe with no reader would otherwise block it for ever, and one with
// a reader, or a device, is refused once open.
FILE* OpenRegularFile(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = path + ": " + (errno == ENXIO ? "is a pipe, not a regular file" : std::strerror(errno));
        return nullptr;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = path + ": " + (S_ISFIFO(st.st_mode) ? "is a pipe" : "is a device") + ", not a regular file";
        close(fd);
        return nullptr;
    }
    // Truncated only once it is known to be a regular file; writes then
    // block as usual.
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        *error = path + ": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        *error = path + ": " + std::strerror(errno);
        close(fd);
    }
    return f;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels) return {};
    const HostVector<uint8_t> rgb = RgbRows(width, height, pixels);
    png_image image = RgbImage(width, height);
    std::vector<uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = out.size();
    const bool ok = png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) return {};
    out.resize(size);
    return out;
}

bool WritePng(const std::string& path, const Framebuffer& frame, std::string* error) {
    if (frame.pixels.size() != size_t(Framebuffer::kWidth) * Framebuffer::kHeight) {
        *error = path + ": the picture is not " + std::to_string(Framebuffer::kWidth) + " x " +
                 std::to_string(Framebuffer::kHeight);
        return false;
    }
    const HostVector<uint8_t> rgb = RgbRows(Framebuffer::kWidth, Framebuffer::kHeight, frame.pixels.data());
    FILE* f = OpenRegularFile(path, error);
    if (!f) return false;
    png_image image = RgbImage(Framebuffer::kWidth, Framebuffer::kHeight);
    std::string failure;
    if (png_image_write_to_stdio(&image, f, 0, rgb.data(), 0, nullptr) == 0) failure = image.message;
    png_image_free(&image);
    // Buffered bytes reach the file only here: a full disk shows now.
    if (std::fflush(f) != 0 && failure.empty()) failure = std::strerror(errno);
    if (std::ferror(f) && failure.empty()) failure = "write failed";
    if (std::fclose(f) != 0 && failure.empty()) failure = std::strerror(errno);
    if (failure.empty()) return true;
    *error = path + ": " + failure;
    // No partial picture is left behind (devices and the like stay).
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

}  // namespace platform
