/*
 * Draws the menu pages as flat pictures on a turning slab and runs the loop in which the player
 * picks options on them. The Setup functions take a page's tables of sprites, texts and lines; the
 * Draw functions then project sprites and lines through the slab's transform and link them into
 * the ordering table. Draw_Slab has to come first in a frame, because it installs the transform
 * and light that the others read. Allocate_Title_Prims has to run before sprites are set up, since
 * the packets of both buffers live in title_prims. Option_Run joins keys, page changes and
 * drawing.
 */
#include "game/frontend/frontend.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/font.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "game/sound/soundfx.h"

Object slab_object;
Matrix slab_matrix;
// 4096 units make a full turn, so the slab starts a quarter turn away, where Rotate_Slab_Off also
// leaves it.
SVector slab_angles = {1024, 0, 0, 0};
Vector slab_position = {0, 0, 263, 0};
Vector slab_camera_pos = {0, 0, 0, 0};
Matrix slab_light_matrix = {{{0, -4096, -4096}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}};
Matrix slab_col_matrix = {{{5793, 0, 0}, {0, 5793, 0}, {0, 0, 5793}}, {0, 0, 0}};
Matrix slab_local_light_matrix;
PrimTile slab_background[2];
CVector slab_background_colour = {0, 0, 0, 0};
CVector highlight_colour = {128, 128, 128, 0};
i32 highlight_direction = 0;
// Tilts of the bounce after a page has turned in; they end flat.
const i16 slab_bounce_table[16] = {-87, -120, -82, 0, -41, -56, -38, 0,
                                   -15, -20,  -14, 0, 0,   0,   0,   0x7FFF};
u8* title_prims[2];
Screen_Poly* screen_poly_list;
Screen_Line* screen_line_list;
i32 restart_cd_audio = 0;

// Sprite packets lie at the start of a buffer's block, one per table index, so a table entry keeps
// the same packet from setup to drawing.
static PrimFT4* poly_packet(i32 buffer, i32 i) {
    return (PrimFT4*)(title_prims[buffer] + i * (i32)sizeof(PrimFT4));
}

// Each table line owns 80 bytes, two packets of 40, because it is drawn as two parallel lines.
static PrimLineF2* line_packet(i32 buffer, i32 k, i32 second) {
    return (PrimLineF2*)(title_prims[buffer] + TITLE_PRIMS_LINES + 80 * k + 40 * second);
}

void Setup_Screen_Polys(Screen_Poly* table) {
    screen_poly_list = table;
    // The table ends at the first null sprite or at MAX_SCREEN_POLYS. Both buffers' packets are
    // prepared here, so a changed name or texture shows only after another setup; position and
    // colour are read afresh at each draw.
    for (i32 i = 0; i < MAX_SCREEN_POLYS && table[i].sprite; i++)
        for (i32 b = 0; b < 2; b++) {
            if (table[i].kind == POLY_KEYED)
                Setup_Sprite_T(poly_packet(b, i), table[i].name, table[i].sprite);
            else
                Setup_Sprite(poly_packet(b, i), table[i].name, table[i].sprite);
        }
}

void Setup_Screen_Text(Screen_Text* table) {
    // The reset drops the texts queued before; calling Print_Screen_Text by itself adds a table to
    // them instead.
    Print_Reset();
    Print_Screen_Text(table);
}

void Print_Screen_Text(Screen_Text* table) {
    for (Screen_Text* t = table; t->text; t++) {
        Print_Font(t->font);
        Print_Ink(&t->colour);
        Print_Locate(t->x, t->y, t->z);
        Print(t->slot, t->text);
    }
}

void Setup_Screen_Lines(Screen_Line* table) {
    screen_line_list = table;
}

static void set_vector(Vector& v, i32 x, i32 y) {
    v.vx = x;
    v.vy = y;
    v.vz = PAGE_Z;
}

