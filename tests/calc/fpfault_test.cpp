/*
 * Checks that a division by zero, an invalid operation or an overflow makes fpu::Check throw an
 * FpFault with the matching message and leaves no fault flag set, while underflow and subnormal
 * results pass without a fault.
 */
#include <gtest/gtest.h>

#include "calc/fpfault.h"

using namespace calc;

TEST(FpFault, ReportsTheFlagOfTheFaultingStepAndClearsTheFlags) {
    struct {
        long double a, b;
        const char* message;
    } const cases[] = {
        {1, 0, "Floating point division by zero"},
        {0, 0, "Invalid floating point operation"},
        {1e4000L, 1e-4000L, "Floating point overflow"},
    };
    for (const auto& c : cases) {
        // volatile forces the division to happen at run time; a folded constant would raise no
        // flag.
        volatile long double a = c.a, b = c.b;
        long double q = a / b;
        try {
            fpu::Check(q);
            ADD_FAILURE() << c.message;
        } catch (const FpFault& f) {
            EXPECT_STREQ(f.what(), c.message);
        }
        EXPECT_EQ(fpu::Status() & fpu::kFaults, 0);
    }
}

TEST(FpFault, QuietResultsAreNoFaults) {
    volatile long double tiny = 1e-4000L;
    long double under = tiny * tiny;  // underflow and inexact are quiet
    EXPECT_NO_THROW(fpu::Check(under));
    volatile double d = 1e-310;
    double sub = d / 3;
    EXPECT_NO_THROW(fpu::Check(sub));
}
