/*
 * Works out a car's height, pitch and roll from the ground under its wheels or box corners, and
 * changes its motion mode when it takes off, lands or tips over. A drive step that loses enough
 * wheels starts flight, flight ends on one corner, and from there the car falls onto an edge, a
 * face or its wheels. The cars share one set of corner records, so a step that uses corners
 * refills them first. In a follow record, last_y serves as the point's own height and position.vy
 * as the ground's.
 */
#include "game/handling/collsn3d.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/sound/soundfx.h"

namespace {

constexpr i32 NO_DROP = -16383; // blocks take-off for one drive step
// Spin limits in angle units times 4096 for one step: 30 units for a roll and 20 for a pitch, with
// 4096 units in a full turn. A body still spinning this fast after it hits the ground tips on over
// the next edge.
constexpr i32 ROLL_OVER = 122880, PITCH_OVER = 81920;

// Angle difference a - b within -2048..2047.
i32 wrap_angle(i32 a) {
    a &= 4095;
    return a >= 2048 ? a - 4096 : a;
}

void follow_car(i32 car) {
    Follow_Data& fd = car_fd[car];
    fd.position.vx = ::car[car].position.vx;
    fd.position.vy = ::car[car].position.vy;
    fd.position.vz = ::car[car].position.vz;
    Track_Follow(&fd);
    Map_Height(&fd);
}

void set_height(i32 car, i32 y) {
    ::car[car].position.vy = y;
    car_handling[car].pos.vy = mul32(y, 4096);
}

void build_rotation(i32 car) {
    Calc_Object_Matrix(&::car[car].rotation, &::car[car].angles);
}

void crash_sound(i32 car, i32 volume, Follow_Data& at) {
    if (car == 0) Allocate_Sound_Effect(SFX_BODY_CRASH, volume, &at.position.vx);
}

// The point rotated by the matrix, without translation.
Vector rotated(Matrix* m, i32 corner) {
    SVector v = car_box_corners[corner];
    Vector out;
    ApplyMatrix(m, &v, &out);
    return out;
}

// The car's height from its four wheel records and the suspension.
void wheel_height(i32 car) {
    const Follow_Data* w = car_wheel_fd[car];
    const Handling_Data& h = car_handling[car];
    // The car keeps its own height above the mean of its wheel points and is put on the mean
    // ground height. Dividing the springs by 16384 takes the mean of four and drops the 4096 scale
    // at once: four displacements of 40960 raise the body by 10.
    const i32 ground =
        (w[0].position.vy + w[1].position.vy + w[2].position.vy + w[3].position.vy) / 4;
    const i32 before = (w[0].last_y + w[1].last_y + w[2].last_y + w[3].last_y) / 4;
    const i32 susp =
        add32(add32(h.susp_disp[0], h.susp_disp[1]), add32(h.susp_disp[2], h.susp_disp[3])) / 16384;
    set_height(car, ground + (car_fd[car].last_y - before) + susp);
}

// fly_matrix turned by angle a about the horizontal axis across the line from the car's centre
// to the corner. Skipped for a corner (almost) straight above or below the centre, whose line
// has no direction: its square root rounds up to 1 and would scale the matrix.
void spin_about_corner(Handling_Data& h, i32 car, i32 corner, bool from_normal, i32 d) {
    const i32 dx = sub32(corner_fd[corner].position.vx, car_fd[car].position.vx);
    const i32 dz = sub32(corner_fd[corner].position.vz, car_fd[car].position.vz);
    const i32 l2 = add32(mul32(dx, dx), mul32(dz, dz));
    if (l2 <= 3) return;
    const i32 l = SquareRoot0(l2);
    const i16 cs = (i16)(mul32(dz, 4096) / l), sn = (i16)(mul32(dx, 4096) / l);
    // After an impact the turn grows with the speed into the ground, where d is negative;
    // otherwise it is the steady tipping of a body over its pivot. A level box has l near 486, so
    // d = -20 gives 18 units and plain tipping gives 15.
    const i32 a = from_normal ? mul32(-d, l) / 512 : l / 32;
    const i16 c = (i16)rcos(a), s = (i16)rsin(a);
    Matrix m1 = {{{cs, 0, sn}, {0, 4096, 0}, {(i16)-sn, 0, cs}}, {0, 0, 0}};
    Matrix rx = {{{4096, 0, 0}, {0, c, s}, {0, (i16)-s, c}}, {0, 0, 0}};
    Matrix m3 = {{{cs, 0, (i16)-sn}, {0, 4096, 0}, {sn, 0, cs}}, {0, 0, 0}};
    // MulMatrix2 leaves the product in its second argument, so the order matters. In the result m3
    // brings the line onto the z axis, rx tilts about x, and m1, the transpose of m3, turns back;
    // that turn is then put in front of fly_matrix.
    MulMatrix2(&m1, &rx);
    MulMatrix2(&rx, &m3);
    MulMatrix2(&m3, &h.fly_matrix);
}

// Angle a wrapped to -2048..2047, or 0 when it is a quarter of a half turn or more.
i32 small_turn(i32 a) {
    a = wrap_angle(a);
    return a <= -512 || a >= 512 ? 0 : a;
}

// The body's heights at the two corners of an edge put on the ground.
void edge_height(i32 car, i32 state) {
    const Follow_Data& a = corner_fd[edge_corners[state][0]];
    const Follow_Data& b = corner_fd[edge_corners[state][1]];
    set_height(car, car_fd[car].last_y - (a.last_y + b.last_y) / 2 +
                        (a.position.vy + b.position.vy) / 2);
}

void to_face(i32 car, i32 face) {
    Handling_Data& h = car_handling[car];
    h.motion_mode = MOTION_GROUNDED;
    h.rest_face = face;
    crash_sound(car, 2500, car_fd[car]);
}

void to_state(i32 car, i32 mode, i32 state) {
    Handling_Data& h = car_handling[car];
    h.motion_mode = mode;
    h.edge_state = state;
    crash_sound(car, 2500, car_fd[car]);
}

// The edge angle theta(x) of a roll edge.
i32 roll_theta(i32 state, i32 x) {
    // 398 is the angle of the diagonal of the box's 186 by 130 cross-section. In state 0 the
    // result is 1024 at a roll of -626, where the centre stands over the wheels; its cosine pulls
    // the car back to the wheels above that roll and onto its side below it.
    switch (state) {
    case 0:
        return 398 - x;
    case 1:
        return 2048 - x - 398;
    case 4:
        return -x - 398;
    default:
        return 2048 - x + 398;
    }
}

// Roll edges: on the left or right wheels (states 0, 1) or a top side edge (4, 5).
void roll_edge(i32 car, i32 state) {
    Handling_Data& h = car_handling[car];
    Car_Pose& pose = ::car[car];
    pose.angles.vx = (i16)Calc_Car_Tilt(car, 1);
    const i32 t = Calc_Car_Tilt(car, 0);
    const i32 r = h.ang.vz / 4096, pr = pose.angles.vz, H = pose.angles.vy;
    // 226 is the half-diagonal in the roll plane, so e is how far the centre shifts sideways
    // between the pose's roll and the new one. Moving pos by it across the heading keeps the edge
    // from sliding.
    const i32 e = 226 * (rcos(roll_theta(state, r)) - rcos(roll_theta(state, pr))) / 4096;
    h.pos.vx = sub32(h.pos.vx, mul32(e, rcos(H)));
    h.pos.vz = add32(h.pos.vz, mul32(e, rsin(H)));
    i32& w = h.ang_vel.vz;
    w = add32(w, 4 * rcos(roll_theta(state, pr)));

    struct Side {
        i32 target, sign, drop;
        i32 mode, state; // past the threshold
        i32 face;        // short of it: a face, or -1 for the wheels
    };
    // a is reached by a falling roll, b by a rising one. Below_Quarter then means that the roll
    // has just passed the contact angle: in state 0 on level ground, b matches rolls between 0 and
    // 1024 and a those between -2048 and -1024. The top edges use -t because the corners that give
    // the tilt have changed sides.
    Side a, b;
    switch (state) {
    case 0:
        a = {t + 3072, -1, 1000, MOTION_2PT, 4, 0};
        b = {t + 1024, 1, 3000, MOTION_DRIVE_2PT, 1, -1};
        break;
    case 1:
        a = {t, -1, 3000, MOTION_DRIVE_2PT, 0, -1};
        b = {t + 2048, 1, 1000, MOTION_2PT, 5, 1};
        break;
    case 4:
        a = {2048 - t, -1, 1000, MOTION_2PT, 5, 4};
        b = {-t, 1, 1000, MOTION_DRIVE_2PT, 0, 0};
        break;
    default:
        a = {1024 - t, -1, 1000, MOTION_DRIVE_2PT, 1, 1};
        b = {3072 - t, 1, 1000, MOTION_2PT, 4, 4};
        break;
    }
    const Side* side = nullptr;
    if (w <= 0 && Below_Quarter(r, a.target))
        side = &a;
    else if (w >= 0 && Below_Quarter(r, b.target))
        side = &b;
    if (side != nullptr) {
        // The impact takes drop/4096 of the roll speed. With a drop of 1000, -163840 becomes
        // -123840 and carries the car over to the next edge, while -159744 becomes -120744, short
        // of the limit, and the car stays down.
        w = sub32(w, mul32(side->drop, w / 4096));
        const bool over = side->sign < 0 ? w <= -ROLL_OVER : w >= ROLL_OVER;
        if (!over) {
            if (side->face >= 0)
                to_face(car, side->face);
            else
                Car_Rolled_Side_Onto_Wheels(car);
            return;
        }
        to_state(car, side->mode, side->state);
    }
    pose.angles.vz = (i16)(h.ang.vz / 4096);
    w -= w / 64;
    h.ang.vz = add32(h.ang.vz, w);
}

// Adding half a turn to the three angles describes the upturned car in another way: a pitch of
// 2048 with roll 0 becomes pitch 0 with roll 2048 and the opposite heading. That suits face 4,
// whose roll offset is 2048.
void flip_to_roof(i32 car) {
    Handling_Data& h = car_handling[car];
    Car_Pose& pose = ::car[car];
    h.ang.vx = add32(h.ang.vx, 2048 * 4096);
    h.ang.vy = add32(h.ang.vy, 2048 * 4096);
    h.ang.vz = add32(h.ang.vz, 2048 * 4096);
    h.motion_mode = MOTION_GROUNDED;
    h.rest_face = 4;
    pose.angles.vy = (i16)(h.ang.vy / 4096);
    pose.angles.vz = (i16)(h.ang.vz / 4096);
}

// Pitch edges: the front or rear bottom edge (states 2, 3) or top edge (6, 7).
void pitch_edge(i32 car, i32 state) {
    Handling_Data& h = car_handling[car];
    Car_Pose& pose = ::car[car];
    pose.angles.vz = (i16)Calc_Car_Tilt(car, 0);
    const i32 t = Calc_Car_Tilt(car, 1);
    const i32 p = h.ang.vx / 4096, pp = pose.angles.vx, H = pose.angles.vy;
    // The counterpart of the shift in roll_edge: 468 and 183 are the half-diagonal and its angle
    // in the box's 450 by 130 side view. Front and rear edges lie on opposite sides of the centre,
    // so their signs differ below.
    const i32 e = 468 * (rcos(p + 183) - rcos(pp + 183)) / 4096;
    i32& w = h.ang_vel.vx;
    const bool front = state == 2 || state == 6;
    if (front) {
        h.pos.vx = sub32(h.pos.vx, mul32(e, rsin(H)));
        h.pos.vz = sub32(h.pos.vz, mul32(e, rcos(H)));
        w = sub32(w, 4 * rcos(p));
    } else {
        h.pos.vx = add32(h.pos.vx, mul32(e, rsin(H)));
        h.pos.vz = add32(h.pos.vz, mul32(e, rcos(H)));
        w = add32(w, 4 * rcos(p));
    }
    switch (state) {
    case 2:
        if (Below_Quarter(p, t) && w <= 0) return Car_Rolled_Edge_Onto_Wheels(car);
        if (Below_Quarter(p, t + 2048) && w >= 0) return to_state(car, MOTION_2PT, 6);
        break;
    case 3:
        if (Below_Quarter(p, t + 1024) && w >= 0) return Car_Rolled_Edge_Onto_Wheels(car);
        if (Below_Quarter(p, t + 3072) && w <= 0) return to_state(car, MOTION_2PT, 7);
        break;
    case 6:
        if (Below_Quarter(p, 1024 - t) && w <= 0) return to_state(car, MOTION_2PT, 2);
        if (Below_Quarter(p, 3072 - t) && w >= 0) {
            crash_sound(car, 2500, car_fd[car]);
            // Hitting the roof costs 1300/4096 of the spin: 118784 becomes 81084, under
            // PITCH_OVER, and the car stays on its roof, while 122880 becomes 83880 and tips on to
            // edge 7.
            w = sub32(w, mul32(1300, w / 4096));
            if (w >= PITCH_OVER) {
                h.edge_state = 7;
                return;
            }
            return flip_to_roof(car);
        }
        break;
    default:
        if (Below_Quarter(p, 4096 - t) && w >= 0) return to_state(car, MOTION_2PT, 3);
        if (Below_Quarter(p, 2048 - t) && w <= 0) {
            crash_sound(car, 2500, car_fd[car]);
            w = sub32(w, mul32(1300, w / 4096));
            if (w <= -PITCH_OVER) {
                h.edge_state = 6;
                return;
            }
            return flip_to_roof(car);
        }
        break;
    }
    pose.angles.vx = (i16)(h.ang.vx / 4096);
    w -= w / 64;
    h.ang.vx = add32(h.ang.vx, w);
}

// Down from an edge onto the wheels, the spin going into the springs; the height is kept.
void back_on_wheels(i32 car, i32 v0, i32 v1, i32 v2, i32 v3) {
    Handling_Data& h = car_handling[car];
    h.motion_mode = MOTION_DRIVE;
    Get_Wheel_Positions(car);
    for (i32 w = 0; w < 4; w++) {
        h.wheel_ground[w] = car_wheel_fd[car][w].position.vy;
        h.wheel_drop[w] = NO_DROP;
    }
    h.susp_vel[0] = v0;
    h.susp_vel[1] = v1;
    h.susp_vel[2] = v2;
    h.susp_vel[3] = v3;
    Calc_Car_Angles(car);
    build_rotation(car);
}

bool roll_state(i32 state) {
    return state == 0 || state == 1 || state == 4 || state == 5;
}

} // namespace

