/*
 * Builds a one-entry command table whose lambda works on its own copy of the text.
 */
#include "commands.hpp"

#include <cctype>
#include <string>
#include <string_view>

namespace hello {

std::vector<orvix::Command> commands() {
    return {
        orvix::command("shout", {"text"},
                       [](std::string_view text) {
                           std::string loud(text);
                           for (char& c : loud) {
                               // toupper is undefined for negative values other than EOF, so a
                               // possibly signed char passes through unsigned char first.
                               c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                           }
                           return loud + "!";
                       }),
    };
}

} // namespace hello
