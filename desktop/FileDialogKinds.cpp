/*
 * Holds the file dialog's kinds as a constant table and derives extensions and final names from a
 * record. A caller looks up the record by its character, then passes it on with the 1-based entry
 * chosen in the dialog.
 */
#include "FileDialogKinds.h"

#include "UiFileDialog.h"

namespace {

constexpr FileDialogKind kKinds[] = {
    {'2',
     "IGES Files (*.igs,*.iges)|*.igs; *.iges|STEP Files (*.stp,*.step)|*.stp; *.step|QZV Files (*.zvi)|*.zvi; "
     "*.zvi|LIN Files (*.lin)|*.lin;|NASTRAN Files (*.nas)|*.nas;|VDAFS Files (*.vda, *.vdafs)|*.vda; *.vdafs|All "
     "Files (*.*)|*.*||",
     1, "", "", false},
    {'3', "QZV Files (*.zvi)|*.zvi||", 1, ".zvi", ".zvi", true},
    {'4', "TIFF Files (*.tif, *.tiff)|*.tif; *.tiff|JPEG Files (*.jpg, *.jpeg)|*.jpg; *.jpeg||", 1, ".tif", ".jpg",
     false},
    {'5', "LIN Files (*.lin)|*.lin||", 1, ".lin", ".lin", true},
    {'6', "DXF Files (*.dxf)|*.dxf|IGES Files (*.igs, *.iges)|*.igs; *.iges||", 2, ".dxf", ".igs", true},
    {'7', "IGES Files (*.igs, *.iges)|*.igs; *.iges||", 1, ".igs", ".igs", true, "*.dxf"},
    {'8', "IGES Files (*.igs, *.iges)|*.igs; *.iges||", 1, ".igs", ".igs", false, "*.dxf"},
    {'<', "Nastran Files (*.nas)|*.nas|LS-DYNA Files (*.mod)|*.mod||", 1, ".nas", ".mod", false},
};

}  // namespace

const FileDialogKind* FindFileDialogKind(char kind)
{
    // The result points into the static table, so it stays valid and must not be freed.
    for (const FileDialogKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

const char* DefaultExtension(const FileDialogKind& kind, int chosenEntry)
{
    // Any entry other than 1 takes otherExt: for kind '6', entry 1 gives ".dxf" and entry 2 gives
    // ".igs".
    return chosenEntry == 1 ? kind.firstExt : kind.otherExt;
}

QString NameOfType(const FileDialogKind& kind, const QString& typed, int chosenEntry)
{
    std::vector<ui::FilterEntry> types = ui::ParseFilterList(QString::fromUtf8(kind.filter));
    // Adds the types missing from the filter, so that for kind '7' a typed ".dxf" counts as a
    // known type. alsoWritten must not be null, as its first character is read.
    if (*kind.alsoWritten)
        types.push_back({QString(), QString::fromUtf8(kind.alsoWritten).split(u';', Qt::SkipEmptyParts)});
    return ui::AddTypeExtension(typed, QString::fromUtf8(DefaultExtension(kind, chosenEntry)), types);
}

bool RefusedFileName(const QString& name)
{
    // Looks at the name alone; whether a kind refuses these characters is in its refuseSpecial,
    // which the caller has to check.
    return name.contains(u'#') || name.contains(u'%') || name.contains(u';');
}
