#pragma once
// A distribution's text the parser must accept; an empty distribution, and a
// test failure naming the problem, when it refuses it.

#include <gtest/gtest.h>

#include <string>

#include "design/distribution.h"
#include "words/english.h"

inline design::Distribution ParsedDistribution(const char* text) {
    const auto d = design::ParseDistribution(text);
    EXPECT_TRUE(d) << text << ": " << (d ? std::string() : words::English(d.problem()));
    return d.value_or(design::Distribution{});
}
