// Texts for the chart control: it reads 8-bit Latin-1 text into fixed fields
// (axis names 20 bytes, units 10, title 100, each with its terminating zero)
// and refuses a longer one.
#pragma once

#include <QByteArray>
#include <QString>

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
// The name buffer of CaptureScreen: the path up to its first '.', cut to 255 characters.
inline QByteArray ChartPictureStem(const std::string& path)
{
    const std::string stem = path.substr(0, path.find('.'));
    return QByteArray::fromStdString(stem.substr(0, 255));
}
