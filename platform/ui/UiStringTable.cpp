/*
 * Holds the program's texts in one map from id to QString and formats them. The table is built on
 * first access and starts with the framework's texts; other parts add theirs through Add.
 * LoadString and the id-taking format functions go through Load and so throw for an id that has no
 * text, while TryLoadString reports it by its result. FormatString1 and FormatString2 replace
 * numbered marks, whereas FormatId and FormatText take printf arguments.
 */
#include "UiStringTable.h"

#include "UiError.h"
#include "UiTypes.h"

#include <cstdarg>
#include <unordered_map>

namespace ui {

struct StringTable::Impl {
    std::unordered_map<int, QString> texts;
};

namespace {

// The framework's own texts in the program's language.
const StringEntry kFrameworkStrings[] = {
    {AFX_IDS_APP_TITLE, "Drevanto"},
    {AFX_IDS_IDLEMESSAGE, "Bereit"},
    {AFX_IDS_OPENFILE, "Öffnen"},
    {AFX_IDS_SAVEFILE, "Speichern unter"},
    {AFX_IDS_ALLFILTER, "Alle Dateien (*.*)"},
    {AFX_IDS_UNTITLED, "Unbenannt"},
    {AFX_IDS_SAVEFILECOPY, "Kopie speichern unter"},
    {AFX_IDP_PARSE_INT, "Geben Sie eine ganze Zahl ein."},
    {AFX_IDP_PARSE_REAL, "Geben Sie eine Zahl ein."},
    {AFX_IDP_PARSE_INT_RANGE, "Geben Sie eine ganze Zahl zwischen %1 und %2 ein."},
    {AFX_IDP_PARSE_REAL_RANGE, "Geben Sie eine Zahl zwischen %1 und %2 ein."},
    {AFX_IDP_PARSE_STRING_SIZE, "Geben Sie nicht mehr als %1 Zeichen ein."},
    {AFX_IDP_PARSE_RADIO_BUTTON, "Wählen Sie eine Schaltfläche aus."},
    {AFX_IDP_PARSE_UINT, "Geben Sie eine positive ganze Zahl ein."},
    {AFX_IDP_FILE_REPLACE, "%1 ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?"},
    {AFX_IDS_OK, "OK"},
    {AFX_IDS_CANCEL, "Abbrechen"},
    {AFX_IDS_YES, "&Ja"},
    {AFX_IDS_NO, "&Nein"},
    {AFX_IDS_RETRY, "&Wiederholen"},
    {AFX_IDS_IGNORE, "&Ignorieren"},
    {AFX_IDS_ABORT, "&Abbrechen"},
    {AFX_IDS_APPLY, "Ü&bernehmen"},
    {AFX_IDS_SELECT_FOLDER, "Verzeichnis wählen"},
    {0xE701, "CAP"},
    {0xE702, "NUM"},
    {0xE703, "SCRL"},
};

}  // namespace

// The framework texts go in before any caller can reach the table, so a later Add with another
// text for one of their ids throws.
StringTable::StringTable() : impl_(new Impl)
{
    Add(kFrameworkStrings, static_cast<int>(std::size(kFrameworkStrings)));
}

StringTable& StringTable::Instance()
{
    static StringTable table;
    return table;
}

void StringTable::Add(std::initializer_list<StringEntry> entries)
{
    Add(entries.begin(), static_cast<int>(entries.size()));
}

// The same id with the same text is accepted, so a table may be added twice. On a conflict the
// entries before it have already been added and stay.
void StringTable::Add(const StringEntry* entries, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString text = QString::fromUtf8(entries[i].text);
        // emplace leaves an existing entry alone, so the first text can be compared with the new
        // one.
        auto [it, inserted] = impl_->texts.emplace(entries[i].id, text);
        if (!inserted && it->second != text)
            throw UiError("string " + std::to_string(entries[i].id) +
                          " is registered twice with different texts");
    }
}

bool StringTable::Contains(int id) const
{
    return impl_->texts.count(id) != 0;
}

bool StringTable::TryLoad(int id, QString& text) const
{
    auto it = impl_->texts.find(id);
    if (it == impl_->texts.end())
        return false;
    text = it->second;
    return true;
}

QString StringTable::Load(int id) const
{
    QString text;
    if (!TryLoad(id, text))
        throw UiError("string " + std::to_string(id) + " is not in the string table");
    return text;
}

QString LoadString(int id)
{
    return StringTable::Instance().Load(id);
}

bool TryLoadString(int id, QString& text)
{
    return StringTable::Instance().TryLoad(id, text);
}

// Goes through the text once and does not look into what it has inserted: "%1 - %2" with "%2" and
// "5" gives "%2 - 5". Just one digit is read, so "%10" becomes the first argument followed by "0".
// A "%" at the end or before another character is copied.
QString FormatString2(const QString& text, const QString& a1, const QString& a2)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            out += text[i + 1] == u'1' ? a1 : a2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The second argument is empty here, so a "%2" in the text disappears.
QString FormatString1(const QString& text, const QString& a1)
{
    return FormatString2(text, a1, QString());
}

QString FormatString1(int id, const QString& a1)
{
    return FormatString1(LoadString(id), a1);
}

QString FormatString2(int id, const QString& a1, const QString& a2)
{
    return FormatString2(LoadString(id), a1, a2);
}

// The arguments must match the conversions in the table's text in number and type, as the compiler
// cannot check them. The text is loaded before va_start, so a missing id throws with no argument
// list open.
QString FormatId(int id, ...)
{
    // vasprintf reads its format as UTF-8; the byte array has to live until that call is done.
    const QByteArray format = LoadString(id).toUtf8();
    va_list args;
    va_start(args, id);
    QString out = QString::vasprintf(format.constData(), args);
    va_end(args);
    return out;
}

QString FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QString out = QString::vasprintf(format, args);
    va_end(args);
    return out;
}

}  // namespace ui
