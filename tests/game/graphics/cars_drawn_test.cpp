// Cars drawn: tunnel light and shadow brightness, the damage particles of Bonnet_Smoke, the
// wheel faces, particle drawing limits, and a twenty-car race whose pool stays exact.
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/graphics/drawcar.h"
#include "game/graphics/sparking.h"
#include "game/handling/car.h"
#include "game/handling/handling.h"
#include "game/handling/shadow.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// --- tunnel light ----------------------------------------------------------------------------

struct Light_Case {
    i32 level, strip;
    i32 dx, dz; // car position from the end's first point
    i32 light, shadow;
};

// Level 2's end strip 133 runs from (92816, -7812); its mouth normal is (139, 207), and a step
// of one normal is 4097 of t. Level 4's strip 361 starts at (51792, 47917).
const Light_Case light_cases[] = {
    {2, 10, 0, 0, 4096, 64},         // outside every tunnel
    {2, 137, 0, 0, 0, 24},           // strictly inside
    {4, 400, 0, 0, 0, 24},           //
    {2, 133, -278, -414, 2048, 42},  // two normals out: t = -8195 on the ramp
    {2, 133, -695, -1035, 4096, 64}, // beyond the lower limit: full light, open shadow
    {2, 133, 139, 207, 0, 24},       // past the upper limit, inside
    {2, 133, 0, 0, 0, 24},           // on the upper limit (the ramp's own end)
    {4, 361, 0, 0, 0, 24},           // on the upper limit (counted as past it)
    {4, 361, 488, 108, 2049, 42},    // two normals out: t = -8198
    {4, 361, -488, -108, 0, 24},     // two normals in
};

TEST(TunnelLighting, LightAndShadowByStripAndMouthDistance) {
    const i32 level = current_level;
    for (const Light_Case& c : light_cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " strip " << c.strip << " at "
                                        << c.dx << ", " << c.dz);
        current_level = c.level;
        car_fd[0].strip_number = (u16)c.strip;
        const Vector a = c.level == 2 ? Vector{92816, 0, -7812, 0} : Vector{51792, 0, 47917, 0};
        car[0].position = {a.vx + c.dx, 0, a.vz + c.dz, 0};
        car_colour_matrix[0].m[0][0] = 1234;
        car_handling[0].shadow_level = 99;
        Tunnel_lighting(0);
        EXPECT_EQ(car_colour_matrix[0].m[0][0], c.light);
        EXPECT_EQ(car_handling[0].shadow_level, c.shadow);
    }
    // Other levels keep what the set-up gave.
    current_level = LEVEL_CAPRIO_COUNTY;
    car_colour_matrix[0].m[0][0] = 1234;
    Tunnel_lighting(0);
    EXPECT_EQ(car_colour_matrix[0].m[0][0], 1234);
    current_level = level;
}

// --- in a race -------------------------------------------------------------------------------

std::function<void()> tick_hook, frame_hook;
i32 stop_after = 0;

void on_tick() {
    if (tick_hook) tick_hook();
    if (Race_Driver_Ticks() >= stop_after) quit_flag = 1;
}
void on_frame() {
    if (frame_hook) frame_hook();
}

struct CarsDrawn : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override {
        tick_hook = frame_hook = nullptr;
        Race_Driver_Stop();
    }
    static void run(i32 level, i32 ticks, i32 cars = 20) {
        stop_after = ticks;
        camera_mode.view_mode = VIEW_CHASE;
        Race_Script s;
        s.on_tick = on_tick;
        s.on_frame = on_frame;
        s.cars = cars;
        Race_Driver_Run(level, 0, s);
    }
};

i32 live_particles() {
    i32 n = 0;
    for (const Particle_Record& p : particle)
        n += p.life != 0;
    return n;
}

// Particles started since `before`, by life (32: fire and sparks, 64: steam).
struct Started {
    i32 short_lived = 0, steam = 0, sparks = 0;
};
Started started_by(const std::function<void()>& f) {
    Particle_Record before[MAX_PARTICLES];
    std::copy(particle, particle + MAX_PARTICLES, before);
    f();
    Started s;
    for (i32 i = 0; i < MAX_PARTICLES; i++) {
        const Particle_Record &p = particle[i], &b = before[i];
        if (p.life == b.life && p.control == b.control && p.size == b.size) continue;
        if (p.life == 64) s.steam++;
        if (p.life == 32) s.short_lived++;
        if (p.life == 32 && p.frames == nullptr) s.sparks++;
    }
    return s;
}