// Projects four points of the slab plane (centre-relative) through the slab transform: three
// at once, the fourth alone.
static void project4(const i32 (&x)[4], const i32 (&y)[4], i16 (&sx)[4], i16 (&sy)[4]) {
    set_vector(_vr0, x[0], y[0]);
    set_vector(_vr1, x[1], y[1]);
    set_vector(_vr2, x[2], y[2]);
    GTERPT();
    sx[0] = (i16)_sxyz0.vx, sy[0] = (i16)_sxyz0.vy;
    sx[1] = (i16)_sxyz1.vx, sy[1] = (i16)_sxyz1.vy;
    sx[2] = (i16)_sxyz2.vx, sy[2] = (i16)_sxyz2.vy;
    set_vector(_vr0, x[3], y[3]);
    GTERPS();
    sx[3] = (i16)_sxyz0.vx, sy[3] = (i16)_sxyz0.vy;
}

// The shade of a page element of red byte r under the light that the slab transform
// installed: the light's component along the page's outward normal (0, 0, -4096).
static u8 page_shade(i32 r) {
    // Reduces to -m[0][2]. With m[0][2] at -4096, d is 4096 and a red byte of 128 gives 128 * 4096
    // / 4096 = 128, to which the _bcrgb base is added. A page turned away from the light makes rd
    // negative and keeps just that base.
    i32 d = (_lmptr->m[0][2] * -4096) / 4096;
    i32 rd = r * d;
    i32 s = rd < 4096 ? 0 : rd / 4096;
    i32 v = s + _bcrgb;
    return (u8)(v > 255 ? 255 : v);
}

void Draw_Screen_Polys() {
    Screen_Poly* table = screen_poly_list;
    if (!table) return;
    for (i32 i = 0; i < MAX_SCREEN_POLYS && table[i].sprite; i++) {
        const Screen_Poly& e = table[i];
        const Sprite& spr = *e.sprite;
        // A stored size of 0 stands for 256, which a byte cannot hold. One is taken off so that
        // the corners lie on the first and last texel: a width of 0 spans 255.
        i32 w = (spr.tw ? spr.tw : 256) - 1, h = (spr.th ? spr.th : 256) - 1;
        i32 x = spr.x - PAGE_CENTRE_X, y = spr.y - PAGE_CENTRE_Y;
        PrimFT4* q = poly_packet(buffer_num, i);
        i16 sx[4], sy[4];
        project4({x, x + w, x, x + w}, {y, y, y + h, y + h}, sx, sy);
        q->x0 = sx[0], q->y0 = sy[0], q->x1 = sx[1], q->y1 = sy[1];
        q->x2 = sx[2], q->y2 = sy[2], q->x3 = sx[3], q->y3 = sy[3];
        CVector c = {128, 128, 128, 0};
        u8 code = PRIM_FT4;
        switch (e.kind) {
        case POLY_BLEND:
            code = PRIM_FT4 | PRIM_SEMI_TRANS;
            break;
        case POLY_HIGHLIGHT:
            code = PRIM_FT4 | PRIM_SEMI_TRANS;
            c = highlight_colour;
            break;
        case POLY_BLEND_OWN:
            code = PRIM_FT4 | PRIM_SEMI_TRANS;
            c = spr.colour;
            break;
        case POLY_PLAIN_OWN:
            c = spr.colour;
            break;
        case POLY_KEYED:
            code = PRIM_FT4_KEYED;
            break;
        default:
            break;
        }
        q->code = code;
        // Only red passes through the light; green and blue go into the packet unchanged.
        q->r0 = page_shade(c.r), q->g0 = c.g, q->b0 = c.b;
        Link_Prim(cdb->ot, otsize, e.slot, q);
    }
}

