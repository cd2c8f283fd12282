#include "engine/movie/movie.h"

volatile i32 Movie_Playing = 0;
