/*
 * Exercises stream reads over memory and over cached files. The stream tests open a buffer, read
 * until null or zero comes back, then close it. The cache tests build an image, hand it to the one
 * shared AlignedBufferFactory instance and look files up by path. An adopted cache stays in that
 * instance, so each test that adopts one releases it before ending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AlignedBufferFactory.h"
#include "core/BufferedStream.h"
#include "formats/ByteWriter.h"
#include "formats/FileCacheWriter.h"

namespace {

std::vector<std::string> Lines(const std::string& text, uint32_t size) {
    BufferedStream* s = BufferedStream::OpenFromMemory(text.data(), static_cast<int32_t>(text.size()));
    std::vector<std::string> lines;
    std::vector<char> buffer(size + 1, '#');
    while (char* line = s->ReadLine(buffer.data(), size)) {
        lines.emplace_back(line);
        // Gives up after 21 lines, so a reader that never returns null fails the comparison
        // instead of hanging the test.
        if (lines.size() > 20) break;
    }
    s->Close();
    return lines;
}

TEST(BufferedStream, ReadLineRules) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        uint32_t size;
        std::vector<std::string> lines;
    };
    // The size counts the terminating zero: with 4, "ABC" fills the buffer and its line feed is
    // dropped, while 5 keeps it. With 1 only the terminator fits, yet each call still uses up a
    // line, hence two empty strings. Carriage returns are left out.
    const Case cases[] = {
        {"AB\r\nCD", 256, {"AB\n", "CD"}},
        {"AB\r\nCD", 2, {"A", "C"}},  // cut to size - 1, the rest of the line consumed
        {"AB\r\nCD", 1, {"", ""}},
        {"ABC\n", 4, {"ABC"}},        // the line feed does not fit
        {"ABC\n", 5, {"ABC\n"}},
        {"\r\r\n\n", 8, {"\n", "\n"}},
        {"A\0B\n"s, 8, {"A", "B\n"}},  // a zero byte ends the line like the end of the data
        {"", 8, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text, c.size), c.lines) << "text " << c.text << " size " << c.size;
    }
}

TEST(BufferedStream, ReadLineSizeZeroAndEnd) {
    const char text[] = "xy";
    BufferedStream* s = BufferedStream::OpenFromMemory(text, 2);
    char buffer[4] = "zzz";
    // A size of zero returns null without consuming anything: the next call still gets "xy".
    EXPECT_EQ(s->ReadLine(buffer, 0), nullptr);
    EXPECT_STREQ(s->ReadLine(buffer, 4), "xy");
    EXPECT_EQ(s->ReadLine(buffer, 4), nullptr);
    s->Close();
}

TEST(BufferedStream, MemoryReadStopsAtTheEnd) {
    const char text[] = "0123456789";
    BufferedStream* s = BufferedStream::OpenFromMemory(text, 10);
    char out[16] = {};
    EXPECT_EQ(s->Read(out, 4), 4);
    EXPECT_FALSE(s->IsAtEOF());
    // Asks for 16 with 10 - 4 = 6 left, so the count returned is the short one.
    EXPECT_EQ(s->Read(out, 16), 6);
    EXPECT_EQ(std::string(out, 6), "456789");
    EXPECT_TRUE(s->IsAtEOF());
    EXPECT_EQ(s->Read(out, 16), 0);
    // Seek takes a position from the start: a step of -5 from 10 would land on 5, not 0.
    s->Seek(-5);  // kept inside the data
    EXPECT_EQ(s->GetPos(), 0u);
    s->Seek(50);
    EXPECT_EQ(s->Read(out, 1), 0);
    EXPECT_TRUE(s->IsAtEOF());
    s->Close();
}

TEST(FileCache, LookupIsCaseBlindButNotSeparatorBlind) {
    AlignedBufferFactory& cache = AlignedBufferFactory::Instance();
    std::vector<uint8_t> first = {'o', 'n', 'e'};
    std::vector<uint8_t> second = {'t', 'w', 'o', '!'};
    ASSERT_TRUE(cache.AdoptCache(
        formats::BuildFileCache({{"Config/Dat/Test.dat", first}, {"Stream/b.bin", second}}), "test"));

    BufferedStream* s = BufferedStream::OpenForRead("CONFIG/dat/test.DAT", 0x20000);
    ASSERT_NE(s, nullptr);
    char out[8] = {};
    EXPECT_EQ(s->GetFileSize(), 3u);
    EXPECT_EQ(s->Read(out, 8), 3);
    EXPECT_EQ(std::string(out), "one");
    s->Close();
    // Case is folded but a backslash does not match the stored slash.
    EXPECT_EQ(cache.GetCachedFile("Config\\Dat\\Test.dat"), nullptr);
    ASSERT_NE(cache.GetCachedFile("stream/B.bin"), nullptr);
    EXPECT_EQ(cache.GetCachedFile("stream/B.bin")->size, 4u);
    cache.ReleaseCacheFile();
    EXPECT_EQ(cache.GetCachedFile("Stream/b.bin"), nullptr);
}

TEST(FileCache, MalformedCacheIsRefused) {
    AlignedBufferFactory& cache = AlignedBufferFactory::Instance();
    std::vector<uint8_t> good = formats::BuildFileCache({{"a", {1, 2, 3, 4}}});
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", {0, 0, 0, 0, 0, 0}});
    std::vector<uint8_t> huge = good;
    huge[4] = 0x40;  // entry count far beyond the file
    cases.push_back({"count", huge});
    std::vector<uint8_t> past = good;
    past[19] = 0x30;  // the entry's offset points past the end
    cases.push_back({"offset", past});
    std::vector<uint8_t> longer = good;
    // The entry holds four bytes, so a size of five runs one past them.
    longer[15] = 0x05;  // the entry's size reaches past the end
    cases.push_back({"size", longer});
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    for (Case& c : cases) {
        EXPECT_FALSE(cache.AdoptCache(c.image, c.what)) << c.what;
        EXPECT_FALSE(cache.HasCache()) << c.what;
    }
    // The unedited image is accepted, so the refusals above come from the edits, and a refusal
    // does not block a later adoption.
    EXPECT_TRUE(cache.AdoptCache(good, "good"));
    cache.ReleaseCacheFile();
}

TEST(BufferedStream, FormatForFilesys) {
    char path[] = "Sound\\Banks\\a.bnk";
    // The path is rewritten in place, so it must be a writable array.
    FormatForFilesys(path);
    EXPECT_STREQ(path, "Sound/Banks/a.bnk");
}

}  // namespace

