#pragma once

#include "QZVZvoData.h"

#include <filesystem>
#include <vector>

class QZVFEModel;
class ResultFEModel;

// Reader of the result file's control sections against the part they belong
// to: the status and count line, the copied deck control line, the node
// positions on the binder, the element thicknesses, energy and punch force.
// Throws QZVExceptionInput (naming file and line) when a section is missing or
// does not match the part.
class QZVZvoReader {
public:
    // part: the deck's finite-element part; nodesOnBinder receives the 1-based
    // numbers of the part nodes that lie on the binder; result receives
    // thicknesses, energy and punch force; flag is set to 1 when the file holds
    // the energy section (any of the outputs may be null).
    QZVZvoReader(const QZVFEModel* part, std::vector<int>* nodesOnBinder, ResultFEModel* result, int* flag);
    QZVZvoReader() : QZVZvoReader(nullptr, nullptr, nullptr, nullptr) {}

    void Read(const std::filesystem::path& path);
    // Reads the copied deck control section alone; its first two numbers are
    // the node and element counts of the deck the result was computed from.
    void ReadDeckControl(const std::filesystem::path& path);
    int GetDeckNodeCount() const { return m_data.deckControl.NodeCount(); }
    int GetDeckElementCount() const { return m_data.deckControl.ElementCount(); }

    const QZVZvoData& GetData() const { return m_data; }

private:
    const QZVFEModel* m_part;
    std::vector<int>* m_nodesOnBinder;
    ResultFEModel* m_result;
    int* m_flag;
    QZVZvoData m_data;
};
