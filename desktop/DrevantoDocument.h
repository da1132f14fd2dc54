// The framework's document of the single-document template: it owns the
// project document (CDrevantoDoc) for the frame and the views.
#pragma once

#include "CDrevantoDoc.h"
#include "MonitoredChildRunner.h"
#include "UiDocView.h"

#include <memory>

class DrevantoDocument : public ui::Document {
public:
    explicit DrevantoDocument(const ProgramPaths& paths);
    ~DrevantoDocument() override;

    CDrevantoDoc& Doc() { return *doc_; }
    // The framework's open takes the title and the recent-file entry only: the
    // model itself is read by CDrevantoDoc::OpenModel before.
    bool OnOpenDocument(const QString& path) override;

private:
    // The document's child runs show their progress in the frame.
    MonitoredChildRunner runner_;
    std::unique_ptr<CDrevantoDoc> doc_;
};
