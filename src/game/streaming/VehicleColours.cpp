// The vehicle colour file: a palette section ("col") of red, green, blue
// lines and a car section ("car") of a model name and its colour pairs.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/core/ModelIndices.h"

namespace {

constexpr int kLineSize = 1024;  // characters of a line; the rest is cut

// Up to max whole numbers from text (after a field already taken), as a
// scanf of "%d" fields would take them: the count stops at the first field
// that is not a number. Values beyond int saturate.
int ReadNumbers(const char* text, int* out, int max) {
    int n = 0;
    while (n < max) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(text, &end, 10);
        if (end == text) break;
        out[n++] = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
        text = end;
    }
    return n;
}

struct ColourReader {
    const char* file;
    int section = 0;  // 0 none, 1 palette, 2 cars
    int paletteLines = 0;
    bool toldFullPalette = false;

    void Line(char* line) {
        char* p = line;
        while (*p != '\0' && static_cast<unsigned char>(*p) < 33) ++p;
        for (char* c = p; *c != '\0'; ++c) {
            if (*c == ',' || *c == '\r') *c = ' ';
            if (*c == '\n') {
                *c = '\0';
                break;
            }
        }
        if (*p == '\0' || *p == '#') return;
        if (section == 0) {
            if (std::strncmp(p, "col", 3) == 0) section = 1;
            if (std::strncmp(p, "car", 3) == 0) section = 2;
            return;
        }
        if (std::strncmp(p, "end", 3) == 0) {
            section = 0;
            return;
        }
        if (section == 1)
            Palette(p);
        else
            Car(p);
    }

    void Palette(const char* p) {
        if (paletteLines >= CVehicleModelInfo::kNumPaletteColours) {
            if (!toldFullPalette)
                std::fprintf(stderr, "%s: more than %d palette colours; the rest are ignored\n", file,
                             CVehicleModelInfo::kNumPaletteColours);
            toldFullPalette = true;
            return;
        }
        // A line short of numbers still takes its entry, so that the colours
        // after it keep their places; what it lacks reads 0.
        int rgb[3] = {0, 0, 0};
        ReadNumbers(p, rgb, 3);
        CRGBA& c = CVehicleModelInfo::ms_vehicleColourTable[paletteLines++];
        c.red = static_cast<uint8_t>(rgb[0]);
        c.green = static_cast<uint8_t>(rgb[1]);
        c.blue = static_cast<uint8_t>(rgb[2]);
        c.alpha = 255;
    }

    void Car(const char* p) {
        // The name: the first word, cut to the longest a model name can be.
        char name[32];
        size_t n = 0;
        while (p[n] != '\0' && p[n] != ' ' && p[n] != '\t') ++n;
        const char* rest = p + n;
        if (n >= sizeof name) n = sizeof name - 1;
        std::memcpy(name, p, n);
        name[n] = '\0';
        int numbers[2 * CVehicleModelInfo::kMaxColourPairs] = {};
        const int fields = 1 + ReadNumbers(rest, numbers, 2 * CVehicleModelInfo::kMaxColourPairs);
        CBaseModelInfo* found = CModelInfo::GetModelInfo(name, MI_FIRSTCAR, MI_LASTCAR);
        if (found == nullptr || found->m_type != MODELINFO_VEHICLE) return;
        auto* mi = static_cast<CVehicleModelInfo*>(found);
        const int pairs = (fields - 1) / 2;
        for (int k = 0; k < pairs; ++k) {
            mi->m_primaryColours[k] = static_cast<uint8_t>(numbers[2 * k]);
            mi->m_secondaryColours[k] = static_cast<uint8_t>(numbers[2 * k + 1]);
        }
        mi->m_numColours = static_cast<uint8_t>(pairs);
    }
};

}  // namespace

bool CVehicleModelInfo::LoadVehicleColours() {
    MARROWFEN_TRACE("CVehicleModelInfo::LoadVehicleColours");
    const int handle = CFileMgr::OpenFile(kColourFile, "rb");
    if (handle == 0) {
        std::fprintf(stderr, "%s: %s; no vehicle colours\n", kColourFile, CFileMgr::OpenFailure(kColourFile).c_str());
        return false;
    }
    ColourReader reader{kColourFile};
    char line[kLineSize + 1];
    while (CFileMgr::ReadLine(handle, line, sizeof line)) reader.Line(line);
    CFileMgr::CloseFile(handle);
    return true;
}

void CVehicleModelInfo::ReadVehicleColours(const char* text, size_t size, const char* name) {
    if (text == nullptr) return;
    ColourReader reader{name != nullptr ? name : "vehicle colours"};
    char line[kLineSize + 1];
    size_t at = 0;
    while (at < size) {
        // As a file line: carriage returns dropped, a long line cut and its
        // rest passed over.
        size_t stored = 0;
        while (at < size) {
            const char c = text[at++];
            if (c == '\0' || c == '\n') break;
            if (c == '\r') continue;
            if (stored < kLineSize) line[stored++] = c;
        }
        line[stored] = '\0';
        reader.Line(line);
    }
}
