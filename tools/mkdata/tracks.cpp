#include "tools/mkdata/tracks.h"
#include "tools/mkdata/race_levels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int STRIP_HEAD = 36, CELL = 14;
constexpr int CELL_WIDTH = 400, STRIP_LENGTH = 940;

// A ring of stations driven anticlockwise seen from above; columns grow outwards, to the
// driver's left. Station t may be fractional; the ring closes after `stations`.
struct Ring {
    int stations;
    double inner;            // radius of column 0's outer edge
    int hills;               // hills per lap
    double height;           // their height
    int crest = -1;          // station of a sharp crest, or -1
    double crest_height = 0; // rising over the strip before the crest, falling over the next

    int waves = 0;     // bulges per lap: with wobble, a tight bend at each and gentle bends
    double wobble = 0; // the other way between; the fraction the radius swings by

    int road = 0;            // columns beyond the road's first `road` ones (a branch's) are
    double branch_scale = 1; // this many cells wide each

    Mk_Vertex at(double t, double column) const {
        if (road > 0 && column > road) column = road + (column - road) * branch_scale;
        double a = 2 * PI * t / stations;
        double y = height * std::sin(2 * PI * hills * t / stations);
        if (crest >= 0 && std::fabs(t - crest) < 1) y += crest_height * (1 - std::fabs(t - crest));
        if (wobble == 0) {
            double r = inner + column * CELL_WIDTH;
            return {(int)std::lround(r * std::cos(a)), (int)std::lround(y),
                    (int)std::lround(r * std::sin(a))};
        }
        // Column 0's edge at radius inner x (1 + wobble cos(waves a)); the columns stand out
        // from it along its normal.
        const double r = inner * (1 + wobble * std::cos(waves * a));
        const double dr = -inner * wobble * waves * std::sin(waves * a);
        const double tx = dr * std::cos(a) - r * std::sin(a),
                     tz = dr * std::sin(a) + r * std::cos(a);
        const double len = std::hypot(tx, tz), d = column * CELL_WIDTH;
        return {(int)std::lround(r * std::cos(a) + d * tz / len), (int)std::lround(y),
                (int)std::lround(r * std::sin(a) - d * tx / len)};
    }
    std::vector<Mk_Vertex> row(double t, int first, int width) const {
        std::vector<Mk_Vertex> v;
        for (int c = 0; c <= width; c++)
            v.push_back(at(t, first + c));
        return v;
    }
    // A row of width + full columns and one more column opened to the fraction f of its width.
    std::vector<Mk_Vertex> tapered_row(double t, int width, int full, double f) const {
        std::vector<Mk_Vertex> v;
        for (int c = 0; c <= width + full; c++)
            v.push_back(at(t, c));
        v.push_back(at(t, width + full + f));
        return v;
    }
    Mk_Strip strip(double from, double to, int first, int width) const {
        Mk_Strip s;
        s.row0 = row(from, first, width);
        s.row1 = row(to, first, width);
        return s;
    }
};

