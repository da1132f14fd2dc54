// What the material-database server's code keeps for its own module: the folder
// its library lies in (the program folder) and the loader through which its
// dialogs create the chart control by class id.
#pragma once

#include "InprocServerLoader.h"

#include <filesystem>

namespace quorsel {

// The folder of the library (or program) this code is linked into, unless set.
std::filesystem::path ModuleFolder();
void SetModuleFolder(const std::filesystem::path& folder);

// Set once the module's window framework has hooked itself into the host's
// application (its idle processing and event filters): from then on the module
// must stay loaded.
void MarkFrameworkInUse();
bool FrameworkInUse();

// The loader of the module's server classes, over the module folder. It lives as
// long as the process: the chart library stays loaded while any chart lives.
com::InprocServerLoader& ServerLoader();

}  // namespace quorsel
