// The replay script: run words while recording, their playback, the end words and a full script.
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/replay/replay.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Tick {
    u16 keys;
    i32 times;
};

struct Played {
    std::vector<i32> steering, throttle;
    i32 ticks = 0; // ticks played before the replay ended
    i32 quits = 0; // ticks that raised quit_flag
};

struct ReplayScript : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        car_handling[0] = {};
        Replay_Mode = 0;
        quit_flag = 0;
    }
    // Records a race of these ticks with the pad of this type and ends it.
    static void record(i8 type, const std::vector<Tick>& ticks, u8 stick = 128) {
        Replay_Mode = 0;
        Init_Replay();
        car_handling[0] = {};
        PadInfo pad = {};
        pad.type = type;
        pad.steer = stick;
        for (const Tick& t : ticks)
            for (i32 k = 0; k < t.times; k++) {
                pad.direct = pad.mapped = t.keys;
                Control_Car_Replay(0, &pad);
            }
        Terminate_Replay(&pad);
    }
    // Plays the script back until it ends (and a few ticks after).
    static Played play(i32 max_ticks = 100000) {
        Played p;
        Replay_Mode = 1;
        Init_Replay();
        car_handling[0] = {};
        PadInfo pad = {};
        for (i32 t = 0; t < max_ticks; t++) {
            quit_flag = 0;
            Control_Car_Replay(0, &pad);
            if (quit_flag) p.quits++;
            if (!FirstTime) {
                p.ticks++;
                p.steering.push_back(car_handling[0].steering);
                p.throttle.push_back(car_handling[0].throttle);
            } else if (t > p.ticks + 3) {
                break;
            }
        }
        Replay_Mode = 0;
        return p;
    }
    static std::vector<u16> words() {
        return std::vector<u16>(Replay_Script, Replay_Script + Replay_Ended_At + 1);
    }
};

// The words a recording leaves, the end word included.
TEST_F(ReplayScript, RecordingGivesRunWords) {
    const u16 L = PAD_LEFT, R = PAD_RIGHT, X = PAD_CROSS, S = PAD_SQUARE;
    const struct {
        const char* what;
        i8 type;
        std::vector<Tick> ticks;
        std::vector<u16> script;
    } cases[] = {
        {"held key, keyboard",
         PAD_KEYBOARD,
         {{X, 2047 * 2 + 5}},
         {0x1000 | 2047, 0x1000 | 2047, 0x1000 | 5, 0xA001}},
        {"full word ends exactly", PAD_KEYBOARD, {{X, 2047}, {0, 1}}, {0x1000 | 2047, 1, 0xA001}},
        {"held key, joystick", PAD_JOYSTICK, {{X, 255 * 2 + 1}}, {0xFF80, 0xFF80, 0x0180, 0x8080}},
        {"first tick never starts a second word",
         PAD_KEYBOARD,
         {{L | X, 1}, {L | X, 2}},
         {0x9003, 0xA001}},
        {"changes start words",
         PAD_KEYBOARD,
         {{L, 3}, {R | PAD_L1, 2}, {S, 1}},
         {0x8003, 0x6002, 0x0801, 0xA001}},
        {"fast without a direction is no flag", PAD_KEYBOARD, {{PAD_L1, 4}}, {4, 0xA001}},
    };
    for (const auto& c : cases) {
        record(c.type, c.ticks);
        EXPECT_EQ(words(), c.script) << c.what;
        EXPECT_EQ(FirstTime, 0) << c.what;
    }
}

// Before the first control tick sets the sync, the run limit still holds: the tick after a
// full word starts a new one instead of wrapping the count into the flag bits.
TEST_F(ReplayScript, AtSyncZeroAFullWordStartsANewOne) {
    const struct {
        i8 type;
        u16 event;
        i32 limit;
        u16 full, next;
    } cases[] = {{PAD_KEYBOARD, 0x2000, 2047, 0x27FF, 0x2001},
                 {PAD_JOYSTICK, 0x0005, 255, 0xFF05, 0x0105}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pad type " << (int)c.type);
        Init_Replay();
        PadInfo pad = {};
        pad.type = c.type;
        for (i32 k = 0; k < c.limit; k++)
            Record_Event(c.event, &pad);
        EXPECT_EQ(words(), std::vector<u16>{c.full});
        Record_Event(c.event, &pad);
        EXPECT_EQ(words(), (std::vector<u16>{c.full, c.next}));
        Record_Event(c.event, &pad);
        EXPECT_EQ(words(), (std::vector<u16>{c.full, (u16)(c.next + (c.next - c.event))}));
        EXPECT_EQ(Replay_Sync, 0);
    }
}

