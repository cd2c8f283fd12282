// Modal movie playback: the host plays the file while the message pump runs; a key or the
// end of the movie clears Movie_Playing.
#include "engine/movie/movie.h"
#include "engine/system/system.h"
#include "host/host.h"

volatile i32 Movie_Playing = 0;

i32 Play_Movie(const char* file, i32) {
    if (!Host_Movie_Open(file)) return MOVIE_OPEN_FAILED;
    // In the 640x480 movie mode the picture fills a 640x384 band in the middle.
    if (in_640 == 1) Host_Movie_Place(0, 48, 640, 384);
    if (Host_Movie_Play()) {
        Movie_Playing = 1;
        while (Movie_Playing) {
            Handle_Messages();
            // Nothing is due before the next picture or a key: the host wakes us for either.
            if (Movie_Playing) Host_Wait_Event();
        }
    }
    Host_Movie_Close();
    return 0;
}
