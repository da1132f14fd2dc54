#include "MesherCommand.h"

#include "QZVZviData.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Format(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

std::vector<std::string> BuildMesherCommand(const std::filesystem::path& mesher, const std::filesystem::path& linInput,
                                            float minimumSize, float maximumSize, int modelUnit,
                                            ZviMeshGeneration& record)
{
    if (modelUnit != 1 && modelUnit != 2)
        return {};
    const double u = modelUnit == 1 ? 1.0 : 0.03937007874015748;
    const bool range = std::fabs(maximumSize) - std::fabs(minimumSize) >= 0.001f;
    std::vector<std::string> argv = {mesher.string(), "-q", "-l", linInput.string()};
    if (range) {
        argv.push_back("-v");
        argv.push_back(Format("%g,%g,%g", minimumSize / u, maximumSize / u, 0.05));
    } else {
        argv.push_back("-u");
        argv.push_back(Format("%g", minimumSize / u));
    }
    argv.push_back("-s");
    argv.push_back(std::to_string(modelUnit));
    record.state = 0;
    record.uniform = range ? 0 : 1;
    record.elementSize = minimumSize;
    record.maxElementSize = maximumSize;
    record.chordalRatio = range ? 0.05 : 0.0;
    if (!range)
        record.uniformSize = minimumSize;
    return argv;
}
