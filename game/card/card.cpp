#include "game/card/card.h"

// The file manager page is still to come: it returns at once, saving and loading nothing.
i32 LoadSave(i32, void*) {
    return 0;
}
