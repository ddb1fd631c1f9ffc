#include "formats/ModelInfoFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ByteReader.h"

namespace formats {

namespace {
void ObjectFields(Fields& f, uint32_t variant, int32_t index, const std::string& name,
                  const std::string& txd, float draw, uint32_t flags, uint32_t chapter,
                  const int32_t (&uv)[3]) {
    f.u32(variant).s32(index).str(name).str(txd).skip().f32(draw);
    // The further distances, which the game does not use.
    for (uint32_t i = 1; i < modelinfo::ObjectDrawDistances(variant); ++i) f.f32(draw * static_cast<float>(i + 1));
    f.u32(flags).skip(modelinfo::kObjectSkippedWords).u32(chapter);
    if (modelinfo::ObjectHasUv(variant)) f.s32(uv[0]).s32(uv[1]).s32(uv[2]);
}
}  // namespace

Fields ObjectEntry(uint32_t variant, int32_t index, const std::string& name, const std::string& txd,
                   float draw, uint32_t flags, uint32_t chapter, const int32_t (&uv)[3]) {
    Fields f;
    ObjectFields(f, variant, index, name, txd, draw, flags, chapter, uv);
    return f;
}

Fields TimeObjectEntry(uint32_t variant, int32_t index, const std::string& name, const std::string& txd,
                       float draw, uint32_t flags, uint32_t chapter, const int32_t (&uv)[3], int32_t on,
                       int32_t off) {
    Fields f;
    ObjectFields(f, variant, index, name, txd, draw, flags, chapter, uv);
    f.s32(on).s32(off);
    return f;
}

Fields NamedEntry(int32_t index, const std::string& name, const std::string& txd) {
    Fields f;
    f.s32(index).str(name).str(txd);
    return f;
}

Fields WeaponEntry(int32_t index, const std::string& name, const std::string& txd, float value,
                   int32_t minimum, int32_t maximum) {
    Fields f;
    f.s32(index).str(name).str(txd).str("anim").str("anim2").skip().f32(value).s32(minimum).s32(maximum);
    return f;
}

Fields VehicleEntry(int32_t index, const std::string& name, const std::string& kind, uint32_t wheel,
                    float wheelFloat) {
    Fields f;
    f.s32(index).str(name).str(name).str(kind).str("handling").str("Display Name").str("anim");
    f.str("anim2").str("list").u32(3).skip().u32(0xABCD).u32(wheel).f32(wheelFloat);
    return f;
}

Fields PedEntry(int32_t index, const std::string& name) {
    Fields f;
    f.s32(index).str(name).str(name + "_s").u32(1).str("MEDIUM").str("STUDENT").str("STAT_A");
    f.str("Anim1").str("Anim2").str("Anim3").str("Anim4").u32(0x10002);
    f.str("Tree").str("Tree2").str("Task").str("Task2").str("Ped " + name);
    return f;
}

Fields PAnimEntry(int32_t index, const std::string& name, const std::string& txd, const std::string& animDirectory,
                  const std::string& pedAnim, uint32_t firstProp, uint32_t secondary, uint32_t targetable) {
    Fields f;
    f.s32(index).str(name).str(txd).str(animDirectory).str(pedAnim).u32(firstProp).u32(secondary).u32(targetable);
    return f;
}

ModelInfoMember& ModelInfoMember::Record(uint32_t tag, const std::vector<Fields>& entries,
                                         int32_t first, int32_t last) {
    m_records.u32(tag);
    m_records.u32(static_cast<uint32_t>(entries.size()));
    for (const Fields& e : entries) m_records.append(e.bytes());
    m_records.s32(first);
    m_records.s32(last);
    return *this;
}

ModelInfoMember& ModelInfoMember::Path(int32_t first, int32_t last) {
    m_records.u32(modelinfo::kPath);
    m_records.u32(0);
    m_records.s32(first);
    m_records.s32(last);
    return *this;
}

ModelInfoMember& ModelInfoMember::Bare(uint32_t tag, int32_t first, int32_t last) {
    m_records.u32(tag);
    m_records.s32(first);
    m_records.s32(last);
    return *this;
}

std::vector<uint8_t> ModelInfoMember::Build() const {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(m_records.size()));
    w.append(m_records.data());
    return w.data();
}

