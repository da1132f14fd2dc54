/*
 * Completes, writes and reads the control line block, held as one flat array of 30 slots and then
 * six lines of six values. The last slot and the last value of each line say whether another line
 * follows, and writing and reading both follow that chain.
 */
#include "ZviControlLine.h"

#include "QZVFeText.h"

void ZviControlLine::MakeComplete()
{
    m_values[kSlots - 1] = 1;
    for (int line = 1; line <= kLines; ++line) m_values[kSlots + line * kLineValues - 1] = line < kLines ? 1 : 0;
    if (m_values[kSlots] < kFormatVersion) m_values[kSlots] = kFormatVersion;
}

void ZviControlLine::Write(fetext::RecordWriter& out) const
{
    for (int k = 0; k < kSlots; ++k) {
        out.Int(m_values[k]);
        if (k % 10 == 9) out.End();
    }
    if (m_values[kSlots - 1] != 1) return;
    for (int line = 0; line < kLines; ++line) {
        for (int v = 0; v < kLineValues; ++v) out.Int(m_values[kSlots + line * kLineValues + v]);
        out.End();
        if (m_values[kSlots + line * kLineValues + kLineValues - 1] != 1) break;
    }
}

void ZviControlLine::Read(fetext::FreeReader& in)
{
    m_values.fill(0);
    std::vector<fetext::Token> t = in.Read(kSlots, "control line");
    for (int k = 0; k < kSlots; ++k) m_values[k] = in.Int(t[k], "control line");
    const std::size_t firstLine = t.front().line;
    int more = m_values[kSlots - 1];
    for (int line = 0; more == 1 && line < kMaxLines; ++line) {
        t = in.Read(kLineValues, "control line continuation");
        for (int v = 0; v < kLineValues; ++v) {
            const int value = in.Int(t[v], "control line continuation");
            // Lines past the sixth are still consumed, so that reading ends behind the whole
            // chain.
            if (line < kLines) m_values[kSlots + line * kLineValues + v] = value;
            if (v == kLineValues - 1) more = value;
        }
    }
    // Without continuation lines this value is still 0 from the fill, so such a deck is refused as
    // well.
    if (m_values[kSlots] < 4)
        in.Fail(firstLine, "deck format version below 4; please update the input file with Vistane, version 5.1.1");
}
