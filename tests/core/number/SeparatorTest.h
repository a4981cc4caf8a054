// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <string>

#include <trov/NumberText.h>

namespace trov {

// Sets the decimal separator for as long as it lives and then gives back the one in force
// before, so that no test leaves its separator to the next.
class SavedDecimalSeparator {
public:
    explicit SavedDecimalSeparator(char separator) : saved_(DecimalSeparator()) {
        SetDecimalSeparator(separator);
    }
    ~SavedDecimalSeparator() { SetDecimalSeparator(saved_); }
    SavedDecimalSeparator(const SavedDecimalSeparator&) = delete;
    SavedDecimalSeparator& operator=(const SavedDecimalSeparator&) = delete;

private:
    char saved_;
};

// Base of the tests that run once for each separator: the parameter is the separator in force
// while the test runs. Instantiate with
//   INSTANTIATE_TEST_SUITE_P(Separators, Suite, ::testing::ValuesIn(kSeparators), SeparatorName);
class SeparatorTest : public ::testing::TestWithParam<char> {
private:
    SavedDecimalSeparator separator_{GetParam()};
};

inline constexpr char kSeparators[] = {',', '.'};

// "Comma" and "Point", the names of the two instances.
inline std::string SeparatorName(const ::testing::TestParamInfo<char>& info) {
    return info.param == ',' ? "Comma" : "Point";
}

}  // namespace trov
