// Host services that this back end does not offer yet: each reports "not available", which the
// engine treats as no joystick.
#include "host/host.h"

int Host_Joystick_Position(int, Host_Joy_State*) {
    return 0;
}
int Host_Joystick_Caps(int, Host_Joy_Caps*) {
    return 0;
}
