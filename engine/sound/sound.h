// Sound channels and CD audio.
#pragma once

#include "engine/types.h"

void Sound_Start(void* window);
void Sound_Remove();
i32 CD_Open();
void CD_Close();
void CD_Stop();
void Check_For_CD_Loop();
