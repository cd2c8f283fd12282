// make_seeds DATA SEEDS: writes a seed corpus for every fuzz harness into SEEDS/<harness>/, made
// from the sample data (the generator's files, and the movies and music tracks in DATA), so a
// bounded run starts from inputs that pass the first header checks.
#include "tests/game/follow/track_fixture.h"
#include "tests/game/graphics/scene_fixture.h"
#include "fuzz/replay_input.h"
#include "engine/cardsrc/card.h"
#include "game/card/misc.h"
#include "game/frontend/name.h"
#include "game/racetype.h"
#include "game/stats/stats.h"
#include "tools/drive_pad.h"
#include "tools/race_start.h"
#include "tools/mkdata/archive.h"
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/car_models.h"
#include "tools/mkdata/lzss.h"
#include "tools/mkdata/media_files.h"
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/shape_fixtures.h"
#include "tools/mkdata/sound_bank.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<Archive_File> files;
fs::path seeds;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_seeds: %s\n", what.c_str());
    std::exit(1);
}

const Bytes& file(const std::string& name) {
    for (const Archive_File& f : files)
        if (f.name == name) return f.data;
    fail("no sample file " + name);
}

bool has(const std::string& name) {
    for (const Archive_File& f : files)
        if (f.name == name) return true;
    return false;
}

void seed(const std::string& harness, const std::string& name, const Bytes& data) {
    fs::create_directories(seeds / harness);
    std::string error = Write_File((seeds / harness / name).string(), data);
    if (!error.empty()) fail(error);
}

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string folder(int level) {
    return std::string("LEV") + "0123456789ABCDEF"[level];
}

// Level data: every level's LEVEL.DAT as it stands; the track harness's first byte picks the
// level that the file belongs to.
void level_seeds() {
    for (int level = 0; level < 16; level++) {
        std::string name = folder(level) + "\\LEVEL.DAT";
        if (!has(name)) continue;
        seed("fuzz_level_data", folder(level), file(name));
        if (level >= 1 && level <= 11) {
            Bytes input{(uint8_t)(level - 1)};
            Put_Bytes(input, file(name));
            seed("fuzz_track", folder(level), input);
        }
    }
    // A strip list laid over its vertex table, which the set-up once overflowed on.
    Bytes input{(uint8_t)(LEVEL_CAPRIO_COUNTY - 1)};
    Put_Bytes(input, Strips_Over_Vertices_Dat());
    seed("fuzz_track", "strips_over_vertices", input);
}

void sprite_seeds() {
    for (int level = 0; level < 16; level++) {
        std::string name = folder(level) + "\\LEVEL.SPR";
        if (has(name)) seed("fuzz_sprite_info", folder(level), file(name));
    }
}

// The queued loader: a level's files in the order and with the types the game queues them.
void buffer_load_seeds() {
    struct Queued {
        const char* file;
        uint8_t type;
    };
    const Queued queue[] = {{"LEVEL.TX0", 3}, {"LEVEL.CLT", 5}, {"FONT.BNK", 2}, {"LEVEL.DAT", 0}};
    for (int level = 0; level < 16; level++) {
        Bytes input;
        int count = 0;
        for (const Queued& q : queue) {
            std::string name = folder(level) + "\\" + q.file;
            if (!has(name) || file(name).size() > 0xFFFF) continue;
            const Bytes& data = file(name);
            Put_U8(input, q.type);
            Put_U16(input, (uint32_t)data.size());
            Put_Bytes(input, data);
            count++;
        }
        if (count) seed("fuzz_buffer_load", folder(level), input);
    }
}

// An archive of the small sample files, in the harness's even form: the directory's first
// 1024 bytes (every entry, for up to 42 files), then the file data.
void directory_seeds() {
    std::vector<Archive_File> small;
    for (const Archive_File& f : files)
        if (f.data.size() <= 8192 && small.size() < 40) small.push_back(f);
    Bytes image;
    std::string error = Archive_Build(small, &image);
    if (!error.empty()) fail(error);
    if (image[0] & 1) fail("archive seed starts with an odd byte");
    Bytes input(image.begin(), image.begin() + 1024);
    input.insert(input.end(), image.begin() + ARCHIVE_DIR_BYTES, image.end());
    seed("fuzz_directory", "small", input);
}

