// Software backend: the worker threads and the draw queue. With more than
// one thread, draws are set up on the drawing thread into packets of
// triangles binned by row band, and the bands are filled in the background
// (each band in draw order, one thread at a time), until something reads
// the frame buffer or changes what the queued draws read (Flush).
#include <algorithm>

#include "host/gx/GXTiming.h"
#include "host/gx/sw/SwBackend.h"

namespace gx {

// ---- The draw queue ------------------------------------------------------------

void SwBackend::OpenQueue() {
    if (queueOpen_) return;
    // Nothing is queued (Flush): the bands are laid out anew, for the
    // scissor of the first draw. Every band counts the packets so far as
    // filled before the new count is published, so a filler that reads
    // either count finds nothing old to fill.
    const uint64_t seq = submitted_.load(std::memory_order_relaxed);  // this thread is its only writer
    const int bands = BandCount();
    SetBands(bands);
    for (BandSlot& b : bands_) b.done.store(seq, std::memory_order_relaxed);
    numBands_.store(bands, std::memory_order_release);
    queueOpen_ = true;
    packetOpen_ = false;
}

TriPacket& SwBackend::ReadyPacket(uint64_t seq) {
    // The slot's last packet must be filled by every band first; meanwhile
    // this thread fills too, the band furthest behind first.
    const int nb = numBands_.load(std::memory_order_relaxed);
    if (seq >= uint64_t(kPackets)) WaitBands(seq - kPackets + 1, true);
    TriPacket& p = packets_[seq % kPackets];
    p.tris.clear();
    p.triState.clear();
    p.numStates = 0;
    p.clear = false;
    if (p.bins.size() < size_t(nb)) p.bins.resize(size_t(nb));
    for (size_t b = 0; b < size_t(nb); ++b) p.bins[b].clear();
    return p;
}

TriPacket& SwBackend::OpenPacket() {
    const uint64_t seq = submitted_.load(std::memory_order_relaxed);
    if (queueOpen_ && packetOpen_) return packets_[seq % kPackets];
    OpenQueue();
    TriPacket& p = ReadyPacket(seq);
    packetOpen_ = true;
    return p;
}

void SwBackend::AddState(TriPacket& p) {
    if (p.numStates == p.states.size())
        p.states.push_back(ds_);
    else
        p.states[p.numStates] = ds_;
    ++p.numStates;
    p.stateGen = ds_.generation;
    p.stateEpoch = compiledEpoch_;
}

void SwBackend::BinTris(TriPacket& p, size_t first) const {
    const size_t n = p.tris.size();
    p.triState.resize(n, uint16_t(p.numStates - 1));
    for (size_t i = first; i < n; ++i) {
        const Tri& t = p.tris[i];
        const int b1 = rowBand_[size_t(t.ymax)];
        for (int b = rowBand_[size_t(t.ymin)]; b <= b1; ++b) p.bins[size_t(b)].push_back(uint32_t(i));
    }
}

void SwBackend::Queued(TriPacket& p, size_t first) {
    const size_t n = p.tris.size();
    if (n == first) return;
    // The draw state these triangles were set up under, copied once per
    // state (the current one stays compiled for the next draws).
    if (p.numStates == 0 || p.stateGen != ds_.generation || p.stateEpoch != compiledEpoch_) AddState(p);
    BinTris(p, first);
    drawsQueued_ = true;
    if (n >= kPacketTris || p.numStates >= kPacketStates) Submit(1);
}

uint64_t SwBackend::ReservePackets(int n, TriPacket** out) {
    Submit(1);  // the packet being filled goes first
    OpenQueue();
    packetOpen_ = false;
    const uint64_t seq = submitted_.load(std::memory_order_relaxed);
    for (int j = 0; j < n; ++j) {
        out[j] = &ReadyPacket(seq + uint64_t(j));
        AddState(*out[j]);
    }
    drawsQueued_ = true;
    return seq;
}

void SwBackend::SubmitReserved(uint64_t seq, int n) {
    submitted_.store(seq + uint64_t(n), std::memory_order_seq_cst);
    WakeSleepers();
}

void SwBackend::Submit(size_t min) {
    if (!queueOpen_ || !packetOpen_) return;
    const uint64_t seq = submitted_.load(std::memory_order_relaxed);
    const TriPacket& p = packets_[seq % kPackets];
    if (p.tris.empty() || p.tris.size() < min) return;
    packetOpen_ = false;
    submitted_.store(seq + 1, std::memory_order_seq_cst);
    WakeSleepers();
}

void SwBackend::QueueClear(const ClearWords& v, int x0, int x1, int y0, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    ++efbWrites_;
    if (threads_ == 1) {
        ClearRows(v, x0, x1, y0, y1);
        return;
    }
    // A packet of its own, after the draws queued so far.
    Submit(1);
    OpenQueue();
    const uint64_t seq = submitted_.load(std::memory_order_relaxed);
    TriPacket& p = ReadyPacket(seq);
    p.clear = true;
    p.clearRect[0] = x0, p.clearRect[1] = x1, p.clearRect[2] = y0, p.clearRect[3] = y1;
    p.clearColor = v.color, p.clearZ = v.z;
    packetOpen_ = false;
    submitted_.store(seq + 1, std::memory_order_seq_cst);
    WakeSleepers();
}

void SwBackend::Flush() {
    if (!queueOpen_) return;
    Submit(1);
    // Fill what is left; what others are filling is waited for.
    WaitBands(submitted_.load(std::memory_order_relaxed), false);
    queueOpen_ = false;
    packetOpen_ = false;
    drawsQueued_ = false;
}

void SwBackend::InvalidateTextures() {
    // Queued draws hold decoded textures the cache may now drop; a queued
    // clear (the last display copy's) holds none and goes on in the
    // background.
    if (drawsQueued_) Flush();
    cache_.InvalidateAll();
    ++texEpoch_;
}

bool SwBackend::FillBand(bool once, bool waiting) {
    if (!waiting && hold_.load(std::memory_order_relaxed)) return false;
    const uint64_t s = submitted_.load(std::memory_order_acquire);
    const int nb = numBands_.load(std::memory_order_acquire);
    int best = -1;
    uint64_t bestDone = s;
    for (int b = 0; b < nb; ++b) {
        if (bands_[b].busy.load(std::memory_order_relaxed)) continue;
        const uint64_t d = bands_[b].done.load(std::memory_order_relaxed);
        if (d < bestDone) best = b, bestDone = d;
    }
    if (best < 0) return false;
    BandSlot& slot = bands_[best];
    bool expected = false;
    if (!slot.busy.compare_exchange_strong(expected, true, std::memory_order_acquire)) return true;  // taken: look again
    // Sleepers are woken one at a time, each waking the next while work
    // is left for it: a packet too small for every thread wakes few.
    if (sleepers_.load(std::memory_order_relaxed) != 0 && BandWorkWaiting()) WakeSleepers();
    for (;;) {
        const uint64_t d = slot.done.load(std::memory_order_relaxed);
        if (d >= submitted_.load(std::memory_order_acquire)) break;
        FillPacketBand(packets_[d % kPackets], best);
        slot.done.store(d + 1, std::memory_order_seq_cst);
        if (once) break;
    }
    // Whoever waits for this band (WaitBands) is told; the order of these
    // stores and its count against its count and loads keeps the wake-up.
    slot.busy.store(false, std::memory_order_seq_cst);
    if (waiters_.load(std::memory_order_seq_cst) != 0) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        released_.notify_all();
    }
    // Packets submitted while the band was held found every worker asleep
    // or busy: one that sleeps takes the band on.
    if (slot.done.load(std::memory_order_relaxed) < submitted_.load(std::memory_order_seq_cst)) WakeSleepers();
    return true;
}