void Get_Corner_Positions(i32 car) {
    Car_Pose& pose = ::car[car];
    for (i32 k = 0; k < 8; k++) {
        Follow_Data& fd = corner_fd[k];
        fd.strip = car_fd[car].strip;
        fd.column = car_fd[car].column;
        const Vector v = rotated(&pose.rotation, k);
        fd.position.vx = add32(pose.position.vx, v.vx);
        fd.position.vy = add32(pose.position.vy, v.vy);
        fd.position.vz = add32(pose.position.vz, v.vz);
        // Kept before the map code puts the ground height into fd, so that the difference of the
        // two is the corner's height above the ground.
        corner_position[k] = fd.position;
        Track_Follow(&fd);
        Map_Height(&fd);
    }
}

i32 Find_Lowest_Corner(i32, i32 skip, i32 limit) {
    i32 lowest = -1;
    // The skipped corner gets a distance as well, because the one-corner step compares the result
    // with its pivot's. A negative distance is below the ground, and of equal ones the lower index
    // wins.
    for (i32 k = 0; k < 8; k++)
        corner_distance[k] = sub32(corner_position[k].vy, corner_fd[k].position.vy);
    for (i32 k = 0; k < 8; k++) {
        if (k == skip || corner_distance[k] >= limit) continue;
        if (lowest < 0 || corner_distance[k] < corner_distance[lowest]) lowest = k;
    }
    return lowest;
}

