#include "game/graphics/sparking.h"

void InitialiseParticleSystem() {}
void UpdateParticles() {}
void DrawParticles() {}
