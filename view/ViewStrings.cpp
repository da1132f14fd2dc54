#include "ViewStrings.h"

#include <cstdio>
#include <map>

namespace view {

namespace {

const std::map<int, std::string>& Table()
{
    static const std::map<int, std::string> table{
        {kStrCannotOpenFile, "Kann die Datei nicht öffnen!"},
        {kStrNoContext, "Fehler beim Erzeugen von RC."},
        {kStrMeasureAngleHint,
         "Selektieren Sie zwei Knoten und bewegen Sie den Cursor über das Teil um den Winkel anzeigen zu lassen."},
        {kStrMeasureDistanceHint,
         "Selektieren Sie einen Knoten und bewegen Sie den Cursor über das Teil um den Abstand anzeigen zu lassen"},
        {kStrAnglePart, "Winkel zwischen zwei Linien: %1 Rad, %2 Grad auf Teil"},
        {kStrAngleBlank, "%1 Rad, %2 Grad auf Platine"},
        {kStrDistancePart, "Abstand zwischen zwei Punkten auf Teil: %1 %2"},
        {kStrDistancePartBlank, "Abstand zwischen zwei Punkten auf Teil: %1 ;  %2  auf Platine"},
        {kStrFirstBackground, "Bitte wählen Sie die erste Hintergrundfarbe."},
        {kStrSecondBackground, "Bitte wählen Sie die zweite Hintergrundfarbe."},
    };
    return table;
}

}  // namespace

std::string ViewString(int id)
{
    const auto it = Table().find(id);
    return it == Table().end() ? std::string() : it->second;
}

std::string FormatViewString(int id, std::initializer_list<std::string> args)
{
    const std::string text = ViewString(id);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < args.size()) out += *(args.begin() + n);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FormatNumber(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace view
