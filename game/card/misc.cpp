// Every block read from the card is outside input: Check_Card_Record looks at the whole
// record before anything of it is unpacked, so a damaged block changes no global.
#include "game/card/misc.h"
#include "engine/libs/libgtea.h"
#include "engine/padstuff/p_remap.h"
#include "game/card/card.h"
#include "game/frontend/frontend.h"
#include "game/frontend/name.h"
#include "game/handling/info.h"
#include "game/main.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/results/season.h"
#include "game/stats/stats.h"

#include <bit>
#include <cstring>

// put16 and get16 fix the byte order by hand, but the statistics, league table, names, laps and
// pad map are copied with memcpy in the host's order. On a big-endian host the two halves of a
// record would disagree.
static_assert(std::endian::native == std::endian::little, "records are copied as they lie");
// Each block must start where the one before it ends, so a struct that changes size stops the
// build instead of shifting the blocks behind it. By the offsets in the header the statistics take
// 4748 - 48 = 4700 bytes and the league table 5828 - 4748 = 1080.
static_assert(GR_SEASON_STATISTICS + sizeof season_statistics == GR_CHAMP_INFO);
static_assert(GR_CHAMP_INFO + sizeof champ_info == GR_PLAYER_NAMES);
static_assert(GR_PLAYER_NAMES + sizeof player_names == GR_FASTEST_LAPS);
static_assert(GR_FASTEST_LAPS + sizeof fastest_laps == GR_GAME_PADMAP);
static_assert(GR_GAME_PADMAP + sizeof(PadMap) == GAME_RECORD_SIZE);
static_assert(RR_SCRIPT + sizeof Replay_Script == RR_CAR_ORDER);
static_assert(RR_CAR_ORDER + sizeof car_order == REPLAY_RECORD_SIZE);

u8 card_buffer[CARD_BLOCK_SIZE];
u8 results_card_buffer[CARD_BLOCK_SIZE];

// Keeps the low 16 bits, low byte first: -2 is stored as FE FF. A value outside -32768..32767 does
// not survive the trip; 40000 would come back as -25536.
static void put16(u8* p, i32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}

static i32 get16(const u8* p) {
    return (i16)(u16)(p[0] | p[1] << 8);
}

static u16 tag_of(const u8* p) {
    return (u16)(p[0] | p[1] << 8);
}

static u32 get32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

// The 16-bit fields of a game record other than the pad type and method, in record order.
struct Scalar_Field {
    i32 offset;
    i32* global;
};
static const Scalar_Field race_fields[] = {
    {GR_RACE_MODE, &race_mode},
    {GR_RACE_TYPE, &race_type},
    {GR_RACE_CAR, &race_car},
    {GR_RACE_TRACK, &race_track},
    {GR_PLAYABLE_TRACKS, &playable_tracks},
    {GR_PLAYABLE_BOWLS, &playable_bowls},
    {GR_Z_DISTANCE, &Z_DISTANCE},
    {GR_SOUND_VOLUME, &sound_volume},
};
// A new scalar needs an entry here or in race_fields, an offset in the header and a range in
// game_record_fits, since unpacking stores whatever the record holds.
static const Scalar_Field season_fields[] = {
    {GR_QUICK_RACETYPE_OFFSET, &quick_racetype_offset},
    {GR_STATS_RECORDED, &stats_recorded},
    {GR_CURRENT_PLAYER_CAR, &current_player_car},
    {GR_CURRENT_PLAYER, &current_player},
    {GR_NUM_CURRENT_PLAYERS, &num_current_players},
    {GR_CURRENT_RACE, &current_race},
    {GR_CURRENT_SEASON, &current_season},
    {GR_NUM_RACES, &num_races},
    {GR_NUM_PLAYERS, &num_players},
    {GR_NUM_CARS, &num_cars},
    {GR_NUM_PLAYER_CARS, &num_player_cars},
    {GR_CURRENT_RECORDING_SEASON, &current_recording_season},
    {GR_ACTUAL_SEASON_NUMBER, &actual_season_number},
};

