#include "game/graphics/dynamics.h"

void Update_Other_Objects() {}
