// Every table and dialog of the front end printed with the longest values its fields can hold,
// on the generated fonts: each text, drawn alone as the page projects it, keeps one clear unit
// from the rules and the next text of its row and stays inside its panel or box.
#include "engine/graphics/sprite.h"
#include "game/card/card.h"
#include "game/frontend/audio.h"
#include "game/frontend/cdaudio.h"
#include "game/frontend/config.h"
#include "game/frontend/dpad.h"
#include "game/frontend/fastlaps.h"
#include "game/frontend/info.h"
#include "game/frontend/select.h"
#include "game/frontend/title.h"
#include "game/results/results.h"
#include "game/results/season.h"
#include "game/stats/champ.h"
#include "game/stats/driver.h"
#include "game/stats/selstats.h"
#include "game/stats/stats.h"
#include "game/stats/track.h"
#include "tests/game/card/card_pad.h"
#include "tests/game/frontend/printed_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace menu_test;

bool rows_meet(const Box& a, const Box& b) {
    return a.top <= b.bottom && b.top <= a.bottom;
}

bool inside(const Box& b, i32 x, i32 y) {
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

std::string describe(const Printed& p) {
    const Box& ink = p.ink.box;
    std::ostringstream s;
    s << "\"" << p.text << "\" (font " << p.font << " at " << p.x << ", " << p.y << ": ink "
      << ink.left << ".." << ink.right << ", rows " << ink.top << ".." << ink.bottom << ")";
    return s.str();
}

// What a page prints, seen once the slab stands flat.
struct Page_Look {
    std::vector<Printed> texts;
    std::vector<Screen_Line> rules; // the vertical rules, centre-relative
    std::vector<Box> pictures;      // the sprites drawn as they are (not the rings)
};

Page_Look look_now() {
    Page_Look l;
    l.texts = Printed_Texts();
    for (i32 i = 0; screen_line_list && i < 8 && screen_line_list[i].slot >= 0; i++) {
        Screen_Line r = screen_line_list[i];
        if (r.kind != 3) continue;
        r.x = (i16)(r.x - PAGE_CENTRE_X);
        r.y = (i16)(r.y - PAGE_CENTRE_Y);
        l.rules.push_back(r);
    }
    for (i32 i = 0; screen_poly_list && i < 64 && screen_poly_list[i].sprite; i++) {
        const Screen_Poly& p = screen_poly_list[i];
        const Sprite& s = *p.sprite;
        if ((p.kind != POLY_PLAIN && p.kind != POLY_KEYED) || s.x <= -1000) continue;
        // A sprite covers its texture's width and height less one.
        const i32 x = s.x - PAGE_CENTRE_X, y = s.y - PAGE_CENTRE_Y;
        l.pictures.push_back({x, y, x + (s.tw ? s.tw : 256) - 2, y + s.th - 2});
    }
    return l;
}

// Inside the frame of the board's art.
constexpr Box board = {-152, -120, 151, 119};

// Where the texts of a look must keep: a panel or a dialog box, and for a page (not a dialog
// over it) the board around the panel, clear of the page's pictures.
struct Frame {
    Box box;
    bool page;
};

// The table and dialog texts (fonts 1, 2 and 5; the shadow fonts lie under their captions by
// design): each stays inside the box it starts in (for a page, the panel or the board around
// it), a clear unit from every vertical rule beside it, from the pictures and from the next
// text of its row.
void Expect_Fits(const Page_Look& l, const Frame& f, const std::string& where) {
    SCOPED_TRACE(where);
    auto table_text = [](const Printed& p) {
        return p.ink.any && (p.font == 1 || p.font == 2 || p.font == 5);
    };
    for (const Printed& p : l.texts) {
        const Box& ink = p.ink.box;
        if (!table_text(p)) continue;
        // On a page a text belongs to the panel it starts in; over a dialog box, any text that
        // meets the box is the dialog's.
        const bool in_box =
            f.page ? inside(f.box, ink.left, ink.top)
                   : rows_meet(ink, f.box) && ink.left <= f.box.right && ink.right >= f.box.left;
        if (!in_box && !f.page) continue;
        const Box& b = in_box ? f.box : board;
        EXPECT_TRUE(inside(b, ink.left, ink.top) && inside(b, ink.right, ink.bottom))
            << describe(p) << " runs out of " << (in_box ? "its box" : "the board") << " ("
            << b.left << ".." << b.right << ", " << b.top << ".." << b.bottom << ")";
        for (const Screen_Line& r : l.rules) {
            if (!rows_meet(ink, {r.x, r.y, r.x + 1, r.y + r.length})) continue;
            if (r.x + 1 < p.x)
                EXPECT_GE(ink.left, r.x + 3) << describe(p) << " on the rule at " << r.x;
            else
                EXPECT_LE(ink.right, r.x - 2) << describe(p) << " on the rule at " << r.x;
        }
        for (const Box& s : l.pictures)
            if (f.page && rows_meet(ink, s) && s.left > ink.left) {
                EXPECT_LE(ink.right, s.left - 2)
                    << describe(p) << " runs into the picture at " << s.left << ", " << s.top;
            }
        for (const Printed& q : l.texts)
            if (&q != &p && table_text(q) && rows_meet(ink, q.ink.box) &&
                q.ink.box.left > ink.left) {
                EXPECT_LE(ink.right, q.ink.box.left - 2)
                    << describe(p) << " runs into " << describe(q);
            }
    }
}

// The league's drivers with their sample names, and a human's name of eight of the widest
// letters the name page offers.
const char* const human_name = "WWWWWWWW";
const char* league_name(i32 d) {
    return d == 0 ? human_name : computer_driver_names[d - 1];
}

// The printed width of a text in a font, as the layout adds it up.
i32 layout_width(const char* text, i32 font) {
    i32 w = 0;
    for (const char* c = text; *c; c++)
        w += Font_Glyph(font, *c)->width - 1 + Text_Space_Width(font);
    return w;
}

// The n names of the league that print widest in the font, widest first.
std::vector<std::string> widest_names(i32 font, size_t n) {
    std::vector<std::string> names;
    for (i32 d = 0; d < MAX_CARS; d++)
        names.push_back(league_name(d));
    std::stable_sort(names.begin(), names.end(),
                     [font](const std::string& a, const std::string& b) {
                         return layout_width(a.c_str(), font) > layout_width(b.c_str(), font);
                     });
    names.resize(n);
    return names;
}

// The records the tests fill, kept and put back for the tests that follow in this process.
struct Records {
    League_Driver league[MAX_CARS];
    Season_Statistic stats[STAT_SEASONS];
    Lap_Record laps[LAP_CIRCUITS][LAP_RECORDS];
    i32 season, number, page, circuit, driver, cd;
};

struct TextFits : Menu {
    Records kept;
    void keep(bool back) {
        auto one = [back](void* global, void* copy, size_t n) {
            std::memcpy(back ? global : copy, back ? copy : global, n);
        };
        one(champ_info, kept.league, sizeof kept.league);
        one(season_statistics, kept.stats, sizeof kept.stats);
        one(fastest_laps, kept.laps, sizeof kept.laps);
        for (auto [global, copy] : {std::pair{&current_recording_season, &kept.season},
                                    {&actual_season_number, &kept.number},
                                    {&league_page, &kept.page},
                                    {&best_laps_circuit, &kept.circuit},
                                    {&driver_stats_driver, &kept.driver},
                                    {&cd_track_index, &kept.cd}})
            one(global, copy, sizeof *global);
    }
    void SetUp() override {
        Menu::SetUp();
        keep(false);
    }
    void TearDown() override {
        keep(true);
        Menu::TearDown();
    }
    // Runs the page with its steps, each look checked against the box.
    void run(const char* where, std::function<i32()> page, std::vector<u32> steps, const Frame& f) {
        Page_Run r;
        r.steps = steps;
        i32 looks = 0;
        r.look = [&] {
            const Page_Look l = look_now();
            const std::string at = where + (" look " + std::to_string(++looks));
            Expect_Fits(l, f, at);
        };
        r.run(page);
        EXPECT_EQ(r.next, steps.size()) << where << ": every step was taken";
    }
};

// Every driver of the league, 65535 points (the most a record holds) each, placed within its
// division or, for the table of twenty, in the whole league.
void Fill_League(bool by_division) {
    for (i32 d = 0; d < MAX_CARS; d++) {
        League_Driver& l = champ_info[d];
        std::memset(&l, 0, sizeof l);
        std::snprintf(l.name, sizeof l.name, "%s", league_name(d));
        l.league_points = l.last_points = 65535;
        l.division = (u16)(d / DIVISION_DRIVERS);
        l.place = (u16)(by_division ? d % DIVISION_DRIVERS : d);
        l.last_rank = (u16)(d + 1);
    }
}

// A page's translucent panel, x, y, w, h as its page gives it.
constexpr Frame panel(i32 x, i32 y, i32 w, i32 h) {
    return {{x, y, x + w - 1, y + h - 1}, true};
}
constexpr Frame wide_panel = panel(-142, -42, 282, 120);
constexpr Frame league_panel = panel(-120, -38, 232, 95);

TEST_F(TextFits, ResultsAndLeagueTables) {
    Fill_League(false);
    Init_Results();
    run("results", View_Results, {LOOK, VK_TRIANGLE}, wide_panel);
    run("multiplayer league", View_MultiLeague, {LOOK, VK_TRIANGLE}, wide_panel);
    Fill_League(true);
    league_page = 0;
    run("divisions", View_League,
        {LOOK, VK_RIGHT, LOOK, VK_RIGHT, LOOK, VK_RIGHT, LOOK, VK_TRIANGLE}, league_panel);
}

TEST_F(TextFits, FastestLaps) {
    // The longest name a record holds and a typed one; 99:59.99 laps.
    for (auto& circuit : fastest_laps)
        for (i32 k = 0; k < LAP_RECORDS; k++) {
            Lap_Record& r = circuit[k];
            std::snprintf(r.name, sizeof r.name, "%s", k % 2 ? human_name : "Anonymous");
            r.minutes = 99, r.seconds = 59, r.fraction = 65535;
        }
    best_laps_circuit = 0;
    std::vector<u32> steps;
    for (i32 c = 0; c < LAP_CIRCUITS; c++)
        steps.push_back(LOOK), steps.push_back(VK_RIGHT);
    steps.back() = VK_TRIANGLE;
    run("fastest laps", View_BestLaps, steps, league_panel);
}

TEST_F(TextFits, StatisticsViewers) {
    // Five seasons of the widest names and the largest counts the records hold.
    const std::vector<std::string> names = widest_names(2, 5);
    current_recording_season = STAT_SEASONS - 1;
    actual_season_number = 98;
    for (i32 s = 0; s < STAT_SEASONS; s++) {
        Season_Statistic& st = season_statistics[s];
        for (i32 t = 0; t < STAT_TRACKS; t++) {
            std::snprintf(st.tracks[t].winner, STAT_NAME_BYTES, "%s", names[s].c_str());
            st.tracks[t].kills = st.tracks[t].wrecks = 32767;
        }
        for (i32 d = 0; d < STAT_DRIVERS; d++) {
            std::snprintf(st.drivers[d].name, STAT_NAME_BYTES, "%s", league_name(d));
            st.drivers[d].wins = st.drivers[d].kills = 127;
            st.drivers[d].wrecks = 32767;
            std::snprintf(st.final_table[d], STAT_NAME_BYTES, "%s", league_name(d));
        }
    }
    run("championship statistics", View_Champ_Stats, {LOOK, VK_TRIANGLE}, wide_panel);
    // The driver whose name prints widest in the heading font.
    const std::string widest = widest_names(5, 1)[0];
    for (i32 d = 0; d < MAX_CARS; d++)
        if (widest == league_name(d)) driver_stats_driver = d;
    run("driver statistics", View_Driver_Stats, {LOOK, VK_TRIANGLE}, panel(-10, -28, 132, 81));
    std::vector<u32> steps;
    for (i32 t = 0; t < STAT_TRACKS; t++)
        steps.push_back(LOOK), steps.push_back(VK_RIGHT);
    steps.back() = VK_TRIANGLE;
    run("track statistics", View_Track_Stats, steps, panel(-110, -38, 218, 81));
}

// The inside of a dialog box's frame (two texels of the box's art), in page units.
Frame Dialog_Box(const Sprite& box, bool on_slab) {
    const i32 x = box.x - PAGE_CENTRE_X,
              y = box.y - (on_slab ? PAGE_CENTRE_Y : SCREEN_HEIGHT / S / 2);
    return {{x + 2, y + 2, x + box.tw - 4, y + box.th - 4}, false};
}

TEST_F(TextFits, QuitDialogs) {
    run(
        "quit dialog",
        [] {
            Front_End();
            return 0;
        },
        {VK_TRIANGLE, LOOK, VK_LEFT, VK_CROSS}, Dialog_Box(quit_sprites[QUIT_BOX], false));
    current_level = LEVEL_CHALK_CANYON; // the race just run
    run("quit-season dialog", Race_Over, {VK_TRIANGLE, LOOK, VK_TRIANGLE, VK_DOWN, VK_CROSS},
        Dialog_Box(quit_sprites[QUIT_BOX], false));
}

// A dialog run over the card page as LoadSave leaves it, standing flat.
std::function<i32()> Over_Card_Page(std::function<void()> dialog) {
    return [dialog] {
        slab_angles = {0, 0, 0, 0};
        Set_Card_Titles(CARD_PAGE_SAVE_CONFIG, 0);
        Setup_Screen_Polys(card_polys);
        Setup_Screen_Lines(card_lines);
        dialog();
        return 0;
    };
}

TEST_F(TextFits, CardPageAndDialogs) {
    // The save page: its action lines, and the block prompt with the label of a file of the
    // widest name.
    card_pad::put_file(0, human_name, 0x1010, 0);
    run("card page", [] { return LoadSave(CARD_PAGE_SAVE_CONFIG, card_buffer); },
        {LOOK, VK_RIGHT, LOOK, VK_LEFT, VK_CROSS, LOOK, VK_TRIANGLE, VK_TRIANGLE}, {board, true});
    // Every question, error and message over the page as LoadSave left it.
    const Frame box = Dialog_Box(card_dialog_sprites[CARD_DIALOG_BOX], true);
    for (i32 n = 0; n < 3; n++)
        run(("question " + std::to_string(n)).c_str(), Over_Card_Page([n] { Card_Confirm(n, 0); }),
            {LOOK, VK_TRIANGLE}, box);
    for (i32 n = 0; n < 9; n++)
        run(("error " + std::to_string(n)).c_str(), Over_Card_Page([n] { Card_Error(n); }),
            {LOOK, VK_TRIANGLE}, box);
    char name[CARD_NAME_SIZE] = {};
    std::snprintf(name, sizeof name, "%s", human_name);
    run("file name", Over_Card_Page([&] { Enter_File_Name(name, 0); }), {LOOK, VK_TRIANGLE}, box);
    // A message stands two frames.
    for (i32 n = 0; n < 4; n++) {
        i32 looks = 0;
        on_flip = [&] {
            if (card_texts[CARD_TEXT_DIALOG2].text[0] && !looks++)
                Expect_Fits(look_now(), box, "message " + std::to_string(n));
        };
        Over_Card_Page([n] { Card_Message(n); })();
        EXPECT_EQ(looks, 2) << n;
    }
    card_pad::clear_card();
}

TEST_F(TextFits, CdPlayer) {
    // Every track's labels and values: Next Track, chosen again and again.
    cd_track_index = 0;
    std::vector<u32> steps = {VK_RIGHT, VK_RIGHT, VK_RIGHT};
    for (i32 t = 0; t < 16; t++)
        steps.push_back(LOOK), steps.push_back(VK_CROSS);
    steps.push_back(LOOK), steps.push_back(VK_TRIANGLE);
    run("CD player", CD_Audio_Player, steps, {board, true});
    EXPECT_EQ(cd_track_index, 16);
}

// The title logo's halves and the rings around the icons, on the generated art.
struct PageArt : Menu {};

TEST_F(PageArt, TheLogoShowsNoSeamBetweenItsHalves) {
    // Page column 255, which neither half shows, reads as the columns beside it, in every row of
    // the logo (page rows 24 to 71).
    i32 looks = 0;
    Page_Run r;
    r.steps = {LOOK, VK_TRIANGLE, VK_LEFT, VK_CROSS};
    r.look = [&] {
        looks++;
        for (i32 y = S * (24 - 8); y < S * (72 - 8); y++) {
            const u8* row = &_screenbuffer[y * SCREEN_WIDTH];
            for (i32 x = S * 255; x < S * 256; x++) {
                EXPECT_EQ(row[x], row[S * 255 - 1]) << "screen " << x << ", " << y;
                EXPECT_EQ(row[x], row[S * 256]) << "screen " << x << ", " << y;
            }
        }
    };
    r.run([] {
        Front_End();
        return 0;
    });
    EXPECT_EQ(looks, 1);
}

// A quad's box on the screen, corners included, in pixels.
struct Quad_Box {
    i32 left, top, right, bottom;
};

Quad_Box quad_box(const PrimFT4& q) {
    return {std::min({q.x0, q.x1, q.x2, q.x3}), std::min({q.y0, q.y1, q.y2, q.y3}),
            std::max({q.x0, q.x1, q.x2, q.x3}), std::max({q.y0, q.y1, q.y2, q.y3})};
}

// A ring as drawn this frame and the opaque picture whose corner lies nearest its own: the
// icon it frames. Sides: by how many page units the ring stands out past the icon's left,
// right, top and bottom edges (less than 0: the icon reaches out past the ring).
struct Ring_Fit {
    std::string ring;
    i32 x = 0, y = 0; // the ring's corner on the 320x240 screen
    i32 side[4] = {};
};

// Every ring on the screen this frame (a dialog's and the page's under it).
std::vector<Ring_Fit> Rings_Now() {
    static const char* const names[] = {"RING", "RINGS", "SMALRING"};
    PrimFT4 shown[3];
    for (i32 k = 0; k < 3; k++) {
        Sprite s = Page_Sprite(0, 0);
        Setup_Sprite(&shown[k], names[k], &s);
    }
    auto same_texels = [](const PrimFT4& a, const PrimFT4& b) {
        return (a.tpage & 31) == (b.tpage & 31) && a.clut == b.clut && a.u0 == b.u0 && a.v0 == b.v0;
    };
    std::vector<std::pair<const PrimFT4*, const char*>> rings;
    std::vector<const PrimFT4*> opaque;
    for (const Linked& l : linked_packets()) {
        const PrimFT4* q = (const PrimFT4*)l.packet;
        if (q->code == PRIM_FT4) opaque.push_back(q);
        if (q->code != (PRIM_FT4 | PRIM_SEMI_TRANS) || quad_box(*q).right < 0) continue;
        for (i32 k = 0; k < 3; k++)
            if (same_texels(*q, shown[k])) rings.push_back({q, names[k]});
    }
    std::vector<Ring_Fit> out;
    for (auto [ring, name] : rings) {
        const Quad_Box r = quad_box(*ring);
        const PrimFT4* icon = nullptr;
        i32 nearest = 0;
        for (const PrimFT4* q : opaque) {
            const Quad_Box b = quad_box(*q);
            const i32 d = std::abs(b.left - r.left) + std::abs(b.top - r.top);
            if (!icon || d < nearest) icon = q, nearest = d;
        }
        if (!icon) continue;
        const Quad_Box i = quad_box(*icon);
        Ring_Fit f;
        f.ring = name;
        f.x = r.left / S, f.y = r.top / S;
        const i32 side[4] = {i.left - r.left, r.right - i.right, i.top - r.top,
                             r.bottom - i.bottom};
        for (i32 k = 0; k < 4; k++)
            f.side[k] = side[k] / S;
        out.push_back(f);
    }
    return out;
}

TEST_F(PageArt, EachRingStandsCentredOnItsIconWithinTwoUnitsOfItsEdges) {
    // Every page with a ring on option icons, and every option and dialog answer it can
    // highlight; the season pages run on the results graphics.
    struct Case {
        const char* page;
        bool results;
        std::function<i32()> run;
        std::vector<u32> steps;
    };
    const std::vector<u32> row2 = {LOOK, VK_RIGHT, LOOK, VK_TRIANGLE};
    const std::vector<u32> row3 = {LOOK, VK_RIGHT, LOOK, VK_RIGHT, LOOK, VK_TRIANGLE};
    const std::vector<u32> row4 = {LOOK, VK_RIGHT, LOOK, VK_RIGHT,
                                   LOOK, VK_RIGHT, LOOK, VK_TRIANGLE};
    const std::vector<u32> hub = {LOOK, VK_RIGHT, LOOK, VK_RIGHT, LOOK, VK_DOWN,
                                  LOOK, VK_LEFT,  LOOK, VK_DOWN,  LOOK, VK_CROSS};
    static char name[CARD_NAME_SIZE];
    const auto card_page = [] { return LoadSave(CARD_PAGE_SAVE_CONFIG, card_buffer); };
    const auto question = Over_Card_Page([] { Card_Confirm(1, 0); });
    const auto file_name = Over_Card_Page([] { Enter_File_Name(name, 0); });
    const std::vector<u32> answers = {LOOK, VK_LEFT, LOOK, VK_TRIANGLE};
    const std::vector<u32> name_icons = {VK_DOWN, VK_DOWN, LOOK, VK_RIGHT, LOOK, VK_TRIANGLE};
    const Case cases[] = {
        {"title menu",
         false,
         [] {
             Front_End();
             return 0;
         },
         {LOOK, VK_RIGHT, LOOK, VK_RIGHT, LOOK, VK_RIGHT,    LOOK, VK_DOWN, LOOK, VK_LEFT,
          LOOK, VK_LEFT,  LOOK, VK_DOWN,  LOOK, VK_TRIANGLE, LOOK, VK_LEFT, LOOK, VK_CROSS}},
        {"race mode", false, Select_RaceMode, row3},
        {"race type", false, Select_RaceType, row4},
        {"bowl race type", false, Select_RaceType_KX, row2},
        {"practice over", false, Practice_Over, {LOOK, VK_RIGHT, LOOK, VK_DOWN, LOOK, VK_CROSS}},
        {"statistics choice", false, View_Statistics, row3},
        {"information", false, Show_Information, row3},
        {"configuration", false, Configuration, row3},
        {"control method", false, Select_JControl, row2},
        {"sound volume", false, Select_AudioVol, {LOOK, VK_TRIANGLE}},
        {"CD player", false, CD_Audio_Player, row4},
        {"file manager", false, card_page, row2},
        {"file manager question", false, question, answers},
        {"file name", false, file_name, name_icons},
        {"race over",
         true,
         Race_Over,
         {LOOK, VK_RIGHT, LOOK, VK_DOWN, LOOK, VK_TRIANGLE, LOOK, VK_LEFT, LOOK, VK_RIGHT, VK_CROSS,
          VK_CROSS}},
        {"file options", true, Save_Game, row2},
        {"season status", true, Display_Season_Status, hub},
        // Left through "Quit Season?", so that no verdict's last option plays the outro.
        {"end of season",
         true,
         End_Of_Season,
         {LOOK, VK_RIGHT, LOOK, VK_RIGHT, LOOK, VK_DOWN, LOOK, VK_LEFT, LOOK, VK_DOWN, LOOK,
          VK_TRIANGLE, VK_LEFT, VK_CROSS}},
        {"results statistics choice", true, View_Statistics, row3},
        {"results file manager", true, card_page, row2},
        {"results file manager question", true, question, answers},
        {"results file name", true, file_name, name_icons},
    };
    const i32 stats_before = stats_recorded, refused_before = disable_save_game;
    stats_recorded = 1;
    disable_save_game = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        if (c.results && current_level != LEVEL_RESULTS) Init_Results();
        i32 looks = 0;
        Page_Run r;
        r.steps = c.steps;
        r.look = [&] {
            looks++;
            const std::vector<Ring_Fit> fits = Rings_Now();
            ASSERT_FALSE(fits.empty());
            for (const Ring_Fit& f : fits) {
                SCOPED_TRACE(f.ring + " at " + std::to_string(f.x) + ", " + std::to_string(f.y) +
                             ": left " + std::to_string(f.side[0]) + ", right " +
                             std::to_string(f.side[1]) + ", top " + std::to_string(f.side[2]) +
                             ", bottom " + std::to_string(f.side[3]));
                EXPECT_EQ(f.side[0], f.side[1]) << "centred across";
                EXPECT_EQ(f.side[2], f.side[3]) << "centred down";
                for (i32 side : f.side)
                    EXPECT_LE(std::abs(side), 2);
            }
        };
        r.run(c.run);
        EXPECT_EQ(looks, (i32)std::count(c.steps.begin(), c.steps.end(), LOOK));
        disable_save_game = 0;
    }
    stats_recorded = stats_before;
    disable_save_game = refused_before;
    Init_Front_End();
}

} // namespace
