/*
 * Keeps cars inside the course by testing one follow point at a time against the outer wall and
 * bouncing the whole car off it. Both entry points take the same path: in_contact finds the wall
 * line, respond rewrites position, velocity and yaw rate in car_handling, and the entry point
 * copies the new position to the drawn pose. Response hands the push-out and impact speeds on to
 * the later effects. On a circuit the follow record must already hold the point's strip, column
 * and rows.
 */
#include "game/handling/barrclsn.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "engine/sound/sound.h"
#include "engine/system/mem.h"
#include "game/debris/debris.h"
#include "game/denting/denting.h"
#include "game/follow/follow.h"
#include "game/graphics/drawcar.h"
#include "game/graphics/sparking.h"
#include "game/handling/handling.h"
#include "game/handling/suspensn.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"

const i32 bowl_barrier_radius[4] = {14990, 14600, 14400, 14400};
const i32 right_collision_offsets[12][2] = {{0, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 1},
                                            {0, 0}, {0, 1}, {0, 0}, {0, 0}, {1, 0}, {0, 0}};
const i32 left_collision_offsets[12][2] = {{0, 0},  {0, 0},  {0, 0}, {-1, 0}, {-1, 0}, {0, 0},
                                           {0, -1}, {0, -1}, {0, 0}, {0, 0},  {0, -1}, {0, 0}};

