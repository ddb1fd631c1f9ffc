#pragma once
// A named list of static points of interest, read from a "POI" block of a
// world data file or built by the placement loader; its points live in the
// static point pool, chained through the shared index list.
#include <cstddef>
#include <cstdint>

#include "base/Archive.h"
#include "game/areas/DATManager.h"
#include "game/core/IndexList.h"

class CStaticPOI;

class POIList : public IArchivable {
public:
    static constexpr uint16_t kEmpty = 0xFFFF;
    static constexpr uint16_t kPastEnd = 0xFFFE;
    static constexpr int kNameLength = 32;
    static constexpr int kEnumLength = 24;

    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    explicit POIList(int owner = -2);
    ~POIList() override;
    POIList(const POIList&) = delete;
    POIList& operator=(const POIList&) = delete;

    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive&) const override {}

    // False when the index list has no room (the point is not chained).
    bool PushPointBack(CStaticPOI* poi);
    CStaticPOI* Begin();
    CStaticPOI* Next();
    int Size() const;
    bool Empty() const { return m_nFirst == kEmpty; }
    // Switches every point off, destroys it and empties the list.
    void RemoveAllPoints();
    // The point n places after the first (walks without the cursor).
    CStaticPOI* PointAt(int n) const;
    // Calls visit(poi, slot) for each point in order, as Begin and Next
    // would give them but without the cursor and the calls per step, over
    // the point pool's slots taken once for every list: the manager walks
    // them all each frame.
    template <typename Visit>
    void ForEachPoint(const CBasePool::Slots& points, Visit visit) const {
        const IndexList& links = DATManager::s_StaticPOIList;
        const int count = links.GetCount();
        if (points.flags == nullptr || points.storage == nullptr) return;
        // A node past the links or past the pool ends the walk either way.
        const int end = count < points.size ? count : points.size;
        // A list never holds more nodes than the array: a broken link cannot
        // send the walk round for ever.
        int left = count;
        for (int node = m_nFirst; node < end && left-- > 0; node = links.GetLink(node)) {
            // A free slot on the list ends it.
            if ((points.flags[node] & CBasePool::kFreeBit) != 0) return;
            visit(reinterpret_cast<CStaticPOI*>(points.At(node)), node);
        }
    }

    uint32_t m_nName = 0;
    int32_t m_nAreaCode = 0;
    int8_t m_nDatId = 0;
    int32_t m_nOwner = -2;
    uint8_t m_nPlacementSlot = 255;
    uint16_t m_nFirst = kEmpty;
    uint16_t m_nCursor = kPastEnd;
    // Points the pool had no room for, said once per list.
    bool m_bPoolFullSaid = false;

private:
    // One point record into poi; false when its position is missing (the
    // count ran past the data).
    static bool ReadPoint(Archive& archive, CStaticPOI& poi);
};