// Configurations and leagues share this layout and differ in the tag, which later decides what
// Load_Card_File does with the record. The buffer must have room for GAME_RECORD_SIZE bytes.
void Pack_Game_Data(u8* record, u16 tag) {
    put16(record + GR_TAG, tag);
    for (const Scalar_Field& f : race_fields)
        put16(record + f.offset, *f.global);
    put16(record + GR_PAD_TYPE, padinfo.type);
    put16(record + GR_PAD_OPTION, pad_option);
    for (const Scalar_Field& f : season_fields)
        put16(record + f.offset, *f.global);
    std::memcpy(record + GR_SEASON_STATISTICS, season_statistics, sizeof season_statistics);
    std::memcpy(record + GR_CHAMP_INFO, champ_info, sizeof champ_info);
    std::memcpy(record + GR_PLAYER_NAMES, player_names, sizeof player_names);
    std::memcpy(record + GR_FASTEST_LAPS, fastest_laps, sizeof fastest_laps);
    std::memcpy(record + GR_GAME_PADMAP, &game_padmap, sizeof game_padmap);
}

// Stores the values without a check of its own, so a block from the card has to pass
// Check_Card_Record first. Restore_Results calls it directly on a buffer that Pack_Game_Data
// filled.
void Unpack_Game_Data(const u8* record) {
    for (const Scalar_Field& f : race_fields)
        *f.global = get16(record + f.offset);
    // The control method and key map are for the controller they were saved with.
    Read_Controller();
    // With another controller type, pad_option and game_padmap keep their present values while the
    // rest of the record is still loaded. Setup_Pad comes after both have been replaced.
    if (padinfo.type == get16(record + GR_PAD_TYPE)) {
        pad_option = get16(record + GR_PAD_OPTION);
        std::memcpy(&game_padmap, record + GR_GAME_PADMAP, sizeof game_padmap);
        Setup_Pad(0);
    }
    for (const Scalar_Field& f : season_fields)
        *f.global = get16(record + f.offset);
    std::memcpy(season_statistics, record + GR_SEASON_STATISTICS, sizeof season_statistics);
    std::memcpy(champ_info, record + GR_CHAMP_INFO, sizeof champ_info);
    std::memcpy(player_names, record + GR_PLAYER_NAMES, sizeof player_names);
    std::memcpy(fastest_laps, record + GR_FASTEST_LAPS, sizeof fastest_laps);
}

void Pack_Replay_Data(u8* record) {
    put16(record + RR_TAG, SAVE_TAG_REPLAY);
    put16(record + RR_RACE_CAR, race_car);
    // The end of the script is stored as an offset from its start, because an address would mean
    // nothing in a later run; Play_Card_Replay turns it back with Replay_End_From_Offset.
    u32 end = Replay_End_Offset();
    for (i32 k = 0; k < 4; k++)
        record[RR_SCRIPT_END + k] = (u8)(end >> 8 * k);
    put16(record + RR_RACE_MODE, race_mode);
    put16(record + RR_RACE_TYPE, race_type);
    put16(record + RR_CURRENT_SEASON, current_season);
    put16(record + RR_LEVEL, Replay_Level);
    put16(record + RR_PAD_TYPE, Replay_Padd);
    std::memcpy(record + RR_SCRIPT, Replay_Script, sizeof Replay_Script);
    std::memcpy(record + RR_CAR_ORDER, car_order, sizeof car_order);
}

// ---- Checks of a block from the card ----

static bool in_range(const u8* record, i32 offset, i32 lo, i32 hi) {
    i32 v = get16(record + offset);
    return v >= lo && v <= hi;
}

// A name ends inside its field and holds only what the name grids give: letters, digits,
// space and ! ? - . ,
static bool name_fits(const u8* name, i32 size) {
    for (i32 k = 0; k < size; k++) {
        u8 c = name[k];
        if (c == 0) return true;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == ' ' || c == '!' || c == '?' || c == '-' || c == '.' || c == ',';
        if (!ok) return false;
    }
    // No zero within size bytes: with a size of 4, A B C 0 fits but A B C D is refused, as a
    // string read of it would run into the next field.
    return false;
}

// stride is the distance between elements and size the length of the name in each. The name is
// taken from the first byte of the element, so a struct checked this way must keep its name as its
// first member.
static bool names_fit(const u8* first, i32 count, i32 stride, i32 size) {
    for (i32 k = 0; k < count; k++)
        if (!name_fits(first + k * stride, size)) return false;
    return true;
}

// The values are bits so that game_record_fits can mask out the layouts a race type does not
// allow. A table gets one bit at most, because the three layouts exclude each other.
enum League_Layout {
    LEAGUE_NONE = 0,
    LEAGUE_EMPTY = 1,
    LEAGUE_DIVISIONS = 2,
    LEAGUE_ONE_TABLE = 4
};

