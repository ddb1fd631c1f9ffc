#pragma once
// Five numbered file handles over buffered streams. A handle is the slot
// number plus one; 0 means no file. Nothing is ever written.
#include <cstdint>
#include <string>

class BufferedStream;

class CFileMgr {
public:
    static constexpr int kNumHandles = 5;

    static void Initialise();
    static void InitCd() {}
    static void InitCdSystem() {}

    // 0 when the file does not open or every handle is in use.
    static int OpenFile(const char* name, const char* mode = "r", unsigned long size = 0x20000);
    // Why name does not open, to follow it in a message: "missing", "is a
    // folder, not a file" and the like.
    static std::string OpenFailure(const char* name);
    static bool CloseFile(int handle);
    // Bytes read; 0 at the end or on a free handle.
    static int Read(int handle, char* buffer, int length);
    static bool ReadLine(int handle, char* buffer, int length);
    // The next length bytes where they lie when the handle's file is held in
    // memory (the file cache), the position moved past them; null, with
    // nothing read, otherwise or when fewer remain.
    static const uint8_t* ReadInPlace(int handle, int length);
    // Origin 0 from the start, 1 from the current position; others refused.
    static bool Seek(int handle, int offset, int origin);
    static int Tell(int handle);
    static int GetFileSize(int handle);
    static int Write(unsigned short handle, char* buffer, int length);
    // The whole file into buffer; its size, or -1 when the file does not
    // open or does not fit bufferSize bytes (nothing is written then).
    static int LoadFile(const char* name, unsigned char* buffer, int bufferSize, const char* mode);
    // Reads sectorCount sectors at sector (2,048 bytes each) plus byteOffset
    // from the world image that the streaming system keeps open; the bytes
    // read, short at the end of the image.
    static int ReadWorldImage(char* buffer, int sectorCount, long sector, long byteOffset);
    // The stream behind a handle (null when free).
    static BufferedStream* GetStream(int handle);

    static BufferedStream* m_pStream[kNumHandles];
};
