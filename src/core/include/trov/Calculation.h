#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

enum class ResultKind { Sum, Difference, Product, Quotient };

// Computes in the order sum, difference, product, quotient. Calls showResult with each finished
// caption ("5 - сумма"), then returns the six log lines. Throws at the first failing step; the
// captions already shown stay shown.
std::vector<std::string> Calculate(
    std::string_view textA, std::string_view textB,
    const std::function<void(ResultKind, const std::string&)>& showResult);

}  // namespace trov
