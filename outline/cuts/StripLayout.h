#pragma once

#include "LayoutRecords.h"

// Strip layout of one part per stroke: walks candidate strip directions from
// the no-fit polygon nfp (counterclockwise, point-symmetric about the origin)
// and its hull, lists the usable layouts in result.items and returns 1 with
// the best feasible layout in best, or 0 (best then holds the best layout
// regardless of the pitch test, or stays as given).
int StripLayoutSearch(const Polygon2D& nfp, const Polygon2D& hull, const LayoutSettings& settings,
                      LayoutResult& result, LayoutCandidate& best);
// Strip width across the candidate's direction and the utilisation.
void ComputeStripWidth(const Polygon2D& outline, LayoutCandidate& candidate, double netArea, double margin);
// Appends a layout item (false when it is rejected).
bool AppendLayoutItem(const LayoutCandidate& candidate, double spareValue, const PolygonVertex& reference,
                      std::vector<CutResult>& items, double netArea);
void StoreBestCandidate(LayoutCandidate& record, const LayoutCandidate& candidate);
void CopyCandidate(const LayoutCandidate& from, LayoutCandidate& to);
// Turns n (x, y) pairs by degrees about centre; centre becomes its turned self.
void RotatePointsAbout(double* xy, int n, double degrees, PolygonVertex& centre);
// Masses, cutting force and cost of the listed layouts (all 0 for zero settings).
void EvaluateLayoutCosts(const LayoutSettings& settings, LayoutResult& result);
