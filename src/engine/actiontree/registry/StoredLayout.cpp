/*
 * Moves values between big-endian stored bytes and the fields of tracks and conditions, guided by
 * a layout and its chain of bases. ReadStoredImage fills a whole object, and ApplyStoredBytes
 * writes one byte range over it. PlanStoredBytes decodes such a range once into fills that
 * ApplyStoredFill can set on objects later. Scalars end in SetScalar and pointer words in
 * SetPointer, which needs the sites to resolve a nonzero word.
 */
#include "engine/actiontree/registry/StoredLayout.h"

#include <cstring>

#include "engine/actiontree/ActionTreeName.h"
#include "base/ByteReader.h"

namespace {

// The host value of a scalar field as its stored big-endian bytes.
void EncodeScalar(StoredType type, const void* member, uint8_t out[4]) {
    uint32_t v = 0;
    switch (type) {
        case StoredType::U8: v = *static_cast<const uint8_t*>(member); break;
        // Casting to the unsigned type of the same width first keeps the sign from spreading into
        // the upper bytes.
        case StoredType::S8: v = static_cast<uint8_t>(*static_cast<const int8_t*>(member)); break;
        case StoredType::U16: v = *static_cast<const uint16_t*>(member); break;
        case StoredType::S16: v = static_cast<uint16_t>(*static_cast<const int16_t*>(member)); break;
        case StoredType::U32: v = *static_cast<const uint32_t*>(member); break;
        case StoredType::S32: v = static_cast<uint32_t>(*static_cast<const int32_t*>(member)); break;
        // Copies the bits, since an assignment would convert the number to an integer.
        case StoredType::F32: std::memcpy(&v, member, 4); break;
        case StoredType::Name: v = static_cast<const ActionTreeName*>(member)->m_Value; break;
        default: break;
    }
    uint32_t size = StoredTypeSize(type);
    // Writes the high byte first whatever the host's byte order: an S16 of -2 is 0xFFFE here and
    // becomes FF FE.
    for (uint32_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(v >> (8 * (size - 1 - i)));
}

// A scalar field from its stored bytes as a big-endian number.
void SetScalar(StoredType type, void* member, uint32_t v) {
    switch (type) {
        case StoredType::U8: *static_cast<uint8_t*>(member) = static_cast<uint8_t>(v); break;
        case StoredType::S8: *static_cast<int8_t*>(member) = static_cast<int8_t>(v); break;
        case StoredType::U16: *static_cast<uint16_t*>(member) = static_cast<uint16_t>(v); break;
        case StoredType::S16: *static_cast<int16_t*>(member) = static_cast<int16_t>(v); break;
        case StoredType::U32: *static_cast<uint32_t*>(member) = v; break;
        case StoredType::S32: *static_cast<int32_t*>(member) = static_cast<int32_t>(v); break;
        case StoredType::F32: std::memcpy(member, &v, 4); break;
        case StoredType::Name: static_cast<ActionTreeName*>(member)->m_Value = v; break;
        default: break;
    }
}

void DecodeScalar(StoredType type, void* member, const uint8_t in[4]) {
    uint32_t size = StoredTypeSize(type);
    uint32_t v = 0;
    // The inverse of EncodeScalar: the bytes 01 02 become 0x0102.
    for (uint32_t i = 0; i < size; ++i) v = (v << 8) | in[i];
    SetScalar(type, member, v);
}

bool SetPointer(const StoredField& field, TrackOrCondition* object, uint32_t word,
                uint32_t keptOffset, const StoredSites* sites) {
    void* member = field.m_pMember(object);
    if (field.m_Type == StoredType::String) {
        const char* text = nullptr;
        // The sites are asked even for word 0, but their refusal counts only for a nonzero word.
        // Without sites, word 0 sets a null text.
        if (!(sites && sites->ResolveText(keptOffset, word, &text)) && word != 0) return false;
        static_cast<ActionTreeString*>(member)->SetString(text);
        return true;
    }
    ConditionGroup* group = nullptr;
    if (!(sites && sites->ResolveGroup(keptOffset, word, &group)) && word != 0) return false;
    *static_cast<ConditionGroup**>(member) = group;
    return true;
}

}  // namespace

// Writes the fields touched by the range from offset to offset + size. On false, fields handled
// before the failing one keep their new values, so the object may be partly changed.
bool ApplyStoredBytes(const StoredLayout& layout, TrackOrCondition* object, uint32_t offset,
                      const uint8_t* bytes, uint32_t size, uint32_t keptOffset,
                      const StoredSites* sites) {
    if (offset + size > layout.m_StoredSize) return false;
    uint32_t end = offset + size;
    for (const StoredLayout* l = &layout; l != nullptr; l = l->m_pBase) {
        for (uint32_t i = 0; i < l->m_FieldCount; ++i) {
            const StoredField& f = l->m_pFields[i];
            uint32_t fsize = StoredTypeSize(f.m_Type);
            uint32_t fend = f.m_Offset + fsize;
            // Both ranges exclude their end, so a field that merely touches the written range is
            // left out.
            if (fend <= offset || f.m_Offset >= end) continue;
            if (StoredTypeIsPointer(f.m_Type)) {
                // A pointer word is only ever written whole.
                if (f.m_Offset < offset || fend > end) return false;
                // The same distance serves twice: it finds the word in bytes and gives its place
                // in the kept data, by which the sites look it up.
                uint32_t at = f.m_Offset - offset;
                if (!SetPointer(f, object, ByteReader::BE32(bytes + at), keptOffset + at, sites)) return false;
                continue;
            }
            void* member = f.m_pMember(object);
            // The common entry names the whole field: read it as it stands.
            if (f.m_Offset >= offset && fend <= end) {
                DecodeScalar(f.m_Type, member, bytes + (f.m_Offset - offset));
                // Fields do not overlap, so an entry of exactly this field
                // has nothing more to write.
                if (f.m_Offset == offset && fend == end) return true;
                continue;
            }
            // Overlay the covered bytes on the field's current stored form,
            // so that a partial write changes only the bytes it names.
            uint8_t image[4] = {};
            EncodeScalar(f.m_Type, member, image);
            uint32_t from = f.m_Offset > offset ? f.m_Offset : offset;
            uint32_t to = fend < end ? fend : end;
            // Take a U32 field at 12 holding 0x11223344 and the bytes AA BB written at 14. Then
            // from is 14 and to is 16, so the bytes land at image + 2 and the field becomes
            // 0x1122AABB.
            std::memcpy(image + (from - f.m_Offset), bytes + (from - offset), to - from);
            DecodeScalar(f.m_Type, member, image);
        }
    }
    // Also reached when no field was touched: bytes that fall between or behind the described
    // fields are accepted and ignored.
    return true;
}

// Does the decoding of ApplyStoredBytes without an object. On false, out may already hold fills
// from this call; they cover only part of the record, which has to be applied whole by
// ApplyStoredBytes instead.
bool PlanStoredBytes(const StoredLayout& layout, uint32_t offset, const uint8_t* bytes, uint32_t size,
                     std::vector<StoredFill>* out) {
    if (offset + size > layout.m_StoredSize) return false;
    const uint32_t end = offset + size;
    for (const StoredLayout* l = &layout; l != nullptr; l = l->m_pBase) {
        for (uint32_t i = 0; i < l->m_FieldCount; ++i) {
            const StoredField& f = l->m_pFields[i];
            const uint32_t fend = f.m_Offset + StoredTypeSize(f.m_Type);
            if (fend <= offset || f.m_Offset >= end) continue;
            // Pointer words and partial writes depend on the object or the
            // sites: those records are applied as they stand.
            if (StoredTypeIsPointer(f.m_Type) || f.m_Offset < offset || fend > end) return false;
            uint32_t v = 0;
            for (uint32_t b = f.m_Offset - offset; b < fend - offset; ++b) v = (v << 8) | bytes[b];
            // The fill points at the field entry rather than copying it, so the layout's field
            // table must outlive the fill.
            out->push_back(StoredFill{&f, v});
            // As in ApplyStoredBytes: an entry of exactly this field writes
            // no other.
            if (f.m_Offset == offset && fend == end) return true;
        }
    }
    return true;
}

void ApplyStoredFill(const StoredFill& fill, TrackOrCondition* object) {
    // The bits are narrowed to the field's type only here, the same way as in a direct write. The
    // object must be of the class whose layout the fill was planned with.
    SetScalar(fill.m_pField->m_Type, fill.m_pField->m_pMember(object), fill.m_Bits);
}

bool ReadStoredImage(const StoredLayout& layout, TrackOrCondition* object, const uint8_t* kept, uint32_t keptSize,
                     uint32_t image, uint32_t available, const StoredSites* sites) {
    for (const StoredLayout* l = &layout; l != nullptr; l = l->m_pBase) {
        for (uint32_t i = 0; i < l->m_FieldCount; ++i) {
            const StoredField& f = l->m_pFields[i];
            formats::CatFieldValue value;
            // Each field is read on its own, and the first one that cannot be read ends the load,
            // leaving earlier fields already set.
            if (!formats::ReadCatImageField(kept, keptSize, image, available, {f.m_Offset, f.m_Type}, value))
                return false;
            if (StoredTypeIsPointer(f.m_Type)) {
                // The reader reports where the word lies in the kept data, because the sites
                // resolve a pointer by that place as well as by its value.
                if (!SetPointer(f, object, value.bits, value.keptOffset, sites)) return false;
            } else {
                SetScalar(f.m_Type, f.m_pMember(object), value.bits);
            }
        }
    }
    return true;
}