// Which layouts the league table of a record has: all zero (no league started), four
// divisions of five, or one table of twenty.
static i32 league_layout(const u8* league) {
    // One bit for each place taken. Twenty drivers set at most one bit each in a mask, so all
    // twenty bits can be set only when no place is held twice.
    u32 divisions = 0, table = 0;
    bool all_zero = true, all_top = true;
    for (i32 i = 0; i < MAX_CARS; i++) {
        const u8* d = league + i * (i32)sizeof(League_Driver);
        // Read as unsigned so that FF FF becomes 65535 and fails the limits below; as -1 it would
        // pass them and give a negative shift.
        i32 division = (u16)get16(d + offsetof(League_Driver, division));
        i32 place = (u16)get16(d + offsetof(League_Driver, place));
        if (division || place) all_zero = false;
        if (division) all_top = false;
        // Division 2, place 3 sets bit 2 * 5 + 3 = 13. A value out of range sets nothing and so
        // leaves a gap in the mask.
        if (division < DIVISIONS && place < DIVISION_DRIVERS)
            divisions |= 1u << (division * DIVISION_DRIVERS + place);
        if (place < MAX_CARS) table |= 1u << place;
    }
    i32 layouts = LEAGUE_NONE;
    if (all_zero) layouts |= LEAGUE_EMPTY;
    if (divisions == 0xFFFFF) layouts |= LEAGUE_DIVISIONS;
    if (all_top && table == 0xFFFFF) layouts |= LEAGUE_ONE_TABLE;
    return layouts;
}

static bool league_drivers_fit(const u8* league) {
    for (i32 i = 0; i < MAX_CARS; i++) {
        const u8* d = league + i * (i32)sizeof(League_Driver);
        if (!name_fits(d, sizeof(League_Driver::name))) return false;
        if ((u16)get16(d + offsetof(League_Driver, last_finish)) > NOT_FINISHED) return false;
        if ((u16)get16(d + offsetof(League_Driver, last_rank)) > MAX_CARS) return false;
    }
    return true;
}

static bool stats_fit(const u8* stats) {
    for (i32 s = 0; s < STAT_SEASONS; s++) {
        const u8* season = stats + s * (i32)sizeof(Season_Statistic);
        if (!names_fit(season + offsetof(Season_Statistic, tracks), STAT_TRACKS,
                       sizeof(Track_Statistic), STAT_NAME_BYTES) ||
            !names_fit(season + offsetof(Season_Statistic, drivers), STAT_DRIVERS,
                       sizeof(Driver_Statistic), STAT_NAME_BYTES) ||
            !names_fit(season + offsetof(Season_Statistic, final_table), STAT_DRIVERS,
                       STAT_NAME_BYTES, STAT_NAME_BYTES))
            return false;
    }
    return true;
}

