// The garages' save record: written and read back whole, and every damaged
// or short image refused with its reason, leaving the slots read untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/ByteReader.h"
#include "formats/GarageSave.h"

namespace {

TEST(GarageSave, WrittenRecordReadsBack) {
    formats::GarageSave out;
    out.models[0] = 351;
    out.models[1] = -1;
    uint8_t bytes[formats::GarageSave::kSize];
    // Filled with a byte other than zero, so that zeros in the padding must come from the writer.
    std::memset(bytes, 0xAB, sizeof bytes);
    formats::WriteGarageSave(out, bytes);
    for (size_t at = 24; at < 40; ++at) EXPECT_EQ(bytes[at], 0) << "padding at " << at;
    EXPECT_EQ(ByteReader::BE32(bytes + 20), 2u) << "entry count";
    formats::GarageSave in;
    in.models[0] = in.models[1] = 7;
    ASSERT_EQ(formats::ReadGarageSave(bytes, sizeof bytes, &in), nullptr);
    EXPECT_EQ(in.models[0], 351);
    EXPECT_EQ(in.models[1], -1);
    // Fewer entries copy fewer slots.
    ByteReader::PutBE32(bytes + 20, 1);
    // The image still holds -1 for this slot, so a 7 after the read shows that an entry count of 1
    // left it alone.
    in.models[1] = 7;
    ASSERT_EQ(formats::ReadGarageSave(bytes, sizeof bytes, &in), nullptr);
    EXPECT_EQ(in.models[1], 7);
}

TEST(GarageSave, DamagedImagesAreRefusedWithTheirReason) {
    formats::GarageSave good;
    good.models[0] = 351;
    uint8_t whole[formats::GarageSave::kSize];
    formats::WriteGarageSave(good, whole);
    struct Damage {
        size_t at;
        uint32_t value;
        const char* reason;
    };
    // Each case overwrites one big-endian word of a good image. 0xFFFFFFFE at 12, where the first
    // model lies, is -2 and just below the -1 allowed. At 36 the top bit alone is set, so the last
    // padding word is tested in full.
    for (const Damage d : {Damage{0, 2, "version"}, Damage{0, 0, "version"}, Damage{4, 36, "size"},
                           Damage{8, 1, "slot count"}, Damage{20, 3, "entry count"}, Damage{24, 1, "padding"},
                           Damage{36, 0x80000000u, "padding"}, Damage{12, 0xFFFFFFFEu, "below -1"}}) {
        uint8_t bytes[formats::GarageSave::kSize];
        std::memcpy(bytes, whole, sizeof bytes);
        ByteReader::PutBE32(bytes + d.at, d.value);
        formats::GarageSave in;
        const char* fault = formats::ReadGarageSave(bytes, sizeof bytes, &in);
        ASSERT_NE(fault, nullptr) << "word at " << d.at;
        EXPECT_NE(std::string(fault).find(d.reason), std::string::npos) << fault;
        // The image holds 351, so the starting -1 proves that nothing was copied, even where the
        // fault lies behind the models.
        EXPECT_EQ(in.models[0], -1) << "nothing read";
    }
    formats::GarageSave in;
    // Empty, one byte short and one byte long: the size must be exactly 40.
    for (size_t size : {size_t{0}, size_t{39}, size_t{41}}) {
        uint8_t longer[41] = {};
        std::memcpy(longer, whole, sizeof whole);
        EXPECT_NE(formats::ReadGarageSave(longer, size, &in), nullptr) << size << " bytes";
    }
    // The size is right here, so the null pointer itself is refused.
    EXPECT_NE(formats::ReadGarageSave(nullptr, 40, &in), nullptr);
}

}  // namespace
