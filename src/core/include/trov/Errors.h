// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <exception>
#include <string>
#include <utility>

// The core's error classes, all derived from trov::Exception, each with a message as the error
// box shows:
//   EConvertError      "'1.5' is not a valid floating point value"   (ReadOperand)
//   EOverflow          "Floating point overflow"                      (Calculate)
//   EZeroDivide        "Floating point division by zero"              (Calculate)
//   EInvalidOp         "Invalid floating point operation"             (Calculate)
//   EFileCreateError   "Cannot create file \"/home/u/log.txt\". Permission denied"
//                                                                     (WriteLogFile)
//   EStreamWriteError  "Stream write error"                           (WriteLogFile)
// EOverflow, EZeroDivide and EInvalidOp are EMathError, itself an EExternal: a fault the
// floating-point unit would trap. A caller that shows the messages catches trov::Exception.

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
    // The same error where its message must say more, such as where the old content was kept.
    explicit EStreamWriteError(std::string message) : Exception(std::move(message)) {}
};

}  // namespace trov
