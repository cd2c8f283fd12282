// The headless back end: no window or device; a virtual clock that drives the periodic timer
// on the calling thread, a scripted event queue and the last presented frame kept for tests.
#include "host/common/mixer.h"
#include "host/common/timer.h"
#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace {

// Empty memory stands for "no back surface": locking and flipping test it before they touch a row.
// Row y starts at y * pitch, not at y * width.
struct Surface {
    int width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> memory;
};

struct Joystick {
    int attached = 0;
    int caps_answer = 0;
    Host_Joy_Caps caps = {};
    Host_Joy_State state = {};
};

// Headless_Reset replaces the whole of this by one assignment, so a new field falls back to its
// initial value there without further code. What must outlive a reset is kept outside or carried
// over by hand.
struct State {
    int window = 0;
    int cursor_shown = 1;
    int video = 0;
    int mode_w = 0, mode_h = 0, mode_bits = 0;
    int primary = 0;
    Surface back;
    int palette = 0;
    Host_Palette_Entry entries[256] = {};
    Headless_Frame presented;
    std::deque<Host_Event> events;
    uint32_t clock = 0;
    uint32_t step = 1;
    uint32_t timer_id = 0;
    uint32_t timer_period = 0;
    uint32_t timer_next = 0;
    void (*timer_proc)() = nullptr;
    int in_timer = 0;
    int threaded_timer = 0;
    int waits = 0;
    std::string fail;
    std::string caption, text;
    void (*exit_hook)(int) = nullptr;
    void (*flip_hook)() = nullptr;
    Joystick joysticks[2];
    uint8_t keys_down[256] = {};
};

State s;
// Kept outside State so that virtual timer ids go on rising over a reset. An id held from before
// it then does not match a later virtual timer.
uint32_t next_timer_id = 1;
int messages_quiet = 0; // kept over a reset, like the exit hook

// Catches up with the clock by one call of the proc per period passed. With a period of 10 started
// at clock 0, advancing by 35 calls it for 10, 20 and 30 and leaves timer_next at 40. The proc may
// read the clock itself, which leads back here; in_timer makes that inner call return at once
// instead of recursing.
void run_timer_until(uint32_t now) {
    if (s.in_timer) return;
    s.in_timer = 1;
    // The signed difference keeps the comparison right when the 32-bit clock wraps: now 5 against
    // a due time of 0xFFFFFFFB gives 10, so the call is due. The proc is tested again on each pass
    // because it may stop its own timer.
    while (s.timer_proc && s.timer_period && (int32_t)(now - s.timer_next) >= 0) {
        // Moved on before the call: a proc that restarts the timer sets a new due time, which
        // adding the period afterwards would shift.
        s.timer_next += s.timer_period;
        s.timer_proc();
    }
    s.in_timer = 0;
}

} // namespace

void Headless_Reset() {
    // Comes first so that no further call of a threaded proc starts while the state below is
    // replaced. With no such timer the id is 0 and nothing happens.
    Timer_Thread_Stop(Timer_Thread_Running());
    Headless_Media_Reset();
    // The mixer keeps its active flag outside State, so an inactive window left by one test has to
    // be undone here.
    Mixer_Set_Active(1);
    void (*hook)(int) = s.exit_hook;
    s = State();
    s.exit_hook = hook;
}

void Headless_Set_Flip_Hook(void (*hook)()) {
    s.flip_hook = hook;
}

void Headless_Push_Event(const Host_Event& event) {
    s.events.push_back(event);
}

void Headless_Push_Key(uint32_t vk, int down) {
    Host_Event e;
    e.type = down ? HOST_EVENT_KEY_DOWN : HOST_EVENT_KEY_UP;
    e.value = vk;
    // The release sets bits 31 and 30 besides the low bit that a press carries.
    e.flags = down ? 1 : (int32_t)(0xC0000001u);
    s.events.push_back(e);
}

int Headless_Pending_Events() {
    return (int)s.events.size();
}

void Headless_Set_Clock_Step(uint32_t step) {
    s.step = step;
}

void Headless_Set_Threaded_Timer(int on) {
    s.threaded_timer = on;
}

void Headless_Advance(uint32_t ms) {
    s.clock += ms;
    run_timer_until(s.clock);
}

uint32_t Headless_Clock() {
    return s.clock;
}

// Holds a single step name: each call replaces the last one, and a step compares it at the moment
// it runs.
void Headless_Fail(const std::string& step) {
    s.fail = step;
}
int Headless_Failing(const char* step) {
    return s.fail == step;
}

