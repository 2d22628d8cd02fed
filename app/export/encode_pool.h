// The export's pool of encoder threads: frames are handed in, in order, to a fixed ring of
// slots; the threads encode the slots at the same time; the frames come back out in the order
// they went in, so that what is written from them is written in that order and is the same
// whatever the number of threads. With one job there is no thread: a frame handed in is encoded
// at once by the caller. The threads block every signal, so that signals stay with the thread
// that runs the program (and its clean-up never races an encoder). Nothing is allocated once
// the pool runs.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/page.h"

class EncodePool {
public:
    // Encodes one slot in place; runs on encoder thread worker (0 .. jobs - 1), or on the caller
    // with one job (worker 0). A thread may keep what it needs for any slot per worker.
    using Encode = void (*)(void* ctx, int slot, int worker);

    EncodePool() = default;
    EncodePool(const EncodePool&) = delete;
    EncodePool& operator=(const EncodePool&) = delete;
    ~EncodePool();

    // jobs encoders (1: none, the caller encodes) over slots slots (at least 1). False when a
    // thread could not be started (the pool then works as with one job). With block >= 2 (and
    // slots a multiple of it, at least twice it) the slots go in blocks of block consecutive
    // ones: a free encoder takes the next block and encodes its slots in order, as they come;
    // each slot of a block but the last stays as it is (next_slot waits for it) until the same
    // encoder has encoded the slot after it, so that that encode may read it.
    bool start(int jobs, int slots, Encode encode, void* ctx, int block = 1);
    // Ends the threads once the slots handed in are encoded.
    void stop();

    // The slots of a block (1: no blocks), as start settled it.
    int block() const { return block_; }
    // Whether every slot holds a frame not yet released.
    bool full() const { return used_ == static_cast<int>(state_.size()); }
    bool empty() const { return used_ == 0; }
    // The slot to fill with the next frame; only when not full(). With blocks it waits until no
    // encoder reads it any more.
    int next_slot();
    // Hands the filled next_slot() to the encoders.
    void submit();
    // The oldest slot handed in, once encoded: waiting for it when wait, else -1 while it is
    // still being encoded. -1 when the pool is empty.
    int oldest_done(bool wait);
    // Frees the oldest slot (after oldest_done gave it).
    void release();

private:
    enum class Slot { free, waiting, encoding, done };
    void work(int worker);
    void work_blocks(int worker);

    Encode encode_ = nullptr;
    void* ctx_ = nullptr;
    std::vector<std::thread> threads_;
    std::vector<Slot> state_;
    int head_ = 0;        // oldest slot in use
    int used_ = 0;        // slots in use, from head_ on (the caller's view)
    int next_work_ = 0;   // next slot for an encoder
    int waiting_ = 0;     // slots handed in and not yet taken by an encoder
    bool stopping_ = false;
    int jobs_ = 1;
    int block_ = 1;
    int next_block_ = 0;       // with blocks: the next block for a free encoder
    std::vector<int> taker_;   // with blocks: per block, the encoder that took it (-1: none)
    std::vector<char> kept_;   // with blocks: slots an encoder still reads
    std::mutex mutex_;
    std::condition_variable work_ready_;
    // With blocks, one per encoder: the next slot of its block was handed in.
    std::unique_ptr<std::condition_variable[]> own_ready_;
    std::condition_variable slot_done_;
};

// The number of processors this process may run on (at least 1).
int available_cores();

// The pictures' pixels that the slots of one pool hold at most (64 pages' worth) once more
// than POOL_GAINFUL_JOBS encoders are asked: beyond that many the encoders gain nothing more
// here, so that large pictures run fewer encoders than asked, each with its own slots, and the
// memory stays bounded whatever --jobs asks.
inline constexpr long long POOL_PICTURE_PIXELS = 64LL * SCREEN_W * SCREEN_H;
inline constexpr int POOL_GAINFUL_JOBS = 8;
// The encoders a pool runs for jobs asked, slots_per_job pictures of picture_pixels each per
// encoder: jobs, but above POOL_GAINFUL_JOBS no more than fill POOL_PICTURE_PIXELS.
int pool_jobs(int jobs, int slots_per_job, long long picture_pixels);
