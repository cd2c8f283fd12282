// Fatal errors and the debug hook.
#pragma once

#include "engine/types.h"

// Closes the application, shows caption and message in a message box and exits with status 1.
[[noreturn]] void System_Error(const char* caption, const char* message, const char* file,
                               i32 line);
void Debug_Stub();
