/*
 * Keeps, for each surface type, the effects of a step and of footprints along with a speed
 * multiplier, filled from a text file and looked up by surface number. Loading empties the tables,
 * reads all blocks from the archive, and then resolves surface and effect names to numbers, so
 * lookups handle no strings. Bad blocks and early stops are reported on stderr while the good
 * blocks are still used.
 */
#include "game/effects/GameEffectMatchManager.h"

#include <cstdio>
#include <cstring>

#include "base/FileMgr.h"
#include "base/TextFileArchive.h"
#include "base/Trace.h"
#include "formats/SurfaceTables.h"
#include "game/effects/EffectDefinitionManager.h"

void GameEffectMatchManager::Clear() {
    s_step = s_snow = s_leaving = NoIds();
    s_slow = Ones();
}

// A surface outside the tables gets the default StepEffects. The id -1 is tested before the cut to
// 16 bits, which would otherwise turn "none" into 65535.
GameEffectMatchManager::StepEffects GameEffectMatchManager::GetStepEffects(int surface) {
    StepEffects e;
    if (surface < 0 || surface >= kNumSurfaces) return e;
    // Ids as the "Get" queries give them (low 16 bits); none stays -1.
    auto id = [](int32_t entry) { return entry == -1 ? -1 : static_cast<int>(static_cast<uint16_t>(entry)); };
    const size_t at = static_cast<size_t>(surface);
    e.leavingFootprint = id(s_leaving[at]);
    e.step = id(s_step[at]);
    e.slowMultiplier = s_slow[at];
    e.snowFootprint = id(s_snow[at]);
    return e;
}

void GameEffectMatchManager::LoadRecords(const std::vector<formats::StepEffectRecord>& records, const char* file) {
    for (size_t i = 0; i < records.size(); ++i) {
        const formats::StepEffectRecord& r = records[i];
        int surface = -1;
        // Bounded by both counts, so a surface found here fits the name list and the tables alike.
        for (int s = 0; s < formats::kNumSurfaceTypes && s < kNumSurfaces; ++s)
            if (r.surface == formats::kSurfaceTypeNames[s]) surface = s;
        if (surface < 0) {
            // A block with an empty surface name is skipped without a message. Reported blocks are
            // counted from 1.
            if (!r.surface.empty())
                std::fprintf(stderr, "%s: block %zu names no surface \"%s\"; block skipped\n", file, i + 1, r.surface.c_str());
            continue;
        }
        const size_t at = static_cast<size_t>(surface);
        // The multiplier is always overwritten, but an id only when the block names an effect. If
        // one block gives a surface its step and a later one only its snow footprint, both ids
        // stay and the later multiplier wins.
        s_slow[at] = r.slowSpeedMultiply;
        if (!r.step.empty()) s_step[at] = EffectDefinitionManager::GetEffectIdentifierFromCharString(r.step.c_str());
        if (!r.snowFootprint.empty())
            s_snow[at] = EffectDefinitionManager::GetEffectIdentifierFromCharString(r.snowFootprint.c_str());
        if (!r.leavingFootprint.empty())
            s_leaving[at] = EffectDefinitionManager::GetEffectIdentifierFromCharString(r.leavingFootprint.c_str());
    }
}

void GameEffectMatchManager::LoadCollisionMaterialStepEffectFile(const char* path) {
    MARROWFEN_TRACE("GameEffectMatchManager::LoadCollisionMaterialStepEffectFile", path);
    // Done before the file is opened, so a failed load leaves no effects from an earlier file.
    Clear();
    const char* file = path != nullptr ? path : "(null)";
    FileArchive* archive = path != nullptr ? FileArchive::Create(path, FileArchive::Mode::Read, false) : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "%s: %s; no surface has step effects\n", file,
                     path != nullptr ? CFileMgr::OpenFailure(path).c_str() : "no file named");
        return;
    }
    formats::FxFaults faults;
    const std::vector<formats::StepEffectRecord> records = formats::ReadStepEffects(*archive, faults);
    for (const std::string& f : faults) std::fprintf(stderr, "%s: %s; block skipped\n", file, f.c_str());
    // Where the reading stopped, unless the block it stopped in was named.
    const int read = static_cast<int>(records.size());
    if (const char* fault = archive->EndedInBlock() ? nullptr : archive->StopFault(read, "surface step effects"))
        std::fprintf(stderr, "%s: %s; %s\n", file, fault,
                     records.empty() ? "no surface has step effects" : "the blocks read are used");
    // Released only after the messages above, because the fault text is asked of the archive. The
    // records are separate and are resolved afterwards.
    FileArchive::Release(archive);
    LoadRecords(records, file);
}
