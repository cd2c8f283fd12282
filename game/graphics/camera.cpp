#include "game/graphics/camera.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/game.h"
#include "game/handling/barrclsn.h"
#include "game/handling/handling.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/sound/soundfx.h"

Camera_Record camera_mode = {VIEW_CHASE, 0, 240, 1024, 0, 250, 0, 0};
Vector camera_position = {0, 0, 0, 0};
Follow_Data camera_fd = {};
i32 camera_loft = 0;
i32 camera_collision = 0;
i32 camera_section = 0;
i32 flag = 0;
i32 PitCamSetup = PIT_CAMERA_SETUP;
i32 Old_Cam_Mode = VIEW_CHASE;
i32 Stored_Data = 0;
const i32 offset_table[6] = {512, 1024, 1536, 2560, 3072, 3584};
i32 floaty_quadrant = 0;

const Vector floaty_camera_positions[4][4] = {
    {{6000, 600, 5000, 0}, {-6000, 300, 6000, 0}, {2000, 1000, -2000, 0}, {-5000, 500, -6000, 0}},
    {{6000, 0, 6000, 0}, {-6000, 0, 6000, 0}, {2000, 0, -2000, 0}, {-6000, 0, -6000, 0}},
    {{6000, -1300, 6000, 0}, {-6000, -1000, 6000, 0}, {6000, 0, -6000, 0}, {-6000, -500, -6000, 0}},
    {{6000, 1000, 6000, 0},
     {-6000, 1000, 6000, 0},
     {3000, 1000, -1000, 0},
     {-6000, 1000, -6000, 0}},
};

