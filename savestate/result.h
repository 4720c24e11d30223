#pragma once

#include <string>
#include <utility>
#include <variant>

namespace velkarn::savestate {

// A value or a message a person can read; the core reports every failure this way
// so no window ever sees an exception or a silently invented value.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    static Result failure(std::string message) { return Result(Failure{std::move(message)}); }

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T& value() const { return std::get<T>(state_); }
    [[nodiscard]] T& value() { return std::get<T>(state_); }
    [[nodiscard]] const std::string& error() const { return std::get<Failure>(state_).message; }

private:
    struct Failure {
        std::string message;
    };
    explicit Result(Failure failure) : state_(std::move(failure)) {}
    std::variant<T, Failure> state_;
};

struct Done {};
using Status = Result<Done>;

inline Status success() { return Done{}; }

} // namespace velkarn::savestate
