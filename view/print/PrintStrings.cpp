/*
 * Looks up a printout text by id: a table built on the first call is asked first, and other ids go
 * to the shell's texts.
 */
#include "PrintStrings.h"

#include "ShellStrings.h"

#include <map>

namespace view {

std::string PrintString(int id)
{
    static const std::map<int, std::string> own{
        {kStrBlankHolderForce, "Niederhalterkraft #"},
        {kStrDrawBead, "Ziehsicke #"},
        {kStrPressurePad, "Druck #"},
        {kStrTonUs, "ton(US)"},
        {kStrTonneMetric, "Tonne (metrisch)"},
    };
    const auto it = own.find(id);
    return it != own.end() ? it->second : ShellString(id);
}

}  // namespace view
