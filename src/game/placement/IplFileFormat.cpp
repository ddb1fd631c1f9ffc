/*
 * Pulls a binary placement file through two nested readers and hands what it decodes to virtual
 * callbacks. IplLoader::Read takes the header and section count, then gives each section to a
 * SectionLoader, whose Read takes a tag, an element count and the elements. Both share the IplDef
 * slot record: when the time slice ends inside an instance section, the inner reader stores tag,
 * element index and byte offset there, and the outer one stores the section index. The next call
 * must find the stream at that offset. An error is told from an interruption by m_bFailed, as both
 * return false.
 */
#include "game/placement/IplFileFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "game/world/InStream.h"
#include "game/placement/IplDef.h"

namespace IplFileFormat {

namespace {

// Big-endian fields from the stream; once a read fails every later one
// yields 0 and ok() stays false.
class Fields {
public:
    // The stream is borrowed, so it must outlive this object. No position is kept here, which lets
    // direct reads on the same stream, such as ReadRecord, be mixed freely with these field reads.
    explicit Fields(InStream* s) : m_s(s) {}
    bool Ok() const { return !m_s->IsFailed(); }
    uint32_t U32() {
        // The bytes are joined by shifts, so the result does not depend on the machine's byte
        // order: 00 00 01 02 gives 0x0102, which is 258. The casts come before the shifts because
        // b[0] << 24 on a promoted int could reach the sign bit.
        uint8_t b[4] = {};
        if (!m_s->read(b, 4)) return 0;
        return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
               (static_cast<uint32_t>(b[2]) << 8) | b[3];
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    float F32() {
        uint32_t bits = U32();
        float f;
        // The bits are copied rather than converted: 3F 80 00 00 in the file becomes 0x3F800000
        // and so 1.0f. Nothing here rejects NaN or infinity; for instance records that is left to
        // the fault check behind Placeable.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // One length byte and that many characters into a 256-byte buffer.
    int str(char (&buffer)[256]) {
        // The length is a single byte, so n is at most 255 and the terminator at buffer[n] stays
        // inside the 256 bytes. A failed read turns into an empty, terminated string of length 0,
        // so callers may read several fields and test Ok() once afterwards.
        uint8_t n = 0;
        if (!m_s->read(&n, 1)) n = 0;
        if (n != 0 && !m_s->read(buffer, n)) n = 0;
        buffer[n] = '\0';
        return n;
    }
    bool Bytes(void* destination, int n) { return m_s->read(destination, n); }
    void Skip(int n) {
        uint8_t scratch[64];
        // Reads and discards in pieces of up to 64 bytes: 150 goes as 64, 64 and 22. The Ok() test
        // ends the loop on a short file, and the caller sees the failure through Ok().
        while (n > 0 && Ok()) {
            int k = n < 64 ? n : 64;
            m_s->read(scratch, k);
            n -= k;
        }
    }
    // Whether count elements of at least minSize bytes can still follow.
    bool Fits(uint32_t count, uint32_t minSize) const {
        // Both sides are compared in 64 bits, so a huge count cannot wrap: 0xFFFFFFFF elements of
        // 28 bytes stay a number far beyond any int-sized file and are refused. Callers use this
        // before announcing a count, so that a callback does not reserve room for elements the
        // file cannot hold.
        int64_t left = static_cast<int64_t>(m_s->GetSize()) - m_s->GetOffset();
        return left >= 0 && static_cast<uint64_t>(count) * minSize <= static_cast<uint64_t>(left);
    }

private:
    InStream* m_s;
};

// The fixed-size records are taken in one piece (in place when the stream
// is over memory) and their fields decoded at fixed offsets; null when the
// record is cut short.
template <size_t N>
const uint8_t* ReadRecord(InStream* stream, uint8_t (&scratch)[N]) {
    // The memory case returns a pointer into the stream's own data and leaves scratch untouched,
    // so the result must be used while both the stream's buffer and the caller's scratch are
    // alive.
    if (stream->IsMemory()) return stream->ReadInPlace(static_cast<int>(N));
    return stream->read(scratch, static_cast<int>(N)) ? scratch : nullptr;
}

bool ReadObject(InStream* stream, ObjectInstanceFileObject& o) {
    uint8_t scratch[kObjectInstanceSize];
    const uint8_t* raw = ReadRecord(stream, scratch);
    if (raw == nullptr) return false;
    formats::DecodeObjectInstance(raw, o);
    return true;
}

bool ReadProjectile(InStream* stream, ProjectileInstanceFileObject& o) {
    uint8_t scratch[kProjectileInstanceSize];
    const uint8_t* raw = ReadRecord(stream, scratch);
    if (raw == nullptr) return false;
    formats::DecodeProjectileInstance(raw, o);
    return true;
}

// Whether a record may be placed; if not, says why and that it is skipped.
bool Placeable(const char* fileName, const char* kind, uint32_t index, const char* fault) {
    // A fault is a text naming what is wrong, and null means the record is good. A skipped record
    // has already been consumed and still counts towards the index, so the numbers in the messages
    // match positions in the file.
    if (fault == nullptr) return true;
    std::fprintf(stderr, "%s: %s %u has %s; skipped\n", fileName, kind, index, fault);
    return false;
}

bool IsWorldData(Tag tag) {
    // These six tags are read only when the slot's worldDataEnabled is set. The last branch of the
    // world data chain in SectionLoader::Read relies on this list: a tag added here without a
    // branch there would be parsed as a rail.
    return tag == kPerm || tag == kTrig || tag == kPont || tag == kPthx || tag == kPois || tag == kRail;
}

}  // namespace

// Reads one section and returns true once it is finished. On a fresh section Begin(tag) comes
// first, then the array's Begin, a Begin and End around each element, the array's End and finally
// End(). An error or an interruption leaves without the closing calls, so a callback object must
// cope with a Begin that has no End.
bool SectionLoader::Read(InStream* stream) {
    IplDef fresh;
    IplDef& slot = m_pSlot != nullptr ? *m_pSlot : fresh;
    Fields f(stream);
    // Always returns false so that an error path can be written as one return statement. It clears
    // the tag, element and offset parts of the resume state; the section index and count belong to
    // IplLoader::Read, which clears them when it sees m_bFailed.
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s: %s at byte %d; the rest of the file is not loaded\n", m_pFileName,
                     what, stream->GetOffset());
        m_bFailed = true;
        slot.resumeTag = 0;
        slot.resumeElementIndex = slot.resumeElementCount = slot.resumeOffset = 0;
        return false;
    };
    Tag tag;
    // A nonzero resumeTag means an earlier call consumed the tag and count and reported Begin and
    // the array's Begin. The stream then stands on an element, so reading a tag here would take
    // instance data for one, and neither Begin is repeated.
    if (slot.resumeTag == 0) {
        tag = f.U32();
        if (!f.Ok()) return fail("section tag cut short");
        Begin(tag);
    } else {
        tag = slot.resumeTag;
    }

