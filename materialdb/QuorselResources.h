// The resources of the material-database server: its dialog templates, its
// string table and its pictures (the skinned look's background tile 203 and
// button bitmap 206), with the ids its dialogs use.
#pragma once

namespace quorsel {

// Dialog templates.
inline constexpr int IDD_MATERIAL_DB = 201;
// Values are unique only within their own kind: 201 is this template and also the thickness unit
// label, and 206 is both the button picture and the density label. Check a new number against its
// own group, not against the whole list.
inline constexpr int IDD_MATERIAL_CURVE = 228;

// Pictures.
inline constexpr int IDB_BACKGROUND = 203;
inline constexpr int IDB_BUTTON = 206;

// Strings.
inline constexpr int IDS_MPA = 101;
// The strings run from 101 to 119 without 112, so a loop over the range would meet a number that
// has no constant here.
inline constexpr int IDS_MM = 102;
inline constexpr int IDS_INCH = 103;
inline constexpr int IDS_KG_MM3 = 104;
inline constexpr int IDS_EUR_KG = 105;
inline constexpr int IDS_KSI = 106;
inline constexpr int IDS_LB_IN3 = 107;
inline constexpr int IDS_EUR_LB = 108;
inline constexpr int IDS_CURVE_CANNOT_OPEN = 109;
inline constexpr int IDS_TITLE_FORMING_LIMIT = 110;
inline constexpr int IDS_TITLE_STRESS_STRAIN = 111;
inline constexpr int IDS_REFERRED_TO_INITIAL = 113;
inline constexpr int IDS_TRUE = 114;
inline constexpr int IDS_CURVE_TOO_LONG = 115;
inline constexpr int IDS_CURVE_NOT_NUMBERS = 116;
inline constexpr int IDS_CURVE_CANNOT_SAVE = 117;
inline constexpr int IDS_CURVE_CANNOT_DELETE = 118;
inline constexpr int IDS_CHART_MISSING = 119;

// Controls of the material-database dialog.
inline constexpr int IDC_MATERIAL_LIST = 1000;
inline constexpr int IDC_NEW = 1001;
inline constexpr int IDC_SAVE = 1002;
inline constexpr int IDC_DELETE = 1003;
inline constexpr int IDC_CLOSE = 1004;
inline constexpr int IDC_WIDEN = 1005;
inline constexpr int IDC_NAME = 1015;
inline constexpr int IDC_THICKNESS = 1017;
inline constexpr int IDC_N = 1018;
inline constexpr int IDC_R = 1019;
inline constexpr int IDC_K = 1020;
inline constexpr int IDC_TENSILE = 1021;
inline constexpr int IDC_UNIFORM_ELONGATION = 1022;
inline constexpr int IDC_YIELD = 1023;
inline constexpr int IDC_FLD0 = 1024;
inline constexpr int IDC_MODULUS = 1025;
inline constexpr int IDC_POISSON = 1026;
// These two edits stand outside the run from 1015 to 1032, which itself lacks 1016, so the value
// edits cannot be walked as one range.
inline constexpr int IDC_MAX_THINNING = 213;
inline constexpr int IDC_MAX_SHEAR = 214;
inline constexpr int IDC_DENSITY = 1027;
inline constexpr int IDC_FRICTION = 1028;
inline constexpr int IDC_BASE_COST = 1029;
inline constexpr int IDC_SCRAP_COST = 1030;
inline constexpr int IDC_ADDITIONAL_COST = 1031;
inline constexpr int IDC_CONSUMABLES = 1032;
// Each curve kind has its own trio, 244, 245, 259 and 246, 247, 260. The remove id does not follow
// the show id, so it cannot be had by adding one.
inline constexpr int IDC_SSC_READ = 244;
inline constexpr int IDC_SSC_SHOW = 245;
inline constexpr int IDC_SSC_REMOVE = 259;
inline constexpr int IDC_FLC_READ = 246;
inline constexpr int IDC_FLC_SHOW = 247;
inline constexpr int IDC_FLC_REMOVE = 260;
// Unit labels: 201 thickness, 202 to 205 stresses, 206 density, 207 to 209 costs.
inline constexpr int IDC_UNIT_THICKNESS = 201;
// Of the stress labels 202 to 205 just the two ends have names here; 203, 204 and 208 have none.
inline constexpr int IDC_UNIT_K = 202;
inline constexpr int IDC_UNIT_MODULUS = 205;
inline constexpr int IDC_UNIT_DENSITY = 206;
inline constexpr int IDC_UNIT_BASE_COST = 207;
inline constexpr int IDC_UNIT_ADDITIONAL_COST = 209;

// Controls of the curve dialog.
inline constexpr int IDC_CHART = 248;
inline constexpr int IDC_STRESS_UNIT = 249;
inline constexpr int IDC_STRESS_DEFINITION = 250;
inline constexpr int IDC_STRAIN_MEASURE = 251;
// The two labels go with the stress unit and stress definition controls: all four are hidden for a
// forming limit curve, while the strain measure stays visible.
inline constexpr int IDC_LABEL_STRESS_UNIT = 256;
inline constexpr int IDC_LABEL_STRESS_DEFINITION = 257;

// Registers templates, strings and pictures (once).
void RegisterQuorselResources();

}  // namespace quorsel
