// The file kinds of the program's file dialog: filter, preselected entry,
// default extension and whether "#", "%" and ";" are refused in the name.
#pragma once

#include <QString>

struct FileDialogKind {
    char kind;
    const char* filter;
    int preselected;      // 1-based entry preselected in the dialog
    const char* firstExt; // default extension when entry 1 was chosen
    const char* otherExt; // default extension for the other entries
    bool refuseSpecial;
    // Further types the command writes by a typed extension though the filter does
    // not show them ("*.dxf": every blank export writes DXF for a name ending so).
    const char* alsoWritten = "";
};

// The kind's record; null for an unknown kind.
const FileDialogKind* FindFileDialogKind(char kind);
// The default extension for the 1-based chosen entry ("" for none).
const char* DefaultExtension(const FileDialogKind& kind, int chosenEntry);
// The name the kind's command takes for a typed name: the file dialogs' one rule
// (ui::AddTypeExtension) with the kind's types and the chosen entry's extension.
QString NameOfType(const FileDialogKind& kind, const QString& typed, int chosenEntry);
// True when the name holds "#", "%" or ";".
bool RefusedFileName(const QString& name);