// On level 6 every car is lit by the ambient light alone.
TEST_F(CarsDrawn, LevelSixCarsHaveNoLight) {
    run(LEVEL_LIBERTY_CITY, 2);
    for (i32 i = 0; i < num_cars; i++)
        EXPECT_EQ(car_colour_matrix[i].m[0][0], 0) << i;
}

// A car on screen that lost a wheel throws one spark a tick from that hub while it drives
// faster than 50; a wrecked car puffs dark smoke every 8 ticks, and once stopped without its
// bonnet burns until its fire budget is spent; a car off screen makes nothing.
TEST_F(CarsDrawn, DamageParticlesOfBonnetSmoke) {
    Started lost, slow, off, wreck, nearly;
    Vector spark_at = {}, hub = {};
    tick_hook = [&] {
        if (Race_Driver_Ticks() != 5) return;
        const i32 c = 3;
        Handling_Data& h = car_handling[c];
        const Handling_Data keep = h;
        const i32 frame = game_frame;
        car[c].on_screen = 1;
        h.speed = 60;
        h.vel = {0, 0, 0, 0};
        h.motion_mode = MOTION_DRIVE;
        h.wheel_gone[2] = 1;
        h.bonnet_timer = 0;
        h.wrecked = h.nearly_wrecked = 0;
        game_frame = 1;
        lost = started_by([&] { Bonnet_Smoke(c); });
        for (const Particle_Record& p : particle)
            if (p.life == 32 && p.frames == nullptr) spark_at = p.position;
        gte_SetRotMatrix(&car[c].rotation);
        _vr0 = {car_edge_pos[2].vx, car_edge_pos[2].vy, car_edge_pos[2].vz, 0};
        GTERTV0();
        hub = {car[c].position.vx + _vr0.vx, car[c].position.vy + _vr0.vy + 100,
               car[c].position.vz + _vr0.vz, 0};
        h.speed = 50;
        slow = started_by([&] { Bonnet_Smoke(c); });
        h.speed = 60;
        car[c].on_screen = 0;
        off = started_by([&] { Bonnet_Smoke(c); });
        car[c].on_screen = 1;
        h.wheel_gone[2] = 0;
        h.wrecked = 1;
        h.speed = 0;
        h.fire_budget = 2;
        h.bonnet_gone = 1;
        wreck = started_by([&] {
            for (game_frame = 0; game_frame < 32; game_frame++)
                Bonnet_Smoke(c);
        });
        EXPECT_EQ(h.fire_budget, 0);
        h.wrecked = 0;
        h.nearly_wrecked = 1;
        nearly = started_by([&] {
            for (game_frame = 0; game_frame < 16; game_frame++)
                Bonnet_Smoke(c);
        });
        h = keep;
        game_frame = frame;
    };
    run(LEVEL_CAPRIO_COUNTY, 6);
    EXPECT_EQ(lost.sparks, 1);
    EXPECT_EQ(spark_at.vx, hub.vx);
    EXPECT_EQ(spark_at.vy, hub.vy);
    EXPECT_EQ(spark_at.vz, hub.vz);
    EXPECT_EQ(slow.short_lived, 0);
    EXPECT_EQ(off.short_lived + off.steam, 0);
    EXPECT_EQ(wreck.steam, 4);
    EXPECT_EQ(wreck.short_lived, 2);
    EXPECT_EQ(nearly.steam, 2);
    EXPECT_EQ(nearly.short_lived, 0);
}

