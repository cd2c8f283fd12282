#include "game/frontend/info.h"

// The information page is still to come: it returns at once.
i32 Show_Information() {
    return 0;
}
