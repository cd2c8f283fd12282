// Catching the program's fatal path in a test: System_Error ends in Host_Exit, which the
// headless back end turns into a Fatal_Exit exception while a Fatal_Guard lives.
#pragma once

#include "host/headless/headless.h"
#include <gtest/gtest.h>
#include <string>

struct Fatal_Exit {
    int status;
};

inline void Fatal_Throw(int status) {
    throw Fatal_Exit{status};
}

struct Fatal_Guard {
    Fatal_Guard() { Headless_Set_Exit_Hook(Fatal_Throw); }
    ~Fatal_Guard() { Headless_Set_Exit_Hook(nullptr); }
};

// Runs stmt and expects it to end through System_Error with this caption and message.
#define EXPECT_FATAL(stmt, caption, message)                                                       \
    do {                                                                                           \
        Fatal_Guard fatal_guard_;                                                                  \
        bool fatal_seen_ = false;                                                                  \
        Headless_Clear_Message();                                                                  \
        try {                                                                                      \
            stmt;                                                                                  \
        } catch (const Fatal_Exit& e_) {                                                           \
            fatal_seen_ = true;                                                                    \
            EXPECT_EQ(e_.status, 1);                                                               \
        }                                                                                          \
        EXPECT_TRUE(fatal_seen_) << "no fatal error from " #stmt;                                  \
        EXPECT_EQ(Headless_Message_Caption(), std::string(caption));                               \
        EXPECT_EQ(Headless_Message_Text(), std::string(message));                                  \
    } while (0)
