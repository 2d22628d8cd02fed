// The ordered pool of encoder threads: a ring of slots under one mutex, encoders taking slots in
// the order they were handed in, the caller releasing them in the same order.
#include "app/export/encode_pool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <system_error>

EncodePool::~EncodePool() { stop(); }

bool EncodePool::start(int jobs, int slots, Encode encode, void* ctx) {
    stop();
    encode_ = encode;
    ctx_ = ctx;
    state_.assign(static_cast<std::size_t>(slots < 1 ? 1 : slots), Slot::free);
    head_ = used_ = next_work_ = waiting_ = 0;
    stopping_ = false;
    if (jobs <= 1) return true;
    // The threads inherit the mask in force when they start: every signal blocked.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    bool started = true;
    try {
        threads_.reserve(static_cast<std::size_t>(jobs));
        for (int i = 0; i < jobs; ++i) threads_.emplace_back(&EncodePool::work, this, i);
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
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void EncodePool::submit() {
    const int slot = next_slot();
    ++used_;
    if (threads_.empty()) {
        encode_(ctx_, slot, 0);
        state_[static_cast<std::size_t>(slot)] = Slot::done;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_[static_cast<std::size_t>(slot)] = Slot::waiting;
        ++waiting_;
    }
    work_ready_.notify_one();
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
