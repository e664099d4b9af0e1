#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace orvix {

// The report that precedes every fatal start-up message:
//   thread '<name>' panicked at <file>:<line>:<column>:
//   <message>
std::string panic_report(std::string_view thread, std::source_location where,
                         std::string_view message);

// Writes the report to standard error and ends the process with status 101.
[[noreturn]] void die(std::string_view thread, std::source_location where,
                      std::string_view message);

} // namespace orvix
