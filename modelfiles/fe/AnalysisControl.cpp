/*
 * Wraps one control line as a settings object; both factories end in the same copy, which leaves
 * the extra setting at 0.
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

AnalysisControl AnalysisControl::FromControlLine(const int* values)
{
    ZviControlLine line;
    // With a null pointer the line stays as ZviControlLine constructs it.
    if (values)
        for (int k = 1; k <= ZviControlLine::kValues; ++k) line.Set(k, values[k - 1]);
    return FromControlLine(line);
}

ZviControlLine AnalysisControl::ToControlLine() const { return m_line; }