// Compressed blocks as the generator encodes them, of sample files cut to the 16 KB block,
// each with a per-call limit of its own.
void decompress_seeds() {
    const char* names[] = {"LEV0\\LEVEL.DAT", "LEV5\\LEVEL.DAT", "LEV0\\LEVEL.CLT",
                           "LEV5\\LEVEL.TX0", "LEV0\\FONT.BNK"};
    uint16_t limit = 256;
    int n = 0;
    for (const char* name : names) {
        Bytes data = file(name);
        if (data.size() > 16000) data.resize(16000);
        Bytes input;
        Put_U16(input, limit);
        Put_Bytes(input, Lzss_Encode(data));
        seed("fuzz_decompress", "block" + std::to_string(n++), input);
        limit = (uint16_t)(limit * 4);
    }
}

void sound_seeds() {
    const Bytes bank = Mkdata_Sound_Bank();
    seed("fuzz_sound_bank", "BANK1.SBK", bank);
    // Fewer samples than descriptors: the rest are past the count.
    Bytes fewer = bank;
    fewer[12] = 3;
    seed("fuzz_sound_bank", "fewer.SBK", fewer);
    seed("fuzz_sound_bank", "empty.SBK", Bytes(bank.begin(), bank.begin() + 16 + 28 * 64));
}

// A card written by the card code: a configuration, a replay and a league, the replay then
// deleted so that the listing has a gap.
void card_seeds() {
    char temp[] = "/tmp/make_seeds.XXXXXX";
    if (!mkdtemp(temp)) fail("cannot make a folder");
    fs::path previous = fs::current_path();
    fs::current_path(temp);
    InitCardSystem();
    const uint16_t tags[] = {0x2020, 0x1010, 0x3030};
    const char* names[] = {"REPLAY", "CONFIG", "LEAGUE"};
    const Bytes& body = file("LEV5\\LEVEL.DAT");
    for (int i = 0; i < 3; i++) {
        u8 block[CARD_BLOCK_SIZE];
        std::memcpy(block, body.data() + i * 100, sizeof block);
        block[0] = (u8)tags[i];
        block[1] = (u8)(tags[i] >> 8);
        if (!SaveCardFile((char*)names[i], 0, block)) fail("cannot save on the seed card");
    }
    DeleteFileMC((char*)"REPLAY", 0);
    CloseCardSystem();
    Bytes card = read_file("SaveGames");
    fs::current_path(previous);
    fs::remove_all(temp);
    seed("fuzz_card", "written", card);
}

// Shapes: the fixtures of every face family and the car models, raw (first byte 0) and as a
// few patches of the fixture (first byte 8).
void shape_seeds() {
    seed("fuzz_shape", "every_face_type", [] {
        Bytes input{0};
        Put_Bytes(input, Fixture_Bytes(Fixture_Every_Face_Type()));
        return input;
    }());
    const std::pair<const char*, Shape_Desc> shapes[] = {
        {"sprites", Fixture_Sprites()},
        {"sub_triangle", Fixture_Sub_Triangle()},
        {"sub_quad", Fixture_Sub_Quad()},
        {"grid", Fixture_Textured_Grid(4, 3, 1000)},
        {"car_low", Mk_Car_Model(MK_CAR_LOW, 0, 1)},
        {"car_high", Mk_Car_Model(MK_CAR_HIGH, 0, 1)},
    };
    for (const auto& [name, shape] : shapes) {
        Bytes input{3};
        Put_Bytes(input, Fixture_Bytes(shape));
        seed("fuzz_shape", name, input);
    }
    seed("fuzz_shape", "patched", Bytes{8, 24, 0, 0xFF, 50, 0, 0x2B, 200, 1, 7});
}

