/*
 * Streams a whole report page while it is constructed, in a fixed order: title block, picture,
 * process conditions if there is a valid entity, then notes. Kind 1 adds the blank's figures
 * before the notes and fits the picture into a smaller box.
 */
#include "HtmlModelReport.h"

#include "PartModel.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"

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
    // One valid entity of these types is enough to shrink the picture's box from 640 x 460 to 560
    // x 402.
    const bool conditions = list->CountValid(4) + list->CountValid(1) + list->CountValid(12) > 0;
    BeginTable();
    WritePictureRow(picture, conditions ? 560 : 640, conditions ? 402 : 460);
    EndTable();
    if (list->CountAllValid() > 0)
        WriteProcessConditions(model);
    WriteBlankFigures(units, model, data);
    WriteNotes(data);
}
