/*
 * Runs the game in a second process and drives it with pushed keys. Game_Run_Script puts the
 * script's name in the environment, starts the test program again and collects lines from a pipe
 * until it closes or time runs out. In the child, the disabled test looks the name up, sets the
 * exit, flip and tick hooks and calls WinMain. From there on_tick opens a race, and on_flip closes
 * it, lifts and presses keys and then calls the script. The counters and key queues are globals
 * shared by these hooks and are never reset, so a process can serve one run only.
 */
#include "tests/game/whole_game.h"
#include "tests/game/race_driver.h"
#include "engine/padstuff/p_remap.h"
#include "game/frontend/frontend.h"
#include "game/game.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "host/headless/headless.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int EVENT_FD = 3; // the child's end of the event pipe
constexpr const char* SCRIPT_VARIABLE = "ARENA_WHOLE_GAME_SCRIPT";
// Has to spell the suite and test name at the end of the code exactly; with no match the child
// would run no case and send no events.
constexpr const char* CHILD_FILTER = "--gtest_filter=Whole_Game_Child.DISABLED_Run";
constexpr i32 FLIP_LIMIT = 400000; // presented frames before a run counts as a runaway

// A static inside the function, so the table is built on first use and script entries in other
// source files can register during static initialisation in any order.
std::map<std::string, Game_Script>& scripts() {
    static std::map<std::string, Game_Script> table;
    return table;
}

} // namespace

// ---- Test side ----

Game_Folder::Game_Folder() {
    char name[] = "/tmp/arena_game_XXXXXX";
    if (!mkdtemp(name)) {
        error = "cannot make a scratch folder";
        return;
    }
    // Set before the copying, so the destructor also clears a folder left half filled by a
    // failure.
    path = name;
    const std::string data = ARENA_DATA_DIR;
    std::error_code ec;
    for (const char* file : {"DIRINFO", "INTRO.AVI", "OUTRO.AVI"}) {
        fs::copy_file(data + "/" + file, path + "/" + file, ec);
        if (ec) {
            error = std::string("cannot copy ") + file + ": " + ec.message();
            return;
        }
    }
    fs::create_directory_symlink(data + "/music", path + "/music", ec);
    if (ec) error = "cannot link the music: " + ec.message();
}

Game_Folder::~Game_Folder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
}

std::vector<std::string> Game_Run::Events(const std::string& prefix) const {
    std::vector<std::string> found;
    // A search held to position 0 matches the start alone: "race " finds "race 1 level 2" but not
    // "race-end 1".
    for (const std::string& e : events)
        if (e.rfind(prefix, 0) == 0) found.push_back(e);
    return found;
}

std::string Game_Run::Log() const {
    std::string log = "exit status " + std::to_string(status) + "; events:\n";
    for (const std::string& e : events)
        log += "  " + e + "\n";
    return log;
}