namespace {

constexpr i32 HARD_HIT = 131072;

// Where a point meets the barrier: the wall point W and the barrier's angle b.
struct Contact {
    i32 wx, wz;
    i32 b;
};

i32 abs32(i32 v) {
    return v < 0 ? -v : v;
}

// Whether the point lies beyond the edge from e1 to e2.
bool beyond(const Vector& q, const Track_Vertex& e1, const Track_Vertex& e2, Contact* c) {
    // Negative means outside; a point exactly on the edge counts as inside. For an edge from (0,
    // 0) to (0, 100), x = 10 gives 1000 and x = -10 gives -1000. respond measures only across the
    // line, so e1 serves as the wall point.
    const i32 cross = sub32(mul32(sub32(q.vx, e1.x), sub32(e2.z, e1.z)),
                            mul32(sub32(q.vz, e1.z), sub32(e2.x, e1.x)));
    if (cross >= 0) return false;
    c->wx = e1.x;
    c->wz = e1.z;
    c->b = Arc_Tan(sub32(e2.z, e1.z), sub32(e2.x, e1.x));
    return true;
}

bool in_contact(const Follow_Data& q, Contact* c) {
    const Vector& p = q.position;
    if (current_level >= FIRST_BOWL_LEVEL) {
        const i32 level = current_level - FIRST_BOWL_LEVEL;
        if (level > 3) return false;
        const i64 r = bowl_barrier_radius[level];
        if ((i64)p.vx * p.vx + (i64)p.vz * p.vz <= r * r) return false;
        // With b = -a the outward normal (-sin b, cos b) becomes (sin a, cos a), the same
        // convention as the circuit edges, so respond needs no bowl case.
        const i32 a = Arc_Tan(p.vx, p.vz);
        c->wx = (i32)(-r * rsin(-a) / 4096);
        c->wz = (i32)(r * rcos(-a) / 4096);
        c->b = -a;
        return true;
    }
    const i32 t = q.strip_type;
    if (t >= STRIP_TYPES || strip_data == nullptr) return false;
    const i32 width = Strip_At(q.strip)->width;
    const Track_Vertex* v = strip_vertex;
    // Column 0 is walked from row0 to row1 and the last column from row1 to row0, which gives the
    // outside the same sign in beyond. A strip one column wide has both edges tested.
    if (q.column == 0 && beyond(p, v[q.row0 + right_collision_offsets[t][0]],
                                v[q.row1 + right_collision_offsets[t][1]], c))
        return true;
    if (q.column == width - 1 && beyond(p, v[q.row1 + 1 + left_collision_offsets[t][1]],
                                        v[q.row0 + 1 + left_collision_offsets[t][0]], c))
        return true;
    return false;
}

// What the response leaves for the callers: the push-out and the impact.
struct Response {
    i32 d, cb, sb;
    i32 u;
    i32 vn, vt2;
};

// Reflects the contact point's velocity off the barrier line and pushes the car back inside.
// False when the point is already leaving the barrier.
bool respond(i32 car, Follow_Data& q, const Contact& c, Response* r) {
    Handling_Data& h = car_handling[car];
    const Vector& p = q.position;
    const i32 cb = rcos(c.b), sb = rsin(c.b);
    const i32 w = h.ang_vel.vy;
    const i32 vx = h.vel.vx >> 4, vz = h.vel.vz >> 4;
    const i32 vt = add32(mul32(vx, cb), mul32(vz, sb)) >> 8;
    const i32 vn = sub32(mul32(cb, vz), mul32(vx, sb)) >> 8;
    const i32 rx = sub32(car_fd[car].position.vx, p.vx);
    const i32 rz = sub32(car_fd[car].position.vz, p.vz);
    const i32 at = add32(mul32(rx, cb), mul32(rz, sb)) / 4096;
    const i32 an = sub32(mul32(rz, cb), mul32(rx, sb)) / 4096;
    // u is minus the outward speed of the contact point, yaw included. Above 0 the point is
    // already moving inwards, and the car is left untouched.
    const i32 u = sub32(-vn, mul32(w / 652, at));
    if (u > 0) return false;

    const i32 w2 = add32(add32(w, mul32(u >> 13, mul32(8, at))), mul32(an, vt) >> 17);
    i32 vt2 = vt - vt / 16;
    if ((vt2 < 0) != (vt < 0)) vt2 = 0;
    // The point's outward speed becomes u / 4 + 2048: u = -400000 gives -97952, back inwards. The
    // yaw term uses w2, so the new yaw rate has to be found first.
    const i32 vn2 = add32(sub32(u >> 2, mul32(at, w2 / 652)), 2048);

    // Done before h.vel is overwritten, so the debris gets the incoming velocity. An impact of
    // 200000 gives a count of 3; from 786432 up it is 12.
    if (::car[car].on_screen && abs32(u) > HARD_HIT) {
        Vector vel = h.vel;
        const i32 count = abs32(u) / 65536;
        Setup_Debris(&q.position, &vel, count < 12 ? count : 12, car);
    }

    // Distance to the wall along the outward normal, negative for a point beyond it, so adding d
    // times the normal moves the car inwards. The factor 4096 of sine and cosine matches the scale
    // of h.pos.
    const i32 d = sub32(mul32(sub32(c.wz, p.vz), cb), mul32(sub32(c.wx, p.vx), sb)) / 4096;
    h.pos.vx = add32(h.pos.vx, mul32(-d, sb));
    h.pos.vz = add32(h.pos.vz, mul32(d, cb));
    h.ang_vel.vy = w2;
    h.vel.vx = sub32(mul32(vt2 >> 4, cb), mul32(vn2 >> 4, sb)) / 256;
    h.vel.vz = add32(mul32(vn2 >> 4, cb), mul32(vt2 >> 4, sb)) / 256;
    *r = {d, cb, sb, u, vn, vt2};
    return true;
}

void spark(i32 car, Follow_Data& q) {
    const i32 sd = screen_distance;
    Sparks(&q.position, &car_handling[car].vel, &particle[RequestParticle()], 25 * sd, 50 * sd,
           (25 * sd - 50 * sd) / 128, 0, 0xFF000, 0xFF000, 0xFF000, 0xE000, 0xE000, 0xE000, -98713,
           -98713, -98713, 1);
}

// Damage of a barrier hit by wheel (dynamics order): the word raised, the word it is copied
// into, the drawn slot whose loss lets the word reach 4096 (-1: always), the removal check,
// whether the bonnet (0) or the boot (1) may come off, and the denting side.
struct Wheel_Hit {
    i32 word, copy, gone_slot, removal, part, side;
};
constexpr Wheel_Hit wheel_hits[4] = {
    {0, 1, -1, -1, 0, 0},
    {7, 8, DRAWN_REAR_LEFT, 3, 1, 1},
    {2, 3, -1, -1, 0, 0},
    {5, 6, DRAWN_REAR_RIGHT, 1, 1, 1},
};

void damage(i32 wheel, i32 car, i32 u) {
    Handling_Data& h = car_handling[car];
    const Wheel_Hit& hit = wheel_hits[wheel];
    const i32 a = abs32(u);
    i32& word = h.damage[hit.word];
    word = add32(word, abs32(u / 2048));
    // An impact of 409600 adds 200. A rear word is held at 4095 until its wheel is gone; a front
    // word has no such condition.
    if (word > 4096) word = hit.gone_slot < 0 || h.wheel_gone[hit.gone_slot] == 1 ? 4096 : 4095;
    h.damage[hit.copy] = word;
    if (hit.removal >= 0 && a > 409600) Check_Wheel_Removal(car, hit.removal);
    if (a > 1024000) {
        if (hit.part == 0)
            Check_Bonnet_Removal(car);
        else
            Check_Boot_Removal(car);
    }
    if (car == current_player_car)
        GenerateDenting(&car_object[car][0], &h, hit.side, 0, car);
    else
        GenerateDenting(&car_object[car][1], &h, hit.side, 11, car);
}

void remark(i32 car) {
    Handling_Data& h = car_handling[car];
    if (fx_7 != 0 || car != current_player_car || commentating != 0 || h.speed <= 50) return;
    static const i32 voices[3] = {VOICE_BARRIER_A, VOICE_BARRIER_B, VOICE_BARRIER_C};
    // Low position bits choose the voice: 0 to 2 take A to C, and 3 is split between D and E by z.
    // Another remark needs both fx_7 and commentating back at 0.
    const i32 k = h.pos.vx & 3;
    const i32 sample = k < 3 ? voices[k] : (h.pos.vz & 1) ? VOICE_BARRIER_D : VOICE_BARRIER_E;
    Play_Sound(CHANNEL_VOICE, sample_bank, sample, 4095, 4095, 0);
    fx_7 = 300;
    commentating = 55;
}

} // namespace

