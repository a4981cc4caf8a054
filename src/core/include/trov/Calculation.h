#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

enum class ResultKind { Sum, Difference, Product, Quotient };

// The Russian name of a result, in UTF-8: "сумма", "разность", "произведение" or "частное".
// A result's caption is its number, " - " and this name ("5 - сумма"); a result label shows the
// name alone until the first calculation.
std::string_view ResultName(ResultKind kind);

// Computes in the order sum, difference, product, quotient. Calls showResult with each finished
// caption ("5 - сумма"), then returns the six log lines. Throws at the first failing step; the
// captions already shown stay shown.
std::vector<std::string> Calculate(
    std::string_view textA, std::string_view textB,
    const std::function<void(ResultKind, const std::string&)>& showResult);

}  // namespace trov
