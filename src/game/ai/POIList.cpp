/*
 * Reads lists of static points from an archive and keeps each list as a chain of numbers in an
 * index list shared by them. A point's node number is its slot in the static point pool, so a walk
 * turns links straight into points. A list owns its points: reading creates and chains them, and
 * emptying or destroying the list deletes them. Begin and Next share one cursor per list, while
 * PointAt and Size start from the first node and leave the cursor alone.
 */
#include "game/ai/POIList.h"

#include <cstdio>

#include "base/GameString.h"
#include "base/Hash.h"
#include "base/Vector.h"
#include "formats/WorldData.h"
#include "game/ai/POI.h"
#include "game/areas/DATManager.h"
#include "game/peds/PedEnums.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// A name read into a bounded buffer; false when the key is missing.
bool ReadName(Archive& archive, char (&buffer)[POIList::kNameLength], const char* label) {
    // Clearing the buffer first means a missing key leaves an empty name, which the callers test
    // for or hash as it stands.
    buffer[0] = '\0';
    GameString text(buffer, sizeof buffer);
    return archive.Read(&text, POIList::kNameLength, label);
}

void ReadEnumName(Archive& archive, char (&buffer)[POIList::kEnumLength], const char* label) {
    buffer[0] = '\0';
    GameString text(buffer, sizeof buffer);
    archive.Read(&text, POIList::kEnumLength, label);
}

}  // namespace

void* POIList::operator new(size_t) noexcept {
    return DATManager::ms_pPOIListPool != nullptr ? DATManager::ms_pPOIListPool->New() : nullptr;
}

void POIList::operator delete(void* p) {
    if (DATManager::ms_pPOIListPool != nullptr) DATManager::ms_pPOIListPool->Delete(static_cast<POIList*>(p));
}

POIList::POIList(int owner) : m_nOwner(owner) {}

POIList::~POIList() {
    RemoveAllPoints();
    m_nPlacementSlot = 255;
}

// Chains a point that already lives in the static pool. On false the list has not taken the point,
// and the caller still has to delete it.
bool POIList::PushPointBack(CStaticPOI* poi) {
    if (poi == nullptr || DATManager::ms_pStaticPOIPool == nullptr) return false;
    const int index = DATManager::ms_pStaticPOIPool->GetIndexFromPool(poi);
    if (index < 0 || index >= DATManager::s_StaticPOIList.GetCount()) return false;
    if (m_nFirst == kEmpty) {
        m_nFirst = static_cast<uint16_t>(DATManager::s_StaticPOIList.InitList(index));
    } else {
        // AddNode is given no list head, so where the node lands depends on state inside the
        // shared index list.
        DATManager::s_StaticPOIList.AddNode(index);
    }
    return true;
}

CStaticPOI* POIList::Begin() {
    // There is a single cursor, so starting a second walk of the same list inside the first moves
    // the outer walk too.
    m_nCursor = m_nFirst == kEmpty ? kPastEnd : m_nFirst;
    return Next();
}

CStaticPOI* POIList::Next() {
    if (m_nFirst == kEmpty || m_nCursor == kPastEnd || m_nCursor == kEmpty || DATManager::ms_pStaticPOIPool == nullptr)
        return nullptr;
    int node = 0;
    m_nCursor = DATManager::s_StaticPOIList.GetNodes(m_nCursor, node, false);
    // The shared list's end mark becomes the cursor's own, so the following call returns null
    // before it touches the links.
    if (m_nCursor == IndexList::kEnd) m_nCursor = kPastEnd;
    return DATManager::ms_pStaticPOIPool->GetSlot(node);
}

int POIList::Size() const { return m_nFirst == kEmpty ? 0 : DATManager::s_StaticPOIList.Size(m_nFirst); }

CStaticPOI* POIList::PointAt(int n) const {
    if (m_nFirst == kEmpty || DATManager::ms_pStaticPOIPool == nullptr) return nullptr;
    return DATManager::ms_pStaticPOIPool->GetSlot(DATManager::s_StaticPOIList.GetiNode(m_nFirst, n));
}

void POIList::RemoveAllPoints() {
    if (m_nFirst == kEmpty) return;
    uint16_t node = m_nFirst;
    // The head is cleared before anything is deleted, so the list already counts as empty while
    // its points are switched off and destroyed.
    m_nFirst = kEmpty;
    m_nCursor = kPastEnd;
    // Each node's link is freed as the walk passes it.
    while (node != IndexList::kEnd && node != IndexList::kFree) {
        int index = 0;
        // The next node is fetched before the point goes, since the point's slot number is also
        // the number of the link being freed.
        node = DATManager::s_StaticPOIList.GetNodes(node, index, true);
        CStaticPOI* poi = DATManager::ms_pStaticPOIPool != nullptr ? DATManager::ms_pStaticPOIPool->GetSlot(index)
                                                                   : nullptr;
        if (poi == nullptr) continue;
        poi->SetActivated(false);
        delete poi;
    }
}

