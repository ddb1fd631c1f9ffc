/*
 * Checks reading of labelled text files, from opening and closing through single values, nested
 * blocks and bare tokens. Tests put text on a CacheDisc and read it in file order, since a label
 * is compared with the next line only and a miss leaves that line for the next read. One test
 * feeds the writer's output back through the reader, and the last opens an archive on a handle the
 * caller keeps.
 */
#include <gtest/gtest.h>

#include "support/CacheDisc.h"
#include "base/Matrix.h"
#include "base/TextFileArchive.h"
#include "base/Vector.h"
#include "formats/ArchiveWriters.h"
#include "base/ColourTypes.h"

namespace {

struct Archived {
    // Must stay declared before archive: members are initialised in declaration order, and Create
    // needs the file to be on the disc already. On the way out the destructor body releases the
    // archive before the disc goes.
    CacheDisc disc;
    FileArchive* archive;
    explicit Archived(const std::string& text, const char* name = "Config/test.dat")
        : disc({{name, Bytes(text)}}), archive(FileArchive::Create(name, FileArchive::Mode::Read, false)) {}
    ~Archived() { FileArchive::Release(archive); }
    FileArchive& operator*() { return *archive; }
};

TEST(TextArchive, OpensByTheNamesLastLetter) {
    CacheDisc disc({{"a.dat", Bytes("x")}, {"b.txt", Bytes("x")}, {"c.TXT", Bytes("x")}, {"d.bin", Bytes("x")}});
    for (const char* name : {"a.dat", "b.txt", "c.TXT"}) {
        FileArchive* a = FileArchive::Create(name, FileArchive::Mode::Read, false);
        EXPECT_NE(a, nullptr) << name;
        FileArchive::Release(a);
    }
    // This file exists, so it is refused for its name, while missing.dat has an accepted ending
    // but no file behind it.
    EXPECT_EQ(FileArchive::Create("d.bin", FileArchive::Mode::Read, false), nullptr);
    EXPECT_EQ(FileArchive::Create("", FileArchive::Mode::Read, false), nullptr);
    EXPECT_EQ(FileArchive::Create("missing.dat", FileArchive::Mode::Read, false), nullptr);
    EXPECT_EQ(TextFileArchive::Create("a.dat", static_cast<FileArchive::Mode::Type>(2), false), nullptr);
    // Every handle was given back.
    for (int i = 0; i < CFileMgr::kNumHandles; ++i) EXPECT_EQ(CFileMgr::m_pStream[i], nullptr);
}

TEST(TextArchive, LabelsMatchByPrefixAndMissingOnesConsumeNothing) {
    Archived a("SpeedMax 5\n\tVisible TRUE\nVisible 0\nVisible yes\nSize 4\n");
    // Starts at 7 to show that the read stores 0: the label matches the front of SpeedMax, so the
    // result is true although no number follows it.
    int speed = 7;
    EXPECT_TRUE((*a).Read(&speed, "Speed"));  // "Max 5" does not parse
    EXPECT_EQ(speed, 0);
    bool visible = false;
    EXPECT_TRUE((*a).Read(&visible, "Visible"));
    EXPECT_TRUE(visible);
    EXPECT_TRUE((*a).Read(&visible, "Visible"));
    EXPECT_FALSE(visible);
    // The refused read leaves "Visible yes" in place for the next one, which matches the label but
    // takes yes as false.
    EXPECT_FALSE((*a).Read(&visible, "visible"));  // case matters
    EXPECT_TRUE((*a).Read(&visible, "Visible"));
    EXPECT_FALSE(visible);
    int count = 9;
    // A miss still writes to the target: Read replaces 9 with 0, and ReadInt stores the default it
    // is given, 200. The Size line stays unread through both.
    EXPECT_FALSE((*a).Read(&count, "Count"));
    EXPECT_EQ(count, 0);
    unsigned char small = 0;
    EXPECT_FALSE((*a).ReadInt(&small, "Count", 200));
    EXPECT_EQ(small, 200);
    int size = 0;
    EXPECT_TRUE((*a).Read(&size, "Size"));
    EXPECT_EQ(size, 4);
    EXPECT_FALSE((*a).Read(&size, "Size"));  // the end of the file matches nothing
}

TEST(TextArchive, ValueFormats) {
    // The reads below must keep the order of these lines; a read moved out of turn would find
    // another label and fail.
    Archived a(
        "Tint 255, 128, 0\n"
        "Pos 1.5, -2, 3\n"
        "Name   \"Wenna Tolloch\" rest\n"
        "Long \"abcdefghijklmnopqrstuvwxyz\n"
        "Colour 10, 20, 300\n"
        "Rect 1, -2, 3, 4\n"
        "Coord 7, 8\n"
        "Small 300\n"
        "Kind 3\n"
        "Mat ignored\n1, 0, 0,\n0, 0, 1,\n0, -1, 0,\n5, 6, 7\n"
        "Ratio 0.25\n"
        "Big 4000000000\n");
    QvlRGBAReal tint;
    ASSERT_TRUE((*a).Read(&tint, "Tint"));
    EXPECT_FLOAT_EQ(tint.red, 1.0f);
    // Channels are scaled by 255, so 128 gives about 0.502. The line has no fourth number, and
    // alpha comes out as 0.
    EXPECT_NEAR(tint.green, 0.502f, 0.001f);
    EXPECT_EQ(tint.blue, 0.0f);
    EXPECT_EQ(tint.alpha, 0.0f);
    CVector pos;
    ASSERT_TRUE((*a).Read(&pos, "Pos"));
    EXPECT_EQ(pos.x, 1.5f);
    EXPECT_EQ(pos.y, -2.0f);
    EXPECT_EQ(pos.z, 3.0f);
    GameStringT<20> name;
    // The value ends at the closing quote, so the word after it is dropped.
    ASSERT_TRUE((*a).Read(&name, name.GetSize(), "Name"));
    EXPECT_STREQ(name.c_str(), "Wenna Tolloch");
    GameStringT<5> shortName;
    ASSERT_TRUE((*a).Read(&shortName, 400, "Long"));  // never beyond the string's own room
    EXPECT_STREQ(shortName.c_str(), "abcde");
    CRGBA colour;
    ASSERT_TRUE((*a).Read(&colour, "Colour"));
    EXPECT_EQ(colour.red, 10);
    // A channel keeps the low byte: 300 - 256 = 44. The signed char below wraps the same way.
    EXPECT_EQ(colour.blue, 300 & 0xFF);
    EXPECT_EQ(colour.alpha, 0);
    PIXEL_RECT rect;
    ASSERT_TRUE((*a).Read(&rect, "Rect"));
    EXPECT_EQ(rect.top, -2);
    EXPECT_EQ(rect.bottom, 4);
    PIXEL_COORD coord;
    ASSERT_TRUE((*a).Read(&coord, "Coord"));
    EXPECT_EQ(coord.y, 8);
    signed char small;
    ASSERT_TRUE((*a).Read(&small, "Small"));
    EXPECT_EQ(small, static_cast<signed char>(300));
    int kind = 0;
    ASSERT_TRUE((*a).ReadEnumImpl(&kind, nullptr, nullptr, "Kind"));
    EXPECT_EQ(kind, 3);
    EXPECT_FALSE((*a).ReadEnumImpl(&kind, nullptr, nullptr, "Missing"));
    // A missing enum gives -1 where a missing int gives 0, so it can't be mistaken for the value
    // 0.
    EXPECT_EQ(kind, -1);
    CMatrix m;
    // Text after the label is ignored and the rows come from the following lines: the second is
    // forward, the third up and the fourth pos.
    ASSERT_TRUE((*a).Read(&m, "Mat"));
    EXPECT_EQ(m.forward.z, 1.0f);
    EXPECT_EQ(m.up.y, -1.0f);
    EXPECT_EQ(m.pos.x, 5.0f);
    float ratio;
    ASSERT_TRUE((*a).Read(&ratio, "Ratio"));
    EXPECT_EQ(ratio, 0.25f);
    // 4000000000 is above the signed 32-bit limit of 2147483647, so this fails if the value is
    // parsed as a signed int.
    unsigned int big;
    ASSERT_TRUE((*a).Read(&big, "Big"));
    EXPECT_EQ(big, 4000000000u);
}

class Spawn : public IArchivable {
public:
    int count = 0;
    CVector where;
    // Reads in the same order as WriteToArchive writes; swapping two fields on one side only would
    // make both labels miss.
    void ReadFromArchive(Archive& a) override {
        a.Read(&count, "Count");
        a.Read(&where, "Where");
    }
    void WriteToArchive(Archive& a) const override {
        a.Write(count, "Count");
        a.Write(where, "Where");
    }
};

TEST(TextArchive, BlocksRoundTripThroughTheWriter) {
    formats::TextArchiveWriter w;
    Spawn s;
    s.count = 3;
    s.where = CVector(1, 2, 3);
    w.Archive().Write(true, "Enabled");
    w.Archive().Write(s, "Spawn");
    CMatrix m;
    m.pos = CVector(4, 5, 6);
    w.Archive().Write(m, "Frame");
    GameStringT<16> title("Fenmarsh Lane");
    w.Archive().Write(title, "Title");
    const std::string text = w.Text();
    // The label stands on its own line, BEGIN one tab deeper and the fields two, so the reader has
    // to skip leading tabs.
    EXPECT_NE(text.find("Spawn\n\tBEGIN\n\t\tCount 3\n"), std::string::npos) << text;

    Archived a(text);
    Spawn other;
    EXPECT_FALSE((*a).Read(&other, "Spawn"));  // not next in the file
    bool enabled = false;
    EXPECT_TRUE((*a).Read(&enabled, "Enabled"));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE((*a).Read(&other, "Spawn"));
    EXPECT_EQ(other.count, 3);
    EXPECT_EQ(other.where.z, 3.0f);
    CMatrix read;
    ASSERT_TRUE((*a).Read(&read, "Frame"));
    EXPECT_EQ(read.pos.y, 5.0f);
    // Only pos was set on m, so this 1 is the default matrix's own value.
    EXPECT_EQ(read.right.x, 1.0f);
    GameStringT<16> readTitle;
    ASSERT_TRUE((*a).Read(&readTitle, readTitle.GetSize(), "Title"));
    EXPECT_STREQ(readTitle.c_str(), "Fenmarsh Lane");
}

TEST(TextArchive, SkippingANestedBlockStopsAtItsOwnEnd) {
    {
        // With a null object the block is skipped. Stopping at the first END, which closes Inner,
        // would leave "Y 2" as the next line and the read of After would fail.
        Archived a("Outer\nBEGIN\nInner\nBEGIN\nX 1\nEND\nY 2\nEND\nAfter 5\n");
        EXPECT_TRUE((*a).Read(static_cast<IArchivable*>(nullptr), "Outer"));
        int after = 0;
        EXPECT_TRUE((*a).Read(&after, "After"));
        EXPECT_EQ(after, 5);
    }
    // A block cut off by the end of the file ends the skip there.
    Archived cut("Outer\nBEGIN\nInner\nBEGIN\n");
    EXPECT_TRUE((*cut).Read(static_cast<IArchivable*>(nullptr), "Outer"));
}

TEST(TextArchive, LongLinesAreCutAndTheirRestConsumed) {
    std::string text = "Key " + std::string(400, '7') + "\nNext 1\n";
    Archived a(text);
    // The number stored is not checked, only that the label matches and that no leftover digits
    // stand in front of Next.
    int value = 0;
    EXPECT_TRUE((*a).Read(&value, "Key"));  // overflowing number: sscanf result kept sane
    int next = 0;
    EXPECT_TRUE((*a).Read(&next, "Next"));
    EXPECT_EQ(next, 1);
}

TEST(TextArchive, TokensWithHashComments) {
    std::string text = "# a note 99\n12\t7.5\r\nlast";
    Archived a(text);
    (*a).SetWhiteSpace(" \t\r\n");
    (*a).IgnoreHashComments(true);
    // The 99 belongs to the comment line, so the first token is 12.
    int first = 0;
    float second = 0;
    EXPECT_TRUE((*a).ReadToken(first));
    EXPECT_EQ(first, 12);
    EXPECT_TRUE((*a).ReadToken(second));
    EXPECT_EQ(second, 7.5f);
    GameStringT<50> token;
    EXPECT_FALSE((*a).ReadToken(&token));  // the file ended inside the token
    EXPECT_FALSE((*a).ReadToken(&token));
}

TEST(TextArchive, TokensLongerThanTheirStringAndAcrossRawBlocks) {
    // The token covers bytes 250 to 309, so with raw blocks of 256 bytes six of its letters lie in
    // the first and 54 in the second. The string keeps ten and the other 50 are consumed, or the
    // next token would not be 42. The final space ends 42 before the file does.
    std::string text = std::string(250, ' ') + std::string(60, 'x') + " 42 ";
    Archived a(text);
    (*a).SetWhiteSpace(" ");
    GameStringT<10> token;
    EXPECT_TRUE((*a).ReadToken(&token));
    EXPECT_EQ(std::string(token.c_str()), std::string(10, 'x'));
    int n = 0;
    EXPECT_TRUE((*a).ReadToken(n));
    EXPECT_EQ(n, 42);
}

TEST(TextArchive, TokenReadsLeaveAPushedBackLineIntact) {
    // A line that matches no label is pushed back; a token read then takes
    // a full raw block of the file. The pushed-back line is still offered
    // next, terminated, and the file's end gives an empty line after it.
    const std::string pushed = "\x03\x01\x14\x10X\n";
    Archived a(pushed + std::string(256, 'a'));
    auto& text = static_cast<TextFileArchive&>(*a);
    int value = 5;
    // This miss is what pushes the line back; the token read that follows must not overwrite it.
    EXPECT_FALSE(text.Read(&value, "Count"));
    int token = 0;
    EXPECT_FALSE(text.ReadToken(token)) << "the file ends inside the token";
    EXPECT_EQ(std::string(text.ReadLine()), pushed);
    EXPECT_STREQ(text.ReadLine(), "");
}

TEST(TextArchive, CreateWithoutOpenStartsAtASector) {
    std::string text(2048 * 2, 'z');
    // Sector 2 begins at 2 * 2048 = 4096, just behind the filler, so a start at any earlier sector
    // would meet z instead of the label.
    text.insert(4096, "Count 8\n");
    CacheDisc disc({{"Dat/Trigger.IMG", Bytes(text)}});
    int handle = CFileMgr::OpenFile("Dat/Trigger.IMG", "rb");
    ASSERT_NE(handle, 0);
    FileArchive* a = FileArchive::CreateWithoutOpen(handle, FileArchive::FileType::Text, 2, 0);
    ASSERT_NE(a, nullptr);
    int count = 0;
    EXPECT_TRUE(a->Read(&count, "Count"));
    EXPECT_EQ(count, 8);
    // The handle still belongs to the caller: its stream stays open after this call and is closed
    // separately below.
    FileArchive::ReleaseWithoutClose(a);
    EXPECT_NE(CFileMgr::GetStream(handle), nullptr);
    CFileMgr::CloseFile(handle);
    EXPECT_EQ(FileArchive::CreateWithoutOpen(0, FileArchive::FileType::Text, 0, 0), nullptr);
}

}  // namespace