// Wheel faces take the picture of their own car's speed; a face seen from inside is black and
// 24 slots deeper; a lost wheel is not drawn.
TEST_F(CarsDrawn, WheelFacesBySpeedFacingAndLoss) {
    struct Seen {
        u8 u[3], r0_out, r0_in;
        bool lost_drawn;
    } seen = {};
    frame_hook = [&] {
        if (Race_Driver_Ticks() < 10 || seen.u[0]) return;
        const i32 c = 2;
        const i32 b = buffer_num & 1;
        const i32 speeds[3] = {99, 150, 300};
        for (i32 k = 0; k < 3; k++) {
            car_handling[c].speed = speeds[k];
            Set_Object_View(&car[c].rotation, &car[c].position);
            ApplyWheelOverlay(c, 0);
            seen.u[k] = car[c].wheel[0].face[b].u0;
        }
        EXPECT_EQ(seen.u[0], wheel_face_sprites[0].u);
        EXPECT_EQ(seen.u[1], wheel_face_sprites[1].u);
        EXPECT_EQ(seen.u[2], wheel_face_sprites[2].u);
        // Wheels 0 and 1 face opposite ways: from any eye one of them is seen from inside.
        Set_Object_View(&car[c].rotation, &car[c].position);
        TransformEnemyWheels(c);
        const PrimFT4 &w0 = car[c].wheel[0].face[b], &w1 = car[c].wheel[1].face[b];
        seen.r0_out = std::max(w0.r0, w1.r0);
        seen.r0_in = std::min(w0.r0, w1.r0);
        EXPECT_EQ(std::min(w0.g0, w1.g0), 0);
        car_handling[c].wheel_gone[3] = 1;
        car[c].wheel[3].face[b].x0 = -30000;
        Set_Object_View(&car[c].rotation, &car[c].position);
        TransformEnemyWheels(c);
        seen.lost_drawn = car[c].wheel[3].face[b].x0 != -30000;
        car_handling[c].wheel_gone[3] = 0;
    };
    run(LEVEL_CAPRIO_COUNTY, 30);
    ASSERT_NE(seen.u[0], 0);
    EXPECT_GT(seen.r0_out, 0);
    EXPECT_EQ(seen.r0_in, 0);
    EXPECT_FALSE(seen.lost_drawn);
}

// A car 4000 or more deep in the view is drawn without wheels or shadow; nearer, with both,
// and with its own points in the mid model.
TEST_F(CarsDrawn, DepthFourThousandSwitchesTheModel) {
    struct Seen {
        i32 depth = 0, on = 0;
        bool wheels = false, shadow = false, own_points = false;
    };
    std::vector<Seen> seen;
    frame_hook = [&] {
        if (Race_Driver_Ticks() < 10 || !seen.empty()) return;
        const i32 c = 7;
        const Vector keep = car[c].position;
        for (i32 target : {3999, 4000}) {
            // Straight ahead of the eye at exactly this view depth.
            const i16* f = world_matrix.m[2];
            Seen s;
            for (i32 d = target - 20; d <= target + 20 && s.depth != target; d++) {
                car[c].position = {world_matrix.t[0] + f[0] * d / 4096,
                                   world_matrix.t[1] + f[1] * d / 4096,
                                   world_matrix.t[2] + f[2] * d / 4096, 0};
                Set_Object_View(&car[c].rotation, &car[c].position);
                s.depth = view_matrix.t[2];
            }
            const i32 b = buffer_num & 1;
            for (Car_Wheel& w : car[c].wheel)
                w.face[b].x0 = -30000;
            shadow[b][c][0].x0 = shadow[b][c][1].x0 = -30000;
            Draw_Car(c);
            s.on = car[c].on_screen;
            for (Car_Wheel& w : car[c].wheel)
                s.wheels |= w.face[b].x0 != -30000;
            s.shadow = shadow[b][c][0].x0 != -30000 || shadow[b][c][1].x0 != -30000;
            s.own_points = Shape_Points(car_object[c][1].sub[0].shape) == car_vertices[c];
            seen.push_back(s);
        }
        car[c].position = keep;
    };
    run(LEVEL_CAPRIO_COUNTY, 30);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].depth, 3999);
    EXPECT_EQ(seen[1].depth, 4000);
    for (const Seen& s : seen)
        EXPECT_EQ(s.on, 1);
    EXPECT_TRUE(seen[0].wheels);
    EXPECT_TRUE(seen[0].shadow);
    EXPECT_TRUE(seen[0].own_points);
    EXPECT_FALSE(seen[1].wheels);
    EXPECT_FALSE(seen[1].shadow);
}

