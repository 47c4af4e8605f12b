#include "Launcher.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int, char** argv)
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    std::string root(self, size_t(length));
    root.erase(root.rfind('/'));
    const auto program = VorleQuib::Launcher::CurrentProgram(root, "VorleQuib");
    if (!program) {
        std::fprintf(stderr, "VorleQuib: %s/current names no version\n", root.c_str());
        return 1;
    }
    argv[0] = const_cast<char*>(program->c_str());
    execv(program->c_str(), argv);
    std::perror(program->c_str());
    return 1;
}
