/*
 * Runs one race from set-up to the final sound stop. Each pass of the loop in Play_Game reads the
 * pad once, advances the game by frame_skip calls of Race_Tick, draws one picture and waits out
 * the rest of those 20 ms steps. Slow drawing therefore costs pictures rather than race speed, up
 * to eight ticks a picture. The ticks and the loop end the race through quit_flag, while yes_quit
 * separately tells the caller that it was abandoned.
 */
#include "game/game.h"
#include "engine/graphics/draw.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/debris/debris.h"
#include "game/graphics/camera.h"
#include "game/graphics/damage.h"
#include "game/graphics/drawcar.h"
#include "game/graphics/dynamics.h"
#include "game/graphics/flag.h"
#include "game/graphics/lensflre.h"
#include "game/graphics/overlay.h"
#include "game/graphics/scene.h"
#include "game/graphics/sky.h"
#include "game/graphics/sparking.h"
#include "game/handling/ai.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/pause/pause.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/sound/soundfx.h"
#include "game/track/track.h"
#include "host/host.h"

i32 frame_skip = 2;
i32 frame_wait = 1;
i32 draw_frame = 0;
i32 tot_time = 0;
u32 last_time = 0;
i32 game_frame = 0;
i32 current_frame = 0;
i32 quit_flag = 0;
i32 Race_On = 100;
i32 Running_Race_Start_Sequence = 0;
i32 camera_car = 0;
Follow_Data* camera_fd_pt = &car_fd[0];

// Nonzero hands the player's car to the computer too, lifts the demo time limit and makes a
// circuit race wait for every car.
i32 ai_drives_all_cars = 0;

void (*race_tick_probe)() = nullptr;
void (*race_frame_probe)() = nullptr;
void (*race_controls_probe)() = nullptr;

// The system's millisecond tick count.
static u32 GetTickCount() {
    return Host_Get_Ticks();
}

// One 20 ms game tick; every tick of a drawn frame sees the same pad state.
static void Race_Tick(i32* demo_counter) {
    current_frame = game_frame / 2;
    if (Race_On <= 0) {
        AI_Fetch_Current_Status();
        if (demo_mode || ai_drives_all_cars) {
            for (i32 i = 0; i < num_cars; i++)
                AI_Com_Server(i);
        } else {
            if (PIT_IN)
                Pit_Control_Car(current_player_car);
            else
                Control_Car(current_player_car, &padinfo);
            for (i32 i = 1; i < num_cars; i++)
                AI_Com_Server(i);
        }
        if (race_controls_probe) race_controls_probe();
    }
    // All cars move before collisions are handled, so each contact is judged on positions from the
    // same tick. The camera follows afterwards and sees the corrected places.
    for (i32 i = 0; i < num_cars; i++)
        Car_Movement(i);
    Do_Car_Collisions();
    Car_Camera(camera_car);
    Get_Race_Positions();
    Strip_Trigger_Handler();
    Calc_Track_Positions();
    Get_Race_Positions();
    Flipover_Player_Cars();
    CheckPointScoring();
    Player_Commentary();
    Update_Scene_Objects();
    for (i32 i = 0; i < num_cars; i++)
        if (car_handling[i].bonnet_timer > 0) car_handling[i].bonnet_timer--;
    if (race_finished > 0) UpdateFlag();
    UpdateParticles();
    Update_Other_Objects();
    CtrlSoundFX();
    for (i32 i = 0; i < num_cars; i++)
        Bonnet_Smoke(i);
    (*demo_counter)--;
    Update_Overlays(camera_car);
    if (!demo_mode) Pit_Camera_Tick(camera_car);

    if (demo_mode) {
        if (padinfo.dirnew) {
            yes_quit = 1;
            quit_flag = 1;
        }
        // The counter starts at 1500 and is lowered before this test, so the demo ends on tick
        // 1501, after about 30 seconds.
        if (*demo_counter < 0 && !ai_drives_all_cars) quit_flag = 1;
    } else if (!Replay_Mode) {
        // Start held together with select does not pause, as select is the camera adjustment key.
        // A change of pad type also pauses the race.
        if (((padinfo.dirnew & PAD_START) && !(padinfo.direct & PAD_SELECT)) ||
            padinfo.type != recorded_pad_type) {
            i32 result = Pause_Mode();
            if (result == PAUSE_QUIT) quit_flag = 1;
            if (result >= 0) {
                // The paused time is not caught up.
                draw_frame = 0;
                tot_time = 0;
                last_time = GetTickCount();
            }
        }
    } else if (padinfo.dirnew & PAD_START) {
        // yes_quit stays 0 here, unlike a demo ended by a key.
        quit_flag = 1;
    }
    game_frame++;
    if (race_tick_probe) race_tick_probe();
}

