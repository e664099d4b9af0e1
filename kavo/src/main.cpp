/*
 * Hands control to kavo::run, which ends the process itself.
 */
#include "lib.hpp"

int main() {
    kavo::run();
}
