#pragma once

#include <functional>
#include <string>

namespace velkarn::testing {

// Runs body in a child process as the unprivileged user 65534 (when the tests run as
// root, as CI does), so permission cases run for real instead of being skipped. The
// child's answer comes back as text; fixtures must sit in folders that user can enter.
[[nodiscard]] std::string asUnprivilegedUser(const std::function<std::string()>& body);

} // namespace velkarn::testing
