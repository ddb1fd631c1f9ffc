/*
 * Holds the table of named cover profiles and the list of cover points that scripts create, and
 * picks a point for a ped. FindCoverPoint scores each point by distance, facing and the peds the
 * searcher knows of, then draws from the scores until a point lies inside the tether. The search
 * does not reserve what it returns: the user must call Occupy, and again within each second, or
 * Update frees the point. The manager owns points and profiles alike, so pointers to them die with
 * the script, a reload or Reset.
 */
#include "game/ai/CoverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/FileMgr.h"
#include "base/General.h"
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTether.h"
#include "game/ai/WeightTable.h"
#include "game/peds/Ped.h"

CoverManager gCoverManager;

namespace {

// A profile table larger than this is not a table of profiles.
constexpr int kPedCoverMaxBytes = 1 << 20;
constexpr float kCoverPi = 3.14159265f;
// Another ped this close (squared) to a point's places takes its room.
constexpr float kCoverCrowdedSq = 1.0f;
// An enemy this close (squared) to a point's places rules it out.
constexpr float kCoverEnemyNearSq = 56.25f;

float CoverClamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// Where a close ped stands for the search: its reserved spot when it has
// one this frame.
CVector CoverPlaceOf(const CPed& ped) { return ped.m_bReserveSpotSet ? ped.m_vecReserveSpot : ped.GetPosition(); }

}  // namespace

// Takes the point without looking at who holds it; the check for another holder is made in
// ScorePoint, during the search.
void CoverPoint::Occupy(CPed* ped) {
    m_pOccupant = ped;
    m_ReleaseTimer.SetSeconds(CoverManager::kHoldSeconds);
}

CoverManager::~CoverManager() { Reset(); }

void CoverManager::Reset() {
    for (CoverPoint* point : m_CoverPoints) delete point;
    m_CoverPoints.Clear();
    m_bSaidFull = false;
    ReleaseProfiles();
}

// Pointers got from GetPedCoverProfile dangle after this. Cover points are unaffected, as they
// carry their own copy of a profile.
void CoverManager::ReleaseProfiles() {
    delete[] m_pProfiles;
    m_pProfiles = nullptr;
    m_nNumProfiles = 0;
}

void CoverManager::Init() {
    MARROWFEN_TRACE("CoverManager::Init");
    LoadPedCoverData();
}

bool CoverManager::LoadPedCoverData(const char* file) {
    // The old table goes before the file is opened, so each failure below leaves no profiles
    // rather than stale ones.
    ReleaseProfiles();
    const int handle = CFileMgr::OpenFile(file, "rb");
    if (handle == 0) {
        const std::string why = CFileMgr::OpenFailure(file);
        std::fprintf(stderr, "%s: cover profiles not read%s%s; cover uses the default timings\n", file,
                     why.empty() ? "" : ": ", why.c_str());
        return false;
    }
    const int size = CFileMgr::GetFileSize(handle);
    // A negative size must be turned away here, before the cast to size_t below would make it
    // huge.
    if (size < 0 || size > kPedCoverMaxBytes) {
        CFileMgr::CloseFile(handle);
        std::fprintf(stderr, "%s: %d bytes, more than the %d a profile table may hold; cover uses the default timings\n",
                     file, size, kPedCoverMaxBytes);
        return false;
    }
    std::vector<char> text(static_cast<size_t>(size));
    // An empty file skips the read and passes this stage with 0 of 0 bytes; the text overload then
    // reports it as empty.
    const int got = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    if (got != size) {
        std::fprintf(stderr, "%s: read %d of %d bytes; cover uses the default timings\n", file, got, size);
        return false;
    }
    LoadPedCoverData(text.data(), text.size(), file);
    return true;
}

void CoverManager::LoadPedCoverData(const char* text, size_t size, const char* file) {
    ReleaseProfiles();
    CMemIdScope memId(kMemId);
    // First pass: how many; second: fill them in file order.
    const size_t count = formats::CountPedCoverProfiles(text, size);
    if (count == 0) {
        std::fprintf(stderr, "%s: %s; cover uses the default timings\n", file,
                     size == 0 ? "empty" : "no cover profile in it");
        return;
    }
    m_pProfiles = new CoverProfile[count];
    m_nNumProfiles = static_cast<int>(count);
    const formats::PedCoverTable table = formats::ReadPedCover(text, size, file);
    // Bounded by both counts, since the array was sized by the first pass and the records come
    // from the second. A slot without a record keeps the default profile.
    for (size_t i = 0; i < count && i < table.profiles.size(); ++i) m_pProfiles[i].Set(table.profiles[i]);
}

const CoverProfile* CoverManager::GetPedCoverProfile(const char* name) const {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < m_nNumProfiles; ++i)
        if (CGeneral::faststrcmp(m_pProfiles[i].m_szName, name) == 0) return &m_pProfiles[i];
    return nullptr;
}

bool CoverManager::ApplyPedCoverProfile(const char* name, CoverProfile& out) const {
    if (const CoverProfile* profile = GetPedCoverProfile(name)) {
        out = *profile;
        return true;
    }
    std::fprintf(stderr, "%s: no cover profile \"%s\"; the point keeps the default timings\n", formats::kPedCoverFile,
                 name != nullptr ? name : "");
    return false;
}

