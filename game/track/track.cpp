#include "game/track/track.h"

void Strip_Trigger_Handler() {}
