/*
 * Runs two ring pools of short-lived effects: bursts of small textured triangles, and wheels,
 * bonnets and boots that fly off a car, bounce and come to rest. The Init functions come first,
 * since they fill the tables, cluts and objects the others read. A Setup function puts new entries
 * at the head of its ring, and the matching Update function walks back from the newest and stops
 * at the first dead one. That works because entries of a pool start with the same life and lose it
 * at the same rate. Live parts then go through Flying_Objects_Ground_Collision, which moves or
 * settles them.
 */
#include "game/debris/debris.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"
#include "game/game.h"
#include "game/graphics/dynamics.h"
#include "game/graphics/scene.h"
#include "game/handling/barrclsn.h"
#include "game/handling/carstuff.h"
#include "game/handling/handling.h"
#include "game/initcode/init.h"

#include <cstdio>
#include <cstring>

Debris_Record Debris[MAX_DEBRIS];
// Rotated corners by shape, frame and vertex, worked out once in Init_Debris so that Update_Debris
// copies them instead of turning each piece.
Vector Anim[2][128][3];
u16 debris_cluts[MAX_CARS];
// The slot the next piece will take, one past the newest. old_flying_index below works
// differently: it is the slot of the newest part.
i32 old_index = 0;

Flying_Object_Record Flying_Objects[MAX_FLYING_OBJECTS];
Object wheeloff_object[PART_OBJECTS];
Object bonnetoff_object[PART_OBJECTS];
Object bootoff_object[PART_OBJECTS];
i32 wheeloff_index = 7;
i32 bonnetoff_index = 7;
i32 bootoff_index = 7;
// Parts in the pool by type, changed on launch and expiry. The launch limit does not use them;
// Request_Flying_Object counts launch ticks.
i32 wheel_objects_count = 0, bonnet_objects_count = 0, boot_objects_count = 0;
i32 old_flying_index = 23;

namespace {

// The two debris shapes; only their three vertices are used.
struct Debris_Template {
    SVector vertex[3];
};
Debris_Template Template[2];
SVector polygon_angles[2];
Matrix polygon_matrix;

// The tick of each part's launch, by type: a part counts against its type's limit for
// FLYING_LIVE_TICKS ticks, however many frames are drawn meanwhile.
struct Launch_Ticks {
    i32 tick[PART_OBJECTS];
    bool used[PART_OBJECTS];
    i32 next;
};
Launch_Ticks launches[3];

constexpr i32 SLOT_WHEEL_PART = 18, SLOT_BONNET_PART = 19, SLOT_BOOT_PART = 20;
constexpr i32 DEBRIS_CULL = 0x66000; // projection flags that leave a piece undrawn
// This is 15000 squared. A part's squared distance from the centre of a bowl is compared with it,
// so no root is needed.
constexpr i64 BOWL_PART_LIMIT = 225000000;

i32 random_bit() {
    return Rand() & 1;
}

// Stops at zero instead of crossing it: with a step of 8, -20 becomes -12 and 5 becomes 0.
void toward_zero(i16* v, i32 step) {
    if (*v > 0)
        *v = (i16)(*v > step ? *v - step : 0);
    else if (*v < 0)
        *v = (i16)(*v < -step ? *v + step : 0);
}
void toward_zero(i32* v, i32 step) {
    if (*v > 0)
        *v = *v > step ? *v - step : 0;
    else if (*v < 0)
        *v = *v < -step ? *v + step : 0;
}

i32* count_of(i32 type) {
    switch (type) {
    case FLYING_WHEEL:
        return &wheel_objects_count;
    case FLYING_BONNET:
        return &bonnet_objects_count;
    case FLYING_BOOT:
        return &boot_objects_count;
    default:
        return nullptr;
    }
}

// The wheel's follow record in the dynamics' order for a drawn wheel slot.
constexpr i32 dynamics_wheel_of_slot[4] = {WHEEL_REAR_RIGHT, WHEEL_REAR_LEFT, WHEEL_FRONT_RIGHT,
                                           WHEEL_FRONT_LEFT};

Shape* part_shape(i32 slot) {
    if (Level_Slot_Room(slot) < (i32)sizeof(Shape)) {
        char message[80];
        std::snprintf(message, sizeof message,
                      "LEV%X\\LEVEL.DAT: the part model of slot %d runs "
                      "past the file",
                      (unsigned)current_level, (int)slot);
        System_Error("Init_Flying_Objects", message, __FILE__, __LINE__);
    }
    return (Shape*)Level_Slot(slot);
}

// Whether p lies on the outer side of the edge from a to b, in 64 bits.
bool outside_edge(const Vector& p, const Track_Vertex& a, const Track_Vertex& b) {
    // With a at (0, 0) and b at (0, 10) in x and z, a point at x = 5 gives 50 and is inside, while
    // x = -5 gives -50 and is outside; a point on the edge counts as inside. Swapping a and b
    // swaps the sides.
    const i64 cross = ((i64)p.vx - a.x) * ((i64)b.z - a.z) - ((i64)p.vz - a.z) * ((i64)b.x - a.x);
    return cross < 0;
}

} // namespace