// Position is the one required key. The others may be missing, and the point then keeps a default
// or gets an empty value.
bool POIList::ReadPoint(Archive& archive, CStaticPOI& poi) {
    namespace dat = formats::dat;
    char text[kEnumLength];
    ReadEnumName(archive, text, dat::kPoiGender);
    if (text[0] != '\0') {
        const int gender = GenderEnum::GetValue(text);
        // An unknown gender takes both rather than none.
        poi.m_nGender = gender >= 0 ? gender : 0;
    }
    char name[kNameLength];
    ReadName(archive, name, dat::kPoiName);
    poi.m_nName = name[0] != '\0' ? HashUCstring(name) : 0;
    ReadEnumName(archive, text, dat::kPoiType);
    if (text[0] != '\0') poi.m_nType = POITypeEnum::GetValue(text);
    ReadEnumName(archive, text, dat::kPoiPedType);
    if (text[0] != '\0') poi.m_nPedType = PedTypeEnum::GetValue(text);
    int max = 0;
    archive.Read(&max, dat::kPoiMax);
    // Zero or less is stored as 0, which Capacity reads as all ten places. A value such as 12 is
    // kept but also counts as ten.
    poi.m_nMaxPeds = max < 1 ? 0 : static_cast<int8_t>(max & 0xFF);
    CVector position;
    if (!archive.Read(&position, dat::kPoiPosition)) return false;
    poi.SetPosition(position);
    CVector ypr;
    archive.Read(&ypr, formats::dat::kYawPitchRoll);
    // Yaw is the one angle used, turned from degrees to radians: 90 becomes about 1.571.
    poi.SetPlacedHeading(ypr.x * kDegreesToRadians);
    for (size_t i = 0; i < dat::kPoiPeriodKeys.size(); ++i) {
        bool on = false;
        archive.Read(&on, dat::kPoiPeriodKeys[i]);
        poi.m_abPeriods[dat::kPoiPeriodIndices[i]] = on;
    }
    bool on = false;
    archive.Read(&on, dat::kPoiLunch);
    // SetLunch writes entries 3 and 4 and SetMorning entries 0 and 1. Both run after the single
    // periods, so they have the last word on those entries.
    poi.SetLunch(on);
    on = false;
    archive.Read(&on, dat::kPoiMorning);
    poi.SetMorning(on);
    archive.Read(&poi.m_bUseRadius, dat::kPoiUseRadius);
    archive.Read(&poi.m_fRadius, dat::kPoiRadius);
    archive.Read(&poi.m_bIgnorePopulation, dat::kPoiIgnorePopulation);
    int limit = 0;
    archive.Read(&limit, dat::kPoiOverrideLimit);
    poi.m_nOverrideLimit = static_cast<int8_t>(limit & 0xFF);
    return true;
}

void POIList::ReadFromArchive(Archive& archive) {
    // Reading replaces the contents, so points from an earlier read are destroyed first.
    RemoveAllPoints();
    // POIManager::UnloadDAT later finds the list by this id.
    m_nDatId = static_cast<int8_t>(DATManager::GetCurrentKind());
    char name[kNameLength];
    ReadName(archive, name, formats::dat::kPoiName);
    m_nName = HashUCstring(name);
    archive.Read(&m_nAreaCode, formats::dat::kAreaCode);
    int count = 0;
    archive.Read(&count, formats::dat::kPoiPointCount);
    for (int i = 0; i < count; ++i) {
        auto* poi = new CStaticPOI();
        if (poi == nullptr) {
            if (!m_bPoolFullSaid) {
                m_bPoolFullSaid = true;
                // The count reported is i, the number of points already chained when the pool ran
                // out.
                std::fprintf(stderr, "points of interest: the pool of %d points is full; list \"%s\" keeps %d\n",
                             DATManager::ms_pStaticPOIPool != nullptr ? DATManager::ms_pStaticPOIPool->GetSize() : 0,
                             name, i);
            }
            break;
        }
        // A count beyond the records stops at the first missing one.
        if (!ReadPoint(archive, *poi) || !PushPointBack(poi)) {
            // The point is in no list yet, so nothing else would free it. Points chained before it
            // stay.
            delete poi;
            break;
        }
    }
    // Whatever of the block was not read is passed over, up to its end.
    archive.ReadT_SkipData();
}
