#include "engine/cardsrc/card.h"

void CloseCardSystem() {}
