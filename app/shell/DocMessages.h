#pragma once

#include "CDrevantoDoc.h"
#include "DocumentUi.h"

// String-table messages of the document's opening, runs, results and exports.
struct DocMessage {
    int id;
    const char* text;
};

inline constexpr DocMessage kMsgFileMissing{
    62814,
    "Diese Datei existiert nicht! \nStellen Sie sicher, dass der Pfadname in Anführungszeichen ist und die "
    "Laufwerksbezeichnung enthält."};
inline constexpr DocMessage kMsgUnknownFileType{62820, "Unbekannter Dateityp!"};
inline constexpr DocMessage kMsgUnitsUnreadable{
    62815, "Fehler beim Lesen der Einheiten! \nKlicken Sie OK um die richtigen Einheiten zu wählen."};
inline constexpr DocMessage kMsgNoSurfaces{62825, "Keine Flächen gefunden!"};
inline constexpr DocMessage kMsgConversionFailed{62818, "Geometriekonvertierung nicht erfolgreich!"};
inline constexpr DocMessage kMsgCannotOpenFile{62801, "Kann die Datei nicht öffnen!"};
inline constexpr DocMessage kMsgGeometryUnreadable{62816, "Fehler beim Lesen der Geometrie!"};
inline constexpr DocMessage kMsgGeometryUnwritable{62817, "Fehler beim Schreiben der Geometrie!"};
inline constexpr DocMessage kMsgGeometryNotSaved{62826, "Geometrie konnte nicht gespeichert werden!"};
inline constexpr DocMessage kMsgDeckMalformed{62809, "ZVI Datei fehlerhaft!"};
inline constexpr DocMessage kMsgMeshCheckFailed{63112, "Fehler bei Netzkontrolle."};
inline constexpr DocMessage kMsgRepairFailed{62819, "Fehler bei Netzreparatur!"};
inline constexpr DocMessage kMsgTranslatorMissing{63072, "Kann Geometrieübersetzer nicht finden!"};
inline constexpr DocMessage kMsgSolverStart{62821, "Fehler beim Start des Solvers!"};
inline constexpr DocMessage kMsgNoMaterial{62812, "Bitte erst ein Material auswählen!"};
inline constexpr DocMessage kMsgDeckUnwritable{62823, "Fehler beim Schreiben der ZVI Datei!"};
inline constexpr DocMessage kMsgSolverMissing{62828, "Kann den Forming Solver nicht finden!"};
inline constexpr DocMessage kMsgSolveFailed{62842, "Fehler beim Berechnen des Teils!"};
inline constexpr DocMessage kMsgCommandTooLong{
    63113,
    "Pfad- und Dateiname zu lang. Bitte nennen Sie die Datei um oder speichern Sie die Datei in einer höheren "
    "Verzeichnisebene."};
inline constexpr DocMessage kMsgSpringbackMissing{63071, "Kann den Solver für Rückfederung nicht finden!"};
inline constexpr DocMessage kMsgResultUnopenable{62827, "Kann die ZVO Datei nicht öffnen!"};
inline constexpr DocMessage kMsgResultMismatch{62811,
                                               "ZVI passt nicht zu ZVO, Analyse wird automatisch neu ausgeführt."};
inline constexpr DocMessage kMsgNoMemory{62802, "Kann keinen Speicher belegen!"};
inline constexpr DocMessage kMsgPressEsc{62874, "Drücken Sie Esc um abzubrechen"};
inline constexpr DocMessage kMsgLoadingGeometry{63122, "Lade Geometrie ..."};
inline constexpr DocMessage kMsgLoadingMesh{63121, "Lade Netz ..."};
inline constexpr DocMessage kMsgLoadingResults{63124, "Lade Ergebnisse ..."};
inline constexpr DocMessage kMsgLoadingSpringback{63125, "Lade Rückfederungsergebnisse ..."};
inline constexpr DocMessage kMsgPickPoints{
    62904, "Wählen Sie Punkte auf dem Modell um die Prozessbedingungen zu definieren."};
inline constexpr DocMessage kMsgPickDeletePoints{
    62905, "Selektieren Sie die Punkte der Prozessbedingung, die Sie löschen möchten."};
inline constexpr DocMessage kMsgPickMovePoint{
    62906, "Bitte picken und ziehen Sie den Punkt der Prozessbedingung, den Sie verschieben möchten."};
inline constexpr DocMessage kMsgHolePrompt{
    62876, "Klicken Sie auf die Markierung um nicht zu füllende Ausschnitte zu deseletieren."};

// Shows the message through the document's frame (nothing headless); the answer.
inline int ShowDocMessage(const CDrevantoDoc& doc, const DocMessage& m, int style = DocumentUi::kError)
{
    return doc.GetUi() ? doc.GetUi()->MessageBox(m.text, style) : static_cast<int>(DocumentUi::kOk);
}
