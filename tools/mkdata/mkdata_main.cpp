// mkdata DIR: writes the sample data set into DIR.
#include "tools/mkdata/mkdata.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata DIR\n");
        return 2;
    }
    std::string error = Mkdata_Write_All(argv[1]);
    if (!error.empty()) {
        std::fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
