#include "tools/mkdata/block_markers.h"
#include "tools/mkdata/scenery.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <deque>
#include <unordered_map>

// How the game's streaming reads the markers. Byte 32 of strip s loads its block when the
// camera car enters s forward and releases it when the car leaves s backward; byte 34 of s
// releases its block when the car leaves s forward and loads it when the car enters s
// backward. So each marker stands on the boundary between two strips and keeps its block on
// one side of it, whichever way the car crosses. The start-up, though, loads exactly the blocks
// whose first marker ahead of the camera car is a load: a block seen from the grid cannot be
// kept by markers of its own, for backing over that load would release it where the grid sees
// it, with nothing to load it again. Such a block gets a twin, a second number of the same
// stream, that the start-up loads and that hands over to the block in a gap ahead of the grid
// (strips from which the block is not seen). A block seen from everywhere ahead of the grid
// gets three twins round a boundary on which the block is released and loaded again; no
// layout keeps such a block over every sequence of moves (each twin can be backed out of
// before the block is loaded), and this one keeps it over every sequence that turns round at
// most once, as the check verifies for every block.

namespace {

// Ticks a car at racing pace spends on a strip: 940 units at more than 300 a tick.
constexpr int STRIP_TICKS = 3;
constexpr int RECORDED_STRIPS = 192;
// The moves checked turn round at most this often.
constexpr int MAX_TURNS = 1;

int ahead(int a, int b, int n) {
    return ((b - a) % n + n) % n;
}

// --- the simulation -------------------------------------------------------------------------

struct Stream_State {
    int strip = 0;
    uint64_t resident[2] = {0, 0}; // block numbers resident and shown
    int running = -1, left = 0;    // the decompression under way and its ticks left
    bool pending = false;          // released while it decompresses: let go when it completes
    int heading = 0, turns = 0;    // the last strip move's way, and the turns so far

    bool operator==(const Stream_State& o) const {
        return strip == o.strip && resident[0] == o.resident[0] && resident[1] == o.resident[1] &&
               running == o.running && left == o.left && pending == o.pending &&
               heading == o.heading && turns == o.turns;
    }
};

struct State_Hash {
    size_t operator()(const Stream_State& s) const {
        uint64_t h = (uint64_t)s.strip * 0x9E3779B97F4A7C15ull;
        h ^= s.resident[0] + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= s.resident[1] + 0x8CB92BA72F3D8DD7ull + (h << 6) + (h >> 2);
        h ^= (uint64_t)(s.running + 2) << 40 ^ (uint64_t)s.left << 20 ^ (uint64_t)s.pending ^
             (uint64_t)(s.heading + 1) << 4 ^ (uint64_t)s.turns << 8;
        return (size_t)h;
    }
};

struct Streaming {
    const Mk_Track& track;
    const Mk_Block_Needs& needs;
    const std::vector<int>& pictures;
    std::vector<std::pair<uint64_t, uint64_t>> shown_by; // per block: the numbers that show it
    int used_max = 0;

    Streaming(const Mk_Track& t, const Mk_Block_Needs& n, const std::vector<int>& p)
        : track(t), needs(n), pictures(p), shown_by(n.ticks.size(), {0, 0}) {
        for (size_t b = 0; b < p.size(); b++)
            (b < 64 ? shown_by[p[b]].first : shown_by[p[b]].second) |= 1ull << (b & 63);
    }

    static bool has(const Stream_State& s, int b) { return (s.resident[b >> 6] >> (b & 63)) & 1; }
    static void set(Stream_State& s, int b, bool on) {
        const uint64_t bit = 1ull << (b & 63);
        s.resident[b >> 6] = on ? s.resident[b >> 6] | bit : s.resident[b >> 6] & ~bit;
    }
    static int count(const Stream_State& s) {
        return std::popcount(s.resident[0]) + std::popcount(s.resident[1]);
    }
    bool shows(const Stream_State& s, int block) const {
        const auto& m = shown_by[block];
        return (s.resident[0] & m.first) || (s.resident[1] & m.second);
    }