// Widens main strips fork .. merge by branch_width columns on their left and runs a branch of
// branch_strips strips beside the main line from the end of the fork to the start of the merge.
// Over the taper strips before the fork the new columns open one after the other, each from
// nothing to its full width, and over the taper strips after the merge they close one after the
// other: only the last column of a strip is ever narrower than a column, so a point that
// leaves the road crosses no more than one narrow column to its edge.
void add_branch(const Ring& ring, Mk_Track* t, int fork, int merge, int branch_strips,
                int branch_width, int taper, const std::vector<int>& triggers) {
    const int width = (int)t->strips[fork].row0.size() - 1;
    for (int k : {fork, merge}) {
        Mk_Strip& s = t->strips[k];
        s.row0 = ring.row(k, 0, width + branch_width);
        s.row1 = ring.row(k + 1, 0, width + branch_width);
    }
    const int m = t->main_strips;
    // The taper strips shared out among the columns, the earlier columns taking the extra ones.
    std::vector<int> start(branch_width + 1, 0);
    for (int c = 0; c < branch_width; c++)
        start[c + 1] = start[c] + taper / branch_width + (c < taper % branch_width ? 1 : 0);
    for (int j = 0; j < taper; j++) {
        int c = 0;
        while (j >= start[c + 1])
            c++;
        const int span = start[c + 1] - start[c];
        const double f0 = (double)(j - start[c]) / span, f1 = (double)(j + 1 - start[c]) / span;
        // Opening: columns width .. width + c - 1 are open, column width + c opens.
        Mk_Strip& opening = t->strips[(fork - taper + j + m) % m];
        const double station = fork - taper + j;
        opening.row0 = ring.tapered_row(station, width, c, f0);
        opening.row1 = ring.tapered_row(station + 1, width, c, f1);
        // Closing: the outermost open column closes.
        Mk_Strip& closing = t->strips[(merge + 1 + j) % m];
        const double after = merge + 1 + j;
        closing.row0 = ring.tapered_row(after, width, branch_width - 1 - c, 1 - f0);
        closing.row1 = ring.tapered_row(after + 1, width, branch_width - 1 - c, 1 - f1);
    }
    t->strips[fork].type = 8;
    t->strips[merge].type = 9;
    const int first = (int)t->strips.size();
    const double from = fork + 1, length = merge - fork - 1;
    for (int j = 0; j < branch_strips; j++) {
        Mk_Strip s = ring.strip(from + length * j / branch_strips,
                                from + length * (j + 1) / branch_strips, width, branch_width);
        s.prev = j == 0 ? fork : first + j - 1;
        s.next = j == branch_strips - 1 ? merge : first + j + 1;
        if (j < (int)triggers.size()) s.trigger = triggers[j];
        s.speed = 20;
        t->strips.push_back(s);
    }
    t->strips[fork].branch = first;
    t->strips[merge].branch = first + branch_strips - 1;
}

void put_vertex(Bytes& out, const Mk_Vertex& v) {
    Put_I32(out, v.x);
    Put_I32(out, v.y);
    Put_I32(out, v.z);
}

// Whether a's end edge from column shift_a on lies on b's start edge from column shift_b on.
bool meets(const Mk_Strip& a, int shift_a, const Mk_Strip& b, int shift_b) {
    if (shift_a < 0 || shift_b < 0) return false;
    for (size_t i = 0; i + shift_a < a.row1.size() && i + shift_b < b.row0.size(); i++) {
        const Mk_Vertex &p = a.row1[i + shift_a], &q = b.row0[i + shift_b];
        if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
    }
    return true;
}

// The drive model as the drivers meet it: sideways grip that holds a bend of radius r at
// sqrt(LATERAL_GRIP x r), the fastest a driver is sent, the throttle that holds a speed
// against the drag and the throttle that holds the car on a slope of rise 1 (a driver's
// throttle is speed byte x 128 plus a handicap of about -2000).
constexpr double LATERAL_GRIP = 4, TOP_SPEED = 450, DRAG = 48, CLIMB = 104800, HANDICAP = -2000;
// A speed that falls to this fraction of the strip's before is a tight bend; its corner is
// marked so many strips ahead.
constexpr double TIGHT = 0.8;
constexpr int CORNER_LOOKBACK = 12, CORNER_LEAD = 3;

Mk_Vertex mid(const Mk_Vertex& a, const Mk_Vertex& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The run of column c of a strip: from the middle of its start edge to the middle of its end
// edge.
struct Run {
    double dx, dz, dy, length, angle;
};
Run run(const Mk_Strip& s, int c) {
    const Mk_Vertex a = mid(s.row0[c], s.row0[c + 1]), b = mid(s.row1[c], s.row1[c + 1]);
    Run r;
    r.dx = b.x - a.x;
    r.dz = b.z - a.z;
    r.dy = b.y - a.y;
    r.length = std::max(1.0, std::hypot(r.dx, r.dz));
    r.angle = std::atan2(r.dx, r.dz);
    return r;
}
// The run of a strip's middle column, as its heading byte is taken.
Run middle_run(const Mk_Strip& s) {
    return run(s, ((int)s.row0.size() - 1) / 2);
}

double wrap_angle(double a) {
    while (a > PI)
        a -= 2 * PI;
    while (a < -PI)
        a += 2 * PI;
    return a;
}

} // namespace

