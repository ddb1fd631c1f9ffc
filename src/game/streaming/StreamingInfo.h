#pragma once
// One record per streaming index: where the file lies in the world image,
// its load state and request flags, and its links in the loaded or the
// requested list. Links are 16-bit array indexes into the one record array.
#include <cstdint>

// Ranges of the one streaming index space; the offset into a range is the
// slot in that kind's own store.
namespace StreamIndex {
constexpr int kFirstModel = 0;
constexpr int kFirstTxd = 12200;
constexpr int kFirstCol = 16460;
constexpr int kFirstAnim = 16960;
constexpr int kFirstIpl = 17540;
constexpr int kFirstLip = 17640;
constexpr int kFirstActionTree = 18129;
constexpr int kFirstScript = 18249;
constexpr int kEnd = 18324;  // one past the last streamed script

constexpr int kNumTxdSlots = kFirstCol - kFirstTxd;
constexpr int kNumActionTrees = kFirstScript - kFirstActionTree;

constexpr bool IsModel(int i) { return i < kFirstTxd; }
constexpr bool IsTxd(int i) { return i >= kFirstTxd && i < kFirstCol; }
constexpr bool IsCol(int i) { return i >= kFirstCol && i < kFirstAnim; }
constexpr bool IsAnim(int i) { return i >= kFirstAnim && i < kFirstIpl; }
constexpr bool IsIpl(int i) { return i >= kFirstIpl && i < kFirstLip; }
constexpr bool IsLip(int i) { return i >= kFirstLip && i < kFirstActionTree; }
constexpr bool IsActionTree(int i) { return i >= kFirstActionTree && i < kFirstScript; }
constexpr bool IsScript(int i) { return i >= kFirstScript; }
}  // namespace StreamIndex

enum StreamingState : uint8_t {
    STREAMSTATE_NOTLOADED = 0,
    STREAMSTATE_LOADED = 1,
    STREAMSTATE_REQUESTED = 2,
    STREAMSTATE_READING = 3,
    STREAMSTATE_FINISHING = 4,
    STREAMSTATE_READINGSECONDPART = 5,
};

enum StreamingFlag : uint8_t {
    STREAMFLAGS_DONT_DELETE = 0x01,
    STREAMFLAGS_MISSION_REQUIRED = 0x02,
    STREAMFLAGS_REQUIRED = 0x04,
    STREAMFLAGS_PRIORITY = 0x08,
    STREAMFLAGS_NOFADEIN = 0x10,
    STREAMFLAGS_SCENELOAD = 0x20,
    STREAMFLAGS_SEASON_MARK3 = 0x40,
    STREAMFLAGS_SEASON_MARK4 = 0x80,
    STREAMFLAGS_PROTECTED = STREAMFLAGS_DONT_DELETE | STREAMFLAGS_MISSION_REQUIRED,
    STREAMFLAGS_SEASON_MARKS = STREAMFLAGS_SEASON_MARK3 | STREAMFLAGS_SEASON_MARK4,
};

class CStreamingInfo {
public:
    static constexpr uint16_t kNoLink = 0xFFFF;

    // A link: the array index of a record, assigned from a record pointer.
    struct IndexPtr {
        uint16_t m_index = kNoLink;
        IndexPtr& operator=(const CStreamingInfo* info);
        CStreamingInfo* Get() const;
        bool IsSet() const { return m_index != kNoLink; }
    };

    IndexPtr m_next;
    IndexPtr m_prev;
    uint8_t m_status = STREAMSTATE_NOTLOADED;
    uint8_t m_flags = 0;
    int16_t m_nextOnCd = -1;
    uint32_t m_position = 0;  // sectors of 2,048 bytes
    uint32_t m_size = 0;      // sectors; 0: no file on the disc

    static CStreamingInfo* pBase;

    // Back to no file and not loaded; the flags stay.
    void Init();
    // False, outputs untouched, when the record has no disc file.
    bool GetCdPosnAndSize(uint32_t& position, uint32_t& size) const;
    void SetCdPosnAndSize(uint32_t position, uint32_t size) {
        m_position = position;
        m_size = size;
    }
    void AddToList(CStreamingInfo* after);
    void RemoveFromList();
    bool InList() const { return m_next.IsSet(); }
    CStreamingInfo* GetNext() const { return m_next.Get(); }
    CStreamingInfo* GetPrev() const { return m_prev.Get(); }
    bool IsLoaded() const { return m_status == STREAMSTATE_LOADED; }
    bool IsProtected() const { return (m_flags & STREAMFLAGS_PROTECTED) != 0; }
};

// An entry of the block table: the indexes [first, first + count) live at
// array index + offset.
struct StreamingInfoBlock {
    uint16_t first = 0;
    uint16_t count = 0;
    int16_t offset = 0;
};
