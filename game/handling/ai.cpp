#include "game/handling/ai.h"

void AI_Fetch_Current_Status() {}
void AI_Com_Server(i32) {}
void CheckPointScoring() {}
void InitialiseAI(i32) {}