int Mk_Heading_Byte(double dx, double dz) {
    int H = ((int)std::lround(std::atan2(dx, dz) * 4096 / (2 * PI)) + 4096) & 4095;
    return (192 - H / 16) & 255;
}

double Mk_Holding_Speed(const Mk_Track& t, int k) {
    const Mk_Strip& s = t.strips[k];
    const Run here = middle_run(s), next = middle_run(t.strips[s.next]);
    const double bend = std::fabs(wrap_angle(next.angle - here.angle)) / here.length;
    return bend > 0 ? std::min(std::sqrt(LATERAL_GRIP / bend), TOP_SPEED) : TOP_SPEED;
}

void Mk_Speed_Bytes(Mk_Track* t, int corner) {
    const int n = (int)t->strips.size();
    std::vector<double> v(n);
    for (int k = 0; k < n; k++) {
        const int k1 = t->strips[k].next, k2 = t->strips[k1].next;
        v[k] =
            std::min({Mk_Holding_Speed(*t, k), Mk_Holding_Speed(*t, k1), Mk_Holding_Speed(*t, k2)});
        const Run r = middle_run(t->strips[k]);
        const double throttle = v[k] * DRAG + CLIMB * r.dy / r.length;
        const double byte = std::ceil((throttle - HANDICAP) / 128);
        t->strips[k].speed = (int)std::clamp(byte, 16.0, 255.0);
    }
    if (corner <= 0) return;
    // Tight bends on the main line: the corner marked ahead, braking up to the bend, the
    // braking cleared and the corner left where the speed is back.
    const int m = t->main_strips;
    std::vector<bool> marked(n, false); // in a corner's run already
    for (int k = 0; k < m; k++) {
        double before = 0; // the fastest of the strips before
        for (int j = 0, b = t->strips[k].prev; j < CORNER_LOOKBACK; j++, b = t->strips[b].prev)
            before = std::max(before, v[b]);
        if (marked[k] || v[k] >= TIGHT * before) continue;
        int at = k;
        for (int j = 0; j < CORNER_LEAD; j++)
            at = t->strips[at].prev;
        t->strips[at].corner_flags = corner << 4 | MK_CORNER_MARK | MK_CORNER_BRAKE;
        for (int j = t->strips[at].next; j != t->strips[k].next; j = t->strips[j].next)
            t->strips[j].corner_flags = corner << 4 | MK_CORNER_BRAKE;
        int out = t->strips[k].next;
        for (int j = 0; j < 20 && v[out] < TIGHT * before; j++) {
            marked[out] = true;
            out = t->strips[out].next;
        }
        t->strips[out].corner_flags = MK_CORNER_CLEAR | MK_CORNER_MARK;
    }
}

void Mk_Lane_Directions(Mk_Track* t, int road) {
    const int n = (int)t->strips.size();
    for (int k = 0; k < n; k++) {
        Mk_Strip& s = t->strips[k];
        const int w = (int)s.row0.size() - 1;
        // Branch strips lean toward their own middle.
        const int own = k < t->main_strips ? std::min(road, w) : w;
        const double middle = (own - 1) / 2.0;
        // Half the turn to the next strip: the aim leads the bend.
        const double turn =
            wrap_angle(middle_run(t->strips[s.next]).angle - middle_run(s).angle) / 2;
        s.direction.assign(w, 0);
        const double along = middle_run(s).angle;
        for (int c = 0; c < w; c++) {
            // Columns beyond the road may be squeezed to nothing: they take the road's way.
            const double a = (c < own ? run(s, c).angle : along) + turn;
            // One step (16 units) to the right turns a driver toward lower columns.
            int lean = (int)std::clamp(std::lround(c - middle), -2L, 2L);
            const bool loose = c < (int)s.surface.size() && s.surface[c] == MK_LOOSE;
            if (c >= own || (loose && c > middle)) lean = 8;
            if (loose && c < middle) lean = -8;
            s.direction[c] = (Mk_Heading_Byte(std::sin(a), std::cos(a)) + lean) & 255;
        }
    }
}

