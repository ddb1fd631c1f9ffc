/*
 * Reads and writes labelled text through one line buffer and a one-line pushback. A labelled read
 * takes the next line, and if the label does not match it marks the line as pushed back, so the
 * next read sees it again; optional fields and the ends of tables are found this way. Block
 * skipping and the end test use the same pushback, and they leave flags from which the reason a
 * reader stopped is worked out. Written lines gather in memory behind the current indent. Token
 * reading has its own buffer and cursor and does not look at the pushed-back line.
 */
#include "base/TextFileArchive.h"

#include <cstdio>
#include <cstring>

#include "base/Matrix.h"
#include "base/MemoryMgr.h"
#include "base/Vector.h"
#include "base/ColourTypes.h"
#include "base/FileMgr.h"

namespace {
// Unlike isspace, this depends on no locale and takes negative char values.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

// The last letter of the path picks the format: "a.txt" and "A.TXT" give a text archive, any other
// ending gives null. The empty path is turned away first because the index of its last character
// would wrap.
FileArchive* FileArchive::Create(const char* path, Mode::Type mode, bool flag) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    char last = path[std::strlen(path) - 1];
    if (last != 't' && last != 'T') return nullptr;
    return TextFileArchive::Create(path, mode, flag);
}

FileArchive* FileArchive::CreateWithoutOpen(int handle, FileType::Type type, int offset, int size) {
    if (type != FileType::Text) return nullptr;
    return TextFileArchive::CreateWithoutOpen(handle, offset, size);
}

// Gives null for a clean end of the file, otherwise a phrase for a message. With what "cars" and 3
// blocks read it is "a line that is not cars after the 3 read". The built phrases live in m_fault,
// so the pointer holds only until the next such call or the archive's release.
const char* FileArchive::StopFault(int blocksRead, const char* what) {
    // Tested before AtEnd, because a block that was cut also leaves the reader at the end and
    // would pass for a clean finish.
    if (EndedInBlock()) return "cut short";
    if (AtEnd()) {
        if (!ReadAnything()) return "empty";
        return nullptr;
    }
    if (blocksRead == 0) {
        m_fault = std::string("not a table of ") + what;
    } else {
        m_fault = std::string("a line that is not ") + what + " after the " + std::to_string(blocksRead) + " read";
    }
    return m_fault.c_str();
}

// The type is checked before the downcast; null and archives of other types are left alone.
void FileArchive::Release(FileArchive* archive) {
    if (archive != nullptr && archive->GetFileType() == FileType::Text) {
        TextFileArchive::Release(static_cast<TextFileArchive*>(archive));
    }
}

void FileArchive::ReleaseWithoutClose(FileArchive* archive) {
    if (archive != nullptr && archive->GetFileType() == FileType::Text) {
        TextFileArchive::ReleaseWithoutClose(static_cast<TextFileArchive*>(archive));
    }
}

TextFileArchive::TextFileArchive(int handle) : FileArchive(FileType::Text), m_nFile(handle) {}

// Handle 0 means that no file is open. A failed open gives null, while a write archive is built on
// 0 and so has nothing to close.
TextFileArchive* TextFileArchive::Create(const char* path, Mode::Type mode, bool) {
    CMemIdScope id(39);
    if (mode == Mode::Read) {
        int handle = CFileMgr::OpenFile(path, "r", 0x20000);
        if (handle == 0) return nullptr;
        return new TextFileArchive(handle);
    }
    if (mode == Mode::Write) {
        // The file manager writes nothing; the archive keeps what is written.
        return new TextFileArchive(0);
    }
    return nullptr;
}

// Offset and size count units of 2048 bytes. The handle must already be open, and on a null result
// it is still open for the caller to deal with.
TextFileArchive* TextFileArchive::CreateWithoutOpen(int handle, int offset, int size) {
    CMemIdScope id(39);
    if (handle == 0) return nullptr;
    // The largest offset let through is 1048575, whose byte position 2147481600 still fits an int.
    if (offset < 0 || offset > 0x7FFFFFFF / 2048) return nullptr;
    CFileMgr::Seek(handle, offset * 2048, 0);
    TextFileArchive* archive = new TextFileArchive(handle);
    // A member's lines end with the member: reading never runs on into the
    // next one. A size of 0 or less reads to the end of the file.
    if (size > 0) {
        // Worked out in 64 bits so that a large size cannot overflow before the clamp. Offset 3
        // and size 2 start at byte 6144 and end at 10240.
        const int64_t end = (static_cast<int64_t>(offset) + size) * 2048;
        archive->m_nEnd = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(end);
    }
    return archive;
}

