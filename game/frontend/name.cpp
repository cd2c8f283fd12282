#include "game/frontend/name.h"

char player_names[MAX_PLAYERS][PLAYER_NAME_BYTES];
