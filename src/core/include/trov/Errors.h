#pragma once

#include <exception>
#include <string>
#include <utility>

namespace trov {

// Base of every error the program reports in its error box. Carries the message text exactly as
// it is to be shown (the error box adds the final period itself).
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// An operand text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Faults of the floating-point unit.
class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// The saved log's file could not be created.
class EFileCreateError : public Exception {
public:
    using Exception::Exception;
};

// Writing the saved log's file failed or fell short.
class EStreamWriteError : public Exception {
public:
    EStreamWriteError() : Exception("Stream write error") {}
};

}  // namespace trov
