#pragma once
// Archives: objects that read (and, for tools, write) themselves pull
// labelled values out of an archive in a fixed order; the archive hides the
// file format.
#include <string>

#include "base/GameString.h"

class Archive;
class CVector;
class CMatrix;
struct QvlRGBAReal;
struct CRGBA;
struct PIXEL_RECT;
struct PIXEL_COORD;

class IArchivable {
public:
    virtual ~IArchivable() = default;
    virtual void ReadFromArchive(Archive& archive) = 0;
    virtual void WriteToArchive(Archive& archive) const = 0;
};

using EnumNameOfValue = const char* (*)(int);
using EnumValueOfName = int (*)(const char*);

// Every Read returns whether its label was found; a missing label leaves the
// output at its default and consumes nothing.
class Archive {
public:
    virtual ~Archive() = default;
    virtual bool Read(bool* out, const char* label) = 0;
    virtual void Write(bool value, const char* label) = 0;
    virtual bool Read(int* out, const char* label) = 0;
    virtual void Write(int value, const char* label) = 0;
    virtual bool Read(unsigned int* out, const char* label) = 0;
    virtual void Write(unsigned int value, const char* label) = 0;
    virtual bool Read(int* out, int unused, const char* label) = 0;
    virtual void Write(int value, int unused, const char* label) = 0;
    virtual bool Read(unsigned int* out, int unused, const char* label) = 0;
    virtual void Write(unsigned int value, int unused, const char* label) = 0;
    virtual bool Read(float* out, const char* label) = 0;
    virtual void Write(float value, const char* label) = 0;
    virtual bool Read(GameString* out, int capacity, const char* label) = 0;
    virtual void Write(const GameString& value, const char* label) = 0;
    virtual bool Read(CVector* out, const char* label) = 0;
    virtual void Write(const CVector& value, const char* label) = 0;
    virtual bool Read(CMatrix* out, const char* label) = 0;
    virtual void Write(const CMatrix& value, const char* label) = 0;
    virtual bool Read(QvlRGBAReal* out, const char* label) = 0;
    virtual void Write(const QvlRGBAReal& value, const char* label) = 0;
    virtual bool Read(CRGBA* out, const char* label) = 0;
    virtual bool Read(PIXEL_RECT* out, const char* label) = 0;
    virtual bool Read(PIXEL_COORD* out, const char* label) = 0;
    virtual bool Read(signed char* out, const char* label) = 0;
    virtual bool Read(short* out, const char* label) = 0;
    virtual bool ReadEnumImpl(int* out, EnumNameOfValue nameOf, EnumValueOfName valueOf,
                              const char* label) = 0;
    virtual void WriteEnumImpl(int value, EnumNameOfValue nameOf, EnumValueOfName valueOf,
                               const char* label) = 0;
    virtual bool ReadT_Begin(const char* label) = 0;
    virtual void ReadT_SkipData() = 0;
    virtual void ReadT_End() = 0;
    virtual void WriteT_Begin(const char* label) = 0;
    virtual void WriteT_End() = 0;
    virtual void SetWhiteSpace(const char* characters) = 0;
    virtual void IgnoreHashComments(bool on) = 0;
    virtual bool ReadToken(GameString* out) = 0;
    virtual bool ReadToken(float& out) = 0;
    virtual bool ReadToken(int& out) = 0;

    // A labelled block read by the object (skipped when object is null).
    bool Read(IArchivable* object, const char* label) { return ReadT<IArchivable>(object, label); }
    template <class T>
    bool ReadT(T* object, const char* label) {
        if (!ReadT_Begin(label)) return false;
        if (object != nullptr) {
            object->ReadFromArchive(*this);
        } else {
            ReadT_SkipData();
        }
        ReadT_End();
        return true;
    }
    void Write(const IArchivable& object, const char* label) {
        WriteT_Begin(label);
        object.WriteToArchive(*this);
        WriteT_End();
    }
    template <class T>
    bool ReadInt(T* out, const char* label, int defaultValue) {
        int value = 0;
        bool found = Read(&value, label);
        if (out != nullptr) *out = static_cast<T>(found ? value : defaultValue);
        return found;
    }
};

class FileArchive : public Archive {
public:
    struct FileType {
        enum Type : int { Text = 0 };
    };
    struct Mode {
        enum Type : int { Read = 0, Write = 1 };
    };

    explicit FileArchive(FileType::Type type) : m_eFileType(type) {}
    FileType::Type GetFileType() const { return m_eFileType; }

    // A text archive when the name's last character is 't' in either case;
    // null for other names and files that do not open.
    static FileArchive* Create(const char* path, Mode::Type mode, bool flag);
    static FileArchive* CreateWithoutOpen(int handle, FileType::Type type, int offset, int size);
    static void Release(FileArchive* archive);
    static void ReleaseWithoutClose(FileArchive* archive);

    // After a reader's last block: what is wrong with the file as a whole,
    // or null. "empty" (no line at all), "cut short" (the file ends inside
    // a block), "not a table of <what>" (no block read and something else
    // there) or "a line that is not <what> after the N read"; blocksRead is
    // the number of blocks the reader took.
    const char* StopFault(int blocksRead, const char* what);

    // Whether only blank lines remain; a line that is not blank stays to
    // be read.
    virtual bool AtEnd() { return true; }
    // Whether the file ended inside a block (its "END" never came).
    virtual bool EndedInBlock() const { return false; }
    // Whether any line was read at all.
    virtual bool ReadAnything() const { return true; }

private:
    std::string m_fault;
    FileType::Type m_eFileType;
};
