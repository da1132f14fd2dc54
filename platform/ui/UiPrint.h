// Printing: the print information a view's print hooks read and write, the device
// capabilities of a printer or any paint device, and the print job that drives a view's
// hooks over a QPrinter (a PDF file when no printer is configured or for tests).
#pragma once

#include <QRect>
#include <QString>

class QPaintDevice;
class QPrinter;

namespace ui {

class View;

struct PrintInfo {
    QPrinter* m_pPrinter = nullptr;
    bool m_bPreview = false;
    bool m_bDirect = false;          // print without asking (printer already set up)
    bool m_bContinuePrinting = true; // cleared by OnPrepareDC to end the job
    int m_nCurPage = 1;
    int m_nMinPage = 1;
    int m_nMaxPage = 0xFFFF;
    int m_nNumPreviewPages = 1;
    QRect m_rectDraw;                // the page's printable area in device pixels
    void SetMinPage(int page) { m_nMinPage = page; }
    void SetMaxPage(int page) { m_nMaxPage = page; }
    int GetMinPage() const { return m_nMinPage; }
    int GetMaxPage() const { return m_nMaxPage; }
};

// Device capability indices (GetDeviceCaps).
enum DeviceCap {
    HORZSIZE = 4,       // width in millimetres
    VERTSIZE = 6,       // height in millimetres
    HORZRES = 8,        // width in pixels
    VERTRES = 10,       // height in pixels
    BITSPIXEL = 12,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};
int GetDeviceCaps(QPaintDevice* device, int index);

class PrintJob {
public:
    explicit PrintJob(View& view);
    // Runs the job on the given printer (not asking the user). Returns false when a hook
    // refused or the printer could not be started.
    bool Print(QPrinter& printer, bool preview = false);
    int PagesPrinted() const { return pages_; }

    // The printer that the framework's print command uses instead of asking: set it to a
    // PDF printer for headless runs; null restores asking.
    static void SetDefaultPrinter(QPrinter* printer);
    static QPrinter* DefaultPrinter();

private:
    View& view_;
    int pages_ = 0;
};

}  // namespace ui