// Every car of the race has finished or is wrecked; in a bowl the end count alone decides.
static bool every_car_home() {
    if (current_level >= FIRST_BOWL_LEVEL) return true;
    for (i32 i = 0; i < num_cars; i++)
        if (!car_info[i].finished && !car_handling[i].wrecked) return false;
    return true;
}

static void Draw_Race_Frame() {
    for (i32 i = 0; i < current_player_car; i++)
        Draw_Car(i);
    if (camera_mode.view_mode != VIEW_BONNET) Draw_Player_Car(current_player_car);
    for (i32 i = current_player_car + 1; i < num_cars; i++)
        Draw_Car(i);
    Draw_Scene();
    Update_Flying_Objects();
    Update_Debris();
    // Called once per picture, not per tick. The ticks of a frame share one pad state, so with two
    // ticks a single press would flip the view and flip it back.
    if (!demo_mode) Camera_Pad_Control(camera_car);
    Draw_Overlays(camera_car);
    if (race_finished > 0) DrawFlagObject();
    Draw_Sky();
    DrawLensFlare();
    DrawParticles();
    Display_Position_Pointers();
    Update_Damage_Indicator(camera_car);
}

i32 (*race_stand_in)() = nullptr;

i32 Play_Game() {
    if (race_stand_in) return race_stand_in();
    if (demo_mode) {
        camera_mode.view_mode = VIEW_CHASE;
        camera_car = 4;
    } else {
        camera_car = 0;
    }
    camera_fd_pt = &car_fd[camera_car];
    Init_Game();
    CD_Init();
    CD_Play(current_level, 1);
    Master_Sound_Volume(sound_volume);
    Initialise_Pause_Mode();
    Race_On = 100;
    // 0xA000 is the value at which Fly_In plays its opening voice; zero skips the flight.
    Running_Race_Start_Sequence = demo_mode || Replay_Mode ? 0 : 0xA000;
    i32 demo_counter = 1500;
    camera_loft = 0;
    current_frame = quit_flag = yes_quit = game_frame = draw_frame = 0;
    last_time = GetTickCount();
    tot_time = 0;
    frame_skip = 2;
    frame_wait = 1;

    for (;;) {
        Double_Buffer();
        if (draw_frame >= frame_wait) {
            // Average work per picture in whole ticks, plus one. With 180 ms over 4 pictures, 180
            // / 80 gives 2, so frame_skip becomes 3 and a picture lasts 60 ms. draw_frame is at
            // least 1 here because frame_wait is, which keeps the division valid.
            i32 per_frame = tot_time / (draw_frame * 20);
            frame_skip = (per_frame < 7 ? per_frame : 7) + 1;
            // Measurements grow rarer, from every picture to every 32.
            if (frame_wait < 32) frame_wait *= 2;
            draw_frame = 0;
            tot_time = 0;
        }
        Read_Controller();
        for (i32 t = 0; t < frame_skip; t++) {
            Race_Tick(&demo_counter);
            // A watched replay ends at the tick that finds the script's end.
            if (Replay_Mode && quit_flag) break;
        }
        if (quit_flag) break;
        Draw_Race_Frame();
        Draw_All(2);
        if (race_frame_probe) race_frame_probe();
        // Set after drawing, so one more round of ticks runs before the loop leaves.
        if (race_finished >= 15 && (!ai_drives_all_cars || every_car_home())) quit_flag = 1;
        draw_frame++;
        // Taken before the wait, so only real work counts. The unsigned difference stays right
        // when the tick count wraps.
        tot_time += (i32)(GetTickCount() - last_time);
        while (GetTickCount() - last_time < (u32)(frame_skip * 20)) {
        }
        last_time = GetTickCount();
    }

    // A watched replay records nothing. A race left before its start has finished is closed by the
    // other routine.
    if (!Replay_Mode) {
        if (Running_Race_Start_Sequence == 0 && Race_On <= 0)
            Terminate_Replay(&padinfo);
        else
            Terminate_Replay_Bodge(&padinfo);
    }
    Sound_Stop();
    return yes_quit;
}
