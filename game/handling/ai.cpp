#include "game/handling/ai.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"

// Tyre grip of each car.
const i32 Car_Friction[MAX_CARS] = {44000, 54000, 52000, 54000, 54000, 52000, 50000,
                                    54000, 52000, 54000, 52000, 52000, 52000, 52000,
                                    52000, 52000, 54000, 52000, 54000, 54000};

const i32 AI_CommandListDetermine[4] = {1, 3, 2, 13};
const i32 AI_CommandListGeneral_Steer_Right[6] = {11, 80, 4, 5000, 5, 13};
const i32 AI_CommandListGeneral_Steer_Left[6] = {11, 80, 4, 5000, 5, 13};
const i32 AI_CommandListSharp_Reverse_Right[6] = {11, -80, 4, -5000, 6, 13};
const i32 AI_CommandListSharp_Reverse_Left[6] = {11, -80, 4, -5000, 7, 13};
const i32 AI_CommandListPanic_Swerve_Right[5] = {4, -48000, 9, 3, 13};
const i32 AI_CommandListPanic_Swerve_Left[5] = {4, -48000, 10, 3, 13};

i32 Get_Car_Angle(i32 angle) {
    return 4096 - angle;
}

void AI_Fetch_Current_Status() {}
void AI_Com_Server(i32) {}

namespace {

constexpr i32 MAX_POINTS = 999;

void pay(i32 car, i32 award) {
    u16& points = car_info[car].points;
    points = (u16)(points + award < MAX_POINTS ? points + award : MAX_POINTS);
}

} // namespace

void CheckPointScoring() {
    // Only the cars of this race: a record of a car beyond them could be left from another.
    for (i32 v = 0; v < num_cars && v < MAX_CARS; v++) {
        Hit_Record& r = PointyBits[v];
        if (r.timer == 0) continue;
        const i32 a = r.attacker;
        r.timer--;
        // The turn since the last tick, taken the shorter way.
        const i32 heading = Get_Car_Angle(car[v].angles.vy) & 0xFFF;
        i32 f = heading - r.last_heading;
        if (f < 0) f += 4096;
        const i32 g = 4096 - f;
        if (f < g)
            r.spin += f;
        else
            r.spin -= g;
        r.last_heading = heading;

        if (car_handling[a].wrecked) continue;
        if (car_handling[v].wrecked) {
            r.timer = 0;
            car_info[a].kills++;
            pay(a, 25);
            continue;
        }
        if (r.spin >= 2048 || r.spin <= -2048)
            r.spin_flags |= 0x40;
        else if (r.spin >= 1024 || r.spin <= -1024)
            r.spin_flags |= 0x20;
        if (r.spin >= 4096 || r.spin <= -4096) {
            r.timer = 0;
            pay(a, 50);
        } else if (r.timer == 0) {
            if (r.spin_flags & 0x40)
                pay(a, 25);
            else if (r.spin_flags & 0x20)
                pay(a, 10);
        }
    }
}

// The race-start state of a car that the dynamics and the scoring need: its grip, undamaged
// body, no open hit record and no points.
void InitialiseAI(i32 car) {
    Handling_Data& h = car_handling[car];
    h.grip = Car_Friction[car];
    PointyBits[car].attacker = 0;
    PointyBits[car].timer = 0;
    car_info[car].points = 0;
    for (i32& d : h.damage)
        d = 0;
}
