// refused: mac
// A double written with to_chars: Apple's library has it from macOS 13.3 only.
#include <charconv>

int main() {
    char text[32];
    return static_cast<int>(std::to_chars(text, text + sizeof text, 0.5).ptr - text);
}