i32 Barrier_Collision(i32 wheel, i32 car) {
    Follow_Data& q = car_wheel_fd[car][wheel];
    Contact c;
    Response r;
    if (!in_contact(q, &c) || !respond(car, q, c, &r)) return 0;
    Handling_Data& h = car_handling[car];
    Car_Pose& pose = ::car[car];
    pose.angles.vy = (i16)(h.ang.vy >> 12);
    pose.position.vx = h.pos.vx >> 12;
    pose.position.vz = h.pos.vz >> 12;
    // All four wheel records move with the car, so a wheel tested later is not pushed out again
    // for the same depth.
    for (Follow_Data& fd : car_wheel_fd[car]) {
        fd.position.vx = add32(fd.position.vx, mul32(-r.d, r.sb) / 4096);
        fd.position.vz = add32(fd.position.vz, mul32(r.d, r.cb) / 4096);
    }
    if (abs32(r.u) > HARD_HIT) {
        damage(wheel, car, r.u);
        if (car == 0) Allocate_Sound_Effect(SFX_BODY_CRASH, 2500, &q.position.vx);
    }
    // Sparks depend on the sliding speed left after the bounce, while the two extra bursts depend
    // on the car's outward speed before it.
    if (pose.on_screen && abs32(r.vt2) > 40960) {
        spark(car, q);
        if (r.vn > 204800) {
            spark(car, q);
            spark(car, q);
            Rand();
        }
    }
    remark(car);
    for (i32& drop : h.wheel_drop)
        drop = -16383;
    return 1;
}

// Shares the bounce with the wheel test but adds only sparks: no damage, sound or remark, and the
// corner records stay where they were.
i32 Barrier_Corner_Collision(i32 corner, i32 car) {
    Follow_Data& q = corner_fd[corner];
    Contact c;
    Response r;
    if (!in_contact(q, &c) || !respond(car, q, c, &r)) return 0;
    const Handling_Data& h = car_handling[car];
    Car_Pose& pose = ::car[car];
    pose.angles.vy = (i16)(h.ang.vy / 4096);
    pose.position.vx = h.pos.vx / 4096;
    pose.position.vz = h.pos.vz / 4096;
    spark(car, q);
    return 1;
}