void Ground_Collision(i32 car, i32 k) {
    Handling_Data& h = car_handling[car];
    const Cell_Normal n = Follow_Cell(&corner_fd[k])->normal_a;
    // d is the speed along the ground's normal in whole units; taking it out leaves the motion
    // along the ground. On level ground vel.vy = -81920 gives d = -20 and ends at 0.
    const i32 d = add32(add32(mul32(n.x, h.vel.vx / 4096), mul32(n.y, h.vel.vy / 4096)),
                        mul32(n.z, h.vel.vz / 4096)) /
                  4096;
    h.vel.vx = sub32(h.vel.vx, mul32(n.x, d));
    h.vel.vy = sub32(h.vel.vy, mul32(n.y, d));
    h.vel.vz = sub32(h.vel.vz, mul32(n.z, d));
    spin_about_corner(h, car, k, true, d);
}

void Make_Car_Fly(Handling_Data* h, i32 car) {
    Car_Pose& pose = ::car[car];
    h->motion_mode = MOTION_FLY;
    h->vel.vy = add32(h->vel.vy, 24576);
    h->pos.vy = add32(h->pos.vy, h->vel.vy);
    pose.position.vy = h->pos.vy / 4096;
    pose.takeoff_rotation = pose.rotation;
    // The transpose of a rotation is its inverse, so after the product below t holds the turn from
    // the old attitude to the one the wheels now ask for. Calc_Car_Angles has to run in between to
    // supply the new angles.
    Matrix t = pose.rotation;
    for (i32 i = 0; i < 3; i++)
        for (i32 j = 0; j < 3; j++)
            t.m[i][j] = pose.rotation.m[j][i];
    Calc_Car_Angles(car);
    Matrix m;
    Calc_Object_Matrix(&m, &pose.angles);
    MulMatrix2(&m, &t);
    SVector a;
    Calc_Object_Angles(&t, &a);
    // The faster the car, the less of the turn it takes into the air: at standstill 2662400 / 650
    // is 4096, the full turn, and at a speed of 650 it is 2048, half of it.
    const i32 k = 2662400 / (h->speed + 650);
    auto wrap = [](i32 v) { return v >= 2048 ? v - 4096 : v; };
    h->fly_angles.vx = (i16)(wrap(a.vx) * k / 4096);
    h->fly_angles.vy = (i16)((h->ang_vel.vy / 4096) / 2);
    h->fly_angles.vz = (i16)(wrap(a.vz) * k / 4096);
    Calc_Object_Matrix(&h->fly_matrix, &h->fly_angles);
    // Corners near or slightly under the ground at take-off must not count as a landing. The limit
    // starts 500 below and rises by 125 a step, reaching 0 after four steps.
    h->landing_window = -500;
}

