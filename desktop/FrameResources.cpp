/*
 * Holds the frame's menu, toolbars, texts and task-pane table as C++ data and hands the toolbars
 * and texts to the ui layer's registries. The command number ties them together: one number can
 * stand for a menu item, a toolbar button, its text and the panel it opens. RegisterFrameResources
 * fills the registries and so has to run before a toolbar or text is looked up there. The menu and
 * the panel table do not depend on it: FullEditionMenu builds its tree on the first call, and
 * Panel reads a constant table.
 */
#include "FrameResources.h"

#include "FrameIds.h"
#include "ToolBarPictures.h"
#include "UiStringTable.h"
#include "UiToolBar.h"

#include <mutex>
#include <stdexcept>

using namespace frameid;

namespace {

// Panel() uses the number as the index, so row n must hold panel n; a row inserted in the middle
// would shift the forms after it. Panels 12 and 13 have no command number: the main frame toggles
// them in OnSpringbackResultsPanel and OnAdvancedMesh. If kPanelCount grows without a new row, the
// last row is zero-filled and its formClass is null.
constexpr PanelInfo kPanels[kPanelCount] = {
    {0, "CBlankForm", 0, 0},
    {1, "CMaterialForm", kMaterial, kStrPromptMaterial},
    {2, "EditGeometryForm", kGeometry, kStrPromptGeometry},
    {3, "CMeshFormAdv", kMesh, kStrPromptMesh},
    {4, "CTippingFormAdv", kOrientation, 0},
    {5, "CFormingCondFormAdv", kProcessConditions, 0},
    {6, "CConstraintsForm", kBoundaryConditions, 0},
    {7, "BinderCurvedForm", kCurvedBinder, 0},
    {8, "CSectionLinesForm", kSectionLines, 0},
    {9, "CSpringBackCondForm", kSpringbackConditions, 0},
    {10, "CTWBForm", kWeldedBlanks, 0},
    {11, "CResultsForm", kMoreResults, 0},
    {12, "CSpringBackResultsForm", 0, 0},
    {13, "CAdvancedMeshForm", 0, 0},
    {14, "CSmoothingOptionsForm", kSmoothing, 0},
};

// A leaf has a command number and an empty child list. The labels contain umlauts, so the literals
// must reach fromUtf8 as UTF-8 bytes.
ui::MenuItem Item(int id, const char* text) { return ui::MenuItem{id, QString::fromUtf8(text), {}, 0}; }
// Number 0 marks an entry that only opens its children, which is why 0 cannot be used as a
// command. The child list is taken by value and moved, which saves a second copy of the subtree.
ui::MenuItem Popup(const char* text, std::vector<ui::MenuItem> items)
{
    return ui::MenuItem{0, QString::fromUtf8(text), std::move(items), 0};
}

// The nesting of the calls is the menu tree: "&Optionen", for example, holds the units item, a
// "&Farben" popup with two items of its own, and two more items. The tree is made anew on each
// call, so FullEditionMenu keeps one result. In a label, & precedes the mnemonic letter and the
// text after the tab names the accelerator.
std::vector<ui::MenuItem> BuildMenu()
{
    return {
        Popup("&Datei", {Item(kFileOpen, "&Öffnen\tCtrl+O"), Item(kFileSave, "&Speichern\tCtrl+S"),
                         Item(kFileSaveAs, "Speichern &als\tCtrl+A"), Item(kExportBlank, "E&xport Platine\tShift+X"),
                         Item(kExportResults, "Export E&rgebnisse"), Item(kSavePicture, "Bild speichern\tShift+R"),
                         Item(kPrintReport, "Bericht &Drucken\tCtrl+P"), Item(kReportPreview, "Vorschau Bericht"),
                         Item(kReportNotes, "Bericht &bearbeiten"), Item(kSaveReport, "Bericht speichern"),
                         Item(kPrintBlank, "Platine &Drucken"), Item(kBlankPreview, "&Vorschau Platine"),
                         Item(kPrintScale, "Druckskalierung"), Item(kAppExit, "B&eenden\tShift+E")}),
        Popup("&Optionen", {Item(kUnits, "&Einheiten\tShift+U"),
                            Popup("&Farben", {Item(kBackgroundColour, "&Hintergrund"), Item(kResetColours, "&Zurücksetzen")}),
                            Item(kPreferences, "Einstellungen"), Item(kMaterialDatabase, "Materialdatenbasis")}),
        Popup("&Ansicht", {Item(kShaded, "&Schattiert\tShift+S"), Item(kBinderDisplay, "Niederhalter"),
                           Popup("&vordefinierte Ansichten",
                                 {Item(kViewTop, "&Oben"), Item(kViewFront, "&Vorne"), Item(kViewLeft, "&Links"),
                                  Item(kViewRight, "&Rechts"), Item(kViewBottom, "&Unten"), Item(kViewBack, "&Hinten"),
                                  Item(kViewIso, "&Isometrisch")}),
                           Popup("&Symbolleisten", {Item(kToolBarStandard, "S&tandard"), Item(kToolBarInput, "&Eingabe"),
                                                    Item(kToolBarResults, "&Ergebnisse"), Item(kToolBarTools, "&Werkzeuge")}),
                           Item(kStatusBar, "Status&zeile")}),
        Popup("&Modell", {Item(kMaterial, "Ma&terial\tShift+T"), Item(kGeometry, "&Geometrie\tShift+G"),
                          Item(kMesh, "&Netz\tShift+M"), Item(kOrientation, "Orientierung"),
                          Item(kProcessConditions, "Prozessbedingungen"), Item(kBoundaryConditions, "Randbedingungen")}),
        Popup("&Hilfsmittel", {Item(kSectionLines, "&Schnittlinien")}),
        Popup("&Berechnungsoptionen", {Item(kCurvedBinder, "&gekrümmter Niederhalter"),
                                       Item(kSpringbackConditions, "&Randbedingungen Rückfederung"),
                                       Item(kWeldedBlanks, "Schweißlinien")}),
        Popup("&Ergebisse", {Item(kBlank, "&Platine\tShift+B"), Item(kPartAndBlank, "Teil u&nd Platine\tShift+N"),
                             Popup("&Standardzuschnitte",
                                   {Item(kCutRectangles, "&Rechtecke"), Item(kCutChamfered, "&abgeschrägt"),
                                    Item(kCutParallelogram, "&Parallelogramm"), Item(kCutTrapezoid, "&Trapez"),
                                    Item(kCutAngle, "&Winkel")}),
                             Item(kMajorStrain, "&Hauptformänderung"), Item(kThinning, "Ausdünnung"), Item(kThickness, "Dicke"),
                             Item(kFormability, "Herstellbarkeit"), Item(kFormingZones, "Umformzonen"),
                             Item(kFormingLimitDiagram, "Grenzformänderungsdiagramm"), Item(kDiagram, "&Diagramm"),
                             Item(kPunchForce, "&Stempelkraft"), Item(kSpringback, "&Rückfederung"),
                             Item(kMoreResults, "&weitere Ergebnisse..."), Item(kSmoothing, "&Optionen Glättung")}),
        Popup("&Hilfe", {Item(kHelp, "&Hilfe\tF1"), Item(kAppAbout, "Üb&er\tShift+A")}),
    };
}

void RegisterStrings()
{
    // These texts, the toolbar texts and the menu texts go into the same table. No number occurs
    // in two of the three lists, so the order in which they are added does not matter. A %1 is a
    // place for QString::arg: with the names A and B, kStrMissingValues becomes "Es fehlen: A,
    // B.".
    ui::StringTable::Instance().Add({
        {kStrOpenTitle, "Öffnen"},
        {kStrSaveTitle, "Speichern unter"},
        {kStrNoMaterial, "Bitte erst ein Material auswählen!"},
        {kStrFileMissing, "Diese Datei existiert nicht! \nStellen Sie sicher, dass der Pfadname in Anführungszeichen "
                          "ist und die Laufwerksbezeichnung enthält."},
        {kStrBadFileName, "Nichtzulässiger Dateiname!"},
        {kStrHelpMissing, "Kann die Hilfedatei nicht finden!"},
        {kStrSaveChanges, "Wollen Sie die Änderungen in %1 speichern?"},
        {kStrSaveSectionLines, "Die Schnittlinien wurden seit dem letzten Speichern geändert. Wollen Sie sie in %1 "
                               "speichern?"},
        {kStrPromptGeometry, "Wählen Sie ein Werkzeug, um die Geometrie zu bearbeiten."},
        {kStrPromptMesh, "Wählen Sie Netz um die Vernetzung auszuführen."},
        {kStrPromptMaterial, "Wählen Sie ein Material aus der Liste und geben Sie eine Dicke ein."},
        {kStrSplashMissing, "Kann Splash Screen Datei nicht finden!"},
        {kStrAboutCaption, "Über TORSANE Advanced"},
        {kStrToolBarStandard, "Standard"},
        {kStrToolBarInput, "Eingabe"},
        {kStrToolBarResults, "Ergebnisse"},
        {kStrToolBarTools, "Werkzeuge"},
        {kStrTitleFull, "Unbenannt - TORSANE ADVANCED"},
        {kStrMaterialIncomplete, "Materialwerte sind nicht ausreichend definiert. "},
        {kStrMissingValues, "Es fehlen: %1."},
        {kStrServiceRelease, "Service Release 10.3"},
    });
}

// The strings of the toolbar buttons' commands, "prompt\ntooltip": the status-bar
// prompt while the pointer is over a button, and its tooltip. Where a command's only
// text is its menu entry, both are that entry without its mnemonic and accelerator.
void RegisterToolBarStrings()
{
    // Each button in the toolbar and palette lists of RegisterFrameResources has a row here, so a
    // new button needs one too. The line break separates the two uses: for kRotate the part before
    // it is the long prompt and "freies Drehen" is the tooltip. The bare numbers 32936, 32937,
    // 32939 and 32940 are the buttons of the cut palette.
    ui::StringTable::Instance().Add({
        {kFileOpen, "Öffnen\nÖffnen"},
        {kFileSave, "Speichern\nSpeichern"},
        {kExportBlank, "Export Platine\nExport Platine"},
        {kSavePicture, "Bild speichern\nBild speichern"},
        {kPrintReport, "Bericht Drucken\nBericht Drucken"},
        {kReportPreview, "Vorschau Bericht\nVorschau Bericht"},
        {kUndo, "Rückgängig\nRückgängig"},
        {kMaterial, "Material\nMaterial"},
        {kGeometry, "Geometrie\nGeometrie"},
        {kMesh, "Netz\nNetz"},
        {kOrientation, "Orientierung\nOrientierung"},
        {kProcessConditions, "Prozessbedingungen\nProzessbedingungen"},
        {kPart, "Teil\nTeil"},
        {kCutDropDown, "Rechteck\nRechteck"},
        {kPartAndBlank, "Teil und Platine\nTeil und Platine"},
        {kFormability, "Herstellbarkeit\nHerstellbarkeit"},
        {kThinning, "Ausdünnung\nAusdünnung"},
        {kThickness, "Dicke\nDicke"},
        {kMajorStrain, "Hauptformänderung\nHauptformänderung"},
        {kFormingZones, "Umformzonen\nUmformzonen"},
        {kMoreResults, "weitere Ergebnisse...\nweitere Ergebnisse..."},
        {kMeasureDistance, "Abstand\nAbstand"},
        {kMeasureAngle, "Winkel\nWinkel"},
        {kViewsDropDown, "vordefinierte Ansichten\nvordefinierte Ansichten"},
        {kRotate, "Dynamisches Drehen um alle Achsen \nfreies Drehen"},
        {kZoom, "dynamisch größer und kleiner Zoomen  \nZoom"},
        {kPan, "Verschieben\nVerschieben"},
        {kFit, "Anpassen\nAnpassen"},
        {kShaded, "Schattiert\nSchattiert"},
        {kHelp, "Hilfe\nHilfe"},
        {32940, "abgeschrägter Zuschnitt\nabgeschrägter Zuschnitt"},
        {32936, "Parallelogramm\nParallelogramm"},
        {32939, "Trapez\nTrapez"},
        {32937, "Winkelzuschnitt\nWinkelzuschnitt"},
        {kViewFront, "Vorne\nVorne"},
        {kViewBack, "Hinten\nHinten"},
        {kViewLeft, "Links\nLinks"},
        {kViewRight, "Rechts\nRechts"},
        {kViewTop, "Oben\nOben"},
        {kViewBottom, "Unten\nUnten"},
        {kViewIso, "Isometrisch\nIsometrisch"},
    });
}

// The strings of menu commands without a toolbar button, "prompt\ntooltip": the
// status-bar prompt while the menu item is hovered, and its tooltip.
void RegisterMenuStrings()
{
    // The cut commands of the menu need rows of their own because their numbers differ from those
    // of the palette buttons. Here the prompt describes the smallest enclosing shape, while the
    // tooltip gives just the shape.
    ui::StringTable::Instance().Add({
        {kBackgroundColour, "Ändern Hintergrundfarbe\nÄndern Hintergrundfarbe"},
        {kResetColours, "Wiederherstellen der Voreinstellung\nWiederherstellen der Voreinstellung"},
        {kLegendFormat, "Ergebnisbereich\nErgebnisbereich"},
        {kCutRectangles, "minimal einschließendes Rechteck\nRechteck"},
        {kCutParallelogram, "minimal einschließendes Parallelogramm\nParalellogramm"},
        {kCutAngle, "minimal einschließender Winkelzuschnitt\nWinkelzuschnitt"},
        {kCutChamfered, "minimal einschließender abgeschrägter Zuschnitt\nabgeschrägter Zuschnitt"},
        {kCutTrapezoid, "minimal einschließendes Trapez\nTrapez"},
    });
}

}  // namespace