// --- debris ------------------------------------------------------------------------------------

void Init_Debris() {
    old_index = 0;
    Sprite sprite[2];
    std::memset(sprite, 0, sizeof sprite);
    Setup_Sprite(nullptr, "BON88A", &sprite[0]);
    Setup_Sprite(nullptr, "BON88B", &sprite[1]);

    char name[16];
    Sprite paint;
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        const i32 n = car_lookup[i];
        if (i == UNPAINTED_CAR)
            std::snprintf(name, sizeof name, "CLUT01B");
        else if (i == 0 && race_car == 1)
            std::snprintf(name, sizeof name, "CLT%02dB3", n);
        else if (i == 0 && race_car == 2)
            std::snprintf(name, sizeof name, "CLT%02dB2", n);
        else
            std::snprintf(name, sizeof name, "CLUT%02dB", n);
        std::memset(&paint, 0, sizeof paint);
        Setup_Sprite(nullptr, name, &paint);
        debris_cluts[i] = (u16)paint.clut;
    }

    Template[0] = {{{0, -30, -50, 0}, {50, 60, -80, 0}, {-50, 50, 60, 0}}};
    Template[1] = {{{-20, 30, -50, 0}, {50, -60, 80, 0}, {-50, 10, -60, 0}}};
    polygon_angles[0] = polygon_angles[1] = {0, 0, 0, 0};

    for (i32 i = 0; i < MAX_DEBRIS; i++) {
        Debris_Record& d = Debris[i];
        const Sprite& s = sprite[i & 1];
        for (PrimFT3& p : d.prim) {
            std::memset(&p, 0, sizeof p);
            p.code = PRIM_FT3;
            p.r0 = p.g0 = p.b0 = 128;
            p.u0 = s.u, p.v0 = s.v;
            p.u1 = (u8)(s.u + s.tw - 1), p.v1 = s.v;
            p.u2 = s.u, p.v2 = (u8)(s.v + s.th - 1);
            p.tpage = (u16)s.tpage;
            p.clut = (u16)s.clut;
        }
        d.life = 0;
        // Shape, start frame and spin are drawn once per slot and stay with it; Setup_Debris does
        // not choose them again.
        d.template_no = (u8)random_bit();
        d.frame = (u8)(Rand() % 128);
        d.spin = (u8)(Rand() % 4 + 1);
    }

    // Each frame turns 32 units further, so 128 frames make 4096, one full turn, and the step from
    // frame 127 to 0 has no jump.
    for (i32 f = 0; f < 128; f++) {
        polygon_angles[0].vx += 32, polygon_angles[0].vy += 32, polygon_angles[0].vz -= 32;
        polygon_angles[1].vx -= 32, polygon_angles[1].vy += 32, polygon_angles[1].vz -= 32;
        for (i32 t = 0; t < 2; t++) {
            Calc_Object_Matrix(&polygon_matrix, &polygon_angles[t]);
            polygon_matrix.t[0] = polygon_matrix.t[1] = polygon_matrix.t[2] = 0;
            gte_SetRotMatrix(&polygon_matrix);
            _globmat.t[0] = _globmat.t[1] = _globmat.t[2] = 0;
            for (i32 k = 0; k < 3; k++) {
                i32 flag;
                RotTrans(&Template[t].vertex[k], &Anim[t][f][k], &flag);
            }
        }
    }
}