void Car_Drive_Motion_3D(i32 car) {
    Handling_Data& h = car_handling[car];
    follow_car(car);
    build_rotation(car);
    Get_Wheel_Positions(car);
    wheel_height(car);
    Calc_Car_Angles(car);

    Follow_Data* wheel = car_wheel_fd[car];
    i32 drop[4], code = 0;
    for (i32 w = 0; w < 4; w++)
        drop[w] = sub32(wheel[w].position.vy, h.wheel_ground[w]);
    if (h.no_fly_ticks == 0) {
        for (i32 w = 0; w < 4; w++) {
            // What counts is the change in the drop, not the slope, so a steady descent keeps the
            // wheels down. A drop of 5 followed by -10 gives 15: the wheel is let go and its
            // height held 3 above the ground.
            const i32 e = sub32(h.wheel_drop[w], drop[w]);
            if (e > 12) {
                code |= 1 << w;
                wheel[w].position.vy += e - 12;
            }
        }
    } else {
        h.no_fly_ticks--;
    }
    // No wheel, one wheel or a diagonal pair keep the car on the ground; a side, an axle or
    // three wheels falling away launch it.
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
    case 6:
    case 9:
        for (i32 w = 0; w < 4; w++) {
            h.wheel_ground[w] = wheel[w].position.vy;
            h.wheel_drop[w] = drop[w];
        }
        // The sum times 1024 is the mean drop times 4096: four drops of 8 give 32768. A launch
        // starts from the value of the step before, as its branch doesn't come here.
        h.vel.vy = mul32(add32(add32(drop[0], drop[1]), add32(drop[2], drop[3])), 1024);
        break;
    default:
        Make_Car_Fly(&h, car);
        break;
    }
}

