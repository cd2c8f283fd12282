// The program entry and the game flow around the menus. The full-screen pictures are outside
// data: a picture shorter than its header, palette and pixels is fatal, naming the file.
#include "game/main.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "engine/movie/movie.h"
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"
#include "game/frontend/frontend.h"
#include "game/game.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/results/results.h"
#include "game/stats/stats.h"
#include "host/host.h"

#include <cstdio>
#include <cstring>

// Windows virtual-key codes of the keys in the two maps.
enum : u8 {
    VK_NONE = 0,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
};

// Button order: select, start, up, right, down, left, l2, r2, l1, r1, triangle, circle, cross,
// square.
PadMap menu_padmap = {{VK_NONE, VK_NONE, VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT, VK_NONE, VK_NONE,
                       VK_NONE, VK_NONE, VK_ESCAPE, VK_F2, VK_RETURN, VK_F1},
                      0,
                      0};
// Letters stand for their own virtual-key codes, which equal the capital's character code. The
// space bar serves both l1 and r1.
PadMap game_padmap = {{VK_RETURN, VK_ESCAPE, VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT, VK_F1, VK_F2,
                       VK_SPACE, VK_SPACE, 'W', 'S', 'A', 'Z'},
                      0,
                      0};
i32 pad_option = 0;

i32 pal_flag = 0;
i32 first_loading_picture = 1;
// loading_polys holds the address of this buffer, so a new name has to be copied in before
// Setup_Loading_Page hands the table on.
char loading_sprite_name[16];
// Indexed by level number. Entry 0 is null and must not reach strcpy, which is why
// Loading_Screen_From_Slab tests the level's range first.
const char* const loading_track_sprites[12] = {
    nullptr,   "PINEHILL", "CHALKCAN", "BLAKSAIL", "ULTDEST", "CAPRIO",
    "LIBCITY", "MOTRPLEX", "COLOSEUM", "THEPIT",   "REDPIKE", "DETHBOWL",
};
char race_next_text[64];
PrimG4 load_bar_prims[2];

Object dpad_object, dpadbuttons_object, dpadlabels_object;
Object negleft_object, negright_object, negbut1_object, negbut2_object, negbut3_object;
Object madjoy_object, madbut_object, madbase_object, madwheel_object;
Object carselect_object, track_object;

// The front end's files besides the level's own.
static FileInfo fi_sprites, fi_font_bank;