// Playback gives the recorded steering and throttle tick for tick, then the end word for one
// tick, then quit_flag once.
TEST_F(ReplayScript, PlaybackRepeatsTheRecording) {
    const u16 L = PAD_LEFT, R = PAD_RIGHT, X = PAD_CROSS, S = PAD_SQUARE;
    const struct {
        i8 type;
        u8 stick;
        std::vector<Tick> ticks;
    } cases[] = {
        {PAD_KEYBOARD, 0, {{L | X, 12}, {0, 3}, {R | PAD_R1, 10}, {L | R, 2}, {0, 20}, {S, 3000}}},
        {PAD_KEYBOARD, 0, {{X, 2047}, {X | L, 1}}},
        {PAD_JOYSTICK, 40, {{X, 300}, {S, 2}, {0, 1}}},
    };
    for (const auto& c : cases) {
        record(c.type, c.ticks, c.stick);
        // What the recording set, tick by tick.
        std::vector<i32> steering, throttle;
        {
            Init_Replay();
            car_handling[0] = {};
            PadInfo pad = {};
            pad.type = c.type;
            pad.steer = c.stick;
            for (const Tick& t : c.ticks)
                for (i32 k = 0; k < t.times; k++) {
                    pad.mapped = t.keys;
                    Control_Car_Replay(0, &pad);
                    steering.push_back(car_handling[0].steering);
                    throttle.push_back(car_handling[0].throttle);
                }
            Terminate_Replay(&pad);
        }
        const Played p = play();
        const size_t n = steering.size();
        ASSERT_EQ(p.ticks, (i32)n + 1) << "the end word plays one tick";
        EXPECT_EQ(std::vector<i32>(p.steering.begin(), p.steering.begin() + n), steering);
        EXPECT_EQ(std::vector<i32>(p.throttle.begin(), p.throttle.begin() + n), throttle);
        EXPECT_EQ(p.quits, 1);
    }
}

// Scripts that are not what a recording leaves, and the full script.
TEST_F(ReplayScript, ScriptEdges) {
    PadInfo keyboard = {};
    keyboard.type = PAD_KEYBOARD;
    Replay_Padd = PAD_KEYBOARD;

    // A race left before the start signal: just the end word, one tick, then the end.
    Init_Replay();
    Terminate_Replay_Bodge(&keyboard);
    EXPECT_EQ(Replay_Ended_At, 0);
    EXPECT_EQ(Replay_Script[0], REPLAY_END_KEYBOARD);
    Played p = play();
    EXPECT_EQ(p.ticks, 1);
    EXPECT_EQ(p.steering, std::vector<i32>{-64});
    EXPECT_EQ(p.quits, 1);

    // A demo race: the cleared first word plays one tick, then the end word one tick.
    Init_Replay();
    Terminate_Replay(&keyboard);
    EXPECT_EQ(Replay_Ended_At, 1);
    EXPECT_EQ(play().ticks, 2);

    // Keys changing every tick fill the script: the last run word is at 3582, the end at 3583.
    Init_Replay();
    car_handling[0] = {};
    for (i32 t = 0; t < 5000; t++) {
        keyboard.mapped = t % 2 ? PAD_CROSS : PAD_SQUARE;
        Control_Car_Replay(0, &keyboard);
        ASSERT_LE(Replay_Script_Ptr, REPLAY_LAST_RUN_WORD);
    }
    EXPECT_EQ(FirstTime, 1);
    EXPECT_EQ(Replay_Ended_At, REPLAY_LAST_RUN_WORD);
    Terminate_Replay(&keyboard);
    EXPECT_EQ(Replay_Ended_At, REPLAY_SCRIPT_WORDS - 1);
    EXPECT_EQ(Replay_Script[REPLAY_SCRIPT_WORDS - 1], REPLAY_END_KEYBOARD);
    p = play();
    EXPECT_EQ(p.ticks, REPLAY_SCRIPT_WORDS);
    EXPECT_EQ(p.quits, 1);

    // Saved end offsets: odd or past the script leave the whole script to play.
    const struct {
        u32 offset;
        i32 ticks;
    } ends[] = {{0, 1},
                {2, 2},
                {3, REPLAY_SCRIPT_WORDS},
                {7166, REPLAY_SCRIPT_WORDS},
                {7168, REPLAY_SCRIPT_WORDS},
                {0xFFFFFFFE, REPLAY_SCRIPT_WORDS}};
    for (const auto& e : ends) {
        for (u16& w : Replay_Script)
            w = 0x1001;
        Replay_Padd = PAD_KEYBOARD;
        Replay_End_From_Offset(e.offset);
        p = play();
        EXPECT_EQ(p.ticks, e.ticks) << e.offset;
        EXPECT_EQ(p.quits, 1) << e.offset;
    }
    Replay_Ended_At = 100;
    EXPECT_EQ(Replay_End_Offset(), 200u);

    // Words with no count play one tick each, in both layouts, to the script's end.
    for (i32 padd : {PAD_KEYBOARD, PAD_JOYSTICK}) {
        for (u16& w : Replay_Script)
            w = 0;
        Replay_Padd = padd;
        Replay_Ended_At = REPLAY_SCRIPT_WORDS;
        p = play();
        EXPECT_EQ(p.ticks, REPLAY_SCRIPT_WORDS) << padd;
        EXPECT_EQ(p.quits, 1);
    }
    Replay_Padd = PAD_KEYBOARD;
}

} // namespace
