/*
 * Keeps the race settings and the league table champ_info, and drives both leagues race by race.
 * The Init_ league functions reset the table and counters and then enter Championship or
 * MultiChamp, which return when the league is over or left. After a race, Calculate_Results turns
 * car_info into points, the Add_ functions put them on the drivers as pending points, an Update_
 * function moves those into league_points, and the sorts set places from the result, so the order
 * of these calls matters. Division 0 is the top one and place 0 the best in it, while race places
 * count from 1.
 */
#include "game/racetype.h"
#include "engine/system/mem.h"
#include "game/frontend/name.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/main.h"
#include "game/results/results.h"
#include "game/stats/stats.h"

#include <cstring>

// Menu track to level number, in the order of track_names: index 6, Ultimate Vuvovivadoz, is level
// 4.
const i32 track_lookup[NUM_TRACKS] = {1, 2, 7, 5, 3, 6, 4, 10, 8, 9, 11};
const char* const track_names[NUM_TRACKS] = {
    "Pine Hills Raceway", "Chalk Canyon", "S.C.A. Motorplex",     "Caprio County Raceway",
    "Black Sail Valley",  "Liberty City", "Ultimate Vuvovivadoz", "Red Pike Arena",
    "The Colosseum",      "The Pit",      "Death Bowl",
};