bool TextFileArchive::ReadRawLine() {
    // An m_nEnd of -1 switches this limit off, and reading then stops only where the file does.
    if (m_nEnd >= 0 && CFileMgr::Tell(m_nFile) >= m_nEnd) return false;
    return CFileMgr::ReadLine(m_nFile, m_line, kLineSize);
}

void TextFileArchive::CloseFile(int handle) {
    if (handle != 0) CFileMgr::CloseFile(handle);
}

// The handle is closed here and not by deleting the archive, which is what lets
// ReleaseWithoutClose leave it open for its owner.
void TextFileArchive::Release(TextFileArchive* archive) {
    if (archive == nullptr) return;
    CloseFile(archive->m_nFile);
    delete archive;
}

void TextFileArchive::ReleaseWithoutClose(TextFileArchive* archive) { delete archive; }

// Returns the shared line buffer, so the text lasts only until the next line is read. At the end
// it gives an empty line, not null, and m_bHitEnd tells that apart from a blank one. A pushed-back
// line is handed out again without touching the file.
char* TextFileArchive::ReadLine() {
    if (!m_bPushedBack) {
        if (!ReadRawLine()) {
            m_line[0] = '\0';
            m_bHitEnd = true;
        } else if (!m_bReadAnything) {
            for (const char* c = m_line; *c != '\0'; ++c) {
                if (!IsBlank(*c) && *c != '\r' && *c != '\n') {
                    m_bReadAnything = true;
                    break;
                }
            }
        }
    }
    m_bPushedBack = false;
    return m_line;
}

// Matches a prefix, with case, after leading blanks: the label "Size" also accepts a line "SizeX
// 3" and returns "X 3". The result points into the line passed in.
const char* TextFileArchive::ParseLabel(const char* line, const char* label) {
    if (line == nullptr || label == nullptr) return nullptr;
    while (IsBlank(*line)) ++line;
    size_t n = std::strlen(label);
    if (std::strncmp(line, label, n) != 0) return nullptr;
    return line + n;
}

const char* TextFileArchive::ReadLabelled(const char* label) {
    const char* rest = ParseLabel(ReadLine(), label);
    // Keeping the line lets the caller try another label on it, so a missing optional field costs
    // nothing.
    if (rest == nullptr) m_bPushedBack = true;
    return rest;
}

// Text passed in should hold no line break, since only the first line would get the indent.
void TextFileArchive::WriteLine(const char* text) {
    m_written.append(m_indent, static_cast<size_t>(m_nIndent));
    m_written.append(text);
    m_written.push_back('\n');
}

void TextFileArchive::Tab() {
    // Stops at 63 tabs so that the last byte of the buffer stays a terminator.
    if (m_nIndent < static_cast<int>(sizeof m_indent) - 1) m_indent[m_nIndent++] = '\t';
}

void TextFileArchive::UnTab() {
    if (m_nIndent > 0) m_indent[--m_nIndent] = '\0';
}

// The labelled reads share one contract: the output is first set to a default, false means that
// the label was not there and the line is kept, and true means that the line was consumed, even if
// its value did not parse. A null output skips the field. Here a value starting with T, t or 1
// counts as true.
bool TextFileArchive::Read(bool* out, const char* label) {
    if (out != nullptr) *out = false;
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    char word[6] = {};
    if (out != nullptr && std::sscanf(rest, "%5s", word) == 1) {
        if (word[0] == 'T' || word[0] == 't' || word[0] == '1') *out = true;
    }
    return true;
}

void TextFileArchive::Write(bool value, const char* label) {
    // The buffer has the reader's line size; snprintf cuts a longer line to 255 characters and
    // still terminates it.
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s %s", label, value ? "TRUE" : "FALSE");
    WriteLine(line);
}

bool TextFileArchive::Read(int* out, const char* label) {
    if (out != nullptr) *out = 0;
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    int value;
    if (out != nullptr && std::sscanf(rest, "%d", &value) == 1) *out = value;
    return true;
}

void TextFileArchive::Write(int value, const char* label) {
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s %d", label, value);
    WriteLine(line);
}

