#include "greet.hpp"

namespace kavo {

std::string greeting(std::string_view name) {
    constexpr std::string_view kBefore = "Hello, ";
    constexpr std::string_view kAfter = "! You've been greeted from Kelm!";
    // The name is read in place and written once, in a buffer of its final size: a long name
    // costs one copy.
    std::string text;
    text.reserve(kBefore.size() + name.size() + kAfter.size());
    text.append(kBefore).append(name).append(kAfter);
    return text;
}

std::vector<orvix::Command> commands() {
    return {orvix::command("greet", {"name"}, greeting)};
}

} // namespace kavo