bool SwBackend::BandsDone(uint64_t seq) const {
    const int nb = numBands_.load(std::memory_order_relaxed);
    for (int b = 0; b < nb; ++b)
        if (bands_[b].done.load(std::memory_order_seq_cst) < seq) return false;
    return true;
}

void SwBackend::WaitBands(uint64_t seq, bool once) {
    for (;;) {
        if (BandsDone(seq)) return;
        if (FillBand(once, true)) continue;
        // The bands still behind are being filled by other threads: sleep
        // until one of them lets its band go.
        std::unique_lock<std::mutex> lock(mutex_);
        waiters_.fetch_add(1, std::memory_order_seq_cst);
        released_.wait(lock, [&] { return BandsDone(seq) || BandWorkWaiting(); });
        waiters_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

bool SwBackend::BandWorkWaiting() const {
    const uint64_t s = submitted_.load(std::memory_order_seq_cst);
    const int nb = numBands_.load(std::memory_order_acquire);
    for (int b = 0; b < nb; ++b)
        if (!bands_[b].busy.load(std::memory_order_seq_cst) && bands_[b].done.load(std::memory_order_relaxed) < s)
            return true;
    return false;
}

// ---- Worker threads -----------------------------------------------------------

void SwBackend::SetThreads(int count) {
    if (count < 1) count = 1;
    if (count > kMaxThreads) count = kMaxThreads;
    if (count == threads_ && int(workers_.size()) == count - 1) return;
    Flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    quit_ = false;
    threads_ = count;
    for (int i = 0; i < count - 1; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void SwBackend::RunJobs(uint32_t serial) {
    for (;;) {
        uint64_t w = claim_.load(std::memory_order_acquire);
        if (uint32_t(w >> 32) != serial) return;
        const uint32_t j = uint32_t(w);
        if (j >= uint32_t(jobCount_.load(std::memory_order_acquire))) return;
        if (!claim_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel)) continue;
        // Claimed: the run cannot end before this job does, so its job stays.
        (*job_.load(std::memory_order_relaxed))(int(j));
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            { std::lock_guard<std::mutex> lock(mutex_); }
            done_.notify_all();
        }
    }
}

void SwBackend::WorkerLoop() {
    uint32_t seen = 0;
    auto fresh = [&] { return uint32_t(claim_.load(std::memory_order_seq_cst) >> 32) != seen; };
    auto idle = [&] {
        return !fresh() && (hold_.load(std::memory_order_seq_cst) || !BandWorkWaiting()) &&
               !quit_.load(std::memory_order_relaxed);
    };
    for (;;) {
        if (quit_.load()) return;
        if (fresh()) {
            seen = uint32_t(claim_.load(std::memory_order_acquire) >> 32);
            RasterTimer timer(RasterTimer::kWorker);
            RunJobs(seen);
            continue;
        }
        {
            RasterTimer timer(RasterTimer::kWorker);
            if (FillBand(false)) continue;
        }
        // Nothing to do: sleep at once rather than poll, so that an idle
        // worker leaves its processor to the game's other threads.
        std::unique_lock<std::mutex> lock(mutex_);
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        wake_.wait(lock, [&] { return !idle(); });
        sleepers_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

void SwBackend::WakeSleepers(bool all) {
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
    { std::lock_guard<std::mutex> lock(mutex_); }
    if (all)
        wake_.notify_all();
    else
        wake_.notify_one();
}

void SwBackend::RunParallel(int jobs, const JobFn& fn) {
    if (jobs <= 0) return;
    // Close the last run's claims first: a worker still in its RunJobs holds
    // that run's claim word, and with the new (larger) job count it would
    // claim a job past the last run's end, run the new function twice on one
    // index and leave pending_ below zero. Its compare-exchange now fails.
    claim_.store((uint64_t(serial_) << 32) | 0xFFFFFFFFu, std::memory_order_seq_cst);
    job_.store(&fn, std::memory_order_relaxed);
    jobCount_.store(jobs, std::memory_order_release);
    pending_.store(jobs, std::memory_order_relaxed);
    if (++serial_ == 0) serial_ = 1;  // 0 is the workers' initial "seen"
    claim_.store(uint64_t(serial_) << 32, std::memory_order_seq_cst);
    WakeSleepers(true);
    RunJobs(serial_);
    // While others finish their jobs, this thread fills queued packets.
    while (pending_.load(std::memory_order_acquire) != 0 && FillBand(true)) {
    }
    if (pending_.load(std::memory_order_acquire) != 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_.load(std::memory_order_acquire) == 0; });
    }
    job_.store(nullptr, std::memory_order_relaxed);
}

}  // namespace gx
