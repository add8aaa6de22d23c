#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

/// Names a parameterised case after the case's printed value: letters and digits kept, every
/// other run of characters one '_', cut at 48 characters, with the case's index after it so
/// that names stay unique. Use it where the parameter type has a PrintTo.
struct PrintedName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        std::string name;
        for (const char c : ::testing::PrintToString(info.param)) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                name.push_back(c);
            } else if (!name.empty() && name.back() != '_') {
                name.push_back('_');
            }
            if (name.size() >= 48) {
                break;
            }
        }
        if (!name.empty() && name.back() != '_') {
            name.push_back('_');
        }
        return name + std::to_string(info.index);
    }
};

}  // namespace testing_support