    if (tag == kInst || tag == kProj) {
        const bool inst = tag == kInst;
        const uint32_t size = inst ? kObjectInstanceSize : kProjectileInstanceSize;
        uint32_t count;
        uint32_t index;
        // An interrupted section always has a nonzero count, since the slice is tested only after
        // an element has been taken. The saved count was checked against the file on the first
        // call and is not checked again.
        if (slot.resumeElementCount != 0) {
            count = static_cast<uint32_t>(slot.resumeElementCount);
            index = static_cast<uint32_t>(slot.resumeElementIndex);
        } else {
            count = f.U32();
            if (!f.Ok() || !f.Fits(count, size)) return fail("instance count beyond the file");
            if (inst) {
                BeginObjectInstancesArray(count);
            } else {
                BeginProjectileInstancesArray(count);
            }
            index = 0;
        }
        const uint32_t started = m_bTimeSliced ? CTimer::GetCurrentTimeInMilleseconds() : 0;
        // Over memory the rest of the array is taken in place at once (the
        // count was checked against the file); the stream is set back to
        // the next element should the slice end first.
        const int first = stream->GetOffset();
        // Kept with first to work out the stream position later. Both describe where this call
        // began, which after a resume is not the start of the array.
        const uint32_t firstIndex = index;
        const uint8_t* raw = nullptr;
        if (stream->IsMemory() && index < count) {
            // The product is formed in 64 bits, and a size above INT32_MAX leaves raw null, which
            // ends in the failure below. A null raw after this block therefore means that the
            // stream is not over memory or that no elements are left, and the loops read record by
            // record.
            const uint64_t bytes = uint64_t{count - index} * size;
            if (bytes <= static_cast<uint64_t>(INT32_MAX)) raw = stream->ReadInPlace(static_cast<int>(bytes));
            if (raw == nullptr) return fail(inst ? "object instance cut short" : "projectile instance cut short");
        }
        if (raw != nullptr && inst && !m_bTimeSliced) {
            // The usual case, a whole array of objects at once, in a loop of
            // its own.
            for (; index < count; ++index) {
                ObjectInstanceFileObject o;
                formats::DecodeObjectInstance(raw, o);
                raw += kObjectInstanceSize;
                // The pointer has already moved past the record, so skipping it keeps raw in step
                // with index. The same order is kept in the general loop below.
                if (!Placeable(m_pFileName, "object instance", index, formats::ObjectInstanceFault(o))) continue;
                ObjectInstanceLoader* loader = BeginObjectInstancesElement(static_cast<int>(index));
                if (loader != nullptr) loader->Create(&o);
                EndObjectInstancesElement(static_cast<int>(index), loader);
            }
        }
        // Handles projectiles, time-sliced reads and streams that are not over memory. After the
        // fast loop index equals count, so this one does nothing.
        for (; index < count;) {
            if (inst) {
                ObjectInstanceFileObject o;
                if (raw != nullptr) {
                    formats::DecodeObjectInstance(raw, o);
                    raw += kObjectInstanceSize;
                } else if (!ReadObject(stream, o)) {
                    return fail("object instance cut short");
                }
                if (Placeable(m_pFileName, "object instance", index, formats::ObjectInstanceFault(o))) {
                    ObjectInstanceLoader* loader = BeginObjectInstancesElement(static_cast<int>(index));
                    if (loader != nullptr) loader->Create(&o);
                    EndObjectInstancesElement(static_cast<int>(index), loader);
                }
            } else {
                ProjectileInstanceFileObject o;
                if (raw != nullptr) {
                    formats::DecodeProjectileInstance(raw, o);
                    raw += kProjectileInstanceSize;
                } else if (!ReadProjectile(stream, o)) {
                    return fail("projectile instance cut short");
                }
                if (Placeable(m_pFileName, "projectile instance", index, formats::ProjectileInstanceFault(o))) {
                    ProjectileInstanceLoader* loader = BeginProjectileInstancesElement(static_cast<int>(index));
                    if (loader != nullptr) loader->Create(&o);
                    EndProjectileInstancesElement(static_cast<int>(index), loader);
                }
            }
            ++index;
            // The clock is tested after the element, so each call gets through at least one and a
            // slow frame cannot stall the file. The test is strict: 8 ms elapsed goes on, 9 ms
            // stops. If the last element overran, index equals count is saved, and the next call
            // takes no elements and just closes the section.
            if (m_bTimeSliced && CTimer::GetCurrentTimeInMilleseconds() - started > kTimeSliceMs) {
                // The in-place read moved the stream past the whole array, so it is set back to
                // the first element not yet taken. If this call began at element 100 and stops
                // with index 140, the offset is first plus 40 records. Without this the saved
                // offset would point behind the array and the rest would be lost.
                if (raw != nullptr) stream->SetOffset(first + static_cast<int>((index - firstIndex) * size));
                slot.resumeTag = tag;
                slot.resumeElementIndex = static_cast<int32_t>(index);
                slot.resumeElementCount = static_cast<int32_t>(count);
                slot.resumeOffset = stream->GetOffset();
                return false;
            }
        }
        // Cleared before the End callbacks, so that the next section starts by reading its own tag
        // instead of going on with this one.
        slot.resumeTag = 0;
        slot.resumeElementIndex = slot.resumeElementCount = slot.resumeOffset = 0;
        if (inst) {
            EndObjectInstancesArray();
        } else {
            EndProjectileInstancesArray();
        }
        End();
        return true;
    }