const int MK_START_STRIP[8] = {0, 267, 560, 340, 319, 23, 243, 449};
const int MK_CORNER_ENTRY[8] = {0, 2, 1, 1, 3, 5, 1, 1};

int Mk_Road_Width(int level) {
    return level == 7 ? 7 : 5;
}

Mk_Track Mk_Circuit(int level) {
    const int m = MK_CIRCUIT_STRIPS[level];
    const int width = Mk_Road_Width(level);
    Ring ring;
    ring.stations = m;
    ring.inner = m * (double)STRIP_LENGTH / (2 * PI) - width * CELL_WIDTH / 2.0;
    ring.hills = m / 60 > 1 ? m / 60 : 1;
    ring.height = level == 5 ? 300 : 600;
    // Levels 1 and 6: four tight bends a lap.
    if (level == 1 || level == 6) {
        ring.waves = 4;
        ring.wobble = 0.1;
    }
    if (level == 5) {
        ring.crest = MK_CREST_STATION;
        ring.crest_height = MK_CREST_HEIGHT;
        // The pit lane's two columns are wide enough for the pit driver to keep to the outer
        // one clear of the barrier.
        ring.road = width;
        ring.branch_scale = MK_PIT_CELL_SCALE;
    }
    Mk_Track t;
    for (int k = 0; k < m; k++) {
        Mk_Strip s = ring.strip(k, k + 1, 0, width);
        s.next = k == m - 1 ? 0 : k + 1;
        s.prev = k == 0 ? m - 1 : k - 1;
        t.strips.push_back(s);
    }
    t.main_strips = m;
    // Level 5: a pit lane of seven strips beside main strips 31..35 (entry, stop, exit).
    if (level == 5) add_branch(ring, &t, 30, 36, 7, 2, MK_PIT_TAPER, {3, 0, 0, 5, 0, 0, 4});
    // Level 7: the grid's last four slots stand on a branch beside strips 430..433.
    if (level == 7) add_branch(ring, &t, 429, 434, 4, 3, 5, {});
    // Levels 2, 3 and 4: the grid stands on a lane of twenty strips numbered after the main
    // line, beside the twenty strips before the start line, and joins the road at the line.
    if (level >= 2 && level <= 4) {
        const int line = MK_START_STRIP[level];
        add_branch(ring, &t, line - 21, line, 20, 5, 8, {});
    }
    // Loose verges on the outer columns of the main line.
    for (int k = 0; k < m; k++) {
        Mk_Strip& s = t.strips[k];
        s.surface.assign(s.row0.size() - 1, MK_TARMAC);
        s.surface.front() = s.surface.back() = MK_LOOSE;
    }
    Mk_Lane_Directions(&t, width);
    Mk_Speed_Bytes(&t, MK_CORNER_ENTRY[level]);
    // The pit lane is driven slowly.
    if (level == 5)
        for (int k = m; k < (int)t.strips.size(); k++)
            t.strips[k].speed = MK_PIT_SPEED;
    // Drivers keep to the road's columns before and at each fork, so they never take the pit
    // lane or a grid lane, and after each merge, so the grid lanes lead them onto the road.
    const int keep = width - 2;
    for (int k = 0; k < m; k++) {
        const Mk_Strip& s = t.strips[k];
        if (s.type != 8 && s.type != 9) continue;
        const int taper = level == 7 ? 5 : level == 5 ? MK_PIT_TAPER : 8;
        int at = s.type == 8 ? k : s.next;
        for (int j = 0; j <= taper + 2; j++) {
            t.strips[at].lane_flags = keep << 4 | MK_LANE_AT_MOST;
            if (s.type == 8) at = t.strips[at].prev;
            if (s.type == 9) at = t.strips[at].next;
        }
        if (s.type == 9) t.strips[k].lane_flags = keep << 4 | MK_LANE_AT_MOST;
    }
    // Sections: six along the lap, the first at the start line.
    const int line = MK_START_STRIP[level];
    for (int j = 0; j < 6; j++)
        t.strips[(line + j * m / 6) % m].section = Mk_Section_Start(j + 1);
    return t;
}

