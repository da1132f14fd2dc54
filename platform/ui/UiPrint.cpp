/*
 * Answers device capability queries from Qt and drives a view's print hooks over a printer. One
 * PrintInfo travels through the whole job: the view can set the page range in it while preparing
 * and can stop the job before any page. The painter is open from before OnBeginPrinting until
 * after OnEndPrinting.
 */
#include "UiPrint.h"

#include "UiDocView.h"

#include <QPainter>
#include <QPrinter>

namespace ui {

namespace {
QPrinter* g_defaultPrinter = nullptr;
}

int GetDeviceCaps(QPaintDevice* device, int index)
{
    if (!device)
        return 0;
    // Null for a device that is not a printer; its physical size is then its plain size and its
    // offsets are 0.
    auto printer = dynamic_cast<QPrinter*>(device);
    switch (index) {
    case HORZSIZE: return device->widthMM();
    case VERTSIZE: return device->heightMM();
    case HORZRES: return device->width();
    case VERTRES: return device->height();
    case BITSPIXEL: return device->depth();
    case LOGPIXELSX: return device->logicalDpiX();
    case LOGPIXELSY: return device->logicalDpiY();
    case PHYSICALWIDTH:
        return printer ? static_cast<int>(printer->paperRect(QPrinter::DevicePixel).width()) : device->width();
    case PHYSICALHEIGHT:
        return printer ? static_cast<int>(printer->paperRect(QPrinter::DevicePixel).height()) : device->height();
    case PHYSICALOFFSETX:
        return printer ? static_cast<int>(printer->pageRect(QPrinter::DevicePixel).left()) : 0;
    case PHYSICALOFFSETY:
        return printer ? static_cast<int>(printer->pageRect(QPrinter::DevicePixel).top()) : 0;
    default: return 0;
    }
}

PrintJob::PrintJob(View& view) : view_(view) {}

void PrintJob::SetDefaultPrinter(QPrinter* printer) { g_defaultPrinter = printer; }
QPrinter* PrintJob::DefaultPrinter() { return g_defaultPrinter; }

bool PrintJob::Print(QPrinter& printer, bool preview)
{
    PrintInfo info;
    info.m_pPrinter = &printer;
    info.m_bPreview = preview;
    info.m_bDirect = true;
    if (!view_.OnPreparePrinting(info))
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    view_.OnBeginPrinting(painter, info);
    pages_ = 0;
    // Fixed before the first page and capped at 10000 pages: with the defaults 1 and 0xFFFF, last
    // is 10000, not 65535.
    const int last = std::min(info.m_nMaxPage, info.m_nMinPage + 9999);
    for (info.m_nCurPage = info.m_nMinPage; info.m_nCurPage <= last; ++info.m_nCurPage) {
        info.m_rectDraw = QRect(0, 0, printer.width(), printer.height());
        painter.save();
        // Called before newPage, so a view that clears m_bContinuePrinting here ends the job
        // without a blank last page.
        view_.OnPrepareDC(painter, &info);
        if (!info.m_bContinuePrinting) {
            painter.restore();
            break;
        }
        // QPainter::begin has already opened the first page.
        if (pages_ > 0)
            printer.newPage();
        view_.OnPrint(painter, info);
        painter.restore();
        ++pages_;
    }
    view_.OnEndPrinting(painter, info);
    painter.end();
    return true;
}

}  // namespace ui
