/*
 * Runs the mesher in a temporary folder on a LIN file, either written from text or translated from
 * an IGES part, and collects its console, mesh and messages. Both entry points fill the folder
 * first and share the step that runs the program and reads its files.
 */
#include "PellumProgram.h"

#include <fstream>
#include <iterator>

#include "TempDir.h"

namespace pellum::testing {

namespace {

// Runs pellum with argv in dir and reads what it left there.
void runIn(const std::filesystem::path& dir, const std::vector<std::string>& argv, PellumOutput& o)
{
    testsupport::RunOptions in;
    in.workDir = dir;
    o.run = testsupport::runProgram(argv, in);
    o.read = readNastran(dir / "velt.dat", o.mesh, o.error);
    // A failed read may leave part of a mesh, so it is emptied.
    if (!o.read) o.mesh = {};
    std::ifstream msg(dir / "velt.msg");
    // With no message file the text is simply empty.
    o.msg.assign(std::istreambuf_iterator<char>(msg), {});
}

}  // namespace

PellumOutput runPellumOnLin(const std::string& name, const std::string& lin,
                            const std::vector<std::string>& args)
{
    PellumOutput o;
    const testsupport::TempDir dir("pellum_" + name);
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // pellum starts.
    std::ofstream(dir / (name + ".lin")) << lin;
    std::vector<std::string> argv{testsupport::programPath("pellum"), "-q", "-l", name + ".lin"};
    argv.insert(argv.end(), args.begin(), args.end());
    runIn(dir.path(), argv, o);
    return o;
}

PellumOutput runPellumOnIges(const std::string& name, const std::filesystem::path& igs,
                             const std::vector<std::string>& args)
{
    PellumOutput o;
    const testsupport::TempDir dir("pellum_" + name);
    std::filesystem::copy_file(igs, dir / igs.filename());
    testsupport::RunOptions in;
    in.workDir = dir.path();
    // The result is only recorded; pellum runs even after a failed translation.
    o.translation =
        testsupport::runProgram({testsupport::programPath("VELQUOR"), "-i", igs.filename().string()}, in);
    std::vector<std::string> argv{testsupport::programPath("pellum"), "-q", "-l",
                                  igs.stem().string() + ".lin"};
    argv.insert(argv.end(), args.begin(), args.end());
    runIn(dir.path(), argv, o);
    return o;
}

}  // namespace pellum::testing