void Car_Fly_Motion_3D(i32 car) {
    Handling_Data& h = car_handling[car];
    Car_Pose& pose = ::car[car];
    follow_car(car);
    MulMatrix2(&h.fly_matrix, &pose.rotation);
    if ((game_frame & 63) == 0) {
        // The spin dies away slowly.
        if (h.fly_angles.vx != 0) h.fly_angles.vx += h.fly_angles.vx > 0 ? -1 : 1;
        if (h.fly_angles.vz != 0) h.fly_angles.vz += h.fly_angles.vz > 0 ? -1 : 1;
        Calc_Object_Matrix(&h.fly_matrix, &h.fly_angles);
    }
    Get_Corner_Positions(car);
    const i32 lowest = Find_Lowest_Corner(car, -1, h.landing_window);
    if (h.landing_window < 0) h.landing_window += 125;

    const Strip_Cell* cell = Follow_Cell(&car_fd[car]);
    // A cell has two normals, and their mean stands for its slope. The car lands while it moves
    // against that slope; when it rises away, a corner under the ground is ignored.
    const i32 mx = (cell->normal_a.x + cell->normal_b.x) / 2;
    const i32 my = (cell->normal_a.y + cell->normal_b.y) / 2;
    const i32 mz = (cell->normal_a.z + cell->normal_b.z) / 2;
    const i32 toward = add32(add32(mul32(mx, h.vel.vx / 4096), mul32(my, h.vel.vy / 4096)),
                             mul32(mz, h.vel.vz / 4096));
    if (toward < 0 && lowest >= 0) {
        Car_Landed_On_Corner(car, lowest);
        return;
    }
    h.vel.vy = sub32(h.vel.vy, 8192);
    h.pos.vy = add32(h.pos.vy, h.vel.vy / 2);
    pose.position.vy = h.pos.vy / 4096;
}

