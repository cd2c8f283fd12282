#include "game/denting/denting.h"

void InitialiseDenting() {}
void GenerateDenting(Object*, Handling_Data*, i32, i32, i32) {}