void Setup_Debris(Vector* position, Vector* velocity, i32 count, i32 car) {
    // Callers pass 2..12 pieces; all of them are thrown.
    i32 n = count;
    if (n > DEBRIS_MOST_PIECES) n = DEBRIS_MOST_PIECES;
    if (n <= 0 || car < 0 || car >= MAX_CARS) return;
    for (i32 k = 0; k < n; k++) {
        // Once the ring has wrapped, a burst takes over the oldest pieces, even if they are still
        // alive.
        Debris_Record& d = Debris[(old_index + k) % MAX_DEBRIS];
        d.life = DEBRIS_LIFE;
        d.x = position->vx, d.y = position->vy, d.z = position->vz;
        d.prim[0].clut = d.prim[1].clut = debris_cluts[car];
        // Velocities are in 4096ths of a unit per frame. The scatter grows with the size of the
        // burst: with n = 4 and a Rand of 20000, 3616 * 16 = 57856 is added, about 14 units a
        // frame.
        d.vx = add32(velocity->vx, (Rand() - 16384) * n * 4);
        d.vy = Rand() * n * 4;
        d.vz = add32(velocity->vz, (Rand() - 16384) * n * 4);
    }
    old_index = (old_index + n) % MAX_DEBRIS;
}

void Update_Debris() {
    // The loop below visits the other slots, so at most MAX_DEBRIS - 1 pieces are shown.
    Debris[old_index].life = 0; // the walk stops behind the newest piece
    for (i32 step = 1; step < MAX_DEBRIS; step++) {
        Debris_Record& d = Debris[(old_index - step + MAX_DEBRIS) % MAX_DEBRIS];
        // Older pieces have no more life left than this one, so nothing behind it can be alive.
        if (d.life == 0) break;
        d.frame = (u8)((d.frame + d.spin) & 127);
        if (d.frame != 0)
            for (i32 k = 0; k < 3; k++) {
                const Vector& a = Anim[d.template_no & 1][d.frame][k];
                d.vertex[k] = {(i16)a.vx, (i16)a.vy, (i16)a.vz, 0};
            }
        // Gravity: 0x6000 is 24576, so a piece loses 6 units a frame of upward speed in each
        // update.
        d.vy = sub32(d.vy, 0x6000);
        d.x = add32(d.x, d.vx >> 12);
        d.y = add32(d.y, d.vy >> 12);
        d.z = add32(d.z, d.vz >> 12);

        // A piece farther from the camera than the view rotation takes is not drawn: its
        // offset would wrap.
        const i64 rx = (i64)d.x - world_matrix.t[0], ry = (i64)d.y - world_matrix.t[1],
                  rz = (i64)d.z - world_matrix.t[2];
        const bool near = rx >= -32768 && rx <= 32767 && ry >= -32768 && ry <= 32767 &&
                          rz >= -32768 && rz <= 32767;
        if (near) {
            gte_SetRotMatrix(&world_matrix);
            _vr0 = {(i32)rx, (i32)ry, (i32)rz, 0};
            GTERTV0();
            // The rotated offset of the piece from the camera becomes the translation for its
            // three corners, which GTERPT then rotates and projects together.
            _globmat.t[0] = _vr0.vx, _globmat.t[1] = _vr0.vy, _globmat.t[2] = _vr0.vz;
            Vector* in[3] = {&_vr0, &_vr1, &_vr2};
            for (i32 k = 0; k < 3; k++)
                *in[k] = {d.vertex[k].vx, d.vertex[k].vy, d.vertex[k].vz, 0};
            GTERPT();
            if (!(_flg & DEBRIS_CULL)) {
                PrimFT3& p = d.prim[buffer_num];
                p.x0 = (i16)_sxyz0.vx, p.y0 = (i16)_sxyz0.vy;
                p.x1 = (i16)_sxyz1.vx, p.y1 = (i16)_sxyz1.vy;
                p.x2 = (i16)_sxyz2.vx, p.y2 = (i16)_sxyz2.vy;
                // Times 21 / 64 is close to a third, so this is about the mean depth: three depths
                // of 1000 give 984, and the index passed to Link_Prim is 984 / 4 = 246.
                const i32 otz =
                    (i32)(((u32)_sxyz0.vz + (u32)_sxyz1.vz + (u32)_sxyz2.vz) * 21u) / 64;
                Link_Prim(cdb->ot, otsize, otz / 4, &p);
                _rgb0 = 128;
                _otz = otz;
                gte_dpcs();
                p.r0 = (u8)_rgb0;
            }
        }
        // Undrawn pieces age too; otherwise life would no longer fall from newest to oldest, and
        // the break above relies on that.
        d.life--;
    }
}

