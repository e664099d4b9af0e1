/*
 * Formats a fatal error with its thread and source position, and ends the process once that text
 * is on standard error.
 */
#include "orvix/application/report.hpp"

#include <cstdio>
#include <cstdlib>

namespace orvix {

std::string panic_report(std::string_view thread, std::source_location where,
                         std::string_view message) {
    std::string out = "thread '";
    out += thread;
    out += "' panicked at ";
    out += where.file_name();
    out += ':' + std::to_string(where.line()) + ':' + std::to_string(where.column()) + ":\n";
    out += message;
    out += '\n';
    return out;
}

void die(std::string_view thread, std::source_location where, std::string_view message) {
    const std::string text = panic_report(thread, where, message);
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Flushed by hand because _Exit runs no atexit handlers or destructors and may leave buffered
    // output unwritten.
    std::fflush(stderr);
    std::_Exit(101);
}

} // namespace orvix
