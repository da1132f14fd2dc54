/*
 * Wraps one control line as a settings object: construction fills in the defaults, and the two
 * conversions copy the line whole.
 */
#include "AnalysisControl.h"

AnalysisControl::AnalysisControl()
{
    m_line.MakeComplete();
    m_line.Set(35, 2);
    m_line.Set(43, 22);
    m_line.Set(45, 1);
    m_line.Set(47, 1);
}

AnalysisControl AnalysisControl::FromControlLine(const ZviControlLine& line)
{
    AnalysisControl c;
    c.m_line = line;
    return c;
}

ZviControlLine AnalysisControl::ToControlLine() const { return m_line; }
