// The tagged model-information records of a model-information image member.
#include <cstdio>
#include <cstring>

#include "core/ByteReader.h"
#include "render/ModelInfo.h"
#include "render/Streaming.h"
#include "world/FileLoader.h"
#include "world/ModelIndices.h"

namespace {

// Packs four letters with the first in the highest byte, so "objs" becomes 0x6F626A73 and can be
// compared with a tag word. The array of five is four letters and their NUL. Going through uint8_t
// keeps a letter above 0x7F from sign-extending over the other bytes where char is signed.
constexpr uint32_t Tag(const char (&t)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}

// A string field: words copied until one whose fourth byte is NUL.
struct Str {
    // Room for 135 characters and the NUL, 135 being the largest limit passed to String (the
    // second tree name of a ped). A larger limit needs a larger array, because String checks only
    // the limit it is given.
    char text[136];
};

// Reads one member, first to check it and then, when it holds together, to
// apply it: a malformed member leaves no half-made models behind.
class RecordWalker {
public:
    // The reader only moves forward from the start of the data, so each pass needs a walker of its
    // own. The file name is kept as a pointer and must outlive the walker.
    RecordWalker(const uint8_t* data, uint32_t length, const char* file, bool apply)
        : m_r(data, length), m_file(file), m_apply(apply) {}

    bool Walk();

private:
    // Returns false so that a caller can report and leave in one statement. Only the checking pass
    // prints, and only for its first failure.
    bool Fail(const char* what) {
        if (m_ok && !m_apply) {
            std::fprintf(stderr, "%s: model information %s at byte %zu; member not loaded\n", m_file,
                         what, m_r.pos());
        }
        m_ok = false;
        return false;
    }
    // Consumes whole words: "car" takes 4 bytes, while "door" takes 8 because its fourth byte is a
    // letter and a further word must bring the NUL. maxLength counts characters without the NUL,
    // so out must have room for one more.
    bool String(Str& out, size_t maxLength) {
        size_t n = 0;
        for (;;) {
            uint8_t word[4];
            if (!m_r.bytes(word, 4)) return Fail("string runs past the end");
            for (int i = 0; i < 4; ++i) {
                // SIZE_MAX marks that the text has ended. Bytes after the first NUL are still
                // consumed, to keep the reader on the next field, but are neither stored nor
                // counted: 'a' 'b' NUL 'x' followed by a word of zeros takes 8 bytes and gives
                // "ab".
                if (n == SIZE_MAX) break;
                if (word[i] == 0) {
                    out.text[n] = '\0';
                    n = SIZE_MAX;
                    break;
                }
                // Tested before the store: with a limit of 79 the eightieth character fails, and
                // position 79 stays free for the NUL.
                if (n >= maxLength) return Fail("string too long");
                out.text[n++] = static_cast<char>(word[i]);
            }
            if (word[3] == 0) {
                if (n != SIZE_MAX) out.text[n] = '\0';
                return true;
            }
        }
    }
    bool Index(int32_t& index) {
        index = m_r.s32();
        if (m_r.failed()) return Fail("entry cut short");
        // The record methods hand the index on to CModelInfo without another check, so this is
        // where the range is enforced.
        if (index < 0 || index >= kNumModelInfos) return Fail("model index out of range");
        return true;
    }
    // Reads an entry count and refuses one that the rest of the data could not hold. With 100
    // bytes left and a smallest entry of 16, at most 6 entries pass. Dividing, rather than
    // multiplying the count, cannot overflow. It is a first filter only; each entry still checks
    // its own reads.
    bool Count(uint32_t& n, uint32_t smallestEntry) {
        n = m_r.u32();
        if (m_r.failed() || n > m_r.remaining() / smallestEntry) return Fail("entry count too large");
        return true;
    }
    bool Objects(bool time);
    bool Weapons();
    bool Simple(uint32_t tag);
    bool Accessories(bool cloth);
    bool PAnims();
    bool Vehicles();
    bool Peds();
    bool Effects();