Game_Run Game_Run_Script(const Game_Folder& folder, const std::string& script, i32 limit_seconds) {
    Game_Run run;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        run.events.push_back("no pipe");
        return run;
    }
    pid_t child = fork();
    if (child < 0) {
        run.events.push_back("no child process");
        return run;
    }
    if (child == 0) {
        // The test program again, in the folder, running only the child's case.
        if (chdir(folder.path.c_str()) != 0) _exit(120);
        if (dup2(pipe_fds[1], EVENT_FD) < 0) _exit(121);
        // The write end may now sit on either of the pipe's own numbers; closing that one would
        // cut the event channel.
        if (pipe_fds[0] != EVENT_FD) close(pipe_fds[0]);
        if (pipe_fds[1] != EVENT_FD) close(pipe_fds[1]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1); // the game's and the test framework's chatter
        setenv(SCRIPT_VARIABLE, script.c_str(), 1);
        // The child's one case runs whatever shard this test was given.
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_TOTAL_SHARDS");
        // The new program image starts with fresh globals, while descriptor 3 and the environment
        // carry over.
        execl("/proc/self/exe", "whole_game", CHILD_FILTER, "--gtest_also_run_disabled_tests",
              (char*)nullptr);
        _exit(122);
    }
    // With this copy open, the read below would never see the end of the pipe.
    close(pipe_fds[1]);

    // Events until the child closes its end, or the limit.
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    std::string pending;
    bool killed = false;
    for (;;) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long left_ms = (long)limit_seconds * 1000 - ((now.tv_sec - start.tv_sec) * 1000 +
                                                     (now.tv_nsec - start.tv_nsec) / 1000000);
        if (left_ms <= 0) {
            kill(child, SIGKILL);
            killed = true;
            break;
        }
        pollfd p = {pipe_fds[0], POLLIN, 0};
        // Waits a second at most, less near the limit, then goes round to check the clock.
        int ready = poll(&p, 1, (int)(left_ms < 1000 ? left_ms : 1000));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // A read can stop in mid-line or bring several lines, so the unfinished tail waits here
        // for the next one.
        pending.append(buffer, (size_t)n);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            run.events.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    close(pipe_fds[0]);
    if (!pending.empty()) run.events.push_back(pending);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (killed) run.events.push_back("killed after " + std::to_string(limit_seconds) + " s");
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

// ---- Program side ----

Game_Script_Entry::Game_Script_Entry(const char* name, Game_Script script) {
    scripts()[name] = script;
}

