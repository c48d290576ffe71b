#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>

// Shows, in every run, how long a row took to come to what it checks
// against the bound it had to stay under, so that a near miss is seen on a
// slow machine long before it turns into a failure:
//
//     [ TIMING   ] deadline: 812 ms of 30000 ms (2 %)
//
// The figures go to the XML report too.
inline void showTimeAgainst(const std::string &bound, std::chrono::milliseconds took, std::chrono::milliseconds limit)
{
    ::testing::Test::RecordProperty(bound + "_took_ms", std::to_string(took.count()));
    ::testing::Test::RecordProperty(bound + "_ms", std::to_string(limit.count()));
    std::cout << "[ TIMING   ] " << bound << ": " << took.count() << " ms of " << limit.count() << " ms ("
              << (limit.count() > 0 ? 100 * took.count() / limit.count() : 0) << " %)" << std::endl;
}
