// A clean refusal is not a crash: while a harness runs, System_Error's exit becomes a Refused
// exception that the harness catches, and the refusal's message stays out of the log.
#pragma once

#include "host/headless/headless.h"

struct Refused {};

inline void refuse(int) {
    throw Refused{};
}

inline void Refuse_Quietly() {
    Headless_Set_Exit_Hook(refuse);
    Headless_Set_Quiet(1);
}