static bool game_record_fits(const u8* r) {
    struct Range {
        i32 offset, lo, hi;
    };
    // Limits are inclusive. The race count, current race and current player are tested after the
    // loop, because one fixed range does not describe them.
    static const Range ranges[] = {
        {GR_RACE_MODE, RACE_MODE_WRECKING_RACING, RACE_MODE_CRUNCHBOWL},
        {GR_RACE_TYPE, RACE_TYPE_PRACTICE, RACE_TYPE_CHAMPIONSHIP},
        {GR_RACE_CAR, CAR_CLASS_ROOKIE, CAR_CLASS_PRO},
        {GR_RACE_TRACK, 0, NUM_TRACKS - 1},
        {GR_PLAYABLE_TRACKS, 4, 7},
        {GR_PLAYABLE_BOWLS, 1, 4},
        {GR_Z_DISTANCE, 12000, 32000},
        {GR_SOUND_VOLUME, 0, 4090},
        {GR_PAD_TYPE, PAD_NONE, PAD_JOYSTICK},
        {GR_PAD_OPTION, 0, 1},
        {GR_QUICK_RACETYPE_OFFSET, 0, 7},
        {GR_STATS_RECORDED, 0, 1},
        {GR_CURRENT_PLAYER_CAR, 0, 0},
        {GR_NUM_CURRENT_PLAYERS, 0, 1}, // 0 in a configuration saved before any season
        {GR_CURRENT_SEASON, 0, DIVISIONS - 1},
        {GR_NUM_PLAYERS, 1, MAX_PLAYERS},
        {GR_NUM_CARS, 1, MAX_CARS},
        {GR_NUM_PLAYER_CARS, 0, 1},
        {GR_CURRENT_RECORDING_SEASON, 0, STAT_SEASONS - 1},
        {GR_ACTUAL_SEASON_NUMBER, 0, 0x7FFF},
    };
    for (const Range& f : ranges)
        if (!in_range(r, f.offset, f.lo, f.hi)) return false;

    // Races per season: 1 before any season, else 4 or 5; a save between the turns of a
    // multiplayer round stores the turn after the last human.
    i32 races = get16(r + GR_NUM_RACES);
    if (races != 1 && races != 4 && races != 5) return false;
    if (!in_range(r, GR_CURRENT_RACE, 0, races)) return false;
    // The upper limit is itself allowed: with three players the stored turn may be 0 to 3. The
    // number of players has already passed its own range in the loop, so it can serve as a limit.
    if (!in_range(r, GR_CURRENT_PLAYER, 0, get16(r + GR_NUM_PLAYERS))) return false;

    i32 layouts = league_layout(r + GR_CHAMP_INFO);
    if (tag_of(r) == SAVE_TAG_LEAGUE) {
        // A season resumes from it, and races all twenty cars: with fewer, the league order
        // would put others on the grid than the cars the race sets off.
        if (get16(r + GR_NUM_CURRENT_PLAYERS) != 1) return false;
        if (get16(r + GR_NUM_CARS) != MAX_CARS) return false;
        i32 type = get16(r + GR_RACE_TYPE);
        // An all-zero table in a championship gives LEAGUE_EMPTY & LEAGUE_DIVISIONS, which is 0,
        // and is refused below. Configurations are not masked, so any of the three layouts will do
        // for them.
        if (type == RACE_TYPE_CHAMPIONSHIP) layouts &= LEAGUE_DIVISIONS;
        if (type == RACE_TYPE_MULTIPLAYER) layouts &= LEAGUE_ONE_TABLE;
    }
    if (layouts == LEAGUE_NONE) return false;

    return league_drivers_fit(r + GR_CHAMP_INFO) && stats_fit(r + GR_SEASON_STATISTICS) &&
           names_fit(r + GR_PLAYER_NAMES, MAX_PLAYERS, PLAYER_NAME_BYTES, PLAYER_NAME_BYTES) &&
           names_fit(r + GR_FASTEST_LAPS, LAP_CIRCUITS * LAP_RECORDS, sizeof(Lap_Record),
                     LAP_NAME_BYTES);
}

static bool replay_record_fits(const u8* r) {
    if (!in_range(r, RR_RACE_CAR, CAR_CLASS_ROOKIE, CAR_CLASS_PRO) ||
        !in_range(r, RR_RACE_MODE, RACE_MODE_WRECKING_RACING, RACE_MODE_CRUNCHBOWL) ||
        !in_range(r, RR_RACE_TYPE, RACE_TYPE_PRACTICE, RACE_TYPE_CHAMPIONSHIP) ||
        !in_range(r, RR_CURRENT_SEASON, 0, DIVISIONS - 1) ||
        !in_range(r, RR_LEVEL, LEVEL_PINE_HILLS, LEVEL_DEATH_BOWL) ||
        !in_range(r, RR_PAD_TYPE, PAD_NONE, PAD_JOYSTICK))
        return false;
    u32 end = get32(r + RR_SCRIPT_END);
    // An end equal to the size of the script area is allowed, but an odd offset such as 7 is
    // refused.
    if (end % 2 || end > sizeof Replay_Script) return false;
    // Works like the masks in league_layout: a repeated car or an entry of 20 or more leaves a bit
    // unset.
    u32 cars = 0;
    for (i32 k = 0; k < MAX_CARS; k++)
        if (r[RR_CAR_ORDER + k] < MAX_CARS) cars |= 1u << r[RR_CAR_ORDER + k];
    return cars == 0xFFFFF;
}

i32 Check_Card_Record(const u8* block) {
    switch (tag_of(block)) {
    case SAVE_TAG_CONFIG:
    // Load_First_Config puts this tag into the buffer itself and then calls Load_Card_File, which
    // checks the record again, so it must be accepted here.
    case SAVE_TAG_START_CONFIG:
    case SAVE_TAG_LEAGUE:
        return game_record_fits(block);
    case SAVE_TAG_REPLAY:
        return replay_record_fits(block);
    default:
        return 0;
    }
}

// ---- Saves and loads ----

