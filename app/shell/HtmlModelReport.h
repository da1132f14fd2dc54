#pragma once

#include "HtmlWriter.h"

// The report of the part and blank displays, written whole by the
// constructor: kind 1 the blank report (the blank's area, perimeter, weight
// and smallest rectangle or standard cut), any other kind the report of the
// process conditions.
class HtmlModelReport : public HtmlWriter {
public:
    HtmlModelReport(std::ostream& out, int units, PartModel& model, const ReportData& data,
                    const ReportPicture& picture, int kind);
};
