/*
 * Maps a legend quantity to its display names: the quantity picks a list of string ids, the
 * strings are registered with the shared string table, and each id is then loaded from there in
 * list order.
 */
#include "ZoneTexts.h"

#include "UiStringTable.h"

namespace viewdisplay {

namespace {

constexpr ui::StringEntry kZoneStrings[] = {
    {62925, "Streckziehbereich"},
    {62926, "ebener Dehnungszustand"},
    {62927, "Ziehbereich"},
    {62928, "Schubumformung"},
    {62929, "geringe Tendenz zum Falten"},
    {62930, "starke Tendenz zum Falten"},
    {62931, "geringe Verstreckung"},
    {62932, "Reissen"},
    {62933, "Einschnuerung"},
    {62934, "Sicher"},
};

void Register()
{
    // The static's initialiser runs on the first call only, so later calls add nothing to the
    // table again.
    static const bool done = [] {
        ui::StringTable::Instance().Add(kZoneStrings, static_cast<int>(sizeof kZoneStrings / sizeof kZoneStrings[0]));
        return true;
    }();
    (void)done;
}

}  // namespace

std::vector<std::string> ZoneTexts(int quantity)
{
    std::vector<int> ids;
    if (quantity == 13) ids = {62925, 62926, 62927, 62928, 62929, 62930, 62931};
    // The last three ids also end the list for 13.
    if (quantity == 14) ids = {62932, 62933, 62934, 62929, 62930, 62931};
    Register();
    std::vector<std::string> texts;
    for (int id : ids) texts.push_back(ui::LoadString(id).toStdString());
    return texts;
}

}  // namespace viewdisplay
