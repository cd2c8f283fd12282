#include "game/frontend/config.h"

// The configuration page is still to come: it returns at once.
i32 Configuration() {
    return 0;
}
