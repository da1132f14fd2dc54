/*
 * Describes the dialogs of the forming-limit pages in code: the chart page, the option page and
 * the page that frames a material's sheet. Each page's constructor calls the registration before
 * it names its template, so it runs again for every page made.
 */
#include "FldResources.h"

#include "UiDialogTemplate.h"
#include "UiTypes.h"

namespace fldpages {

void RegisterFldResources()
{
    using namespace ui;
    using namespace ui::rc;
    RegisterDialogTemplate({295, "Diagramm", QSize(430, 420), {Custom(kChartControl, QRect(0, 0, 430, 420))}});
    // One label with its edit. The edit starts 2 pixels higher and is 2 taller, so both end on the
    // same line: at y 116 both reach 136.
    auto row = [](int id, const char* text, int y) {
        return std::vector<ControlSpec>{LText(IDC_STATIC, QString::fromUtf8(text), QRect(16, y, 230, 20)),
                                        EditText(id, QRect(250, y - 2, 90, 22))};
    };
    DialogTemplate options{296, "Optionen", QSize(430, 420), {}};
    auto add = [&options](std::vector<ControlSpec> specs) {
        options.controls.insert(options.controls.end(), specs.begin(), specs.end());
    };
    add({GroupBox(IDC_STATIC, "Diagrammbereich", QRect(6, 6, 418, 80)),
         LText(IDC_STATIC, "min", QRect(250, 18, 90, 16)), LText(IDC_STATIC, "max", QRect(344, 18, 80, 16)),
         LText(IDC_STATIC, QString::fromUtf8("Hauptformänderung"), QRect(16, 36, 230, 20)),
         EditText(1425, QRect(250, 34, 90, 22)), EditText(1426, QRect(344, 34, 74, 22)),
         LText(IDC_STATIC, QString::fromUtf8("Nebenformänderung"), QRect(16, 60, 230, 20)),
         EditText(1423, QRect(250, 58, 90, 22)), EditText(1424, QRect(344, 58, 74, 22)),
         GroupBox(IDC_STATIC, "Grenzen Herstellbarkeit", QRect(6, 94, 418, 260))});
    // The rows stand 28 pixels apart. The last, at 312, ends at 332, inside the group box that
    // reaches 354; a further row at 340 would run out of it.
    add(row(1428, "FLD0", 116));
    add(row(1429, "geringe Verstreckung", 144));
    add(row(1430, "max. Ausdünnung", 172));
    add(row(1431, "max. Schubdehnung", 200));
    add(row(1432, "Toleranz Ausdünnung", 228));
    add(row(1433, "Toleranz Schubversagen", 256));
    add(row(1434, "Toleranz ebener Dehnungszustand", 284));
    add(row(1435, "Beginn Einschnürung", 312));
    add({PushButton(1427, "Voreinstellung", QRect(16, 364, 120, 28))});
    RegisterDialogTemplate(options);
    RegisterDialogTemplate({303, "", QSize(440, 420), {Frame(kMaterialFrame, QRect(7, 7, 430, 392))}});
}

}  // namespace fldpages
