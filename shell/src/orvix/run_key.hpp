#pragma once

#include "orvix/error.hpp"

#include <string>

namespace orvix {

// 128 bits from the operating system's random source, as 32 hexadecimal digits. Made
// once per run; only the bridge script of the pages the shell sets up carries it.
Result<std::string> make_run_key();

} // namespace orvix