bool ReadModelInfoMember(const uint8_t* member, size_t size, ModelInfoRecords& out) {
    ByteReader r(member, size);
    out.length = r.U32();
    out.data = r.Ok() ? member + 4 : nullptr;
    return r.Ok() && out.length <= r.Remaining();
}

// Reading. The member is walked twice: once to check it, noting where each
// text field ends, and once to hand its entries on, taking the fields'
// ends from the notes instead of scanning again. A malformed member thus
// reaches the sink not at all.
namespace modelinfo {
namespace {

struct ModelInfoSpan {
    uint32_t fieldBytes;  // whole words, terminator included
    uint16_t length;      // text up to the first NUL
};

// The spans of one member, in a buffer kept from member to member so that
// its room is allocated once.
struct ModelInfoSpans {
    std::unique_ptr<ModelInfoSpan[]> data;
    size_t size = 0;
    size_t capacity = 0;

    void Reserve(size_t n) {
        if (n <= capacity - size) return;
        const size_t grown = std::max(size + n, 2 * capacity);
        std::unique_ptr<ModelInfoSpan[]> bigger(new ModelInfoSpan[grown]);
        if (size != 0) std::memcpy(bigger.get(), data.get(), size * sizeof(ModelInfoSpan));
        data = std::move(bigger);
        capacity = grown;
    }
    void Add(size_t fieldBytes, size_t length) {
        Reserve(1);
        data[size++] = {static_cast<uint32_t>(fieldBytes), static_cast<uint16_t>(length)};
    }
};

// A text field whose text ends, eight bytes at a time, within the first
// kBytes at p, and whose field ends in the same eight bytes: its size in
// bytes, its text's length in length. 0 when fewer than eight bytes remain
// at a step, when the text is longer than maxLength, or when the field runs
// on; the word-by-word reader settles those.
template <size_t kBytes = 16>
inline size_t QuickModelInfoText(const uint8_t* p, const uint8_t* end, size_t maxLength, size_t& length) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kWordEnds = 0x8000000080000000ull;  // bytes 3 and 7
    for (size_t at = 0; at < kBytes && at < maxLength; at += 8) {
        if (end - p < static_cast<ptrdiff_t>(at + 8)) return 0;
        uint64_t v;
        std::memcpy(&v, p + at, sizeof v);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);  // first byte lowest
        // The high bit of each byte that is NUL, exactly.
        const uint64_t nul = ~(((v & kLow7) + kLow7) | v) & kHigh;
        if (nul != 0) {
            const size_t text = at + static_cast<size_t>(std::countr_zero(nul)) / 8;
            const uint64_t ends = nul & kWordEnds;
            if (text > maxLength || ends == 0) return 0;
            length = text;
            return at + ((ends & 0x80000000ull) != 0 ? 4 : 8);
        }
    }
    return 0;
}

// The same over sixteen bytes at once where the vector unit allows: fields
// that end within them (names up to 15 characters) take one compare.
inline size_t QuickModelInfoText16(const uint8_t* p, const uint8_t* end, size_t maxLength, size_t& length) {
#if defined(__SSE2__)
    if (end - p < 16) return QuickModelInfoText(p, end, maxLength, length);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    const unsigned ends = nul & 0x8888u;  // the fourth byte of each word
    if (ends == 0) return QuickModelInfoText(p, end, maxLength, length);
    const size_t text = static_cast<size_t>(std::countr_zero(nul));
    if (text > maxLength) return 0;
    length = text;
    return static_cast<size_t>(std::countr_zero(ends)) + 1;
#else
    return QuickModelInfoText(p, end, maxLength, length);
#endif
}

// The check walk (kHand false) notes the spans and the first fault; the
// hand-on walk meets the same fields in the same order and passes each
// entry to the sink.
template <bool kHand>
class ModelInfoWalker {
public:
    ModelInfoWalker(const uint8_t* data, uint32_t length, int32_t modelCount, ModelInfoSpans& spans,
                    ModelInfoSink* sink, ModelInfoFault& fault)
        : m_begin(data),
          m_p(data),
          m_end(data + length),
          m_modelCount(modelCount),
          m_spans(spans),
          m_sink(sink),
          m_fault(fault) {}