i32 Save_Config() {
    Pack_Game_Data(card_buffer, SAVE_TAG_CONFIG);
    return LoadSave(CARD_PAGE_SAVE_CONFIG, card_buffer);
}

i32 Save_League() {
    Pack_Game_Data(card_buffer, SAVE_TAG_LEAGUE);
    LoadSave(CARD_PAGE_SAVE_GAME, card_buffer);
    return 0;
}

i32 Save_Replay() {
    Pack_Replay_Data(card_buffer);
    LoadSave(CARD_PAGE_SAVE_REPLAY, card_buffer);
    return 0;
}

int CardManager() {
    LoadSave(CARD_PAGE_LOAD, card_buffer);
    return 0;
}

i32 Load_Card_File() {
    if (!Check_Card_Record(card_buffer)) return 0;
    switch (tag_of(card_buffer)) {
    case SAVE_TAG_CONFIG:
        Unpack_Game_Data(card_buffer);
        Rotate_Slab_Off(nullptr);
        break;
    case SAVE_TAG_START_CONFIG:
        // At start-up no slab is on screen yet.
        Unpack_Game_Data(card_buffer);
        break;
    case SAVE_TAG_REPLAY:
        Rotate_Slab_Off(nullptr);
        Loading_Screen_From_Slab(nullptr);
        Play_Card_Replay();
        Loading_Screen_To_Slab();
        break;
    case SAVE_TAG_LEAGUE:
        Unpack_Game_Data(card_buffer);
        // A verdict of an earlier season does not refuse the saves of the loaded one.
        disable_save_game = 0;
        Call_Loaded_Game();
        break;
    default:
        break;
    }
    return 1;
}

void Load_First_Config() {
    i32 slot = FirstSavedGame();
    if (slot < 0) return;
    // One byte longer than the field and zero-filled, so the copy is terminated even when the
    // saved name fills its field.
    char name[sizeof card_data.slots[0].gamename + 1] = {};
    std::memcpy(name, card_data.slots[slot].gamename, sizeof card_data.slots[slot].gamename);
    if (!LoadCardFile(name, 0, card_buffer)) return;
    // Another block of the same name may have come back.
    if (tag_of(card_buffer) != SAVE_TAG_CONFIG || !Check_Card_Record(card_buffer)) return;
    // A configuration saved with the joystick can only match a joystick that is set up.
    if (get16(card_buffer + GR_PAD_OPTION) == 1 && get16(card_buffer + GR_PAD_TYPE) == PAD_JOYSTICK)
        Setup_Joystick();
    // With this tag Load_Card_File takes the configuration without a call to Rotate_Slab_Off. The
    // old tag was tested before it is replaced, so a league or replay is not taken for a
    // configuration.
    put16(card_buffer + GR_TAG, SAVE_TAG_START_CONFIG);
    Load_Card_File();
}

i32 Play_Card_Replay() {
    // These four are put back after the replay. current_season, current_level, car_order and the
    // replay globals are not restored here.
    i32 kept_mode = race_mode, kept_type = race_type, kept_car = race_car, kept_cars = num_cars;
    const u8* r = card_buffer;
    race_car = get16(r + RR_RACE_CAR);
    race_mode = get16(r + RR_RACE_MODE);
    race_type = get16(r + RR_RACE_TYPE);
    current_season = get16(r + RR_CURRENT_SEASON);
    Replay_End_From_Offset(get32(r + RR_SCRIPT_END));
    Replay_Level = current_level = get16(r + RR_LEVEL);
    Replay_Padd = get16(r + RR_PAD_TYPE);
    // A replayed race always has twenty cars.
    num_cars = MAX_CARS;
    std::memcpy(Replay_Script, r + RR_SCRIPT, sizeof Replay_Script);
    std::memcpy(car_order, r + RR_CAR_ORDER, sizeof car_order);
    i32 result = View_Frontend_Replay();
    race_mode = kept_mode;
    race_type = kept_type;
    race_car = kept_car;
    num_cars = kept_cars;
    return result;
}

void Duplicate_Results() {
    Pack_Game_Data(results_card_buffer, SAVE_TAG_LEAGUE);
}

// Goes the same way as a load: the controller is read again, the pad settings return only if its
// type still matches, and scalars come back from 16 bits. Duplicate_Results must have run first,
// or the buffer holds no record.
void Restore_Results() {
    Unpack_Game_Data(results_card_buffer);
}
