/*
 * Finds a run's per cent by searching a text for fixed figures. Each kind of output has its own
 * table, scanned in row order, and -1 says that the text gives no figure. No state is kept here:
 * the mesher's pass comes in as an argument, so the caller carries it from line to line.
 */
#include "ProgressTexts.h"

#include <cstring>

namespace {

bool Holds(const char* text, const char* what) { return std::strstr(text, what) != nullptr; }

struct MeshRow {
    const char* text;
    int pass0;
    int pass1;
};
constexpr MeshRow kMeshRows[] = {
    {"20 %", 10, 60}, {"40 %", 20, 70}, {"60 %", 30, 80}, {"80 %", 40, 90}, {"100 %", 50, 100}};

struct FigureRow {
    const char* text;
    int percent;
};
// Step n of 15 as a whole per cent, rounded down; the step stands in three columns.
constexpr FigureRow kStepRows[] = {
    {"step:  2", 13}, {"step:  3", 20}, {"step:  4", 26}, {"step:  5", 33}, {"step:  6", 40},
    {"step:  7", 46}, {"step:  8", 53}, {"step:  9", 60}, {"step: 10", 66}, {"step: 11", 73},
    {"step: 12", 80}, {"step: 13", 86}, {"step: 14", 93}};
// " 5%" has its blank so that "15%" and the like do not match it.
constexpr FigureRow kSolverFigures[] = {
    {" 5%", 5},   {"10%", 10}, {"15%", 15}, {"20%", 20}, {"25%", 25}, {"30%", 30}, {"35%", 35},
    {"40%", 40},  {"45%", 45}, {"50%", 50}, {"55%", 55}, {"60%", 60}, {"65%", 65}, {"70%", 70},
    {"75%", 75},  {"80%", 80}, {"85%", 85}, {"90%", 90}, {"95%", 95}};
constexpr FigureRow kTranslationFigures[] = {
    {"10 %", 10}, {"15 %", 15}, {"20 %", 20}, {"25 %", 25}, {"30 %", 30}, {"35 %", 35}, {"40 %", 40},
    {"45 %", 45}, {"50 %", 50}, {"55 %", 55}, {"60 %", 60}, {"65 %", 65}, {"70 %", 70}, {"75 %", 75},
    {"80 %", 80}, {"85 %", 85}, {"90 %", 90}, {"95 %", 95}, {"100 %", 100}};

// The first row found wins, not the first figure in the text: "80 % 20 %" gives the translator 20.
template <std::size_t N>
int FirstFigure(const char* text, const FigureRow (&rows)[N])
{
    for (const FigureRow& row : rows)
        if (Holds(text, row.text))
            return row.percent;
    return -1;
}

}  // namespace

MeshSeriesMatch MeshSeriesPercent(const char* text, int pass)
{
    MeshSeriesMatch m;
    for (const MeshRow& row : kMeshRows)
        if (Holds(text, row.text)) {
            m.percent = pass == 0 ? row.pass0 : row.pass1;
            // True for the "100 %" row in either pass: in pass 0 it gives 50 and still closes the
            // series.
            m.seriesEnd = row.pass1 == 100;
            return m;
        }
    // In pass 0 "finished" alone gives -1, so the monitor's figure stays as it was.
    if (pass != 0 && Holds(text, "finished")) {
        m.percent = 100;
        m.seriesEnd = true;
    }
    return m;
}

int SolverPercent(const char* text, bool& errorSeen)
{
    if (Holds(text, "Now"))
        return -1;
    int v = -1;
    // A step text is never searched for the figures 5 to 95; "step:  1" alone has no row and gives
    // -1.
    if (Holds(text, "step:"))
        v = FirstFigure(text, kStepRows);
    else
        v = FirstFigure(text, kSolverFigures);
    if (v >= 0)
        return v;
    if (Holds(text, "100%") || Holds(text, "finished"))
        return 100;
    if (Holds(text, "Solving Error")) {
        // Set but never cleared here, so the caller has to start it at false.
        errorSeen = true;
        return 100;
    }
    return -1;
}

int TranslationPercent(const char* text) { return FirstFigure(text, kTranslationFigures); }