i32 race_type = RACE_TYPE_PRACTICE;
i32 race_mode = RACE_MODE_WRECKING_RACING;
i32 race_track = 0;
i32 race_car = CAR_CLASS_ROOKIE;
i32 num_cars = 20;
i32 num_players = 1;
i32 num_player_cars = 0;
i32 num_current_players = 1;
i32 current_player = 0;
i32 current_player_car = 0;
i32 current_level = LEVEL_FRONT_END;
i32 current_season = 0;
i32 current_race = 0;
i32 num_races = 1;
i32 demo_mode = 0;
i32 playable_tracks = 4;
i32 playable_bowls = 1;
i32 quick_racetype_offset = 0;
i32 sound_volume = 4090;
i32 recorded_pad_type = 0;
i32 yes_quit = 0;
// Indexed by grid slot; the value is the car that stands there.
u8 car_order[MAX_CARS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

League_Driver champ_info[MAX_CARS];

// A championship grid stands in league order: the last of Division 4 on the start strip (slot
// 0), the leader of Division 1 last (slot 19). A table whose divisions and places do not give
// every slot once (a damaged save) keeps the plain order, as every other race type has.
void Order_Cars() {
    // The plain order goes in first, so the early returns below leave a usable grid.
    for (i32 i = 0; i < MAX_CARS; i++)
        car_order[i] = (u8)i;
    if (race_type != RACE_TYPE_CHAMPIONSHIP) return;
    u8 order[MAX_CARS];
    u32 taken = 0;
    for (i32 i = 0; i < MAX_CARS; i++) {
        // Division 3, place 4 gives 19 - 19 = 0; division 0, place 0 gives 19.
        i32 slot = 19 - (champ_info[i].division * 5 + champ_info[i].place);
        // The range is tested before the shift, as shifting by a negative or too large count is
        // undefined. Twenty distinct slots within 0..19 mean none is left unset.
        if (slot < 0 || slot >= MAX_CARS || (taken >> slot & 1)) return;
        taken |= 1u << slot;
        order[slot] = (u8)i;
    }
    for (i32 i = 0; i < MAX_CARS; i++)
        car_order[i] = order[i];
}

// Rows are picked by current_season, columns by current_race. The fifth column is reached only by
// the wrecking leagues, since stock car leagues run 4 races.
const i32 seasons[DIVISIONS][SEASON_RACES] = {
    {LEVEL_PINE_HILLS, LEVEL_CHALK_CANYON, LEVEL_CAPRIO_COUNTY, LEVEL_SCA_MOTORPLEX,
     LEVEL_RED_PIKE_ARENA},
    {LEVEL_CHALK_CANYON, LEVEL_CAPRIO_COUNTY, LEVEL_SCA_MOTORPLEX, LEVEL_BLACK_SAIL_VALLEY,
     LEVEL_COLOSSEUM},
    {LEVEL_PINE_HILLS, LEVEL_SCA_MOTORPLEX, LEVEL_BLACK_SAIL_VALLEY, LEVEL_LIBERTY_CITY,
     LEVEL_THE_PIT},
    {LEVEL_CHALK_CANYON, LEVEL_LIBERTY_CITY, LEVEL_BLACK_SAIL_VALLEY, LEVEL_ULTIMATE_VUVOVIVADOZ,
     LEVEL_DEATH_BOWL},
};
const u16 driver_aggression[MAX_CARS] = {0,  100, 70, 100, 80, 50, 0,  90, 90, 20,
                                         80, 60,  40, 50,  70, 30, 90, 60, 80, 80};
const u16 stock_car_points[MAX_CARS] = {100, 75, 50, 40, 35, 30, 25, 20, 15, 10,
                                        9,   8,  7,  6,  5,  4,  3,  2,  1,  0};
// The places after third are zero through the short initialiser.
const u16 wrecking_finish_bonus[MAX_CARS] = {50, 25, 10};
const char* const computer_driver_names[MAX_CARS - 1] = {
    "The Master",     "The Trashman",  "The Skum",    "The Pro",      "The Goddess",
    "Learner Driver", "Psycho",        "The Chief",   "The Optician", "The General",
    "Heavy Metal H.", "Barmy Army",    "Pyromaniac",  "The Beast",    "Passion Wagon",
    "The Undertaker", "Suicide Squad", "The Bouncer", "Rivit",
};
// From the bottom of the league up: driver 0 starts last in the lowest division, driver 7 leads
// the top one.
const u8 initial_league_order[MAX_CARS] = {0,  6, 15, 12, 9, 17, 5, 18, 13, 19,
                                           11, 2, 8,  14, 4, 10, 1, 16, 3,  7};

constexpr i32 MAX_RACE_POINTS = 999;

void Init_League_Info() {
    std::memset(champ_info, 0, sizeof champ_info);
    for (i32 k = 0; k < MAX_CARS; k++) {
        League_Driver& d = champ_info[initial_league_order[k]];
        // With five drivers to a division, k = 0 gives division 3, place 4, and k = 19 gives
        // division 0, place 0.
        d.division = (u16)(3 - k / DIVISION_DRIVERS);
        d.place = (u16)(4 - k % DIVISION_DRIVERS);
        d.league_points = 0;
    }
}

void Init_MultiLeague_Info() {
    std::memset(champ_info, 0, sizeof champ_info);
    for (i32 k = 0; k < MAX_CARS; k++) {
        League_Driver& d = champ_info[initial_league_order[k]];
        d.division = 0;
        d.place = (u16)(19 - k);
    }
}

// A name into a league driver's field, cut to fit and zero-filled.
static void Set_Driver_Name(League_Driver& d, const char* name, size_t limit) {
    std::memset(d.name, 0, sizeof d.name);
    // The search stops at limit, so a source without a closing zero is not read past its field.
    size_t n = strnlen(name, limit);
    if (n > sizeof d.name - 1) n = sizeof d.name - 1;
    std::memcpy(d.name, name, n);
}

void Setup_Driver_Names() {
    for (i32 i = 0; i < MAX_CARS; i++) {
        // Humans take the first entries. Computer driver i takes name i - 1, so a second human
        // displaces The Master rather than shifting the list. num_players must be at least 1, or
        // entry 0 would index -1.
        if (i < num_players)
            Set_Driver_Name(champ_info[i], player_names[i], PLAYER_NAME_BYTES);
        else
            Set_Driver_Name(champ_info[i], computer_driver_names[i - 1], sizeof champ_info[i].name);
    }
}

static void Start_Championship(i32 races) {
    disable_save_game = 0; // a new league may be saved whatever the last verdict was
    Init_League_Info();
    Start_New_Season_Stats();
    // Names come after Init_League_Info, which zeroes the whole table.
    Setup_Driver_Names();
    num_current_players = 1;
    current_player = 0;
    current_race = 0;
    current_season = 0;
    num_races = races;
    Championship();
}

static void Start_MultiChamp(i32 races) {
    disable_save_game = 0; // a new league may be saved whatever the last verdict was
    Init_MultiLeague_Info();
    Setup_Driver_Names();
    num_current_players = 1;
    current_player = 0;
    current_race = 0;
    current_season = 0;
    num_races = races;
    MultiChamp();
}

void Init_Wrecking_Championship() {
    Start_Championship(5);
}
void Init_StockCar_Championship() {
    Start_Championship(4);
}
void Init_Wrecking_MultiChamp() {
    Start_MultiChamp(5);
}
void Init_StockCar_MultiChamp() {
    Start_MultiChamp(4);
}

// The league driver whose result car i carries: in a multiplayer turn car 0 is the human whose
// turn it is.
static League_Driver& Driver_Of_Car(i32 car) {
    return champ_info[car == 0 ? current_player : car];
}

static void Add_Capped(u16& points, i32 add) {
    i32 p = points + add;
    points = (u16)(p > MAX_RACE_POINTS ? MAX_RACE_POINTS : p);
}

void Calculate_Finish(const u16* table) {
    bool any_finished = false;
    for (i32 i = 0; i < num_cars; i++)
        if (car_info[i].finished) any_finished = true;

    if (any_finished) {
        for (i32 i = 0; i < num_cars; i++) {
            Car_Race_Info& c = car_info[i];
            // When someone finished, cars still out are placed by their race position. Places
            // start at 1, hence the table index place - 1.
            i32 place = c.finish_place != NOT_FINISHED ? c.finish_place : c.race_position;
            Add_Capped(c.points, table[place - 1]);
        }
        return;
    }

    // Nobody finished: an order is invented from the distance covered, and a car still running
    // gets a random bonus and one by its standing in the league.
    i32 score[MAX_CARS];
    for (i32 i = 0; i < num_cars; i++) {
        const Car_Race_Info& c = car_info[i];
        score[i] = c.lap * track_info[current_level].strips_per_lap + c.line_strip;
        if (!car_handling[i].wrecked) {
            const League_Driver& d = Driver_Of_Car(i);
            // The random part is 0..127. The league part runs from 0 for division 3, place 4 to
            // 190 for the top leader; in the single multiplayer table, place 19 also comes to 0.
            score[i] += (Rand() & 127) + ((3 - d.division) * 5 + (4 - d.place)) * 10;
        }
    }
    for (i32 i = 0; i < num_cars; i++) {
        // Rank: one plus the cars ahead; an equal score ranks the higher car index first.
        i32 rank = 1;
        for (i32 j = 0; j < num_cars; j++)
            if (score[j] > score[i] || (score[j] == score[i] && j > i)) rank++;
        // Both fields get the rank, so the Add_ functions copy the invented order like a real one.
        car_info[i].race_position = (u16)rank;
        car_info[i].finish_place = (u16)rank;
        Add_Capped(car_info[i].points, table[rank - 1]);
    }
}

void Calculate_Results() {
    if (race_mode == RACE_MODE_STOCK_CAR) {
        for (i32 i = 0; i < num_cars; i++)
            car_info[i].points = 0;
        Calculate_Finish(stock_car_points);
        return;
    }
    // The computer cars' crash points give way to a formula by division and aggression.
    for (i32 i = 1; i < num_cars; i++) {
        i32 d = Driver_Of_Car(i).division;
        // In division 3 with aggression 100 this is 0 + 5 x (0..16) + 50, so 50 to 130; in
        // division 0 it is 75 + 5 x (0..25) + 50, so 125 to 250.
        i32 p = (3 - d) * 25 + 5 * (Rand() % ((3 - d) * 3 + 17)) + driver_aggression[i] / 2;
        if (p < 0) p = 0;
        if (p > MAX_RACE_POINTS) p = MAX_RACE_POINTS;
        car_info[i].points = (u16)p;
    }
    Calculate_Finish(wrecking_finish_bonus);
}

void Add_Player_Info(i32 first, i32 count) {
    for (i32 k = 0; k < count; k++) {
        League_Driver& d = champ_info[first + k];
        // Assigned, not added: a human drives one turn per race, while Add_Computer_Info sums over
        // the turns.
        d.last_points = d.pending_points = car_info[k].points;
        d.last_rank = car_info[k].race_position;
        d.last_finish = car_info[k].finish_place;
    }
}

void Add_Computer_Info(i32 first) {
    for (i32 i = first; i < MAX_CARS; i++) {
        League_Driver& d = champ_info[i];
        d.last_points = car_info[i].points;
        d.last_rank = car_info[i].race_position;
        d.last_finish = car_info[i].finish_place;
        d.pending_points = (u16)(d.pending_points + car_info[i].points);
    }
}

void Update_League_Info() {
    for (League_Driver& d : champ_info) {
        d.league_points = (u16)(d.league_points + d.pending_points);
        d.pending_points = 0;
    }
}

// Computer drivers race in each human's turn, so their pending sum is averaged; humans keep their
// points. turns must not be 0.
void Update_Multi_League_Info(i32 humans, i32 turns) {
    for (i32 i = 0; i < MAX_CARS; i++) {
        League_Driver& d = champ_info[i];
        if (i < humans) {
            d.league_points = (u16)(d.league_points + d.pending_points);
        } else {
            // The mean over the turns, rounded to a multiple of five.
            i32 points = ((d.pending_points / turns) + 3) / 5 * 5;
            // A pending sum of 100 over 3 turns gives 33, then 36 / 5 x 5 = 35. It replaces
            // last_points so that Sort_RacePos ranks by the mean instead of the last turn.
            d.last_points = (u16)points;
            d.league_points = (u16)(d.league_points + points);
        }
        d.pending_points = 0;
    }
}

// Insertion sort of drivers, highest key first; the key puts the lower driver index first
// between equal values.
static void Sort_Drivers(i32* list, i32 count, u16 League_Driver::*value) {
    i32 key[MAX_CARS];
    // The low five bits hold the index part. With 20 cars and 40 points, driver 3 gets 1280 + 16 =
    // 1296 and driver 7 gets 1292, so driver 3 comes first. Listed indices must be below num_cars,
    // or the index part turns negative.
    for (i32 k = 0; k < count; k++)
        key[k] = (champ_info[list[k]].*value << 5) | (num_cars - 1 - list[k]);
    for (i32 k = 1; k < count; k++) {
        i32 kk = key[k], kl = list[k], j = k - 1;
        for (; j >= 0 && key[j] < kk; j--) {
            key[j + 1] = key[j];
            list[j + 1] = list[j];
        }
        key[j + 1] = kk;
        list[j + 1] = kl;
    }
}

void Sort_RacePos() {
    i32 list[MAX_CARS];
    for (i32 i = 0; i < num_cars; i++)
        list[i] = i;
    // last_rank is overwritten: from here on it is the standing by race points, no longer the
    // track position.
    Sort_Drivers(list, num_cars, &League_Driver::last_points);
    for (i32 r = 0; r < num_cars; r++)
        champ_info[list[r]].last_rank = (u16)(r + 1);
}

void Sort_Division(i32* list, i32 count) {
    Sort_Drivers(list, count, &League_Driver::league_points);
    for (i32 p = 0; p < count; p++)
        champ_info[list[p]].place = (u16)p;
}

void Sort_Leagues() {
    for (i32 division = 0; division < DIVISIONS; division++) {
        // The sort's order depends on the keys alone, so the list is taken in driver order.
        i32 list[MAX_CARS], count = 0;
        for (i32 i = 0; i < MAX_CARS; i++)
            if (champ_info[i].division == division) list[count++] = i;
        Sort_Division(list, count);
    }
}

void Sort_MultiLeague() {
    i32 list[MAX_CARS];
    for (i32 i = 0; i < MAX_CARS; i++)
        list[i] = i;
    Sort_Division(list, MAX_CARS);
}

i32 Check_League_Standing() {
    const League_Driver& human = champ_info[0];
    if (human.place == 0) return human.division == 0 ? STANDING_CHAMPION : STANDING_PROMOTED;
    if (human.place == DIVISION_DRIVERS - 1)
        return human.division == DIVISIONS - 1 ? STANDING_OUT : STANDING_RELEGATED;
    return STANDING_STAYS;
}

static i32 Find_Driver(i32 division, i32 place) {
    for (i32 i = 0; i < MAX_CARS; i++)
        if (champ_info[i].division == division && champ_info[i].place == place) return i;
    return -1;
}

void Promote_And_Relegate() {
    for (i32 k = 0; k < DIVISIONS - 1; k++) {
        i32 down = Find_Driver(k, DIVISION_DRIVERS - 1), up = Find_Driver(k + 1, 0);
        if (down < 0 || up < 0) continue;
        champ_info[down].division = (u16)(k + 1);
        // The two take over each other's places, 0 below and 4 above, so no place is doubled and
        // the next pass does not move the relegated driver again.
        champ_info[down].place = 0;
        champ_info[up].division = (u16)k;
        champ_info[up].place = DIVISION_DRIVERS - 1;
    }
}

void Reset_League_Info() {
    for (League_Driver& d : champ_info)
        d.league_points = 0;
    // With equal zero points the lower index wins, so driver 0 starts the season at place 0 of its
    // division.
    Sort_Leagues();
}

static i32 max_of(i32 a, i32 b) {
    return a > b ? a : b;
}

i32 Do_End_Of_Season_Stuff() {
    switch (Check_League_Standing()) {
    case STANDING_PROMOTED:
        // Computed before current_season rises: promotion in season 0 gives 5 tracks, then 2 bowls
        // from season 1. max_of keeps earlier unlocks after a relegation.
        playable_tracks = max_of(playable_tracks, current_season + 5);
        current_season++;
        playable_bowls = max_of(playable_bowls, current_season + 1);
        break;
    case STANDING_RELEGATED:
        current_season--;
        break;
    case STANDING_CHAMPION:
        return 1;
    case STANDING_OUT:
        return -1;
    default:
        break;
    }
    // Needs the final places, so it runs before Reset_League_Info sorts them anew on zero points.
    Promote_And_Relegate();
    current_race = 0;
    Reset_League_Info();
    Start_Next_Season_Stats();
    return 0;
}

void Championship() {
    for (;;) {
        while (current_race < num_races) {
            current_level = seasons[current_season][current_race];
            Loading_Screen_From_Slab(nullptr);
            Order_Cars();
            // Leaving a race returns before points are booked, with current_race unchanged.
            if (Play_Game()) return;
            Calculate_Results();
            Update_Driver_Stats();
            Update_Track_Stats(current_level - 1);
            Add_Player_Info(0, num_current_players);
            Add_Computer_Info(num_current_players);
            Update_League_Info();
            Sort_RacePos();
            Sort_Leagues();
            current_race++;
            if (current_race < num_races) {
                Init_Results();
                if (!Display_Season_Status()) return;
            }
        }
        Update_Championship_Stats();
        Init_Results();
        if (!End_Of_Season()) return;
        i32 v = Do_End_Of_Season_Stuff();
        if (v < 0) return;
        if (v > 0) Play_Xtro();
    }
}

void MultiChamp() {
    while (current_race < num_races) {
        // The same race is driven once by each human, and computer points pile up over these turns
        // until Update_Multi_League_Info.
        for (current_player = 0; current_player < num_players;
             current_player += num_current_players) {
            current_level = seasons[current_season][current_race];
            Loading_Screen_From_Slab(&champ_info[current_player]);
            Order_Cars();
            if (Play_Game()) return;
            Calculate_Results();
            Add_Player_Info(current_player, num_current_players);
            Add_Computer_Info(num_players);
            // Race_Over is shown between turns; the last turn goes on to the league tables
            // instead.
            if (current_player + num_current_players < num_players) {
                Init_Results();
                if (!Race_Over()) return;
            }
        }
        Update_Multi_League_Info(num_players, num_players / num_current_players);
        Sort_RacePos();
        Sort_MultiLeague();
        current_race++;
        if (current_race < num_races) {
            Init_Results();
            if (!Display_Season_Status()) return;
        }
    }
    // A multiplayer league ends after one season, so no promotion follows.
    Init_Results();
    End_Of_Season();
}
