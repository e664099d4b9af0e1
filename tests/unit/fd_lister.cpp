// Writes the descriptors it was started with, one number a line, to the file its argument
// names: what a program started by the opener inherits.

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::set<int> open;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) {
        return 1;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && std::stoi(name) != dirfd(listing)) {
            open.insert(std::stoi(name));
        }
    }
    closedir(listing);
    // Written aside and moved in place, so that a reader sees the list whole or not at all.
    const std::string aside = std::string(argv[1]) + ".part";
    {
        std::ofstream out(aside);
        for (const int descriptor : open) {
            out << descriptor << '\n';
        }
    }
    return std::rename(aside.c_str(), argv[1]) == 0 ? 0 : 1;
}