void Car_Landed_On_Corner(i32 car, i32 k) {
    Handling_Data& h = car_handling[car];
    const Follow_Data& c = corner_fd[k];
    set_height(car, car_fd[car].last_y - c.last_y + c.position.vy);
    h.motion_mode = MOTION_1PT;
    h.pivot_corner = k;
    Ground_Collision(car, k);
    crash_sound(car, 1800, corner_fd[k]);
}

void Car_Landed(i32 car) {
    Handling_Data& h = car_handling[car];
    // The wheel points depend on the rotation, and the angles on the wheel points. After a landing
    // or a rest on the roof the first pass samples with the wrong attitude, and the second repeats
    // it with the one just found.
    for (i32 pass = 0; pass < 2; pass++) {
        build_rotation(car);
        Get_Wheel_Positions(car);
        Calc_Car_Angles(car);
    }
    wheel_height(car);
    h.motion_mode = MOTION_DRIVE;
    for (i32 w = 0; w < 4; w++) {
        h.wheel_ground[w] = car_wheel_fd[car][w].position.vy;
        h.wheel_drop[w] = NO_DROP;
    }
    h.no_fly_ticks = 1;
}

void Car_1pt_Motion_3D(i32 car) {
    Handling_Data& h = car_handling[car];
    Car_Pose& pose = ::car[car];
    const i32 p = h.pivot_corner;
    const Vector r0 = rotated(&pose.rotation, p);
    MulMatrix2(&h.fly_matrix, &pose.rotation);
    if ((game_frame & 7) == 0) {
        // Rebuilt from its own angles now and then, so the rotation stays a rotation.
        SVector a;
        Calc_Object_Angles(&pose.rotation, &a);
        Calc_Object_Matrix(&pose.rotation, &a);
    }
    const Vector r1 = rotated(&pose.rotation, p);

    follow_car(car);
    Get_Corner_Positions(car);
    spin_about_corner(h, car, p, false, 0); // the car tips over its pivot
    set_height(car, car_fd[car].last_y - corner_fd[p].last_y + corner_fd[p].position.vy);
    // The pivot stays where it is.
    h.pos.vx = add32(h.pos.vx, mul32(sub32(r0.vx, r1.vx), 4096));
    h.pos.vz = add32(h.pos.vz, mul32(sub32(r0.vz, r1.vz), 4096));

    // The corner heights were sampled before the car was moved, so they get the same shift. The
    // pivot's distance is then 0, and the limit of 0 finds just the corners below the ground.
    const i32 shift = sub32(corner_fd[p].position.vy, corner_position[p].vy);
    for (Vector& c : corner_position)
        c.vy = add32(c.vy, shift);
    const i32 lowest = Find_Lowest_Corner(car, p, 0);
    SVector a;
    Calc_Object_Angles(&h.fly_matrix, &a);

    if (lowest >= 0 && corner_distance[lowest] < corner_distance[p]) {
        a.vx = (i16)wrap_angle(a.vx);
        a.vy = (i16)wrap_angle(a.vy);
        a.vz = (i16)wrap_angle(a.vz);
        crash_sound(car, 2500, corner_fd[lowest]);
        // The pair of corners decides what comes next. With pivot 4 and new corner 5 the entry is
        // {2, 4}, where 4 is the edge between them; corners joined by an upright edge or opposite
        // through the body give -1.
        const i32 mode = landing_data[lowest][p][0], value = landing_data[lowest][p][1];
        if (mode == -1) {
            // Over onto the new corner, with half the spin.
            h.pivot_corner = lowest;
            a.vx = (i16)(a.vx - a.vx / 2);
            a.vz = (i16)(a.vz - a.vz / 2);
        } else if (mode == MOTION_DRIVE || mode == MOTION_DRIVE_2PT || mode == MOTION_2PT ||
                   mode == MOTION_GROUNDED) {
            // The spin one tick ahead, as rates.
            Calc_Object_Angles(&pose.rotation, &pose.angles);
            Matrix n;
            gte_MulMatrix0(&h.fly_matrix, &pose.rotation, &n);
            SVector b;
            Calc_Object_Angles(&n, &b);
            h.ang = {pose.angles.vx * 4096, pose.angles.vy * 4096, pose.angles.vz * 4096, 0};
            if (mode == MOTION_DRIVE) {
                // The wrap keeps a turn through zero small: from 5 to 4090 is -11, a rate of
                // -45056. A jump of 512 or more counts as no turn, since angles read from a matrix
                // can flip to another set for nearly the same attitude.
                h.ang_vel.vy = small_turn(b.vy - pose.angles.vy) * 4096;
                const i32 sv = h.vel.vy < -131072 ? h.vel.vy : -131072;
                Car_Landed(car);
                for (i32& v : h.susp_vel)
                    v = sv;
            } else {
                h.ang_vel.vx = small_turn(b.vx - pose.angles.vx) * 4096;
                h.ang_vel.vy = small_turn(b.vy - pose.angles.vy) * 4096;
                h.ang_vel.vz = small_turn(b.vz - pose.angles.vz) * 4096;
                h.motion_mode = mode;
                if (mode == MOTION_GROUNDED)
                    h.rest_face = value;
                else
                    h.edge_state = value;
            }
        }
    }
    Calc_Object_Matrix(&h.fly_matrix, &a);
}

