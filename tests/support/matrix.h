// Matrix checks shared by the geometry tests.
#pragma once

#include "engine/types.h"
#include <gtest/gtest.h>

inline const Matrix identity_matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};

// The rotation entries of m, row first. Entries are read by value: the record is packed.
inline void expect_rotation(const Matrix& m, const i16 (&rows)[3][3]) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_EQ((i16)m.m[i][j], rows[i][j]) << "entry " << i << j;
}

inline void expect_rotation(const Matrix& m, const Matrix& want) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_EQ((i16)m.m[i][j], (i16)want.m[i][j]) << "entry " << i << j;
}