void Draw_Screen_Lines() {
    Screen_Line* table = screen_line_list;
    if (!table) return;
    for (i32 k = 0; k < MAX_SCREEN_LINES && table[k].slot >= 0; k++) {
        const Screen_Line& e = table[k];
        i32 X = e.x - PAGE_CENTRE_X, Y = e.y - PAGE_CENTRE_Y, L = e.length;
        i32 x[4], y[4];
        // Points 0 and 1 are the ends of one line, 2 and 3 those of its neighbour one unit away.
        // Kind 3 runs down the page, the others across it; kinds other than 2 and 3 also shift the
        // first line right by one.
        switch (e.kind) {
        case 2:
            x[0] = X, y[0] = Y, x[1] = X + L, y[1] = Y, x[2] = X, y[2] = Y + 1;
            break;
        case 3:
            x[0] = X + 1, y[0] = Y, x[1] = X + 1, y[1] = Y + L, x[2] = X, y[2] = Y;
            break;
        default:
            x[0] = X + 1, y[0] = Y, x[1] = X + 1 + L, y[1] = Y, x[2] = X, y[2] = Y + 1;
            break;
        }
        if (e.kind == 3)
            x[3] = X, y[3] = Y + L;
        else
            x[3] = X + L, y[3] = Y + 1;
        i16 sx[4], sy[4];
        project4(x, y, sx, sy);
        // Keeps the top four bits of each channel as a 12-bit index: 157, 212, 255 gives 9 * 256 +
        // 13 * 16 + 15 = 2527. The result is a single byte, stored in r0.
        u8 colour = rgb_lookup[(e.r / 16) * 256 + (e.g / 16) * 16 + e.b / 16];
        u8 code = e.kind == 1 ? PRIM_LINE_F2 | PRIM_SEMI_TRANS : PRIM_LINE_F2;
        for (i32 second = 0; second < 2; second++) {
            PrimLineF2* p = line_packet(buffer_num, k, second);
            p->code = code;
            p->r0 = colour;
            p->x0 = sx[2 * second], p->y0 = sy[2 * second];
            p->x1 = sx[2 * second + 1], p->y1 = sy[2 * second + 1];
            Link_Prim(cdb->ot, otsize, e.slot, p);
        }
    }
}

// The highlight pulse: 32 frames down by 4 a step, 32 up; the bytes wrap.
void Glow_Selector() {
    // From 128, 32 steps of 4 reach 0 and 32 more return to 128, so the cycle closes without
    // drift.
    i32 step = highlight_direction >= 32 ? 4 : -4;
    highlight_colour.r = (u8)(highlight_colour.r + step);
    highlight_colour.g = (u8)(highlight_colour.g + step);
    highlight_colour.b = (u8)(highlight_colour.b + step);
    if (++highlight_direction >= 64) highlight_direction = 0;
}

// Advances the highlight pulse too, so it should be called once per frame. The light is multiplied
// by the slab's rotation before it is installed, which makes page_shade follow the turning page;
// Set_Object_View then leaves the transform that project4 uses.
void Draw_Slab() {
    Glow_Selector();
    Set_World_Position(&slab_camera_pos);
    Calc_Object_Matrix(&slab_matrix, &slab_angles);
    gte_MulMatrix0(&slab_light_matrix, &slab_matrix, &slab_local_light_matrix);
    _lmptr = &slab_local_light_matrix;
    _cmptr = &slab_col_matrix;
    Set_Object_View(&slab_matrix, &slab_position);
    Update_Object(&slab_object);
}

static void darken(i16* rect) {
    if (rect) Draw_Semi_Trans_Poly(rect[0], rect[1], rect[2], rect[3]);
}

// The backdrop behind the slab, in the farthest slot: every frame repaints the whole screen, so
// nothing of an earlier frame (an old title line, a ring that has moved on) stays in the picture.
static void slab_backdrop() {
    Draw_Tile(&slab_background[buffer_num], otsize - 1, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT,
              &slab_background_colour);
}

// Builds a frame but does not finish it: the caller adds its darkened panel, if it has one, and
// then calls Draw_All.
void Do_Slab() {
    Debug_Stub();
    Double_Buffer();
    Read_Controller();
    Draw_Slab();
    Print_Draw();
    Draw_Screen_Polys();
    Draw_Screen_Lines();
    slab_backdrop();
}

