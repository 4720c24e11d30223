#pragma once

#include "savestate/faults/failure.h"

#include <string>
#include <utility>
#include <variant>

namespace velkarn::savestate {

// A value or a failure; the core reports every failure this way, so no window ever sees
// an exception or a silently invented value.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T& value() const { return std::get<T>(state_); }
    [[nodiscard]] T& value() { return std::get<T>(state_); }
    [[nodiscard]] const Failure& failure() const { return std::get<Failure>(state_); }
    // The sentence for the user.
    [[nodiscard]] std::string error(const Naming& naming = {}) const { return describe(failure(), naming); }

private:
    std::variant<T, Failure> state_;
};

struct Done {};
using Status = Result<Done>;

inline Status success() { return Done{}; }

} // namespace velkarn::savestate
