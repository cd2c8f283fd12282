// Text banks and printing: the font set-up, the attribute calls, Print with its inline codes
// and the per-frame drawing of the banks' character quads.
#include "engine/graphics/font.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font_con.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/sprite.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"

#include <cstdio>
#include <cstring>

// Slots from font_maxfonts up stay null, and font_valid refuses them.
Font_Char* font_tables[MAX_FONTS];
Font_Offset* font_offsets = nullptr;
char* i_text = nullptr;
Text_Bank* i_info = nullptr;
// One quad per stored character in each display buffer: quad k belongs to i_text[k]. Both pointers
// lie at the same offset in the two primitive buffers.
PrimFT4* text_polys[2];
i32 text_offset = 0;
// Characters added to the open bank so far. They reach its num_chars only when the bank is closed
// or Print ends.
i32 new_text = 0;
i32 current_bank = 0;
i32 font_maxbanks = 0;
i32 font_maxchars = 0;
i32 font_maxfonts = 0;
i32 value[10];

// Memory comes back zeroed, so new banks hold no characters and no effect flags.
static void* font_alloc(i32 bytes) {
    void* p = TRX_malloc(bytes);
    if (!p) System_Error("Allocate_Font_Buffers", "Out of heap space", __FILE__, __LINE__);
    std::memset(p, 0, (size_t)bytes);
    return p;
}

void Allocate_Font_Buffers(i32 maxbanks, i32 maxchars, i32 maxfonts) {
    // The upper limit on maxchars lets a bank's count fit its i16 num_chars and lets Print pack
    // two offsets into 16 bits each.
    if (maxfonts > MAX_FONTS || maxfonts < 1 || maxbanks < 1 || maxchars < 1 || maxchars > 32767)
        System_Error("Allocate_Font_Buffers", "Bad font buffer sizes", __FILE__, __LINE__);
    font_maxbanks = maxbanks;
    font_maxchars = maxchars;
    font_maxfonts = maxfonts;
    for (i32 f = 0; f < MAX_FONTS; f++)
        font_tables[f] =
            f < maxfonts ? (Font_Char*)font_alloc(FONT_CHARS * sizeof(Font_Char)) : nullptr;
    font_offsets = (Font_Offset*)font_alloc(maxfonts * (i32)sizeof(Font_Offset));
    i_text = (char*)font_alloc(maxchars);
    i_info = (Text_Bank*)font_alloc(maxbanks * (i32)sizeof(Text_Bank));
    i32 bytes = maxchars * (i32)sizeof(PrimFT4);
    // The primitive pool must be set up first, because the allocator reads its block headers from
    // prim_buf[0].
    i32 offset = Allocate_Primitives(bytes);
    if (offset < 0)
        System_Error("Allocate_Font_Buffers", "Out of primitive space", __FILE__, __LINE__);
    for (i32 b = 0; b < 2; b++) {
        text_polys[b] = (PrimFT4*)((u8*)prim_buf[b] + offset);
        std::memset(text_polys[b], 0, (size_t)bytes);
    }
    text_offset = new_text = current_bank = 0;
}

// Also refuses the -1 that digit_of gives for a non-digit, and every font before the buffers are
// allocated, while font_maxfonts is 0.
static i32 font_valid(i32 font) {
    return font >= 0 && font < font_maxfonts && font_tables[font] && font_offsets;
}

// Has Setup_Sprite fill a temporary sprite and keeps only its texel origin, page and CLUT.
static Font_Offset font_origin(const char* sprite_name, i16 space_width) {
    Sprite spr{};
    Setup_Sprite(nullptr, sprite_name, &spr);
    return {spr.u, spr.v, spr.tpage, spr.clut, space_width};
}

// Sets only where the glyphs lie and the spacing; the character table of the font is left alone.
void Setup_Font(const char* sprite_name, i32 font, i32 space_width) {
    if (!font_valid(font)) return;
    font_offsets[font] = font_origin(sprite_name, (i16)space_width);
}

// The copy keeps the source's metrics and spacing but takes its texels from another sprite, so
// that sprite must have its glyphs at the same places. memmove permits src_font and dst_font to be
// equal.
void Duplicate_Font(i32 src_font, i32 dst_font, const char* sprite_name) {
    if (!font_valid(src_font) || !font_valid(dst_font)) return;
    std::memmove(font_tables[dst_font], font_tables[src_font], FONT_CHARS * sizeof(Font_Char));
    font_offsets[dst_font] = font_origin(sprite_name, font_offsets[src_font].space_width);
}

