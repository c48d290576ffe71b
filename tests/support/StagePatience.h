#pragma once

#include <chrono>

// How long a test waits for each stage of what it runs, with every core of
// the machine busy. The one figure for every party to a test, so that none
// gives up on a stage while another still waits for it.
inline constexpr std::chrono::milliseconds kStagePatience{30'000};
