// Plain values shared by the desktop framework layer: colours in the Windows layout,
// the fixed system colours, command and notification codes, message-box flags and
// the framework's own resource ids.
#pragma once

#include <cstdint>

namespace ui {

// A colour as the Windows code keeps it: red in the low byte, then green, then blue.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;

// System colour indices; the layer answers them with one fixed classic scheme so that
// every machine draws the same pixels.
enum SysColor {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};
COLORREF GetSysColor(int index);

// Command-message codes. A button click and a menu command share code 0.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int BN_CLICKED = 0;
constexpr int BN_DOUBLECLICKED = 5;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int EN_MAXTEXT = 0x0501;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_DROPDOWN = 7;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int UDN_DELTAPOS = -722;  // spin control: Notify::delta holds the step
constexpr int TCN_SELCHANGE = -551;
constexpr int TCN_SELCHANGING = -552;
constexpr int NM_CLICK = -2;

// Slider (track bar) scroll codes passed to OnHScroll / OnVScroll.
constexpr int TB_LINEUP = 0;
constexpr int TB_LINEDOWN = 1;
constexpr int TB_PAGEUP = 2;
constexpr int TB_PAGEDOWN = 3;
constexpr int TB_THUMBPOSITION = 4;
constexpr int TB_THUMBTRACK = 5;
constexpr int TB_TOP = 6;
constexpr int TB_BOTTOM = 7;
constexpr int TB_ENDTRACK = 8;

// Standard command and control ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int IDC_STATIC = -1;
constexpr int ID_FILE_NEW = 0xE100;
constexpr int ID_FILE_OPEN = 0xE101;
constexpr int ID_FILE_SAVE = 0xE103;
constexpr int ID_FILE_SAVE_AS = 0xE104;
constexpr int ID_FILE_PRINT = 0xE107;
constexpr int ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr int ID_APP_EXIT = 0xE141;
constexpr int ID_APP_ABOUT = 0xE140;

// Message-box flags (low nibble: buttons; next: icon; next: default button).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;

// Common-dialog flags of the file dialogs.
constexpr unsigned OFN_READONLY = 0x1;
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_NOCHANGEDIR = 0x8;
constexpr unsigned OFN_ALLOWMULTISELECT = 0x200;
constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;
constexpr unsigned OFN_CREATEPROMPT = 0x2000;
constexpr unsigned OFN_EXPLORER = 0x80000;

// Window, button, edit, combo, list and static styles kept by the dialog templates.
constexpr unsigned WS_TABSTOP = 0x00010000;
constexpr unsigned WS_GROUP = 0x00020000;
constexpr unsigned WS_DISABLED = 0x08000000;
constexpr unsigned WS_HIDDEN = 0x80000000;  // the layer's flag: control starts hidden
constexpr unsigned BS_PUSHBUTTON = 0x0;
constexpr unsigned BS_DEFPUSHBUTTON = 0x1;
constexpr unsigned BS_CHECKBOX = 0x2;
constexpr unsigned BS_AUTOCHECKBOX = 0x3;
constexpr unsigned BS_RADIOBUTTON = 0x4;
constexpr unsigned BS_GROUPBOX = 0x7;
constexpr unsigned BS_AUTORADIOBUTTON = 0x9;
constexpr unsigned BS_OWNERDRAW = 0xB;
constexpr unsigned BS_TYPEMASK = 0xF;
constexpr unsigned BS_LEFT = 0x100;
constexpr unsigned BS_RIGHT = 0x200;
constexpr unsigned BS_CENTER = 0x300;
constexpr unsigned BS_PUSHLIKE = 0x1000;
constexpr unsigned BS_FLAT = 0x8000;
constexpr unsigned ES_MULTILINE = 0x4;
constexpr unsigned ES_PASSWORD = 0x20;
constexpr unsigned ES_READONLY = 0x800;
constexpr unsigned ES_NUMBER = 0x2000;
constexpr unsigned CBS_DROPDOWN = 0x2;
constexpr unsigned CBS_DROPDOWNLIST = 0x3;
constexpr unsigned CBS_SORT = 0x100;
constexpr unsigned LBS_SORT = 0x2;
constexpr unsigned SS_LEFT = 0x0;
constexpr unsigned SS_CENTER = 0x1;
constexpr unsigned SS_RIGHT = 0x2;
constexpr unsigned SS_BLACKFRAME = 0x7;
constexpr unsigned SS_ETCHEDFRAME = 0x12;
constexpr unsigned TBS_VERT = 0x2;
constexpr unsigned TBS_NOTICKS = 0x10;
constexpr unsigned TCS_RIGHT = 0x2;
constexpr unsigned TCS_VERTICAL = 0x80;
constexpr unsigned TCS_FIXEDWIDTH = 0x400;
constexpr unsigned TCS_MULTILINE = 0x200;
constexpr unsigned TCS_OWNERDRAWFIXED = 0x2000;
constexpr unsigned WS_EX_DLGMODALFRAME = 0x1;
constexpr unsigned WS_EX_CLIENTEDGE = 0x200;
constexpr unsigned WS_EX_STATICEDGE = 0x20000;
constexpr unsigned WS_EX_CONTROLPARENT = 0x10000;

// Framework strings that the layer itself uses (ids of the Windows framework).
constexpr int AFX_IDS_APP_TITLE = 0xE000;
constexpr int AFX_IDS_IDLEMESSAGE = 0xE001;
constexpr int AFX_IDS_OPENFILE = 0xF000;
constexpr int AFX_IDS_SAVEFILE = 0xF001;
constexpr int AFX_IDS_ALLFILTER = 0xF002;
constexpr int AFX_IDS_UNTITLED = 0xF003;
constexpr int AFX_IDS_SAVEFILECOPY = 0xF004;
constexpr int AFX_IDP_PARSE_INT = 0xF110;
constexpr int AFX_IDP_PARSE_REAL = 0xF111;
constexpr int AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr int AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr int AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr int AFX_IDP_PARSE_RADIO_BUTTON = 0xF115;
constexpr int AFX_IDP_PARSE_UINT = 0xF117;
constexpr int AFX_IDP_FILE_REPLACE = 0xF120;  // the layer's overwrite question
constexpr int AFX_IDS_OK = 0xF130;            // button captions of the layer's boxes
constexpr int AFX_IDS_CANCEL = 0xF131;
constexpr int AFX_IDS_YES = 0xF132;
constexpr int AFX_IDS_NO = 0xF133;
constexpr int AFX_IDS_RETRY = 0xF134;
constexpr int AFX_IDS_IGNORE = 0xF135;
constexpr int AFX_IDS_ABORT = 0xF136;
constexpr int AFX_IDS_APPLY = 0xF137;
constexpr int AFX_IDS_SELECT_FOLDER = 0xF138;

}  // namespace ui
