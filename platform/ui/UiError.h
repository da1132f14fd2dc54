// The error that the framework layer throws for a resource or class it cannot find
// (string id, dialog template, run-time class, control id) and for misuse it can detect.
#pragma once

#include <stdexcept>
#include <string>

namespace ui {

class UiError : public std::runtime_error {
public:
    explicit UiError(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by a failed data exchange after the user was told why (the framework's
// user exception); UpdateData catches it and reports false.
class UserException : public std::exception {
public:
    const char* what() const noexcept override { return "data exchange failed"; }
};

}  // namespace ui