const Headless_Frame& Headless_Presented() {
    return s.presented;
}
int Headless_Back_Pitch() {
    return s.back.pitch;
}
int Headless_Cursor_Shown() {
    return s.cursor_shown;
}
int Headless_Timer_Running() {
    return s.timer_id != 0;
}
int Headless_Palette_Exists() {
    return s.palette;
}
const std::string& Headless_Message_Caption() {
    return s.caption;
}
const std::string& Headless_Message_Text() {
    return s.text;
}
void Headless_Set_Exit_Hook(void (*hook)(int)) {
    s.exit_hook = hook;
}

void Headless_Set_Quiet(int quiet) {
    messages_quiet = quiet;
}
static Joystick* joystick(int id) {
    return id == 0 || id == 1 ? &s.joysticks[id] : nullptr;
}

void Headless_Joystick_Attach(int id, const Host_Joy_Caps& caps, int caps_answer) {
    Joystick* j = joystick(id);
    if (!j) return;
    *j = Joystick();
    j->attached = 1;
    j->caps_answer = caps_answer;
    j->caps = caps;
}

void Headless_Joystick_Detach(int id) {
    if (Joystick* j = joystick(id)) j->attached = 0;
}

// Accepted for a detached joystick too, but a later attach starts again from a blank state.
void Headless_Joystick_Move(int id, uint32_t x, uint32_t y, uint32_t buttons) {
    if (Joystick* j = joystick(id)) j->state = {x, y, buttons};
}

void Headless_Clear_Message() {
    s.caption.clear();
    s.text.clear();
}

// --- window ----------------------------------------------------------------------------------

int Host_Window_Open(const char*) {
    if (s.fail == "window") {
        std::fprintf(stderr, "host: cannot create the window\n");
        return 0;
    }
    s.window = 1;
    return 1;
}

void Host_Window_Close() {
    s.window = 0;
}
int Host_Window_Exists() {
    return s.window;
}
void Host_Show_Cursor(int show) {
    s.cursor_shown = show;
}

void Host_Message_Box(const char* caption, const char* text) {
    s.caption = caption ? caption : "";
    s.text = text ? text : "";
    if (!messages_quiet) std::fprintf(stderr, "%s\n%s\n", s.caption.c_str(), s.text.c_str());
}

void Host_Exit(int status) {
    if (s.exit_hook) s.exit_hook(status);
    // Reached when there is no hook or when the hook returns, because Host_Exit must not return to
    // its caller.
    std::exit(status);
}

// --- display ---------------------------------------------------------------------------------

int Host_Video_Open() {
    if (s.fail == "video") {
        std::fprintf(stderr, "host: no display device\n");
        return 0;
    }
    s.video = 1;
    return 1;
}

void Host_Video_Close() {
    s.video = 0;
}

int Host_Video_Set_Mode(int w, int h, int bits) {
    // A refused mode leaves the previous one in force.
    if (!s.video || s.fail == "mode" || (bits != 8 && bits != 16) || w <= 0 || h <= 0) return 0;
    s.mode_w = w;
    s.mode_h = h;
    s.mode_bits = bits;
    return 1;
}

int Host_Video_Create_Surfaces() {
    // Before the first mode is set mode_bits is 0, so this refuses that case as well as the 16-bit
    // movie mode.
    if (s.fail == "surfaces" || s.mode_bits != 8) return 0;
    s.primary = 1;
    s.back.width = s.mode_w;
    s.back.height = s.mode_h;
    // The 64 spare bytes make a 640-wide mode use a pitch of 704, so drawing code that steps by
    // the width shows up as skewed rows.
    s.back.pitch = s.mode_w + 64;
    s.back.memory.assign((size_t)s.back.pitch * s.mode_h, 0);
    return 1;
}

int Host_Video_Release_Primary() {
    s.primary = 0;
    return 0;
}

int Host_Video_Release_Back() {
    // Frees the pixels, so a pointer obtained from Host_Video_Lock_Back must not be used after
    // this.
    s.back = Surface();
    return 0;
}

int Host_Video_Lock_Back(uint8_t** pixels, int* pitch) {
    if (s.back.memory.empty()) return HOST_FAILED;
    *pixels = s.back.memory.data();
    *pitch = s.back.pitch;
    return HOST_OK;
}

void Host_Video_Unlock_Back() {}