CoverPoint* CoverManager::CreateCoverPoint(LuaScript* owner) {
    if (m_CoverPoints.IsFull()) {
        // The flag holds the message to one per filling of the list; OnLuaScriptDelete clears it
        // once there is room again.
        if (!m_bSaidFull) {
            std::fprintf(stderr, "cover points: all %u in use; further points are not placed\n", kMaxCoverPoints);
            m_bSaidFull = true;
        }
        return nullptr;
    }
    CoverPoint* point = new CoverPoint(owner);
    m_CoverPoints.PushBack(point);
    return point;
}

void CoverManager::OnLuaScriptDelete(LuaScript* script) {
    for (uint32_t i = 0; i < m_CoverPoints.GetSize();) {
        if (m_CoverPoints[i]->m_pOwnerScript == script) {
            delete m_CoverPoints[i];
            m_CoverPoints.QuickErase(i);  // the last point moved here: look again
        } else {
            ++i;
        }
    }
    if (!m_CoverPoints.IsFull()) m_bSaidFull = false;
}

void CoverManager::Update() {
    MARROWFEN_TRACE("CoverManager::Update");
    for (CoverPoint* point : m_CoverPoints) {
        if (point->m_ReleaseTimer.HasFired()) {
            point->m_pOccupant = nullptr;
            // Cleared so that the expired timer does not count again; the next Occupy sets it
            // anew.
            point->m_ReleaseTimer.Clear();
        }
    }
}

// Compares addresses without reading through the pointer, so a point that has since been deleted
// may be passed in.
bool CoverManager::IsValidCoverPoint(const CoverPoint* point, const CPed*) const {
    return point != nullptr && m_CoverPoints.Find(const_cast<CoverPoint*>(point)) >= 0;
}

// Below 0 when the point is out of the question.
float CoverManager::ScorePoint(const CoverPoint& point, CPed& ped, const CEntity* target) const {
    const CPed* holder = point.m_pOccupant.Get();
    // A point the ped itself holds stays in the running, which lets it choose the same one again
    // and renew it.
    if (holder != nullptr && holder != &ped) return -1.0f;
    const float d = (point.m_vecPosition - ped.GetPosition()).Magnitude();
    if (d > kMaxPointDistance) return -1.0f;
    // Nearness is worth up to 50: 4 units away gives 5 * (10 - 4) = 30. From 10 to 20 units it
    // adds nothing, but the point is still allowed.
    float score = CoverClamp(5.0f * (10.0f - d), 0.0f, 50.0f);
    if (target != nullptr) {
        // Measures how far the target lies off the cover's facing, as seen from the second
        // position. Beyond 90 degrees the point is refused; straight ahead earns 50, 22.5 degrees
        // 25, and from 45 to 90 degrees nothing.
        const float h = CGeneral::GetHeading(point.m_vecSecondPosition, target->GetPosition());
        const float a = std::fabs(CGeneral::LimitRadianAngle(h - point.m_fHeading));
        if (a > kCoverPi / 2.0f) return -1.0f;
        score += CoverClamp(50.0f * (kCoverPi / 4.0f - a) / (kCoverPi / 4.0f), 0.0f, 50.0f);
        const float e = (point.m_vecPosition - target->GetPosition()).Magnitude();
        if (e > kMaxPointDistance) return -1.0f;
        score += CoverClamp(5.0f * (10.0f - e), 0.0f, 50.0f);
    }
    bool acceptable = true;
    const PedMemory& memory = ped.m_PedMemory;
    for (int i = 0; i < memory.m_nKnownPeds && i < PedMemory::kMaxKnownPeds; ++i) {
        const CPed* other = memory.m_apKnownPeds[i].Get();
        if (other == nullptr) continue;
        const CVector place = CoverPlaceOf(*other);
        const float nearFirst = (place - point.m_vecPosition).MagnitudeSqr();
        const float nearSecond = (place - point.m_vecSecondPosition).MagnitudeSqr();
        // Only marks the point as refused; the loop runs on, and the score it still gathers is
        // dropped at the end.
        if (nearFirst < kCoverCrowdedSq || nearSecond < kCoverCrowdedSq) acceptable = false;
        const float away = std::sqrt(nearFirst);
        // An enemy within 7.5 units (56.25 squared) of either position refuses the point.
        // Otherwise distance from enemies and closeness to friends both pay, up to 20 per ped: at
        // 12 units an enemy adds 12 and a friend adds 8.
        if (ped.m_PedTarget.IsEnemy(other)) {
            if (nearFirst < kCoverEnemyNearSq || nearSecond < kCoverEnemyNearSq) acceptable = false;
            score += CoverClamp(away, 0.0f, 20.0f);
        } else if (ped.m_PedTarget.IsFriendly(other)) {
            score += CoverClamp(20.0f - away, 0.0f, 20.0f);
        }
    }
    return acceptable ? score * point.m_fWeight : -1.0f;
}

CoverPoint* CoverManager::FindCoverPoint(CPed* ped) {
    if (ped == nullptr) return nullptr;
    WeightTable<CoverPoint*, kMaxCoverPoints> table;
    const CEntity* target = ped->GetTarget();
    for (CoverPoint* point : m_CoverPoints) {
        const float score = ScorePoint(*point, *ped, target);
        // A score of exactly 0 is left out too, as for a point 15 units away when the ped has no
        // target and knows no other peds.
        if (score > 0.0f) table.Add(score, point);
    }
    CoverPoint* drawn = nullptr;
    // Each draw takes the point out of the table, so one outside the tether is not drawn twice and
    // the loop ends once the table is empty.
    while (table.PickAndRemove(drawn)) {
        if (ped->m_PedTether.IsInsideTether(drawn->m_vecPosition, 0.0f)) return drawn;
    }
    return nullptr;
}