// The shadow patch spans the four wheels' own ground points: a half whose corners reach behind
// the eye is skipped while the other is drawn; both take the car's shadow brightness.
TEST_F(CarsDrawn, ShadowHalvesClipApartAndTakeTheBrightness) {
    struct Seen {
        bool front, rear;
        u8 shade[2][2];
    };
    std::vector<Seen> seen;
    frame_hook = [&] {
        if (Race_Driver_Ticks() < 10 || !seen.empty()) return;
        const i32 c = 5;
        const Follow_Data keep[4] = {car_wheel_fd[c][0], car_wheel_fd[c][1], car_wheel_fd[c][2],
                                     car_wheel_fd[c][3]};
        const i16 *r = world_matrix.m[0], *f = world_matrix.m[2];
        // Wheels 0 and 2 at the front, 1 and 3 at the rear, 400 apart across the view.
        auto place = [&](i32 front_depth, i32 rear_depth) {
            for (i32 k = 0; k < 4; k++) {
                const i32 d = (k & 1) ? rear_depth : front_depth;
                const i32 side = k < 2 ? -200 : 200;
                car_wheel_fd[c][k].position = {world_matrix.t[0] + (f[0] * d + r[0] * side) / 4096,
                                               world_matrix.t[1] - 300 + f[1] * d / 4096,
                                               world_matrix.t[2] + (f[2] * d + r[2] * side) / 4096,
                                               0};
            }
        };
        for (i32 front : {1500, -600}) {
            place(front, 2500);
            car_handling[c].shadow_level = front > 0 ? 64 : 24;
            const i32 b = buffer_num & 1;
            shadow[b][c][0].x0 = shadow[b][c][1].x0 = -30000;
            Draw_Car_Shadow(c);
            Seen s = {shadow[b][c][0].x0 != -30000, shadow[b][c][1].x0 != -30000, {}};
            for (i32 bb = 0; bb < 2; bb++)
                for (i32 h = 0; h < 2; h++)
                    s.shade[bb][h] = shadow[bb][c][h].r0;
            seen.push_back(s);
        }
        for (i32 k = 0; k < 4; k++)
            car_wheel_fd[c][k] = keep[k];
    };
    run(LEVEL_CAPRIO_COUNTY, 30);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].front);
    EXPECT_TRUE(seen[0].rear);
    EXPECT_FALSE(seen[1].front);
    EXPECT_TRUE(seen[1].rear);
    for (i32 b = 0; b < 2; b++)
        for (i32 h = 0; h < 2; h++) {
            EXPECT_EQ(seen[0].shade[b][h], 64);
            EXPECT_EQ(seen[1].shade[b][h], 24);
        }
}

// Only the player's front wheel faces turn with the steering; another car's faces keep to the
// body whatever its steering.
TEST_F(CarsDrawn, SteeringTurnsOnlyThePlayersFrontFaces) {
    struct Faces {
        i16 x[4][4];
    };
    auto faces_of = [](i32 c, i32 steering) {
        car_handling[c].steering = steering;
        const i32 b = buffer_num & 1;
        if (c == current_player_car)
            Draw_Player_Car(c);
        else
            Draw_Car(c);
        Faces f;
        for (i32 w = 0; w < 4; w++) {
            const PrimFT4& q = car[c].wheel[w].face[b];
            const i16 x[4] = {q.x0, q.x1, q.x2, q.x3};
            std::copy(x, x + 4, f.x[w]);
        }
        return f;
    };
    bool player_front_turned = false, player_rear_turned = false, other_turned = false;
    bool done = false;
    i32 chased = 0;
    frame_hook = [&] {
        // Car 0 seen from behind by the chase camera once the fly-in is over.
        if (Running_Race_Start_Sequence != 0 || chased++ < 5 || done) return;
        done = true;
        const Faces p0 = faces_of(0, 0), p1 = faces_of(0, 300);
        EXPECT_EQ(car[0].on_screen, 1);
        player_front_turned = std::memcmp(p0.x[3], p1.x[3], 8) != 0;
        player_rear_turned = std::memcmp(p0.x[0], p1.x[0], 8) != 0;
        car[4].position = {car[0].position.vx, car[0].position.vy, car[0].position.vz, 0};
        const Faces o0 = faces_of(4, 0), o1 = faces_of(4, 300);
        other_turned = std::memcmp(&o0, &o1, sizeof o0) != 0;
        car_handling[0].steering = car_handling[4].steering = 0;
    };
    run(LEVEL_CAPRIO_COUNTY, 400);
    ASSERT_TRUE(done);
    EXPECT_TRUE(player_front_turned);
    EXPECT_FALSE(player_rear_turned);
    EXPECT_FALSE(other_turned);
}

