// The tagged model-information records of a model-information image member.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "base/ShortCopy.h"
#include "formats/ModelInfoFile.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/FileLoader.h"
#include "game/core/ModelIndices.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PedType.h"
#include "game/progress/CheatSpawn.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/VehicleListEnum.h"
#include "game/world/TempColModels.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/streaming/TxdStore.h"

namespace {

// Reads one member, first to check it and then, when it holds together, to
// apply it: a malformed member leaves no half-made models behind. The check
// walk is its own instance of the template, so it decodes nothing it does
// not test.
//
// Each entry's fixed fields are checked against the member once and then
// read unchecked; string fields are scanned in place and their text is
// handed on where it lies, terminated within the member.
//
// The check walk notes where each string field ends and how long its text
// is; the apply walk, which meets the same fields in the same order, takes
// them from that list instead of scanning again, so finding the next entry
// does not wait on the bytes of this one.
struct StringSpan {
    uint32_t fieldBytes;  // whole words, terminator included
    uint16_t length;      // text up to the first NUL (at most 135 characters)
    // For object names: whether a model-index row may have the name, and
    // its key. The check walk works them out while it waits on the bytes of
    // the next entry.
    bool mayMatch = true;
    uint32_t key = 0;
};

// The spans of one member, in a buffer kept from member to member so that
// its room is allocated once.
struct SpanList {
    std::unique_ptr<StringSpan[]> data;
    size_t size = 0;
    size_t capacity = 0;