bool TextFileArchive::Read(unsigned int* out, const char* label) {
    if (out != nullptr) *out = 0;
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    unsigned int value;
    if (out != nullptr && std::sscanf(rest, "%u", &value) == 1) *out = value;
    return true;
}

void TextFileArchive::Write(unsigned int value, const char* label) {
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s %u", label, value);
    WriteLine(line);
}

bool TextFileArchive::Read(float* out, const char* label) {
    if (out != nullptr) *out = 0.0f;
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    float value;
    if (out != nullptr && std::sscanf(rest, "%f", &value) == 1) *out = value;
    return true;
}

void TextFileArchive::Write(float value, const char* label) {
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s %f", label, static_cast<double>(value));
    WriteLine(line);
}

// The smaller of capacity and the string's own size limits the text, terminator included: a
// capacity of 8 keeps at most 7 characters.
bool TextFileArchive::Read(GameString* out, int capacity, const char* label) {
    if (out != nullptr) out->Clear();
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    if (out == nullptr) return true;
    // Never more than the string itself holds, whatever capacity says.
    int room = out->GetSize();
    if (capacity < room) room = capacity;
    while (IsBlank(*rest)) ++rest;
    if (*rest != '\0') ++rest;  // the opening double quote
    char* text = out->GetBuffer();
    int n = 0;
    // A closing quote, the line's end or a full buffer ends the text, so a quote cannot be part of
    // a stored string.
    while (rest[n] != '\0' && rest[n] != '"' && rest[n] != '\n' && n < room - 1) {
        text[n] = rest[n];
        ++n;
    }
    if (room > 0) text[n] = '\0';
    return true;
}

void TextFileArchive::Write(const GameString& value, const char* label) {
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s \"%s\"", label, value.c_str());
    WriteLine(line);
}

bool TextFileArchive::Read(CVector* out, const char* label) {
    if (out != nullptr) *out = CVector(0.0f, 0.0f, 0.0f);
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    float x, y, z;
    // All three numbers must parse; "1.0, 2.0" leaves the zero vector instead of a half-filled
    // one.
    if (out != nullptr && std::sscanf(rest, "%f, %f, %f", &x, &y, &z) == 3) {
        *out = CVector(x, y, z);
    }
    return true;
}

void TextFileArchive::Write(const CVector& value, const char* label) {
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s %f, %f, %f", label, static_cast<double>(value.x),
                  static_cast<double>(value.y), static_cast<double>(value.z));
    WriteLine(line);
}

// The label stands on a line of its own and the four rows follow it, in the order right, forward,
// up, pos.
bool TextFileArchive::Read(CMatrix* out, const char* label) {
    if (out != nullptr) *out = CMatrix();
    if (ReadLabelled(label) == nullptr) return false;
    CVector* rows[4] = {nullptr, nullptr, nullptr, nullptr};
    if (out != nullptr) {
        rows[0] = &out->right;
        rows[1] = &out->forward;
        rows[2] = &out->up;
        rows[3] = &out->pos;
    }
    // Four lines are consumed even when out is null or a row does not parse, so that the next
    // labelled read starts after the matrix. A row that fails keeps its value from the default
    // matrix.
    for (CVector* row : rows) {
        const char* line = ReadLine();
        float x, y, z;
        if (row != nullptr && std::sscanf(line, "%f, %f, %f", &x, &y, &z) == 3) {
            row->x = x;
            row->y = y;
            row->z = z;
        }
    }
    return true;
}

void TextFileArchive::Write(const CMatrix& value, const char* label) {
    WriteLine(label);
    Tab();
    const CVector* rows[4] = {&value.right, &value.forward, &value.up, &value.pos};
    for (int i = 0; i < 4; ++i) {
        char line[kLineSize];
        // The first three rows end in a comma. The reader's sscanf has its three numbers by then
        // and ignores it.
        std::snprintf(line, sizeof line, i < 3 ? "%f, %f, %f," : "%f, %f, %f",
                      static_cast<double>(rows[i]->x), static_cast<double>(rows[i]->y),
                      static_cast<double>(rows[i]->z));
        WriteLine(line);
    }
    UnTab();
}