// The loading page.
static Sprite loading_sprites[3] = {
    {32, 72, {128, 128, 128, 0}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {16, 24, {128, 128, 128, 0}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {32, 216, {128, 128, 128, 0}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
static Screen_Poly loading_polys[] = {
    {1, loading_sprite_name, 0, &loading_sprites[0]},
    {1, "ILOAD", 0, &loading_sprites[1]},
    {1, "LOADBAR", 0, &loading_sprites[2]},
    {0, nullptr, 0, nullptr},
};
static Screen_Text loading_text[] = {
    {1, 0, {128, 128, 128, 0}, -104, -96, -23, 0, "%R%JL%T/Loading"},
    {2, 3, {128, 128, 128, 0}, -101, -93, -23, 0, "%R%JL%T/Loading"},
    {1, 2, {0, 0, 0, 0}, 0, 78, -23, 0, race_next_text},
    {0, 0, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr},
};
static Screen_Line loading_lines[] = {
    {1, 54, 52, 92, 255, 255, 255, 0},
    {2, 57, 55, 92, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};

// A failed Init_Application skips the game but still passes through Close_Application, and the
// exit value is 1 in both cases.
int WinMain(void* instance, void*, char*, int) {
    if (Init_Application(instance)) {
        pal_flag = 0;
        Play_Intro();
        Init_Main();
        Init_Front_End();
        Front_End();
    }
    Close_Application(nullptr, nullptr);
    return 1;
}

void Play_Intro() {
    Sound_Remove();
    Set_Draw_Mode(DRAW_MODE_MOVIE);
    Play_Movie("INTRO.AVI", 0);
    Set_Draw_Mode(DRAW_MODE_GAME);
    Sound_Start(FrameWindow);
    Init_Main();
}

// Host_Exit at the end means control does not come back: a caller such as Championship needs no
// code for what follows the outro.
void Play_Xtro() {
    Sound_Remove();
    CD_Stop();
    Set_Draw_Mode(DRAW_MODE_MOVIE);
    Play_Movie("OUTRO.AVI", 0);
    Handle_Messages();
    Close_Application(nullptr, nullptr);
    Host_Exit(0);
}

// Level 0's objects by slot of its level data.
static void Create_Front_End_Objects() {
    struct {
        Object* object;
        i32 slot;
    } const objects[] = {
        {&slab_object, 21},       {&dpad_object, 22},      {&dpadbuttons_object, 23},
        {&dpadlabels_object, 24}, {&negleft_object, 25},   {&negright_object, 26},
        {&negbut1_object, 15},    {&negbut2_object, 16},   {&negbut3_object, 17},
        {&madjoy_object, 7},      {&madbut_object, 8},     {&madbase_object, 9},
        {&madwheel_object, 10},   {&carselect_object, 27}, {&track_object, 28},
    };
    for (const auto& o : objects)
        Create_Object(o.object, (Shape*)Level_Slot(o.slot));
}

void Set_Page_View() {
    Set_Screen_Centre(screen_width / 2, screen_height / 2);
    Set_Perspective(240);
    CVector black = {0, 0, 0, 0};
    Set_Ambient_Light(&black);
    Set_Depth_Cue(1000, 32768, &black);
    Set_Zclip(0, 32768);
}

// Both files are queued first, then Buffer_Load reads them into level_data_buffer and reports
// progress through Load_Completion_Status, which draws the bar. The old contents of that buffer
// are overwritten.
void Load_Page_Level_Data(const char* sprite_file) {
    Add_Buffer_Load(sprite_file, &fi_sprites, FILE_TYPE_RAW);
    Add_Buffer_Load("LEV0\\FONT.BNK", &fi_font_bank, FILE_TYPE_FONT_BANK);
    Buffer_Load(level_data_buffer, Load_Completion_Status, LEVEL_DATA_BUFFER_SIZE);
    Init_Level_Data();
    Init_Graphics();
    Load_Sprite_Info((i32*)fi_sprites.ptr, (i32)fi_sprites.length, sprite_file);
}

// Runs at start-up and again after a race, demo, replay or league, because those leave the front
// end's graphics and data replaced. It leaves current_level at LEVEL_FRONT_END, so a caller that
// still needs the race's level has to copy it beforehand.
void Init_Front_End() {
    restart_cd_audio = 1;

    Set_Draw_Mode(DRAW_MODE_GAME);
    Set_Page_View();

    // Display_BMP uses level_data_buffer as scratch space; the picture therefore has to come
    // before the level data is loaded there.
    Misc_Loading_Screen();

    // Resetting the heap comes first: anything allocated from it before this call would lie in
    // memory the heap hands out again.
    TRX_InitHeap(heap_buffer, HEAP_BUFFER_SIZE);
    Allocate_OT(1024);
    for (i32 i = 0; i < 2; i++) {
        Double_Buffer();
        Draw_All(0);
    }
    SetDispMask(1);
    Init_Primitive_Buffer(0x18000);
    Allocate_Font_Buffers(64, 512, 6);
    Print_Reset();

    // Load_Graphics and Load_Level_Data take no level argument and go by current_level, so it is
    // set first.
    current_level = LEVEL_FRONT_END;
    Load_Graphics();
    Load_Level_Data();
    Load_Page_Level_Data("LEV0\\LEVEL.SPR");

    // Slots 0 to 2 are set up by sprite name from the data loaded above; slots 3 to 5 are copies
    // of 0 and 1, so the originals must come first.
    Setup_Font("FONT", 0, 0);
    Setup_Font("FONT2", 1, 0);
    Setup_Font("FONT3", 2, 1);
    Duplicate_Font(0, 3, "CFONT");
    Duplicate_Font(1, 4, "CFONT2");
    Duplicate_Font(1, 5, "CFONT2A");

    Create_Front_End_Objects();
    Calc_Object_Matrix(&slab_matrix, &slab_angles);

    Init_Loading_Variables();

    Allocate_Title_Prims("Init_Front_End", "Out of primitive pool space for the menu pages");
}

void Misc_Loading_Screen() {
    if (first_loading_picture) {
        first_loading_picture = 0;
        Display_BMP("LEV0\\COPYRIGH.BMP");
    } else {
        Display_BMP("LEV0\\LOADING.BMP");
    }
}

// A full-screen picture: 256 palette entries (blue, green, red, unused) at byte 54, then
// 320 x 240 pixels at byte 1078, the first stored row at the top.
constexpr i32 BMP_PALETTE = 54;
// 54 header bytes plus 256 palette entries of 4 bytes: 54 + 1024 = 1078.
constexpr i32 BMP_PIXELS = 1078;
constexpr i32 BMP_WIDTH = 320, BMP_HEIGHT = 240;
constexpr i32 BMP_BYTES = BMP_PIXELS + BMP_WIDTH * BMP_HEIGHT;

void Display_BMP(const char* name) {
    CD_Stop();
    i32 length = File_Load(name, level_data_buffer, LEVEL_DATA_BUFFER_SIZE);
    if (length < BMP_BYTES) {
        static char message[96];
        std::snprintf(message, sizeof message, "%s: shorter than a 320 x 240 picture (%d bytes)",
                      name, (int)length);
        System_Error("Display_BMP", message, "main", __LINE__);
    }
    SetPalette(level_data_buffer + BMP_PALETTE);
    const u8* pixels = level_data_buffer + BMP_PIXELS;
    if (SCREEN_SCALE == 1) {
        std::memcpy(_screenbuffer, pixels, BMP_WIDTH * BMP_HEIGHT);
    } else {
        for (i32 y = 0; y < BMP_HEIGHT; y++) {
            const u8* src = pixels + y * BMP_WIDTH;
            // Each picture pixel becomes a 2 x 2 block, so picture row y starts at screen row 2y.
            // With a SCREEN_WIDTH of 640, pixel x = 5 of row 10 goes to offsets 12810 and 12811,
            // and one screen row further to 13450 and 13451.
            u8* dst = _screenbuffer + 2 * y * SCREEN_WIDTH;
            for (i32 x = 0; x < BMP_WIDTH; x++) {
                dst[2 * x] = dst[2 * x + 1] = src[x];
                dst[SCREEN_WIDTH + 2 * x] = dst[SCREEN_WIDTH + 2 * x + 1] = src[x];
            }
        }
    }
    for (i32 i = 0; i < 2; i++) {
        PutDrawEnv();
        PutDispEnv();
    }
}

// One bar quad from x0 to x1 and y0 to y1, drawn at once in the colour of rgb_lookup entry.
static void Draw_Bar_Quad(PrimG4* q, i32 x0, i32 x1, i32 y0, i32 y1, i32 entry) {
    q->code = PRIM_G4;
    q->r0 = rgb_lookup[entry];
    q->x0 = (i16)x0, q->y0 = (i16)y0;
    q->x1 = (i16)x1, q->y1 = (i16)y0;
    q->x2 = (i16)x0, q->y2 = (i16)y1;
    q->x3 = (i16)x1, q->y3 = (i16)y1;
    DrawPrim(q);
}

// Passed to Buffer_Load as its progress routine, so it draws and presents a whole frame of its own
// at each call.
void Load_Completion_Status(i32 progress) {
    Double_Buffer();
    i32 b = pal_flag ? 216 : 208;
    // Progress 0..4096 maps to a width of 0..256. At 2048 p is 128: the filled quad spans x 32 to
    // 160 and the rest 160 to 288.
    i32 p = progress * 256 / 4096;
    // Progress past 4096 would push the split beyond the bar's right edge at 32 + 256 = 288.
    if (p > 256) p = 256;
    constexpr i32 s = SCREEN_SCALE;
    Draw_Bar_Quad(&load_bar_prims[0], s * 32, s * (p + 32), s * b, s * (b + 12), 0x111);
    Draw_Bar_Quad(&load_bar_prims[1], s * (p + 32), s * 288, s * b, s * (b + 12), 0x8CD);
    Swap_Buffers(1);
}

void Init_Loading_Variables() {
    std::strcpy(loading_sprite_name, "CAMCORDR");
}

// The tables point at loading_sprite_name and race_next_text, so callers fill these first.
static void Setup_Loading_Page() {
    Setup_Screen_Polys(loading_polys);
    Setup_Screen_Text(loading_text);
    Setup_Screen_Lines(loading_lines);
}

void Loading_Screen_From_Slab(League_Driver* driver) {
    // With no driver the line stays empty instead of showing the name from the last multiplayer
    // turn.
    race_next_text[0] = 0;
    // A name from a save need not end inside its field.
    if (driver)
        std::snprintf(race_next_text, sizeof race_next_text, "%%R%%JC%%T/%.*s to race next !",
                      (int)sizeof driver->name, driver->name);
    if (current_level >= LEVEL_PINE_HILLS && current_level <= LEVEL_DEATH_BOWL) {
        Setup_Pad(1);
        std::strcpy(loading_sprite_name, loading_track_sprites[current_level]);
    } else {
        Setup_Pad(0);
        std::strcpy(loading_sprite_name, "CAMCORDR");
    }
    Setup_Loading_Page();
    Rotate_Slab_On(nullptr);
}

void Loading_Screen_To_Slab() {
    Setup_Pad(0);
    std::strcpy(loading_sprite_name, "CAMCORDR");
    Setup_Loading_Page();
    Rotate_Slab_Off(nullptr);
}

// A mode other than 0 counts as racing. The chosen map is copied into padmap, so the source maps
// keep their keys whatever the set-up does with the live one.
i32 Setup_Pad(i32 mode) {
    const PadMap& map = mode == 0 ? menu_padmap : game_padmap;
    use_joystick = mode == 0 ? 0 : 1;
    std::memcpy(padmap.key, map.key, sizeof padmap.key);
    padmap.centre = 0;
    padmap.limits = 0;
    if (pad_option)
        Setup_Joystick();
    else
        Setup_Controller();
    // Pause_Mode compares the live controller type with this and ignores input while they differ.
    recorded_pad_type = padinfo.type;
    return recorded_pad_type;
}

i32 Run_Selection() {
    Setup_Pad(1);
    switch (race_type) {
    case RACE_TYPE_PRACTICE:
    case RACE_TYPE_TOTAL_VUVOVIVADOZ: {
        // race_track counts in menu order, levels in data order: track 2, the S.C.A. Motorplex, is
        // level 7.
        current_level = track_lookup[race_track];
        Loading_Screen_From_Slab(nullptr);
        Order_Cars();
        i32 r = Play_Game();
        Init_Front_End();
        // Nonzero means the race was broken off, and then no results are shown. Both paths need
        // the front end rebuilt first.
        if (r == 0) {
            Practice_Over();
            return 0;
        }
        Loading_Screen_To_Slab();
        break;
    }
    case RACE_TYPE_TIME_TRIALS: {
        // The race's level: Init_Front_End sets current_level back to 0.
        i32 level = track_lookup[race_track];
        current_level = level;
        Setup_Vorlak_Times();
        Loading_Screen_From_Slab(nullptr);
        Order_Cars();
        i32 r = Play_Game();
        Init_Front_End();
        Loading_Screen_To_Slab();
        // Skipped after a broken-off race. Race track 3 is level 5, so the call passes 3 and 4:
        // menu order and level index from 0.
        if (r == 0) Update_Vorlak_Times(race_track, level - 1);
        break;
    }
    // The Init_ calls run the entire league inside themselves and return when it ends or is left;
    // the front end is rebuilt afterwards. An unlisted race_mode starts no league.
    case RACE_TYPE_MULTIPLAYER:
        if (race_mode == RACE_MODE_WRECKING_RACING)
            Init_Wrecking_MultiChamp();
        else if (race_mode == RACE_MODE_STOCK_CAR)
            Init_StockCar_MultiChamp();
        Init_Front_End();
        Loading_Screen_To_Slab();
        break;
    case RACE_TYPE_CHAMPIONSHIP:
        if (race_mode == RACE_MODE_WRECKING_RACING)
            Init_Wrecking_Championship();
        else if (race_mode == RACE_MODE_STOCK_CAR)
            Init_StockCar_Championship();
        Init_Front_End();
        Loading_Screen_To_Slab();
        break;
    default:
        break;
    }
    return 0;
}

i32 DemoMode() {
    Setup_Pad(1);
    // The demo overwrites the menu's own choices, so they are kept here and put back after the
    // race. current_level needs no copy, as Init_Front_End sets it.
    i32 saved_type = race_type, saved_mode = race_mode, saved_car = race_car;
    i32 saved_cars = num_cars;
    demo_mode = 1;
    race_car = CAR_CLASS_PRO;
    num_cars = 20;
    race_mode = race_type = 0;
    // Any level but Death Bowl.
    current_level = Rand() % 10 + 1;
    Order_Cars();
    i32 r = Play_Game();
    race_type = saved_type;
    race_mode = saved_mode;
    race_car = saved_car;
    num_cars = saved_cars;
    demo_mode = 0;
    Init_Front_End();
    return r;
}

i32 View_Frontend_Replay() {
    Setup_Pad(1);
    current_level = Replay_Level;
    View_Replay();
    Init_Front_End();
    return 0;
}

// Enters the league loop directly: the Init_ functions would clear champ_info and set current_race
// back to 0, losing the loaded standing. Other race types return early, before the front end is
// rebuilt.
void Call_Loaded_Game() {
    Rotate_Slab_Off(nullptr);
    Setup_Pad(1);
    if (race_type == RACE_TYPE_MULTIPLAYER)
        MultiChamp();
    else if (race_type == RACE_TYPE_CHAMPIONSHIP)
        Championship();
    else
        return;
    Init_Front_End();
    Loading_Screen_To_Slab();
}
