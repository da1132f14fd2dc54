// pellum: meshes the trimmed B-spline surfaces of a LIN geometry file into shell
// elements and writes them as NASTRAN bulk data ("velt.dat"); translates IGES input
// into LIN geometry first.
#include <string>
#include <vector>

#include "run/RunMesher.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return pellum::pellumMain(args);
}