bool TextFileArchive::Read(QvlRGBAReal* out, const char* label) {
    if (out != nullptr) *out = QvlRGBAReal{};
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    float r, g, b;
    if (out != nullptr && std::sscanf(rest, "%f, %f, %f", &r, &g, &b) == 3) {
        // The file holds components on a 0 to 255 scale: "255, 128, 0" becomes 1.0, about 0.502
        // and 0.0.
        out->red = r / 255.0f;
        out->green = g / 255.0f;
        out->blue = b / 255.0f;
    }
    return true;
}

void TextFileArchive::Write(const QvlRGBAReal& value, const char* label) {
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s %d, %d, %d", label, static_cast<int>(value.red),
                  static_cast<int>(value.green), static_cast<int>(value.blue));
    WriteLine(line);
}

bool TextFileArchive::Read(CRGBA* out, const char* label) {
    if (out != nullptr) *out = CRGBA{};
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    int c[4] = {0, 0, 0, 0};
    if (out != nullptr) {
        // The count is not checked, so components missing from the line stay 0: "10, 20, 30" gives
        // an alpha of 0. The rectangle and coordinate reads, in contrast, take all their numbers
        // or none.
        std::sscanf(rest, "%d, %d, %d, %d", &c[0], &c[1], &c[2], &c[3]);
        out->red = static_cast<uint8_t>(c[0]);
        out->green = static_cast<uint8_t>(c[1]);
        out->blue = static_cast<uint8_t>(c[2]);
        out->alpha = static_cast<uint8_t>(c[3]);
    }
    return true;
}

bool TextFileArchive::Read(PIXEL_RECT* out, const char* label) {
    if (out != nullptr) *out = PIXEL_RECT{};
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    short v[4];
    if (out != nullptr && std::sscanf(rest, "%hd, %hd, %hd, %hd", &v[0], &v[1], &v[2], &v[3]) == 4) {
        *out = PIXEL_RECT{v[0], v[1], v[2], v[3]};
    }
    return true;
}

bool TextFileArchive::Read(PIXEL_COORD* out, const char* label) {
    if (out != nullptr) *out = PIXEL_COORD{};
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    short v[2];
    if (out != nullptr && std::sscanf(rest, "%hd, %hd", &v[0], &v[1]) == 2) *out = PIXEL_COORD{v[0], v[1]};
    return true;
}

// Goes through the int read, so a missing label gives 0, and a number outside the type's range
// keeps only its low bits.
bool TextFileArchive::Read(signed char* out, const char* label) {
    int value = 0;
    bool found = Read(&value, label);
    if (out != nullptr) *out = static_cast<signed char>(value);
    return found;
}

bool TextFileArchive::Read(short* out, const char* label) {
    int value = 0;
    bool found = Read(&value, label);
    if (out != nullptr) *out = static_cast<short>(value);
    return found;
}

// Enums are stored as plain numbers, so the two name converters are not used. The default is -1
// and not 0, which lets a caller tell an absent value from an enumerator of 0.
bool TextFileArchive::ReadEnumImpl(int* out, EnumNameOfValue, EnumValueOfName, const char* label) {
    if (out != nullptr) *out = -1;
    const char* rest = ReadLabelled(label);
    if (rest == nullptr) return false;
    int value;
    if (out != nullptr && std::sscanf(rest, "%d", &value) == 1) *out = value;
    return true;
}

void TextFileArchive::WriteEnumImpl(int value, EnumNameOfValue, EnumValueOfName, const char* label) {
    Write(value, label);
}

// If the label does not match, nothing is consumed and the caller can try another kind of block.
bool TextFileArchive::ReadT_Begin(const char* label) {
    if (ReadLabelled(label) == nullptr) return false;
    ReadLine();  // "BEGIN"
    return true;
}

// Expects the block's own "BEGIN" to have been consumed by ReadT_Begin. Nested blocks raise and
// lower depth, so the first "END" that takes it to -1 belongs to this block; it is pushed back for
// ReadT_End to consume.
void TextFileArchive::ReadT_SkipData() {
    int depth = 0;
    for (;;) {
        if (m_bPushedBack) {
            m_bPushedBack = false;
        } else if (!ReadRawLine()) {
            m_line[0] = '\0';
            // m_bHitEnd is not set here. The ReadT_End that follows reads again, meets the end
            // itself and records the cut block.
            return;  // the end of the file
        }
        if (ParseLabel(m_line, "BEGIN") != nullptr) {
            ++depth;
        } else if (ParseLabel(m_line, "END") != nullptr) {
            if (--depth < 0) {
                m_bPushedBack = true;
                return;
            }
        }
    }
}