namespace {

// x min, z min, x max, z max of each quarter; they overlap by 1000 on each side of the axes.
const i32 floaty_quadrant_boxes[4][4] = {{-1000, -1000, 32768, 32768},
                                         {-32768, -1000, 1000, 32768},
                                         {-1000, -32768, 32768, 1000},
                                         {-32768, -32768, 1000, 1000}};

constexpr i32 FLY_IN_START = 0xA000;
constexpr i32 FLY_IN_END = -4750;
constexpr i32 EYE_HEIGHT = 240;

i32 wrap_angle(i32 e) {
    e &= 0xFFF;
    return e >= 2048 ? e - 4096 : e;
}

i32 max32(i32 a, i32 b) {
    return a > b ? a : b;
}

// The camera looks at the car's position raised by look_height.
void Look_At_Car(i32 c) {
    Vector target = car[c].position;
    target.vy = add32(target.vy, camera_mode.look_height);
    Point_Camera(&target, 2048);
}

// The eye behind the car at the current yaw, distance and height.
void Chase_Eye(i32 c, Vector* eye) {
    const i32 psi = camera_mode.yaw_offset - camera_mode.yaw / 4096;
    const i32 d = camera_mode.distance;
    *eye = car[c].position;
    eye->vx = add32(eye->vx, (i32)((i64)d * rsin(psi) / 4096));
    eye->vz = add32(eye->vz, (i32)(-(i64)d * rcos(psi) / 4096));
    eye->vy = add32(eye->vy, camera_mode.height);
}

// After 51 ticks of reversing the camera turns about to face the car; after 11 ticks of not
// reversing it turns back.
void Reverse_View_Rule(i32 c) {
    Camera_Record& m = camera_mode;
    const i32 v = car_handling[c].fwd_speed;
    m.reverse_count++;
    if (m.reverse_view == 0) {
        if (v < -50) {
            if (m.reverse_count > 50) m.reverse_view = 1;
        } else {
            m.reverse_count = 0;
        }
    } else if (v < -49) {
        m.reverse_count = 0;
    } else if (m.reverse_count > 10) {
        m.reverse_view = 0;
    }
}

// The yaw closes k/4096 of its angular error toward the car's heading each tick.
void Yaw_Lag(i32 c, i32 k) {
    Camera_Record& m = camera_mode;
    const u32 target = (u32)m.reverse_view * (2048u * 4096u) + (u32)car_handling[c].ang.vy;
    const i32 e = wrap_angle((i32)(target - (u32)m.yaw) / 4096);
    m.yaw = (i32)((u32)m.yaw + (u32)e * (u32)k);
}

// The fly-in: the eye flies toward car 0 while the start counter falls.
void Fly_In() {
    i32& S = Running_Race_Start_Sequence;
    if (S == FLY_IN_START && race_type != RACE_TYPE_TIME_TRIALS)
        Play_Sound(CHANNEL_VOICE, sample_bank, VOICE_INTRO, 4095, 4095, 0);
    if ((S & 0x2C88) == 0) Play_Sound(CHANNEL_ANY, sample_bank, SFX_FLY_IN, 3500, 4095, 0);
    u32 a = 0, b = 0;
    if (S >= 0) {
        a = (u32)S * 16384u / 40960u;
        b = ((u32)S * (u32)S) >> 20;
    }
    const i32 theta = 1024 - (i32)(a >> 4);
    const Vector& P = car[0].position;
    Vector E = P;
    i32 step = 95;
    switch (current_level) {
    case LEVEL_PINE_HILLS:
    case LEVEL_CAPRIO_COUNTY:
    case LEVEL_LIBERTY_CITY:
        E.vx = P.vx + 17408 - 4 * rsin(theta);
        E.vy = P.vy + EYE_HEIGHT + (i32)(current_level == LEVEL_LIBERTY_CITY ? b >> 2 : b);
        step = 190;
        break;
    case LEVEL_BLACK_SAIL_VALLEY:
        E.vy = P.vy + EYE_HEIGHT + (i32)b;
        E.vz = P.vz - 17408 + 4 * rsin(theta);
        step = 190;
        break;
    default: {
        const i32 phi = (car[0].angles.vy + 2 * (i32)b) & 0xFFF;
        E.vx = P.vx + -1024 * rsin(phi) / 4096;
        E.vz = P.vz + -1024 * rcos(phi) / 4096;
        camera_fd = car_fd[0];
        camera_fd.position.vx = E.vx;
        camera_fd.position.vz = E.vz;
        Map_Height(&camera_fd);
        E.vy = max32(P.vy + EYE_HEIGHT + (i32)b, camera_fd.position.vy + EYE_HEIGHT);
        break;
    }
    }
    S -= step;
    if (S < FLY_IN_END) S = 0;
    Set_World_Position(&E);
    Look_At_Car(0);
}

// An eye outside the barrier of an outer column is pulled back onto the barrier line along
// the line from the car, and the camera is lifted while it is held there.
void Barrier_Pull_Back(i32 c) {
    Follow_Data& f = camera_fd;
    const Track_Strip* s = Strip_At(f.strip);
    const i32 t = f.strip_type;
    const i32 last = s->width - 1;
    if (t < STRIP_TYPES && (f.column == 0 || f.column == last)) {
        const Track_Vertex *A, *B;
        if (f.column == 0) {
            A = &strip_vertex[f.row0 + right_collision_offsets[t][0]];
            B = &strip_vertex[f.row1 + right_collision_offsets[t][1]];
        } else {
            A = &strip_vertex[f.row0 + 1 + left_collision_offsets[t][0]];
            B = &strip_vertex[f.row1 + 1 + left_collision_offsets[t][1]];
        }
        Vector edge = {sub32(A->z, B->z), 0, sub32(B->x, A->x), 0}, n;
        VectorNormal(&edge, &n);
        const Vector& E = camera_position;
        const i64 side = (i64)(E.vz - A->z) * n.vz + (i64)(E.vx - A->x) * n.vx;
        const bool outside = f.column == 0 ? side > 0 : side < 0;
        if (outside) {
            const Vector& Q = car[c].position;
            const i64 bx = (i64)B->x - A->x, bz = (i64)B->z - A->z;
            const i64 num = ((i64)(Q.vz - A->z) * bx - bz * (i64)(Q.vx - A->x)) * 256;
            const i64 den = (i64)(Q.vz - E.vz) * bx - (i64)(Q.vx - E.vx) * bz;
            // A line from the car parallel to the barrier never meets it: the eye stays.
            if (den != 0) {
                const i64 tt = num / den;
                f.position.vx = (i32)(((i64)Q.vx * 256 + (i64)(E.vx - Q.vx) * tt) / 256);
                f.position.vz = (i32)(((i64)Q.vz * 256 + (i64)(E.vz - Q.vz) * tt) / 256);
            }
            camera_loft += 64;
            if (camera_loft > 1024) camera_loft = 1024;
        }
    }
    camera_loft -= 32;
    if (camera_loft < 0) camera_loft = 0;
}

void Chase_Track(i32 c) {
    Reverse_View_Rule(c);
    Yaw_Lag(c, 175);
    Chase_Eye(c, &camera_position);
    camera_fd = car_fd[c];
    camera_fd.position.vx = camera_position.vx;
    camera_fd.position.vy = camera_position.vy;
    camera_fd.position.vz = camera_position.vz;
    Track_Follow(&camera_fd);
    Map_Height(&camera_fd);
    Barrier_Pull_Back(c);
    camera_fd.position.vy += rsin(camera_loft) * 384 / 4096;
    camera_position.vx = camera_fd.position.vx;
    camera_position.vz = camera_fd.position.vz;
    camera_position.vy = max32(camera_position.vy, camera_fd.position.vy + EYE_HEIGHT);
    Set_World_Position(&camera_position);
    Look_At_Car(c);
}

void Chase_Bowl(i32 c) {
    const Vector& p = car[c].position;
    if (current_level == LEVEL_DEATH_BOWL && p.vy < -100) {
        // The car fell into the pit: the eye stays where it is and watches it.
        Set_World_Position(&camera_position);
        Look_At_Car(c);
        return;
    }
    Chase_Eye(c, &camera_position);
    const Vector& E = camera_position;
    const i64 r2 = (i64)E.vx * E.vx + (i64)E.vz * E.vz;
    const i32 level = current_level - FIRST_BOWL_LEVEL;
    const i64 R = bowl_barrier_radius[level >= 0 && level < 4 ? level : 0];
    Reverse_View_Rule(c);
    if (camera_collision == 0 && r2 <= (R - 500) * (R - 500)) {
        Yaw_Lag(c, 250);
    } else {
        // Near the wall the yaw turns to look along it.
        Camera_Record& m = camera_mode;
        if (m.distance != 0) {
            const i32 alpha = Arc_Sin(2048000 / m.distance);
            const i32 beta = Arc_Tan(p.vx, p.vz);
            const i32 y = m.yaw / 4096;
            const i32 g1 = wrap_angle(beta + (1024 - alpha) - y);
            const i32 g2 = wrap_angle(beta - (1024 - alpha) - y);
            const i32 g = (g1 < 0 ? -g1 : g1) <= (g2 < 0 ? -g2 : g2) ? g1 : g2;
            m.yaw = (i32)((u32)m.yaw + (u32)g * 700u);
        }
        camera_collision = r2 >= (R - 2000) * (R - 2000) ? 1 : 0;
    }
    camera_fd.position.vx = camera_position.vx;
    camera_fd.position.vy = camera_position.vy;
    camera_fd.position.vz = camera_position.vz;
    Track_Follow(&camera_fd);
    Map_Height(&camera_fd);
    camera_position.vy = max32(camera_position.vy, camera_fd.position.vy + EYE_HEIGHT);
    Set_World_Position(&camera_position);
    Look_At_Car(c);
}

// The chase settings the view keys return to.
void Reset_Chase(i32 c) {
    Camera_Record& m = camera_mode;
    camera_collision = 0;
    m.yaw_offset = 0;
    m.look_height = 250;
    m.reverse_count = 0;
    m.reverse_view = 0;
    m.yaw = car_handling[c].ang.vy;
    m.distance = 1024;
    m.height = 240;
}

} // namespace