    ByteReader m_r;
    const char* m_file;
    bool m_apply;
    // Cleared by Fail and never set again, which ends the loop in Walk.
    bool m_ok = true;
};

// Cuts the text to N - 1 characters when it is too long and terminates it in either case; the
// array size comes from the argument's type.
template <size_t N>
void Copy(char (&destination)[N], const char* text) {
    size_t n = 0;
    while (n + 1 < N && text[n] != '\0') {
        destination[n] = text[n];
        ++n;
    }
    destination[n] = '\0';
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Reads plain objects, or timed ones with two hours at the end of each entry. The variant decides
// the layout: from 2 up there is a second distance, from 4 up a third, and the even ones carry
// three more integers. Variant 3 thus has two distances and no triple, variant 4 three distances
// and a triple.
bool RecordWalker::Objects(bool time) {
    uint32_t n;
    if (!Count(n, 16)) return false;
    // Declared outside the loop, so an entry with an odd variant takes the triple of the last even
    // one in the same record, or zeros when there was none.
    int32_t uv[3] = {0, 0, 0};
    for (uint32_t e = 0; e < n; ++e) {
        const uint32_t variant = m_r.u32();
        if (m_r.failed() || variant > 5) return Fail("object variant outside 0-5");
        int32_t index;
        Str name, txd;
        if (!Index(index) || !String(name, 79) || !String(txd, 67)) return false;
        m_r.skip(4);
        const float draw = m_r.f32();
        if (variant >= 2) m_r.f32();  // second distance, not used
        if (variant >= 4) m_r.f32();  // third distance, not used
        const uint32_t flags = m_r.u32();
        m_r.skip(12);
        const uint32_t chapter = m_r.u32();
        if (variant % 2 == 0) {
            uv[0] = m_r.s32();
            uv[1] = m_r.s32();
            uv[2] = m_r.s32();
        }
        int32_t hourOn = 0, hourOff = 0;
        if (time) {
            hourOn = m_r.s32();
            hourOff = m_r.s32();
        }
        // One check covers the numeric fields read since the strings; none of them reaches a model
        // before it.
        if (m_r.failed()) return Fail("object entry cut short");
        // The checking pass leaves here, after reading the full entry, so both passes step through
        // the data identically. The other record methods do the same.
        if (!m_apply) continue;
        CBaseModelInfo* mi = CModelInfo::AddModel(index, name.text, time ? MODELINFO_TIME : MODELINFO_SIMPLE);
        mi->SetLodDistances(draw);
        mi->SetTexDictionary(txd.text, false);
        // Must run before the flag changes below, because it clears bit 0x100 of m_flags, which a
        // unique plain object then gets back.
        SetModelInfoFlags(mi, flags);
        if (time) {
            mi->m_timeOn = hourOn;
            mi->m_timeOff = hourOff;
        } else {
            // Only wholly lower-case or wholly upper-case prefixes count, so "Nogo_" does not
            // match. The bit is cleared for other names rather than left as it was.
            const bool nogo = StartsWith(name.text, "nogo_") || StartsWith(name.text, "NOGO_") ||
                              StartsWith(name.text, "walkable_") || StartsWith(name.text, "WALKABLE_");
            if (nogo) {
                mi->m_flags |= 0x1000000u;
            } else {
                mi->m_flags &= ~0x1000000u;
            }
            if (IsModelUnique(index)) mi->m_flags |= 0x100u;
        }
        mi->m_chapterMask = static_cast<uint8_t>(chapter);
        mi->SetAnimUVInfo(uv[0], uv[1], uv[2]);
        mi->m_updatedUVA = 0;
        MatchModelString(name.text, index);
    }
    return true;
}

bool RecordWalker::Weapons() {
    uint32_t n;
    if (!Count(n, 40)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        Str name, txd, anim, anim2;
        if (!Index(index) || !String(name, 79) || !String(txd, 67) || !String(anim, 35) ||
            !String(anim2, 35)) {
            return false;
        }
        m_r.skip(4);
        const float value = m_r.f32();
        const int32_t minimum = m_r.s32();
        const int32_t maximum = m_r.s32();
        if (m_r.failed()) return Fail("weapon entry cut short");
        if (!m_apply) continue;
        CBaseModelInfo* mi = CModelInfo::AddModel(index, name.text, MODELINFO_WEAPON);
        mi->SetTexDictionary(txd.text, false);
        mi->SetAnimFile(0, anim.text);
        mi->SetAnimFile(1, anim2.text);
        mi->m_weaponValue = value;
        mi->m_min = static_cast<int8_t>(minimum);
        mi->m_max = static_cast<int8_t>(maximum);
        MatchModelString(name.text, index);
        // First and last follow the order of entries, not the size of the index: entries 12, 10,
        // 11 give first 12 and last 11. The first one stays across records and members until
        // InitModelIndices sets it back to -1.
        if (MI_FIRSTWEAPON == -1) MI_FIRSTWEAPON = index;
        MI_LASTWEAPON = index;
    }
    return true;
}

// Serves three tags with one layout. The entries have no distance, flags or chapters of their own,
// so each model gets the fixed values below; the tag matters only for the object range.
bool RecordWalker::Simple(uint32_t tag) {
    uint32_t n;
    if (!Count(n, 12)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        Str name, txd;
        if (!Index(index) || !String(name, 79) || !String(txd, 67)) return false;
        if (!m_apply) continue;
        CBaseModelInfo* mi = CModelInfo::AddModel(index, name.text, MODELINFO_SIMPLE);
        mi->SetTexDictionary(txd.text, false);
        mi->SetLodDistances(30.0f);
        mi->m_chapterMask = 255;
        mi->SetAnimUVInfo(0, 0, 0);
        mi->m_updatedUVA = 0;
        mi->m_flags |= 0x400000u;
        MatchModelString(name.text, index);
        if (tag == Tag("item")) {
            if (MI_FIRSTOBJECT == -1) MI_FIRSTOBJECT = index;
            MI_LASTOBJECT = index;
        }
    }
    return true;
}

bool RecordWalker::Accessories(bool cloth) {
    uint32_t n;
    if (!Count(n, 12)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        Str name, txd;
        if (!Index(index) || !String(name, 67) || !String(txd, 67)) return false;
        if (!m_apply) continue;
        CBaseModelInfo* mi =
            CModelInfo::AddModel(index, name.text, cloth ? MODELINFO_CLOTH : MODELINFO_ACCESSORY);
        mi->SetTexDictionary(txd.text, false);
        // Clothing keeps the highest index as its last, whatever the order of entries, and is not
        // offered to the named model globals. Accessories keep the latest index and are offered.
        if (cloth) {
            if (MI_FIRSTCLOTHING == -1) MI_FIRSTCLOTHING = index;
            if (index > MI_LASTCLOTHING) MI_LASTCLOTHING = index;
        } else {
            MatchModelString(name.text, index);
            if (MI_FIRSTACCESSORY == -1) MI_FIRSTACCESSORY = index;
            MI_LASTACCESSORY = index;
        }
    }
    return true;
}

bool RecordWalker::PAnims() {
    uint32_t n;
    if (!Count(n, 32)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        Str name, txd, dir, pedAnim;
        if (!Index(index) || !String(name, 75) || !String(txd, 67) || !String(dir, 67) ||
            !String(pedAnim, 67)) {
            return false;
        }
        const uint32_t firstProp = m_r.u32();
        const uint32_t secondary = m_r.u32();
        const uint32_t targeting = m_r.u32();
        if (m_r.failed()) return Fail("prop entry cut short");
        if (!m_apply) continue;
        CBaseModelInfo* mi = CModelInfo::AddModel(index, name.text, MODELINFO_PANIM);
        Copy(mi->m_animDirectory, dir.text);
        mi->SetTexDictionary(txd.text, false);
        // The directory string serves twice, as the stored directory and as the animation file of
        // slot 0.
        mi->SetAnimFile(0, dir.text);
        Copy(mi->m_pedAnimFile, pedAnim.text);
        mi->m_firstPropFlag = firstProp != 0;
        // Zero means no value here: the model keeps what it already had.
        if (secondary != 0) mi->m_secondaryColModel = secondary;
        mi->m_targetable = targeting != 0;
        MatchModelString(name.text, index);
        if (MI_FIRSTPANIM == -1) MI_FIRSTPANIM = index;
        MI_LASTPANIM = index;
    }
    return true;
}

bool RecordWalker::Vehicles() {
    uint32_t n;
    if (!Count(n, 56)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        Str name, txd, kind, handling, display, anim, anim2, list;
        if (!Index(index) || !String(name, 27) || !String(txd, 27) || !String(kind, 11) ||
            !String(handling, 19) || !String(display, 43) || !String(anim, 35) ||
            !String(anim2, 35) || !String(list, 19)) {
            return false;
        }
        const uint32_t listValue = m_r.u32();
        m_r.skip(4);
        const uint32_t word = m_r.u32();
        const uint32_t wheel = m_r.u32();
        const float wheelFloat = m_r.f32();
        if (m_r.failed()) return Fail("vehicle entry cut short");
        if (!m_apply) continue;
        CBaseModelInfo* mi = CModelInfo::AddModel(index, name.text, MODELINFO_VEHICLE);
        mi->SetTexDictionary(txd.text, false);
        mi->SetAnimFile(0, anim.text);
        mi->SetAnimFile(1, anim2.text);
        mi->m_vehicleWord = word;
        // The kind decides how the wheel word is stored: cut to 16 bits for a car, kept at 32 bits
        // in another field for a bike. For a kind other than these two, the wheel fields and the
        // class are not written.
        if (std::strcmp(kind.text, "car") == 0) {
            mi->m_wheelValue = static_cast<int16_t>(wheel);
            mi->m_wheelFloat = wheelFloat;
            mi->m_vehicleClass = 0;
        } else if (std::strcmp(kind.text, "bike") == 0) {
            mi->m_bikeWheelValue = static_cast<int32_t>(wheel);
            mi->m_wheelFloat = wheelFloat;
            mi->m_vehicleClass = 1;
            if (MI_FIRSTBIKE == -1) MI_FIRSTBIKE = index;
            MI_LASTBIKE = index;
        }
        MatchModelString(name.text, index);
        Copy(mi->m_handlingName, handling.text);
        Copy(mi->m_vehicleListName, list.text);
        mi->m_vehicleListValue = static_cast<int16_t>(listValue);
        // Outside the kind test, so bikes and other kinds move the car range too; the bike range
        // is kept in addition to it.
        if (MI_FIRSTCAR == -1) MI_FIRSTCAR = index;
        MI_LASTCAR = index;
    }
    return true;
}

// Reads ped entries, whose numbers sit between the strings, so the reads must keep this order.
// Applying depends on the order of entries as well, because the names "spfirst" and "splast" mark
// where the special characters begin and end.
bool RecordWalker::Peds() {
    uint32_t n;
    if (!Count(n, 64)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        Str name, season, size, type, stats, anim[4], tree, tree2, task, task2, pedName;
        if (!Index(index) || !String(name, 27) || !String(season, 27)) return false;
        const uint32_t pedFlag = m_r.u32();
        if (!String(size, 27) || !String(type, 27) || !String(stats, 27)) return false;
        for (Str& a : anim) {
            if (!String(a, 35)) return false;
        }
        const uint32_t shortValue = m_r.u32();
        if (!String(tree, 35) || !String(tree2, 135) || !String(task, 35) || !String(task2, 131) ||
            !String(pedName, 27)) {
            return false;
        }
        if (m_r.failed()) return Fail("ped entry cut short");
        CBaseModelInfo* existing = CModelInfo::GetModelInfo(index);
        // A ped does not replace a model of another kind. The entry has been read in full by now,
        // so skipping it leaves the reader at the next one.
        if (m_apply && existing != nullptr && existing->m_type != MODELINFO_PED) {
            std::fprintf(stderr, "%s: ped %s at model %d, which holds another kind; skipped\n", m_file,
                         name.text, index);
            continue;
        }
        if (!m_apply) continue;
        // Set before special is worked out, so that "spfirst" itself counts as special. With
        // "spfirst" at 200, a later ped at 205 is special and one at 150 is not.
        if (MI_FIRSTSPECIALCHAR == -1 && std::strcmp(name.text, "spfirst") == 0) MI_FIRSTSPECIALCHAR = index;
        if (MI_LASTSPECIALCHAR == -1 && std::strcmp(name.text, "splast") == 0) MI_LASTSPECIALCHAR = index;
        const bool special = MI_FIRSTSPECIALCHAR != -1 && index >= MI_FIRSTSPECIALCHAR;
        CBaseModelInfo* mi = CModelInfo::AddModel(index, name.text, MODELINFO_PED);
        mi->m_special = special;
        mi->m_pedIndexByte = static_cast<uint8_t>(index);
        // The entry has no dictionary string; the ped's own name is used for it.
        mi->SetTexDictionary(name.text, false);
        Copy(mi->m_seasonModel, season.text);
        for (int i = 0; i < 4; ++i) mi->SetAnimFile(i, anim[i].text);
        Copy(mi->m_pedSize, size.text);
        Copy(mi->m_pedType, type.text);
        mi->m_pedFlag = pedFlag != 0;
        Copy(mi->m_pedStats, stats.text);
        mi->m_pedShort[0] = mi->m_pedShort[1] = static_cast<int16_t>(shortValue);
        Copy(mi->m_actionTree, tree.text);
        Copy(mi->m_actionTree2, tree2.text);
        Copy(mi->m_taskTree, task.text);
        Copy(mi->m_taskTree2, task2.text);
        Copy(mi->m_pedName, pedName.text);
        if (MI_FIRSTPED == -1) MI_FIRSTPED = index;
        // Stops moving once "spfirst" has been met, so the ordinary range ends with the last ped
        // applied before it.
        if (MI_FIRSTSPECIALCHAR == -1) MI_LASTPED = index;
        MatchModelString(name.text, index);
    }
    return true;
}

// Attaches effects to models that exist already and creates none. The record that describes a
// model must therefore be applied before its effects, or they are reported and dropped.
bool RecordWalker::Effects() {
    uint32_t n;
    if (!Count(n, 100)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        if (!Index(index)) return false;
        C2dEffect fx;
        fx.pos.x = m_r.f32();
        fx.pos.y = m_r.f32();
        fx.pos.z = m_r.f32();
        // Each colour component takes a whole word in the data, of which the low byte is kept.
        for (uint8_t& c : fx.colour) c = static_cast<uint8_t>(m_r.u32());
        m_r.skip(4);
        Str tex1, tex2;
        if (!String(tex1, 47) || !String(tex2, 35)) return false;
        float a[7];
        for (int i = 0; i < 4; ++i) a[i] = m_r.f32();
        const uint32_t b1 = m_r.u32();
        const uint32_t b2 = m_r.u32();
        // Two other words lie between the first four floats and the last three, so the array is
        // filled in two steps to follow the data.
        for (int i = 4; i < 7; ++i) a[i] = m_r.f32();
        m_r.skip(4);
        const uint32_t b3 = m_r.u32();
        uint32_t b4 = m_r.u32();
        const uint32_t b5 = m_r.u32();
        if (m_r.failed()) return Fail("effect entry cut short");
        if (!m_apply) continue;
        CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
        if (mi == nullptr) {
            std::fprintf(stderr, "%s: effect for model %d, which has no description; skipped\n",
                         m_file, index);
            continue;
        }
        Copy(fx.texture1, tex1.text);
        Copy(fx.texture2, tex2.text);
        for (int i = 0; i < 7; ++i) fx.lightValues[i] = a[i];
        // Bit 0x4 overrides bit 0x2: a value of 7 is stored as 5.
        if (b4 & 0x4) b4 &= ~0x2u;
        fx.lightBytes[0] = b5 != 0;
        fx.lightBytes[1] = static_cast<uint8_t>(b2);
        fx.lightBytes[2] = static_cast<uint8_t>(b3);
        fx.lightBytes[3] = static_cast<uint8_t>(b1);
        fx.lightBytes[4] = static_cast<uint8_t>(b4);
        mi->m_effects.push_back(fx);
    }
    return true;
}

// Runs through the records until the data ends or something fails. Each record is a tag, a body
// that depends on the tag, and two closing words. There is no length field, so a body must be
// consumed exactly or the next words are misread.
bool RecordWalker::Walk() {
    while (m_ok && m_r.remaining() > 0) {
        const uint32_t tag = m_r.u32();
        if (m_r.failed()) return Fail("record tag cut short");
        bool ok = true;
        if (tag == Tag("objs")) {
            ok = Objects(false);
        } else if (tag == Tag("tobj")) {
            ok = Objects(true);
        } else if (tag == Tag("weap")) {
            ok = Weapons();
        } else if (tag == Tag("cash") || tag == Tag("scnd") || tag == Tag("item")) {
            ok = Simple(tag);
        } else if (tag == Tag("accs")) {
            ok = Accessories(false);
        } else if (tag == Tag("cars")) {
            ok = Vehicles();
        } else if (tag == Tag("peds")) {
            ok = Peds();
        } else if (tag == Tag("2dfx")) {
            ok = Effects();
        } else if (tag == Tag("panm")) {
            ok = PAnims();
        } else if (tag == Tag("clth")) {
            ok = Accessories(true);
        } else if (tag == Tag("path")) {
            // The body is a single word, passed over. A tag that matches no branch is taken to
            // have no body, and reading goes straight on to the closing words.
            m_r.skip(4);
        }
        if (!ok) return false;
        const int32_t first = m_r.s32();
        const int32_t last = m_r.s32();
        if (m_r.failed()) return Fail("record cut short");
        // A first index of -1 means there is no streaming block. Otherwise both ends are included:
        // 100 and 149 ask for 50 entries.
        if (m_apply && first != -1) {
            CStreaming::NewStreamingInfoBlock(static_cast<int16_t>(first),
                                              static_cast<int16_t>(last - first + 1));
        }
    }
    return m_ok;
}

}  // namespace

// Both ends of each range belong to it: 1744 is unique, 1745 is not.
bool IsModelUnique(int index) {
    static constexpr int kRanges[][2] = {{641, 1744},   {1776, 1815},   {3565, 9139}, {9201, 9600},
                                         {10296, 10449}, {10621, 10840}, {10901, 11999}};
    for (const auto& r : kRanges) {
        if (index >= r[0] && index <= r[1]) return true;
    }
    return false;
}

// Translates the flag word of the data into render flags, replacing the earlier ones entirely. For
// example, 0x48 gives draw last, additive and no z-buffer writing. Bits without a line here, such
// as 0x20 and 0x800, are ignored.
void SetModelInfoFlags(CBaseModelInfo* model, unsigned int flags) {
    if (model == nullptr) return;
    uint32_t r = 0;
    if (flags & 0x1) r |= MRF_WET_ROAD_REFLECTION;
    if (flags & 0x2) r |= MRF_DONT_FADE;
    // Either 0x4 or 0x8 draws the model last; 0x8 makes it additive as well.
    if (flags & 0xC) r |= MRF_DRAW_LAST;
    if (flags & 0x8) r |= MRF_DRAW_ADDITIVE;
    // This is a bit of m_flags, not of the flags argument, where 0x100 stands for MRF_GENERIC.
    model->m_flags &= ~0x100u;
    if (flags & 0x40) r |= MRF_DONT_WRITE_ZBUFFER;
    if (flags & 0x80) r |= MRF_DONT_CAST_SHADOWS;
    if (flags & 0x100) r |= MRF_GENERIC;
    if (flags & 0x200) r |= MRF_CODE_GLASS;
    if (flags & 0x400) r |= MRF_ARTIST_GLASS;
    if (flags & 0x10) r |= MRF_DRAW_FIRST;
    if (flags & 0x1000) r |= MRF_PED_AVOID;
    if (flags & 0x2000) r |= MRF_ALPHA_TEST;
    if (flags & 0x4000) r |= MRF_NO_CAM_COL;
    if (flags & 0x10000) r |= MRF_CAM_SPHERE_COL;
    if (flags & 0x20000) r |= MRF_STREAMED_BY_SPEED;
    if (flags & 0x40000) r |= MRF_DUAL_ALPHA_PASS;
    model->m_renderFlags = r;
}

bool CFileLoader::LoadBinObjectTypes(const uint8_t* data, uint32_t length, const char* file) {
    // The first walker changes no model, so a failure returns with the models as they were; the
    // second reads the same bytes again from the start.
    if (!RecordWalker(data, length, file, false).Walk()) return false;
    return RecordWalker(data, length, file, true).Walk();
}

bool CFileLoader::LoadBinObjectTypes(char* data, int length) {
    // A negative length would turn into a huge unsigned one in the cast below.
    if (length < 0) return false;
    return LoadBinObjectTypes(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(length),
                              "model information");
}
