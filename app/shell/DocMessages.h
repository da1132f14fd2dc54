#pragma once

#include "CDrevantoDoc.h"
#include "DocumentUi.h"
#include "ShellStrings.h"

#include <cstdio>
#include <string>

// String-table messages of the document's opening, runs, results and exports.
// The texts are in the shell's one string table (ShellString).
struct DocMessage {
    int id;
};

// The path opened is no file ("%s" the path): nothing there, a folder, something else.
inline constexpr DocMessage kMsgNoSuchFile{63380};
inline constexpr DocMessage kMsgIsFolder{63381};
inline constexpr DocMessage kMsgNotAFile{63382};
inline constexpr DocMessage kMsgUnknownFileType{62820};
inline constexpr DocMessage kMsgUnitsUnreadable{62815};
inline constexpr DocMessage kMsgNoSurfaces{62825};
inline constexpr DocMessage kMsgConversionFailed{62818};
inline constexpr DocMessage kMsgCannotOpenFile{62801};
inline constexpr DocMessage kMsgGeometryUnreadable{62816};
inline constexpr DocMessage kMsgGeometryUnwritable{62817};
inline constexpr DocMessage kMsgGeometryNotSaved{62826};
inline constexpr DocMessage kMsgDeckMalformed{62809};
inline constexpr DocMessage kMsgMeshCheckFailed{63112};
inline constexpr DocMessage kMsgRepairFailed{62819};
inline constexpr DocMessage kMsgTranslatorMissing{63072};
inline constexpr DocMessage kMsgSolverStart{62821};
inline constexpr DocMessage kMsgNoMaterial{62812};
inline constexpr DocMessage kMsgDeckUnwritable{62823};
inline constexpr DocMessage kMsgSolverMissing{62828};
inline constexpr DocMessage kMsgSolveFailed{62842};
// A child run the user cancelled, by its kind.
inline constexpr DocMessage kMsgMeshingCancelled{62840};
inline constexpr DocMessage kMsgTranslationCancelled{62841};
inline constexpr DocMessage kMsgSolvingCancelled{62843};
inline constexpr DocMessage kMsgCommandTooLong{63113};
inline constexpr DocMessage kMsgSpringbackMissing{63071};
inline constexpr DocMessage kMsgResultUnopenable{62827};
inline constexpr DocMessage kMsgResultMismatch{62811};
inline constexpr DocMessage kMsgNoMemory{62802};
inline constexpr DocMessage kMsgPressEsc{62874};
inline constexpr DocMessage kMsgLoadingGeometry{63122};
inline constexpr DocMessage kMsgLoadingMesh{63121};
inline constexpr DocMessage kMsgLoadingResults{63124};
inline constexpr DocMessage kMsgLoadingSpringback{63125};
inline constexpr DocMessage kMsgPickPoints{62904};
inline constexpr DocMessage kMsgPickDeletePoints{62905};
inline constexpr DocMessage kMsgPickMovePoint{62906};
inline constexpr DocMessage kMsgHolePrompt{62876};
inline constexpr DocMessage kMsgMesherMissing{62866};
inline constexpr DocMessage kMsgCutoutsFailed{62863};
inline constexpr DocMessage kMsgFillingCutouts{63129};
// Losses of geometry between the opened file and the mesh: the heading of
// their message box and one line for each kind (formats with their counts).
inline constexpr DocMessage kMsgGeometryLost{63300};
inline constexpr DocMessage kMsgFacesNotTranslated{63301};
inline constexpr DocMessage kMsgSurfacesNotTranslated{63302};
inline constexpr DocMessage kMsgLoopsLost{63303};
inline constexpr DocMessage kMsgEntitiesLeftOut{63304};
inline constexpr DocMessage kMsgStatementsLeftOut{63305};
inline constexpr DocMessage kMsgAllSurfacesHidden{63306};
inline constexpr DocMessage kMsgSurfacesHidden{63307};
// The blank outline "BLANKPAR" of a LIN file opened as such (a note; a file of
// nothing else is not opened).
inline constexpr DocMessage kMsgAllSurfacesOutline{63324};
inline constexpr DocMessage kMsgSurfacesOfOutline{63325};
inline constexpr DocMessage kMsgSurfacesNotMeshed{63308};
inline constexpr DocMessage kMsgMeshAreaShort{63309};
// Where the mesh check finds the mesher's mesh not joined.
inline constexpr DocMessage kMsgMeshNodesNotJoined{63360};
inline constexpr DocMessage kMsgMeshElementsOnEachOther{63361};
inline constexpr DocMessage kMsgMeshJoinsNotChecked{63362};
// A piece of the mesh that the mesh repair deleted.
inline constexpr DocMessage kMsgMeshPieceDropped{63363};
inline constexpr DocMessage kMsgResultsNotPrepared{63310};
inline constexpr DocMessage kMsgNoOpenBoundary{63311};
inline constexpr DocMessage kMsgLoopsClosedOverGaps{63312};
// What the reader of the LIN file did not take (its words follow), and the heading of
// what it read otherwise than the file says, losing nothing.
inline constexpr DocMessage kMsgLinRecordLost{63313};
inline constexpr DocMessage kMsgLinNotes{63314};
// The headings of the notes boxes (the reader's, the mesher's) while a loss of the
// part stands: they do not say that no geometry is missing.
inline constexpr DocMessage kMsgLinNotesBesideLosses{63318};
inline constexpr DocMessage kMsgMesherNotesBesideLosses{63319};
// A failed binder pre-run, and that the binder results of the last run stay.
inline constexpr DocMessage kMsgBinderRunFailed{63315};
inline constexpr DocMessage kMsgBinderResultsKept{63316};
// An exported binder file that was not written; its path follows.
inline constexpr DocMessage kMsgBinderNotWritten{63317};
// A mesher run that left no mesh: the heading, how the mesher ended, and where
// its messages are when it named no reason (the reasons it names follow the
// heading as it wrote them).
inline constexpr DocMessage kMsgMeshNotMade{63320};
inline constexpr DocMessage kMsgMesherExitCode{63321};
inline constexpr DocMessage kMsgMesherNoReason{63322};
inline constexpr DocMessage kMsgMoreMesherReasons{63323};
// The mesh just made: its element and node counts.
inline constexpr DocMessage kMsgMeshMade{63646};
// A deck on disk that the document did not write: may it be replaced ("%s" the deck)?
inline constexpr DocMessage kMsgForeignDeck{63330};
// Save refused over the file the geometry was read from, which the model does not
// hold whole ("%s" the file): the heading, the count of what the model did not
// take, and the offer to save under another name.
inline constexpr DocMessage kMsgSaveWouldLose{63331};
inline constexpr DocMessage kMsgNotTakenFromFile{63332};
inline constexpr DocMessage kMsgSaveUnderOtherName{63333};
// The LIN file beside a CAD part ("%s") that the open did not read, the part translated anew.
inline constexpr DocMessage kMsgTwinNotTranslation{63334};
inline constexpr DocMessage kMsgTwinSavedEarlier{63335};
// Files of the project's a step would write or delete that the project did not
// write ("%s" one per line): may they be replaced? (One file: kMsgForeignDeck.)
inline constexpr DocMessage kMsgForeignFiles{63520};
// A LIN file beside the CAD part without a stamp, written after the part ("%s"
// the LIN file, "%s" the part's file name), read as the part's saved geometry.
inline constexpr DocMessage kMsgEarlierTwinTaken{63521};
// The LIN file beside the CAD part without a stamp ("%s"), an earlier version's
// translation of the part without an edit: not read, the part translated anew;
// said once, the file stays and is stamped as such.
inline constexpr DocMessage kMsgEarlierTranslationKept{63529};
// Files of a project beside the part that an earlier version of the program
// wrote in another place, or whose stamps are gone, taken as the project's
// ("%s" the files, "%s" why they are the project's: one of the two reasons).
inline constexpr DocMessage kMsgEarlierProjectTaken{63522};
inline constexpr DocMessage kMsgEarlierStampsMoved{63523};
inline constexpr DocMessage kMsgProjectWithoutStamps{63524};
// Files under the project's names beside an earlier version's project that
// begin as its runs wrote them, but that nothing shows to be its own, set
// aside instead of written over or deleted ("%s": "\n<file> → <new name>" each);
// and those that could not be ("%s" the files, one per line, "%s" why).
inline constexpr DocMessage kMsgEarlierFilesSetAside{63530};
inline constexpr DocMessage kMsgEarlierFilesNotSetAside{63531};
// Such files a yes to the question before them sets aside ("%s" as above), and
// what a line says of a file whose content a file set aside holds already (the
// file goes, nothing is set aside twice).
inline constexpr DocMessage kMsgEarlierFilesToSetAside{63545};
inline constexpr DocMessage kMsgEarlierContentKept{63546};
// The same said after the file was set aside.
inline constexpr DocMessage kMsgEarlierContentDeleted{63641};
// The one file of another program or of the user's that a step would delete
// (or write anew): may it go?
inline constexpr DocMessage kMsgForeignFileToDelete{63642};
// The files a yes to saving the decks deletes ("%s" one per line, each on a
// line of its own): the results solved from the deck before the changes.
inline constexpr DocMessage kMsgSaveDeletesResults{63640};
// A LIN file beside the CAD part without a stamp ("%s"), of the part's surfaces
// but lacking some of its translation or holding other loops or free lines,
// whose time does not tell whether it was written after the part ("%s" its file
// name): is it the user's saved geometry ("%s" what it differs by, a line
// each)? And those lines, each a loss while the user has not said so: the
// translation's surfaces it lacks ("%s" the file, "%d" how many, "%s" the
// part, "%s" their numbers), those whose loops differ (the same), and its free
// lines and points against the translation's ("%s" the file, "%d" "%d",
// "%s" the part, "%d" "%d").
inline constexpr DocMessage kMsgTwinSavedGeometry{63532};
inline constexpr DocMessage kMsgTwinLacksSurfaces{63533};
inline constexpr DocMessage kMsgTwinLoopsDiffer{63534};
inline constexpr DocMessage kMsgTwinFreeItemsDiffer{63535};
// A work folder that cannot be made beside the part ("%s" the folder, "%s" why): for
// the solver's run.
inline constexpr DocMessage kMsgFolderUnwritableSolve{63526};
// The curved binder's LIN file ("%s") was not the project's and stays: the binder is not made.
inline constexpr DocMessage kMsgBinderFileKept{63528};
// The solver ended without a summary: what it said on its console ("%s").
inline constexpr DocMessage kMsgSolverConsoleSays{63527};
// Another run holds the project (ProjectLock): "%s" the project (folder and
// stem); a process of this machine ("%ld"), of another machine ("%ld", "%s"
// the machine, "%s" the mark's file to delete when nothing runs there any
// more), or a mark that names none ("%s" its file).
inline constexpr DocMessage kMsgProjectInUseHere{63560};
inline constexpr DocMessage kMsgProjectInUseElsewhere{63561};
inline constexpr DocMessage kMsgProjectInUseUnnamed{63562};
// Another run holds the project, by a mark its holder renewed while this run
// watched it: "%s" the project, "%ld" the process, "%s" the machine, "%s" the
// mark's file, "%ld" the seconds watched. A mark cut short in its writing, being
// written: "%s" the project, "%s" the file.
inline constexpr DocMessage kMsgProjectInUseRenewed{63580};
inline constexpr DocMessage kMsgProjectInUseCutShort{63581};
// Something not a file in the mark's place: "%s" the project, "%s" the mark's
// path, "%s" what stands there (kMsgMarkPlaceFolder ...).
inline constexpr DocMessage kMsgProjectMarkObstructed{63590};
inline constexpr DocMessage kMsgMarkPlaceFolder{63591};
inline constexpr DocMessage kMsgMarkPlacePipe{63592};
inline constexpr DocMessage kMsgMarkPlaceSocket{63593};
inline constexpr DocMessage kMsgMarkPlaceDevice{63594};
inline constexpr DocMessage kMsgMarkPlaceOther{63595};
// A mark watched before it is taken over: "%s" the mark's file, "%s" the
// project, "%s" whose it is (kMsgMarkOfProcess, or kMsgMarkUnnamed), "%ld" the
// seconds the run waits at most.
inline constexpr DocMessage kMsgProjectMarkWatched{63596};
// "%ld" the process, "%s" the machine; a mark that names no run.
inline constexpr DocMessage kMsgMarkOfProcess{63597};
inline constexpr DocMessage kMsgMarkUnnamed{63598};
// The project taken from this run while it did not renew its mark: "%s" the
// project, "%s" the mark's file, "%s" whose mark stands there now.
inline constexpr DocMessage kMsgProjectTakenOver{63599};
// The part's file changed (or went) while a run worked on the part as opened:
// "%s" the file. As a result to confirm.
inline constexpr DocMessage kMsgPartChangedDuringRun{63600};
inline constexpr DocMessage kMsgPartChangedBrief{63601};
// A model path too long for the project's file names: "%s" the longest file
// name derived from it, "%d" that file's path length, "%d" the most taken.
inline constexpr DocMessage kMsgProjectPathTooLong{63582};
// A part's name too long for its project's file names: "%s" the longest name
// the project may put beside the part, "%d" its length, "%d" the longest name
// the folder takes, "%d" the longest stem that fits.
inline constexpr DocMessage kMsgProjectNameTooLong{63611};
// Files under the project's names that begin as the program writes them but
// have no stamp (neither the deck nor the result has one), so that nothing
// shows for which part they were written: the question before a step that
// would replace them, whose yes sets them aside ("%s": "\n<file> → <new name>"
// each); the same lines added to the question about other files; and the note
// once they were set aside.
inline constexpr DocMessage kMsgUnstampedFiles{63612};
inline constexpr DocMessage kMsgUnstampedFilesToSetAside{63613};
inline constexpr DocMessage kMsgUnstampedFilesSetAside{63616};
// The deck beside the part and the files its stamp records, written for a part
// of the same name elsewhere ("%s" that part as stamped; a copied or moved
// project given the part's next revision, or another part's files): added to
// a question whose yes sets them aside too ("%s" the lines as above), and the
// note once they were set aside.
inline constexpr DocMessage kMsgOtherPartFilesToSetAside{63614};
inline constexpr DocMessage kMsgOtherPartFilesSetAside{63615};
// A child program ended by a signal ("%s" the program as the sentence's
// subject, "%s" the signal).
inline constexpr DocMessage kMsgKilledBySignal{63563};
// The programs as that sentence's subject: the forming solver, the springback program.
inline constexpr DocMessage kMsgSolverSubject{63564};
inline constexpr DocMessage kMsgSpringbackSubject{63565};
// A work folder that cannot be made beside the part ("%s" the folder, "%s" why): for
// the translation, for the mesh.
inline constexpr DocMessage kMsgFolderUnwritableTranslation{63383};
inline constexpr DocMessage kMsgFolderUnwritableMesh{63384};
// Why the translation wrote no geometry: the translator's reason ("%s"), or none given.
inline constexpr DocMessage kMsgTranslatorSays{63385};
inline constexpr DocMessage kMsgTranslatorNoReason{63386};
// The entities the translator left out beyond those named in a box ("%d" of them).
inline constexpr DocMessage kMsgMoreLeftOut{63387};
// An IGES file whose unit flag ("%d") and unit name ("%s") disagree on inches.
inline constexpr DocMessage kMsgIgesUnitsDisagree{63388};
// The heading of the mesher's notes on the geometry it read, losing nothing.
inline constexpr DocMessage kMsgMesherNotes{63389};
// An IGES file drawn in a unit other than inches or millimetres, refused: the
// unit ("%s", as "in Metern") and its unit flag ("%d").
inline constexpr DocMessage kMsgIgesUnitNotRead{63390};
// Why a curved binder was not made, meshed or read: one reason each, shown
// below the binder panel's own message.
inline constexpr DocMessage kMsgBinderPicksCoincide{63340};
inline constexpr DocMessage kMsgBinderSectionMissesPart{63341};
inline constexpr DocMessage kMsgBinderNoProfile{63342};
inline constexpr DocMessage kMsgBinderProfilesUnmatched{63343};
inline constexpr DocMessage kMsgBinderTooSteep{63344};
inline constexpr DocMessage kMsgBinderNoRuledSurface{63345};
inline constexpr DocMessage kMsgBinderNoSurface{63346};
inline constexpr DocMessage kMsgBinderFileUnwritable{63347};
inline constexpr DocMessage kMsgBinderMeshUnreadable{63348};
inline constexpr DocMessage kMsgBinderRepairFailed{63349};
// Results whose blank the solver laid onto the curved binder.
inline constexpr DocMessage kMsgResultsOnBinder{63350};
// A part of separate pieces, not developed: the heading with their count, one
// line for each piece, the count of pieces not named, and what to do.
inline constexpr DocMessage kMsgPartInPieces{63370};
inline constexpr DocMessage kMsgPartPiece{63371};
inline constexpr DocMessage kMsgMorePieces{63372};
inline constexpr DocMessage kMsgDevelopEachPiece{63373};

// The message's text with its printf fields filled in, however long (a list
// of files in deep folders).
template <typename... Args>
std::string FormatDocMessage(const DocMessage& m, Args... args)
{
    const std::string format = ShellString(m.id);
    const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (length < 0) return format;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Shows the message through the document's frame (nothing headless); the answer.
inline int ShowDocMessage(const CDrevantoDoc& doc, const DocMessage& m, int style = DocumentUi::kError)
{
    return doc.GetUi() ? doc.GetUi()->MessageBox(ShellString(m.id), style) : static_cast<int>(DocumentUi::kOk);
}
