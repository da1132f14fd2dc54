// The string table: texts addressed by number, registered by each part of the program
// as C++ tables of id and UTF-8 text, with the framework's "%1"/"%2" formatting.
#pragma once

#include <QString>

#include <initializer_list>

namespace ui {

struct StringEntry {
    int id;
    const char* text;  // UTF-8
};

class StringTable {
public:
    static StringTable& Instance();

    // Adds entries; an id registered again with a different text throws UiError.
    void Add(std::initializer_list<StringEntry> entries);
    void Add(const StringEntry* entries, int count);

    bool Contains(int id) const;
    // False (and text untouched) when the id is not in the table.
    bool TryLoad(int id, QString& text) const;
    // Throws UiError naming the id when it is not in the table.
    QString Load(int id) const;

private:
    StringTable();
    struct Impl;
    Impl* impl_;
};

// Shorthands.
QString LoadString(int id);
bool TryLoadString(int id, QString& text);

// Replaces "%1" (and "%2") in the text with the arguments, as the framework's
// AfxFormatString1/2 do; other characters stay as they are.
QString FormatString1(const QString& text, const QString& a1);
QString FormatString2(const QString& text, const QString& a1, const QString& a2);
QString FormatString1(int id, const QString& a1);
QString FormatString2(int id, const QString& a1, const QString& a2);

// printf-style formatting of a text from the table ("%d", "%.1f" ...), numbers in the
// "C" locale.
QString FormatId(int id, ...);
QString FormatText(const char* format, ...);

}  // namespace ui