// Text as the game prints it: attribute codes, numbers and names.
void print_seeds() {
    const char* texts[] = {
        "%R%JL%T/PLAYER",
        "%F2%JC%C255,40,0%A100,20,0LAP %V1/%V2",
        "%A-40,200,500%D320,200,0%SP30%SS20%T+RACE OVER",
        "%JR%H7%% %Z PDONE%T-",
        "NAME\0%F1%T=%C0,0,255BEST %V9",
    };
    int n = 0;
    for (const char* text : texts) {
        size_t length = std::strlen(text);
        if (n == 4) length += 1 + std::strlen(text + length + 1);
        seed("fuzz_print", "text" + std::to_string(n++),
             Bytes((const uint8_t*)text, (const uint8_t*)text + length));
    }
}

// The movies as the generator wrote them into the data folder, and short music tracks of both
// kinds the generator writes (the data's own tracks are long for seeds).
void media_seeds(const fs::path& data) {
    for (const char* name : {"INTRO.AVI", "OUTRO.AVI"})
        seed("fuzz_media", name, read_file(data / name));
    const struct {
        const char* name;
        int track;
    } tracks[] = {{"track02.ogg", 2}, {"track09.flac", 9}};
    for (const auto& t : tracks) {
        const fs::path at =
            fs::temp_directory_path() / ("arena_seed_" + std::to_string(getpid()) + t.name);
        const std::string error = Mkdata_Write_Track(at.string(), t.track, 2.0);
        if (!error.empty()) fail(error);
        seed("fuzz_media", t.name, read_file(at));
        fs::remove(at);
    }
}

// The two full-screen pictures.
void picture_seeds() {
    for (const char* name : {"LEV0\\COPYRIGH.BMP", "LEV0\\LOADING.BMP"})
        seed("fuzz_bmp", std::string(name + 5), file(name));
}

// The save-record harness packs its own records: a first byte picks one of them unpatched
// (1 league, 2 configuration, 3 replay), or takes the input as the block (0).
void save_record_seeds() {
    for (uint8_t pick : {0, 1, 2, 3})
        seed("fuzz_save_record", "pick" + std::to_string(pick), Bytes{pick, 0, 0, 0});
}

// The file manager's harness: its own card unpatched (odd first byte), and the card written
// by the card code laid over an empty card (even).
void card_page_seeds() {
    seed("fuzz_card_page", "own", Bytes{1});
    Bytes input{0};
    Put_Bytes(input, read_file(seeds / "fuzz_card" / "written"));
    seed("fuzz_card_page", "written", input);
}

// Sky pieces: a generated piece unpatched (first byte bit 3), on either buffer.
void sky_seeds() {
    for (uint8_t first : {8, 12})
        seed("fuzz_sky", "piece" + std::to_string(first), Bytes{first});
}

// Scenery slot 0: six blocks of two squares each, compressed for the circuits (first byte 0
// to 2) and plain for the bowls (3 to 5), as the harness loads them round its ring.
void scenery_seeds() {
    for (uint8_t k = 0; k < 6; k++) {
        std::vector<Bytes> blocks;
        for (int b = 0; b < 6; b++)
            blocks.push_back(Fixture_Block({{b * 400, 0, 1500, 100}, {-b * 300, 50, 2500, 150}}));
        Bytes input{k};
        const Bytes slot0 = Fixture_Slot0(blocks, k >= 3);
        input.insert(input.end(), slot0.begin(), slot0.end());
        seed("fuzz_scenery", "ring" + std::to_string(k), input);
    }
}

// The records of the whole-game harnesses, packed by the game: configurations, leagues between
// two races (a championship, one before its last race, a multiplayer season), replays of real
// races driven with the keys on the sample data (a circuit, a bowl), and a card the game wrote
// holding one of each. A record the game would refuse to load fails the seeding.
Drive_Pad seed_pad;
i32 seed_ticks = 0;

void seed_race_tick() {
    if (Race_On <= 0 && ++seed_ticks >= 300) quit_flag = 1;
}

void seed_race_frame() {
    Drive_Pad_Frame(&seed_pad);
}

Bytes packed_record(const u8* block, i32 size) {
    if (!Check_Card_Record(block)) fail("the game's own record is refused");
    return Bytes(block, block + size);
}

