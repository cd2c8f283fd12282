// The periodic timer on a thread of its own, shared by the back ends.
#pragma once

#include <cstdint>

// proc runs every period_ms on the timer thread. An id, or 0 when a timer already runs.
uint32_t Timer_Thread_Start(uint32_t period_ms, void (*proc)());
// Stops the timer: no call of its proc starts after this returns.
void Timer_Thread_Stop(uint32_t id);
uint32_t Timer_Thread_Running(); // the running timer's id, 0 when none
