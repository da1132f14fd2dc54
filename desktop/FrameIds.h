// Command, string and resource numbers of the desktop program's frame and
// application (menu 106, the toolbars, the string table).
#pragma once

namespace frameid {

// File and application commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
// A command's number is also the key for its enabling flag: CMainFrame::FlagOf finds the flag by
// this number.
inline constexpr int kFileSave = 32876;
inline constexpr int kFileSaveAs = 32877;
inline constexpr int kExportBlank = 32898;
inline constexpr int kExportResults = 32945;
// The menu entry and the toolbar button carry the same number, so one handler and one enable test
// serve both places.
inline constexpr int kSavePicture = 32777;
inline constexpr int kPrintReport = 32925;
inline constexpr int kReportPreview = 32926;
inline constexpr int kReportNotes = 32907;
inline constexpr int kSaveReport = 32912;
inline constexpr int kPrintBlank = 32921;
inline constexpr int kBlankPreview = 32923;
inline constexpr int kPrintScale = 32922;

// Options.
inline constexpr int kUnits = 32778;
inline constexpr int kBackgroundColour = 32894;
inline constexpr int kResetColours = 32895;
// The legend's value-range dialog (the view's legend menu).
inline constexpr int kLegendFormat = 32966;
inline constexpr int kPreferences = 32909;
inline constexpr int kMaterialDatabase = 32971;

// View.
inline constexpr int kFit = 32774;
// Pan, zoom and rotate are modes. Like the two measuring commands, they show a check mark while
// the active 3-D view is in that mode.
inline constexpr int kPan = 32775;
inline constexpr int kZoom = 32788;
inline constexpr int kRotate = 32814;
inline constexpr int kWireframe = 32838;
inline constexpr int kHiddenLines = 32841;
inline constexpr int kShaded = 32842;
inline constexpr int kBinderDisplay = 32918;
inline constexpr int kViewFront = 32957;
inline constexpr int kViewLeft = 32960;
inline constexpr int kViewRight = 32961;
inline constexpr int kViewTop = 32962;
inline constexpr int kViewBottom = 32963;
inline constexpr int kViewIso = 32964;
inline constexpr int kViewBack = 32965;
// Button of the tools toolbar; the seven view commands above are the buttons of the palette
// kViewPaletteRes.
inline constexpr int kViewsDropDown = 32953;
// A toolbar has three numbers that must not be mixed up: this command shows or hides it,
// kStrToolBarStandard is its name in the string table and kToolBarStandardRes is its button list.
inline constexpr int kToolBarStandard = 32889;
inline constexpr int kToolBarInput = 32890;
inline constexpr int kToolBarResults = 32891;
inline constexpr int kToolBarTools = 32892;
inline constexpr int kStatusBar = 59393;
inline constexpr int kMeasureDistance = 32853;
inline constexpr int kMeasureAngle = 32854;

// Model panels.
inline constexpr int kMaterial = 62796;
inline constexpr int kGeometry = 32851;
// Commands and strings share one number space, because button and menu texts are registered in the
// string table under the command's number. This command lies between the strings 61441 and 62812,
// so a new string number must avoid the command numbers too.
inline constexpr int kMesh = 62795;
inline constexpr int kOrientation = 32852;
inline constexpr int kProcessConditions = 32910;
inline constexpr int kBoundaryConditions = 32911;
inline constexpr int kSectionLines = 32919;
inline constexpr int kCurvedBinder = 32917;
inline constexpr int kSpringbackConditions = 32920;
inline constexpr int kWeldedBlanks = 32924;

// Results.
inline constexpr int kBlank = 32835;
// Has a button on the results toolbar but no menu entry; kBlank is the reverse, in the menu and on
// no toolbar.
inline constexpr int kPart = 32900;
inline constexpr int kPartAndBlank = 32843;
inline constexpr int kThinning = 32837;
inline constexpr int kMajorStrain = 32904;
inline constexpr int kFormability = 32905;
inline constexpr int kFormingZones = 32906;
inline constexpr int kThickness = 32908;
inline constexpr int kThicknessAlt = 62800;
// The five cut commands of the menu. The palette kCutPaletteRes uses other numbers for the same
// shapes: the parallelogram is 32931 here and 32936 there.
inline constexpr int kCutRectangles = 32929;
inline constexpr int kCutChamfered = 32930;
inline constexpr int kCutParallelogram = 32931;
inline constexpr int kCutAngle = 32932;
inline constexpr int kCutTrapezoid = 32933;
inline constexpr int kCutDropDown = 32935;
inline constexpr int kFormingLimitDiagram = 32913;
inline constexpr int kDiagram = 32914;
inline constexpr int kPunchForce = 32915;
inline constexpr int kSpringback = 32927;
inline constexpr int kMoreResults = 32928;
// Opens panel 14. Its own flag is not enough to enable it: smoothing must also be active in the
// document.
inline constexpr int kSmoothing = 32970;

// Help and undo.
inline constexpr int kHelp = 32806;
inline constexpr int kUndo = 32901;

// Strings.
inline constexpr int kStrOpenTitle = 61440;
inline constexpr int kStrSaveTitle = 61441;
inline constexpr int kStrNoMaterial = 62812;
inline constexpr int kStrFileMissing = 62814;
inline constexpr int kStrBadFileName = 62833;
inline constexpr int kStrHelpMissing = 62858;
// This text and kStrSaveSectionLines contain a %1 that has to be filled in before they are shown.
inline constexpr int kStrSaveChanges = 62869;
inline constexpr int kStrSaveSectionLines = 63645;
inline constexpr int kStrPromptGeometry = 62882;
inline constexpr int kStrPromptMesh = 62883;
inline constexpr int kStrPromptMaterial = 62884;
inline constexpr int kStrSplashMissing = 62938;
inline constexpr int kStrAboutCaption = 62942;
inline constexpr int kStrToolBarStandard = 63014;
inline constexpr int kStrToolBarInput = 63015;
inline constexpr int kStrToolBarResults = 63016;
inline constexpr int kStrToolBarTools = 63017;
inline constexpr int kStrTitleFull = 63020;
// Ends in a space, because kStrMissingValues is appended when the model can name the missing
// values.
inline constexpr int kStrMaterialIncomplete = 63034;
inline constexpr int kStrMissingValues = 63197;
inline constexpr int kStrServiceRelease = 63164;

// Resources.
inline constexpr int kMenuFull = 106;
inline constexpr int kToolBarStandardRes = 107;
inline constexpr int kToolBarInputRes = 112;
inline constexpr int kToolBarResultsRes = 113;
inline constexpr int kToolBarToolsRes = 114;
inline constexpr int kCutPaletteRes = 360;
inline constexpr int kViewPaletteRes = 373;
inline constexpr int kSkinBitmap = 253;
inline constexpr int kPromptBarId = 103;

}  // namespace frameid