const Font_Char* Font_Glyph(i32 font, char c) {
    static const Font_Char none = {0, 0, 0, 0};
    if (!font_valid(font)) return &none;
    // The cast keeps bytes above 127 from becoming negative indices. 'A' (65) reads record 33;
    // byte 200 reads record 0, the space.
    i32 k = (u8)c;
    if (k < 32 || k > 127) k = ' ';
    return &font_tables[font][k - 32];
}

static const Font_Offset& font_offset_of(i32 font) {
    static const Font_Offset none = {0, 0, 0, 0, 0};
    return font_valid(font) ? font_offsets[font] : none;
}

i32 Text_Space_Width(i32 font) {
    return font_offset_of(font).space_width;
}

// --- banks -----------------------------------------------------------------------------------

// The width of a bank for justification and for where the next run starts.
static i32 bank_width(const Text_Bank* b) {
    // Uses the advance of Place_Text_Corners before scaling: widths 9 and 7 with a spacing of 1
    // give (8 + 1) + (6 + 1) = 16. The bank's num_chars must already be set.
    i32 w = 0;
    i32 space = Text_Space_Width(b->font);
    for (i32 j = 0; j < b->num_chars; j++)
        w += Font_Glyph(b->font, i_text[b->i_offset + j])->width - 1 + space;
    return w;
}

// The new bank starts as a copy, so font, colour, fade mode and order-table index carry over from
// run to run.
void get_text_bank() {
    // An empty bank is reused, so several attribute changes in a row cost one bank.
    if (new_text == 0) return;
    // The next bank must exist before anything is copied into it.
    if (current_bank + 1 >= font_maxbanks)
        System_Error("Text functions:", "OUT OF BANKS", __FILE__, __LINE__);
    Text_Bank* cur = &i_info[current_bank];
    Text_Bank* next = cur + 1;
    *next = *cur;
    // Must come before bank_width below, which counts num_chars characters.
    cur->num_chars = (i16)new_text;
    // Effect requests belong to one run; a code such as %R has to be repeated for the next one.
    next->flags = 0;
    next->i_offset = text_offset;
    next->sx = (i32)((i64)cur->sx + bank_width(cur));
    next->num_chars = 0;
    next->justify = cur->justify;
    current_bank++;
    new_text = 0;
}

static Text_Bank* bank() {
    return &i_info[current_bank];
}

// Start and destination are made equal and no move is requested. A z of 256 prints at the size of
// the texels, 512 at half of it.
void Print_Locate(i32 x, i32 y, i32 z) {
    get_text_bank();
    Text_Bank* b = bank();
    b->sx = b->dx = x;
    b->sy = b->dy = y;
    b->sz = b->dz = z;
}

// The run is closed even when the font is refused; the new one then keeps the old font.
void Print_Font(i32 font) {
    get_text_bank();
    if (!font_valid(font)) return;
    bank()->font = (i8)font;
    // FADE_OUT makes Setup_Font_Poly choose the subtractive blend for these two fonts. No flag is
    // raised, so this alone starts no fade.
    if (font == 3 || font == 4) bank()->fade_mode = FADE_OUT;
}

void Print_Ink(CVector* colour) {
    get_text_bank();
    bank()->col = *colour;
}

void Print_InkRGB(u8 r, u8 g, u8 b) {
    get_text_bank();
    bank()->col = {r, g, b, 0};
}

// Clears every bank because Print_Draw walks them all. Position, colour and fade_rate are kept, so
// text printed next inherits those of bank 0 unless they are set again.
void Print_Reset() {
    for (i32 b = 0; b < font_maxbanks; b++) {
        Text_Bank& t = i_info[b];
        t.flags = 0;
        t.i_offset = 0;
        t.num_chars = 0;
        t.font = 0;
        t.fade_mode = 0;
        t.pos_rate = 0;
        t.justify = 0;
    }
    text_offset = new_text = current_bank = 0;
}

// --- numbers inside codes --------------------------------------------------------------------