// --- flying parts ------------------------------------------------------------------------------

void Zero_Flying_Object(i32 slot) {
    if (slot < 0 || slot >= MAX_FLYING_OBJECTS) return;
    Flying_Object_Record& f = Flying_Objects[slot];
    f.type = FLYING_FREE;
    f.life = 0;
    f.launched = 0;
    f.resting = 0;
}

void Init_Flying_Objects() {
    wheel_objects_count = bonnet_objects_count = boot_objects_count = 0;
    // Setup_Flying_Objects steps an index before it uses it, so the last position makes the first
    // launch take entry 0.
    wheeloff_index = bonnetoff_index = bootoff_index = PART_OBJECTS - 1;
    old_flying_index = MAX_FLYING_OBJECTS - 1;
    std::memset(launches, 0, sizeof launches);
    for (i32 i = 0; i < MAX_FLYING_OBJECTS; i++) {
        Flying_Object_Record& f = Flying_Objects[i];
        std::memset(&f, 0, sizeof f);
        Zero_Flying_Object(i);
    }
    Shape* wheel = part_shape(SLOT_WHEEL_PART);
    Shape* bonnet = part_shape(SLOT_BONNET_PART);
    Shape* boot = part_shape(SLOT_BOOT_PART);
    for (i32 i = 0; i < PART_OBJECTS; i++) {
        Create_Object(&wheeloff_object[i], wheel);
        Create_Object(&bonnetoff_object[i], bonnet);
        Create_Object(&bootoff_object[i], boot);
    }
}

// Answers whether fewer than PART_OBJECTS launches of this type are recent, and reserves nothing.
// Setup_Flying_Objects does not test the limit itself, so a caller has to ask here first.
i32 Request_Flying_Object(i32 type) {
    if (type < FLYING_WHEEL || type > FLYING_BOOT) return 0;
    const Launch_Ticks& l = launches[type];
    i32 live = 0;
    for (i32 k = 0; k < PART_OBJECTS; k++) {
        const i32 age = game_frame - l.tick[k];
        // A launch from before the tick count restarted no longer counts.
        if (l.used[k] && age >= 0 && age < FLYING_LIVE_TICKS) live++;
    }
    return live < PART_OBJECTS ? 1 : 0;
}

