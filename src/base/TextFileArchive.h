#pragma once
// The text archive: one labelled value per line, nested blocks between
// "BEGIN" and "END" lines, read strictly in order; or, for free-form lists,
// tokens split at a chosen set of separators.
#include <string>

#include "base/Archive.h"

class TextFileArchive : public FileArchive {
public:
    static constexpr int kLineSize = 256;

    static TextFileArchive* Create(const char* path, Mode::Type mode, bool flag);
    static TextFileArchive* CreateWithoutOpen(int handle, int offset, int size);
    static void Release(TextFileArchive* archive);
    static void ReleaseWithoutClose(TextFileArchive* archive);
    static void CloseFile(int handle);

    // The lines written so far (the file manager writes nothing to disc, so
    // a write archive keeps its text).
    const char* GetWrittenText() const { return m_written.c_str(); }

    char* ReadLine();
    static const char* ParseLabel(const char* line, const char* label);
    void WriteLine(const char* text);
    void Tab();
    void UnTab();

    using Archive::Read;
    using Archive::Write;
    bool Read(bool* out, const char* label) override;
    void Write(bool value, const char* label) override;
    bool Read(int* out, const char* label) override;
    void Write(int value, const char* label) override;
    bool Read(unsigned int* out, const char* label) override;
    void Write(unsigned int value, const char* label) override;
    bool Read(int* out, int, const char* label) override { return Read(out, label); }
    void Write(int value, int, const char* label) override { Write(value, label); }
    bool Read(unsigned int* out, int, const char* label) override { return Read(out, label); }
    void Write(unsigned int value, int, const char* label) override { Write(value, label); }
    bool Read(float* out, const char* label) override;
    void Write(float value, const char* label) override;
    bool Read(GameString* out, int capacity, const char* label) override;
    void Write(const GameString& value, const char* label) override;
    bool Read(CVector* out, const char* label) override;
    void Write(const CVector& value, const char* label) override;
    bool Read(CMatrix* out, const char* label) override;
    void Write(const CMatrix& value, const char* label) override;
    bool Read(QvlRGBAReal* out, const char* label) override;
    void Write(const QvlRGBAReal& value, const char* label) override;
    bool Read(CRGBA* out, const char* label) override;
    bool Read(PIXEL_RECT* out, const char* label) override;
    bool Read(PIXEL_COORD* out, const char* label) override;
    bool Read(signed char* out, const char* label) override;
    bool Read(short* out, const char* label) override;
    bool ReadEnumImpl(int* out, EnumNameOfValue, EnumValueOfName, const char* label) override;
    void WriteEnumImpl(int value, EnumNameOfValue, EnumValueOfName, const char* label) override;
    bool ReadT_Begin(const char* label) override;
    void ReadT_SkipData() override;
    void ReadT_End() override;
    void WriteT_Begin(const char* label) override;
    void WriteT_End() override;
    void SetWhiteSpace(const char* characters) override;
    void IgnoreHashComments(bool on) override { m_bIgnoreHashComments = on; }
    bool ReadToken(GameString* out) override;
    bool ReadToken(float& out) override;
    bool ReadToken(int& out) override;

    bool AtEnd() override;
    bool EndedInBlock() const override { return m_bEndedInBlock; }
    bool ReadAnything() const override { return m_bReadAnything; }

private:
    explicit TextFileArchive(int handle);
    // The rest of the next line after label, or null (line pushed back).
    const char* ReadLabelled(const char* label);
    // The next line of the file (or member) into m_line; false at its end.
    bool ReadRawLine();
    bool IsWhiteSpace(char c) const;
    // The next raw character in token mode; false at the end of the file.
    bool NextRawChar(char& c);

    int m_nFile;
    int m_nEnd = -1;  // the member's end in the file, -1 for none
    char m_line[kLineSize] = {};
    bool m_bPushedBack = false;
    char m_indent[64] = {};
    int m_nIndent = 0;
    char m_whiteSpace[16] = {};
    // Token mode reads raw blocks of the file into a buffer of its own, one
    // byte longer than a block and always terminated, so that a token read
    // neither clobbers a pushed-back line nor leaves the line buffer without
    // its terminator.
    char m_raw[kLineSize + 1] = {};
    int m_nTokenCursor = kLineSize;
    bool m_bIgnoreHashComments = false;
    bool m_bTokenEnd = false;
    bool m_bHitEnd = false;        // a read found the end of the file
    bool m_bEndedInBlock = false;  // ... where a block's "END" was due
    bool m_bReadAnything = false;  // a line that is not blank was read
    std::string m_written;
};