i32 get_value(i32* out, const char* text, i32 i) {
    u32 v = 0;
    i32 collected = 0, negative = 0;
    if (text[i] == '-') {
        negative = 1;
        collected++;
        i++;
    }
    // The minus sign counts towards the ten characters. When all ten are used up the loop ends
    // without consuming a separator.
    while (collected < 10) {
        char c = text[i];
        if (c < '0' || c > '9') {
            // The separator is consumed; the end of the string never is.
            if (c) i++;
            break;
        }
        // Unsigned arithmetic makes an oversized number wrap: "4294967295" comes out as -1.
        v = v * 10 + (u32)(c - '0');
        collected++;
        i++;
    }
    *out = (i32)(negative ? 0u - v : v);
    return i;
}

// A string that ends early leaves the remaining numbers 0, since the terminator is not passed:
// "10,20" gives 10, 20, 0.
i32 get_xyz_value(i32* out3, const char* text, i32 i) {
    for (i32 k = 0; k < 3; k++)
        i = get_value(&out3[k], text, i);
    return i;
}

i32 get_rgb_value(u8* out3, const char* text, i32 i) {
    for (i32 k = 0; k < 3; k++) {
        i32 v;
        i = get_value(&v, text, i);
        // Only the low byte is kept, so 300 becomes 44.
        out3[k] = (u8)v;
    }
    return i;
}

// --- Print -----------------------------------------------------------------------------------

static void append_char(char c) {
    // At most font_maxchars - 1 characters fit between resets; the check comes first.
    if (text_offset >= font_maxchars - 1)
        System_Error("Print:", "TOO MUCH TEXT!", __FILE__, __LINE__);
    // Compared as an unsigned byte, so that characters above 127 are replaced by a space even
    // where char is signed.
    i32 k = (u8)c;
    i_text[text_offset++] = k < 32 || k > 127 ? ' ' : c;
    new_text++;
}

// H gives upper-case hexadecimal without leading zeros, V signed decimal. The longest result,
// -2147483648, takes 12 bytes with its terminator.
static void append_number(char letter, i32 v) {
    char digits[16];
    if (letter == 'H')
        std::snprintf(digits, sizeof digits, "%X", (unsigned)v);
    else
        std::snprintf(digits, sizeof digits, "%d", (int)v);
    for (const char* p = digits; *p; p++)
        append_char(*p);
}