void Setup_Flying_Objects(i32 type, Vector* velocity, i32 wheel, i32 car_no) {
    if (type < FLYING_WHEEL || type > FLYING_BOOT || car_no < 0 || car_no >= MAX_CARS) return;
    if (type == FLYING_WHEEL && (wheel < 0 || wheel > 3)) return;
    const i32 slot = old_flying_index + 1 >= MAX_FLYING_OBJECTS ? 0 : old_flying_index + 1;
    Flying_Object_Record& f = Flying_Objects[slot];
    // A part still drawn in the slot gives way to the new one.
    if (f.life > 0)
        if (i32* c = count_of(f.type)) (*c)--;
    const Car_Pose& pose = car[car_no];
    const Handling_Data& h = car_handling[car_no];
    f.position = pose.position;
    f.resting = 0;
    SVector offset;
    switch (type) {
    case FLYING_WHEEL: {
        wheeloff_index = (wheeloff_index + 1) % PART_OBJECTS;
        f.object = wheeloff_object[wheeloff_index];
        wheel_objects_count++;
        // Drawn wheels and the wheels of the dynamics are numbered differently: drawn slot 0 is
        // the rear right wheel there.
        f.fd = car_wheel_fd[car_no][dynamics_wheel_of_slot[wheel]];
        f.angles = pose.wheel[wheel].rotation;
        offset = pose.wheel[wheel].centre;
        // From 4096ths to whole units: 81920 gives 20, plus 0 to 15 at random, so wheels lost at
        // the same velocity can drift apart.
        f.velocity.vx = velocity->vx / 4096 + Rand() % 16;
        // A faster car throws the part higher: a speed of 400 gives 50 + 32 = 82.
        f.velocity.vy = h.speed / 8 + 32;
        f.velocity.vz = velocity->vz / 4096 + Rand() % 16;
        f.spin.vx = (i16)(h.speed * 2);
        f.spin.vy = (i16)(random_bit() * 256);
        f.spin.vz = (i16)(random_bit() * 256);
        break;
    }
    case FLYING_BONNET:
        bonnetoff_index = (bonnetoff_index + 1) % PART_OBJECTS;
        f.object = bonnetoff_object[bonnetoff_index];
        bonnet_objects_count++;
        f.fd = car_fd[car_no];
        f.angles = pose.angles;
        offset = {0, 29, 309, 0};
        f.velocity.vx = velocity->vx / 4096;
        f.velocity.vy = h.speed / 8 + 32;
        f.velocity.vz = velocity->vz / 4096;
        f.spin.vx = (i16)h.speed;
        f.spin.vy = (i16)(random_bit() * 256);
        f.spin.vz = 0;
        break;
    default:
        bootoff_index = (bootoff_index + 1) % PART_OBJECTS;
        f.object = bootoff_object[bootoff_index];
        boot_objects_count++;
        f.fd = car_fd[car_no];
        f.angles = pose.angles;
        offset = {0, 39, -377, 0};
        f.velocity.vx = velocity->vx / 4096;
        f.velocity.vy = h.speed / 8 + 32;
        f.velocity.vz = velocity->vz / 4096;
        f.spin.vx = (i16)h.speed;
        f.spin.vy = (i16)(random_bit() * 64);
        f.spin.vz = (i16)(random_bit() * 64);
        break;
    }
    f.type = type;
    f.velocity.pad = 0;
    // The limit of live parts runs on ticks, but a part is drawn for a number of frames: when
    // few frames are drawn, a part can still show the model that this one takes over. The
    // older part is no longer drawn, so the model's packets go into a frame once.
    for (i32 s = 0; s < MAX_FLYING_OBJECTS; s++) {
        // The older part loses its model but keeps its life, so it still expires in order and its
        // count is still taken down.
        Flying_Object_Record& g = Flying_Objects[s];
        if (s != slot && g.life > 0 && g.type == type && f.object.level > 0 &&
            g.object.sub[0].prim_offset == f.object.sub[0].prim_offset)
            g.object.level = 0;
    }
    Matrix rotation = pose.rotation;
    gte_SetRotMatrix(&rotation);
    // The offset is in the car's own axes; turned by the car's rotation it gives the part's place
    // in the world, whichever way the car faces.
    _vr0 = {offset.vx, offset.vy, offset.vz, 0};
    GTERTV0();
    f.position.vx = add32(f.position.vx, _vr0.vx);
    f.position.vy = add32(f.position.vy, _vr0.vy);
    f.position.vz = add32(f.position.vz, _vr0.vz);
    // Kept apart from velocity, which gravity changes: bounces take their height from here, and a
    // wheel also its axis.
    f.launch_velocity = f.velocity;
    f.launched = 1;
    f.fd.position.vx = f.position.vx;
    f.fd.position.vy = f.position.vy;
    f.fd.position.vz = f.position.vz;
    old_flying_index = slot;
    f.life = FLYING_LIFE;

    Launch_Ticks& l = launches[type];
    l.tick[l.next] = game_frame;
    l.used[l.next] = true;
    l.next = (l.next + 1) % PART_OBJECTS;
}