std::vector<uint32_t> Mk_Strip_Offsets(const Mk_Track& t) {
    std::vector<uint32_t> at;
    uint32_t offset = 0;
    for (const Mk_Strip& s : t.strips) {
        at.push_back(offset);
        offset += STRIP_HEAD + CELL * (uint32_t)(s.row0.size() - 1);
    }
    return at;
}

std::string Mk_Track_Check(const Mk_Track& t) {
    const int n = (int)t.strips.size();
    if (n == 0 || t.main_strips < 1 || t.main_strips > n) return "no main line";
    if (n > 1024) return "more strips than strip numbers";
    for (int k = 0; k < n; k++) {
        const Mk_Strip& s = t.strips[k];
        const std::string which = "strip " + std::to_string(k);
        const int w = (int)s.row0.size() - 1;
        if (w < 1 || w > 127 || s.row1.size() != s.row0.size()) return which + ": bad width";
        if (s.type < 1 || s.type > 11) return which + ": type outside 1..11";
        for (int surface : s.surface)
            if (surface != MK_TARMAC && surface != MK_LOOSE) return which + ": bad surface";
        for (int link : {s.next, s.prev})
            if (link < 0 || link >= n) return which + ": link outside the track";
        if ((s.type == 8 || s.type == 9) && (s.branch < 0 || s.branch >= n))
            return which + ": fork or merge without a branch";
        // Its end edge is the start edge of the strips it leads to, column for column: a
        // branch leaves on the fork's last columns and rejoins on the merge's last columns.
        const Mk_Strip& next = t.strips[s.next];
        const int nw = (int)next.row0.size() - 1;
        const bool into_merge = next.type == 9 && next.branch == k;
        if (!meets(s, 0, next, into_merge ? nw - w : 0))
            return which + ": its end edge does not meet the next strip";
        if (s.type == 8) {
            const Mk_Strip& b = t.strips[s.branch];
            if (!meets(s, w - ((int)b.row0.size() - 1), b, 0))
                return which + ": its end edge does not meet its branch";
        }
    }
    return "";
}

std::string Mk_Track_Slots(const Mk_Track& t, Bytes* slot1, Bytes* slot2) {
    const int n = (int)t.strips.size();
    if (n == 0) return "no strips";
    for (const Mk_Strip& s : t.strips)
        for (int link : {s.next, s.prev, s.branch})
            if (link < -1 || link >= n || (link < 0 && link != s.branch))
                return "a link outside the track";
    const std::vector<uint32_t> at = Mk_Strip_Offsets(t);
    Put_U32(*slot1, (uint32_t)t.main_strips); // not read by the game: the main line's strips
    int vertex = 0;
    for (int k = 0; k < n; k++) {
        const Mk_Strip& s = t.strips[k];
        const int w = (int)s.row0.size() - 1;
        const Mk_Vertex &a = s.row0[w / 2], &b = s.row1[w / 2];
        const int h = Mk_Heading_Byte(b.x - a.x, b.z - a.z);
        Put_U8(*slot1, (uint32_t)s.type);
        Put_U8(*slot1, (uint32_t)w);
        Put_U8(*slot1, (uint32_t)s.trigger);
        Put_U8(*slot1, 0);
        Put_U8(*slot1, (uint32_t)s.speed);
        Put_U8(*slot1, (uint32_t)h);
        Put_U8(*slot1, (uint32_t)s.lane_flags & 255);
        Put_U8(*slot1, (uint32_t)s.corner_flags & 255);
        Put_U8(*slot1, (uint32_t)s.section & 255);
        for (int i = 9; i < 14; i++)
            Put_U8(*slot1, 0);
        Put_I16(*slot1, 0);
        if (vertex + 2 * (w + 1) > 65535) return "more vertices than a strip can index";
        Put_U16(*slot1, (uint32_t)vertex);
        Put_U16(*slot1, 0);
        Put_U32(*slot1, at[s.next]);
        Put_U32(*slot1, at[s.prev]);
        Put_U32(*slot1, s.branch >= 0 ? at[s.branch] : 0);
        Put_U8(*slot1, (uint32_t)s.block_load & 0xFF);
        Put_U8(*slot1, 0);
        Put_U8(*slot1, (uint32_t)s.block_release & 0xFF);
        Put_U8(*slot1, 0);
        for (int c = 0; c < w; c++) {
            Put_U8(*slot1, c < (int)s.surface.size() ? (uint32_t)s.surface[c] << 1 : 0);
            Put_U8(*slot1, c < (int)s.direction.size() ? (uint32_t)s.direction[c] & 255 : h);
            for (int i = 0; i < 12; i++)
                Put_U8(*slot1, 0);
        }
        // Each strip has its own two rows: row 1 starts width + 1 after row 0.
        for (const Mk_Vertex& v : s.row0)
            put_vertex(*slot2, v);
        for (const Mk_Vertex& v : s.row1)
            put_vertex(*slot2, v);
        vertex += 2 * (w + 1);
    }
    return "";
}

