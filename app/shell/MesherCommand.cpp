/*
 * Turns sizes in inches into the mesher's arguments and notes the same run in the caller's record;
 * one range test decides the mode for both.
 */
#include "MesherCommand.h"

#include "ChildCommandLines.h"
#include "QZVZviData.h"

#include <cmath>

bool MesherSizeRange(float minimumSize, float maximumSize)
{
    return std::fabs(maximumSize) - std::fabs(minimumSize) >= 0.001f;
}

std::vector<std::string> BuildMesherCommand(const std::filesystem::path& mesher, const std::filesystem::path& linInput,
                                            float minimumSize, float maximumSize, int modelUnit,
                                            ZviMeshGeneration& record)
{
    if (modelUnit != 1 && modelUnit != 2)
        return {};
    // Inches per model unit, so dividing converts: 0.5 inch gives 0.5 / 0.03937 = 12.7 mm.
    const double u = modelUnit == 1 ? 1.0 : 0.03937007874015748;
    const bool range = MesherSizeRange(minimumSize, maximumSize);
    std::vector<std::string> argv =
        MesherCommandLine(mesher.string(), linInput.string(), minimumSize / u, maximumSize / u, range, true, modelUnit);
    record.state = 0;
    record.uniform = range ? 0 : 1;
    // The record keeps the sizes in inches, not the converted ones.
    record.elementSize = minimumSize;
    record.maxElementSize = maximumSize;
    record.chordalRatio = range ? 0.05 : 0.0;
    // In range mode uniformSize keeps its earlier value.
    if (!range)
        record.uniformSize = minimumSize;
    return argv;
}
