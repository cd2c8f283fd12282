#include "game/results/results.h"
#include "game/frontend/frontend.h"
#include "game/game.h"
#include "game/main.h"
#include "game/replay/replay.h"

// The practice-over page is still to come: it turns the loading page away as the page will.
i32 Practice_Over() {
    Loading_Screen_To_Slab();
    return 1;
}

i32 View_Replay() {
    Setup_Pad(1);
    Replay_Mode = 1;
    i32 r = Play_Game();
    Replay_Mode = 0;
    return r;
}

// The season pages are still to come: each goes on at once.
void Init_Results() {}
i32 Race_Over() {
    return 1;
}
i32 View_Results() {
    return 0;
}
i32 View_Repl() {
    return 0;
}
i32 Save_Game() {
    return 0;
}
i32 Quit_Season_Dialog(Screen_Text*) {
    return 0;
}
