// The collision store's files and streaming: the area file, the start-up
// pass over the pack and "ColStore.bin", and the per-frame and blocking
// loads round a point.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/ColStoreFiles.h"
#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/FrontEndScreens.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/MinigameService.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/ExtraArea.h"
#include "game/core/VisibleArea.h"

namespace {

// Upper bound of the model sweep in RemoveAllCollision; it has to agree with the constant of the
// same name in ColStore.cpp.
constexpr int kNumModels = 12200;
constexpr int kLineSize = 256;

int StreamIndexOf(int slot) { return StreamIndex::kFirstCol + slot; }

// Can be null, so the callers test the result before they read or write a status or flag.
CStreamingInfo* InfoOf(int slot) { return CStreaming::GetStreamingInfoOrNull(StreamIndexOf(slot)); }

// The streaming system keeps the slot whatever the position.
bool Kept(int slot) {
    const CStreamingInfo* info = InfoOf(slot);
    return info != nullptr && (info->m_flags & STREAMFLAGS_PROTECTED) != 0;
}

// This is the streaming system's own status, kept apart from ColDef::m_loaded. LoadCollision and
// EnsureCollisionIsInMemory decide by this one, HasCollisionLoaded by the other, so a loader has
// to keep both in step.
bool StreamLoaded(int slot) {
    const CStreamingInfo* info = InfoOf(slot);
    return info != nullptr && info->m_status == STREAMSTATE_LOADED;
}

// Reads the whole pack into a buffer of its stated size; null, with a
// message naming the file, when it is not usable.
std::unique_ptr<uint8_t[]> ReadPack(int handle, uint32_t& size) {
    const char* name = CColStore::kPackFile;
    uint8_t head[4] = {};
    const int fileSize = CFileMgr::GetFileSize(handle);
    if (CFileMgr::Read(handle, reinterpret_cast<char*>(head), 4) != 4) {
        std::fprintf(stderr, "%s: shorter than its 8-byte header; collision is streamed in instead\n", name);
        return nullptr;
    }
    size = formats::ColPackTotalSize(head);
    // The size stated in the header must equal the file's size exactly. A negative file size is
    // ruled out before the cast, which would turn -1 into 4294967295.
    if (size < formats::kColPackHeaderSize || fileSize < 0 || size != static_cast<uint32_t>(fileSize)) {
        std::fprintf(stderr, "%s: header gives %u bytes but the file holds %d; collision is streamed in instead\n",
                     name, size, fileSize);
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> buffer;
    {
        CMemIdScope id(8);
        // A failed allocation gives null instead of an exception, and LoadAllCollision then falls
        // back to streaming each slot.
        buffer.reset(new (std::nothrow) uint8_t[size]);
    }
    if (buffer == nullptr) return nullptr;
    // The first four bytes have already been taken from the handle, so they are copied in and the
    // read goes on behind them: a pack of 100 bytes needs 96 more. Entry offsets count from the
    // start of the pack, so the header must be in the buffer too.
    std::memcpy(buffer.get(), head, 4);
    const int want = static_cast<int>(size - 4);
    if (CFileMgr::Read(handle, reinterpret_cast<char*>(buffer.get() + 4), want) != want) {
        std::fprintf(stderr, "%s: could not be read whole; collision is streamed in instead\n", name);
        return nullptr;
    }
    return buffer;
}

}  // namespace

// Clears every mask, then sets bits as the file names them. A line starting in the first column
// names an area, an indented line names a collision file of that area, ';' in the first column
// marks a comment and '*' there ends the list. If the file cannot be opened the masks stay zero,
// because the function returns before the closing loop that turns empty masks into full ones.
void CColStore::LoadAreaCodeInfo() {
    for (int slot = 0; slot < kNumSlots; ++slot) SetAreaMask(slot, 0);
    const int handle = CFileMgr::OpenFile(kAreasFile, "r");
    if (handle == 0) {
        std::fprintf(stderr, "%s: %s; no collision belongs to any area\n", kAreasFile,
                     CFileMgr::OpenFailure(kAreasFile).c_str());
        return;
    }
    char line[kLineSize];
    // Negative until an area heading is recognised; file names read while it is negative are not
    // assigned.
    int area = -1;
    int unknownAreas = 0, unknownFiles = 0;
    int lines = 0, assigned = 0;
    bool ended = false;
    while (CFileMgr::ReadLine(handle, line, kLineSize)) {
        ++lines;
        if (line[0] == ';') continue;
        if (line[0] == '*') {
            ended = true;
            break;
        }
        const char* p = line;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
        size_t n = 0;
        while (p[n] != '\0' && p[n] != ' ' && p[n] != '\t' && p[n] != '\n' && p[n] != '\r' && p[n] != '\f' &&
               p[n] != '\v')
            ++n;
        if (n == 0) continue;
        const std::string word(p, n);
        // The first character of the line decides, not the word found: "docks" at the margin is
        // looked up as an area, the same word after a tab as a collision file.
        if (line[0] != ' ' && line[0] != '\t') {
            area = VisibleAreaEnum::GetValue(word.c_str());
            // The negative value stays in area, so the files listed under an unknown heading are
            // passed over instead of being added to the area before it.
            if (area < 0) ++unknownAreas;
            continue;
        }
        const int slot = FindColSlot(word.c_str());
        if (slot < 0) {
            ++unknownFiles;
            continue;
        }
        if (area < 0) continue;
        // The bit is added to the mask already there, so a file listed under several areas ends up
        // with a bit for each of them.
        unsigned long long mask = GetAreaMask(slot);
        SetColBit(&mask, area);
        SetAreaMask(slot, mask);
        ++assigned;
    }
    CFileMgr::CloseFile(handle);
    // One line for the file: what is wrong with it, and what of it is used.
    const char* fallback = assigned == 0 ? "; every collision file belongs to every area" : "";
    if (lines == 0) {
        std::fprintf(stderr, "%s: empty%s\n", kAreasFile, fallback);
    } else if (unknownAreas > 0 || unknownFiles > 0) {
        std::fprintf(stderr, "%s: %d unknown area name%s and %d unknown collision file%s skipped%s%s\n", kAreasFile,
                     unknownAreas, unknownAreas == 1 ? "" : "s", unknownFiles, unknownFiles == 1 ? "" : "s",
                     ended ? "" : "; cut short (no closing \"*\")", fallback);
    } else if (!ended) {
        std::fprintf(stderr, "%s: cut short (no closing \"*\")%s\n", kAreasFile, fallback);
    }
    // A slot that no area claimed would fail IsColBitSet for every area and so would not be found
    // by position; it is given all areas instead. This takes in slot 0.
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (SlotExists(slot) && GetAreaMask(slot) == 0) SetAreaMask(slot, ~0ull);
}

void CColStore::GenerateAllBoundingBoxes() {
    MARROWFEN_TRACE("CColStore::GenerateAllBoundingBoxes");
    CMemIdScope id(19);
    // Stays set for the whole pass, so code called from the three steps can tell this pass from
    // ordinary streaming.
    Loading::DuringCollisionLoading = true;
    // The second pass over the streaming directory, which also opens the
    // world image for the disc reader.
    CStreaming::LoadCdDirectoryIPBFiles();
    LoadAllCollision();
    // Comes after the loading, so the rectangles in the file are the last ones written to the
    // slots. A false result needs no handling, as the rectangles then stay as they were.
    Load();
    RemoveAllCollision();
    Loading::DuringCollisionLoading = false;
}

void CColStore::LoadAllCollision() {
    const int handle = CFileMgr::OpenFile(kPackFile, "r", 0x20000);
    std::unique_ptr<uint8_t[]> pack;
    uint32_t size = 0;
    if (handle != 0) {
        pack = ReadPack(handle, size);
        // ReadPack leaves the handle open on each of its returns, so it is closed here whether or
        // not a buffer came back.
        CFileMgr::CloseFile(handle);
    } else {
        std::fprintf(stderr, "%s: %s; collision is streamed in instead\n", kPackFile,
                     CFileMgr::OpenFailure(kPackFile).c_str());
    }
    std::vector<formats::ColPackEntry> entries;
    int refused = 0;
    if (pack != nullptr) {
        std::string why;
        if (!formats::ReadColPackTable(pack.get(), size, entries, refused, why)) {
            std::fprintf(stderr, "%s: %s; collision is streamed in instead\n", kPackFile, why.c_str());
            CMemIdScope id(8);
            // Dropping the buffer sends a pack with a bad table down the same path as a pack that
            // could not be read.
            pack.reset();
        }
    }
    if (pack == nullptr) {
        // No usable pack: each slot streams in by itself, under one
        // loading-screen frame for the lot.
        LoadingDisplay().LoadingScreen(nullptr, nullptr, nullptr);
        // The requests are queued for all existing slots first and then loaded together by the
        // single call after the loop.
        for (int slot = 1; slot < kNumSlots; ++slot) {
            if (SlotExists(slot)) CStreaming::RequestModel(StreamIndexOf(slot), 0);
        }
        CStreaming::LoadAllRequestedModels(false);
        return;
    }
    int missing = 0, failed = 0;
    std::string firstMissing;
    for (int slot = 1; slot < kNumSlots; ++slot) {
        const ColDef* def = ms_pColPool != nullptr ? ms_pColPool->GetSlot(slot) : nullptr;
        if (def == nullptr) continue;
        const formats::ColPackEntry* entry = nullptr;
        // The first entry with the slot's hash is used; a later entry with an equal hash is not
        // reached.
        for (const formats::ColPackEntry& e : entries) {
            if (e.hash == def->m_nameHash) {
                entry = &e;
                break;
            }
        }
        // A slot the pack lacks is left to streaming, which reads it the
        // first time it is wanted; no other file's data stands in for it.
        if (entry == nullptr) {
            if (missing++ == 0) firstMissing = GetSlotName(slot);
            continue;
        }
        bool ok;
        {
            CMemIdScope id(15);
            // LoadCol is given a pointer into the pack, not a copy, so the buffer has to stay
            // alive until the last slot has been read.
            ok = LoadCol(slot, pack.get() + entry->offset, static_cast<int>(entry->size));
        }
        if (!ok) {
            ++failed;
            continue;
        }
        // LoadCol sets only ColDef::m_loaded. Without this line StreamLoaded would answer false,
        // and LoadCollision would request a file whose models are already in memory.
        if (CStreamingInfo* info = InfoOf(slot)) info->m_status = STREAMSTATE_LOADED;
    }
    if (refused > 0)
        std::fprintf(stderr, "%s: %d entr%s lying outside the file ignored\n", kPackFile, refused,
                     refused == 1 ? "y" : "ies");
    if (missing > 0)
        std::fprintf(stderr, "%s: %d collision file%s not in the pack (first: %s); streamed when needed\n",
                     kPackFile, missing, missing == 1 ? "" : "s", firstMissing.c_str());
    if (failed > 0)
        std::fprintf(stderr, "%s: %d collision file%s refused\n", kPackFile, failed, failed == 1 ? "" : "s");
    CMemIdScope id(8);
    // Freed by hand so that it happens while id is in force. Locals are destroyed in reverse order
    // of declaration, so the destructor of pack would run only after id had gone.
    pack.reset();
}

bool CColStore::Load() {
    const char* name = kBoundsFile;
    const int handle = CFileMgr::OpenFile(name, "r");
    if (handle == 0) {
        std::fprintf(stderr, "%s: %s; collision slots keep the bounds of their models\n", name,
                     CFileMgr::OpenFailure(name).c_str());
        return false;
    }
    // The largest file that describes every slot.
    constexpr int kMaxSize = static_cast<int>(formats::ColStoreBoundsMaxSize(kNumSlots));
    const int fileSize = CFileMgr::GetFileSize(handle);
    // A size outside the limit gives an empty buffer, so a damaged file cannot ask for a huge
    // allocation; the refusal itself comes once the handle is closed.
    std::vector<uint8_t> bytes(static_cast<size_t>(fileSize > 0 && fileSize <= kMaxSize ? fileSize : 0));
    const bool fits = fileSize >= 0 && fileSize <= kMaxSize;
    // An empty file is not read at all: got and fileSize are both 0, and ReadColStoreBounds
    // decides what to make of no bytes.
    const int got = fits && !bytes.empty() ? CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), fileSize) : 0;
    CFileMgr::CloseFile(handle);
    auto refuse = [name](const std::string& why) {
        std::fprintf(stderr, "%s: %s; collision slots keep the bounds of their models\n", name, why.c_str());
        return false;
    };
    if (!fits) return refuse(std::to_string(fileSize) + " bytes, more than 500 slots can take");
    if (got != fileSize) return refuse("could not be read whole");

    std::vector<std::pair<uint32_t, formats::ColSlotBounds>> records;
    std::string why;
    // The whole file is parsed into records before the first rectangle is touched, so a malformed
    // file cannot leave some slots changed and others not.
    if (!formats::ReadColStoreBounds(bytes.data(), bytes.size(), kNumSlots, records, why)) return refuse(why);

    int unknown = 0;
    for (const auto& [slot, b] : records) {
        // GetBoundingBox would hand out its scratch rectangle for such a slot and the values would
        // vanish unnoticed; testing first lets them be counted and reported.
        if (!SlotExists(static_cast<int>(slot))) {
            ++unknown;
            continue;
        }
        CRect& rect = GetBoundingBox(static_cast<int>(slot));
        rect.left = b.left;
        rect.top = b.top;
        rect.right = b.right;
        rect.bottom = b.bottom;
    }
    if (unknown > 0)
        std::fprintf(stderr, "%s: %d rectangle%s for slots that do not exist ignored\n", name, unknown,
                     unknown == 1 ? "" : "s");
    return true;
}

