// A fatal error while the timer thread wants the sound lock: a damaged sound bank is reported
// while the tick's sound bookkeeping runs a little behind, at many offsets. Every run must end
// with status 1 and the error's message, never hang on the timer.
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "host/headless/headless.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char RAISING[] = "raising the error\n"; // the child's last line before the error

std::atomic<int> ticked{0};
int delay_us = 0;

// The game's timer work, started delay_us after the tick is announced to the main thread.
void late_sound_timer() {
    ticked.store(1);
    auto until = Clock::now() + std::chrono::microseconds(delay_us);
    while (Clock::now() < until) {
    }
    Sound_Timer();
}

// The child's part: the shell on a timer thread, a bank loaded, then at a tick a damaged bank
// (more than 64 samples) whose error must end the program.
[[noreturn]] void run_child(std::vector<uint8_t>& bank, int delay) {
    Headless_Set_Exit_Hook(nullptr);
    Headless_Reset();
    Headless_Set_Threaded_Timer(1);
    auto start = Clock::now();
    if (!Init_Application(nullptr)) _exit(3);
    Load_Sound_Bank(bank.data(), (i32)bank.size());
    delay_us = delay;
    VSyncCallback(late_sound_timer);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(350));
    while (!ticked.load()) {
    }
    u8 damaged[16] = {};
    damaged[12] = 65;
    if (write(2, RAISING, sizeof RAISING - 1) < 0) _exit(5);
    Load_Sound_Bank(damaged, sizeof damaged);
    _exit(4);
}

struct Child {
    pid_t pid = -1;
    int err = -1; // read end of the child's standard error
    int delay = 0;
    int status = -1;
    bool done = false, hung = false;
    Clock::time_point raised{};
    std::string message;

    void drain() {
        char buffer[4096];
        ssize_t n;
        while ((n = read(err, buffer, sizeof buffer)) > 0)
            message.append(buffer, (size_t)n);
        if (raised == Clock::time_point{} && message.find(RAISING) != std::string::npos)
            raised = Clock::now();
    }
};

TEST(FatalUnderTimer, DamagedBankAtATickEndsWithStatusOne) {
    const auto limit = std::chrono::seconds(1);     // from the error to the end
    const auto too_long = std::chrono::seconds(10); // a child that never raises it
    std::vector<int> delays;
    for (int d = 0; d <= 120; d += 3)
        delays.push_back(d);
    const size_t batch = 6;
    std::vector<uint8_t> bank = Mkdata_Sound_Bank();
    for (size_t first = 0; first < delays.size(); first += batch) {
        std::vector<Child> children;
        std::fflush(nullptr);
        for (size_t i = first; i < delays.size() && i < first + batch; i++) {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            Child c;
            c.delay = delays[i];
            c.pid = fork();
            ASSERT_GE(c.pid, 0);
            if (c.pid == 0) {
                close(fds[0]);
                dup2(fds[1], 2);
                int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);
                run_child(bank, c.delay);
            }
            close(fds[1]);
            fcntl(fds[0], F_SETFL, O_NONBLOCK);
            c.err = fds[0];
            children.push_back(c);
        }
        auto start = Clock::now();
        for (size_t left = children.size(); left > 0;) {
            for (Child& c : children) {
                if (c.done) continue;
                c.drain();
                int status = 0;
                if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
                    c.status = status;
                } else {
                    auto now = Clock::now();
                    bool late = c.raised != Clock::time_point{} ? now - c.raised > limit
                                                                : now - start > too_long;
                    if (!late) continue;
                    kill(c.pid, SIGKILL);
                    waitpid(c.pid, &status, 0);
                    c.hung = true;
                }
                c.drain();
                close(c.err);
                c.done = true;
                left--;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const Child& c : children) {
            EXPECT_FALSE(c.hung) << "still running a second after the error, bookkeeping "
                                 << c.delay << " us behind the tick";
            if (c.hung) continue;
            EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 1)
                << "status " << c.status << ", delay " << c.delay << " us";
            EXPECT_NE(c.message.find("Load_Sound_Bank\nVAGS\\BANK1.SBK: more than 64 samples"),
                      std::string::npos)
                << c.message;
        }
    }
}

} // namespace
