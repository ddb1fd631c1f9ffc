#pragma once
// "Config/hdt/Frontend.HDT", the menus' layout: a text archive of named
// blocks ("NAME", "BEGIN", labelled values, "END"), one "FrontEnd" block for
// the manager and one per screen, named after the screen. A value is the
// rest of its line after the label: a number, or a string in double quotes.
// '#' starts a comment line.
//
// LayoutArchive holds the whole file in memory and answers an object's
// reads by label inside the block being read, in any order; it remembers
// each value's line, so that a value that does not scan is named by file
// and line (Fault) and its field keeps its default. A block cut short by
// the file's end, a line longer than a line may be, a string without its
// closing quote and a block of an unknown name are faults too; the blocks
// before them still read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Archive.h"

namespace formats {

constexpr const char* kFrontEndLayoutFile = "Config/hdt/Frontend.HDT";
constexpr const char* kFrontEndBlock = "FrontEnd";
constexpr int kFrontEndScreenCount = 28;
// Longest line the archive takes (label, value, blanks).
constexpr size_t kLayoutLineMax = 255;
// The record values' longest string (a position, graphic or text style).
constexpr int kLayoutRecordChars = 129;
// Names inside a record value (alignment, size, colour ...).
constexpr int kLayoutNameChars = 31;

// Name tables, by value.
extern const char* const kFrontEndScreenNames[kFrontEndScreenCount];
extern const char* const kScreenTypeNames[6];
extern const char* const kTextColourNames[11];
extern const char* const kTextSizeNames[8];
extern const char* const kJustificationNames[4];
extern const char* const kSeparatorTypeNames[2];
extern const char* const kAlignmentNames[9];
extern const char* const kAspectCorrectionNames[3];

// The index of name in a table (letter case counted), -1 for none or null.
int LayoutNameIndex(const char* const* table, int count, const char* name);
// The same with letter case ignored.
int LayoutNameIndexNoCase(const char* const* table, int count, const char* name);
// The name of an index, "INVALID" outside the table.
const char* LayoutNameOf(const char* const* table, int count, int index);

// The three record values, scanned with width limits: every field must be
// there, names at most kLayoutNameChars long, numbers whole decimals, and
// nothing may follow. Names are returned as written; the game converts
// them. False with `what` for a value that does not scan.
struct PositionValue {
    std::string alignment;
    float x = 0, y = 0;
};
struct GraphicValue {
    std::string alignment;
    float x = 0, y = 0, width = 0, height = 0;
    std::string aspect;
};
struct TextStyleValue {
    std::string justification, size;
    float xOffset = 0, yOffset = 0, lineSpacing = 0;
    std::string colour;
};
bool ScanPositionValue(const char* text, PositionValue& out, std::string& what);
bool ScanGraphicValue(const char* text, GraphicValue& out, std::string& what);
bool ScanTextStyleValue(const char* text, TextStyleValue& out, std::string& what);
// "(r, g, b, a)", each a whole number kept as its low 8 bits.
bool ScanColourValue(const char* text, uint8_t rgba[4], std::string& what);

class LayoutArchive : public Archive {
public:
    struct Entry {
        std::string label;  // the whole line but its value
        std::string value;  // as written (quotes kept)
        int line = 0;
        bool read = false;
    };
    struct Block {
        std::string name;
        int line = 0;
        std::vector<Entry> entries;
        bool read = false;
    };

    // Parses text; `file` names the file in faults. The labels an entry may
    // have are found by the reads, so a line is split at its value: a
    // number or quoted string at its end, or its last word.
    LayoutArchive(const std::string& text, const std::string& file);

    const std::string& File() const { return m_file; }
    const std::vector<Block>& Blocks() const { return m_blocks; }
    // Every fault so far, each "<file>: line N: <what>" (or "<file>: <what>").
    const std::vector<std::string>& Faults() const { return m_faults; }
    // Adds a fault about the value of label in the block being read (or
    // the file when the label is not there); printed on stderr too.
    void Fault(const char* label, const std::string& what);
    void FileFault(int line, const std::string& what);
    // Faults for the blocks no reader asked for and for the values of
    // read blocks that nothing read ("unknown ..."). `knownBlocks` lists the
    // block names the game knows (a missing one of them is also a fault);
    // the keys of the block `skipKeysOf` are not checked.
    void CheckUnread(const std::vector<std::string>& knownBlocks, const char* skipKeysOf = nullptr);
    // Whether printing faults on stderr is on (tests turn it off).
    static inline bool ms_bPrintFaults = true;

    using Archive::Read;
    using Archive::Write;
    bool Read(bool* out, const char* label) override;
    void Write(bool, const char*) override {}
    bool Read(int* out, const char* label) override;
    void Write(int, const char*) override {}
    bool Read(unsigned int* out, const char* label) override;
    void Write(unsigned int, const char*) override {}
    bool Read(int* out, int, const char* label) override { return Read(out, label); }
    void Write(int, int, const char*) override {}
    bool Read(unsigned int* out, int, const char* label) override { return Read(out, label); }
    void Write(unsigned int, int, const char*) override {}
    bool Read(float* out, const char* label) override;
    void Write(float, const char*) override {}
    // A string longer than capacity − 1 is a fault and reads as not there.
    bool Read(GameString* out, int capacity, const char* label) override;
    void Write(const GameString&, const char*) override {}
    bool Read(CVector*, const char*) override { return false; }
    void Write(const CVector&, const char*) override {}
    bool Read(CMatrix*, const char*) override { return false; }
    void Write(const CMatrix&, const char*) override {}
    bool Read(QvlRGBAReal*, const char*) override { return false; }
    void Write(const QvlRGBAReal&, const char*) override {}
    bool Read(CRGBA*, const char*) override { return false; }
    bool Read(PIXEL_RECT*, const char*) override { return false; }
    bool Read(PIXEL_COORD*, const char*) override { return false; }
    bool Read(signed char* out, const char* label) override;
    bool Read(short* out, const char* label) override;
    bool ReadEnumImpl(int* out, EnumNameOfValue, EnumValueOfName valueOf, const char* label) override;
    void WriteEnumImpl(int, EnumNameOfValue, EnumValueOfName, const char*) override {}
    bool ReadT_Begin(const char* label) override;
    void ReadT_SkipData() override {}
    void ReadT_End() override;
    void WriteT_Begin(const char*) override {}
    void WriteT_End() override {}
    void SetWhiteSpace(const char*) override {}
    void IgnoreHashComments(bool) override {}
    bool ReadToken(GameString*) override { return false; }
    bool ReadToken(float&) override { return false; }
    bool ReadToken(int&) override { return false; }

private:
    // The entry of label in the current block, or null.
    Entry* Find(const char* label);
    void Parse(const std::string& text);

    std::string m_file;
    std::vector<Block> m_blocks;
    std::vector<std::string> m_faults;
    int m_nCurrent = -1;
    const Entry* m_pFaultEntry = nullptr;
};

// The checks mkdisc makes of the source before it goes on the disc: the
// text parses without a fault; every block is "FrontEnd" or a screen's;
// each screen block has a quoted "Description" and a "Screen Type" naming a
// screen type; the manager block's colours scan. False with every fault in
// `error`, one a line.
bool CheckFrontEndLayout(const std::string& text, const std::string& file, std::string& error);

}  // namespace formats