int Mk_Bowl_Height(int level, int x, int z) {
    const double r = std::sqrt((double)x * x + (double)z * z);
    // Every floor rises from radius 12800 towards the wall.
    double y = r > 12800 ? (r - 12800) * (r - 12800) / 2500 : 0;
    if (y > 3000) y = 3000;
    auto ramp = [&](double inside, double outside, double depth) {
        if (r <= inside) return depth;
        if (r >= outside) return 0.0;
        return depth * (outside - r) / (outside - inside);
    };
    switch (level) {
    case 8: // a low mound in the middle
        y += ramp(1000, 5000, 400);
        break;
    case 9: // a shallow dish
        y += ramp(4000, 11000, -300);
        break;
    case 10: // a sunken arena: the grid's ring on a gentle slope down to the floor, which a
             // car at full throttle climbs out of again
        y += ramp(8600, 12400, -550) - 850;
        break;
    case 11: // the pit in the middle: below -300 a car is wrecked
        y += ramp(2000, 4000, -900);
        break;
    default:
        break;
    }
    return (int)std::lround(y);
}

double Mk_Bowl_Surface_Height(int level, double x, double z) {
    // The cell under the point, as the game finds it, and its two triangles split by the
    // diagonal from its corner (column + 1, row) to (column, row + 1).
    const int c = std::clamp((int)std::floor((x + 16000) / 1000), 1, 30);
    const int r = std::clamp((int)std::floor((z + 16000) / 1000), 1, 30);
    const double x0 = 1000.0 * c - 16000, z0 = 1000.0 * r - 16000;
    const double u = (x - x0) / 1000, v = (z - z0) / 1000;
    auto h = [&](int dc, int dr) {
        return (double)Mk_Bowl_Height(level, (int)x0 + 1000 * dc, (int)z0 + 1000 * dr);
    };
    if (u + v <= 1) return h(0, 0) + u * (h(1, 0) - h(0, 0)) + v * (h(0, 1) - h(0, 0));
    return h(1, 1) + (1 - u) * (h(0, 1) - h(1, 1)) + (1 - v) * (h(1, 0) - h(1, 1));
}

void Mk_Bowl_Slots(int level, Bytes* slot1, Bytes* slot2) {
    constexpr int SIDE = 32;
    for (int r = 0; r < SIDE; r++)
        for (int c = 0; c < SIDE; c++) {
            const int x = 1000 * c - 16000, z = 1000 * r - 16000;
            // Loose ground (surface type 1) beyond the wall.
            const bool loose = std::sqrt((double)x * x + (double)z * z) > MK_BOWL_LOOSE_RADIUS;
            Put_U8(*slot1, (uint32_t)(loose ? MK_LOOSE : MK_TARMAC) << 1);
            for (int b = 1; b < CELL; b++)
                Put_U8(*slot1, 0);
            Put_I32(*slot2, x);
            Put_I32(*slot2, Mk_Bowl_Height(level, x, z));
            Put_I32(*slot2, z);
        }
}
