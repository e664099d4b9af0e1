// refused: plain
// A span of the type itself as a member: libc++ checks its range constructor for the implicit
// copy while the type is still incomplete (libstdc++ does not).
#include <span>

struct Tree {
    int value = 0;
    std::span<const Tree> children;
};

int main() {
    const Tree leaf;
    const Tree copy = leaf;
    return copy.value;
}