    // One buffer serves the names of successive elements and is overwritten by each. A callback
    // that wants to keep a name must copy it.
    char name[256];
    if (tag == kSpec) {
        const uint32_t count = f.U32();
        if (!f.Ok() || !f.Fits(count, kSpecObjectInstanceSize)) return fail("special instance count beyond the file");
        BeginSpecObjectInstancesArray(count);
        for (uint32_t i = 0; i < count; ++i) {
            SpecObjectInstanceFileObject o;
            // The record is a plain object instance followed by two more integers. Reading those
            // before the fault check keeps the stream on the next record when this one is skipped.
            ReadObject(stream, o);
            o.persistentKey = f.U32();
            o.persistentId = f.S32();
            if (!f.Ok()) return fail("special instance cut short");
            if (!Placeable(m_pFileName, "special instance", i, formats::ObjectInstanceFault(o))) continue;
            // Special instances borrow the element loader of plain object instances but are handed
            // over through CreateSpec and closed with EndSpecObjectInstancesElement. A subclass
            // has to expect BeginObjectInstancesElement inside either kind of array.
            ObjectInstanceLoader* loader = BeginObjectInstancesElement(static_cast<int>(i));
            if (loader != nullptr) loader->CreateSpec(&o);
            EndSpecObjectInstancesElement(static_cast<int>(i), loader);
        }
        EndSpecObjectInstancesArray();
    } else if (tag == kOccl) {
        const uint32_t count = f.U32();
        // 28 is the exact element size, seven floats of 4 bytes. The element is read whether or
        // not a loader was returned, since the next one starts right behind it.
        if (!f.Ok() || !f.Fits(count, 28)) return fail("occlusion count beyond the file");
        BeginOcclusionVolumesArray(count);
        for (uint32_t i = 0; i < count; ++i) {
            OcclusionVolumeLoader* l = BeginOcclusionVolumesElement(static_cast<int>(i));
            float v[7];
            for (float& x : v) x = f.F32();
            if (!f.Ok()) return fail("occlusion volume cut short");
            if (l != nullptr) {
                l->Begin();
                l->SetPosn(v[0], v[1], v[2]);
                l->End(v[3], v[4], v[5], v[6]);
            }
            EndOcclusionVolumesElement(static_cast<int>(i), l);
        }
        EndOcclusionVolumesArray();
    } else if (tag == kProp) {
        const uint32_t count = f.U32();
        // A prop may be as short as its length byte, when the name is empty, so 1 is the smallest
        // size that may be assumed.
        if (!f.Ok() || !f.Fits(count, 1)) return fail("prop count beyond the file");
        BeginPropsArray(count);
        for (uint32_t i = 0; i < count; ++i) {
            PropLoader* l = BeginPropsElement(static_cast<int>(i));
            int n = f.str(name);
            if (!f.Ok()) return fail("prop cut short");
            if (l != nullptr) {
                l->Begin(name, n);
                l->End();
            }
            EndPropsElement(static_cast<int>(i), l);
        }
        EndPropsArray();
    } else if (IsWorldData(tag) && slot.worldDataEnabled != 0) {
        const uint32_t count = f.U32();
        // 9 is the smallest element among the six kinds: a length byte with an empty name and two
        // integers, as in a rail or a point-of-interest list without points. Larger kinds are
        // caught by their own checks while reading.
        if (!f.Ok() || !f.Fits(count, 9)) return fail("world data count beyond the file");
        if (tag == kPerm) {
            BeginPerimetersArray(count);
            for (uint32_t i = 0; i < count; ++i) {
                PerimeterLoader* l = BeginPerimetersElement(static_cast<int>(i));
                int n = f.str(name);
                uint32_t unused = f.U32();
                float first = f.F32();
                float second = f.F32();
                uint32_t values = f.U32();
                // The inner count gets its own check, because the outer one only covered the
                // smallest possible element. It comes before the count is passed to the loader.
                if (!f.Ok() || !f.Fits(values, 4)) return fail("perimeter cut short");
                if (l != nullptr) {
                    l->Begin(name, n, unused, first, second, values);
                    l->BeginPointsArray(values);
                }
                for (uint32_t k = 0; k < values; ++k) {
                    float v = f.F32();
                    if (l != nullptr) l->SetPointsElement(static_cast<int>(k), v);
                }
                if (l != nullptr) {
                    l->EndPointsArray();
                    l->End();
                }
                EndPerimetersElement(static_cast<int>(i), l);
            }
            EndPerimetersArray();
        } else if (tag == kTrig) {
            BeginTriggersArray(count);
            for (uint32_t i = 0; i < count; ++i) {
                TriggerLoader* l = BeginTriggersElement(static_cast<int>(i));
                int n = f.str(name);
                uint32_t area = f.U32();
                // The floats are, in file order, position (0 to 2), rotation (3 to 5), yaw,
                // height, the two flags stored as floats, and the ambient triple (10 to 12). The
                // set calls below depend on these indices.
                float v[13];
                for (float& x : v) x = f.F32();
                uint32_t k[5];
                for (uint32_t& x : k) x = f.U32();
                if (!f.Ok()) return fail("trigger cut short");
                if (l != nullptr) {
                    l->Begin(name, n, area);
                    l->SetPosn(v[0], v[1], v[2]);
                    l->SetYawpitchroll(v[3], v[4], v[5]);
                    l->SetYaw(v[6]);
                    l->SetZheight(v[7]);
                    l->SetIsMissionSpecific(v[8]);
                    l->SetIsLocked(v[9]);
                    l->SetAmbient(v[10], v[11], v[12]);
                    l->End(k[0], k[1], k[2], k[3], k[4]);
                }
                EndTriggersElement(static_cast<int>(i), l);
            }
            EndTriggersArray();
        } else if (tag == kPont) {
            BeginPointsArray(count);
            for (uint32_t i = 0; i < count; ++i) {
                PointLoader* l = BeginPointsElement(static_cast<int>(i));
                // Each string needs a buffer of its own, since End receives them together after
                // the whole element has been read.
                char text[256], pickup[256], emitter[256], text2[256], attributes[256];
                int n = f.str(name);
                uint32_t area = f.U32();
                float v[7];
                for (float& x : v) x = f.F32();
                int nText = f.str(text);
                int nPickup = f.str(pickup);
                int nEmitter = f.str(emitter);
                uint32_t k[6];
                for (uint32_t& x : k) x = f.U32();
                int nText2 = f.str(text2);
                int nAttributes = f.str(attributes);
                if (!f.Ok()) return fail("point cut short");
                if (l != nullptr) {
                    l->Begin(name, n, area);
                    l->SetPosn(v[0], v[1], v[2]);
                    l->SetYawpitchroll(v[3], v[4], v[5]);
                    l->End(v[6], text, nText, pickup, nPickup, emitter, nEmitter, k[0], k[1], k[2], k[3],
                           k[4], k[5], text2, nText2, attributes, nAttributes);
                }
                EndPointsElement(static_cast<int>(i), l);
            }
            EndPointsArray();
        } else if (tag == kPthx) {
            BeginPathsArray(count);
            for (uint32_t i = 0; i < count; ++i) {
                PathLoader* l = BeginPathsElement(static_cast<int>(i));
                int n = f.str(name);
                uint32_t first = f.U32();
                uint32_t second = f.U32();
                uint32_t points = f.U32();
                // A path point is 36 bytes: seven floats and two integers.
                if (!f.Ok() || !f.Fits(points, 36)) return fail("path cut short");
                if (l != nullptr) {
                    l->Begin(name, n, first, second, points);
                    l->BeginPointsArray(points);
                }
                for (uint32_t p = 0; p < points; ++p) {
                    // A null path loader or a null point loader only suppresses the callbacks; the
                    // point's bytes are consumed either way.
                    PathPointsLoader* pl = l != nullptr ? l->BeginPointsElement(static_cast<int>(p)) : nullptr;
                    float v[7];
                    for (float& x : v) x = f.F32();
                    uint32_t integer = f.U32();
                    uint32_t unused = f.U32();
                    if (!f.Ok()) return fail("path point cut short");
                    if (pl != nullptr) {
                        pl->Begin();
                        pl->SetPosn(v[0], v[1], v[2]);
                        pl->SetYawpitchroll(v[3], v[4], v[5]);
                        pl->End(v[6], integer, unused);
                    }
                    if (l != nullptr) l->EndPointsElement(static_cast<int>(p), pl);
                }
                if (l != nullptr) {
                    l->EndPointsArray();
                    l->End();
                }
                EndPathsElement(static_cast<int>(i), l);
            }
            EndPathsArray();
        } else if (tag == kPois) {
            BeginPoisArray(count);
            for (uint32_t i = 0; i < count; ++i) {
                PoiLoader* l = BeginPoisElement(static_cast<int>(i));
                int n = f.str(name);
                uint32_t value = f.U32();
                uint32_t points = f.U32();
                // 88 is a point with its four strings empty: 4 length bytes, 4 for the type value,
                // 24 for six floats, 44 for eleven integers, 4 for a float and 8 for the last two
                // integers.
                if (!f.Ok() || !f.Fits(points, 88)) return fail("point-of-interest list cut short");
                if (l != nullptr) {
                    l->Begin(name, n, value, points);
                    l->BeginPointsArray(points);
                }
                for (uint32_t p = 0; p < points; ++p) {
                    PoiPointsLoader* pl = l != nullptr ? l->BeginPointsElement(static_cast<int>(p)) : nullptr;
                    char gender[256], pname[256], type[256], pedType[256];
                    int nGender = f.str(gender);
                    int nName = f.str(pname);
                    int nType = f.str(type);
                    int nPed = f.str(pedType);
                    uint32_t typeValue = f.U32();
                    float v[6];
                    for (float& x : v) x = f.F32();
                    uint32_t values[11];
                    for (uint32_t& x : values) x = f.U32();
                    float fv = f.F32();
                    uint32_t v12 = f.U32();
                    uint32_t v13 = f.U32();
                    if (!f.Ok()) return fail("point of interest cut short");
                    if (pl != nullptr) {
                        pl->Begin(gender, nGender, pname, nName, type, nType, pedType, nPed, typeValue);
                        pl->SetPosn(v[0], v[1], v[2]);
                        pl->SetYawpitchroll(v[3], v[4], v[5]);
                        pl->End(values, fv, v12, v13);
                    }
                    if (l != nullptr) l->EndPointsElement(static_cast<int>(p), pl);
                }
                if (l != nullptr) {
                    l->EndPointsArray();
                    l->End();
                }
                EndPoisElement(static_cast<int>(i), l);
            }
            EndPoisArray();
        } else {  // rail
            BeginRailsArray(count);
            for (uint32_t i = 0; i < count; ++i) {
                RailLoader* l = BeginRailsElement(static_cast<int>(i));
                int n = f.str(name);
                uint32_t area = f.U32();
                uint32_t points = f.U32();
                if (!f.Ok() || !f.Fits(points, 12)) return fail("rail cut short");
                if (l != nullptr) {
                    l->Begin(name, n, area, points);
                    l->BeginPointsArray(points);
                }
                for (uint32_t p = 0; p < points; ++p) {
                    // The three reads are separate declarators, so they run in the order x, y, z.
                    // As arguments of one call their order would not be fixed.
                    float x = f.F32(), y = f.F32(), z = f.F32();
                    if (l != nullptr) l->SetPointsElement(static_cast<int>(p), x, y, z);
                }
                if (!f.Ok()) return fail("rail cut short");
                if (l != nullptr) {
                    l->EndPointsArray();
                    l->End();
                }
                EndRailsElement(static_cast<int>(i), l);
            }
            EndRailsArray();
        }
    }
    // Unknown tags and world data that is not enabled: nothing more is read.
    End();
    return true;
}

// Returns true when the sections are finished. After an interruption a second call re-enters at
// the stored section, and Begin and BeginSectionsArray are not reported again, though
// BeginSectionsElement is called once more for the section that was cut.
bool IplLoader::Read(InStream* stream) {
    IplDef fresh;
    IplDef& slot = m_pSlot != nullptr ? *m_pSlot : fresh;
    m_bFailed = false;
    uint32_t count;
    uint32_t first;
    // Both fields must be zero for a fresh start. The caller has to place the stream to match: at
    // the beginning for a fresh read, at the slot's resume offset otherwise.
    if (slot.resumeTag == 0 && slot.resumeSectionCount == 0) {
        Fields f(stream);
        f.Skip(static_cast<int>(formats::kPlacementHeaderSize));
        count = f.U32();
        if (!f.Ok()) {
            std::fprintf(stderr, "%s: header cut short; not loaded\n", m_pFileName);
            m_bFailed = true;
            return false;
        }
        Begin();
        BeginSectionsArray(count);
        first = 0;
    } else {
        first = static_cast<uint32_t>(slot.resumeSectionIndex);
        count = static_cast<uint32_t>(slot.resumeSectionCount);
    }
    for (uint32_t i = first; i < count; ++i) {
        SectionLoader* loader = BeginSectionsElement(static_cast<int>(i));
        // A null section loader does not mean the section can be left unread, because its length
        // is not stored up front. The base class with its empty callbacks parses it, so the stream
        // reaches the next section.
        SectionLoader passOver;
        SectionLoader* reader = loader != nullptr ? loader : &passOver;
        reader->m_pSlot = &slot;
        // Slicing needs both conditions: the loader is not marked untimed and the slot does not
        // ask for a whole load.
        reader->m_bTimeSliced = !m_bUntimed && slot.loadWholeNext == 0;
        reader->m_pFileName = m_pFileName;
        if (!reader->Read(stream)) {
            if (reader->m_bFailed) {
                m_bFailed = true;
                slot.resumeSectionIndex = slot.resumeSectionCount = 0;
                return false;
            }
            // Index i is stored, not i + 1, because this section is unfinished. Stopping in
            // section 2 of 5 makes the next call start at 2 with a count of 5, without reading the
            // header.
            slot.resumeSectionIndex = static_cast<int32_t>(i);
            slot.resumeSectionCount = static_cast<int32_t>(count);
            return false;
        }
        EndSectionsElement(static_cast<int>(i), loader);
    }
    slot.resumeSectionIndex = slot.resumeSectionCount = 0;
    EndSectionsArray();
    End();
    return true;
}

}  // namespace IplFileFormat