    // One tick of the game's update after the camera car moved (+1, -1, or 0 for none) from
    // strip prev to strip cur: "" or what went wrong.
    std::string tick(Stream_State& s, int move, int prev, int cur) {
        int releasing = 0; // slots let go this tick, free from the next
        auto complete = [&] {
            if (s.pending)
                releasing++;
            else
                set(s, s.running, true);
            s.running = -1;
            s.pending = false;
        };
        if (move != 0) {
            const Mk_Strip &p = track.strips[prev], &c = track.strips[cur];
            const int release = move > 0 ? p.block_release : p.block_load;
            const int load = move > 0 ? c.block_load : c.block_release;
            if (release >= 0) {
                if (has(s, release)) {
                    set(s, release, false);
                    releasing++;
                } else if (s.running == release) {
                    s.pending = true;
                }
            }
            if (load >= 0) {
                if (s.running == load) {
                    s.pending = false;
                } else if (!has(s, load)) {
                    if (count(s) + releasing + (s.running >= 0) >= MK_SCENERY_SLOTS)
                        return "a load of block " + std::to_string(load) + " finds no free slot";
                    if (s.running >= 0) complete();
                    s.running = load;
                    s.left = needs.ticks[pictures[load]];
                    s.pending = false;
                }
            }
        }
        if (s.running >= 0 && --s.left <= 0) complete();
        used_max = std::max(used_max, count(s) + releasing + (s.running >= 0));
        for (int b : needs.needed[cur])
            if (!shows(s, b)) return "block " + std::to_string(b) + " is not resident";
        return "";
    }
};

} // namespace

void Mk_Branch_Beside(const Mk_Track& t, std::vector<int>* beside,
                      std::vector<bool>* in_branch_span, std::vector<bool>* lane_beside) {
    const int m = t.main_strips, n = (int)t.strips.size();
    beside->assign(n, -1);
    in_branch_span->assign(m, false);
    if (lane_beside) lane_beside->assign(m, false);
    for (int k = 0; k < m; k++) {
        const Mk_Strip& f = t.strips[k];
        if (f.type != 8) continue;
        int merge = k;
        for (int j = f.branch, steps = 0; j >= m && steps < n; j = t.strips[j].next, steps++)
            merge = t.strips[j].next;
        int span = ahead(k, merge, m) - 1, count = 0;
        for (int j = f.branch; j >= m; j = t.strips[j].next)
            count++;
        int i = 0;
        for (int j = f.branch; j >= m; j = t.strips[j].next, i++)
            (*beside)[j] = (k + 1 + (span > 0 ? i * span / count : 0)) % m;
        for (int j = 1; j <= span; j++) {
            (*in_branch_span)[(k + j) % m] = true;
            if (lane_beside) (*lane_beside)[(k + j) % m] = true;
        }
        (*in_branch_span)[k] = (*in_branch_span)[merge] = true;
    }
}

std::vector<int> Mk_Start_Up_Blocks(const Mk_Track& t, int from) {
    std::vector<int> recorded;
    int s = from;
    for (int k = 0; k < RECORDED_STRIPS; k++) {
        recorded.push_back(s);
        s = t.strips[s].next;
    }
    const int far = s;
    std::vector<int> list(MK_SCENERY_SLOTS, -1);
    for (int k = RECORDED_STRIPS - 1; k >= 0; k--) {
        int after = k == RECORDED_STRIPS - 1 ? far : t.strips[recorded[k]].next;
        int leave = t.strips[after].block_release;
        for (int& e : list)
            if (leave >= 0 && e == leave) e = -1;
        int enter = t.strips[recorded[k]].block_load;
        if (enter < 0 || std::find(list.begin(), list.end(), enter) != list.end()) continue;
        for (int& e : list)
            if (e == -1) {
                e = enter;
                break;
            }
    }
    return list;
}

