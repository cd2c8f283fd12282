// No sound device and no CD device yet: the game runs silent.
#include "engine/sound/sound.h"

void Sound_Start(void*) {}
void Sound_Remove() {}
i32 CD_Open() { return 0; }
void CD_Close() {}
void CD_Stop() {}
void Check_For_CD_Loop() {}
