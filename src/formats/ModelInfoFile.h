#pragma once
// Model-information image members: tagged records of entries whose fields
// are 32-bit big-endian words and word-padded strings, each record followed
// by the first and last model index it covers. The record tags, and the
// writer; the level loader reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"

namespace formats {

namespace modelinfo {
constexpr uint32_t kObjects = FourCC("objs");
constexpr uint32_t kTimeObjects = FourCC("tobj");
constexpr uint32_t kWeapons = FourCC("weap");
constexpr uint32_t kCash = FourCC("cash");
constexpr uint32_t kSecondary = FourCC("scnd");
constexpr uint32_t kItems = FourCC("item");
constexpr uint32_t kAccessories = FourCC("accs");
constexpr uint32_t kVehicles = FourCC("cars");
constexpr uint32_t kPeds = FourCC("peds");
constexpr uint32_t kEffects = FourCC("2dfx");
constexpr uint32_t kPropAnims = FourCC("panm");
constexpr uint32_t kClothes = FourCC("clth");
constexpr uint32_t kPath = FourCC("path");
}  // namespace modelinfo

// The fields of one entry, in file order.
class Fields {
public:
    Fields& u32(uint32_t v) {
        m_w.u32(v);
        return *this;
    }
    Fields& s32(int32_t v) {
        m_w.s32(v);
        return *this;
    }
    Fields& f32(float v) {
        m_w.f32(v);
        return *this;
    }
    // The characters, then one to four NULs up to a whole word.
    Fields& str(const std::string& s) {
        m_w.text(s);
        m_w.zeros(4 - s.size() % 4);
        return *this;
    }
    Fields& skip(int words = 1) {
        m_w.zeros(4 * static_cast<size_t>(words));
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return m_w.data(); }

private:
    ByteWriter m_w;
};

// Entries of the common kinds (the fields the record layouts give).
Fields ObjectEntry(uint32_t variant, int32_t index, const std::string& name, const std::string& txd,
                   float draw, uint32_t flags, uint32_t chapter, const int32_t (&uv)[3]);
// The same with the hour on and off of a time-dependent model.
Fields TimeObjectEntry(uint32_t variant, int32_t index, const std::string& name, const std::string& txd,
                       float draw, uint32_t flags, uint32_t chapter, const int32_t (&uv)[3], int32_t on,
                       int32_t off);
Fields NamedEntry(int32_t index, const std::string& name, const std::string& txd);
Fields WeaponEntry(int32_t index, const std::string& name, const std::string& txd, float value,
                   int32_t minimum, int32_t maximum);
Fields VehicleEntry(int32_t index, const std::string& name, const std::string& kind, uint32_t wheel,
                    float wheelFloat);
Fields PedEntry(int32_t index, const std::string& name);
// An animated prop: its animation directory, the ped animation group used
// with it ("null" for none), its secondary collision kind (0 none, 1-6) and
// whether it can be targeted.
Fields PAnimEntry(int32_t index, const std::string& name, const std::string& txd, const std::string& animDirectory,
                  const std::string& pedAnim, uint32_t firstProp, uint32_t secondary, uint32_t targetable);

class ModelInfoMember {
public:
    // tag: one of modelinfo's, or any word for a kind the loader passes over.
    ModelInfoMember& Record(uint32_t tag, const std::vector<Fields>& entries, int32_t first = -1,
                            int32_t last = -1);
    ModelInfoMember& Path(int32_t first = -1, int32_t last = -1);
    // A tag with no payload (an unknown kind).
    ModelInfoMember& Bare(uint32_t tag, int32_t first = -1, int32_t last = -1);
    // The member: its byte length, then the records.
    std::vector<uint8_t> Build() const;

private:
    ByteWriter m_records;
};

// A member as stored: its length word, then that many bytes of records, in
// the `size` bytes of its sectors. False when the member is shorter than the
// word or the word gives more bytes than follow it; `length` is then what
// the word said (0 when there was none).
struct ModelInfoRecords {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};
bool ReadModelInfoMember(const uint8_t* member, size_t size, ModelInfoRecords& out);

// A model-information image: one member per given record block, as a
// ".DIR"/".IMG" pair.
DirImage BuildModelInfoImage(const std::vector<NamedBytes>& members);

}  // namespace formats

namespace formats {
// The level files the game starts with: the shared models, then the world's.
constexpr const char* kDefaultLevelFile = "Config/Dat/default.dat";
constexpr const char* kWorldLevelFile = "Config/world.dat";
// A level file: one directive a line.
std::string BuildLevelFile(const std::vector<std::string>& lines);
}  // namespace formats
