#include "tools/mkdata/car_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

const double PI = 3.14159265358979323846;

struct V {
    double x, y, z;
};
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// --- designs ----------------------------------------------------------------------------------
//
// A design names its points: a name starting with '_' is one point (on the middle line, or one
// side's alone), any other is given for the car's left (x > 0) and stands for two points,
// "<name>L" and "<name>R" (its mirror image). A face lists its points by name; "<name>'" is the
// point on the other side. Faces on one side are mirrored to the other unless `single`.

struct Point_Def {
    std::string name;
    double x, y, z;
    int left = -1, right = -1; // fixed indices (-1: any free one)
};

// The direction a face looks out to: SIDE is +x on the left and -x on the right, LEFT and
// RIGHT are +x and -x on either, INSIDE toward the middle, AXLE away from the axle of the nearer
// wheels, WHEEL toward it.
enum Out {
    OUT_SIDE,
    OUT_INSIDE,
    OUT_LEFT,
    OUT_RIGHT,
    OUT_UP,
    OUT_DOWN,
    OUT_FRONT,
    OUT_BACK,
    OUT_AXLE,
    OUT_WHEEL
};

// How the corners of a face find their places on the picture: by the model's x and y seen
// from the front or the rear, by z and y from the side, by x and z from above, or by the
// picture's corners in the face's vertex order.
enum Map { MAP_FRONT, MAP_REAR, MAP_SIDE, MAP_TOP, MAP_CORNERS };

constexpr int NO_ZONE = -1;
constexpr int PLAIN = -2; // a face of the unpainted groups

struct Face_Def {
    std::string points;
    Mk_Car_Role role;
    Out out;
    Map map;
    int zone_left = NO_ZONE, zone_right = NO_ZONE; // PLAIN: unpainted
    bool single = false;
};

// The model-space box each role's picture spans: u along the first axis of the map, v along
// the second (x then y from the front, x reversed from the rear, z then y from the side, x
// then z from above).
struct Box {
    double x0, x1, y0, y1, z0, z1;
};
Box role_box(Mk_Car_Role r) {
    switch (r) {
    case MK_ROLE_FRONT:
        return {-180, 180, 48, -97, 450, 450};
    case MK_ROLE_REAR:
        return {150, -150, 62, -97, -450, -450};
    case MK_ROLE_FRONT_WING:
        return {180, 120, 58, -97, 450, 192};
    case MK_ROLE_REAR_WING:
        return {180, 120, 60, -97, -133, -450};
    case MK_ROLE_DOOR:
        return {180, 120, 58, -97, 192, -133};
    case MK_ROLE_BONNET:
        return {180, -180, 60, 40, 450, 192};
    case MK_ROLE_ROOF:
        return {135, -135, 134, 128, 60, -175};
    case MK_ROLE_BOOT:
        return {150, -150, 62, 52, -290, -450};
    default:
        return {180, -180, 130, -130, 450, -450};
    }
}

// Zones of the engine's panel lists: 0 front, 1 and 7 the front wings (right, left), 2 and 6
// the doors (right, left), 3 and 5 the rear wings (left, right), 4 the rear, 8 bonnet, 9 roof,
// 10 boot lid.
enum Zone {
    Z_FRONT = 0,
    Z_WING_FR = 1,
    Z_DOOR_R = 2,
    Z_WING_RL = 3,
    Z_REAR = 4,
    Z_WING_RR = 5,
    Z_DOOR_L = 6,
    Z_WING_FL = 7,
    Z_BONNET = 8,
    Z_ROOF = 9,
    Z_BOOT = 10,
    ZONES = 11
};

// The face indices of each zone in the two painted groups of the high and mid models (the
// engine's panel lists); every other index of a group is painted without a zone.
struct Zone_Lists {
    std::vector<int> tris[ZONES], quads[ZONES];
};
const Zone_Lists& zone_lists(Mk_Car_Detail d) {
    static Zone_Lists high, mid, low;
    static bool made = false;
    if (!made) {
        made = true;
        high.tris[Z_WING_FR] = {50, 40, 57, 39, 34, 59, 37, 61, 48};
        high.tris[Z_DOOR_R] = {0, 20, 17, 16, 7, 19, 18, 15};
        high.tris[Z_WING_RL] = {67, 52, 46, 32, 64, 42, 43, 53};
        high.tris[Z_WING_RR] = {41, 45, 65, 44, 51, 66};
        high.tris[Z_DOOR_L] = {8, 11, 14, 10, 2, 12, 13, 9};
        high.tris[Z_WING_FL] = {47, 60, 36, 58, 35, 33, 56, 38, 49};
        high.tris[Z_BONNET] = {1, 73, 54, 72, 55, 63, 62, 29};
        high.tris[Z_ROOF] = {6, 69, 68, 30, 70, 71, 31, 3};
        high.quads[Z_FRONT] = {7, 11, 8, 9, 10, 2};
        high.quads[Z_WING_FR] = {21};
        high.quads[Z_WING_RL] = {14, 22};
        high.quads[Z_REAR] = {15, 4};
        high.quads[Z_WING_RR] = {19, 17, 16};
        high.quads[Z_WING_FL] = {20};
        high.quads[Z_BONNET] = {23, 24};
        high.quads[Z_BOOT] = {18, 3};
        mid.tris[Z_WING_FR] = {16, 3, 17, 20, 27};
        mid.tris[Z_WING_RL] = {23, 5, 10};
        mid.tris[Z_WING_RR] = {24, 6, 9};
        mid.tris[Z_WING_FL] = {0, 26, 15, 14, 25, 22, 21};
        mid.tris[Z_BONNET] = {12, 18, 19, 4};
        mid.quads[Z_FRONT] = {0, 8, 7};
        mid.quads[Z_WING_FR] = {24};
        mid.quads[Z_DOOR_R] = {14, 15};
        mid.quads[Z_WING_RL] = {25, 19, 16};
        mid.quads[Z_REAR] = {9, 1};
        mid.quads[Z_WING_RR] = {26, 20, 17};
        mid.quads[Z_DOOR_L] = {11, 13};
        mid.quads[Z_BONNET] = {5, 18};
        mid.quads[Z_ROOF] = {3};
        mid.quads[Z_BOOT] = {21, 6};
    }
    return d == MK_CAR_HIGH ? high : d == MK_CAR_MID ? mid : low;
}

