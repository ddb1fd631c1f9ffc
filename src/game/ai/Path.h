#pragma once
// An authored path: an ordered list of world points read from a DAT file's
// "PATH" block or from a placement slot. Paths live in the world data
// manager's pool of 200 (slot 0 holds a placeholder) and their points in
// its pool of 800, chained through its shared point list; a path keeps only
// the head of its chain.
#include <cstddef>
#include <cstdint>

#include "base/Archive.h"
#include "game/core/WorldPathPoint.h"

class Path : public IArchivable {
public:
    static constexpr uint8_t kNoPatrolType = 255;
    static constexpr int8_t kNoSection = -1;
    static constexpr uint16_t kNoPoints = 0xFFFF;
    static constexpr uint16_t kEnd = 0xFFFE;
    // The longest name a block gives, terminator included.
    static constexpr int kNameSize = 32;

    // ownerScript: the script current at the load, -2 for none, -1 for the
    // placeholder.
    explicit Path(int ownerScript = -2);
    ~Path() override;
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    // From the path pool; null when it is full.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive&) const override {}

    void SetName(const char* name);
    // A copy of point (its actions copied too) appended to the path; null
    // when the point pool is full.
    WorldPathPoint* PushPointBack(const WorldPathPoint& point);
    void RemoveAllPoints();
    int Size() const;
    // The i-th point; past the end the last one; null for an empty path or
    // a negative index.
    const WorldPathPoint* GetPoint(int i) const;
    WorldPathPoint* GetMutablePoint(int i);
    // The position of the first point with this id; -1 when none.
    int GetPointIdx(int id) const;
    const WorldPathPoint* Begin();
    const WorldPathPoint* Next();

    uint8_t m_nAreaCode = 255;
    uint8_t m_nPatrolType = kNoPatrolType;
    int8_t m_nDATFile = 0;
    int8_t m_nSection = kNoSection;
    uint32_t m_nNameHash = 0;
    int32_t m_nOwnerScript = -2;
    uint16_t m_nFirstPoint = kNoPoints;
    uint16_t m_nIterator = kNoPoints;

private:
    WorldPathPoint* PointAtNode(int node) const;
};
