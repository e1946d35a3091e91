#pragma once

#include "core/Settings.h"

#include "support/TestSettings.h"

#include <gtest/gtest.h>

// A test of readings: Settings chooses what a reading fetches and how deep;
// the default settings come back after the test.
class TReadingTest : public ::testing::Test {
protected:
    static void Settings(int reads, int dayLimit = 1000, int hourLimit = 2400, bool detect = false)
    {
        TGLT2Opt opt;
        opt.Reads = std::uint8_t(reads);
        opt.DayLimit = dayLimit;
        opt.HourLimit = hourLimit;
        opt.cMBUS = detect;
        SetGlt2Opt(opt);
    }

private:
    TTestSettings FSettings;
};
