/*
 * Plays an endless slide show of portraits with their name pictures until the player leaves it.
 * Launch_Secret wraps the visit: Init_Secret loads the graphics and builds the quads, Secret runs
 * the frames and rebuilds the front end, and the calling page is then set up again. Each picture
 * has one quad per display buffer; a frame moves only the current buffer's quads and takes their
 * places from secret_offset, so the buffers cannot drift apart.
 */
#include "game/secret/secret.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "game/frontend/frontend.h"
#include "game/initcode/init.h"
#include "game/main.h"
#include "game/racetype.h"

const char* const secret_face_names[SECRET_FACES] = {
    "FACE00", "FACE01", "FACE02", "FACE03", "FACE04", "FACE05", "FACE06", "FACE07",
    "FACE08", "FACE09", "FACE10", "FACE11", "FACE12", "FACE13", "FACE14", "FACE15",
};
const char* const secret_name_names[SECRET_FACES] = {
    "NAME00", "NAME01", "NAME02", "NAME03", "NAME04", "NAME05", "NAME06", "NAME07",
    "NAME08", "NAME09", "NAME10", "NAME11", "NAME12", "NAME13", "NAME14", "NAME15",
};
i32 secret_offset = 0;
i32 secret_face = 0;
PrimFT4 secret_quads[2][SECRET_QUADS];

static Sprite secret_sprites[SECRET_QUADS];
static FileInfo fi_secret_sprites;

// Portrait and name picture of the face shown, at their starting points, in both buffers.
static void Build_Face() {
    // These starting points equal what Secret computes at offset 0: 320 - 0 and 0 - 140.
    secret_sprites[SECRET_PORTRAIT] = Page_Sprite(320, 120);
    secret_sprites[SECRET_NAME] = Page_Sprite(-140, 90);
    for (i32 b = 0; b < 2; b++) {
        Setup_Sprite(&secret_quads[b][SECRET_PORTRAIT], secret_face_names[secret_face],
                     &secret_sprites[SECRET_PORTRAIT]);
        Setup_Sprite(&secret_quads[b][SECRET_NAME], secret_name_names[secret_face],
                     &secret_sprites[SECRET_NAME]);
    }
}

void Init_Secret() {
    // The heap is started afresh, so what the front end had on it is lost; this is why Secret has
    // to end with Init_Front_End.
    TRX_InitHeap(heap_buffer, HEAP_BUFFER_SIZE);
    Allocate_OT(1024);
    current_level = LEVEL_SECRET;
    Load_Graphics();
    Load_Level_Data();
    Add_Buffer_Load("LEVC\\LEVEL.SPR", &fi_secret_sprites, FILE_TYPE_RAW);
    Buffer_Load(level_data_buffer, nullptr, LEVEL_DATA_BUFFER_SIZE);
    Init_Level_Data();
    Init_Graphics();
    // Must follow Buffer_Load, which brings in the sprite file, and precede Build_Face and the
    // backdrop, which look their pictures up by name.
    Load_Sprite_Info((i32*)fi_secret_sprites.ptr, (i32)fi_secret_sprites.length, "LEVC\\LEVEL.SPR");

    secret_offset = 0;
    secret_face = 0;
    Build_Face();
    secret_sprites[SECRET_BACKD1] = Page_Sprite(0, 0);
    secret_sprites[SECRET_BACKD2] = Page_Sprite(256, 0);
    static const char* const halves[2] = {"BACKD1", "BACKD2"};
    for (i32 b = 0; b < 2; b++)
        for (i32 h = 0; h < 2; h++) {
            PrimFT4& q = secret_quads[b][SECRET_BACKD1 + h];
            Setup_Sprite(&q, halves[h], &secret_sprites[SECRET_BACKD1 + h]);
            // One unit wider on the right, so that the halves meet without a gap.
            q.x1 = (i16)(q.x1 + 1);
            q.x3 = (i16)(q.x3 + 1);
        }
}

// Moves a quad's left edge to design x, keeping its width.
static void Place_Left_Edge(PrimFT4& q, i32 x) {
    // The width is measured before the left edge moves, and in screen units, so only x is scaled.
    // Corners 0 and 2 are the left side, 1 and 3 the right.
    i16 w = (i16)(q.x1 - q.x0);
    q.x0 = q.x2 = (i16)(SCREEN_SCALE * x);
    q.x1 = q.x3 = (i16)(q.x0 + w);
}

void Secret() {
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        // Offset 500 is still drawn before the next face comes, so a face runs through 0, 2, ...
        // 500, which is 251 frames; the first gets 250, as it starts at 2.
        if (secret_offset >= SECRET_SLIDE) {
            secret_face = secret_face == SECRET_FACES - 1 ? 0 : secret_face + 1;
            Build_Face();
            secret_offset = 0;
        } else {
            secret_offset += 2;
        }
        PrimFT4* q = secret_quads[buffer_num];
        Place_Left_Edge(q[SECRET_PORTRAIT], 320 - secret_offset);
        Place_Left_Edge(q[SECRET_NAME], secret_offset - 140);
        if ((padinfo.dirnew & PAD_CROSS) || padinfo.type != PAD_KEYBOARD) break;
        // The backdrop is linked at depth 2 and the pictures at depth 1, so the pictures are drawn
        // over it.
        Link_Prim(cdb->ot, otsize, 2, &q[SECRET_BACKD1]);
        Link_Prim(cdb->ot, otsize, 2, &q[SECRET_BACKD2]);
        Link_Prim(cdb->ot, otsize, 1, &q[SECRET_PORTRAIT]);
        Link_Prim(cdb->ot, otsize, 1, &q[SECRET_NAME]);
        Draw_All(1);
    }
    Read_Controller();
    Init_Front_End();
}

void Launch_Secret(void (*page_setup)()) {
    Init_Secret();
    CD_Play(MUSIC_BONUS_1, 1);
    Start_CD_Audio();
    Secret();
    Loading_Screen_To_Slab();
    // Runs after Secret has rebuilt the front end and before the page turns in. A null page_setup
    // is allowed and skipped.
    if (page_setup) page_setup();
    CD_Play(MUSIC_TITLE, 1);
    Rotate_Slab_On(nullptr);
    Start_CD_Audio();
}
