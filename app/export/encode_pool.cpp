// The ordered pool of encoder threads: a ring of slots under one mutex, encoders taking slots in
// the order they were handed in, the caller releasing them in the same order.
#include "app/export/encode_pool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <system_error>

EncodePool::~EncodePool() { stop(); }

bool EncodePool::start(int jobs, int slots, Encode encode, void* ctx, int block) {
    stop();
    encode_ = encode;
    ctx_ = ctx;
    state_.assign(static_cast<std::size_t>(slots < 1 ? 1 : slots), Slot::free);
    head_ = used_ = next_work_ = waiting_ = next_block_ = 0;
    stopping_ = false;
    block_ = jobs > 1 && block >= 2 && slots % block == 0 && slots >= 2 * block ? block : 1;
    taker_.assign(static_cast<std::size_t>(block_ > 1 ? slots / block_ : 0), -1);
    kept_.assign(state_.size(), 0);
    own_ready_.reset(block_ > 1 ? new std::condition_variable[static_cast<std::size_t>(jobs)] : nullptr);
    jobs_ = jobs;
    if (jobs <= 1) return true;
    // The threads inherit the mask in force when they start: every signal blocked.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    bool started = true;
    try {
        threads_.reserve(static_cast<std::size_t>(jobs));
        for (int i = 0; i < jobs; ++i)
            threads_.emplace_back(block_ > 1 ? &EncodePool::work_blocks : &EncodePool::work, this, i);
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started;
}

void EncodePool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    if (own_ready_ != nullptr)
        for (int i = 0; i < jobs_; ++i) own_ready_[static_cast<std::size_t>(i)].notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

int EncodePool::next_slot() {
    const int slot = (head_ + used_) % static_cast<int>(state_.size());
    if (block_ > 1 && !threads_.empty()) {
        std::unique_lock<std::mutex> lock(mutex_);
        slot_done_.wait(lock, [&] { return kept_[static_cast<std::size_t>(slot)] == 0; });
    }
    return slot;
}

void EncodePool::submit() {
    const int slot = (head_ + used_) % static_cast<int>(state_.size());
    ++used_;
    if (threads_.empty()) {
        encode_(ctx_, slot, 0);
        state_[static_cast<std::size_t>(slot)] = Slot::done;
        return;
    }
    int taker = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_[static_cast<std::size_t>(slot)] = Slot::waiting;
        ++waiting_;
        if (block_ > 1) taker = taker_[static_cast<std::size_t>(slot / block_)];
    }
    // A block's first slot is for any free encoder, its others for the one that took it.
    if (taker >= 0) {
        own_ready_[static_cast<std::size_t>(taker)].notify_one();
    } else {
        work_ready_.notify_one();
    }
}

int EncodePool::oldest_done(bool wait) {
    if (used_ == 0) return -1;
    const auto head = static_cast<std::size_t>(head_);
    if (threads_.empty()) return head_;
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) slot_done_.wait(lock, [&] { return state_[head] == Slot::done; });
    return state_[head] == Slot::done ? head_ : -1;
}

void EncodePool::release() {
    if (used_ == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_[static_cast<std::size_t>(head_)] = Slot::free;
    }
    head_ = (head_ + 1) % static_cast<int>(state_.size());
    --used_;
}

void EncodePool::work(int worker) {
    const int n = static_cast<int>(state_.size());
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_ready_.wait(lock, [&] { return waiting_ > 0 || stopping_; });
        if (waiting_ == 0) return;  // stopping, and nothing left to encode
        const int slot = next_work_;
        next_work_ = (next_work_ + 1) % n;
        --waiting_;
        state_[static_cast<std::size_t>(slot)] = Slot::encoding;
        lock.unlock();
        encode_(ctx_, slot, worker);
        lock.lock();
        state_[static_cast<std::size_t>(slot)] = Slot::done;
        slot_done_.notify_all();
    }
}

void EncodePool::work_blocks(int worker) {
    const int blocks = static_cast<int>(taker_.size());
    std::condition_variable& mine = own_ready_[static_cast<std::size_t>(worker)];
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Slots are handed in in ring order: when the next block's first one is not in while
        // stopping, nothing is left.
        work_ready_.wait(lock, [&] {
            return state_[static_cast<std::size_t>(next_block_ * block_)] == Slot::waiting || stopping_;
        });
        const int block = next_block_;
        if (state_[static_cast<std::size_t>(block * block_)] != Slot::waiting) return;
        next_block_ = (next_block_ + 1) % blocks;
        taker_[static_cast<std::size_t>(block)] = worker;
        // Another free encoder may take the block after this one, if it is in already.
        work_ready_.notify_one();
        for (int i = 0; i < block_; ++i) {
            const int slot = block * block_ + i;
            const auto at = static_cast<std::size_t>(slot);
            mine.wait(lock, [&] { return state_[at] == Slot::waiting || stopping_; });
            if (state_[at] != Slot::waiting) {
                // Stopping with the block cut short: nothing reads the slot before any more.
                if (i > 0) kept_[at - 1] = 0;
                slot_done_.notify_all();
                return;
            }
            --waiting_;
            state_[at] = Slot::encoding;
            lock.unlock();
            encode_(ctx_, slot, worker);
            lock.lock();
            state_[at] = Slot::done;
            if (i > 0) kept_[at - 1] = 0;
            if (i + 1 < block_) kept_[at] = 1;
            slot_done_.notify_all();
        }
        // Once its first slot was free again, the block may have been taken anew, by another.
        if (taker_[static_cast<std::size_t>(block)] == worker) taker_[static_cast<std::size_t>(block)] = -1;
    }
}

int available_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned h = std::thread::hardware_concurrency();
    return h > 0 ? static_cast<int>(h) : 1;
}

int pool_jobs(int jobs, int slots_per_job, long long picture_pixels) {
    if (jobs <= POOL_GAINFUL_JOBS) return jobs < 1 ? 1 : jobs;
    const long long per_job = static_cast<long long>(slots_per_job < 1 ? 1 : slots_per_job) * (picture_pixels < 1 ? 1 : picture_pixels);
    const long long fit = POOL_PICTURE_PIXELS / per_job;
    return fit >= jobs ? jobs : fit > POOL_GAINFUL_JOBS ? static_cast<int>(fit) : POOL_GAINFUL_JOBS;
}
