// The texts of the mesher, solver and translator output that mean a per cent, shared
// by the runner's line parsers and the monitor's chunk parsers.
#pragma once

struct MeshSeriesMatch {
    int percent = -1;        // -1: the text holds none of the series' figures
    bool seriesEnd = false;  // the figure closed the series ("100 %", or "finished" in pass 1)
};

// The two-pass mesher table: pass 0 fills 10..50, pass 1 60..100.
MeshSeriesMatch MeshSeriesPercent(const char* text, int pass);

// Rules 1 to 4 of the solver's texts; -1 where the text gives no figure ("Now",
// or nothing recognised). "Solving Error" gives 100 and sets errorSeen.
int SolverPercent(const char* text, bool& errorSeen);

// The translator's figures "10 %" .. "100 %" in steps of 5; -1 for none.
int TranslationPercent(const char* text);