namespace {

Game_Script script = nullptr;
i32 flips = 0;
i32 flat_flips = 0;
i32 last_key_flip = 0;
std::vector<std::pair<i32, u32>> releases; // (flip, key)
std::deque<std::pair<const Screen_Poly*, u32>> menu_keys;
std::deque<u32> race_keys;

// The race being run.
i32 races = 0;
bool in_race = false;
i32 race_ticks = 0;
Drive_Pad drive;
bool driven = false;

// Goes straight to the descriptor, with no stdio buffer, so lines sent before _exit are not lost.
// Short writes are carried on; on an error the rest of the line is dropped.
void write_event(const std::string& line) {
    std::string l = line + "\n";
    const char* p = l.data();
    size_t left = l.size();
    while (left > 0) {
        ssize_t n = write(EVENT_FD, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= (size_t)n;
    }
}

[[noreturn]] void child_exit(int status) {
    std::string caption = Headless_Message_Caption(), text = Headless_Message_Text();
    Game_Event("exit %d%s%s%s%s", status, caption.empty() && text.empty() ? "" : " ",
               caption.c_str(), text.empty() ? "" : ": ", text.c_str());
    _exit(status);
}

// Pushes only what changes: from left and cross to right and cross, left goes up, right goes down
// and cross stays held.
void drive_keys(u16 keys) {
    for (u16 b : {PAD_LEFT, PAD_RIGHT, PAD_CROSS, PAD_SQUARE}) {
        if ((keys & b) && !(drive.held & b)) Headless_Push_Key(drive_pad::key_of(b), 1);
        if (!(keys & b) && (drive.held & b)) Headless_Push_Key(drive_pad::key_of(b), 0);
    }
    drive.held = keys;
}

void end_race() {
    in_race = false;
    // Keys meant for this race must not reach the next one.
    race_keys.clear();
    if (driven) drive_keys(0);
    driven = false;
    Game_Event("race-end %d ticks %d quit %d finished %d place %d lap %d flag %d hash %016llx",
               races, race_ticks, (int)yes_quit, (int)car_info[0].finished,
               (int)car_info[0].finish_place, (int)car_info[0].lap, race_finished >= 15,
               (unsigned long long)Race_Hash());
}

void on_tick() {
    if (!in_race) {
        in_race = true;
        races++;
        race_ticks = 0;
        drive = Drive_Pad{};
        // The test side scans this line by its exact words and order, so both must change
        // together.
        Game_Event("race %d level %d demo %d type %d mode %d replay %d cars %d", races,
                   (int)current_level, (int)demo_mode, (int)race_type, (int)race_mode,
                   (int)Replay_Mode, (int)num_cars);
    }
    race_ticks++;
}

void on_flip() {
    flips++;
    if (flips > FLIP_LIMIT) {
        Game_Event("runaway");
        _exit(3);
    }
    // The loop of a race that has ended presents nothing more: the next frame is the front
    // end's.
    if (in_race && quit_flag) end_race();
    // A page counts as settled once it has lain flat for a while; another page starts again.
    static const Screen_Poly* page = nullptr;
    // Stands at 0 on the flip a page first shows; a tilt, a change of page or a race sets it back.
    flat_flips = !in_race && slab_angles.vx == 0 && screen_poly_list == page ? flat_flips + 1 : 0;
    page = screen_poly_list;
    // After an erase the next entry slides into i, so i moves on only when nothing was removed.
    for (size_t i = 0; i < releases.size();) {
        if (releases[i].first <= flips) {
            Headless_Push_Key(releases[i].second, 0);
            releases.erase(releases.begin() + (long)i);
        } else {
            i++;
        }
    }
    // Only the front key is looked at, so one whose page never comes holds back those behind it. A
    // key pressed at flip 100 goes up at 102, and the next follows at 120 at the earliest.
    if (!menu_keys.empty() && screen_poly_list == menu_keys.front().first && flat_flips >= 20 &&
        flips - last_key_flip >= 20) {
        Game_Press(menu_keys.front().second);
        menu_keys.pop_front();
    }
    if (!race_keys.empty() && in_race && flips - last_key_flip >= 6) {
        Game_Press(race_keys.front());
        race_keys.pop_front();
    }
    // Runs last, so the script sees this flip's race and page state, and keys it queues wait for a
    // later flip.
    if (script) script();
}

} // namespace

void Game_Event(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Text past 511 characters is cut; the newline is added afterwards, so a cut line still ends
    // as one event.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    write_event(line);
}

void Game_Press(u32 vk, i32 held) {
    Headless_Push_Key(vk, 1);
    releases.push_back({flips + held, vk});
    last_key_flip = flips;
}

void Game_Menu_Keys(const Screen_Poly* page, std::initializer_list<u32> keys) {
    for (u32 k : keys)
        menu_keys.push_back({page, k});
}

bool Game_Menu_Keys_Pending() {
    return !menu_keys.empty();
}

void Game_Race_Keys(std::initializer_list<u32> keys) {
    race_keys.insert(race_keys.end(), keys.begin(), keys.end());
}

i32 Game_Races() {
    return races;
}

bool Game_In_Race() {
    return in_race;
}

void Game_Drive() {
    if (!in_race) return;
    driven = true;
    drive_keys(current_level >= FIRST_BOWL_LEVEL ? drive_pad::bowl() : drive_pad::circuit(&drive));
}

void Game_Drive_Release() {
    drive_keys(0);
}

// The child's case: runs only in a process started by Game_Run_Script, and never returns to
// the test framework.
TEST(Whole_Game_Child, DISABLED_Run) {
    const char* name = std::getenv(SCRIPT_VARIABLE);
    if (!name) GTEST_SKIP() << "runs only as the child of a whole-game test";
    auto found = scripts().find(name);
    if (found == scripts().end()) {
        Game_Event("no script %s", name);
        _exit(125);
    }
    script = found->second;
    Headless_Reset();
    Headless_Set_Exit_Hook(child_exit);
    Headless_Set_Flip_Hook(on_flip);
    race_tick_probe = on_tick;
    int result = WinMain(nullptr, nullptr, nullptr, 1);
    // A race is otherwise closed by a later flip; if WinMain returns without one, this still
    // writes its race-end line.
    if (in_race) end_race();
    Game_Event("winmain %d", result);
    // As the program's own main: the game's ending is status 0.
    _exit(result == 1 ? 0 : 1);
}
