/*
 * Keeps a fixed table of liquid volumes, each a liquid type paired with a trigger index, and tells
 * whether a point lies in one. Loading reads volume blocks one at a time through a loader object,
 * which brings in the trigger's DAT file and looks the trigger up, and then copies the result into
 * the table. New volumes are appended, so Clear has to run first when the table should start over.
 * Queries test the outdoor water level before the table, and a small adapter offers the same query
 * through the ILiquids interface.
 */
#include "game/areas/LiquidManager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/FileMgr.h"
#include "base/GameString.h"
#include "base/Trace.h"
#include "base/Vector.h"
#include "game/core/GameState.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "formats/WorldData.h"

LiquidManager::Entry LiquidManager::m_aLiquids[LiquidManager::kMaxLiquids];

namespace {
// The position of a name is its LiquidEnum::Type value, so the order must follow the enum, and the
// 5 in both functions below must follow the length.
constexpr const char* kNames[] = {"ANY", "WATER", "MUD", "ACID", "NONE"};
}

int LiquidEnum::GetType(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < 5; ++i) {
        if (std::strcmp(name, kNames[i]) == 0) return i;
    }
    return -1;
}

const char* LiquidEnum::GetName(int value) { return value >= 0 && value < 5 ? kNames[value] : "INVALID"; }

void LiquidLoader::ReadFromArchive(Archive& archive) {
    char name[32];
    GameString nameText(name, sizeof name);
    archive.Read(&nameText, 32, formats::dat::kLiquidTrigger);
    // The name is only ever looked up in the world data archive's directory
    // (by hash), never opened as a path.
    if (name[0] != '\0') {
        const std::string file = std::string(name) + ".dat";
        // The DAT file has to be loaded before the lookup, because the index is searched among the
        // triggers the manager already knows.
        DATManager::LoadDat(file.c_str(), 1);
        m_nTrigger = g_TriggerManager.GetTriggerIndex(name);
    }
    char type[32];
    GameString typeText(type, sizeof type);
    archive.Read(&typeText, 32, formats::dat::kLiquidType);
    m_nType = LiquidEnum::GetType(type);
    // ANY is stored as WATER, so a query reports a definite liquid; an unknown name stays -1.
    if (m_nType == LiquidEnum::ANY) m_nType = LiquidEnum::WATER;
}

void LiquidManager::Clear() {
    for (Entry& e : m_aLiquids) e = Entry{};
    m_nLiquidCount = 0;
}

void LiquidManager::LoadLiquidFile(const char* file) {
    MARROWFEN_TRACE("LiquidManager::LoadLiquidFile", file);
    FileArchive* archive = FileArchive::Create(file, FileArchive::Mode::Read, false);
    if (archive == nullptr) {
        std::fprintf(stderr, "%s: %s; no liquid volumes\n", file, CFileMgr::OpenFailure(file).c_str());
        return;
    }
    bool full = false;
    for (;;) {
        LiquidLoader loader;
        if (!archive->ReadT(&loader, formats::dat::kLiquidVolumeBlock)) break;
        if (archive->EndedInBlock()) break;  // a cut volume is not taken; the file's fault is said below
        // Tested only after a whole block was read, so a file with exactly ten volumes ends
        // quietly and the eleventh sets off the message.
        if (m_nLiquidCount >= kMaxLiquids) {
            std::fprintf(stderr, "%s: more than %d liquid volumes; the rest are not taken\n", file, kMaxLiquids);
            full = true;
            break;
        }
        m_aLiquids[m_nLiquidCount].type = loader.m_nType;
        m_aLiquids[m_nLiquidCount].trigger = loader.m_nTrigger;
        ++m_nLiquidCount;
    }
    // When the table is full the loop stopped by choice, so the archive is not asked for a fault.
    if (const char* fault = full ? nullptr : archive->StopFault(m_nLiquidCount, "liquid volumes")) {
        std::fprintf(stderr, "%s: %s; %s\n", file, fault,
                     m_nLiquidCount == 0 ? "no liquid volumes" : "the volumes read are used");
    }
    FileArchive::Release(archive);
}

bool LiquidManager::IsPointInLiquid(float* surfaceZ, int32_t* type, const CVector& p) {
    if (type != nullptr) *type = -1;
    if (surfaceZ != nullptr) *surfaceZ = -1000000.0f;
    // Outdoors, everything at or below height 0 is water with its surface at 0, whatever volumes
    // are there: a point at z -3 inside a mud trigger still gives WATER.
    if (p.z <= 0.0f && CGameState::IsOutSide(CGameState::currArea)) {
        if (type != nullptr) *type = LiquidEnum::WATER;
        if (surfaceZ != nullptr) *surfaceZ = 0.0f;
        return true;
    }
    for (int i = 0; i < m_nLiquidCount && i < kMaxLiquids; ++i) {
        const Trigger* trigger = g_TriggerManager.GetTrigger(m_aLiquids[i].trigger);
        // The first matching volume wins, so load order decides where volumes overlap; an entry
        // whose trigger cannot be found is passed over.
        if (trigger == nullptr || !trigger->IsPointWithin3D(p)) continue;
        if (type != nullptr) *type = m_aLiquids[i].type;
        if (surfaceZ != nullptr) *surfaceZ = trigger->GetHighestPointZ();
        return true;
    }
    return false;
}

namespace {

class LiquidManagerLiquids final : public ILiquids {
public:
    bool PointInLiquid(const CVector& point, float* surfaceZ, int32_t* kind) override {
        return LiquidManager::IsPointInLiquid(surfaceZ, kind, point);
    }
};

}  // namespace

ILiquids& LiquidManagerAnswer() {
    static LiquidManagerLiquids answer;
    return answer;
}
