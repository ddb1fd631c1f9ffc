/*
 * Reads and writes the placement slot table, an 8-byte header followed by fixed-size records.
 * ReadIplStore checks the header against the file size before it sizes the output, then walks each
 * record with a cursor that leaves cut-off fields at their defaults. BuildIplStore makes each
 * record in full and stores as much of it as the record size asks for, so both sides must keep the
 * same field order.
 */
#include "formats/IplStoreFile.h"

#include <cstring>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "formats/ByteWriter.h"

namespace formats {

namespace {

// The record's fields in file order, each taken when it lies wholly within
// the record size.
class IplRecordReader {
public:
    IplRecordReader(const uint8_t* p, uint32_t size) : m_p(p), m_size(size) {}
    void F32(float& v) {
        if (Fits(4)) {
            const uint32_t bits = ByteReader::BE32(m_p + m_at);
            std::memcpy(&v, &bits, 4);
        }
        // The cursor moves on even when the field did not fit, so the fields after it are refused
        // too. With a record size of 50, the hash at bytes 48 to 51 stays 0 and the area at 52
        // stays -1.
        m_at += 4;
    }
    void U32(uint32_t& v) {
        if (Fits(4)) v = ByteReader::BE32(m_p + m_at);
        m_at += 4;
    }
    void S32(int32_t& v) {
        if (Fits(4)) v = static_cast<int32_t>(ByteReader::BE32(m_p + m_at));
        m_at += 4;
    }
    void S16(int16_t& v) {
        if (Fits(2)) v = static_cast<int16_t>(ByteReader::BE16(m_p + m_at));
        m_at += 2;
    }
    void U8(uint8_t& v) {
        if (Fits(1)) v = m_p[m_at];
        m_at += 1;
    }
    void Skip(uint32_t n) { m_at += n; }
    void Chars(char* out, uint32_t n) {
        // Taken byte by byte, so a name cut by the record size keeps the part that is there.
        for (uint32_t i = 0; i < n; ++i)
            if (m_at + i < m_size) out[i] = static_cast<char>(m_p[m_at + i]);
        m_at += n;
    }

private:
    bool Fits(uint32_t n) const { return m_at + n <= m_size; }
    const uint8_t* m_p;
    uint32_t m_size;
    uint32_t m_at = 0;
};

void ReadIplRecord(const uint8_t* p, uint32_t size, IplStoreRecord& d) {
    IplRecordReader r(p, size);
    for (float& b : d.bounds) r.F32(b);
    r.Chars(d.name, sizeof d.name);
    d.name[sizeof d.name - 1] = '\0';
    r.U32(d.nameHash);
    r.S32(d.areaCode);
    r.Skip(5 * 2 * 2);  // pool ranges
    r.S16(d.spare);
    r.U8(d.spareFlag);
    r.Skip(3);  // loaded, required, disabled
    r.U8(d.removeForGood);
    r.U8(d.spareFlag2);
    r.Skip(2);  // world data enabled, load whole next
    r.U8(d.spare2[0]);
    r.U8(d.spare2[1]);
    // The six resume words end the record.
}

}  // namespace

const char* ReadIplStore(const uint8_t* data, size_t size, uint32_t maxSlots, uint32_t& count, uint32_t& recordSize,
                         std::vector<IplStoreRecord>& out) {
    out.clear();
    count = recordSize = 0;
    if (data == nullptr || size < kIplHeaderSize) return "too short for its counts";
    count = ByteReader::BE32(data);
    recordSize = ByteReader::BE32(data + 4);
    if (recordSize == 0 || recordSize > kIplRecordSize) return "record size out of 1 to 112";
    if (count > maxSlots) return "more slots than placement streaming indices";
    // Multiplied in 64 bits, as a 32-bit product could wrap; the size check at the top keeps the
    // subtraction from going below zero. Bytes after the last record are allowed.
    if (uint64_t{count} * recordSize > uint64_t{size} - kIplHeaderSize) return "records run past the end of the file";
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) ReadIplRecord(data + kIplHeaderSize + uint64_t{i} * recordSize, recordSize, out[i]);
    return nullptr;
}

std::vector<uint8_t> BuildIplStore(const std::vector<IplSlotRecord>& slots, uint32_t recordSize,
                                   int64_t countOverride) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(countOverride >= 0 ? countOverride : static_cast<int64_t>(slots.size())));
    w.u32(recordSize);
    static_assert(kIplHeaderSize == 8);
    for (const IplSlotRecord& s : slots) {
        ByteWriter r;
        for (float b : s.bounds) r.f32(b);
        r.fixed(s.name, 31);
        r.u8(0);
        r.u32(HashUCstring(s.name.c_str()));
        r.s32(s.area);
        for (int range = 0; range < 5; ++range) {
            // As signed 16-bit numbers the range runs from 32767 to -32768, so it holds nothing.
            r.u16(0x7FFF);
            r.u16(0x8000);
        }
        r.u16(0xFFFF);  // spare
        r.u8(0);        // spare flag
        r.u8(0);        // loaded
        r.u8(0);        // required
        r.u8(0);        // disabled
        r.u8(s.removeForGood ? 1 : 0);
        r.u8(0);  // spare flag
        r.u8(1);  // world data enabled
        r.u8(1);  // load whole next
        r.zeros(2);
        r.zeros(6 * 4);  // resume words
        if (r.size() < recordSize) r.zeros(recordSize - r.size());
        // The record is at least recordSize long here. A size of 88 drops just the 24 bytes of
        // resume words.
        w.bytes(r.data().data(), recordSize);
    }
    return w.data();
}

}  // namespace formats
