// The periodic timer thread. Stopping it never waits for a call in progress: the call may be
// waiting for a lock that the stopping thread holds (a fatal error raised under it), and
// waiting would hang the program. A thread stopped during a call is let go and ends by itself
// when the call returns.
#include "host/common/timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex timer_lock;
std::condition_variable timer_wake;
uint32_t running = 0; // the timer that runs, under timer_lock
uint32_t calling = 0; // the timer whose proc is running, under timer_lock
uint32_t next_id = 1;

// A thread still held at the program's end is let go rather than ending the program.
struct Timer_Thread {
    std::thread thread;
    ~Timer_Thread() {
        if (thread.joinable()) thread.detach();
    }
} timer;

void run(uint32_t id, uint32_t period_ms, void (*proc)()) {
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(period_ms);
    std::unique_lock<std::mutex> lock(timer_lock);
    while (running == id) {
        if (timer_wake.wait_until(lock, next) != std::cv_status::timeout) continue;
        if (running != id) break;
        calling = id;
        lock.unlock();
        proc();
        lock.lock();
        if (calling == id) calling = 0;
        next += std::chrono::milliseconds(period_ms);
    }
}

} // namespace

uint32_t Timer_Thread_Start(uint32_t period_ms, void (*proc)()) {
    if (period_ms == 0 || !proc) return 0;
    std::lock_guard<std::mutex> lock(timer_lock);
    if (running) return 0;
    uint32_t id = next_id++;
    running = id;
    if (timer.thread.joinable()) timer.thread.detach();
    timer.thread = std::thread(run, id, period_ms, proc);
    return id;
}

void Timer_Thread_Stop(uint32_t id) {
    int in_call;
    {
        std::lock_guard<std::mutex> lock(timer_lock);
        if (id == 0 || running != id) return;
        running = 0;
        in_call = calling == id;
    }
    timer_wake.notify_all();
    if (!timer.thread.joinable()) return;
    // Between calls the thread wakes and ends at once; during a call (or from the call
    // itself) it is let go.
    if (in_call || timer.thread.get_id() == std::this_thread::get_id())
        timer.thread.detach();
    else
        timer.thread.join();
}

uint32_t Timer_Thread_Running() {
    std::lock_guard<std::mutex> lock(timer_lock);
    return running;
}