static void identity_camera() {
    Matrix m;
    Set_Identity_Rotation(&m);
    Set_World_Matrix(&m);
}

void Rotate_Slab_On(i16* rect) {
    identity_camera();
    slab_angles = {3072, 0, 0, 0};
    // Eight frames of 128 take the angle from 3072 to 4096, a full turn and so flat. The test is
    // for equality, so start and step must meet 4096 exactly.
    while (slab_angles.vx != 4096) {
        slab_angles.vx = (i16)(slab_angles.vx + 128);
        Do_Slab();
        darken(rect);
        Draw_All(1);
    }
    Play_Sound(CHANNEL_ANY, sample_bank, SFX_SLAB, 4095, 2048, 0);
    // Fifteen tilted frames follow the sound, the last at 0, which replaces the 4096 left by the
    // turn.
    for (const i16* t = slab_bounce_table; *t != 0x7FFF; t++) {
        slab_angles.vx = *t;
        Do_Slab();
        darken(rect);
        Draw_All(1);
    }
}

void Rotate_Slab_Off(i16* rect) {
    identity_camera();
    slab_angles = {0, 0, 0, 0};
    // Eight frames again, from flat to a quarter turn.
    while (slab_angles.vx != 1024) {
        slab_angles.vx = (i16)(slab_angles.vx + 128);
        Do_Slab();
        darken(rect);
        Draw_All(1);
    }
}

void Button_Pressed(i32 frames, i16* rect) {
    // A count of 2 also means silent: Option_Select_Key calls with 7 and then 2, and gets one beep
    // for one press.
    if (frames != 2) Play_Sound(CHANNEL_ANY, sample_bank, SFX_BEEP, 4095, 2048, 0);
    for (i32 shown = 0;; shown++) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        // At least the given number of frames are drawn, and more while cross is held, so the page
        // does not move on until the button is released.
        if (!(padinfo.direct & PAD_CROSS) && shown >= frames) return;
        Draw_Slab();
        Print_Draw();
        Draw_Screen_Polys();
        Draw_Screen_Lines();
        slab_backdrop();
        darken(rect);
        Draw_All(1);
    }
}

void Draw_Semi_Trans_Poly(i32 x, i32 y, i32 w, i32 h) {
    // There is one such packet per buffer, so a frame can hold one darkened panel; a second call
    // would overwrite the first and link it twice. The coordinates are already relative to the
    // page centre, unlike those of sprites and lines.
    PrimF4* q = (PrimF4*)(title_prims[buffer_num] + TITLE_PRIMS_DARKEN);
    i16 sx[4], sy[4];
    project4({x, x + w, x, x + w}, {y, y, y + h, y + h}, sx, sy);
    q->x0 = sx[0], q->y0 = sy[0], q->x1 = sx[1], q->y1 = sy[1];
    q->x2 = sx[2], q->y2 = sy[2], q->x3 = sx[3], q->y3 = sy[3];
    q->code = PRIM_F4 | PRIM_SEMI_TRANS;
    q->r0 = rgb_lookup[0];
    Link_Prim(cdb->ot, otsize, 3, q);
}

void Bright_Glow() {
    // Timed to rejoin the normal pulse: from -8 to 31 there are 40 steps down, 160 - 40 * 4 = 0,
    // and the 32 steps up end at 128 with the counter back at 0.
    highlight_colour = {160, 160, 160, highlight_colour.cd};
    highlight_direction = -8;
}

void Play_Click_FX() {
    Play_Sound(CHANNEL_ANY, sample_bank, SFX_CLICK, 4095, 2048, 0);
}

void Play_Buzz_FX() {
    Play_Sound(CHANNEL_ANY, sample_bank, SFX_BUZZ, 4095, 4096, 0);
}

void Play_Beep_FX() {
    Play_Sound(CHANNEL_ANY, sample_bank, SFX_BEEP, 4095, 2048, 0);
}