// Works in two passes: one sweep over the models drops the volumes, then the slots are taken out
// of streaming. The flag spans both, so a RemoveCol reached meanwhile clears its slot's loaded
// flag without walking the range again.
void CColStore::RemoveAllCollision() {
    Loading::RemoveAllCollision = true;
    for (int index = 0; index < kNumModels; ++index) {
        CBaseModelInfo* info = CModelInfo::GetModelInfo(index);
        CColModel* model = info != nullptr ? info->GetColModel() : nullptr;
        if (model == nullptr) continue;
        const int slot = model->m_colSlot;
        // Models of slot 0, of slots out of range or not in the pool, and of slots the streaming
        // system protects keep their volumes.
        if (slot < 1 || slot >= kNumSlots || !SlotExists(slot) || Kept(slot)) continue;
        model->RemoveCollisionVolumes();
    }
    for (int slot = 1; slot < kNumSlots; ++slot)
        if (!Kept(slot)) CStreaming::RemoveModel(StreamIndexOf(slot));
    Loading::RemoveAllCollision = false;
}

// Compares what is wanted with the streaming status of each slot. The margin is the same for
// loading and letting go: with a right edge at x = 100 and the default 50, a point at x = 140
// wants the slot and one at x = 160 no longer does.
void CColStore::LoadCollision(const CVector2D& point) {
    if (CStreaming::ms_disableStreaming) return;
    const CVector2D extraCentre(CExtraArea::ms_vPos.x, CExtraArea::ms_vPos.y);
    for (int slot = 1; slot < kNumSlots; ++slot) {
        if (!SlotExists(slot)) continue;
        const unsigned long long mask = GetAreaMask(slot);
        const CRect& bounds = GetBoundingBox(slot);
        const bool wanted =
            (IsColBitSet(mask, CGameState::currArea) && bounds.IsInside(point, Loading::ColStreamDist)) ||
            (CExtraArea::ms_bLoadCollision && IsColBitSet(mask, CExtraArea::ms_Area) &&
             bounds.IsInside(extraCentre, Loading::ColStreamDist)) ||
            MinigameService().RacerInsideRect(bounds) || Kept(slot);
        // A slot requested but not yet loaded counts as not loaded, so the request is repeated on
        // each call until the file is in. If it stops being wanted before that, nothing is removed
        // here.
        const bool loaded = StreamLoaded(slot);
        if (wanted && !loaded) {
            CStreaming::RequestModel(StreamIndexOf(slot), STREAMFLAGS_PRIORITY);
        } else if (!wanted && loaded) {
            CStreaming::RemoveModel(StreamIndexOf(slot));
        }
    }
}

void CColStore::EnsureCollisionIsInMemory(const CVector2D& point) {
    if (CStreaming::ms_disableStreaming) return;
    for (int slot = 1; slot < kNumSlots; ++slot) {
        // Slots already in memory are passed over first, so a call with everything loaded shows no
        // message and does not stop the timer.
        if (!SlotExists(slot) || StreamLoaded(slot)) continue;
        if (!IsColBitSet(GetAreaMask(slot), CGameState::currArea)) continue;
        if (!GetBoundingBox(slot).IsInside(point, Loading::ColStreamDist)) continue;
        CStreaming::RequestModel(StreamIndexOf(slot), STREAMFLAGS_PRIORITY | STREAMFLAGS_REQUIRED);
        if (CameraService().ScreenFadeStatus() == 0) FrontEndScreens().ShowMessageScreen("LOADCOL");
        // The timer is held for the blocking load, so the wait is not counted as play time.
        // Suspend and Resume have to stay paired around it.
        CTimer::Suspend();
        CStreaming::LoadAllRequestedModels(true);
        CTimer::Resume();
    }
}
