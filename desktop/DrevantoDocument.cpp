/*
 * Ties the framework's document to the project document: opening only passes on path and title,
 * and always reports success.
 */
#include "DrevantoDocument.h"

#include <QFileInfo>

DrevantoDocument::DrevantoDocument(const ProgramPaths& paths) : doc_(std::make_unique<CDrevantoDoc>(paths))
{
    // runner_ is declared before doc_, so it is destroyed after the document that uses it.
    doc_->SetChildRunner(&runner_);
}

DrevantoDocument::~DrevantoDocument() = default;

bool DrevantoDocument::OnOpenDocument(const QString& path)
{
    doc_->SetPathName(path.toStdString());
    SetTitle(QFileInfo(path).fileName());
    doc_->SetTitle(GetTitle().toStdString());
    return true;
}