std::string Mk_Check_Block_Markers(const Mk_Track& track, const std::vector<int>& grid,
                                   const Mk_Block_Needs& needs, const std::vector<int>& pictures,
                                   int* resident_max) {
    Streaming sim(track, needs, pictures);
    std::vector<Stream_State> states;
    std::vector<int> parent;
    std::unordered_map<Stream_State, int, State_Hash> seen;
    std::deque<int> queue;
    auto visit = [&](const Stream_State& s, int from) {
        if (!seen.emplace(s, (int)states.size()).second) return;
        states.push_back(s);
        parent.push_back(from);
        queue.push_back((int)states.size() - 1);
    };
    // The strips of the moves that led to a state, the last few.
    auto path = [&](int i) {
        std::vector<int> strips;
        for (; i >= 0; i = parent[i])
            strips.push_back(states[i].strip);
        std::string text = "from strip " + std::to_string(strips.back());
        if (strips.size() > 1) {
            text += " over strips";
            for (size_t k = std::min<size_t>(strips.size() - 1, 24); k-- > 0;)
                text += " " + std::to_string(strips[k]);
        }
        return text;
    };
    for (int g : grid) {
        const std::vector<int> list = Mk_Start_Up_Blocks(track, g);
        Stream_State s;
        s.strip = g;
        for (int b : list)
            if (b >= 0) Streaming::set(s, b, true);
        for (int b : needs.needed[g])
            if (!sim.shows(s, b))
                return "the start-up on strip " + std::to_string(g) + " leaves block " +
                       std::to_string(b) + " out";
        const std::string e = sim.tick(s, 0, g, g);
        if (!e.empty()) return e + " on strip " + std::to_string(g);
        visit(s, -1);
    }
    // Every move from every state reached: one strip forward or back (either way at a fork or a
    // merge) at racing pace, or a tick of standing while a block decompresses.
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const Stream_State base = states[i];
        const Mk_Strip& here = track.strips[base.strip];
        std::vector<std::pair<int, int>> moves = {{1, here.next}, {-1, here.prev}};
        if (here.type == 8) moves.push_back({1, here.branch});
        if (here.type == 9) moves.push_back({-1, here.branch});
        if (base.running >= 0) moves.push_back({0, base.strip});
        for (const auto& [dir, to] : moves) {
            Stream_State s = base;
            s.strip = to;
            if (dir != 0) {
                if (s.heading == -dir) s.turns++;
                s.heading = dir;
            }
            if (s.turns > MAX_TURNS) continue;
            std::string e = sim.tick(s, dir, base.strip, to);
            for (int k = 1; dir != 0 && k < STRIP_TICKS && e.empty(); k++)
                e = sim.tick(s, 0, to, to);
            if (!e.empty())
                return e + " at strip " + std::to_string(to) + ", reached " + path(i) + " " +
                       std::to_string(to);
            visit(s, i);
        }
        if (states.size() > 20000000) return "the simulation reaches too many states";
    }
    *resident_max = sim.used_max;
    return "";
}