    bool Walk();

private:
    bool Fail(const char* what) {
        if (m_ok) m_fault = {what, static_cast<size_t>(m_p - m_begin)};
        m_ok = false;
        return false;
    }
    size_t Remaining() const { return static_cast<size_t>(m_end - m_p); }
    // Whether n more bytes are there; a failure naming what otherwise.
    bool Need(size_t n, const char* what) { return n <= Remaining() || Fail(what); }

    // Unchecked reads, after Need.
    uint32_t U32() {
        const uint32_t v = ByteReader::BE32(m_p);
        m_p += 4;
        return v;
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    void Skip(size_t n) { m_p += n; }

    // A text field: words up to and including the first whose fourth byte
    // is NUL. Its text runs to the first NUL and holds at most maxLength
    // characters.
    bool Text(const char*& text, size_t maxLength) {
        text = reinterpret_cast<const char*>(m_p);
        if constexpr (kHand) {
            // The field the check walk measured; its bounds are checked
            // again so that this walk stays inside the member regardless.
            if (m_nextSpan < m_spans.size) {
                const ModelInfoSpan span = m_spans.data[m_nextSpan++];
                if (span.fieldBytes <= Remaining() && span.length < span.fieldBytes && span.length <= maxLength) {
                    m_p += span.fieldBytes;
                    return true;
                }
            }
            return Fail("text does not match the checked member");
        } else {
            const uint8_t* start = m_p;
            size_t length;
            if (!TextQuick(maxLength, length) && !TextByWords(maxLength, length)) return false;
            m_spans.Add(static_cast<size_t>(m_p - start), length);
            return true;
        }
    }
    // A field QuickModelInfoText settles, however long; false (nothing
    // consumed) otherwise, for TextByWords to settle, failures included.
    bool TextQuick(size_t maxLength, size_t& length) {
        const size_t field = QuickModelInfoText<SIZE_MAX>(m_p, m_end, maxLength, length);
        m_p += field;
        return field != 0;
    }
    bool TextByWords(size_t maxLength, size_t& length) {
        const uint8_t* start = m_p;
        bool ended = false;
        for (;;) {
            if (Remaining() < 4) return Fail("string runs past the end");
            const uint8_t* word = m_p;
            m_p += 4;
            if (!ended) {
                size_t chars = 4;
                for (size_t i = 0; i < 4; ++i) {
                    if (word[i] == 0) {
                        chars = i;
                        ended = true;
                        break;
                    }
                }
                length = static_cast<size_t>(word - start) + chars;
                if (length > maxLength) return Fail("string too long");
            }
            if (word[3] == 0) return true;
        }
    }
    bool Index(int32_t& index) {
        if (!Need(4, "entry cut short")) return false;
        index = S32();
        if (index < 0 || index >= m_modelCount) return Fail("model index out of range");
        return true;
    }
    bool Count(uint32_t& n, uint32_t smallestEntry) {
        if (!Need(4, "entry count too large")) return false;
        n = U32();
        if (n > Remaining() / smallestEntry) return Fail("entry count too large");
        return true;
    }
    bool Objects(bool timed);
    bool ObjectFields(ModelInfoObject& e);
    bool QuickObjectTexts(bool timed);
    bool Weapons();
    bool Named(uint32_t tag, size_t nameMax);
    bool PAnims();
    bool Vehicles();
    bool Peds();
    bool Effects();

    const uint8_t* m_begin;
    const uint8_t* m_p;
    const uint8_t* m_end;
    int32_t m_modelCount;
    ModelInfoSpans& m_spans;
    ModelInfoSink* m_sink;
    ModelInfoFault& m_fault;
    size_t m_nextSpan = 0;
    bool m_ok = true;
};

// The usual object entry for the check walk, its two texts settled by the
// quick scan and the entry inside the member: noted and passed, true. False,
// with nothing consumed, for the field readers to settle.
template <bool kHand>
bool ModelInfoWalker<kHand>::QuickObjectTexts(bool timed) {
    const uint8_t* const p = m_p;
    const uint8_t* const end = m_end;
    if (end - p < 8) return false;
    const uint32_t variant = ByteReader::BE32(p);
    const uint32_t index = ByteReader::BE32(p + 4);
    if (variant >= kObjectVariants || index >= static_cast<uint32_t>(m_modelCount)) return false;
    size_t nameLength, txdLength;
    const size_t nameField = QuickModelInfoText16(p + 8, end, kNameMax, nameLength);
    if (nameField == 0) return false;
    const size_t txdField = QuickModelInfoText16(p + 8 + nameField, end, kTxdMax, txdLength);
    if (txdField == 0) return false;
    const size_t entry = 8 + nameField + txdField + ObjectFixedBytes(variant) + (timed ? kObjectHourBytes : 0);
    if (entry > static_cast<size_t>(end - p)) return false;
    m_spans.data[m_spans.size] = {static_cast<uint32_t>(nameField), static_cast<uint16_t>(nameLength)};
    m_spans.data[m_spans.size + 1] = {static_cast<uint32_t>(txdField), static_cast<uint16_t>(txdLength)};
    m_spans.size += 2;
    m_p = p + entry;
    return true;
}

// One object entry through the field readers. The uv settings of e are
// kept when the variant has none.
template <bool kHand>
bool ModelInfoWalker<kHand>::ObjectFields(ModelInfoObject& e) {
    if (!Need(4, "object variant outside 0-5")) return false;
    e.variant = U32();
    if (e.variant >= kObjectVariants) return Fail("object variant outside 0-5");
    if (!Index(e.index) || !Text(e.name, kNameMax) || !Text(e.txd, kTxdMax)) return false;
    if (!Need(ObjectFixedBytes(e.variant) + (e.timed ? kObjectHourBytes : 0), "object entry cut short")) {
        return false;
    }
    Skip(4);
    e.draw = F32();
    Skip(4 * (ObjectDrawDistances(e.variant) - 1));
    e.flags = U32();
    Skip(4 * kObjectSkippedWords);
    e.chapter = U32();
    if (ObjectHasUv(e.variant)) {
        for (int32_t& v : e.uv) v = S32();
    }
    if (e.timed) {
        e.timeOn = S32();
        e.timeOff = S32();
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::Objects(bool timed) {
    uint32_t n;
    if (!Count(n, 16)) return false;
    if constexpr (!kHand) m_spans.Reserve(2 * size_t{n});
    ModelInfoObject e;
    e.timed = timed;
    for (uint32_t i = 0; i < n; ++i) {
        if constexpr (!kHand) {
            if (QuickObjectTexts(timed)) continue;
        }
        if (!ObjectFields(e)) return false;
        if constexpr (kHand) m_sink->Object(e);
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::Weapons() {
    uint32_t n;
    if (!Count(n, 40)) return false;
    ModelInfoWeapon e;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Index(e.index) || !Text(e.name, kNameMax) || !Text(e.txd, kTxdMax) || !Text(e.anim, kAnimMax) ||
            !Text(e.anim2, kAnimMax)) {
            return false;
        }
        if (!Need(16, "weapon entry cut short")) return false;
        Skip(4);
        e.value = F32();
        e.minimum = S32();
        e.maximum = S32();
        if constexpr (kHand) m_sink->Weapon(e);
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::Named(uint32_t tag, size_t nameMax) {
    uint32_t n;
    if (!Count(n, 12)) return false;
    ModelInfoNamed e;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Index(e.index) || !Text(e.name, nameMax) || !Text(e.txd, kTxdMax)) return false;
        if constexpr (kHand) m_sink->Named(tag, e);
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::PAnims() {
    uint32_t n;
    if (!Count(n, 32)) return false;
    ModelInfoPAnim e;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Index(e.index) || !Text(e.name, kPropNameMax) || !Text(e.txd, kTxdMax) ||
            !Text(e.animDirectory, kTxdMax) || !Text(e.pedAnim, kTxdMax)) {
            return false;
        }
        if (!Need(12, "prop entry cut short")) return false;
        e.firstProp = U32();
        e.secondary = U32();
        e.targetable = U32();
        if constexpr (kHand) m_sink->PAnim(e);
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::Vehicles() {
    uint32_t n;
    if (!Count(n, 56)) return false;
    ModelInfoVehicle e;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Index(e.index) || !Text(e.name, kVehicleNameMax) || !Text(e.txd, kVehicleNameMax) ||
            !Text(e.kind, kVehicleKindMax) || !Text(e.handling, kVehicleHandlingMax) ||
            !Text(e.display, kVehicleDisplayMax) || !Text(e.anim, kAnimMax) || !Text(e.anim2, kAnimMax) ||
            !Text(e.list, kVehicleHandlingMax)) {
            return false;
        }
        if (!Need(20, "vehicle entry cut short")) return false;
        e.listValue = U32();
        Skip(4);
        e.extraParts = U32();
        e.wheel = U32();
        e.wheelScale = F32();
        if constexpr (kHand) m_sink->Vehicle(e);
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::Peds() {
    uint32_t n;
    if (!Count(n, 64)) return false;
    ModelInfoPed e;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Index(e.index) || !Text(e.name, kPedTextMax) || !Text(e.season, kPedTextMax)) return false;
        if (!Need(4, "ped entry cut short")) return false;
        e.areaFlag = U32();
        if (!Text(e.size, kPedTextMax) || !Text(e.type, kPedTextMax) || !Text(e.stats, kPedTextMax)) return false;
        for (const char*& a : e.anim) {
            if (!Text(a, kAnimMax)) return false;
        }
        if (!Need(4, "ped entry cut short")) return false;
        e.uniqueness = U32();
        if (!Text(e.tree, kPedTreeMax) || !Text(e.tree2, kPedTree2Max) || !Text(e.task, kPedTreeMax) ||
            !Text(e.task2, kPedTask2Max) || !Text(e.pedName, kPedTextMax)) {
            return false;
        }
        if constexpr (kHand) m_sink->Ped(e);
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::Effects() {
    uint32_t n;
    if (!Count(n, 100)) return false;
    ModelInfoEffect e;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Index(e.index)) return false;
        // Position, colour and a word passed over.
        if (!Need(32, "effect entry cut short")) return false;
        for (float& v : e.pos) v = F32();
        for (uint32_t& c : e.colour) c = U32();
        Skip(4);
        if (!Text(e.texture1, kEffectTexture1Max) || !Text(e.texture2, kEffectTexture2Max)) return false;
        // Four values, two words, three values, a word passed over, three words.
        if (!Need(52, "effect entry cut short")) return false;
        for (int v = 0; v < 4; ++v) e.values[v] = F32();
        e.words[0] = U32();
        e.words[1] = U32();
        for (int v = 4; v < 7; ++v) e.values[v] = F32();
        Skip(4);
        for (int w = 2; w < 5; ++w) e.words[w] = U32();
        if constexpr (kHand) m_sink->Effect(e);
    }
    return true;
}

template <bool kHand>
bool ModelInfoWalker<kHand>::Walk() {
    while (m_ok && Remaining() > 0) {
        if (!Need(4, "record tag cut short")) return false;
        const uint32_t tag = U32();
        bool ok = true;
        switch (tag) {
            case kObjects: ok = Objects(false); break;
            case kTimeObjects: ok = Objects(true); break;
            case kWeapons: ok = Weapons(); break;
            case kCash:
            case kSecondary:
            case kItems: ok = Named(tag, kNameMax); break;
            case kAccessories:
            case kClothes: ok = Named(tag, kTxdMax); break;
            case kVehicles: ok = Vehicles(); break;
            case kPeds: ok = Peds(); break;
            case kEffects: ok = Effects(); break;
            case kPropAnims: ok = PAnims(); break;
            case kPath:
                // An entry count, always 0.
                ok = Need(4, "record cut short");
                if (ok) Skip(4);
                break;
            default: break;  // a kind with no entries
        }
        if (!ok) return false;
        if (!Need(8, "record cut short")) return false;
        const int32_t first = S32();
        const int32_t last = S32();
        if constexpr (kHand) m_sink->Range(first, last);
    }
    return m_ok;
}

}  // namespace
}  // namespace modelinfo

bool WalkModelInfoRecords(const uint8_t* data, uint32_t length, int32_t modelCount, ModelInfoSink& sink,
                          ModelInfoFault& fault) {
    // Kept from member to member so that its room is allocated once.
    thread_local modelinfo::ModelInfoSpans spans;
    spans.size = 0;
    fault = {};
    if (data == nullptr && length != 0) {
        fault = {"no records", 0};
        return false;
    }
    if (!modelinfo::ModelInfoWalker<false>(data, length, modelCount, spans, nullptr, fault).Walk()) return false;
    return modelinfo::ModelInfoWalker<true>(data, length, modelCount, spans, &sink, fault).Walk();
}

DirImage BuildModelInfoImage(const std::vector<NamedBytes>& members) { return BuildDirImage(members); }

}  // namespace formats

namespace formats {
std::string BuildLevelFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}
}  // namespace formats
