#include "DialogResources.h"

#include "UiDialogTemplate.h"
#include "UiStringTable.h"
#include "UiTypes.h"

namespace dialogs {

namespace {

using namespace ui;
using namespace ui::rc;

void RegisterStrings()
{
    StringTable::Instance().Add({
        {IDS_TON_US, "ton(US)"},
        {IDS_TONNE_METRIC, "Tonne (metrisch)"},
        {IDS_POSITIVE_INTEGER, "Bitte geben Sie eine positive ganzzahlige Zahl an."},
    });
}

void RegisterTemplates()
{
    RegisterDialogTemplate({332, "Stempelkraft", QSize(220, 100),
                            {CText(2153, "0", QRect(10, 15, 200, 20)),
                             DefPushButton(2152, "Schließen", QRect(70, 55, 80, 28))}});
    RegisterDialogTemplate({329, "Druckeinstellungen", QSize(240, 120),
                            {GroupBox(IDC_STATIC, "Druckskalierung", QRect(8, 6, 224, 60)),
                             EditText(2135, QRect(20, 28, 70, 22)),
                             CText(IDC_STATIC, "zu", QRect(95, 30, 40, 20)),
                             EditText(2139, QRect(140, 28, 70, 22)),
                             DefPushButton(IDOK, "OK", QRect(30, 80, 80, 28)),
                             PushButton(IDCANCEL, "Abbrechen", QRect(130, 80, 80, 28))}});
    RegisterDialogTemplate({182, "Bearbeiten Berichtsnotizen", QSize(360, 250),
                            {LText(IDC_STATIC, "Bitte beachten Sie die Beschränkung auf 400 Zeichen",
                                   QRect(10, 8, 340, 20)),
                             EditText(1255, QRect(10, 32, 340, 160), ES_MULTILINE | WS_TABSTOP),
                             DefPushButton(IDOK, "OK", QRect(10, 210, 80, 28)),
                             PushButton(IDCANCEL, "Abbrechen", QRect(140, 210, 80, 28)),
                             PushButton(1256, "Löschen", QRect(270, 210, 80, 28))}});
    RegisterDialogTemplate({389, "Konfigurieren", QSize(380, 300),
                            {GroupBox(2333, "", QRect(8, 8, 364, 240)),
                             DefPushButton(IDOK, "OK", QRect(20, 260, 90, 28)),
                             PushButton(2312, "Anwenden", QRect(145, 260, 90, 28)),
                             PushButton(IDCANCEL, "Abbrechen", QRect(270, 260, 90, 28))}});
}

}  // namespace

void RegisterDialogResources()
{
    RegisterStrings();
    RegisterTemplates();
}

}  // namespace dialogs
