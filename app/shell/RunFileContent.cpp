#include "RunFileContent.h"

#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace runfilecontent {

namespace {

// How a kind begins: its first bytes, or for a deck a line within its head
// (the header lines a deck carries come first).
struct Beginning {
    std::string_view text;
    bool withinHead = false;
};

constexpr std::string_view kDeckControl = "**********BLOCK II - Control Line";
constexpr std::size_t kHead = 16384;

struct Kind {
    std::string_view ending;
    Beginning begins;
};

// The solver's files (solver/base/RunFiles, results/ResultFile), the decks
// (QZVZviWriter; the debug file repeats the deck's lines), the binder's LIN
// file (QZVLINWriter), and the exports: the blank's IGES (IgesFile), the
// blank's DXF, the NASTRAN results (QZVNastranWriter), the report page
// (HtmlWriter), its picture and the printed report as Qt writes them.
constexpr Kind kKinds[] = {
    {".zvo", {" comment lines\n"}},
    {"-binder.zvo", {" comment lines\n"}},
    {".sum", {" Kolv_3D version number:"}},
    {"-binder.sum", {" Kolv_3D version number:"}},
    {".jad", {"0 1788 Welcome to Kolvex"}},
    {"-binder.jad", {"0 1788 Welcome to Kolvex"}},
    {".spi", {kDeckControl, true}},
    {"-binder.zvi", {kDeckControl, true}},
    {".dbg", {kDeckControl, true}},
    {"-binder.lin", {"VELT DATA (LARGE FORMAT) \nPART Binder Geometry \n"}},
    {"_blank.igs", {"Drevanto blank and geometry export "}},
    {"_blank.dxf", {"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n"}},
    {"_res.nas", {"$ NASTRAN bulk data written by Drevanto\n"}},
    {"_report.html", {"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                      "<STYLE type = \"text/css\"> \n"}},
    {"_report.jpg", {std::string_view("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20)}},
    {"_report.pdf", {"%PDF-1.4\n%\xc3\xa2\xc3\xa3\n1 0 obj\n<<\n/Title ("}},
};

// The steps' results: "Step1.zvo" to "Step4.zvo".
bool IsStepResult(std::string_view ending)
{
    return ending.size() == 9 && ending.substr(0, 4) == "Step" && ending[4] >= '1' && ending[4] <= '4' &&
           ending.substr(5) == ".zvo";
}

}  // namespace

bool BeginsAsWritten(const fs::path& file, const std::string& stem)
{
    const std::string name = file.filename().string();
    if (stem.empty() || name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) return false;
    std::string_view ending(name);
    ending.remove_prefix(stem.size());
    Beginning begins;
    if (IsStepResult(ending)) {
        begins = kKinds[0].begins;
    } else {
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (k.ending == ending) kind = &k;
        if (!kind) return false;
        begins = kind->begins;
    }
    std::ifstream in(file, std::ios::binary);
    std::string head(begins.withinHead ? kHead : begins.text.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (!begins.withinHead) return head == begins.text;
    // A line of its own: the deck's separator starts the line.
    for (std::size_t at = head.find(begins.text); at != std::string::npos; at = head.find(begins.text, at + 1))
        if (at == 0 || head[at - 1] == '\n') return true;
    return false;
}

}  // namespace runfilecontent
