#include "QZVFileErrorReport.h"

#include "MessageSink.h"

namespace {

struct Message {
    int id;
    const char* text;
};

const Message kMessages[] = {
    {62802, "Kann keinen Speicher belegen!"},
    {62803, "Ungültige Eingabe beim Lesen der Datei!"},
    {62804, "Nicht unterstützter Elementtyp in der NASTRAN Datei!"},
    {62805, "NASTRAN Datei fehlerhaft!"},
    {62806, "Die NASTRAN Datei enthält keine Knoten!"},
    {62807, "Die Datei kann nicht gelesen werden!"},
    {62808, "Die Berechnung wurde mit einem Fehler beendet!"},
    {62809, "ZVI Datei fehlerhaft!"},
    {62810, "ZVO Datei fehlerhaft!"},
    {62811, "ZVI passt nicht zu ZVO, Analyse wird automatisch neu ausgeführt."},
};

}  // namespace

int QZVFileErrorReport::GetMessageId() const
{
    switch (m_status) {
    case 0: return 0;
    case 304: return 62802;  // out of memory
    case 305: return 62803;  // null input
    case 201: return 62804;  // unsupported element
    case 202: return 62805;  // malformed bulk data
    case 203: return 62806;  // no node
    case 102: return 62807;  // cannot open
    case 303: return 62808;  // the solver's failure status
    case 101: return 62809;  // malformed deck
    case 301: return 62810;  // malformed result file
    case 302: return 62811;  // result does not match the deck
    default: return 62809;
    }
}

std::string QZVFileErrorReport::GetText() const
{
    const int id = GetMessageId();
    for (const Message& m : kMessages)
        if (m.id == id) return m.text;
    return std::string();
}

void QZVFileErrorReport::ShowMessage() const
{
    if (m_status == 0) return;
    ShowCoreMessage(GetMessageId(), GetText());
}