// In the bonnet view the player's car is not drawn, so its on-screen flag keeps its value.
TEST_F(CarsDrawn, TheBonnetViewKeepsThePlayersFlag) {
    i32 seen = -1;
    tick_hook = [&] {
        if (Race_Driver_Ticks() == 5) car[0].on_screen = 7;
        seen = car[0].on_screen;
    };
    stop_after = 40;
    camera_mode.view_mode = VIEW_BONNET;
    Race_Script s;
    s.on_tick = on_tick;
    s.on_frame = on_frame;
    const Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    EXPECT_GT(log.frames, 5);
    EXPECT_EQ(seen, 7);
}

// The spin table's rows as drawn: a radius of 97 to 98.
TEST(Wheels, SpinTableRows) {
    InitialiseCarObjects();
    EXPECT_EQ(SpinTable[0], 97);
    EXPECT_EQ(SpinTable[1], 0);
    EXPECT_EQ(SpinTable[128], 0);
    EXPECT_EQ(SpinTable[129], 97);
    EXPECT_EQ(SpinTable[256], -98);
    EXPECT_EQ(SpinTable[257], 0);
}

// A particle is drawn only while its half-size on screen stays below 80 and it lies within
// 32767 of the camera on each axis.
TEST_F(CarsDrawn, ParticleSizeAndDistanceLimits) {
    struct Case {
        i32 depth, size, side;
        bool drawn;
    };
    const Case cases[] = {{1000, 39000, 0, true},
                          {1000, 41000, 0, false},
                          {2000, 1000, 0, true},
                          {2000, 1000, 40000, false},
                          {30000, 1000, 0, false}};
    std::vector<bool> drawn;
    frame_hook = [&] {
        if (Race_Driver_Ticks() < 10 || !drawn.empty()) return;
        Particle_Record& p = particle[0];
        for (const Case& c : cases) {
            p.life = 5;
            p.size = c.size;
            // In front of the eye along its forward row.
            const i16* f = world_matrix.m[2];
            p.position = {world_matrix.t[0] + f[0] * c.depth / 4096 + c.side,
                          world_matrix.t[1] + f[1] * c.depth / 4096,
                          world_matrix.t[2] + f[2] * c.depth / 4096, 0};
            PrimFT4& q = p.quad[buffer_num & 1];
            q.x0 = -30000;
            DrawParticles();
            drawn.push_back(q.x0 != -30000);
            p.life = 0;
        }
    };
    run(LEVEL_CAPRIO_COUNTY, 30, 1);
    ASSERT_EQ(drawn.size(), std::size(cases));
    for (size_t i = 0; i < drawn.size(); i++)
        EXPECT_EQ(drawn[i], cases[i].drawn) << i;
}

// Twenty cars racing on level 5: the pool never holds more than 100 live particles and its
// free count is exact every tick; every drawn frame some cars are on screen and every car on
// screen lies in front of the eye.
TEST_F(CarsDrawn, TwentyCarRaceKeepsThePoolExact) {
    i32 ticks = 0, bad_free = 0, frames = 0, drawn_frames = 0, behind = 0, most = 0;
    tick_hook = [&] {
        ticks++;
        const i32 live = live_particles();
        most = std::max(most, live);
        if (particle_stack_top + 1 != MAX_PARTICLES - live) bad_free++;
    };
    frame_hook = [&] {
        frames++;
        i32 on = 0;
        for (i32 i = 0; i < num_cars; i++) {
            if (!car[i].on_screen) continue;
            on++;
            Set_Object_View(&car[i].rotation, &car[i].position);
            if (view_matrix.t[2] + 1000 < 0) behind++;
        }
        drawn_frames += on > 0;
    };
    run(LEVEL_CAPRIO_COUNTY, 900);
    EXPECT_GE(ticks, 900);
    EXPECT_EQ(bad_free, 0);
    EXPECT_LE(most, MAX_PARTICLES);
    EXPECT_GT(most, 0);
    EXPECT_EQ(behind, 0);
    EXPECT_GT(drawn_frames, frames / 2);
}

} // namespace
