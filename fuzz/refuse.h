// A clean refusal is not a crash: while a harness runs, System_Error's exit becomes a Refused
// exception that the harness catches.
#pragma once

#include "host/headless/headless.h"

struct Refused {};

inline void refuse(int) { throw Refused{}; }