int Host_Video_Flip() {
    if (!s.primary || s.back.memory.empty()) return HOST_FAILED;
    Headless_Frame& f = s.presented;
    f.width = s.back.width;
    f.height = s.back.height;
    f.bits = 8;
    f.pixels.resize((size_t)f.width * f.height);
    // Copies row by row to drop the padding. At a width of 640, row 2 is read from offset 1408 and
    // stored at 1280.
    for (int y = 0; y < f.height; y++)
        std::memcpy(&f.pixels[(size_t)y * f.width], &s.back.memory[(size_t)y * s.back.pitch],
                    f.width);
    // The palette is copied with the picture, so later palette changes do not alter the frame
    // already kept.
    std::memcpy(f.palette, s.entries, sizeof f.palette);
    f.flips++;
    // Called last, so the hook sees the finished frame and the new flip count.
    if (s.flip_hook) s.flip_hook();
    return HOST_OK;
}

int Host_Video_Restore_Primary() {
    return HOST_OK;
}

int Host_Palette_Create(const Host_Palette_Entry entries[256]) {
    std::memcpy(s.entries, entries, sizeof s.entries);
    s.palette = 1;
    return 1;
}

int Host_Palette_Set_Entries(int first, int count, const Host_Palette_Entry* entries) {
    // The range may end exactly at 256: first 250 with count 6 is accepted, with count 7 it is
    // refused whole.
    if (!s.palette || first < 0 || count < 0 || first + count > 256) return 0;
    std::memcpy(&s.entries[first], entries, sizeof(Host_Palette_Entry) * count);
    return 1;
}

int Host_Palette_Release() {
    s.palette = 0;
    return 0;
}

// --- events ----------------------------------------------------------------------------------

int Host_Poll_Event(Host_Event* event) {
    // A movie advances only when the queue is empty, so scripted events are delivered ahead of its
    // next picture.
    if (s.events.empty()) return Headless_Movie_Poll(event);
    *event = s.events.front();
    s.events.pop_front();
    // Takes effect on delivery, not when the event is pushed, so the mixer changes at the point
    // where the game learns of it.
    if (event->type == HOST_EVENT_ACTIVATE) Mixer_Set_Active(event->value != 0);
    // Bounds the index into keys_down; an event with a larger value is still delivered.
    if (event->value < 256) {
        if (event->type == HOST_EVENT_KEY_DOWN || event->type == HOST_EVENT_SYSKEY_DOWN)
            s.keys_down[event->value] = 1;
        if (event->type == HOST_EVENT_KEY_UP || event->type == HOST_EVENT_SYSKEY_UP)
            s.keys_down[event->value] = 0;
    }
    return 1;
}

int Host_Key_Down(uint32_t vk) {
    return vk < 256 && s.keys_down[vk];
}

// Nothing else can post an event here, so waiting would never end: it returns at once.
void Host_Wait_Event() {
    s.waits++;
}

int Headless_Waits() {
    return s.waits;
}

// --- time ------------------------------------------------------------------------------------

uint32_t Host_Get_Ticks() {
    // The clock moves before the timer runs, so a call falling due on this very read is made
    // before the read returns.
    s.clock += s.step;
    run_timer_until(s.clock);
    // Read again after the timer has run: clock reads inside the proc advance it further, and the
    // caller must not get an older time than the proc saw.
    return s.clock;
}

uint32_t Host_Timer_Start(uint32_t period_ms, void (*proc)()) {
    if (s.fail == "timer" || period_ms == 0 || !proc) return 0;
    // This path does not set timer_proc, so reading the virtual clock does not call a proc that
    // belongs to the thread.
    if (s.threaded_timer) return s.timer_id = Timer_Thread_Start(period_ms, proc);
    s.timer_id = next_timer_id++;
    s.timer_period = period_ms;
    // The first call comes one full period after the start: at clock 100 with a period of 20 it is
    // due at 120.
    s.timer_next = s.clock + period_ms;
    s.timer_proc = proc;
    return s.timer_id;
}

void Host_Timer_Stop(uint32_t id) {
    // An id that is not the current one is ignored, so a late stop cannot end a timer started
    // since.
    if (id == 0 || id != s.timer_id) return;
    if (s.threaded_timer) Timer_Thread_Stop(id);
    s.timer_id = 0;
    // Also ends the catch-up loop in run_timer_until when the proc stops its own timer.
    s.timer_proc = nullptr;
    s.timer_period = 0;
}

// --- joystick --------------------------------------------------------------------------------

int Host_Joystick_Position(int id, Host_Joy_State* state) {
    Joystick* j = joystick(id);
    if (!j || !j->attached) return 0;
    *state = j->state;
    return 1;
}

int Host_Joystick_Caps(int id, Host_Joy_Caps* caps) {
    Joystick* j = joystick(id);
    // A joystick attached with caps_answer 0 still reports its position but refuses this request,
    // and caps is left untouched.
    if (!j || !j->attached || !j->caps_answer) return 0;
    *caps = j->caps;
    return 1;
}