void Car_Drive_2pt_Motion_3D(i32 car) {
    const i32 state = car_handling[car].edge_state;
    build_rotation(car);
    follow_car(car);
    Get_Corner_Positions(car);
    if (state != 0 && state != 1) return;
    edge_height(car, state);
    roll_edge(car, state);
}

void Car_2pt_Motion_3D(i32 car) {
    const i32 state = car_handling[car].edge_state;
    follow_car(car);
    if (state < 2 || state > 7) return;
    if (roll_state(state))
        build_rotation(car);
    else
        Calc_Object_MatrixYZX(&::car[car].rotation, &::car[car].angles);
    Get_Corner_Positions(car);
    edge_height(car, state);
    if (roll_state(state))
        roll_edge(car, state);
    else
        pitch_edge(car, state);
}

void Car_Grounded_Motion_3D(i32 car) {
    const i32 f = car_handling[car].rest_face;
    follow_car(car);
    build_rotation(car);
    Get_Corner_Positions(car);
    const Follow_Data* c[4];
    i32 ground = 0, before = 0;
    for (i32 i = 0; i < 4; i++) {
        // face_points lists the corners in the order the angle code expects for this position, and
        // the face offsets add the quarter or half turn at which the body lies.
        c[i] = &corner_fd[face_points[f][i]];
        ground += c[i]->position.vy;
        before += c[i]->last_y;
    }
    set_height(car, ground / 4 + car_fd[car].last_y - before / 4);
    Calc_Car_Angles_Square(car, c[0], c[1], c[2], c[3], face_angle[f][0], face_angle[f][1]);
}

void Car_Rolled_Edge_Onto_Wheels(i32 car) {
    // The end that comes down gets a negative spring speed: leaving edge 2 the pitch speed is 0 or
    // less and goes to the rear wheels as it is.
    const i32 v = car_handling[car].ang_vel.vx; // front wheels -, rear +
    back_on_wheels(car, -v, v, -v, v);
}

void Car_Rolled_Side_Onto_Wheels(i32 car) {
    const i32 v = car_handling[car].ang_vel.vz; // left wheels +, right -
    back_on_wheels(car, v, v, -v, -v);
}
