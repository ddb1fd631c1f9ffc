/*
 * Builds placement files in memory, reads them through an IplLoader whose callbacks write short
 * texts to one log, and compares that log with what was put in. A read may stop when its time
 * slice is over; the IplDef slot then keeps the resume position, and the tests call Read again on
 * the same loader and stream until it returns true. Whole and sliced reads are covered, as are cut
 * or corrupted files and records whose values cannot be placed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/PlacementFile.h"
#include "game/world/InStream.h"
#include "game/placement/IplDef.h"
#include "game/placement/IplFileFormat.h"

namespace {

using namespace IplFileFormat;

// Records every callback as a short text.
struct Log {
    std::vector<std::string> calls;
    void Add(const std::string& s) { calls.push_back(s); }
    bool Has(const std::string& s) const {
        for (const auto& c : calls) {
            if (c == s) return true;
        }
        return false;
    }
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& c : calls) n += c == s ? 1 : 0;
        return n;
    }
};

struct Objects : ObjectInstanceLoader {
    Log* log;
    void Create(ObjectInstanceFileObject* o) override {
        // The y position is cut to a whole number, which helps to tell the objects of ThreeObjects
        // apart: the last one logs "obj 102 20".
        log->Add("obj " + std::to_string(o->modelIndex) + " " + std::to_string(static_cast<int>(o->pos[1])));
    }
    void CreateSpec(SpecObjectInstanceFileObject* o) override {
        log->Add("special " + std::to_string(o->modelIndex) + " " + std::to_string(o->persistentId));
    }
};
struct Triggers : TriggerLoader {
    Log* log;
    void Begin(const char* name, int length, uint32_t area) override {
        log->Add("trig " + std::string(name) + " " + std::to_string(length) + " " + std::to_string(area));
    }
    void SetZheight(float h) override { log->Add("height " + std::to_string(static_cast<int>(h))); }
};
struct Props : PropLoader {
    Log* log;
    void Begin(const char* name, int length) override {
        log->Add("prop [" + std::string(name) + "] " + std::to_string(length));
    }
};
struct Rails : RailLoader {
    Log* log;
    void SetPointsElement(int i, float, float, float z) override {
        log->Add("rail " + std::to_string(i) + " " + std::to_string(static_cast<int>(z)));
    }
};

struct Sections : SectionLoader {
    Log* log;
    Objects objects;
    Triggers triggers;
    Props props;
    Rails rails;
    explicit Sections(Log* l) : log(l) { objects.log = triggers.log = props.log = rails.log = l; }
    void Begin(Tag t) override {
        // The tag is spelled from its high byte down, with a zero at the end, so the tag of the
        // instance section comes out as "tsni".
        char s[5] = {static_cast<char>(t >> 24), static_cast<char>(t >> 16), static_cast<char>(t >> 8),
                     static_cast<char>(t), 0};
        log->Add(std::string("section ") + s);
    }
    void BeginObjectInstancesArray(unsigned long n) override { log->Add("inst array " + std::to_string(n)); }
    // The index is ignored and one object serves all elements; this works because it holds no
    // state of its own besides the log pointer.
    ObjectInstanceLoader* BeginObjectInstancesElement(int) override { return &objects; }
    void EndObjectInstancesArray() override { log->Add("inst end"); }
    void BeginProjectileInstancesArray(unsigned long n) override { log->Add("proj array " + std::to_string(n)); }
    TriggerLoader* BeginTriggersElement(int) override { return &triggers; }
    PropLoader* BeginPropsElement(int) override { return &props; }
    RailLoader* BeginRailsElement(int) override { return &rails; }
    void End() override { log->Add("section end"); }
};

struct File : IplLoader {
    Log log;
    // Sections keeps the address of this File's log, so a copied File would go on writing to the
    // log of the original.
    Sections sections{&log};
    explicit File(IplDef* slot) : IplLoader(slot) {}
    void Begin() override { log.Add("begin"); }
    void BeginSectionsArray(unsigned long n) override { log.Add("sections " + std::to_string(n)); }
    SectionLoader* BeginSectionsElement(int) override { return &sections; }
    void EndSectionsArray() override { log.Add("sections end"); }
    void End() override { log.Add("end"); }
};

std::vector<formats::PlacedObject> ThreeObjects() {
    std::vector<formats::PlacedObject> v(3);
    for (int i = 0; i < 3; ++i) {
        v[i].model = 100 + i;
        v[i].pos[1] = static_cast<float>(i * 10);
    }
    return v;
}

uint32_t g_fakeNow = 0;
// Every element takes longer than the slice.
OSTime SlowClock() { return OSMillisecondsToTicks(g_fakeNow += 9); }

TEST(Placement, EmptyFileCallsTheFrame) {
    std::vector<uint8_t> bytes = formats::PlacementBuilder().Build();
    IplDef slot;
    File file(&slot);
    InStream s(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(file.Read(&s));
    EXPECT_EQ(file.log.calls, (std::vector<std::string>{"begin", "sections 0", "sections end", "end"}));
}

TEST(Placement, InstancesResumeAfterEachSlice) {
    std::vector<uint8_t> bytes = formats::PlacementBuilder()
                                     .Instances(ThreeObjects())
                                     .Props({"", "door_trigger"})
                                     .Build();
    IplDef slot;
    File file(&slot);
    // The clock is a global hook, so it has to be set back to OSGetTime afterwards, or later reads
    // would be cut into slices too.
    CTimer::ms_pfnGetTime = SlowClock;
    InStream s(bytes.data(), static_cast<int>(bytes.size()));
    int reads = 0;
    bool done = false;
    // The limit of ten turns a loader that never finishes into a failed check on reads instead of
    // an endless loop.
    while (!done && reads < 10) {
        ++reads;
        done = file.Read(&s);
        ASSERT_FALSE(file.Failed());
        if (!done) {
            // The saved offset is where the stream stands, so the next Read can go on with the
            // same stream without a seek.
            EXPECT_EQ(slot.resumeOffset, s.GetOffset());
        }
    }
    CTimer::ms_pfnGetTime = OSGetTime;
    // The three objects take a slice each, and the fourth read takes the props and the end of the
    // file.
    EXPECT_EQ(reads, 4);
    // These callbacks come once for the whole section; a resumed read that repeated them would
    // make a loader set up its array again.
    EXPECT_EQ(file.log.Count("inst array 3"), 1);
    EXPECT_EQ(file.log.Count("section tsni"), 1);
    EXPECT_TRUE(file.log.Has("obj 102 20"));
    EXPECT_TRUE(file.log.Has("prop [] 0"));
    EXPECT_TRUE(file.log.Has("prop [door_trigger] 12"));
    // A finished read leaves the resume fields at zero, so the next read with this slot does not
    // start in the middle of a file.
    EXPECT_EQ(slot.resumeTag, 0u);
    EXPECT_EQ(slot.resumeElementCount, 0);
    EXPECT_EQ(slot.resumeSectionCount, 0);
    EXPECT_EQ(file.log.calls.back(), "end");

    // Read whole: one call.
    IplDef whole;
    whole.loadWholeNext = 1;
    File again(&whole);
    CTimer::ms_pfnGetTime = SlowClock;
    InStream t(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(again.Read(&t));
    CTimer::ms_pfnGetTime = OSGetTime;
}

TEST(Placement, WorldDataOnlyWhenEnabled) {
    formats::PlacedTrigger trig;
    trig.name = "gate";
    trig.area = 3;
    trig.height = 7;
    std::vector<uint8_t> bytes = formats::PlacementBuilder()
                                     .Triggers({trig})
                                     .Rails("rail", 1, {0, 0, 5, 1, 1, 6})
                                     .Build();
    {
        IplDef slot;
        slot.worldDataEnabled = 1;
        File file(&slot);
        InStream s(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_TRUE(file.Read(&s));
        EXPECT_TRUE(file.log.Has("trig gate 4 3"));
        EXPECT_TRUE(file.log.Has("height 7"));
        // The rail's six values are two points of x, y and z, (0,0,5) and (1,1,6), so point 1 logs
        // a z of 6.
        EXPECT_TRUE(file.log.Has("rail 1 6"));
        EXPECT_EQ(s.GetOffset(), static_cast<int>(bytes.size()));
    }
    {
        // Not enabled: the trigger section consumes its tag only, and what
        // follows is taken as the next tag.
        IplDef slot;
        File file(&slot);
        InStream s(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_TRUE(file.Read(&s));
        EXPECT_FALSE(file.log.Has("trig gate 4 3"));
        // There are 19 bytes before the section count, then 4 for the count and 4 for the trigger
        // tag; the next 4 bytes are taken as the tag of the second section, so reading ends at 31.
        EXPECT_EQ(s.GetOffset(), 19 + 4 + 4 + 4);
    }
}

TEST(Placement, EverySectionKindReads) {
    formats::PlacedProjectile p;
    p.model = 9;
    std::vector<uint8_t> bytes = formats::PlacementBuilder()
                                     .Projectiles({p})
                                     .Special(ThreeObjects(), 77, 5)
                                     .Occlusion({{1, 2, 3, 4, 5, 6, 7}})
                                     .Perimeters("perim", {1, 2, 3, 4})
                                     .Paths("path", 3)
                                     .Pois("poi", 2)
                                     .Points("point", "pickup")
                                     .Raw(formats::MakePlacementTag("zzzz"), {})
                                     .Build();
    IplDef slot;
    slot.worldDataEnabled = 1;
    File file(&slot);
    InStream s(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(file.Read(&s));
    EXPECT_FALSE(file.Failed());
    EXPECT_TRUE(file.log.Has("proj array 1"));
    EXPECT_TRUE(file.log.Has("special 101 5"));
    // The offset reaches the exact file size, so no section took too few or too many bytes. The
    // unknown "zzzz" tag has no body, so passing over the tag is enough.
    EXPECT_EQ(s.GetOffset(), static_cast<int>(bytes.size()));
}

TEST(Placement, MalformedFilesAreRejectedCleanly) {
    formats::PlacedTrigger trig;
    trig.name = "gate";
    const std::vector<uint8_t> good = formats::PlacementBuilder()
                                          .Instances(ThreeObjects())
                                          .Triggers({trig})
                                          .Paths("path", 2)
                                          .Build();
    std::vector<std::vector<uint8_t>> bad;
    // The cuts fall before the section count, within it (bytes 19 to 22), one byte short of the
    // end of the instance count (bytes 27 to 30), at byte 200 and before the last byte.
    for (size_t cut : {size_t{5}, size_t{21}, size_t{30}, size_t{200}, good.size() - 1}) {
        bad.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
    }
    std::vector<uint8_t> count = good;
    // The 19 leading bytes, the section count and the tag put the high byte of the count at 27.
    // With 0x40 there, 3 becomes 0x40000003, or 1073741827, the number looked for below.
    count[27] = 0x40;  // instance count far beyond the file
    bad.push_back(count);
    std::vector<uint8_t> sections = good;
    sections[19] = 0x7F;  // section count far beyond the file
    bad.push_back(sections);
    for (size_t i = 0; i < bad.size(); ++i) {
        IplDef slot;
        slot.worldDataEnabled = 1;
        // Reading whole lets the first Read give the verdict; in a sliced read, false could also
        // mean that the time ran out.
        slot.loadWholeNext = 1;
        File file(&slot);
        InStream s(bad[i].data(), static_cast<int>(bad[i].size()));
        EXPECT_FALSE(file.Read(&s)) << i;
        EXPECT_TRUE(file.Failed()) << i;
        EXPECT_EQ(slot.resumeTag, 0u) << i;
        // The count has to be checked against the file before the callback, so that a loader never
        // makes room for a billion instances.
        EXPECT_FALSE(file.log.Has("inst array 1073741827")) << i;
    }
}

TEST(Placement, RecordsThatCannotBePlacedAreSkippedWithALine) {
    // The middle object of three carries a bad value; both the untimed loop
    // and the sliced one (and special instances) skip it alone.
    std::vector<formats::PlacedObject> objects = ThreeObjects();
    objects[1].area = std::nanf("");
    std::vector<formats::PlacedObject> specials = ThreeObjects();
    // The product, about -1.5e46, is beyond the range of a float and becomes negative infinity.
    specials[1].pos[0] = -1.5e26f * 1.0e20f;  // infinity
    formats::PlacedProjectile projectile;
    projectile.model = 9;
    projectile.area = 5.2e34f;
    const std::vector<uint8_t> bytes = formats::PlacementBuilder()
                                           .Instances(objects)
                                           .Special(specials, 77, 5)
                                           .Projectiles({projectile})
                                           .Build();
    for (bool whole : {true, false}) {
        IplDef slot;
        slot.loadWholeNext = whole ? 1 : 0;
        File file(&slot);
        file.SetFileName("Config/Ipl/marsh.ipl");
        InStream s(bytes.data(), static_cast<int>(bytes.size()));
        testing::internal::CaptureStderr();
        bool done = false;
        for (int reads = 0; !done && !file.Failed() && reads < 20; ++reads) done = file.Read(&s);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(done) << whole;
        EXPECT_TRUE(file.log.Has("obj 100 0") && file.log.Has("obj 102 20")) << whole;
        EXPECT_FALSE(file.log.Has("obj 101 10")) << whole;
        EXPECT_TRUE(file.log.Has("special 100 5") && file.log.Has("special 102 5")) << whole;
        EXPECT_EQ(file.log.Count("special 101 5"), 0) << whole;
        EXPECT_NE(said.find("Config/Ipl/marsh.ipl: object instance 1 has a value that is not a finite number; skipped"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Config/Ipl/marsh.ipl: special instance 1 has a value that is not a finite number"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Config/Ipl/marsh.ipl: projectile instance 0 has an area code out of range"),
                  std::string::npos)
            << said;
    }
}

}  // namespace
