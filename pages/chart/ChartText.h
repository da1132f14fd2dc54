// Texts for the chart control: it reads 8-bit Latin-1 text into fixed fields
// (axis names 20 bytes, units 10, title 100, each with its terminating zero)
// and refuses a longer one.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <string>

// The text in Latin-1, cut to field - 1 characters.
inline QByteArray ChartText(const QString& text, int field)
{
    QByteArray bytes = text.toLatin1();
    if (field > 0 && bytes.size() > field - 1)
        bytes.truncate(field - 1);
    return bytes;
}

// Fields of SetGraphInfo.
constexpr int kChartAxisField = 20, kChartUnitField = 10, kChartTitleField = 100;
// The name offered for a chart's files: the path up to its first '.' (empty
// without one), cut to the 255 characters of CaptureScreen's name buffer.
inline QByteArray ChartPictureStem(const std::string& path)
{
    const std::size_t dot = path.find('.');
    if (dot == std::string::npos)
        return QByteArray();
    return QByteArray::fromStdString(path.substr(0, std::min<std::size_t>(dot, 255)));
}