void Update_Flying_Objects() {
    i32 slot = old_flying_index;
    for (i32 n = 0; n < MAX_FLYING_OBJECTS; n++) {
        Flying_Object_Record& f = Flying_Objects[slot];
        if (f.life < 1) break;
        // Lit in its own frame by the scenery light, and culled against the view.
        _cmptr = &scene_colour_matrix;
        Draw_Dynamic_Objects(&f.object, &f.angles, &f.position);
        if (--f.life == 0) {
            // The count goes down before the record is zeroed, since zeroing replaces the type by
            // which the counter is found.
            if (i32* c = count_of(f.type)) (*c)--;
            Zero_Flying_Object(slot);
        } else {
            Flying_Objects_Ground_Collision(slot);
        }
        slot = slot == 0 ? MAX_FLYING_OBJECTS - 1 : slot - 1;
    }
}

void Flying_Objects_Pos_Ang(i32 slot) {
    Flying_Object_Record& f = Flying_Objects[slot];
    f.position.vx = add32(f.position.vx, f.velocity.vx);
    f.position.vy = add32(f.position.vy, f.velocity.vy);
    f.position.vz = add32(f.position.vz, f.velocity.vz);
    f.angles.vx = (i16)(f.angles.vx + f.spin.vx);
    f.angles.vy = (i16)(f.angles.vy + f.spin.vy);
    f.angles.vz = (i16)(f.angles.vz + f.spin.vz);
}

// Tips a part the shorter way to level, 256 a call: 600 goes to 344, 88 and 0, while 3000 climbs
// to 4024 and then to 4095.
void Rest_Flying_Object(i32 slot) {
    Flying_Object_Record& f = Flying_Objects[slot];
    if (f.resting != 1) return;
    i32 x = f.angles.vx & 4095;
    f.angles.vz = 0;
    if (x <= 256)
        x = 0;
    else if (x <= 2047)
        x -= 256;
    else if (x <= 3839)
        x += 256;
    else
        x = 4095;
    f.angles.vx = (i16)x;
}

i32 Flying_Objects_Barrier_Collision(i32 slot) {
    const Follow_Data& fd = Flying_Objects[slot].fd;
    const Vector& p = fd.position;
    if (current_level >= FIRST_BOWL_LEVEL)
        return (i64)p.vx * p.vx + (i64)p.vz * p.vz > BOWL_PART_LIMIT ? 1 : 0;
    const i32 t = fd.strip_type;
    if (t >= STRIP_TYPES || strip_data == nullptr || strip_vertex == nullptr) return 0;
    const i32 width = Strip_At(fd.strip)->width;
    const Track_Vertex* v = strip_vertex;
    // Column 0 is the right edge of the strip and the last column the left edge. The left edge is
    // passed from row1 to row0, the other way round, so that one sign means outside on both. A
    // strip one column wide is tested against both.
    if (fd.column == 0 && outside_edge(p, v[fd.row0 + right_collision_offsets[t][0]],
                                       v[fd.row1 + right_collision_offsets[t][1]]))
        return 1;
    if (fd.column == width - 1 && outside_edge(p, v[fd.row1 + 1 + left_collision_offsets[t][1]],
                                               v[fd.row0 + 1 + left_collision_offsets[t][0]]))
        return 1;
    return 0;
}

