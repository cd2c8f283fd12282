// Save records: the configuration, league and replay saves.
#pragma once

// Applies the first configuration save on the memory card, when there is one.
void Load_First_Config();
// The file manager page opened from the title menu, loading; 0.
int CardManager();
