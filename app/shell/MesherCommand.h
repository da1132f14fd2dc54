// The mesher's arguments for one mesh run of the mesh panel.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ZviMeshGeneration;

// The mesher meshes in the size range from the minimum to the maximum size (not
// at the one size) when |max| - |min| >= 0.001.
bool MesherSizeRange(float minimumSize, float maximumSize);

// The LIN file as the mesher is handed it (by its name in the mesher's work
// folder, its current folder). Sizes in inches. Range mode ("-v min,max,0.05") when |max| - |min| >= 0.001,
// else uniform mode ("-u min"); the sizes go to the mesher in the model unit
// (1 inch, 2 millimetre) and "-s" names that unit. An empty vector for any
// other model unit. The record gets the run's mode, sizes and chordal ratio.
std::vector<std::string> BuildMesherCommand(const std::filesystem::path& mesher, const std::filesystem::path& linInput,
                                            float minimumSize, float maximumSize, int modelUnit,
                                            ZviMeshGeneration& record);
