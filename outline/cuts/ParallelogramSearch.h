#pragma once

#include "CutResult.h"
#include "LayoutRecords.h"
#include "Polygon2D.h"

// The parallelogram cut: the band of the best one-part-per-stroke strip layout
// crossed by the band of the minimal rectangle; the minimal rectangle when the
// parallelogram is larger or no layout exists. result receives the cut in the
// frame turned by -record.angle; record gets angle, width (the pitch), length
// (the strip width) and, for the rectangle, its utilisation.
void FindParallelogram(const Polygon2D& hull, Polygon2D& result, CutResult& record);

// Progress of the layout: per cent, context, text (may be null).
using LayoutProgress = void (*)(double percent, void* context, const char* text);

// Strip-layout front (mode 0): prepares the outline, runs the layout and
// leaves the ranked list in layoutResult. Returns the layout search's result
// (1 found, 0 none), -1 when the outline cannot be prepared.
int RunStripLayout(LayoutSettings& settings, LayoutResult& layoutResult, LayoutProgress progress,
                   void* progressContext);
int PrepareLayoutOutline(LayoutSettings& settings, LayoutResult& layoutResult, Polygon2D& workPolygon,
                         Polygon2D& preparedOutline);
int LayoutSinglePart(const LayoutSettings& settings, LayoutResult& layoutResult, const Polygon2D& outline,
                     LayoutProgress progress, void* progressContext);
void FinishLayoutResult(LayoutResult& layoutResult, double coilWidth, int code);
// Order of the ranked list: greater utilisation first.
bool CompareLayoutUtilisation(const CutResult& a, const CutResult& b);
