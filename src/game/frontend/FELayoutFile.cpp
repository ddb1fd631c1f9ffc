/*
 * Turns the layout text into calls on the objects that read it. FELoadFrontEndData brings the file
 * into memory and passes it to FELoadFrontEndText, which wraps it in one archive, reads the
 * manager's block, then the screens' blocks in index order, and checks for leftovers last. Fonts,
 * sizes and delays go into static members of FEDraw, CFontSizes and FrontEnd, so they outlast the
 * archive. A failed load returns one fault before any reader has run.
 */
#include "game/frontend/FELayoutFile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameString.h"
#include "formats/FrontEndLayout.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/FrontEndScreen.h"
#include "game/hud/FontSizes.h"

void FEReadFontsAndDelays(Archive& archive) {
    for (int i = 0; i < TextColourEnum::COUNT; ++i) {
        GameStringT<31> text;
        const char* key = TextColourEnum::GetName(i);
        // An absent key skips the entry, so the colour stays as it was.
        if (!archive.Read(&text, 32, key)) continue;
        uint8_t rgba[4];
        std::string what;
        if (formats::ScanColourValue(text.c_str(), rgba, what)) {
            FEDraw::m_FontColours[i] = CRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
        } else {
            FELayoutFault(archive, key, (what + "; it keeps its default").c_str());
        }
    }
    for (int i = 0; i < TextSizeEnum::COUNT; ++i) {
        float size = 0.0f;
        if (archive.Read(&size, TextSizeEnum::GetName(i))) CFontSizes::m_Sizes[i] = size;
    }
    // Both reads share this variable, but each is stored only when its own key was read. The cast
    // keeps the low 16 bits, so 70000 would become 4464.
    int delay = 0;
    if (archive.Read(&delay, "TimeInputDelayedFirst")) FrontEnd::ms_iTimeInputDelayedFirst = uint16_t(delay);
    if (archive.Read(&delay, "TimeInputDelayed")) FrontEnd::ms_iTimeInputDelayed = uint16_t(delay);
    FrontEnd::ms_iNextInputTime = 0;
}

namespace {

constexpr int kLayoutFileMax = 1 << 20;

// Reads only the manager's first keys, when the manager gives no reader.
class FEFontsAndDelaysBlock : public IArchivable {
public:
    void ReadFromArchive(Archive& archive) override { FEReadFontsAndDelays(archive); }
    void WriteToArchive(Archive&) const override {}
};

}  // namespace

int FELoadFrontEndText(const char* text, size_t size, const char* file, IArchivable* manager,
                       FrontEndScreen* const* screens, int count) {
    formats::LayoutArchive archive(std::string(text, size), file);
    FEFontsAndDelaysBlock fallback;
    archive.Read(manager != nullptr ? manager : &fallback, formats::kFrontEndBlock);
    std::vector<std::string> known{formats::kFrontEndBlock};
    for (int i = 0; i < count && i < formats::kFrontEndScreenCount; ++i) {
        // The name is recorded even when the screen is null, so a block without a reader still
        // counts as known.
        known.emplace_back(FrontEndScreenEnum::GetName(i));
        if (screens != nullptr && screens[i] != nullptr) archive.Read(screens[i], FrontEndScreenEnum::GetName(i));
    }
    // The check must follow every read. Without a manager the fallback reads only the first keys,
    // so that block's name is passed too.
    archive.CheckUnread(known, manager != nullptr ? nullptr : formats::kFrontEndBlock);
    return int(archive.Faults().size());
}

int FELoadFrontEndData(IArchivable* manager, FrontEndScreen* const* screens, int count, const char* path) {
    if (path == nullptr) path = formats::kFrontEndLayoutFile;
    const int handle = CFileMgr::OpenFile(path, "rb");
    if (handle == 0) {
        if (formats::LayoutArchive::ms_bPrintFaults) {
            std::fprintf(stderr, "%s: cannot be read (%s); the menus keep their default layout\n", path,
                         CFileMgr::OpenFailure(path).c_str());
        }
        return 1;
    }
    const int size = CFileMgr::GetFileSize(handle);
    // Tested before the buffer is allocated; exactly 1048576 bytes is still accepted.
    if (size > kLayoutFileMax) {
        CFileMgr::CloseFile(handle);
        if (formats::LayoutArchive::ms_bPrintFaults) {
            std::fprintf(stderr, "%s: %d bytes, more than a layout may be; the menus keep their default layout\n", path,
                         size);
        }
        return 1;
    }
    std::string text(size > 0 ? size_t(size) : 0u, '\0');
    const int got = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    // A short read is cut to the bytes received; a failed one leaves empty text, which is still
    // parsed.
    text.resize(got > 0 ? size_t(got) : 0u);
    return FELoadFrontEndText(text.data(), text.size(), path, manager, screens, count);
}
