// The print hooks of a framework view handed to its ViewPrinter, and the
// view's print commands: report or blank, printed or previewed.
#pragma once

#include "UiPrint.h"
#include "ViewPrinter.h"

#include <QPainter>

namespace view {

template <class Base>
class PrintHooks : public Base {
public:
    using Base::Base;

    // The printer of the view (not owned); none refuses to print.
    void SetPrinter(ViewPrinter* printer) { printer_ = printer; }
    ViewPrinter* Printer() const { return printer_; }

    bool OnPreparePrinting(ui::PrintInfo& info) override
    {
        return printer_ && printer_->OnPreparePrinting(*this, info);
    }
    void OnBeginPrinting(QPainter& painter, ui::PrintInfo& info) override
    {
        if (printer_) printer_->OnBeginPrinting(painter, info);
    }
    void OnPrint(QPainter& painter, ui::PrintInfo& info) override
    {
        if (printer_) printer_->OnPrint(painter, info);
    }
    void OnEndPrinting(QPainter& painter, ui::PrintInfo& info) override
    {
        if (printer_) printer_->OnEndPrinting(painter, info);
        this->update();
    }

    // Commands 32925 and 32926: the report.
    void OnPrintReport(bool preview)
    {
        if (!printer_) return;
        printer_->SetPrintBlank(false);
        Run(preview);
    }
    // Commands 32921 and 32923: the blank at scale; nothing without results.
    void OnPrintBlank(bool preview)
    {
        if (printer_ && printer_->PrepareBlankCommand()) Run(preview);
    }

private:
    void Run(bool preview)
    {
        if (preview)
            this->OnFilePrintPreview();
        else
            this->OnFilePrint();
    }

    ViewPrinter* printer_ = nullptr;
};

}  // namespace view
