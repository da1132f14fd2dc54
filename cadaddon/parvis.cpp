// parvis, the CAD add-on: builds the developed blank of the active CAD document
// as the base feature of a new sheet-metal document. Takes no arguments; message
// boxes are lines on standard output, skipped steps lines on standard error.
// Exit status 0 when the base feature was built and written, else 1.

#include "OccCadSystem.h"
#include "ParvisRun.h"
#include "TranslatorProcess.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** /*argv*/)
{
    if (argc > 1) {
        std::fprintf(stderr, "parvis: takes no arguments (the active CAD document names the part)\n");
        return 2;
    }
    try {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        OccCadSystem cad;
        ParvisRun::Hooks hooks;
        hooks.message = [](const std::string& text) {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        };
        hooks.note = [](const std::string& text) { std::fprintf(stderr, "parvis: %s\n", text.c_str()); };
        hooks.translate = [](const std::vector<std::string>& argv, std::string& problem) {
            return parvis::RunTranslator(argv, problem);
        };
        ParvisRun run(cad, ec ? std::filesystem::path() : self.parent_path(), hooks);
        return run.Run() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "parvis: %s\n", e.what());
        return 1;
    }
}