void Flying_Objects_Ground_Collision(i32 slot) {
    Flying_Object_Record& f = Flying_Objects[slot];
    f.fd.position.vx = f.position.vx;
    f.fd.position.vy = f.position.vy;
    f.fd.position.vz = f.position.vz;
    // Track_Follow works on the position just copied in, and the ground height is read from
    // fd.position.vy after Map_Height. The barrier test uses the same record, so it has to come
    // after both calls.
    Track_Follow(&f.fd);
    Map_Height(&f.fd);
    const i32 g = f.fd.position.vy;
    const i32 hit = Flying_Objects_Barrier_Collision(slot);
    Vector& v = f.velocity;
    Vector& launch = f.launch_velocity;
    SVector& spin = f.spin;

    switch (f.type) {
    case FLYING_WHEEL:
        // Past the barrier there is no bounce, so a part still in flight falls on through ground
        // level. The bounce height comes from launch, as gravity has already changed v.vy: 82
        // gives 65, 52, 41 and so on down to 7, which ends the bouncing.
        if (f.position.vy <= g && !hit) {
            launch.vy = launch.vy * 8 / 10;
            v.vy = launch.vy;
            const i32 ax = launch.vx < 0 ? -launch.vx : launch.vx;
            const i32 az = launch.vz < 0 ? -launch.vz : launch.vz;
            // The axis with the smaller launch component is turned back and cut to six tenths: 10
            // becomes -6 and then 3. launch.vx and launch.vz do not change, so each bounce works
            // on the same axis.
            if (ax <= az)
                v.vx = -v.vx * 6 / 10;
            else
                v.vz = -v.vz * 6 / 10;
            spin.vy = (i16)(random_bit() * 256);
            spin.vz = (i16)(random_bit() * 256);
        }
        if (launch.vy >= 8) {
            v.vy -= 4;
            Flying_Objects_Pos_Ang(slot);
            toward_zero(&spin.vx, 1);
            toward_zero(&spin.vy, 1);
        } else {
            // Too slow to bounce again: the wheel lies flat.
            f.position.vy = g;
            spin = {0, 0, 0, 0};
            f.angles.vx = 0;
            f.angles.vz = 1024;
            v.vx = v.vy = v.vz = 0;
        }
        break;
    case FLYING_BONNET:
    case FLYING_BOOT: {
        const bool bonnet = f.type == FLYING_BONNET;
        if (f.position.vy < g && !hit) {
            // From 82 the bonnet goes 41, 20, 10, 5, 2, 1, 0 and the boot 57, 39, 27 and on to 0.
            // The integer division is what reaches zero and lets the part rest below.
            launch.vy = launch.vy * (bonnet ? 5 : 7) / 10;
            v.vy = launch.vy;
            if (bonnet) {
                spin.vx = (i16)(random_bit() * 128);
                spin.vy = (i16)(random_bit() * 128);
                spin.vz = (i16)(random_bit() * 128);
            } else {
                spin.vy = (i16)(random_bit() * 64);
                spin.vz = (i16)(random_bit() * 64);
            }
        }
        if (launch.vy != 0) {
            v.vy -= 4;
            Flying_Objects_Pos_Ang(slot);
            const i32 decay = bonnet ? 8 : 1;
            toward_zero(&spin.vx, decay);
            toward_zero(&spin.vy, decay);
            toward_zero(&v.vx, 1);
            toward_zero(&v.vz, 1);
        } else {
            f.position.vy = g;
            v.vx = v.vy = v.vz = 0;
            spin = {0, 0, 0, 0};
            // Called before the flag is set, so the first frame at rest keeps the angle and the
            // tipping starts with the next.
            Rest_Flying_Object(slot);
            f.resting = 1;
        }
        break;
    }
    default:
        break;
    }
}
