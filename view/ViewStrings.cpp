/*
 * Finds the view's texts by id in a fixed table of German strings and passes ids that are not
 * there on to ShellString. FormatViewString takes its pattern through that same lookup, so
 * placeholders work in the shell's texts as well. FormatNumber turns a value into a string that
 * can serve as one of the arguments. The table is constant once built, and the functions return
 * strings of their own that callers may keep.
 */
#include "ViewStrings.h"

#include "ShellStrings.h"

#include <cstdio>
#include <map>

namespace view {

namespace {

// Built on the first call and then kept for the life of the program. It has to be handed out by
// reference: ViewString calls this twice and compares iterators, which is valid only within one
// and the same map.
const std::map<int, std::string>& Table()
{
    static const std::map<int, std::string> table{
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
        {62922, "Ausdünnung = %1          Dicke = %2"},
        {62923, "Hauptformänderung = %1          Dicke = %2"},
        {62924, "Dicke = %1"},
        {62935, "Dicke beträgt  %1"},
        {62936, "Min. Rechteckplatine: LxB = %1"},
        {62937, "Platinenfläche=%1   Platinenumfang=%2   Platinengewicht="},
        {kStrNotAvailable, "N/A"},
        {63067, "Fläche des Standardzuschnitts = %1"},
        {63068, "Materialausnutzung = "},
        {63095, "Nebenformänderung = %1          Dicke = %2"},
        {63096, "Vergleichsspannung = %1          Dicke = %2"},
        {63097, "Vergleichsformänderung = %1          Dicke = %2"},
        {63098, "Sicherheit = %1          Dicke = %2"},
        {63099, "Umformung X Verschiebung = %1          Dicke = %2"},
        {63100, "Umformung Y Verschiebung = %1          Dicke = %2"},
        {63101, "Umformung Z Verschiebung = %1          Dicke = %2"},
        {63102, "Umformung 2D Verschiebung = %1          Dicke = %2"},
        {63103, "Umformung Verschiebung = %1          Dicke = %2"},
        {63104, "Rückfederung X Verschiebung = %1          Dicke = %2"},
        {63105, "Rückfederung Y Verschiebung = %1          Dicke = %2"},
        {63106, "Rückfederung Z Verschiebung = %1          Dicke = %2"},
        {63107, "Rückfederung Verschiebung = %1          Dicke = %2"},
        {kStrLassoNeedsMode,
         "Bitte wählen Sie welche Art von Geometrie Sie bearbeiten möchten \nGeometrie bearbeiten, s. rechts."},
        {kStrCutoutsNotFound, "Fehler beim Erkennen von Ausschnitten!"},
        {kStrLegendFormat, "Format Legende"},
        {kStrNoElementAtCursor, "Kein Ergebnis: hier liegt kein Element des Teils."},
    };
    return table;
}

}  // namespace

std::string ViewString(int id)
{
    const auto it = Table().find(id);
    return it == Table().end() ? ShellString(id) : it->second;
}

std::string FormatViewString(int id, std::initializer_list<std::string> args)
{
    const std::string text = ViewString(id);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Just one digit from 1 to 9 is read, so "%10" means the first argument followed by a 0. A
        // percent sign at the end or before another character is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
            // A placeholder without an argument vanishes from the text. Inserted arguments are not
            // searched again, so a "%1" inside one stays as it is.
            if (n < args.size()) out += *(args.begin() + n);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The format must consume exactly one double, as nothing else is passed; plain text around it is
// fine. A result longer than 63 characters is cut to fit the buffer with its ending zero.
std::string FormatNumber(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace view