void Null_Routine(i32) {}

// Left means yes and right means no, left winning if both are pressed. Cross answers with the
// choice already in *yes, so the caller must set it beforehand; triangle forces no.
i32 Yes_No_Key(u16 pressed, i32* yes) {
    if (pressed & (PAD_LEFT | PAD_RIGHT)) {
        Bright_Glow();
        Play_Click_FX();
        *yes = (pressed & PAD_LEFT) ? 1 : 0;
        return YES_NO_MOVED;
    }
    if (pressed & PAD_CROSS) {
        Play_Beep_FX();
        return YES_NO_ANSWERED;
    }
    if (pressed & PAD_TRIANGLE) {
        *yes = 0;
        return YES_NO_ANSWERED;
    }
    return YES_NO_NONE;
}

// ---- The option loop ----

void Option_Place_Ring(Option_Page* p) {
    const Screen_Option& o = p->options[p->n];
    for (i32 k = 0; k < 2; k++) {
        Sprite* ring = p->rings[k];
        if (!ring) continue;
        // With two rings, the one matching the option's ring_kind is placed and the other goes to
        // -1000, out of view. With only the first ring, it serves every option whatever its kind.
        bool here = (u32)k == o.ring_kind || !p->rings[1];
        ring->x = here ? o.ring_x : -1000;
        ring->y = here ? o.ring_y : -1000;
    }
}

void Option_Setup_Page(Option_Page* p) {
    Setup_Screen_Polys(p->polys);
    Setup_Screen_Text(p->texts);
    Setup_Screen_Lines(p->lines);
}

void Option_Press_Icon(Option_Page* p, i32 frames) {
    // The option number doubles as the index into polys, so the icons must come first in that
    // table, in option order.
    Screen_Poly& icon = p->polys[p->n];
    icon.name = p->pressed[p->n];
    Setup_Screen_Polys(p->polys);
    Button_Pressed(frames, nullptr);
    // Restores the table only; the packets keep the pressed picture until the next
    // Setup_Screen_Polys.
    icon.name = p->names[p->n];
}

void Option_Draw_Frame() {
    Draw_Slab();
    Print_Draw();
    Draw_Screen_Polys();
    Draw_Screen_Lines();
    slab_backdrop();
    Draw_All(1);
}

// The direction buttons in the order they are examined when several are pressed together.
static const u16 move_order[4] = {PAD_LEFT, PAD_UP, PAD_RIGHT, PAD_DOWN};

i32 Option_Move_Key(Option_Page* p, u16 pressed) {
    for (i32 d = 0; d < 4; d++) {
        u16 button = move_order[d];
        // Directions missing from p->moves are ignored, and the first match in move_order wins, so
        // left beats up when both arrive together.
        if (!(pressed & button & p->moves)) continue;
        Bright_Glow();
        Play_Click_FX();
        const Screen_Directions& dir = p->directions[p->n];
        const u8 to[4] = {dir.left, dir.up, dir.right, dir.down};
        i32 n = to[d];
        // The page's land hook may replace the target, for instance to step over an option.
        if (p->land) n = p->land(p, button, n);
        p->n = n;
        // The ring, packets and highlight are not touched here; Option_Run updates them when it
        // sees this flag.
        p->changed = 1;
        return KEY_DONE;
    }
    return KEY_NONE;
}