void TextFileArchive::ReadT_End() {
    const char* line = ReadLine();
    // A block whose "END" never comes before the file's end was cut.
    if (ParseLabel(line, "END") == nullptr && (m_bHitEnd || AtEnd())) m_bEndedInBlock = true;
}

// Blank lines are consumed on the way, so trailing ones do not hide the end. The first line with
// text is pushed back, and calling this between reads therefore loses no data.
bool TextFileArchive::AtEnd() {
    for (;;) {
        const char* line = ReadLine();
        // Both tests are needed: a blank line in the middle of the file still holds its line
        // break, and an empty buffer alone does not prove that a read failed.
        if (m_bHitEnd && line[0] == '\0') return true;
        const char* c = line;
        while (IsBlank(*c) || *c == '\r' || *c == '\n') ++c;
        if (*c != '\0') {
            m_bPushedBack = true;
            return false;
        }
    }
}

// Indents twice: with the label at depth n, "BEGIN" stands at n + 1 and the contents at n + 2.
// WriteT_End steps back once before its "END" and once after, so each call here needs one there.
void TextFileArchive::WriteT_Begin(const char* label) {
    WriteLine(label);
    Tab();
    WriteLine("BEGIN");
    Tab();
}

void TextFileArchive::WriteT_End() {
    UnTab();
    WriteLine("END");
    UnTab();
}

// Replaces the whole set. At most 15 separators are kept, so the sixteenth byte stays zero and
// ends the string for strchr; null leaves no separators.
void TextFileArchive::SetWhiteSpace(const char* characters) {
    std::memset(m_whiteSpace, 0, sizeof m_whiteSpace);
    if (characters == nullptr) return;
    for (int i = 0; i < 15 && characters[i] != '\0'; ++i) m_whiteSpace[i] = characters[i];
}

bool TextFileArchive::IsWhiteSpace(char c) const {
    // strchr also finds the terminator of the set, so without the first test a zero character
    // would count as a separator.
    return c != '\0' && std::strchr(m_whiteSpace, c) != nullptr;
}

bool TextFileArchive::NextRawChar(char& c) {
    if (m_bTokenEnd) return false;
    // A block is used up when the cursor reaches a terminator or the full block size. The cursor
    // starts at that size, so the first call loads a block.
    if (m_nTokenCursor >= kLineSize || m_raw[m_nTokenCursor] == '\0') {
        int got = CFileMgr::Read(m_nFile, m_raw, kLineSize);
        if (got <= 0) {
            // The end is remembered, so later calls return at once without reading the file again.
            m_bTokenEnd = true;
            return false;
        }
        m_raw[got < kLineSize ? got : kLineSize] = '\0';
        m_nTokenCursor = 0;
        if (m_raw[0] == '\0') {
            m_bTokenEnd = true;
            return false;
        }
    }
    c = m_raw[m_nTokenCursor++];
    return true;
}

bool TextFileArchive::ReadToken(GameString* out) {
    if (out != nullptr) out->Clear();
    char c;
    // Separators and comments between tokens.
    for (;;) {
        if (!NextRawChar(c)) return false;
        if (IsWhiteSpace(c)) continue;
        // Tested only between tokens: a '#' inside a token is part of it. The comment runs to the
        // next line break, and a '#' that is itself a separator was already skipped above.
        if (c == '#' && m_bIgnoreHashComments) {
            do {
                if (!NextRawChar(c)) return false;
            } while (c != '\r' && c != '\n');
            continue;
        }
        break;
    }
    // c already holds the token's first character. The separator that ends the token is consumed
    // with it.
    for (;;) {
        if (out != nullptr) out->Append(c);
        if (!NextRawChar(c)) return false;
        if (IsWhiteSpace(c)) return true;
    }
}

// Unlike the labelled reads, a failure leaves out as it was, so the caller must test the result.
bool TextFileArchive::ReadToken(float& out) {
    GameStringT<50> token;
    if (!ReadToken(&token)) return false;
    return std::sscanf(token.c_str(), "%f", &out) == 1;
}

bool TextFileArchive::ReadToken(int& out) {
    GameStringT<50> token;
    if (!ReadToken(&token)) return false;
    return std::sscanf(token.c_str(), "%d", &out) == 1;
}