struct Design {
    std::vector<Point_Def> points;
    std::vector<Face_Def> faces;
};

// The wheels stand at z 291 and -232, their centres 60 below the car's origin, radius 97;
// the arches clear them by 9.
Design high_design() {
    Design d;
    d.points = {
        // The nose and its front face in three bands: lamps and grille, bumper, air dam.
        {"N1", 180, 44, 450, 14, 29},
        {"Nf1", 180, 8, 450, 16, 30},
        {"Nf2", 180, -45, 450, 23, 31},
        {"N0", 180, -97, 450, 24, 32},
        {"W", 183, -20, 420, 25, 33}, // the wing's bulge ahead of the arch
        {"_Nc", 0, 48, 450, 36},
        {"_Nf1", 0, 8, 450, 26},
        {"_Nf2", 0, -45, 450, 34},
        {"_N0", 0, -97, 450},
        // The front arch.
        {"FA0", 180, -97, 390},
        {"FA1", 180, -7, 383},
        {"FA2", 180, 40, 327},
        {"FA3", 180, 40, 255},
        {"FA4", 180, -7, 199},
        {"FA5", 180, -97, 192},
        // The door, its crease bulging out.
        {"D0", 180, 58, 192},
        {"Dt", 180, 58, 30},
        {"Dr", 180, 58, -133},
        {"Db", 180, -97, 30},
        {"DI1", 183, -15, 110, 38, 39},
        {"DI2", 183, -15, -50, 41, 40},
        // The rear arch.
        {"RA0", 180, -97, -133},
        {"RA1", 180, -15, -136},
        {"RA2", 180, 32, -179},
        {"RA3", 180, 44, -232},
        {"RA4", 180, 32, -285, 20, 10},
        {"RA5", 180, -15, -328, 19, 9},
        {"RA6", 180, -97, -331, 18, 8},
        // The tail, the boot lid (3 and 4 on the left, 2 and 5 on the right) and the rear face.
        {"RW", 180, 60, -290, 22, 12},
        {"T1", 180, 52, -450, 13, 1},
        {"T0", 180, -97, -450, 15, 6},
        {"lidF", 150, 61, -290, 3, 2},
        {"lidR", 150, 53, -450, 4, 5},
        {"Bb", 150, -97, -450, 17, 7},
        {"_lidFc", 0, 62, -290},
        {"_lidRc", 0, 54, -450, 21},
        {"_Bbc", 0, -97, -450, 11},
        // The cabin: windscreen, roof, rear window.
        {"B", 135, 124, 60},
        {"C", 135, 127, -60},
        {"E", 135, 127, -175},
        {"_Bc", 0, 126, 60},
        {"_Ec", 0, 128, -175},
        {"_Roof", 0, 130, -60, 106},
        {"_D0c", 0, 62, 192},
        // The bonnet's bulge.
        {"M", 95, 53, 320, 27, 35},
        {"_C1", 0, 55, 370, 28},
        {"_C2", 0, 60, 270},
        // The wheel wells.
        {"WF0", 120, -97, 390},
        {"WF1", 120, 40, 327},
        {"WF2", 120, 40, 255},
        {"WF3", 120, -97, 192},
        {"WR0", 120, -97, -133},
        {"WR1", 120, 38, -185},
        {"WR2", 120, 38, -279},
        {"WR3", 120, -97, -331},
        // A rear wing on two posts above the boot lid.
        {"SP0", 150, 92, -420},
        {"SP2", 150, 74, -424},
        {"SP1", 150, 86, -380},
        {"SPp", 120, 58, -412},
        {"SPq", 120, 55, -392},
    };
    const Mk_Car_Role FW = MK_ROLE_FRONT_WING, RW = MK_ROLE_REAR_WING;
    d.faces = {
        // Front face: three bands of two halves.
        {"N1 Nf1 _Nf1 _Nc", MK_ROLE_FRONT, OUT_FRONT, MAP_FRONT, Z_FRONT, Z_FRONT},
        {"Nf1 Nf2 _Nf2 _Nf1", MK_ROLE_FRONT, OUT_FRONT, MAP_FRONT, Z_FRONT, Z_FRONT},
        {"Nf2 N0 _N0 _Nf2", MK_ROLE_FRONT, OUT_FRONT, MAP_FRONT, Z_FRONT, Z_FRONT},
        // Bonnet: each half a fan round its bulge.
        {"N1 _Nc _C1 M", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET},
        {"N1 M D0", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET},
        {"M _C1 _C2", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET},
        {"M _C2 _D0c D0", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET},
        // Front wing: a fan round its bulge ahead of the arch, over the arch, behind it.
        {"N1 Nf1 W", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"Nf1 Nf2 W", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"Nf2 N0 W", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"N0 FA0 W", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA0 FA1 W", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA1 FA2 W", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA2 N1 W", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"N1 FA2 FA3 D0", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA3 FA4 D0", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA4 FA5 D0", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        // Door: eight triangles round its crease.
        {"D0 FA5 DI1", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"D0 DI1 Dt", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"Dt DI1 DI2", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"DI1 FA5 Db", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"DI1 Db DI2", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"DI2 Db RA0", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"DI2 RA0 Dr", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"Dt DI2 Dr", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        // Rear wing: ahead of the arch, over it, behind it, the deck beside the boot lid and
        // the rear pillar.
        {"Dr RA0 RA1", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"Dr RA1 RA2", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"Dr RA2 RA3 RW", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"RW RA3 RA4", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"RW RA4 RA5 T1", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"RA5 RA6 T0 T1", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"RW T1 lidR lidF", RW, OUT_UP, MAP_TOP, Z_WING_RL, Z_WING_RR},
        {"E RW lidF", RW, OUT_BACK, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        // Boot lid, rear face and its corners.
        {"lidF lidR _lidRc _lidFc", MK_ROLE_BOOT, OUT_UP, MAP_TOP, Z_BOOT, Z_BOOT},
        {"lidR Bb _Bbc _lidRc", MK_ROLE_REAR, OUT_BACK, MAP_REAR, Z_REAR, Z_REAR},
        {"T1 T0 Bb lidR", MK_ROLE_BODY, OUT_BACK, MAP_CORNERS},
        // Roof: four quarters, each in two triangles meeting at the middle.
        {"B C _Roof", MK_ROLE_ROOF, OUT_UP, MAP_TOP, Z_ROOF, Z_ROOF},
        {"B _Roof _Bc", MK_ROLE_ROOF, OUT_UP, MAP_TOP, Z_ROOF, Z_ROOF},
        {"C E _Roof", MK_ROLE_ROOF, OUT_UP, MAP_TOP, Z_ROOF, Z_ROOF},
        {"E _Ec _Roof", MK_ROLE_ROOF, OUT_UP, MAP_TOP, Z_ROOF, Z_ROOF},
        // Glass: windscreen and rear window halves, the side windows.
        {"D0 B _Bc _D0c", MK_ROLE_GLASS, OUT_FRONT, MAP_CORNERS},
        {"E lidF _lidFc _Ec", MK_ROLE_GLASS, OUT_BACK, MAP_CORNERS},
        {"D0 B Dt", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        {"B C Dt", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        {"C Dr Dt", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        {"C E Dr", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        {"E RW Dr", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        // Unpainted: the wheel wells and the arches' insides, the floor and the rear wing.
        {"WF0 WF1 WF2 WF3", MK_ROLE_WELL, OUT_SIDE, MAP_CORNERS, PLAIN, PLAIN},
        {"WR0 WR1 WR2 WR3", MK_ROLE_WELL, OUT_SIDE, MAP_CORNERS, PLAIN, PLAIN},
        {"FA0 FA1 WF0", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA1 WF1 WF0", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA1 FA2 WF1", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA2 WF1 WF2 FA3", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA3 WF2 FA4", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA4 WF2 WF3", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA4 WF3 FA5", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA0 RA1 WR0", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA1 WR1 WR0", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA1 RA2 WR1", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA2 RA3 WR1", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA3 WR2 WR1", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA3 RA4 WR2", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA4 RA5 WR2", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA5 WR3 WR2", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA5 RA6 WR3", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"N0 FA0 FA0' N0'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"WF0 WF3 WF3' WF0'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"FA5 RA0 RA0' FA5'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"WR0 WR3 WR3' WR0'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"RA6 T0 T0' RA6'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"SP0 SP1 SP1' SP0'", MK_ROLE_TYRE, OUT_UP, MAP_CORNERS, PLAIN, PLAIN, true},
        {"SP0 SP1 SP1' SP0'", MK_ROLE_TYRE, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"SP0 SP2 SP2' SP0'", MK_ROLE_TYRE, OUT_BACK, MAP_CORNERS, PLAIN, PLAIN, true},
        {"SP0 SPp SPq SP1", MK_ROLE_TYRE, OUT_SIDE, MAP_CORNERS, PLAIN, PLAIN},
        {"SP0 SPp SPq SP1", MK_ROLE_TYRE, OUT_INSIDE, MAP_CORNERS, PLAIN, PLAIN},
    };
    return d;
}

// The mid model: fewer points round the arches, a plainer bonnet, and the tyres below the
// sills, whose bottom corners follow the suspension.
Design mid_design() {
    Design d;
    d.points = {
        {"N1", 180, 44, 450, 10, 15},
        {"Nf1", 180, 8, 450, 11, 16},
        {"Nf2", 180, -45, 450, 12, 17},
        {"N0", 180, -97, 450, 13, 18},
        {"FA0", 180, -97, 390, 14, 19},
        {"FA1", 180, 40, 352},
        {"FA2", 180, 40, 230},
        {"FA3", 180, -97, 192},
        {"D0", 180, 58, 192, 37},
        {"Dt", 180, 58, 30, 38, 20},
        {"Db", 180, -97, 30, 40},
        {"Dr", 180, 58, -133, 39},
        {"RA0", 180, -97, -133},
        {"RA1", 180, 46, -171, 36, 28},
        {"RA2", 180, 46, -293, 33, 25},
        {"RA3", 180, -97, -331, 32, 24},
        {"RW", 180, 60, -290, 34, 26},
        {"T1", 180, 52, -450, 29, 21},
        {"T0", 180, -97, -450, 30, 22},
        {"B", 135, 128, 60, 41, 42},
        {"E", 135, 130, -175, 43, 45},
        // The boot lid's corners sink into the boot when it comes off.
        {"lidF", 150, 61, -290, 44, 50},
        {"lidR", 150, 53, -450, 49, 51},
        {"Bb", 150, -97, -450, 31, 23},
        {"_C1", 0, 52, 400},
        {"_C2", 0, 58, 310},
        {"_C3", 0, 62, 230},
        {"_lidFc", 0, 62, -290},
        {"_lidRc", 0, 54, -450, 35},
        {"_Bc", 0, -97, -450, 27},
        {"WF0", 120, -97, 390},
        {"WF1", 120, 40, 352},
        {"WF2", 120, 40, 230},
        {"WF3", 120, -97, 192},
        {"WR0", 120, -97, -133},
        {"WR1", 120, 44, -171},
        {"WR2", 120, 44, -293},
        {"WR3", 120, -97, -331, -1, 79},
    };
    // The tyres, 60 wide and 90 long, from the sill to 2 above the ground; the right ones keep
    // inside the hub faces drawn 23 outside their wheels' centres.
    const struct {
        const char* name;
        double x_in, x_out, z;
        int bottom[4]; // in-front, out-front, out-rear, in-rear
    } tyres[4] = {{"TFL", 124, 184, 291, {99, 94, 97, 88}},
                  {"TRL", 124, 184, -232, {71, 90, 69, 93}},
                  {"TFR", -124, -170, 291, {96, 89, 98, 95}},
                  {"TRR", -124, -170, -232, {68, 92, 70, 91}}};
    for (const auto& t : tyres) {
        const double corner[4][2] = {
            {t.x_in, t.z + 45}, {t.x_out, t.z + 45}, {t.x_out, t.z - 45}, {t.x_in, t.z - 45}};
        for (int k = 0; k < 4; k++) {
            const std::string n = std::string("_") + t.name + std::to_string(k);
            d.points.push_back({n + "t", corner[k][0], -97, corner[k][1]});
            d.points.push_back({n + "b", corner[k][0], -128, corner[k][1], t.bottom[k]});
        }
    }
    const Mk_Car_Role FW = MK_ROLE_FRONT_WING, RW = MK_ROLE_REAR_WING;
    d.faces = {
        {"N1 Nf1 Nf1' N1'", MK_ROLE_FRONT, OUT_FRONT, MAP_FRONT, Z_FRONT, Z_FRONT, true},
        {"Nf1 Nf2 Nf2' Nf1'", MK_ROLE_FRONT, OUT_FRONT, MAP_FRONT, Z_FRONT, Z_FRONT, true},
        {"Nf2 N0 N0' Nf2'", MK_ROLE_FRONT, OUT_FRONT, MAP_FRONT, Z_FRONT, Z_FRONT, true},
        {"N1 N1' _C1", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET, true},
        {"N1 _C1 _C2 D0", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET},
        {"_C2 _C3 D0", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET},
        {"_C3 D0' D0", MK_ROLE_BONNET, OUT_UP, MAP_TOP, Z_BONNET, Z_BONNET, true},
        {"FA1 N1 Nf1", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA1 Nf1 Nf2", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA1 Nf2 N0", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA1 N0 FA0", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"N1 FA1 FA2 D0", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"FA2 FA3 D0", FW, OUT_SIDE, MAP_SIDE, Z_WING_FL, Z_WING_FR},
        {"D0 FA3 Db Dt", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"Dt Db RA0 Dr", MK_ROLE_DOOR, OUT_SIDE, MAP_SIDE, Z_DOOR_L, Z_DOOR_R},
        {"Dr RA0 RA1", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"Dr RA1 RA2 RW", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"RW RA2 RA3 T1", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"RA3 T0 T1", RW, OUT_SIDE, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"RW T1 lidR lidF", RW, OUT_UP, MAP_TOP, Z_WING_RL, Z_WING_RR},
        {"E RW lidF", RW, OUT_BACK, MAP_SIDE, Z_WING_RL, Z_WING_RR},
        {"lidF lidR _lidRc _lidFc", MK_ROLE_BOOT, OUT_UP, MAP_TOP, Z_BOOT, Z_BOOT},
        {"lidR Bb _Bc _lidRc", MK_ROLE_REAR, OUT_BACK, MAP_REAR, Z_REAR, Z_REAR},
        {"T1 T0 Bb lidR", MK_ROLE_BODY, OUT_BACK, MAP_CORNERS},
        {"B E E' B'", MK_ROLE_ROOF, OUT_UP, MAP_TOP, Z_ROOF, Z_ROOF, true},
        {"D0 B B' D0'", MK_ROLE_GLASS, OUT_FRONT, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"E lidF _lidFc E'", MK_ROLE_GLASS, OUT_BACK, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"E' _lidFc lidF'", MK_ROLE_GLASS, OUT_BACK, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"D0 B Dt", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        {"B E Dr Dt", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        {"E RW Dr", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        // The floor: between the arches, in paint and not, under the nose, the axles and the
        // tail.
        {"FA3 RA0 RA0'", MK_ROLE_TRIM, OUT_DOWN, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"FA3 RA0' FA3'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"N0 FA0 FA0' N0'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"WF0 WF3 WF3' WF0'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"WR0 WR3 WR3' WR0'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"RA3 T0 T0' RA3'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
        {"WF0 WF1 WF2 WF3", MK_ROLE_WELL, OUT_SIDE, MAP_CORNERS, PLAIN, PLAIN},
        {"WR0 WR1 WR2 WR3", MK_ROLE_WELL, OUT_SIDE, MAP_CORNERS, PLAIN, PLAIN},
        {"FA0 WF0 WF1 FA1", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA1 WF1 WF2 FA2", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"FA2 WF2 WF3 FA3", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA0 WR0 WR1 RA1", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA1 WR1 WR2 RA2", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
        {"RA2 WR2 WR3 RA3", MK_ROLE_WELL, OUT_WHEEL, MAP_CORNERS, PLAIN, PLAIN},
    };
    // Each tyre's tread, seen from ahead and behind, its outer side, its top and its bottom.
    for (const auto& t : tyres) {
        const std::string n = std::string("_") + t.name;
        auto p = [&](int k, char level) { return n + std::to_string(k) + level; };
        auto quad = [&](int a, int b) {
            return p(a, 't') + " " + p(b, 't') + " " + p(b, 'b') + " " + p(a, 'b');
        };
        const Out side = t.x_in > 0 ? OUT_LEFT : OUT_RIGHT;
        d.faces.push_back({quad(0, 1), MK_ROLE_TYRE, OUT_FRONT, MAP_CORNERS, PLAIN, PLAIN, true});
        d.faces.push_back({quad(3, 2), MK_ROLE_TYRE, OUT_BACK, MAP_CORNERS, PLAIN, PLAIN, true});
        d.faces.push_back({quad(1, 2), MK_ROLE_TYRE, side, MAP_CORNERS, PLAIN, PLAIN, true});
        d.faces.push_back({p(0, 't') + " " + p(1, 't') + " " + p(2, 't') + " " + p(3, 't'),
                           MK_ROLE_TYRE, OUT_UP, MAP_CORNERS, PLAIN, PLAIN, true});
        d.faces.push_back({p(0, 'b') + " " + p(1, 'b') + " " + p(2, 'b') + " " + p(3, 'b'),
                           MK_ROLE_TYRE, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true});
    }
    return d;
}

// The low model: a plain body a little narrower than the wheels, which stand out of its sides
// as hexagonal drums.
Design low_design() {
    Design d;
    d.points = {
        {"N1", 165, 40, 450},  {"N0", 165, -97, 450},  {"D0", 165, 58, 192},
        {"Mb", 165, -97, 192}, {"RW", 165, 60, -290},  {"Rb", 165, -97, -290},
        {"T1", 165, 52, -450}, {"T0", 165, -97, -450}, {"B", 125, 126, 60},
        {"E", 125, 128, -175},
    };
    const double zs[2] = {291, -232};
    for (int w = 0; w < 2; w++)
        for (int side = 0; side < 2; side++)
            for (int k = 0; k < 6; k++) {
                // Flat at the bottom, on the ground.
                const double a = PI / 3 * k;
                d.points.push_back(
                    {"H" + std::to_string(w) + (side ? "o" : "i") + std::to_string(k),
                     side ? 182.0 : 122.0, -60 + 80 * std::sin(a), zs[w] + 80 * std::cos(a)});
            }
    d.faces = {
        {"N1 N0 N0' N1'", MK_ROLE_FRONT, OUT_FRONT, MAP_FRONT, NO_ZONE, NO_ZONE, true},
        {"N1 D0 D0' N1'", MK_ROLE_BODY, OUT_UP, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"D0 B B' D0'", MK_ROLE_GLASS, OUT_FRONT, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"B E E' B'", MK_ROLE_BODY, OUT_UP, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"E RW RW' E'", MK_ROLE_GLASS, OUT_BACK, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"RW T1 T1' RW'", MK_ROLE_BODY, OUT_UP, MAP_CORNERS, NO_ZONE, NO_ZONE, true},
        {"T1 T0 T0' T1'", MK_ROLE_REAR, OUT_BACK, MAP_REAR, NO_ZONE, NO_ZONE, true},
        {"D0 B E RW", MK_ROLE_GLASS, OUT_SIDE, MAP_CORNERS},
        {"N1 N0 Mb D0", MK_ROLE_BODY, OUT_SIDE, MAP_CORNERS},
        {"D0 Mb Rb RW", MK_ROLE_BODY, OUT_SIDE, MAP_CORNERS},
        {"RW Rb T0 T1", MK_ROLE_BODY, OUT_SIDE, MAP_CORNERS},
        {"N0 T0 T0' N0'", MK_ROLE_WELL, OUT_DOWN, MAP_CORNERS, PLAIN, PLAIN, true},
    };
    // Each drum: its outer side in two halves and six treads.
    for (int w = 0; w < 2; w++) {
        auto p = [&](char side, int k) {
            return "H" + std::to_string(w) + side + std::to_string((k + 6) % 6);
        };
        auto face = [&](const std::string& points, Out out) {
            d.faces.push_back({points, MK_ROLE_TYRE, out, MAP_CORNERS, PLAIN, PLAIN});
        };
        face(p('o', 0) + " " + p('o', 1) + " " + p('o', 2) + " " + p('o', 3), OUT_SIDE);
        face(p('o', 3) + " " + p('o', 4) + " " + p('o', 5) + " " + p('o', 0), OUT_SIDE);
        for (int k = 0; k < 6; k++)
            face(p('o', k) + " " + p('o', k + 1) + " " + p('i', k + 1) + " " + p('i', k), OUT_AXLE);
    }
    return d;
}

// The car page's car: the mid model's body with hexagonal wheels in its arches in place of the
// tyres below the sills (the page draws no hub faces). Its points are as many as it needs.
constexpr int MENU_DESIGN = 3;
Design menu_design() {
    Design d = mid_design();
    auto tyre = [](const std::string& names) { return names.find("_T") != std::string::npos; };
    d.points.erase(std::remove_if(d.points.begin(), d.points.end(),
                                  [&](const Point_Def& p) { return tyre(p.name); }),
                   d.points.end());
    d.faces.erase(std::remove_if(d.faces.begin(), d.faces.end(),
                                 [&](const Face_Def& f) { return tyre(f.points); }),
                  d.faces.end());
    const Design low = low_design();
    for (Point_Def p : low.points)
        if (p.name[0] == 'H') {
            // Drums a little smaller than the arches, their sides inside the body's.
            const double zc = p.z > 0 ? 291 : -232;
            p.x = p.x > 150 ? 176 : 124;
            p.y = -60 + (p.y + 60) * 1.1;
            p.z = zc + (p.z - zc) * 1.1;
            d.points.push_back(p);
        }
    for (const Face_Def& f : low.faces)
        if (f.points[0] == 'H') d.faces.push_back(f);
    for (Point_Def& p : d.points)
        p.left = p.right = -1;
    return d;
}

const Design& design(int detail) {
    static Design designs[4];
    static bool made = false;
    if (!made) {
        made = true;
        designs[MK_CAR_LOW] = low_design();
        designs[MK_CAR_MID] = mid_design();
        designs[MK_CAR_HIGH] = high_design();
        designs[MENU_DESIGN] = menu_design();
    }
    return designs[detail];
}

// --- building --------------------------------------------------------------------------------

struct Built_Face {
    std::vector<int> index; // engine order: a quad's corner 3 is opposite corner 0
    Mk_Car_Role role;
    Map map;
    bool right; // on the car's right
    int zone;   // NO_ZONE or PLAIN as well
    V normal;
};

struct Built {
    std::vector<V> points;
    std::map<std::string, int> index;
    std::vector<Built_Face> faces;
    std::string error;
};

std::vector<std::string> split_names(const char* list) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* c = list;; c++) {
        if (*c == ' ' || *c == 0) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            if (*c == 0) break;
        } else {
            cur += *c;
        }
    }
    return out;
}

// Newell's normal of a polygon.
V polygon_normal(const std::vector<V>& p) {
    V n = {0, 0, 0};
    for (size_t i = 0; i < p.size(); i++) {
        const V a = p[i], b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

Built build(int detail) {
    const Design& d = design(detail);
    Built b;
    // Points, the fixed indices first.
    struct Named {
        std::string name;
        V at;
        int fixed;
    };
    std::vector<Named> all;
    for (const Point_Def& p : d.points) {
        if (p.name[0] == '_') {
            all.push_back({p.name, {p.x, p.y, p.z}, p.left});
        } else {
            all.push_back({std::string(p.name) + "L", {p.x, p.y, p.z}, p.left});
            all.push_back({std::string(p.name) + "R", {-p.x, p.y, p.z}, p.right});
        }
    }
    const int count = detail == MENU_DESIGN ? (int)all.size() : MK_CAR_POINTS[detail];
    if ((int)all.size() > count) {
        b.error = "the design has " + std::to_string(all.size()) + " points";
        return b;
    }
    b.points.assign((size_t)count, V{0, 0, 0});
    std::vector<bool> taken((size_t)count, false);
    for (const Named& n : all) {
        if (n.fixed < 0) continue;
        if (n.fixed >= count || taken[(size_t)n.fixed]) {
            b.error = "point " + n.name + " takes a bad index";
            return b;
        }
        taken[(size_t)n.fixed] = true;
        b.points[(size_t)n.fixed] = n.at;
        b.index[n.name] = n.fixed;
    }
    size_t next = 0;
    for (const Named& n : all) {
        if (n.fixed >= 0) continue;
        while (taken[next])
            next++;
        taken[next] = true;
        b.points[next] = n.at;
        b.index[n.name] = (int)next;
    }
    // Points no face uses sit on the middle of the floor.
    for (size_t i = 0; i < taken.size(); i++)
        if (!taken[i]) b.points[i] = {0, -97, 0};

    for (const Face_Def& f : d.faces)
        for (int side = 0; side < (f.single ? 1 : 2); side++) {
            const bool right = side == 1;
            Built_Face out;
            out.role = f.role;
            out.map = f.map;
            out.right = right;
            out.zone = right ? f.zone_right : f.zone_left;
            std::vector<int> ring;
            for (std::string name : split_names(f.points.c_str())) {
                if (name[0] != '_') {
                    const bool other = name.back() == '\'';
                    if (other) name.pop_back();
                    name += (right != other) ? "R" : "L";
                }
                auto it = b.index.find(name);
                if (it == b.index.end()) {
                    b.error = "a face names the unknown point " + name;
                    return b;
                }
                ring.push_back(it->second);
            }
            std::vector<V> at;
            for (int i : ring)
                at.push_back(b.points[(size_t)i]);
            V n = polygon_normal(at);
            V want = {0, 0, 0};
            switch (f.out) {
            case OUT_SIDE:
                want = {right ? -1.0 : 1.0, 0, 0};
                break;
            case OUT_INSIDE:
                want = {right ? 1.0 : -1.0, 0, 0};
                break;
            case OUT_LEFT:
                want = {1, 0, 0};
                break;
            case OUT_RIGHT:
                want = {-1, 0, 0};
                break;
            case OUT_UP:
                want = {0, 1, 0};
                break;
            case OUT_DOWN:
                want = {0, -1, 0};
                break;
            case OUT_FRONT:
                want = {0, 0, 1};
                break;
            case OUT_BACK:
                want = {0, 0, -1};
                break;
            case OUT_AXLE:
            case OUT_WHEEL: {
                V c = {0, 0, 0};
                for (const V& p : at)
                    c = {c.x + p.x / at.size(), c.y + p.y / at.size(), c.z + p.z / at.size()};
                want = {0, c.y + 60, c.z > 0 ? c.z - 291 : c.z + 232};
                if (f.out == OUT_WHEEL) want = {0, -want.y, -want.z};
                break;
            }
            }
            if (dot(n, want) < 0) {
                std::reverse(ring.begin(), ring.end());
                n = {-n.x, -n.y, -n.z};
            }
            if (ring.size() == 4) {
                // A quad must be flat enough and convex.
                for (size_t i = 0; i < 4; i++) {
                    const V a = b.points[(size_t)ring[i]], c = b.points[(size_t)ring[(i + 1) % 4]],
                            e = b.points[(size_t)ring[(i + 2) % 4]];
                    if (dot(cross(c - a, e - c), n) <= 0) {
                        b.error = "the quad " + f.points + " is not convex";
                        return b;
                    }
                }
                out.index = {ring[0], ring[1], ring[3], ring[2]};
            } else if (ring.size() == 3) {
                out.index = ring;
            } else {
                b.error = "the face " + f.points + " has neither 3 nor 4 points";
                return b;
            }
            out.normal = n;
            b.faces.push_back(out);
        }
    return b;
}

// A quad in engine order as two triangles that turn the same way.
void split(const Built_Face& q, Built_Face* a, Built_Face* c) {
    *a = q;
    *c = q;
    a->index = {q.index[0], q.index[1], q.index[2]};
    c->index = {q.index[3], q.index[2], q.index[1]};
}

// The faces of each group in group order: the painted triangles and quads at the indices of
// their zones, then the unpainted quads and triangles.
struct Placed {
    std::vector<Built_Face> tris, quads, plain_quads, plain_tris;
    std::string error;
};

Placed place(Mk_Car_Detail detail) {
    Placed p;
    Built b = build(detail);
    if (!b.error.empty()) {
        p.error = b.error;
        return p;
    }
    const Zone_Lists& lists = zone_lists(detail);
    const int want_tris = MK_CAR_TRIANGLES[detail], want_quads = MK_CAR_QUADS[detail];
    std::vector<bool> tri_used((size_t)want_tris, false), quad_used((size_t)want_quads, false);
    for (int z = 0; z < ZONES; z++) {
        for (int i : lists.tris[z])
            tri_used[(size_t)i] = true;
        for (int i : lists.quads[z])
            quad_used[(size_t)i] = true;
    }
    std::vector<int> free_tris, free_quads;
    for (int i = 0; i < want_tris; i++)
        if (!tri_used[(size_t)i]) free_tris.push_back(i);
    for (int i = 0; i < want_quads; i++)
        if (!quad_used[(size_t)i]) free_quads.push_back(i);
    p.tris.resize((size_t)want_tris);
    p.quads.resize((size_t)want_quads);
    // Each zone (and the faces without one, zone index ZONES) takes its faces in design order,
    // splitting its last quads while it has more quads and fewer triangles than its lists.
    for (int z = 0; z <= ZONES; z++) {
        const int zone = z == ZONES ? NO_ZONE : z;
        const std::vector<int>& ti = z == ZONES ? free_tris : lists.tris[z];
        const std::vector<int>& qi = z == ZONES ? free_quads : lists.quads[z];
        std::vector<Built_Face> t, q;
        for (const Built_Face& f : b.faces)
            if (f.zone == zone) (f.index.size() == 3 ? t : q).push_back(f);
        while (q.size() > qi.size() && t.size() + 2 <= ti.size()) {
            Built_Face a, c;
            split(q.back(), &a, &c);
            q.pop_back();
            t.push_back(a);
            t.push_back(c);
        }
        if (t.size() != ti.size() || q.size() != qi.size()) {
            char text[120];
            std::snprintf(text, sizeof text,
                          "zone %d has %d triangles and %d quads for %d and %d places", zone,
                          (int)t.size(), (int)q.size(), (int)ti.size(), (int)qi.size());
            p.error = text;
            return p;
        }
        for (size_t i = 0; i < t.size(); i++)
            p.tris[(size_t)ti[i]] = t[i];
        for (size_t i = 0; i < q.size(); i++)
            p.quads[(size_t)qi[i]] = q[i];
    }
    for (const Built_Face& f : b.faces)
        if (f.zone == PLAIN) (f.index.size() == 3 ? p.plain_tris : p.plain_quads).push_back(f);
    return p;
}

// The place of a point on its role's picture, 0..1 each way.
void picture_place(const Built_Face& f, const V& at, int corner, double* s, double* t) {
    const Box box = role_box(f.role);
    auto along = [](double v, double a, double b) {
        return a == b ? 0.5 : std::clamp((v - a) / (b - a), 0.0, 1.0);
    };
    switch (f.map) {
    case MAP_FRONT:
    case MAP_REAR:
        *s = along(at.x, box.x0, box.x1);
        *t = along(at.y, box.y0, box.y1);
        break;
    case MAP_SIDE:
        *s = along(at.z, box.z0, box.z1);
        if (f.right) *s = 1 - *s; // the right side reads from its rear
        *t = along(at.y, box.y0, box.y1);
        break;
    case MAP_TOP:
        *s = along(at.x, box.x0, box.x1);
        *t = along(at.z, box.z0, box.z1);
        break;
    case MAP_CORNERS: {
        static const double cs[4] = {0, 0, 1, 1}, ct[4] = {0, 1, 0, 1};
        *s = cs[corner];
        *t = ct[corner];
        break;
    }
    }
}

Shape_Point unit_normal(V n) {
    const double len = std::sqrt(dot(n, n));
    if (len == 0) return {0, 4096, 0};
    return {(int)std::lround(4096 * n.x / len), (int)std::lround(4096 * n.y / len),
            (int)std::lround(4096 * n.z / len)};
}

// The shape: the faces of each group with their normals; texture_of gives a face's texture.
template <class Texture_Of>
std::string assemble(Mk_Car_Detail detail, int clut, int plain_clut, Texture_Of texture_of,
                     Shape_Desc* out) {
    Placed p = place(detail);
    if (!p.error.empty()) return p.error;
    Built b = build(detail);
    Shape_Desc s;
    for (const V& v : b.points)
        s.points.push_back({(int)std::lround(v.x), (int)std::lround(v.y), (int)std::lround(v.z)});
    std::map<std::tuple<int, int, int>, int> normal_index;
    auto face = [&](const Built_Face& f, bool painted) {
        Shape_Face o;
        for (size_t i = 0; i < f.index.size(); i++)
            o.index[i] = f.index[i];
        o.clut = painted ? clut : plain_clut;
        o.colour[0].r = f.role == MK_ROLE_GLASS ? 150 : 140; // intensity
        o.texture = texture_of(f, b);
        const Shape_Point n = unit_normal(f.normal);
        auto key = std::make_tuple(n.x, n.y, n.z);
        auto it = normal_index.find(key);
        if (it == normal_index.end()) {
            it = normal_index.emplace(key, (int)s.normals.size()).first;
            s.normals.push_back(n);
        }
        o.normal = it->second;
        return o;
    };
    const struct {
        const std::vector<Built_Face>* faces;
        int type;
        bool painted;
    } groups[] = {{&p.tris, FAMILY_3PT_PICT * 4 + MK_FACE_LIT, true},
                  {&p.quads, FAMILY_4PT_PICT * 4 + MK_FACE_LIT, true},
                  {&p.plain_quads, FAMILY_4PT_TEXT * 4 + MK_FACE_LIT, false},
                  {&p.plain_tris, FAMILY_3PT_TEXT * 4 + MK_FACE_LIT, false}};
    for (const auto& g : groups) {
        if (g.faces->empty()) continue;
        Shape_Group group;
        group.type = g.type;
        for (const Built_Face& f : *g.faces)
            group.faces.push_back(face(f, g.painted));
        s.groups.push_back(group);
    }
    *out = s;
    return "";
}

} // namespace

Mk_Car_Picture_Box Mk_Car_Box_Of(Mk_Car_Role role) {
    const Box b = role_box(role);
    switch (role) {
    case MK_ROLE_FRONT:
    case MK_ROLE_REAR:
        return {b.x0, b.x1, b.y0, b.y1};
    case MK_ROLE_FRONT_WING:
    case MK_ROLE_REAR_WING:
    case MK_ROLE_DOOR:
        return {b.z0, b.z1, b.y0, b.y1};
    default:
        return {b.x0, b.x1, b.z0, b.z1};
    }
}

std::string Mk_Car_Build(Mk_Car_Detail detail, const Mk_Car_Skin& skin,
                         std::vector<Texture_Def_Desc>* defs, Shape_Desc* out) {
    auto texture_of = [&](const Built_Face& f, const Built& b) {
        const Mk_Car_Skin::Rect& r = skin.rect[f.role];
        Texture_Def_Desc d;
        d.page = r.page;
        for (size_t i = 0; i < f.index.size(); i++) {
            double s = 0, t = 0;
            picture_place(f, b.points[(size_t)f.index[i]], (int)i, &s, &t);
            d.u[i] = r.u + (int)std::lround(s * (r.w - 1));
            d.v[i] = r.v + (int)std::lround(t * (r.h - 1));
        }
        if (f.index.size() == 3) d.u[3] = d.u[2], d.v[3] = d.v[1];
        defs->push_back(d);
        return (int)defs->size() - 1;
    };
    return assemble(detail, skin.clut, skin.plain_clut, texture_of, out);
}

Shape_Desc Mk_Car_Model(Mk_Car_Detail detail, int texture, int clut) {
    Shape_Desc s;
    assemble(
        detail, clut, clut, [&](const Built_Face&, const Built&) { return texture; }, &s);
    return s;
}

std::vector<Mk_Car_Role> Mk_Car_Face_Roles(Mk_Car_Detail detail) {
    Placed p = place(detail);
    std::vector<Mk_Car_Role> roles;
    for (const auto* list : {&p.tris, &p.quads, &p.plain_quads, &p.plain_tris})
        for (const Built_Face& f : *list)
            roles.push_back(f.role);
    return roles;
}

int Mk_Car_Point(Mk_Car_Detail detail, const std::string& name) {
    Built b = build(detail);
    auto it = b.index.find(name);
    return it == b.index.end() ? -1 : it->second;
}

std::string Mk_Car_Design_Error(Mk_Car_Detail detail) {
    return place(detail).error;
}

Shape_Desc Mk_Menu_Car_Model(const Mk_Menu_Car_Skin& skin) {
    Built b = build(MENU_DESIGN);
    const double k = (double)MK_MENU_CAR_LENGTH / 900;
    // Car (x, y, z) turns into (z, x, y): the length along x, the roof toward +z.
    auto turn = [](V v) { return V{v.z, v.x, v.y}; };
    Shape_Desc s;
    for (const V& v : b.points) {
        const V t = turn(v);
        s.points.push_back(
            {(int)std::lround(t.x * k), (int)std::lround(t.y * k), (int)std::lround(t.z * k)});
    }
    Shape_Group quads, tris;
    quads.type = FAMILY_4PT_TEXT * 4 + MK_FACE_LIT;
    tris.type = FAMILY_3PT_TEXT * 4 + MK_FACE_LIT;
    for (const Built_Face& f : b.faces) {
        Shape_Face o;
        for (size_t i = 0; i < f.index.size(); i++)
            o.index[i] = f.index[i];
        const bool plain = f.role == MK_ROLE_GLASS || f.role >= MK_ROLE_TRIM;
        o.clut = plain ? skin.plain_clut : skin.clut;
        o.texture = f.role == MK_ROLE_GLASS  ? skin.glass
                    : f.role == MK_ROLE_TYRE ? skin.tyre
                    : plain                  ? skin.well
                                             : skin.paint;
        o.colour[0].r = 64; // lit from the eye: bright facing it, the ambient shade edge-on
        o.normal = (int)s.normals.size();
        s.normals.push_back(unit_normal(turn(f.normal)));
        (f.index.size() == 3 ? tris : quads).faces.push_back(o);
    }
    for (Shape_Group* g : {&quads, &tris})
        if (!g->faces.empty()) s.groups.push_back(*g);
    return s;
}
