#pragma once
// The disc-reader thread: the main thread queues a read of whole sectors of
// the world image on a numbered channel and polls or waits for it; one
// reader thread carries the reads out one at a time, in the order they were
// queued. It serves nothing while a reset, a shut-down or a return to the
// system menu is pending.
#include <atomic>
#include <cstdint>

// Status codes of a channel.
enum : int {
    CDSTREAM_STATUS_OK = 0,
    CDSTREAM_STATUS_QUEUED = 250,
    CDSTREAM_STATUS_FAILED = 254,
    CDSTREAM_STATUS_READING = 255,
};

// Sets up n channels and starts the reader thread, once; a later call only
// prepares the mutex again and answers as the first did. False when the
// channels or the thread cannot be had (the message says which).
bool CdStreamInit(int channels);
// Queues a read of size sectors at sector position into buffer; false when
// the channel does not exist, already has a read pending, or size is 0.
bool CdStreamRead(int channel, void* buffer, unsigned int position, unsigned int size);
// Waits until the channel's read has finished; its status.
int CdStreamSync(int channel);
// 255 in progress, 250 queued, else the stored status (then reset to 0).
int CdStreamGetStatus(int channel);
// The sector behind the last queued read, or behind the last completed one
// when nothing is queued.
unsigned int CdStreamGetLastPosn();

// How the reader reaches the disc; tests install a double. The default reads
// the world image through the file layer. Answers the bytes read, negative
// on failure.
using CdStreamReadFunc = int (*)(void* buffer, unsigned int sectors, unsigned int position);
void CdStreamSetReader(CdStreamReadFunc read);
CdStreamReadFunc CdStreamDefaultReader();

// Whether the reader serves reads (0 while a reset, a shut-down or a return
// to the menu is pending).
extern std::atomic<int> gStreamingThreadEnabled;
