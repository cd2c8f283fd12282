// The sample data generator: writes a complete data directory of our own making.
#pragma once

#include <string>

// Writes every data file of the game below dir. Returns an empty string, or what went wrong.
std::string Mkdata_Write_All(const std::string& dir);
