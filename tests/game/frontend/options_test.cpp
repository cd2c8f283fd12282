// The configuration, control-method, key and volume pages on the headless host, and keys and a
// volume saved as a configuration that the next start-up applies and a race then reads.
#include "engine/cardsrc/card.h"
#include "engine/graphics/font.h"
#include "engine/system/system.h"
#include "game/card/misc.h"
#include "game/frontend/audio.h"
#include "game/frontend/config.h"
#include "game/frontend/dpad.h"
#include "game/frontend/pad.h"
#include "game/frontend/title.h"
#include "game/initcode/init.h"
#include "tests/game/frontend/menu_fixture.h"

#include <cstring>
#include <vector>

namespace {

using namespace menu_test;

constexpr u32 VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20;

// Keys sent as the window's key messages, so that both the pad word and the key state of the
// host follow them: each goes down once the slab has lain flat for 30 flips and up at the
// next flip, and one controller read sees it.
struct Key_Pacer {
    std::vector<u32> keys;
    size_t next = 0;
    i32 quiet = 0;
    u32 release = 0;
    void install() {
        on_flip = [this] { flip(); };
    }
    void flip() {
        if (release) Headless_Push_Key(release, 0), release = 0;
        if (slab_angles.vx != 0) quiet = 0;
        if (++quiet >= 30 && next < keys.size()) {
            Headless_Push_Key(keys[next], 1);
            release = keys[next++];
            quiet = 0;
        }
        if (flips > 30000) throw Pacer_Runaway{};
    }
};

struct Options : Menu {
    PadMap kept_map;
    void SetUp() override {
        Menu::SetUp();
        kept_map = game_padmap;
        std::memset(key_was_down, 0, sizeof key_was_down);
    }
    void TearDown() override {
        game_padmap = kept_map;
        sound_volume = 4090;
        pad_option = 0;
        Menu::TearDown();
    }
};

TEST_F(Options, ReadKeyTakesEachAllowedKeyOnceAsItGoesDown) {
    struct Step {
        u32 vk;
        i32 down;
        i32 read; // what Read_Key gives after it
    };
    const Step steps[] = {
        {'A', 1, 'A'},
        {'A', 1, 0}, // held: no second press
        {'7', 1, '7'},
        {'A', 0, 0},
        {'A', 1, 'A'},
        {0x25, 1, 0x25},
        {0x27, 1, 0x27},
        {VK_SPACE, 1, VK_SPACE},
        // Neither RETURN, ESC, F1 nor the up arrow can be had.
        {VK_RETURN, 1, 0},
        {VK_ESCAPE, 1, 0},
        {0x70, 1, 0},
        {0x26, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.vk << " down " << s.down);
        Headless_Push_Key(s.vk, s.down);
        Handle_Messages();
        EXPECT_EQ(Read_Key(), s.read);
        EXPECT_EQ(Read_Key(), 0);
    }
}

TEST_F(Options, ThePromptsShowTheStepsUpToTheCurrentOneWithTheKeysAlreadyGiven) {
    key_working_map = game_padmap;
    key_working_map.key[5] = 'J';
    key_working_map.key[3] = 0x27;
    key_working_map.key[8] = key_working_map.key[9] = VK_SPACE;
    key_working_map.key[12] = '4';
    key_working_map.key[13] = 0x25;
    struct Case {
        i32 step;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {0, {"Press Key For:", "Left: "}, {"Right: ", "J", "Press RETURN"}},
        {2, {"Left: ", "J", "Right: ", "Right", "Fast Steer:"}, {"Space", "Accelerate:"}},
        {5,
         {"Fast Steer:", "Space", "Accelerate:", "4", "Brake:", "Left", "Press RETURN to Accept"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Show_Key_Prompts(c.step);
        const std::string printed(i_text, (size_t)text_offset);
        EXPECT_NE(printed.find("Control Method"), std::string::npos) << "the page text first";
        for (const char* t : c.shown)
            EXPECT_NE(printed.find(t), std::string::npos) << t;
        for (const char* t : c.hidden)
            EXPECT_EQ(printed.find(t), std::string::npos) << t;
    }
}

// Keys for the key page after it has opened: each a key message, down for one read.
TEST_F(Options, TheKeyPageRefusesTakenKeysAndStoresTheFiveOnlyWhenAccepted) {
    struct Case {
        const char* what;
        std::vector<u32> keys;
        i32 result;
        std::vector<i32> steps; // key_step after each key
        u8 left, right, fast, accelerate, brake;
    };
    const PadMap before = game_padmap;
    const Case cases[] = {
        // Brake is refused the accelerate key and W and S (triangle's and circle's), and RETURN
        // does nothing until all five are set.
        {"accepted",
         {VK_RETURN, 'J', 'J', 'L', VK_SPACE, 'K', 'K', 'W', 'S', 'J', 'M', VK_RETURN},
         1,
         {0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 5, 5},
         'J',
         'L',
         VK_SPACE,
         'K',
         'M'},
        {"arrows accepted",
         {0x25, 0x27, '1', 'Z', 'A', VK_RETURN},
         1,
         {1, 2, 3, 4, 5, 5},
         0x25,
         0x27,
         '1',
         'Z',
         'A'},
        // ESC is the page's triangle: it cancels, and nothing is stored.
        {"cancelled",
         {'Q', 'R', 'T', VK_ESCAPE},
         0,
         {1, 2, 3, 3},
         before.key[5],
         before.key[3],
         before.key[8],
         before.key[12],
         before.key[13]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_padmap = before;
        pad_option = 1;
        Key_Pacer pace;
        pace.keys = c.keys;
        std::vector<i32> steps;
        on_flip = [&] {
            // The step each key has led to, seen as the next key goes down.
            size_t had = pace.next;
            pace.flip();
            if (pace.next != had && had > 0) steps.push_back(key_step);
        };
        EXPECT_EQ(Select_Keyboard(), c.result);
        steps.push_back(key_step);
        EXPECT_EQ(pace.next, c.keys.size());
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(game_padmap.key[5], c.left);
        EXPECT_EQ(game_padmap.key[3], c.right);
        EXPECT_EQ(game_padmap.key[8], c.fast);
        EXPECT_EQ(game_padmap.key[9], c.fast);
        EXPECT_EQ(game_padmap.key[12], c.accelerate);
        EXPECT_EQ(game_padmap.key[13], c.brake);
        for (i32 e : {0, 1, 2, 4, 6, 7, 10, 11})
            EXPECT_EQ(game_padmap.key[e], before.key[e]) << "entry " << e;
        // Accepting sets the keyboard as the control method, with the menu keys in force.
        EXPECT_EQ(pad_option, c.result ? 0 : 1);
        EXPECT_EQ(padmap.key[12], VK_RETURN);
        EXPECT_EQ(slab_angles.vx, 1024);
    }
}

TEST_F(Options, TheJoystickLeavesTheKeyMapAndTheKeyboardLeavesTheJoystick) {
    Headless_Joystick_Attach(0, {0, 65535, 0, 65535});
    Headless_Joystick_Move(0, 32767, 32767, 0);
    game_padmap.key[12] = 'Q';
    const PadMap before = game_padmap;
    // Configuration, control method, joystick: back on the configuration page, triangle.
    Key_Pacer pace;
    pace.keys = {VK_RETURN, 0x27, VK_RETURN, VK_ESCAPE};
    pace.install();
    EXPECT_EQ(Configuration(), 0);
    EXPECT_EQ(pace.next, pace.keys.size());
    EXPECT_EQ(pad_option, 1);
    EXPECT_EQ(std::memcmp(&game_padmap, &before, sizeof before), 0);
    EXPECT_EQ(padmap.key[12], VK_RETURN) << "the menu keys";
    // Keys accepted on the keyboard page bring the keyboard back; a cancelled page leaves the
    // control method alone.
    pace = Key_Pacer();
    pace.keys = {VK_RETURN, VK_RETURN, 'J', 'L', 'G', 'K', 'M', VK_RETURN, VK_ESCAPE};
    EXPECT_EQ(Configuration(), 0);
    EXPECT_EQ(pace.next, pace.keys.size());
    EXPECT_EQ(pad_option, 0);
    EXPECT_EQ(game_padmap.key[12], 'K');
    Headless_Joystick_Detach(0);
}

TEST_F(Options, HeldKeysStepTheVolumeFrameByFrameWithinItsRangeHeardAtOnce) {
    struct Case {
        const char* what;
        i32 stored;
        u32 held;
        i32 release_at; // the working volume at which the key is let go
        u32 finish;
        std::vector<i32> volumes; // the working volume frame by frame while held
        i32 stored_after;
    };
    const Case cases[] = {
        {"right from 0",
         0,
         VK_RIGHT,
         4090,
         VK_RETURN,
         {409, 818, 1227, 1636, 2045, 2454, 2863, 3272, 3681, 4090},
         4090},
        // A stored value off the steps stays inside the range.
        {"left from 100", 100, VK_LEFT, 0, VK_RETURN, {0}, 0},
        {"right from 4000", 4000, VK_RIGHT, 4090, VK_RETURN, {4090}, 4090},
        {"triangle puts it back", 2045, VK_LEFT, 818, VK_ESCAPE, {1636, 1227, 818}, 2045},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound_volume = c.stored;
        Master_Sound_Volume(c.stored);
        std::vector<i32> volumes;
        bool heard = true, notched = true;
        i32 finish_flip = -1;
        on_flip = [&] {
            if (flips > 2000) throw Pacer_Runaway{};
            if (finish_flip >= 0) {
                if (flips == finish_flip + 1) key(c.finish, 0);
                return;
            }
            if (working_volume != (volumes.empty() ? c.stored : volumes.back()))
                volumes.push_back(working_volume);
            heard = heard && master_volume == working_volume;
            for (i32 i = 0; i < VOLUME_NOTCHES; i++) {
                bool on = i < working_volume / 409;
                notched = notched && volume_notches[i].x == (on ? 136 + 12 * i : -1000) &&
                          volume_notch_shadows[i].x == (on ? 140 + 12 * i : -1000);
            }
            if (working_volume == c.release_at) {
                key(c.held, 0);
                // A few frames with the key up, then the last key.
                key(c.finish, 1);
                finish_flip = flips;
            }
        };
        // Held from before the page opens: the page's first frame steps.
        key(c.held, 1);
        EXPECT_EQ(Select_AudioVol(), 0);
        EXPECT_EQ(volumes, c.volumes);
        EXPECT_TRUE(heard) << "every step is played at once";
        EXPECT_TRUE(notched);
        EXPECT_EQ(sound_volume, c.stored_after);
        EXPECT_EQ(master_volume, c.stored_after);
    }
}

// In a race, once the cars may go: the new accelerate and left keys go down, and the old
// accelerate key, which now presses nothing; the race ends at the first buttons it sees.
i32 race_probes;
u16 race_seen;
void Hold_New_Keys() {
    if (race_probes++ == 0) {
        for (u32 vk : {(u32)'K', (u32)'J', (u32)'A'})
            Headless_Push_Key(vk, 1);
        return;
    }
    if (padinfo.direct) {
        race_seen = padinfo.direct;
        quit_flag = 1;
    }
}

// Keys and a volume set on the pages and saved as a configuration: a full start-up in the
// same folder applies them, and a race then steers and accelerates on the new keys.
TEST_F(Options, SavedKeysAndVolumeAreAppliedAtTheNextStartUpAndARaceReadsTheKeys) {
    Key_Pacer pace;
    // Control method, keyboard, five keys, accepted; the volume page, three steps down, stored.
    pace.keys = {VK_RETURN, VK_RETURN, 'J',  'L',  VK_SPACE, 'K',       'M',      VK_RETURN,
                 0x27,      VK_RETURN, 0x25, 0x25, 0x25,     VK_RETURN, VK_ESCAPE};
    pace.install();
    EXPECT_EQ(Configuration(), 0);
    ASSERT_EQ(pace.next, pace.keys.size());
    ASSERT_EQ(sound_volume, 4090 - 3 * 409);
    // The save page's work: the game record packed as a configuration into a card block.
    Pack_Game_Data(card_buffer, SAVE_TAG_CONFIG);
    char name[] = "KEYS";
    ASSERT_EQ(SaveCardFile(name, 0, card_buffer), 1);

    // The program ends and starts again in the same folder, with its defaults.
    Close_Application(nullptr, nullptr);
    Restore_Load_Images();
    Headless_Reset();
    current_mode = -1; // a fresh host has no display mode yet
    ASSERT_EQ(Init_Application(nullptr), 1);
    padmap = race_start_padmap;
    for (u8 vk : padmap.key)
        Translate_Keypress(vk, (i32)0x80000000);
    old_padd = 0;
    Init_Main();
    Init_Front_End();
    screen_poly_list = nullptr;
    Headless_Set_Flip_Hook(flip_hook);
    // The title menu after the start-up configuration: quit at once (triangle, yes).
    Key_Pacer quit;
    quit.keys = {VK_ESCAPE, VK_LEFT, VK_RETURN};
    on_flip = [&] { quit.flip(); };
    Front_End();
    EXPECT_EQ(game_padmap.key[5], 'J');
    EXPECT_EQ(game_padmap.key[3], 'L');
    EXPECT_EQ(game_padmap.key[8], VK_SPACE);
    EXPECT_EQ(game_padmap.key[9], VK_SPACE);
    EXPECT_EQ(game_padmap.key[12], 'K');
    EXPECT_EQ(game_padmap.key[13], 'M');
    EXPECT_EQ(sound_volume, 2863);
    Handle_Messages(); // the last key's release

    // A race on the racing keys.
    Setup_Pad(1);
    Race_Setup(1, 0, 0);
    race_probes = 0;
    race_seen = 0;
    race_controls_probe = Hold_New_Keys;
    Play_Game();
    race_controls_probe = nullptr;
    Race_Done();
    EXPECT_EQ(race_seen, PAD_CROSS | PAD_LEFT);
    EXPECT_EQ(master_volume, 2863);
    for (u32 vk : {(u32)'K', (u32)'J', (u32)'A'})
        Headless_Push_Key(vk, 0);
    Handle_Messages();
}

} // namespace
