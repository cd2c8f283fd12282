// Host files read and written whole.
#pragma once

#include "engine/types.h"

u32 PC_Read_File(const char* name, void* dest);
void PC_Write_File(const char* name, const void* data, i32 length);
