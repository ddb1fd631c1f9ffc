/*
 * Decodes the speech database into packages and encodes it again, field by field in the same
 * order, so a change to one side needs the same change in the other. The reader tests sizes before
 * it allocates, and publishes its packages only when the bytes have been used up exactly.
 */
#include "formats/SpeechDatabase.h"

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

namespace {
constexpr size_t kPackageHeader = 8;
constexpr size_t kItemBytes = 4;

// The result is false in each case, so that a caller can set the message and return in one
// statement.
bool Fail(std::string& error, const char* name, const std::string& why) {
    error = std::string(name != nullptr ? name : "speech database") + ": " + why;
    return false;
}
}  // namespace

bool ReadSpeechDatabase(const char* name, const uint8_t* data, size_t size, SpeechDatabase& out, std::string& error) {
    // Emptied first and filled only at the end, so a failed read leaves no packages from an
    // earlier one.
    out.packages.clear();
    ByteReader r(data, size);
    const uint32_t count = r.U32();
    if (!r.Ok()) return Fail(error, name, "truncated before the package count");
    // Every package takes at least its header, so a count the bytes cannot
    // hold is refused before anything is reserved.
    if (count > r.Remaining() / kPackageHeader)
        return Fail(error, name, "package count " + std::to_string(count) + " runs past the end");
    std::vector<SpeechPackage> packages(count);
    for (uint32_t i = 0; i < count; ++i) {
        SpeechPackage& p = packages[i];
        // The count test above is not enough, because items use up bytes too. Two packages in 16
        // bytes pass it, but if the first has 2 items it takes all 16 and the second is truncated
        // here.
        if (!r.Has(kPackageHeader)) return Fail(error, name, "package " + std::to_string(i) + " is truncated");
        p.event = r.U16();
        const uint16_t items = r.U16();
        p.lastSpeaker = r.U8();
        p.flags = r.U8();
        p.lastIndex = r.U16();
        if (p.event >= kSpeechDatabaseEvents)
            return Fail(error, name,
                        "package " + std::to_string(i) + " names event " + std::to_string(p.event) + ", out of range");
        // Tested before the resize, so the item reads below cannot run short.
        if (size_t(items) * kItemBytes > r.Remaining())
            return Fail(error, name,
                        "package " + std::to_string(i) + "'s " + std::to_string(items) + " items run past the end");
        p.items.resize(items);
        for (SpeechItem& it : p.items) {
            it.speaker = r.U8();
            it.line = r.U8();
            it.sample = r.U16();
        }
    }
    if (!r.Ok()) return Fail(error, name, "truncated");
    if (r.Remaining() != 0)
        return Fail(error, name, std::to_string(r.Remaining()) + " bytes left over after the packages");
    out.packages = std::move(packages);
    return true;
}

std::vector<uint8_t> WriteSpeechDatabase(const SpeechDatabase& db) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(db.packages.size()));
    for (const SpeechPackage& p : db.packages) {
        w.u16(p.event);
        w.u16(static_cast<uint16_t>(p.items.size()));
        w.u8(p.lastSpeaker);
        w.u8(p.flags);
        w.u16(p.lastIndex);
        for (const SpeechItem& it : p.items) {
            w.u8(it.speaker);
            w.u8(it.line);
            w.u16(it.sample);
        }
    }
    return w.data();
}

}  // namespace formats
