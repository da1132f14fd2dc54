#include "HtmlModelReport.h"

#include "PartModel.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"
#include "ResultData.h"

#include "ShellStrings.h"

HtmlModelReport::HtmlModelReport(std::ostream& out, int units, PartModel& model, const ReportData& data,
                                 const ReportPicture& picture, int kind)
    : HtmlWriter(out)
{
    WriteFileTitle(data, model.m_materials, units);
    QZVProcessEntityList* list = model.GetEntities();
    if (kind != 1) {
        const bool framed = list->Count(4) + list->Count(1) + list->Count(12) == 0;
        if (framed)
            WriteLineBreak();
        BeginTable();
        WritePictureRow(picture, 660, 495);
        EndTable();
        if (framed)
            WriteLineBreak();
        if (list->CountAllValid() > 0)
            WriteProcessConditions(model);
        WriteLineBreak();
        WriteNotes(data);
        return;
    }
    const bool conditions = list->CountValid(4) + list->CountValid(1) + list->CountValid(12) > 0;
    BeginTable();
    WritePictureRow(picture, conditions ? 560 : 640, conditions ? 402 : 460);
    EndTable();
    if (list->CountAllValid() > 0)
        WriteProcessConditions(model);
    BeginTable();
    if (units == 1 || units == 2) {
        const bool mm = units == 2;
        auto row = [&](int label, double value, const char* unit) {
            BeginRow();
            WriteHeaderCell(ShellString(label));
            WriteFigureCell(value, unit);
            EndRow();
        };
        const ReportData::Shown shown = data.InUnits(units);
        row(62953, shown.area, mm ? "mm<sup>2</sup>" : "in<sup>2</sup>");
        row(62954, shown.perimeter, mm ? "mm" : "in");
        row(62955, shown.weight, mm ? "kg" : "lb");
        const ResultData* results = model.m_results;
        BeginRow();
        if (results && results->HasRectangleCut()) {
            float shorter = 0.0f, longer = 0.0f;
            results->GetRectangleCutSides(shorter, longer);
            const float f = mm ? 1.0f / 0.03937007874015748f : 1.0f;
            WriteHeaderCell(ShellString(62951));
            WriteValuePairCell(shorter * f, longer * f, mm ? "mm" : "in");
        } else {
            const double area = results ? results->GetCutArea() : data.m_cutArea;
            WriteHeaderCell(ShellString(63070));
            WriteValueCell(static_cast<float>(mm ? area * 25.4 * 25.4 : area), mm ? "mm<sup>2</sup>" : "in<sup>2</sup>");
        }
        EndRow();
    }
    EndTable();
    WriteNotes(data);
}