i32 Option_Select_Key(Option_Page* p, i32 music) {
    Option_Press_Icon(p, 7);
    // Puts the normal icon back into the packets and shows it for two frames before the page turns
    // away.
    Setup_Screen_Polys(p->polys);
    Button_Pressed(2, nullptr);
    Rotate_Slab_Off(nullptr);
    // The slab is already turned away when the choice runs. Nonzero leaves this page with result
    // 1; zero means the page comes back.
    if (p->options[p->n].on_select()) {
        p->result = 1;
        return KEY_LEAVE;
    }
    p->options[p->n].on_highlight();
    // The choice may have installed tables of its own, so this page's are set up again before it
    // turns in.
    Option_Setup_Page(p);
    // Read once, so that CD_Play before the turn-in and Start_CD_Audio after it either both happen
    // or neither does. A negative music number leaves the flag set.
    bool restart = music >= 0 && restart_cd_audio;
    if (restart) CD_Play(music, 1);
    Rotate_Slab_On(nullptr);
    if (restart) {
        Start_CD_Audio();
        restart_cd_audio = 0;
    }
    p->changed = 1;
    // The turn-in drew this frame's buffer: the next frame comes from a fresh one.
    return KEY_NEXT_FRAME;
}

i32 Option_Standard_Keys(Option_Page* p, u16 pressed) {
    // Moves are examined first: a direction pressed together with cross moves the ring and the
    // cross is dropped.
    if (Option_Move_Key(p, pressed) != KEY_NONE) return KEY_DONE;
    if (pressed & PAD_CROSS) return Option_Select_Key(p, -1);
    if (pressed & PAD_TRIANGLE) {
        Rotate_Slab_Off(nullptr);
        p->result = 0;
        return KEY_LEAVE;
    }
    return KEY_NONE;
}

void Option_Enter(Option_Page* p) {
    Option_Enter_Music(p, -1);
}

void Option_Enter_Music(Option_Page* p, i32 music) {
    // The turn-in below already draws the page, so ring, highlight and packets must be ready
    // before it.
    Option_Place_Ring(p);
    p->options[p->n].on_highlight();
    Option_Setup_Page(p);
    if (music >= 0) CD_Play(music, 1);
    Rotate_Slab_On(nullptr);
    if (music >= 0) {
        Start_CD_Audio();
        restart_cd_audio = 0;
    }
}

i32 Option_Loop(Option_Page* p) {
    Option_Enter(p);
    return Option_Run(p);
}

i32 Option_Run(Option_Page* p) {
    // Option_Enter has already shown the first option, so no change is pending. A page that needs
    // its own entry can call Option_Enter_Music and then this.
    p->changed = 0;
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        // Works on newly pressed buttons, so holding one does not repeat. A page's own key handler
        // replaces the standard one entirely.
        i32 r = (p->keys ? p->keys : Option_Standard_Keys)(p, padinfo.dirnew);
        if (r == KEY_LEAVE) return p->result;
        if (r == KEY_NEXT_FRAME) continue;
        if (p->changed) {
            // Runs before the frame hook and the drawing, so a move shows in the same frame. The
            // flag is cleared before the callbacks, which lets them ask for another update on the
            // next frame.
            Option_Place_Ring(p);
            Setup_Screen_Polys(p->polys);
            p->changed = 0;
            p->options[p->n].on_highlight();
            if (p->on_change) p->on_change(p);
        }
        if (p->frame) {
            r = p->frame(p);
            if (r == KEY_LEAVE) return p->result;
            if (r == KEY_NEXT_FRAME) continue;
        }
        Option_Draw_Frame();
    }
}

void Allocate_Title_Prims(const char* caption, const char* message) {
    const i32 offset = Allocate_Primitives(TITLE_PRIMS_BYTES);
    // A negative offset means that the primitive buffers have no room for the block. One offset
    // serves both buffers, so packet positions match between them.
    if (offset < 0) System_Error(caption, message, __FILE__, __LINE__);
    title_prims[0] = prim_buf[0] + offset;
    title_prims[1] = prim_buf[1] + offset;
}

// Leaves Double_Buffer and Read_Controller to the caller. Here quad is read without a null test,
// so a panel is required.
void Draw_Viewer_Frame(i16* quad) {
    Draw_Slab();
    Print_Draw();
    Draw_Screen_Polys();
    Draw_Screen_Lines();
    Draw_Semi_Trans_Poly(quad[0], quad[1], quad[2], quad[3]);
    Draw_All(1);
}