void game_record_seeds(const fs::path& data) {
    Race_Place place;
    std::string error = Race_Start((data / "DIRINFO").string(), &place);
    if (!error.empty()) fail(error);
    static u8 config[CARD_BLOCK_SIZE], league[CARD_BLOCK_SIZE], replay[CARD_BLOCK_SIZE];

    Pack_Game_Data(config, SAVE_TAG_CONFIG);
    seed("fuzz_config_record", "defaults", packed_record(config, GAME_RECORD_SIZE));
    race_mode = RACE_MODE_STOCK_CAR;
    race_type = RACE_TYPE_TIME_TRIALS;
    quick_racetype_offset = 5;
    race_car = CAR_CLASS_PRO;
    race_track = 2;
    Z_DISTANCE = 20000;
    sound_volume = 2000;
    Pack_Game_Data(config, SAVE_TAG_CONFIG);
    seed("fuzz_config_record", "time_trials", packed_record(config, GAME_RECORD_SIZE));

    race_mode = RACE_MODE_WRECKING_RACING;
    race_type = RACE_TYPE_CHAMPIONSHIP;
    num_players = num_current_players = 1;
    current_player = 0;
    std::strcpy(player_names[0], "Ann");
    Init_League_Info();
    Setup_Driver_Names();
    Start_New_Season_Stats();
    num_races = 5;
    current_race = 2;
    current_season = 0;
    Pack_Game_Data(league, SAVE_TAG_LEAGUE);
    seed("fuzz_league_record", "championship", packed_record(league, GAME_RECORD_SIZE));
    current_race = 4;
    Pack_Game_Data(league, SAVE_TAG_LEAGUE);
    seed("fuzz_league_record", "last_race", packed_record(league, GAME_RECORD_SIZE));
    race_mode = RACE_MODE_STOCK_CAR;
    race_type = RACE_TYPE_MULTIPLAYER;
    num_players = 3;
    std::strcpy(player_names[1], "Bob");
    std::strcpy(player_names[2], "Cy");
    Init_MultiLeague_Info();
    Setup_Driver_Names();
    num_races = 4;
    current_race = 1;
    Pack_Game_Data(league, SAVE_TAG_LEAGUE);
    seed("fuzz_league_record", "multiplayer", packed_record(league, GAME_RECORD_SIZE));

    for (i32 level : {LEVEL_CHALK_CANYON, LEVEL_COLOSSEUM}) {
        Race_Setup(level, 0, 0);
        seed_pad = Drive_Pad{};
        seed_ticks = 0;
        race_tick_probe = seed_race_tick;
        race_frame_probe = seed_race_frame;
        Play_Game();
        Drive_Pad_Release(&seed_pad);
        Race_Done();
        Pack_Replay_Data(replay);
        seed("fuzz_replay_record", "level" + std::to_string(level),
             Replay_Input(packed_record(replay, REPLAY_RECORD_SIZE).data()));
    }

    // The card of the scratch folder, written by the card code.
    const std::pair<const char*, u8*> saves[] = {
        {"CONFIG", config}, {"LEAGUE", league}, {"REPLAY", replay}};
    for (const auto& [name, block] : saves)
        if (!SaveCardFile((char*)name, 0, block)) fail("cannot save on the seed card");
    seed("fuzz_card_image", "three_saves", read_file(fs::path(place.folder) / "SaveGames"));
    Race_Stop(place);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds DATA SEEDS\n");
        return 2;
    }
    seeds = fs::absolute(argv[2]);
    fs::remove_all(seeds);
    Manifest manifest;
    std::string error = Boot_Set(&files, &manifest);
    if (error.empty()) error = Race_Levels(&files, &manifest);
    if (!error.empty()) fail(error);
    level_seeds();
    sprite_seeds();
    buffer_load_seeds();
    directory_seeds();
    decompress_seeds();
    sound_seeds();
    card_seeds();
    shape_seeds();
    print_seeds();
    media_seeds(fs::absolute(argv[1]));
    picture_seeds();
    save_record_seeds();
    card_page_seeds();
    sky_seeds();
    scenery_seeds();
    game_record_seeds(fs::absolute(argv[1]));
    return 0;
}