void Init_Camera(i32 car_index) {
    if (Replay_Mode) camera_mode.view_mode = VIEW_CHASE;
    Reset_Chase(car_index);
}

void Chase_Camera(i32 c) {
    if (Running_Race_Start_Sequence != 0) {
        Fly_In();
        return;
    }
    if (current_level >= FIRST_BOWL_LEVEL)
        Chase_Bowl(c);
    else
        Chase_Track(c);
}

void Bonnet_Camera(i32 c) {
    Vector eye = car[c].position;
    eye.vy = add32(eye.vy, 80);
    Set_World_Position(&eye);
    SVector a;
    Calc_Object_Angles(&car[c].rotation, &a);
    SVector view = {(i16)(a.vx + 2048), (i16)(2048 - a.vy), (i16)(-a.vz), 0};
    Set_World_View(&view);
}

void Do_The_Floaty_Camera_Thing() {
    const Vector& p = car[0].position;
    const i32* box = floaty_quadrant_boxes[floaty_quadrant & 3];
    if (p.vx < box[0] || p.vz < box[1] || p.vx > box[2] || p.vz > box[3])
        floaty_quadrant = (p.vx >= 0 ? 0 : 1) + (p.vz >= 0 ? 0 : 2);
    const i32 level = current_level - FIRST_BOWL_LEVEL;
    Vector eye = floaty_camera_positions[level >= 0 && level < 4 ? level : 0][floaty_quadrant & 3];
    Set_World_Position(&eye);
    Look_At_Car(0);
}

