// Fatal errors: the one way the program ends on an unrecoverable condition.
#include "engine/system/debug.h"
#include "engine/system/system.h"
#include "host/host.h"

void System_Error(const char* caption, const char* message, const char*, i32) {
    // Without a window Close_Application shows nothing: the reason must still reach the user.
    if (!Host_Window_Exists()) Host_Message_Box(caption, message);
    Close_Application(caption, message);
    Host_Exit(1);
}

void Debug_Stub() {}
