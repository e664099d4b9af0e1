#pragma once

#include <source_location>
#include <string>
#include <tl/expected.hpp>

namespace orvix {

// A failure carried as a value: its message and where it was raised, which the
// start-up report names.
struct Error {
    std::string message;
    std::source_location where = std::source_location::current();
};

template <typename T> using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(std::string message,
                                  std::source_location where = std::source_location::current()) {
    return tl::unexpected(Error{std::move(message), where});
}

} // namespace orvix
