#pragma once

#include <array>

namespace fetext {
class FreeReader;
class RecordWriter;
}  // namespace fetext

// The deck's block II control line: the 30 slots and six continuation lines of
// five values and a next-line flag, 66 values counted from 1. The solver reads
// up to 40 continuation lines; values beyond the sixth line are read and dropped.
class ZviControlLine {
public:
    static constexpr int kSlots = 30;
    static constexpr int kLineValues = 6;
    static constexpr int kLines = 6;
    static constexpr int kValues = kSlots + kLines * kLineValues;  // 66
    static constexpr int kMaxLines = 40;
    static constexpr int kFormatVersion = 5;

    ZviControlLine() { m_values.fill(0); }

    // Value k, 1-based; 0 outside 1..66 (Set ignores such a k).
    int Get(int k) const { return k >= 1 && k <= kValues ? m_values[k - 1] : 0; }
    void Set(int k, int v)
    {
        if (k >= 1 && k <= kValues) m_values[k - 1] = v;
    }
    const std::array<int, kValues>& Values() const { return m_values; }
    std::array<int, kValues>& Values() { return m_values; }

    int NodeCount() const { return m_values[0]; }
    int ElementCount() const { return m_values[1]; }
    int MaterialCount() const { return m_values[2]; }
    int FormatVersion() const { return m_values[30]; }

    // Slot 30 = 1, the flags of the continuation lines chained (1 on lines 1 to 5,
    // 0 on the last), the format version set: what every written deck carries.
    void MakeComplete();

    // Writes the block's data records: the 30 slots ten a record, then one
    // record per continuation line.
    void Write(fetext::RecordWriter& out) const;
    // Reads the 30 slots and the continuation lines that slot 30 and the flags
    // announce (at most 40). A deck of format version below 4 is refused.
    void Read(fetext::FreeReader& in);

    bool operator==(const ZviControlLine& o) const { return m_values == o.m_values; }

private:
    std::array<int, kValues> m_values;
};
