// A run that ends without clearing up: makes a work folder of the program's
// (work_folder_child <parent> <stem> <purpose>), writes a work file into it,
// prints its path and kills itself, as a program ended while its child program
// ran leaves its folder.
#include "WorkFolder.h"

#include <csignal>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    WorkFolder folder(argv[1], argv[2], argv[3]);
    if (!folder.Made()) return 1;
    folder.Keep();
    std::ofstream(folder.Path() / "velt.msg") << "the mesher's messages\n";
    std::printf("%s\n", folder.Path().c_str());
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 0;
}