void Car_Camera(i32 c) {
    if (Replay_Mode) {
        if (current_level >= LEVEL_PINE_HILLS && current_level <= LEVEL_SCA_MOTORPLEX)
            Chase_Camera(0);
        else
            Do_The_Floaty_Camera_Thing();
        return;
    }
    if (camera_mode.view_mode != VIEW_BONNET) {
        Chase_Camera(c);
        return;
    }
    if (current_level == LEVEL_DEATH_BOWL && car[c].position.vy < -100) {
        // Fallen into the pit: a chase camera from where the car fell watches it.
        camera_position = car[c].position;
        camera_mode.view_mode = VIEW_CHASE;
    }
    // The bonnet view has no fly-in.
    Running_Race_Start_Sequence = 0;
    Bonnet_Camera(c);
}

void Camera_Pad_Control(i32 c) {
    // The repair screen is stepped with the ticks (Pit_Camera_Tick); no view keys meanwhile.
    if (PIT_STOP || Replay_Mode) return;
    Camera_Record& m = camera_mode;
    if (padinfo.mapnew & (PAD_L2 | PAD_R2)) {
        m.view_mode ^= 1;
        Reset_Chase(c);
    }
    const u16 held = padinfo.direct;
    if (!(held & PAD_SELECT)) return;
    if ((held & PAD_UP) && m.height < 5000) m.height += 20;
    if ((held & PAD_DOWN) && m.height > 160) m.height -= 20;
    if ((held & PAD_TRIANGLE) && m.distance < 1000) m.distance += 20;
    if ((held & PAD_CROSS) && m.distance > 600) m.distance -= 20;
    if (held & PAD_LEFT) m.yaw_offset += 20;
    if (held & PAD_RIGHT) m.yaw_offset -= 20;
}

void Pit_Camera_Orbit() {
    Camera_Record& m = camera_mode;
    const i32 zone = offset_table[camera_section];
    if ((m.yaw_offset & 0xFFF) == zone) return;
    const i32 target = zone + flag * 4096;
    const i32 diff = target - m.yaw_offset;
    const i32 d16 = (i16)diff;
    const i32 d = d16 < 0 ? -d16 : d16;
    const i32 move = d < 8 ? 1 : d / 8;
    m.yaw_offset += diff > 0 ? move : -move;
}

