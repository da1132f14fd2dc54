#include "PellumProgram.h"

#include <fstream>
#include <iterator>

#include "TempDir.h"

namespace pellum::testing {

PellumOutput runPellumOnLin(const std::string& name, const std::string& lin,
                            const std::vector<std::string>& args)
{
    PellumOutput o;
    const testsupport::TempDir dir("pellum_" + name);
    std::ofstream(dir / (name + ".lin")) << lin;
    std::vector<std::string> argv{testsupport::programPath("pellum"), "-q", "-l", name + ".lin"};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::RunOptions in;
    in.workDir = dir.path();
    o.run = testsupport::runProgram(argv, in);
    o.read = readNastran(dir / "velt.dat", o.mesh, o.error);
    if (!o.read) o.mesh = {};
    std::ifstream msg(dir / "velt.msg");
    o.msg.assign(std::istreambuf_iterator<char>(msg), {});
    return o;
}

}  // namespace pellum::testing