static i32 digit_of(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Handles the code at text[*i] ('%' and a letter); returns 0 when the string ended inside it.
static i32 print_code(const char* text, i32* i) {
    char letter = text[*i + 1];
    i32 at = *i;
    // This first switch handles what does not change attributes, before a new bank is opened: %%,
    // %H and %V stay inside the current run.
    switch (letter) {
    case '%':
        append_char('%');
        *i = at + 2;
        return 1;
    case 'H':
    case 'V': {
        i32 d = digit_of(text[at + 2]);
        if (!text[at + 2]) return 0;
        // A character that is not a digit prints nothing but is skipped with the code.
        if (d >= 0) append_number(letter, value[d]);
        *i = at + 3;
        return 1;
    }
    case 'A':
    case 'P':
    case 'D':
    case 'C':
    case 'F':
    case 'J':
    case 'R':
    case 'S':
    case 'T':
    case 'Z':
        break;
    // An unknown code is dropped, both characters of it, without splitting the run.
    default:
        *i = at + 2;
        return 1;
    }
    // Attribute codes start a new run when the current one holds characters.
    get_text_bank();
    // Fetched only now, because get_text_bank may have moved on to another bank.
    Text_Bank* b = bank();
    char third = text[at + 2];
    switch (letter) {
    // A sets start and destination, P the start alone, D the destination alone:
    // "%P0,0,256,%D100,0,256," asks for a move of 100 to the right.
    case 'A':
    case 'P':
    case 'D': {
        i32 xyz[3];
        *i = get_xyz_value(xyz, text, at + 2);
        if (letter != 'D') b->sx = xyz[0], b->sy = xyz[1], b->sz = xyz[2];
        if (letter != 'P') b->dx = xyz[0], b->dy = xyz[1], b->dz = xyz[2];
        b->flags |= (letter != 'D' ? TEXT_POSITION : 0) | (letter != 'P' ? TEXT_DESTINATION : 0);
        return 1;
    }
    case 'C': {
        u8 rgb[3];
        *i = get_rgb_value(rgb, text, at + 2);
        b->col = {rgb[0], rgb[1], rgb[2], b->col.cd};
        b->flags |= TEXT_COLOUR;
        return 1;
    }
    // Takes no argument, so it is dealt with before the test for a third character and may end the
    // string.
    case 'R':
        b->flags |= TEXT_3D;
        *i = at + 2;
        return 1;
    default:
        break;
    }
    // The codes left all need a third character. Returning 0 makes Print stop here.
    if (!third) return 0;
    *i = at + 3;
    switch (letter) {
    case 'F': {
        i32 font = digit_of(third);
        if (font_valid(font)) b->font = (i8)font;
        break;
    }
    case 'J':
        if (third == 'L') b->justify = JUSTIFY_LEFT;
        if (third == 'R') b->justify = JUSTIFY_RIGHT;
        if (third == 'C') b->justify = JUSTIFY_CENTRE;
        break;
    case 'S':
        // The number replaces the position set above: "%SP30," sets a move of 30 frames and
        // "%SS30," a fade of 30.
        if (third == 'P' || third == 'S') {
            i32 n;
            *i = get_value(&n, text, at + 3);
            if (third == 'P') {
                b->pos_rate = (i16)n;
                b->flags |= TEXT_MOVE_TIME;
            } else {
                b->fade_rate = (i16)n;
                b->flags |= TEXT_FADE_TIME;
            }
        }
        break;
    case 'T':
        // Only + and - request a fade; / and = just choose how the quads are drawn.
        if (third == '+') b->fade_mode = FADE_IN, b->flags |= TEXT_FADE;
        if (third == '-') b->fade_mode = FADE_OUT, b->flags |= TEXT_FADE;
        // Fonts 3 and 4 go back to the subtractive look that Print_Font gives them.
        if (third == '/') b->fade_mode = b->font == 3 || b->font == 4 ? FADE_OUT : FADE_SOLID;
        if (third == '=') b->fade_mode = FADE_NONE;
        break;
    case 'Z':
        if (third == 'P' || third == 'S') {
            if (third == 'P') {
                b->pos_rate = 0;
                b->flags &= ~TEXT_MOVE_TIME;
            } else {
                b->fade_rate = 0;
                b->flags &= ~TEXT_FADE_TIME;
            }
            // One more character is skipped, but never the end of the string.
            if (!text[at + 3]) return 0;
            *i = at + 4;
        }
        break;
    default:
        break;
    }
    return 1;
}

// z must not be 0; callers put 1 in its place. A 320-wide screen with s = -32 and z = 256 gives
// 40960 - 8192 = 32768, which is pixel 128.
i64 Text_Origin(i32 centre, i32 s, i32 z) {
    return (i64)(centre / 2) * 256 + ((i64)s * 65536) / z;
}

void Place_Text_Corners(PrimFT4* quads, const Text_Bank* b, i32 first, i32 n, i64 X, i64 Y, i32 z) {
    i32 space = Text_Space_Width(b->font);
    for (i32 j = 0; j < n; j++) {
        const Font_Char* f = Font_Glyph(b->font, i_text[first + j]);
        PrimFT4* q = &quads[first + j];
        // The right edge lies width - 1 texels from the left, as in the texture coordinates. A
        // width of 9 at z = 512 gives 1024, or 4 pixels.
        i64 qw = ((i64)(f->width - 1) * 65536) / z;
        i64 qh = ((i64)f->height * 65536) / z;
        q->x0 = q->x2 = (i16)(X >> 8);
        q->x1 = q->x3 = (i16)((X + qw) >> 8);
        q->y0 = q->y1 = (i16)(Y >> 8);
        q->y2 = q->y3 = (i16)((Y + qh) >> 8);
        // X keeps its fraction from character to character, so rounding does not pile up along the
        // line.
        X += ((i64)space * 65536) / z + qw;
    }
}

// Texture coordinates, page, CLUT, code and colour of a bank's quads in one buffer.
static void dress_text_quads(PrimFT4* quads, Text_Bank* b) {
    const Font_Offset& o = font_offset_of(b->font);
    for (i32 j = 0; j < b->num_chars; j++) {
        const Font_Char* f = Font_Glyph(b->font, i_text[b->i_offset + j]);
        PrimFT4* q = &quads[b->i_offset + j];
        // Coordinates wrap to one byte.
        u8 u = (u8)(f->x + o.u_offset), v = (u8)(f->y + o.v_offset);
        u8 u1 = (u8)(u + f->width - 1), v2 = (u8)(v + f->height);
        q->u0 = u, q->v0 = v;
        q->u1 = u1, q->v1 = v;
        q->u2 = u, q->v2 = v2;
        q->u3 = u1, q->v3 = v2;
        Setup_Font_Poly(q, o.tpage, o.clut, &b->col, b->fade_mode);
    }
}

i32 Print(i32 ot_index, const char* text) {
    get_text_bank();
    // Taken after get_text_bank, so the loop below lays out only the runs of this call.
    i32 start_bank = current_bank, start = text_offset;
    // Later runs of the same call get this index through the copy in get_text_bank.
    bank()->ot_offset = (i16)ot_index;
    i32 i = 0;
    for (;;) {
        char c = text[i];
        if (!c) break;
        if (c != '%') {
            append_char(c);
            i++;
            continue;
        }
        // A lone '%' at the end, or a code cut short, ends the text there.
        if (!text[i + 1] || !print_code(text, &i)) break;
    }
    // The last run stays open with new_text intact; the next printing or attribute call closes it.
    bank()->num_chars = (i16)new_text;

    for (i32 k = start_bank; k <= current_bank; k++) {
        Text_Bank* b = &i_info[k];
        i32 shift = 0;
        // sx names the right edge or the middle of the run. Start and destination shift alike, so
        // a move keeps its length: a centred run 40 wide at 0 starts at -20.
        if (b->justify == JUSTIFY_RIGHT) shift = bank_width(b);
        if (b->justify == JUSTIFY_CENTRE) shift = bank_width(b) / 2;
        b->sx = (i32)((i64)b->sx - shift);
        b->dx = (i32)((i64)b->dx - shift);
        i32 z = b->sz ? b->sz : 1;
        i64 X = Text_Origin(screen_width, b->sx, z), Y = Text_Origin(screen_height, b->sy, z);
        // Both buffers are filled once here; afterwards Print_Draw only links the quads, unless an
        // effect rewrites them.
        for (i32 buf = 0; buf < 2; buf++) {
            dress_text_quads(text_polys[buf], b);
            Place_Text_Corners(text_polys[buf], b, b->i_offset, b->num_chars, X, Y, z);
        }
    }
    // Offsets 5 and 17 come back as 0x00050011.
    return (i32)((u32)start << 16 | (u32)text_offset);
}

void Print_Draw() {
    // Runs lie one after another in i_text, so the sum of the counts so far is the first character
    // of bank b.
    i32 k = 0;
    for (i32 b = 0; b < font_maxbanks; b++) {
        Text_Bank* t = &i_info[b];
        i32 n = t->num_chars;
        // Stops before a count that would reach past the quad arrays.
        if (n < 0 || k + n > font_maxchars) break;
        // The order matters: do_rotate comes last, so its projected corners replace those do_move
        // has placed.
        do_fade(b, n, k);
        do_move(b, n, k);
        do_rotate(b, n, k);
        for (i32 j = 0; j < n; j++)
            Draw_Font_Poly(&text_polys[buffer_num][k + j], t->ot_offset);
        k += n;
    }
}

// The cast to i8 makes 255 and -1 both FADE_OUT. A mode outside the four leaves the quad's code as
// it was.
void Setup_Font_Poly(PrimFT4* quad, i16 tpage, i16 clut, CVector* colour, i32 fade_mode) {
    switch ((i8)fade_mode) {
    case FADE_OUT:
        quad->code = PRIM_FT4 | PRIM_SEMI_TRANS;
        // The blend mode goes into the page word from bit 5 up.
        tpage = (i16)(tpage | (SEMI_TRANS_SUB << 5));
        break;
    case FADE_NONE:
    case FADE_IN:
    case FADE_SOLID:
        quad->code = PRIM_FT4_KEYED;
        break;
    default:
        break;
    }
    quad->tpage = (u16)tpage;
    quad->clut = (u16)clut;
    quad->r0 = colour->r, quad->g0 = colour->g, quad->b0 = colour->b;
}

void Draw_Font_Poly(PrimFT4* quad, i32 ot_index) {
    Link_Prim(cdb->ot, otsize, ot_index, quad);
}

i32 Escape_Print_Text(char* out, i32 size, const char* text) {
    if (size <= 0) return 0;
    i32 n = 0;
    for (const char* p = text; *p; p++) {
        i32 need = *p == '%' ? 2 : 1;
        // One byte is kept for the terminator. With size 4, "a%b" becomes "a%%": the b would need
        // a fourth character.
        if (n + need > size - 1) break;
        out[n++] = *p;
        if (*p == '%') out[n++] = '%';
    }
    out[n] = 0;
    return n;
}
