#pragma once

#include <filesystem>
#include <string>

class ResultFEModel;

// Writer of a result model as an LS-DYNA keyword deck: *NODE, one *PART and
// *SECTION_SHELL per property id, and the shells. Option bit 1 writes the
// part's material as *MAT_ELASTIC, bit 2 the node thicknesses of the result
// on every shell (*ELEMENT_SHELL_THICKNESS); the desktop program passes 3.
// Lengths are written in the result model's unit (inch unless it has one).
class QZVLsDynaWriter {
public:
    QZVLsDynaWriter(const ResultFEModel* model, int option) : m_model(model), m_option(option) {}
    void Write(const std::filesystem::path& path);
    std::string WriteToText() const;

private:
    const ResultFEModel* m_model;
    int m_option;
};
