// kolvex: the forming solver. Reads the solver deck and develops the blank.
#include "run/Entry.h"

int main(int argc, char** argv) { kolvex::solver_start(argc, argv); }