// Accepts 0 to 14; -1 or 15 throws instead of reading outside the table. The table lives as long
// as the program, so the returned reference can be kept.
const PanelInfo& Panel(int number)
{
    if (number < 0 || number >= kPanelCount)
        throw std::out_of_range("task-pane panel " + std::to_string(number) + " does not exist");
    return kPanels[number];
}

const std::vector<ui::MenuItem>& FullEditionMenu()
{
    // Built on the first call and then shared. Initialising a local static is thread-safe, and the
    // reference stays valid until the program ends.
    static const std::vector<ui::MenuItem> menu = BuildMenu();
    return menu;
}

void RegisterFrameResources()
{
    static std::once_flag once;
    // Later calls return at once, and a call from a second thread waits until the first has
    // finished. If a registration throws, the flag stays unset and the next call runs the whole
    // sequence again from the first table.
    std::call_once(once, [] {
        RegisterStrings();
        RegisterToolBarStrings();
        RegisterMenuStrings();
        RegisterToolBarPictures();
        // A 0 in these lists is not a button but the break between two groups: here six buttons, a
        // break, then undo.
        ui::RegisterToolBarResource(kToolBarStandardRes, {kFileOpen, kFileSave, kExportBlank, kSavePicture, kPrintReport,
                                                          kReportPreview, 0, kUndo});
        ui::RegisterToolBarResource(kToolBarInputRes, {kMaterial, kGeometry, kMesh, kOrientation, kProcessConditions});
        // kCutDropDown appears here and again as the first button of the cut palette below.
        ui::RegisterToolBarResource(kToolBarResultsRes, {kPart, kCutDropDown, kPartAndBlank, 0, kFormability, kThinning,
                                                         kThickness, kMajorStrain, kFormingZones, kMoreResults});
        ui::RegisterToolBarResource(kToolBarToolsRes, {kMeasureDistance, kMeasureAngle, kViewsDropDown, kRotate, kZoom,
                                                       kPan, kFit, 0, kShaded, 0, kHelp});
        // The first entry is the drop-down command itself, whose text is "Rechteck", so the
        // rectangle has no separate palette number. The other four are the chamfered cut, the
        // parallelogram, the trapezoid and the angle cut, in the order of their numbers here.
        ui::RegisterToolBarResource(kCutPaletteRes, {kCutDropDown, 32940, 32936, 32939, 32937});
        // These are the same numbers as in the menu's list of predefined views, so a palette
        // button and its menu item run the same command; only the order differs.
        ui::RegisterToolBarResource(kViewPaletteRes, {kViewFront, kViewBack, kViewLeft, kViewRight, kViewTop,
                                                      kViewBottom, kViewIso});
    });
}
