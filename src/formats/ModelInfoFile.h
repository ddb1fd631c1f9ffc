#pragma once
// Model-information image members: tagged records of entries whose fields
// are 32-bit big-endian words and word-padded strings, each record followed
// by the first and last model index it covers. The record tags and entry
// layouts, the reader the level loader applies through, and the writer.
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

// Object entries ("objs", "tobj"): variant, index, name, dictionary, a word
// passed over, 1-3 draw distances by variant, the flags, three words passed
// over, the chapter mask, and the three uv settings on even variants; a
// timed object's hours on and off follow.
constexpr uint32_t kObjectVariants = 6;
constexpr uint32_t ObjectDrawDistances(uint32_t variant) { return 1 + variant / 2; }
constexpr bool ObjectHasUv(uint32_t variant) { return variant % 2 == 0; }
constexpr uint32_t kObjectSkippedWords = 3;
// Bytes of an object entry after its two texts, hours not counted.
constexpr uint32_t ObjectFixedBytes(uint32_t variant) {
    return 4 * (1 + ObjectDrawDistances(variant) + 1 + kObjectSkippedWords + 1 + (ObjectHasUv(variant) ? 3 : 0));
}
constexpr uint32_t kObjectHourBytes = 8;

// The longest text of each field, terminator not counted.
constexpr size_t kNameMax = 79;         // object, weapon and named entries
constexpr size_t kTxdMax = 67;          // dictionaries, accessory names, prop animation texts
constexpr size_t kPropNameMax = 75;
constexpr size_t kVehicleNameMax = 27;  // name and dictionary
constexpr size_t kVehicleKindMax = 11;
constexpr size_t kVehicleHandlingMax = 19;  // and the list name
constexpr size_t kVehicleDisplayMax = 43;
constexpr size_t kAnimMax = 35;         // animation files of weapons, vehicles and peds
constexpr size_t kPedTextMax = 27;      // name, season, size, type, stats, ped name
constexpr size_t kPedTreeMax = 35;      // first action and task trees
constexpr size_t kPedTree2Max = 135;
constexpr size_t kPedTask2Max = 131;
constexpr size_t kEffectTexture1Max = 47;
constexpr size_t kEffectTexture2Max = 35;
}  // namespace modelinfo

// The fields of one entry, in file order.
class Fields {
public:
    // An entry is a few dozen bytes: room for them up front spares the
    // growth steps (and GCC 12's false overflow warning on the first one).
    Fields() { m_w.data().reserve(64); }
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

// The entries of a member as read. Texts point into the member; each ends
// in a NUL within its field. Their longest lengths are the limits below.
struct ModelInfoObject {
    bool timed = false;     // a "tobj" entry: the hours follow
    uint32_t variant = 0;   // 0-5: 1-3 draw distances, uv settings on even ones
    int32_t index = 0;
    const char* name = nullptr;
    const char* txd = nullptr;
    float draw = 0;         // the first draw distance; the others go unused
    uint32_t flags = 0;
    uint32_t chapter = 0;
    // An odd variant's are those of the last even one before it in the
    // same record, zeros when none came.
    int32_t uv[3] = {0, 0, 0};
    int32_t timeOn = 0, timeOff = 0;
};
// "cash", "scnd", "item", "accs" and "clth" entries.
struct ModelInfoNamed {
    int32_t index = 0;
    const char* name = nullptr;
    const char* txd = nullptr;
};
struct ModelInfoWeapon {
    int32_t index = 0;
    const char *name = nullptr, *txd = nullptr, *anim = nullptr, *anim2 = nullptr;
    float value = 0;
    int32_t minimum = 0, maximum = 0;
};
struct ModelInfoVehicle {
    int32_t index = 0;
    const char *name = nullptr, *txd = nullptr, *kind = nullptr, *handling = nullptr, *display = nullptr;
    const char *anim = nullptr, *anim2 = nullptr, *list = nullptr;
    uint32_t listValue = 0;
    uint32_t extraParts = 0;
    uint32_t wheel = 0;
    float wheelScale = 0;
};
struct ModelInfoPed {
    int32_t index = 0;
    const char *name = nullptr, *season = nullptr;
    uint32_t areaFlag = 0;
    const char *size = nullptr, *type = nullptr, *stats = nullptr;
    const char* anim[4] = {};
    uint32_t uniqueness = 0;
    const char *tree = nullptr, *tree2 = nullptr, *task = nullptr, *task2 = nullptr, *pedName = nullptr;
};
struct ModelInfoEffect {
    int32_t index = 0;
    float pos[3] = {};
    uint32_t colour[4] = {};  // one word per channel
    const char *texture1 = nullptr, *texture2 = nullptr;
    float values[7] = {};
    uint32_t words[5] = {};   // the five byte-valued words, in file order
};
struct ModelInfoPAnim {
    int32_t index = 0;
    const char *name = nullptr, *txd = nullptr, *animDirectory = nullptr, *pedAnim = nullptr;
    uint32_t firstProp = 0, secondary = 0, targetable = 0;
};

// What a member's entries are handed to, in file order; each record's
// entries are followed by the range of model indices it gives.
class ModelInfoSink {
public:
    virtual void Object(const ModelInfoObject&) {}
    virtual void Named(uint32_t /*tag*/, const ModelInfoNamed&) {}
    virtual void Weapon(const ModelInfoWeapon&) {}
    virtual void Vehicle(const ModelInfoVehicle&) {}
    virtual void Ped(const ModelInfoPed&) {}
    virtual void Effect(const ModelInfoEffect&) {}
    virtual void PAnim(const ModelInfoPAnim&) {}
    // -1 for first when the record gives none.
    virtual void Range(int32_t /*first*/, int32_t /*last*/) {}

protected:
    ~ModelInfoSink() = default;
};

// Where a member was refused: what, and the byte offset in the records.
struct ModelInfoFault {
    const char* what = nullptr;
    size_t at = 0;
};

// Walks the records of a member (the `length` bytes after its length word):
// first checks all of it, then hands every entry to sink. Model indices
// lie in [0, modelCount). A tag of no known kind has no entries. False,
// with fault set and nothing handed on, when any of it is malformed.
bool WalkModelInfoRecords(const uint8_t* data, uint32_t length, int32_t modelCount, ModelInfoSink& sink,
                          ModelInfoFault& fault);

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
