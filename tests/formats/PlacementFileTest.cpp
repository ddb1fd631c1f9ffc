// Binary placement files: the instance records the writer stores decode
// back field for field, and the record check refuses what cannot be placed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/PlacementFile.h"

namespace {

// The first record of the file's only section: header, section count, tag,
// element count.
constexpr size_t kFirstRecord = formats::kPlacementHeaderSize + 4 + 4 + 4;

// Builds a file with a single record, so that the record's place is known in advance, and decodes
// it straight from the bytes. Fields left unset keep their defaults, and ObjectInstanceFault must
// accept the result.
TEST(PlacementFile, WrittenInstancesDecodeBack) {
    formats::PlacedObject o;
    o.model = 412;
    o.area = 7;
    o.pos[0] = -12.5f;
    o.pos[1] = 880.25f;
    o.pos[2] = 3;
    o.rotation[0] = 0.5f;
    o.rotation[3] = -0.5f;
    o.nearDraw = 140;
    // The top bit is set, so the key comes back whole only if it is treated as unsigned all the
    // way.
    o.collectible = 0xC0FFEE01u;
    const std::vector<uint8_t> file = formats::PlacementBuilder().Instances({o}).Build();
    // Must stay an ASSERT: the decoder below is given a bare pointer, and with a shorter file it
    // would read past the end.
    ASSERT_EQ(file.size(), kFirstRecord + formats::kObjectInstanceSize);
    // Building the string from a bare pointer stops at the first NUL, so the magic has to be ended
    // by one in the file.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), formats::kPlacementMagic);
    formats::ObjectInstanceFileObject read;
    formats::DecodeObjectInstance(file.data() + kFirstRecord, read);
    EXPECT_EQ(read.modelIndex, 412);
    // The area was given as a whole number but is a float in the record.
    EXPECT_EQ(read.areaCode, 7.0f);
    EXPECT_EQ(read.pos[1], 880.25f);
    EXPECT_EQ(read.rotation[0], 0.5f);
    EXPECT_EQ(read.rotation[3], -0.5f);
    EXPECT_EQ(read.nearDrawDistance, 140.0f);
    EXPECT_EQ(read.collectibleKey, 0xC0FFEE01u);
    EXPECT_EQ(formats::ObjectInstanceFault(read), nullptr);

    formats::PlacedProjectile p;
    p.model = -3;
    // The highest area that passes; 64 is refused in the test below.
    p.area = 63;
    p.angles[2] = 270;
    const std::vector<uint8_t> bolts = formats::PlacementBuilder().Projectiles({p}).Build();
    ASSERT_EQ(bolts.size(), kFirstRecord + formats::kProjectileInstanceSize);
    formats::ProjectileInstanceFileObject q;
    formats::DecodeProjectileInstance(bolts.data() + kFirstRecord, q);
    EXPECT_EQ(q.modelIndex, -3);
    EXPECT_EQ(q.angles[2], 270.0f);
    EXPECT_EQ(formats::ProjectileInstanceFault(q), nullptr);
}

TEST(PlacementFile, RecordsThatCannotBePlacedAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float area, x, rotation, nearDraw;
        const char* fault;  // null: placeable
    };
    const char* notFinite = "a value that is not a finite number";
    const char* area = "an area code out of range";
    // The area may run from -1, for none, up to but not including 64: 63.9 passes, 64 and -1.5 do
    // not. A position has no such range, so -1.5e26 is accepted there but refused as an area.
    const Case cases[] = {
        {"none", -1, 0, 0, 0, nullptr},
        {"last area, fraction", 63.9f, 0, 0, 0, nullptr},
        {"far but finite", 0, -1.5e26f, 0, 0, nullptr},
        {"NaN area", nan, 0, 0, 0, notFinite},
        {"huge area", 5.2e34f, 0, 0, 0, area},
        {"area 64", 64, 0, 0, 0, area},
        {"area below none", -1.5f, 0, 0, 0, area},
        {"huge negative area", -1.5e26f, 0, 0, 0, area},
        {"NaN position", 0, nan, 0, 0, notFinite},
        {"infinite rotation", 0, 0, -inf, 0, notFinite},
        {"NaN draw distance", 0, 0, 0, nan, notFinite},
    };
    for (const Case& c : cases) {
        formats::ObjectInstanceFileObject o;
        o.areaCode = c.area;
        o.pos[0] = c.x;
        o.rotation[2] = c.rotation;
        o.nearDrawDistance = c.nearDraw;
        const char* fault = formats::ObjectInstanceFault(o);
        // EXPECT_STREQ takes two null pointers as equal and a null against a text as different, so
        // one check serves both outcomes.
        EXPECT_STREQ(fault, c.fault) << c.what;

        formats::ProjectileInstanceFileObject p;
        p.areaCode = c.area;
        p.pos[0] = c.x;
        p.angles[1] = c.rotation;
        // The projectile is given no draw distance, so the case whose only flaw is a NaN there
        // must find it placeable.
        EXPECT_STREQ(formats::ProjectileInstanceFault(p), std::isfinite(c.nearDraw) ? c.fault : nullptr) << c.what;
    }
}

}  // namespace
