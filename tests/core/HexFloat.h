#pragma once

#include <concepts>
#include <sstream>
#include <string>

namespace trov {

// The value in hexadecimal floating-point notation, exact to the last bit: for failure messages
// about values that differ in the last place.
template <std::floating_point T>
std::string Hex(T value) {
    std::ostringstream out;
    out << std::hexfloat << value;
    return out.str();
}

}  // namespace trov
