#include "game/denting/denting.h"

void InitialiseDenting() {}
