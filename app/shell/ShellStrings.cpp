#include "ShellStrings.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    int id;
    const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {62802, "Kann keinen Speicher belegen!"},
    {62868, "Kann die zugehörige .sum-Datei nicht öffnen."},
    {62944, "Dateiname :    "},
    {62945, "Materialtyp:"},
    {62946, "Materialdicke:"},
    {62947, "Offset:"},
    {62950, "Anmerkung:"},
    {62951, "Min. Rechteckplatine:"},
    {62953, "Platinenfläche:"},
    {62954, "Platinenumfang:"},
    {62955, "Platinengewicht:"},
    {62956, "gering"},
    {62957, "hoch"},
    {62958, "mittel"},
    {62959, "gering bis mittel"},
    {62960, "mittel bis hoch"},
    {62998, "velt.lin"},
    {63046, "Bitte geben Sie eine positive ganzzahlige Zahl an."},
    {63070, "Fläche Standardzuschnitt:"},
    {63114, "Prozessbedingungen"},
    {63115, "Materialien"},
    {63116, "Typ:"},
    {63117, "Dicke:"},
    {63130, "Niederhalter"},
    {63131, "Ziehsicken"},
    {63132, "Druck"},
};

}  // namespace

std::string ShellString(int id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const Entry& e, int key) { return e.id < key; });
    return it != std::end(kStrings) && it->id == id ? it->text : std::string();
}