std::string Mk_Block_Markers(Mk_Track* track, const std::vector<int>& grid,
                             const Mk_Block_Needs& needs, std::vector<int>* twins,
                             int* resident_max) {
    Mk_Track& t = *track;
    const int m = t.main_strips, n = (int)t.strips.size();
    const int blocks = (int)needs.ticks.size();
    if (grid.empty()) return "no grid strips";
    std::vector<int> beside;
    std::vector<bool> in_span;
    Mk_Branch_Beside(t, &beside, &in_span);
    for (Mk_Strip& s : t.strips)
        s.block_load = s.block_release = -1;
    auto wrap = [&](int k) { return ((k % m) + m) % m; };

    // What each main strip needs, with the branch strips beside it.
    std::vector<std::vector<bool>> need(blocks, std::vector<bool>(m, false));
    for (int k = 0; k < n; k++) {
        const int at = k < m ? k : beside[k];
        if (at >= 0)
            for (int b : needs.needed[k])
                need[b][at] = true;
    }
    // The grid's zone on the main line: its strips and the span of a branch it stands on.
    std::vector<bool> zone(m, false);
    for (int g : grid)
        if (g < m) zone[g] = true;
    for (int f = 0; f < m; f++) {
        if (t.strips[f].type != 8) continue;
        bool on_grid = false;
        int merge = f;
        for (int j = t.strips[f].branch, steps = 0; j >= m && steps < n; j = t.strips[j].next) {
            on_grid = on_grid || std::find(grid.begin(), grid.end(), j) != grid.end();
            merge = t.strips[j].next;
            steps++;
        }
        if (on_grid)
            for (int k = f; k != merge; k = wrap(k + 1))
                zone[k] = true;
        if (on_grid) zone[merge] = true;
    }
    int front = -1, zone_strips = 0;
    for (int k = 0; k < m; k++) {
        zone_strips += zone[k];
        if (zone[k] && !zone[t.strips[k].next]) front = k;
    }
    if (front < 0 || zone_strips >= m - 4) return "the grid leaves no strips for the markers";
    // Strips ahead of the zone's front, before its rear; how far the rear grid car's start-up
    // reads to each.
    auto in_front = [&](int k) {
        const int d = ahead(front, wrap(k), m);
        return d >= 1 && d <= m - zone_strips;
    };
    auto dist = [&](int k) { return ahead(front, wrap(k), m); };
    std::vector<int> step(m, INT_MAX);
    for (int i = 0, s = grid.back(); i < RECORDED_STRIPS; i++, s = t.strips[s].next)
        if (s < m && step[s] == INT_MAX) step[s] = i;
    // Markers stand off the zone; one on a main strip beside a branch goes on the branch
    // strips beside it too (a load on the first of them, a release on the last), so that a car
    // on the branch meets it as well.
    std::vector<int> twin_first(m, -1), twin_last(m, -1);
    for (int j = m; j < n; j++) {
        const int k = beside[j];
        if (k < 0) continue;
        if (twin_first[k] < 0) twin_first[k] = j;
        twin_last[k] = j;
    }
    auto beside_branch = [&](int k) {
        return in_span[k] && t.strips[k].type != 8 && t.strips[k].type != 9;
    };
    auto open = [&](int k) {
        k = wrap(k);
        return !zone[k] && (!beside_branch(k) || twin_first[k] >= 0);
    };
    auto can_load = [&](int k) {
        k = wrap(k);
        return open(k) && t.strips[k].block_load < 0 &&
               (!beside_branch(k) || t.strips[twin_first[k]].block_load < 0);
    };
    auto can_release = [&](int k) {
        k = wrap(k);
        return open(k) && t.strips[k].block_release < 0 &&
               (!beside_branch(k) || t.strips[twin_last[k]].block_release < 0);
    };
    auto set_load = [&](int k, int b) {
        k = wrap(k);
        t.strips[k].block_load = b;
        if (beside_branch(k)) t.strips[twin_first[k]].block_load = b;
    };
    auto set_release = [&](int k, int b) {
        k = wrap(k);
        t.strips[k].block_release = b;
        if (beside_branch(k)) t.strips[twin_last[k]].block_release = b;
    };
    // Strips a car at racing pace crosses while a block decompresses (its last tick is the
    // tick it shows in).
    auto slack = [&](int b) {
        return std::max(1, (needs.ticks[b] - 1 + STRIP_TICKS - 1) / STRIP_TICKS);
    };

    std::vector<int> pictures(blocks);
    for (int b = 0; b < blocks; b++)
        pictures[b] = b;
    twins->clear();
    auto twin = [&](int b) {
        pictures.push_back(b);
        twins->push_back(b);
        return (int)pictures.size() - 1;
    };
    // The runs of main strips that do not need a block: (first strip, length).
    auto gaps = [&](int b) {
        std::vector<std::pair<int, int>> g;
        for (int k = 0; k < m; k++) {
            if (need[b][k] || !need[b][wrap(k - 1)]) continue;
            int len = 0;
            while (len < m && !need[b][wrap(k + len)])
                len++;
            g.push_back({k, len});
        }
        std::sort(g.begin(), g.end(), [](auto& a, auto& c) { return a.second > c.second; });
        return g;
    };
    auto seen_from_grid = [&](int b) {
        for (int g : grid)
            for (int x : needs.needed[g])
                if (x == b) return true;
        return false;
    };

    // A block seen from the grid, with a gap ahead of it. In the gap the block is released (on
    // leaving h) and its twin c loaded (on entering r) and released again (on leaving r + 1): the
    // start-up finds c's load before any of the block's markers and loads c. The block is loaded
    // again on entering l + 1, where the gap leaves it time to load: soon after r where every
    // block fits the slots at once (so that c's slot is soon free), else where the gap ends, so
    // that it takes no slot in the gap, and then c is loaded and released again on strip l - 1
    // too: a car that backs into the gap from its far end lets c go there. A car that backs over
    // r lets c go (a strip before it takes the block on where there is room, so that it needs no
    // spare slot) and has the gap's strips before h to load the block in. Where the level has
    // an empty block, a load of it on the strip after each of the block's loads (a strip on
    // which it is loaded and let go again, whichever way the car crosses it) finishes the
    // block's decompression at once: the gap need only be the few strips of the markers.
    const bool compact = blocks + 4 <= MK_SCENERY_SLOTS;
    const int flush = needs.flush;
    auto flush_at = [&](int k) {
        return flush >= 0 && in_front(k) && can_load(k) && can_release(k);
    };
    auto set_flush = [&](int k) {
        set_load(k, flush);
        set_release(k, flush);
    };
    auto hand_over_in_gap = [&](int b) {
        const int S = slack(b);
        for (const bool flushed : {false, true})
            for (const int spacing : {2, 1}) {
                if (flushed && flush < 0) continue;
                for (const auto& [gs, gl] : gaps(b)) {
                    const int ge = gs + gl - 1;
                    // Strips before h and after l + 1 the gap must keep to load the block in.
                    const int back = flushed ? 1 : S, on = flushed ? 1 : S;
                    for (int r = gs + back + spacing; r + 3 <= ge - on + 1; r++) {
                        const int h = r - spacing;
                        if (!in_front(h) || !in_front(r + 1) ||
                            step[wrap(r)] > RECORDED_STRIPS - 1 || !can_release(h) ||
                            !can_load(r) || !can_release(r + 1) || (flushed && !flush_at(h - 1)))
                            continue;
                        int l = -1;
                        auto fits = [&](int k) {
                            return k + 1 + on <= ge + 1 && in_front(k + 1) && can_load(k + 1) &&
                                   (!flushed || flush_at(k + 2)) &&
                                   (compact || (dist(k + 1) > dist(r) && can_load(k - 1) &&
                                                can_release(k - 1) && k - 1 >= r + 2));
                        };
                        if (compact) {
                            for (int k = r + 2; k + 1 + on <= ge + 1 && l < 0; k++)
                                if (fits(k)) l = k;
                        } else {
                            for (int k = ge - on; k >= r + 3 && l < 0; k--)
                                if (fits(k)) l = k;
                        }
                        if (l < 0) continue;
                        const int c = twin(b);
                        set_release(h, b);
                        set_load(r, c);
                        set_release(r + 1, c);
                        if (!compact) {
                            set_load(l - 1, c);
                            set_release(l - 1, c);
                        }
                        set_load(l + 1, b);
                        if (flushed) {
                            set_flush(h - 1);
                            set_flush(l + 2);
                        }
                        return true;
                    }
                }
            }
        return false;
    };
    // A block seen from the grid without such a gap: the block is released and loaded again on
    // one boundary ahead of the grid (a); twin c1 is resident from the start-up until the block
    // has had time to load on either side of a (t1 .. u1); twin c2 (a .. u1) covers the moves
    // that go forward over t1 and come back before a, twin c3 (t1 .. a) those that come round
    // backward over u1 and go forward again before a.
    auto hand_over_anywhere = [&](int b) {
        const int S = slack(b);
        auto in_range = [&](int k) { return in_front(k) && step[wrap(k)] <= RECORDED_STRIPS - 2; };
        for (int d = 1; d <= m - zone_strips; d++) {
            const int a = front + d;
            if (!in_front(a - 1) || !can_release(a - 1) || !can_load(a)) continue;
            // c3 just before a, c2 just after; c1 round both, far enough that the block or c1
            // has loaded whichever way a car comes to them.
            int u3 = a - 2, t3 = -1;
            while (in_front(u3 - 1) && !can_release(u3))
                u3--;
            for (int k = u3 - 1; in_front(k) && t3 < 0; k--)
                if (can_load(k)) t3 = k;
            int t2 = a + 1;
            while (in_front(t2) && !can_load(t2))
                t2++;
            int u2 = t2 + 1;
            while (in_front(u2) && !can_release(u2))
                u2++;
            if (t3 < 0 || !in_front(u3) || !in_range(t3) || !in_range(t2) || !in_front(u2))
                continue;
            int t1 = std::min({a - S, u3 - S, t3 - 1});
            while (in_front(t1) && !can_load(t1))
                t1--;
            int u1 = std::max({a + S - 1, t2 + S, u2 + 1});
            while (in_front(u1) && !can_release(u1))
                u1++;
            if (!in_range(t1) || !in_front(u1)) continue;
            const int c1 = twin(b), c2 = twin(b), c3 = twin(b);
            set_release(a - 1, b);
            set_load(a, b);
            set_load(t1, c1);
            set_release(u1, c1);
            set_load(t2, c2);
            set_release(u2, c2);
            set_load(t3, c3);
            set_release(u3, c3);
            // Where the block is not needed for long, it is released and loaded again as any
            // block is, and the twins a car that backs away from the grid still carries are
            // taken on and let go again there.
            for (const auto& [gs, gl] : gaps(b)) {
                if (gl >= m || gl < 2 * S + 8) continue;
                bool clear = true;
                for (int k : {t1, t3, u3, a - 1, a, t2, u2, u1})
                    clear = clear && ahead(gs, wrap(k), m) >= gl;
                int release = gs + S - 1, load = gs + gl - S;
                while (release < load && !can_release(release))
                    release++;
                while (load > release && !can_load(load))
                    load--;
                if (!clear || load - release < 8) continue;
                std::vector<int> closers;
                for (int k = release + 1; k + 1 < load && closers.size() < 3; k++)
                    if (can_load(k) && can_release(k + 1)) {
                        closers.push_back(k);
                        k++;
                    }
                if (closers.size() < 3) continue;
                set_release(release, b);
                set_load(load, b);
                const int guards[3] = {c1, c2, c3};
                for (int i = 0; i < 3; i++) {
                    set_load(closers[i], guards[i]);
                    set_release(closers[i] + 1, guards[i]);
                }
                break;
            }
            return true;
        }
        return false;
    };
    // A block not seen from the grid: loaded S strips before the first strip that needs it and
    // released S strips after the last, the longest run that does not need it between.
    struct Window {
        int b, load, release;
    };
    // A grid lane's last strip and the main strip beside it, before the merge: a load there is
    // met by every car that comes off the lane or along the main line, and every car on the lane
    // has it ahead, or under it.
    int lane_end = -1, lane_last = -1;
    for (int g : grid)
        if (g >= m && t.strips[g].next < m && t.strips[t.strips[g].next].type == 9) {
            lane_last = g;
            lane_end = t.strips[t.strips[g].next].prev;
        }
    auto can_load_at = [&](int k) {
        return can_load(k) || (wrap(k) == lane_end && t.strips[lane_end].block_load < 0 &&
                               t.strips[lane_last].block_load < 0);
    };
    auto window = [&](int b, Window* w) {
        const int S = slack(b);
        const auto g = gaps(b);
        if (g.empty() || g[0].second < 2 * S + 2) return false;
        const auto [gs, gl] = g[0];
        int load = gs + gl - S, release = gs - 1 + S;
        while (load > release + 1 && !can_load_at(load))
            load--;
        while (release < load - 1 && !can_release(release))
            release++;
        if (load <= release || !can_load_at(load) || !can_release(release)) return false;
        // Off the grid's zone, but for a window that starts at the lane's end and runs on over
        // its merge.
        const bool at_lane_end = wrap(load) == lane_end;
        for (int k = load; k != wrap(release + 1); k = wrap(k + 1))
            if (zone[wrap(k)] && !(at_lane_end && (k == lane_end || k == t.strips[lane_end].next)))
                return false;
        *w = {b, wrap(load), wrap(release)};
        return true;
    };

    // The blocks seen from the grid first, those that a gap hides before those that need their
    // three twins, which may go anywhere ahead; then the others.
    std::vector<int> later, anywhere;
    for (int b = 0; b < blocks; b++) {
        if (std::find(need[b].begin(), need[b].end(), true) == need[b].end())
            continue; // seen from no strip
        Window w;
        if (!seen_from_grid(b) && window(b, &w))
            later.push_back(b);
        else if (!hand_over_in_gap(b))
            anywhere.push_back(b);
    }
    for (int b : anywhere)
        if (!hand_over_anywhere(b))
            return "no strips left for the markers of block " + std::to_string(b);
    for (int b : later) {
        Window w;
        if (!window(b, &w)) return "no strips left for the markers of block " + std::to_string(b);
        if (w.load == lane_end) {
            t.strips[lane_end].block_load = t.strips[lane_last].block_load = b;
        } else {
            set_load(w.load, b);
        }
        set_release(w.release, b);
    }
    // The start-up also loads the blocks whose window begins ahead of the grid. Where they would
    // crowd the slots the start-up fills, a release on the boundary before the window's load
    // keeps the farthest of them from it. A car that backs away from the grid would carry such a
    // block round the lap, and one that backs out of its window over that release takes it on:
    // a load and a release on two strips just behind the grid's zone, where it is not needed,
    // let it go (driven forward they load it and let it go at once).
    auto load_of = [&](int b) {
        for (int k = 0; k < m; k++)
            if (t.strips[k].block_load == b) return k;
        return -1;
    };
    auto start_up_blocks = [&](std::vector<bool>* early) {
        size_t most = 0;
        early->assign(pictures.size(), false);
        for (int g : grid) {
            size_t count = 0;
            for (int x : Mk_Start_Up_Blocks(t, g))
                if (x >= 0) {
                    (*early)[x] = true;
                    count++;
                }
            most = std::max(most, count);
        }
        return most;
    };
    std::vector<bool> early, kept(pictures.size(), false);
    for (size_t most = start_up_blocks(&early); most + 2 > (size_t)MK_SCENERY_SLOTS;
         most = start_up_blocks(&early)) {
        int farthest = -1;
        for (int b : later)
            if (early[b] && !kept[b] &&
                (farthest < 0 || dist(load_of(b)) > dist(load_of(farthest))))
                farthest = b;
        if (farthest < 0) break;
        int guard = load_of(farthest) - 2;
        while (in_front(guard) && !can_release(guard))
            guard--;
        kept[farthest] = true;
        if (in_front(guard)) set_release(guard, farthest);
    }
    for (int b : later) {
        if (!early[b] && !kept[b]) continue;
        int closer = front - zone_strips - 1;
        while (open(closer) && !(can_load(closer) && can_release(closer + 1) &&
                                 !need[b][wrap(closer)] && !need[b][wrap(closer + 1)]))
            closer--;
        if (!open(closer) || need[b][wrap(closer)])
            return "no strips left for the markers of block " + std::to_string(b);
        set_load(closer, b);
        set_release(closer + 1, b);
    }
    if (pictures.size() > 127) return "more blocks than a strip can name";
    return Mk_Check_Block_Markers(t, grid, needs, pictures, resident_max);
}