namespace {

// Pit-screen words: the zone keys and the close in the flag bits, a count in bits 0-10.
constexpr u16 PIT_EVENT_LEFT = 0x8000, PIT_EVENT_RIGHT = 0x4000, PIT_EVENT_REPAIR = 0x1000,
              PIT_EVENT_CLOSE = 0x0800, PIT_EVENT_COUNT = 0x07FF;

// The pad word of the previous pit-screen tick: a key is new on the first tick it is down.
u16 pit_keys_before = 0;

// The next pit-screen word of a replay being watched; false at the end of the script, which
// ends the replay.
bool play_pit_event(u16* event) {
    const bool end_in_script = Replay_Ended_At >= 0 && Replay_Ended_At < REPLAY_SCRIPT_WORDS;
    if (FirstTime || (end_in_script && Replay_Script_Ptr == Replay_Ended_At) ||
        (Replay_Action_Repeat <= 0 && Replay_Script_Ptr + 1 >= REPLAY_SCRIPT_WORDS)) {
        if (!FirstTime) quit_flag = 1;
        FirstTime = 1;
        return false;
    }
    if (Replay_Action_Repeat <= 0) {
        Replay_Action_Repeat = Replay_Script[++Replay_Script_Ptr] & PIT_EVENT_COUNT;
        // A word with no count plays one tick, as a control word does.
        if (Replay_Action_Repeat == 0) Replay_Action_Repeat = 1;
    }
    Replay_Action_Repeat--;
    *event = Replay_Script[Replay_Script_Ptr];
    return true;
}

void record_pit_event(u16 event) {
    if (Replay_Padd == PAD_KEYBOARD) {
        Record_Event(event, &padinfo);
        return;
    }
    // The joystick layout gives each pit tick a word of its own, closed to the control words.
    if (FirstTime || Replay_Script_Ptr < 0 || Replay_Script_Ptr >= REPLAY_LAST_RUN_WORD) {
        FirstTime = 1;
        return;
    }
    Replay_Script[++Replay_Script_Ptr] = (u16)(event + 1);
    Replay_Ended_At = Replay_Script_Ptr;
    Replay_Word_Closed = 1;
}

} // namespace

void Pit_Camera_Control(i32 c) {
    u16 event = 0;
    if (Replay_Mode) {
        if (!play_pit_event(&event)) return;
    } else {
        const u16 keys = padinfo.mapped, fresh = (u16)(keys & ~pit_keys_before);
        pit_keys_before = keys;
        if (fresh & PAD_LEFT) event |= PIT_EVENT_LEFT;
        if (fresh & PAD_RIGHT) event |= PIT_EVENT_RIGHT;
        if (fresh & PAD_CROSS) event |= PIT_EVENT_REPAIR;
        if (keys & PAD_START) event |= PIT_EVENT_CLOSE;
    }
    if (event & PIT_EVENT_LEFT) {
        SetHighLight(camera_section, 0);
        if (++camera_section > 5) {
            camera_section = 0;
            flag++;
        }
    }
    if (event & PIT_EVENT_RIGHT) {
        SetHighLight(camera_section, 0);
        if (--camera_section < 0) {
            camera_section = 5;
            flag--;
        }
    }
    if (event & PIT_EVENT_REPAIR) {
        Allocate_Sound_Effect(SFX_BODY_CRASH, 2500, &car_fd[c].position.vx);
        UndentCar(c, camera_section);
    }
    SetHighLight(camera_section, 1);
    Pit_Camera_Orbit();
    if (event & PIT_EVENT_CLOSE) Kill_Pit_Camera();
    if (!Replay_Mode) record_pit_event(event);
}

void Pit_Camera_Tick(i32 c) {
    if (!PIT_STOP) return;
    switch (PitCamSetup) {
    case PIT_CAMERA_SETUP:
        if (!Stored_Data) {
            Old_Cam_Mode = camera_mode.view_mode;
            if (camera_mode.view_mode == VIEW_BONNET) camera_mode.view_mode = VIEW_CHASE;
            Stored_Data = 1;
            // The pit words of a joystick recording start afresh.
            if (Replay_Padd != PAD_KEYBOARD) Replay_Action_Repeat = 0;
        }
        camera_mode.yaw_offset = 0;
        // Keys already down before this frame's read are not pressed on the repair screen.
        pit_keys_before = (u16)(padinfo.mapped & ~padinfo.mapnew);
        PitCamSetup = PIT_CAMERA_REPAIR;
        break;
    case PIT_CAMERA_REPAIR:
        Pit_Camera_Control(c);
        break;
    default:
        Kill_Pit_Camera();
        break;
    }
}

void Kill_Pit_Camera() {
    PitCamSetup = PIT_CAMERA_CLOSE;
    if (Replay_Padd != PAD_KEYBOARD) Replay_Action_Repeat = 0;
    camera_mode.yaw_offset = 0;
    SetHighLight(camera_section, 0);
    PitCamSetup = PIT_CAMERA_SETUP;
    camera_section = 0;
    PIT_STOP = 0;
    flag = 0;
    Stored_Data = 0;
    Collision_Counter = 0;
    PIT_DONE = 1;
    camera_mode.view_mode = Old_Cam_Mode;
}
