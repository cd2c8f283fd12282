#include "game/follow/follow.h"

void Init_Track_Follow_Data() {}