    // Room for n more spans.
    void Reserve(size_t n) {
        if (n <= capacity - size) return;
        const size_t grown = std::max(size + n, 2 * capacity);
        std::unique_ptr<StringSpan[]> bigger(new StringSpan[grown]);
        if (size != 0) std::memcpy(bigger.get(), data.get(), size * sizeof(StringSpan));
        data = std::move(bigger);
        capacity = grown;
    }
    void Add(size_t fieldBytes, size_t length) {
        Reserve(1);
        data[size++] = {static_cast<uint32_t>(fieldBytes), static_cast<uint16_t>(length)};
    }
};

// A string field whose text ends, eight bytes at a time, within the first
// kBytes at p, and whose field ends in the same eight bytes: its size in
// bytes, its text's length in length. 0 when fewer than eight bytes remain
// at a step, when the text is longer than maxLength, or when the field runs
// on; the word-by-word reader settles those.
template <size_t kBytes = 16>
inline size_t QuickField(const uint8_t* p, const uint8_t* end, size_t maxLength, size_t& length) {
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
inline size_t QuickField16(const uint8_t* p, const uint8_t* end, size_t maxLength, size_t& length) {
#if defined(__SSE2__)
    if (end - p < 16) return QuickField(p, end, maxLength, length);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    const unsigned ends = nul & 0x8888u;  // the fourth byte of each word
    if (ends == 0) return QuickField(p, end, maxLength, length);
    const size_t text = static_cast<size_t>(std::countr_zero(nul));
    if (text > maxLength) return 0;
    length = text;
    return static_cast<size_t>(std::countr_zero(ends)) + 1;
#else
    return QuickField(p, end, maxLength, length);
#endif
}

template <bool kApply>
class RecordWalker {
public:
    RecordWalker(const uint8_t* data, uint32_t length, const char* file, SpanList& spans)
        : m_begin(data), m_p(data), m_end(data + length), m_file(file), m_spans(spans) {}

    bool Walk();

private:
    bool Fail(const char* what) {
        if (m_ok && !kApply) {
            std::fprintf(stderr, "%s: model information %s at byte %zu; member not loaded\n", m_file,
                         what, static_cast<size_t>(m_p - m_begin));
        }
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

    // A string field: words up to and including the first whose fourth byte
    // is NUL. Its text runs to the first NUL and holds at most maxLength
    // characters.
    bool String(const char*& text, size_t maxLength) {
        size_t length;
        return String(text, length, maxLength);
    }
    // The same, with the text's length.
    bool String(const char*& text, size_t& length, size_t maxLength) {
        text = reinterpret_cast<const char*>(m_p);
        if constexpr (kApply) {
            // The same field the check walk measured; its bounds were
            // checked then and are checked again here.
            if (m_nextSpan < m_spans.size) {
                const StringSpan span = m_spans.data[m_nextSpan++];
                if (span.fieldBytes <= Remaining() && span.length < span.fieldBytes && span.length <= maxLength) {
                    length = span.length;
                    m_p += span.fieldBytes;
                    return true;
                }
            }
            return Fail("string does not match the checked member");
        } else {
            const uint8_t* start = m_p;
            if (!StringQuick(maxLength, length) && !StringByWords(maxLength, length)) return false;
            m_spans.Add(static_cast<size_t>(m_p - start), length);
            return true;
        }
    }
    // A field QuickField settles, however long; false (nothing consumed)
    // otherwise, for StringByWords to settle, failures included.
    bool StringQuick(size_t maxLength, size_t& length) {
        const size_t field = QuickField<SIZE_MAX>(m_p, m_end, maxLength, length);
        m_p += field;
        return field != 0;
    }
    bool StringByWords(size_t maxLength, size_t& length) {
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
        if (index < 0 || index >= kNumModelInfos) return Fail("model index out of range");
        return true;
    }
    bool Count(uint32_t& n, uint32_t smallestEntry) {
        if (!Need(4, "entry count too large")) return false;
        n = U32();
        if (n > Remaining() / smallestEntry) return Fail("entry count too large");
        return true;
    }
    bool Objects(bool time);
    bool CheckObjectByFields(size_t hours);
    bool Weapons();
    bool Simple(uint32_t tag);
    bool Accessories(bool cloth);
    bool PAnims();
    bool Vehicles();
    bool Peds();
    bool Effects();

    const uint8_t* m_begin;
    const uint8_t* m_p;
    const uint8_t* m_end;
    const char* m_file;
    SpanList& m_spans;
    size_t m_nextSpan = 0;
    bool m_ok = true;
};

// A string field's text whose length is known and fits.
template <size_t N>
void CopyText(char (&destination)[N], const char* text, size_t length) {
    static_assert(N > 0);
    if (length > N - 1) length = N - 1;
    CopyShort(destination, text, length);
    destination[length] = '\0';
}

template <size_t N>
void Copy(char (&destination)[N], const char* text) {
    size_t n = 0;
    while (n + 1 < N && text[n] != '\0') {
        destination[n] = text[n];
        ++n;
    }
    destination[n] = '\0';
}

// Names of models that people may not walk onto (case as listed).
bool IsNoGoName(const char* name) {
    switch (name[0]) {
        case 'n': return std::strncmp(name, "nogo_", 5) == 0;
        case 'N': return std::strncmp(name, "NOGO_", 5) == 0;
        case 'w': return std::strncmp(name, "walkable_", 9) == 0;
        case 'W': return std::strncmp(name, "WALKABLE_", 9) == 0;
        default: return false;
    }
}

// Bytes of an object entry after its two strings, by variant: a word passed
// over, the draw distance (and up to two more that are not used), flags,
// three words passed over, the chapter mask and the uv settings of even
// variants. The hours of timed objects follow.
constexpr uint8_t kObjectFixed[6] = {40, 28, 44, 32, 48, 36};

// One object entry through the field readers, for the check walk: what the
// quick path does not settle, failures and their messages included. Kept
// out of the loop so that the loop keeps its values in registers.
template <bool kApply>
[[gnu::noinline]] bool RecordWalker<kApply>::CheckObjectByFields(size_t hours) {
    if (!Need(4, "object variant outside 0-5")) return false;
    const uint32_t variant = U32();
    if (variant > 5) return Fail("object variant outside 0-5");
    int32_t index;
    const char* text;
    size_t nameLength;
    if (!Index(index) || !String(text, nameLength, 79)) return false;
    StringSpan& name = m_spans.data[m_spans.size - 1];
    name.key = HashUCstring(text, nameLength);
    name.mayMatch = ModelStringMayMatch(name.key);
    if (!String(text, 67)) return false;
    if (!Need(kObjectFixed[variant] + hours, "object entry cut short")) return false;
    Skip(kObjectFixed[variant] + hours);
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::Objects(bool time) {
    uint32_t n;
    if (!Count(n, 16)) return false;
    const size_t hours = time ? 8 : 0;
    if constexpr (!kApply) {
        // The usual entry is taken with the cursor in a local; anything
        // else, failures included, goes through the field readers.
        m_spans.Reserve(2 * size_t{n});
        const uint8_t* const end = m_end;
        for (uint32_t e = 0; e < n; ++e) {
            const uint8_t* p = m_p;
            if (end - p >= 8) {
                const uint32_t variant = ByteReader::BE32(p);
                const uint32_t index = ByteReader::BE32(p + 4);
                size_t nameLength, txdLength;
                const size_t nameField = variant <= 5 && index < kNumModelInfos
                                             ? QuickField16(p + 8, end, 79, nameLength)
                                             : 0;
                const size_t txdField =
                    nameField != 0 ? QuickField16(p + 8 + nameField, end, 67, txdLength) : 0;
                if (txdField != 0) {
                    const size_t entry = 8 + nameField + txdField + kObjectFixed[variant] + hours;
                    if (entry <= static_cast<size_t>(end - p)) {
                        const uint32_t key = HashUCstring(reinterpret_cast<const char*>(p + 8), nameLength);
                        m_spans.data[m_spans.size] = {static_cast<uint32_t>(nameField),
                                                      static_cast<uint16_t>(nameLength),
                                                      ModelStringMayMatch(key), key};
                        m_spans.data[m_spans.size + 1] = {static_cast<uint32_t>(txdField),
                                                          static_cast<uint16_t>(txdLength)};
                        m_spans.size += 2;
                        m_p = p + entry;
                        continue;
                    }
                }
            }
            if (!CheckObjectByFields(hours)) return false;
        }
        return true;
    } else {
        // The check walk passed every entry; the tests here only keep this
        // walk inside the member should the two ever disagree. Cursors are
        // kept in locals so that the calls below do not make them reload.
        const uint8_t* p = m_p;
        const uint8_t* const end = m_end;
        const StringSpan* span = m_spans.data.get() + m_nextSpan;
        const StringSpan* const spanEnd = m_spans.data.get() + m_spans.size;
        int32_t uv[3] = {0, 0, 0};
        for (uint32_t e = 0; e < n; ++e) {
            m_p = p;
            if (end - p < 8 || spanEnd - span < 2) return Fail("object entry does not match the checked member");
            const uint32_t variant = ByteReader::BE32(p);
            const int32_t index = static_cast<int32_t>(ByteReader::BE32(p + 4));
            if (variant > 5 || index < 0 || index >= kNumModelInfos) {
                return Fail("object entry does not match the checked member");
            }
            p += 8;
            const StringSpan nameSpan = span[0];
            const StringSpan txdSpan = span[1];
            span += 2;
            const size_t fixed = kObjectFixed[variant] + hours;
            if (nameSpan.length > 79 || nameSpan.length >= nameSpan.fieldBytes || txdSpan.length > 67 ||
                txdSpan.length >= txdSpan.fieldBytes ||
                static_cast<size_t>(end - p) < size_t{nameSpan.fieldBytes} + txdSpan.fieldBytes + fixed) {
                return Fail("object entry does not match the checked member");
            }
            const char* name = reinterpret_cast<const char*>(p);
            const char* txd = name + nameSpan.fieldBytes;
            const uint8_t* f = p + nameSpan.fieldBytes + txdSpan.fieldBytes;
            p = f + fixed;

            const uint32_t drawBits = ByteReader::BE32(f + 4);
            float draw;
            std::memcpy(&draw, &drawBits, sizeof draw);
            const uint8_t* g = f + 8 + (variant >= 2 ? 4 : 0) + (variant >= 4 ? 4 : 0);  // the flags
            const uint32_t flags = ByteReader::BE32(g);
            const uint32_t chapter = ByteReader::BE32(g + 16);
            if (variant % 2 == 0) {
                uv[0] = static_cast<int32_t>(ByteReader::BE32(g + 20));
                uv[1] = static_cast<int32_t>(ByteReader::BE32(g + 24));
                uv[2] = static_cast<int32_t>(ByteReader::BE32(g + 28));
            }
            CTimeModelInfo* timeModel = time ? CModelInfo::AddTimeModel(index, name) : nullptr;
            CSimpleModelInfo* mi = time ? timeModel : CModelInfo::AddSimpleModel(index, name);
            if (mi == nullptr) continue;  // reported by the registry
            mi->SetLodDistances(draw);
            mi->SetTexDictionary(txd, false);
            SetModelInfoFlags(mi, flags);
            if (timeModel != nullptr) {
                const uint8_t* h = f + kObjectFixed[variant];
                timeModel->m_timeOn = static_cast<int32_t>(ByteReader::BE32(h));
                timeModel->m_timeOff = static_cast<int32_t>(ByteReader::BE32(h + 4));
            } else {
                mi->SetFlag(CSimpleModelInfo::FLAG_NEVER_DRAWN, IsNoGoName(name) ? 1u : 0u);
                if (IsModelUnique(index)) mi->m_flags |= CSimpleModelInfo::FLAG_UNIQUE;
            }
            mi->m_chapterMask = static_cast<uint8_t>(chapter);
            mi->SetAnimUVInfo(static_cast<signed char>(uv[0]), static_cast<signed char>(uv[1]),
                              static_cast<signed char>(uv[2]));
            CSimpleModelInfo::SetUpdatedUVA(index, 0);
            if (nameSpan.mayMatch) MatchModelString(name, mi->m_nameHash, index);
        }
        m_p = p;
        m_nextSpan = static_cast<size_t>(span - m_spans.data.get());
        return true;
    }
}

// The two textures of an effect come from the shared "particle" dictionary;
// the dictionary current before stays current after.
void ReadEffectTextures(C2dEffect& fx, const char* first, const char* second) {
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(CTxdStore::FindTxdSlot("particle", false));
    fx.m_pTexture1 = CTexture::Read(first);
    fx.m_pTexture2 = CTexture::Read(second);
    CTxdStore::PopCurrentTxd();
}

template <bool kApply>
bool RecordWalker<kApply>::Weapons() {
    uint32_t n;
    if (!Count(n, 40)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        const char *name, *txd, *anim, *anim2;
        if (!Index(index) || !String(name, 79) || !String(txd, 67) || !String(anim, 35) ||
            !String(anim2, 35)) {
            return false;
        }
        if (!Need(16, "weapon entry cut short")) return false;
        Skip(4);
        const float value = F32();
        const int32_t minimum = S32();
        const int32_t maximum = S32();
        if (!kApply) continue;
        CWeaponModelInfo* mi = CModelInfo::AddWeaponModel(index, name);
        if (mi == nullptr) continue;  // reported by the registry
        mi->SetTexDictionary(txd, false);
        mi->SetAnimFile(anim);
        mi->SetAnimFile2(anim2);
        mi->m_weaponValue = value;
        mi->SetMinMax(static_cast<int8_t>(minimum), static_cast<int8_t>(maximum));
        MatchModelString(name, mi->m_nameHash, index);
        if (MI_FIRSTWEAPON == -1) MI_FIRSTWEAPON = index;
        MI_LASTWEAPON = index;
    }
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::Simple(uint32_t tag) {
    uint32_t n;
    if (!Count(n, 12)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        const char *name, *txd;
        if (!Index(index) || !String(name, 79) || !String(txd, 67)) return false;
        if (!kApply) continue;
        CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(index, name);
        if (mi == nullptr) continue;  // reported by the registry
        mi->SetTexDictionary(txd, false);
        mi->SetLodDistances(30.0f);
        mi->m_chapterMask = 255;
        mi->SetAnimUVInfo(0, 0, 0);
        CSimpleModelInfo::SetUpdatedUVA(index, 0);
        mi->m_flags |= 0x400000u;
        MatchModelString(name, mi->m_nameHash, index);
        if (tag == formats::modelinfo::kItems) {
            if (MI_FIRSTOBJECT == -1) MI_FIRSTOBJECT = index;
            MI_LASTOBJECT = index;
        }
    }
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::Accessories(bool cloth) {
    uint32_t n;
    if (!Count(n, 12)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        const char *name, *txd;
        if (!Index(index) || !String(name, 67) || !String(txd, 67)) return false;
        if (!kApply) continue;
        CClumpModelInfo* mi = cloth ? static_cast<CClumpModelInfo*>(CModelInfo::AddClothModel(index, name))
                                    : CModelInfo::AddAccessoryModel(index, name);
        if (mi == nullptr) continue;  // reported by the registry
        mi->SetTexDictionary(txd, false);
        if (cloth) {
            if (MI_FIRSTCLOTHING == -1) MI_FIRSTCLOTHING = index;
            if (index > MI_LASTCLOTHING) MI_LASTCLOTHING = index;
        } else {
            MatchModelString(name, mi->m_nameHash, index);
            if (MI_FIRSTACCESSORY == -1) MI_FIRSTACCESSORY = index;
            MI_LASTACCESSORY = index;
        }
    }
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::PAnims() {
    uint32_t n;
    if (!Count(n, 32)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        const char *name, *txd, *dir, *pedAnim;
        if (!Index(index) || !String(name, 75) || !String(txd, 67) || !String(dir, 67) ||
            !String(pedAnim, 67)) {
            return false;
        }
        if (!Need(12, "prop entry cut short")) return false;
        const uint32_t firstProp = U32();
        const uint32_t secondary = U32();
        const uint32_t targeting = U32();
        if (!kApply) continue;
        CPAnimModelInfo* mi = CModelInfo::AddPAnimModel(index, name);
        if (mi == nullptr) continue;  // reported by the registry
        mi->SetAnimDirectory(dir);
        mi->SetTexDictionary(txd, false);
        mi->SetAnimFile(dir);
        mi->SetPedAnimFile(pedAnim);
        mi->m_bFirstProp = firstProp != 0;
        if (secondary != 0) mi->SetSecondaryColModel(static_cast<int>(secondary));
        mi->m_bTargetable = targeting != 0;
        MatchModelString(name, mi->m_nameHash, index);
        if (MI_FIRSTPANIM == -1) MI_FIRSTPANIM = index;
        MI_LASTPANIM = index;
    }
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::Vehicles() {
    uint32_t n;
    if (!Count(n, 56)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        const char *name, *txd, *kind, *handling, *display, *anim, *anim2, *list;
        if (!Index(index) || !String(name, 27) || !String(txd, 27) || !String(kind, 11) ||
            !String(handling, 19) || !String(display, 43) || !String(anim, 35) ||
            !String(anim2, 35) || !String(list, 19)) {
            return false;
        }
        if (!Need(20, "vehicle entry cut short")) return false;
        const uint32_t listValue = U32();
        Skip(4);
        const uint32_t word = U32();
        const uint32_t wheel = U32();
        const float wheelFloat = F32();
        if (!kApply) continue;
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(index, name, false);
        if (mi == nullptr) continue;  // reported by the registry
        mi->SetTexDictionary(txd, false);
        mi->SetAnimFile(anim);
        mi->SetAnimFile2(anim2);
        mi->m_extraPartRules = word;
        if (std::strcmp(kind, "car") == 0) {
            mi->SetWheels(static_cast<int16_t>(wheel), wheelFloat);
            mi->m_vehicleClass = 0;
        } else if (std::strcmp(kind, "bike") == 0) {
            mi->SetBikeVars(static_cast<int32_t>(wheel), wheelFloat);
            mi->m_vehicleClass = 1;
            if (MI_FIRSTBIKE == -1) MI_FIRSTBIKE = index;
            MI_LASTBIKE = index;
        }
        MatchModelString(name, mi->m_nameHash, index);
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId(handling));
        mi->m_vehicleListType = VehicleListEnum::GetType(list);
        if (mi->m_vehicleListType != -1) mi->m_tableValue = static_cast<int16_t>(listValue);
        if (MI_FIRSTCAR == -1) MI_FIRSTCAR = index;
        MI_LASTCAR = index;
        CheatSpawnVehicle::SetupModelIndices();
    }
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::Peds() {
    uint32_t n;
    if (!Count(n, 64)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        const char *name, *season, *size, *type, *stats, *anim[4], *tree, *tree2, *task, *task2, *pedName;
        if (!Index(index) || !String(name, 27) || !String(season, 27)) return false;
        if (!Need(4, "ped entry cut short")) return false;
        const uint32_t pedFlag = U32();
        if (!String(size, 27) || !String(type, 27) || !String(stats, 27)) return false;
        for (const char*& a : anim) {
            if (!String(a, 35)) return false;
        }
        if (!Need(4, "ped entry cut short")) return false;
        const uint32_t shortValue = U32();
        if (!String(tree, 35) || !String(tree2, 135) || !String(task, 35) || !String(task2, 131) ||
            !String(pedName, 27)) {
            return false;
        }
        const CBaseModelInfo* existing = CModelInfo::GetModelInfo(index);
        if (kApply && existing != nullptr && existing->m_type != MODELINFO_PED) {
            std::fprintf(stderr, "%s: ped %s at model %d, which holds another kind; skipped\n", m_file,
                         name, index);
            continue;
        }
        if (!kApply) continue;
        if (MI_FIRSTSPECIALCHAR == -1 && std::strcmp(name, "spfirst") == 0) MI_FIRSTSPECIALCHAR = index;
        if (MI_LASTSPECIALCHAR == -1 && std::strcmp(name, "splast") == 0) MI_LASTSPECIALCHAR = index;
        const bool special = MI_FIRSTSPECIALCHAR != -1 && index >= MI_FIRSTSPECIALCHAR;
        CPedModelInfo* mi = existing != nullptr ? CModelInfo::ResetPedModel(index, name, special)
                                                : CModelInfo::AddPedModel(index, name, special);
        if (mi == nullptr) continue;  // reported by the registry
        mi->m_bSpecial = special;
        mi->m_indexByte = static_cast<uint8_t>(index);
        mi->SetTexDictionary(name, false);
        mi->SetSeasonModel(index, season);
        mi->SetAnimFile(anim[0]);
        mi->SetAnimFile2(anim[1]);
        mi->SetAnimFile3(anim[2]);
        mi->SetAnimFile4(anim[3]);
        mi->SetPedSize(CharacterSizeEnum::GetValue(size));
        mi->SetColModel(CTempColModels::ms_colModelPed1, false);
        mi->m_pedType = PedTypeEnum::GetType(type);
        mi->m_areaFlag = pedFlag != 0 ? 1 : 0;
        mi->m_pStatsProfile = CPedStatsManager::GetPedStatsProfile(stats);
        mi->m_uniqueness = mi->m_uniquenessLoaded = static_cast<int16_t>(shortValue);
        mi->m_timeOfLastUse = 0;
        mi->LoadActionTree(tree, tree2);
        mi->LoadTaskTree(task, task2);
        mi->SetPedName(pedName);
        if (MI_FIRSTPED == -1) MI_FIRSTPED = index;
        if (MI_FIRSTSPECIALCHAR == -1) MI_LASTPED = index;
        CheatSpawnPed::SetupModelIndices();
        MatchModelString(name, mi->m_nameHash, index);
    }
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::Effects() {
    uint32_t n;
    if (!Count(n, 100)) return false;
    for (uint32_t e = 0; e < n; ++e) {
        int32_t index;
        if (!Index(index)) return false;
        // Position, colour and a word passed over.
        if (!Need(32, "effect entry cut short")) return false;
        CVector pos;
        pos.x = F32();
        pos.y = F32();
        pos.z = F32();
        uint8_t colour[4];
        for (uint8_t& c : colour) c = static_cast<uint8_t>(U32());
        Skip(4);
        const char *tex1, *tex2;
        if (!String(tex1, 47) || !String(tex2, 35)) return false;
        // Four values, two bytes, three values, a word passed over, three bytes.
        if (!Need(52, "effect entry cut short")) return false;
        float a[7];
        for (int i = 0; i < 4; ++i) a[i] = F32();
        const uint32_t b1 = U32();
        const uint32_t b2 = U32();
        for (int i = 4; i < 7; ++i) a[i] = F32();
        Skip(4);
        const uint32_t b3 = U32();
        uint32_t b4 = U32();
        const uint32_t b5 = U32();
        if (!kApply) continue;
        CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
        if (mi == nullptr) {
            std::fprintf(stderr, "%s: effect for model %d, which has no description; skipped\n",
                         m_file, index);
            continue;
        }
        C2dEffect* fx = new C2dEffect;
        if (fx == nullptr) {
            std::fprintf(stderr, "%s: no room for another effect (model %d); skipped\n", m_file, index);
            continue;
        }
        fx->m_pos = pos;
        std::memcpy(fx->m_colour, colour, sizeof colour);
        ReadEffectTextures(*fx, tex1, tex2);
        for (int i = 0; i < 7; ++i) fx->m_lightValues[i] = a[i];
        if (b4 & 0x4) b4 &= ~0x2u;
        fx->m_lightBytes[0] = b5 != 0;
        fx->m_lightBytes[1] = static_cast<uint8_t>(b2);
        fx->m_lightBytes[2] = static_cast<uint8_t>(b3);
        fx->m_lightBytes[3] = static_cast<uint8_t>(b1);
        fx->m_lightBytes[4] = static_cast<uint8_t>(b4);
        mi->Add2dEffect(fx);
    }
    return true;
}

template <bool kApply>
bool RecordWalker<kApply>::Walk() {
    while (m_ok && Remaining() > 0) {
        if (!Need(4, "record tag cut short")) return false;
        const uint32_t tag = U32();
        bool ok = true;
        if (tag == formats::modelinfo::kObjects) {
            ok = Objects(false);
        } else if (tag == formats::modelinfo::kTimeObjects) {
            ok = Objects(true);
        } else if (tag == formats::modelinfo::kWeapons) {
            ok = Weapons();
        } else if (tag == formats::modelinfo::kCash || tag == formats::modelinfo::kSecondary || tag == formats::modelinfo::kItems) {
            ok = Simple(tag);
        } else if (tag == formats::modelinfo::kAccessories) {
            ok = Accessories(false);
        } else if (tag == formats::modelinfo::kVehicles) {
            ok = Vehicles();
        } else if (tag == formats::modelinfo::kPeds) {
            ok = Peds();
        } else if (tag == formats::modelinfo::kEffects) {
            ok = Effects();
        } else if (tag == formats::modelinfo::kPropAnims) {
            ok = PAnims();
        } else if (tag == formats::modelinfo::kClothes) {
            ok = Accessories(true);
        } else if (tag == formats::modelinfo::kPath) {
            ok = Need(4, "record cut short");
            if (ok) Skip(4);
        }
        if (!ok) return false;
        if (!Need(8, "record cut short")) return false;
        const int32_t first = S32();
        const int32_t last = S32();
        if (kApply && first != -1) {
            // Both are cut to 16 bits; the count is worked out without overflow.
            const uint32_t count = static_cast<uint32_t>(last) - static_cast<uint32_t>(first) + 1u;
            CStreaming::NewStreamingInfoBlock(static_cast<unsigned short>(first), static_cast<unsigned short>(count));
        }
    }
    return m_ok;
}

}  // namespace

namespace {
constexpr int kUniqueRanges[][2] = {{641, 1744},   {1776, 1815},   {3565, 9139}, {9201, 9600},
                                    {10296, 10449}, {10621, 10840}, {10901, 11999}};

// The ranges as one bit per model index, looked up once per model.
struct UniqueBits {
    uint64_t words[(kNumModelInfos + 63) / 64] = {};
    constexpr UniqueBits() {
        for (const auto& r : kUniqueRanges) {
            for (int i = r[0]; i <= r[1]; ++i) words[i / 64] |= uint64_t{1} << (i % 64);
        }
    }
};
constexpr UniqueBits kUniqueBits;
static_assert(kUniqueRanges[6][1] < kNumModelInfos);
}  // namespace

bool IsModelUnique(int index) {
    if (index < 0 || index >= kNumModelInfos) return false;
    return (kUniqueBits.words[index / 64] >> (index % 64) & 1) != 0;
}

void SetModelInfoFlags(CSimpleModelInfo* model, unsigned int flags) {
    if (model == nullptr) return;
    model->SetWetRoadReflection(flags & 0x1);
    model->SetDontFade(flags & 0x2);
    model->SetDrawLast(flags & 0xC);
    model->SetDrawAdditive(flags & 0x8);
    model->m_flags &= ~CSimpleModelInfo::FLAG_UNIQUE;
    model->SetDontWriteZBuffer(flags & 0x40);
    model->SetDontCastShadowsOn(flags & 0x80);
    model->SetIsGeneric(flags & 0x100);
    model->SetIsCodeGlass(flags & 0x200);
    model->SetIsArtistGlass(flags & 0x400);
    model->SetDrawFirst(flags & 0x10);
    model->SetPedAvoid(flags & 0x1000);
    model->SetAlphaTest(flags & 0x2000);
    model->SetNoCamCol(flags & 0x4000);
    model->SetCamSphereCol(flags & 0x10000);
    model->SetStreamedBasedOnSpeed(flags & 0x20000);
    model->SetDualAlphaPass(flags & 0x40000);
}

bool CFileLoader::LoadBinObjectTypes(const uint8_t* data, uint32_t length, const char* file) {
    // Kept from member to member so that its room is allocated once.
    thread_local SpanList spans;
    spans.size = 0;
    if (!RecordWalker<false>(data, length, file, spans).Walk()) return false;
    return RecordWalker<true>(data, length, file, spans).Walk();
}

bool CFileLoader::LoadBinObjectTypes(char* data, int length) {
    if (length < 0) return false;
    return LoadBinObjectTypes(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(length),
                              "model information");
}
