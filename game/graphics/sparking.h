// Particles and sparks.
#pragma once

#include "engine/types.h"

void InitialiseParticleSystem();
void UpdateParticles();
void DrawParticles();
