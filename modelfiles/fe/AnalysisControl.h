#pragma once

#include "ZviControlLine.h"

// The analysis settings of a part, mirrored to and from the deck's control
// line: one int per control-line value (66, counted from 1), plus one setting
// that is not part of the line.
class AnalysisControl {
public:
    // Defaults of a new part: continuation lines chained, format version 5,
    // value 35 = 2, block count (value 43) = 22, values 45 and 47 = 1.
    AnalysisControl();

    static AnalysisControl FromControlLine(const ZviControlLine& line);
    // From the 66 values of a control-line record (value 1 first).
    static AnalysisControl FromControlLine(const int* values);
    ZviControlLine ToControlLine() const;

    int GetValue(int k) const { return m_line.Get(k); }
    void SetValue(int k, int v) { m_line.Set(k, v); }

    int GetExtraSetting() const { return m_extra; }
    void SetExtraSetting(int v) { m_extra = v; }
    void ClearExtraSetting() { m_extra = 0; }

    bool operator==(const AnalysisControl& o) const { return m_line == o.m_line && m_extra == o.m_extra; }

private:
    ZviControlLine m_line;
    int m_extra = 0;
};
