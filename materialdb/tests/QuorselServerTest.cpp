// A host that knows only the server layer: it registers libQuorsel.so, creates
// the editor by class id and drives it on the X display: the host's material is
// selected, the stress-strain curve is shown in the chart control, and both
// dialogs close again; then the class's registration and unloading.
#include "ScriptedSteps.h"
#include "IMat_ATL.h"

#include "ComPtr.h"
#include "InprocServer.h"
#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"
#include "UiControls.h"

#include "TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <functional>

namespace {

using namespace com;
namespace fs = std::filesystem;

const fs::path kBin = DREVANTO_BIN_DIR;

QApplication* App()
{
    static QApplication* app = [] {
        // The chart draws with GL: the X server of the test run, not the off-screen platform.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "quorselhost";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}

bool NeedDisplay()
{
    if (std::getenv("DISPLAY"))
        return true;
    const char* ci = std::getenv("DREVANTO_CI");
    if (ci && *ci && std::string(ci) != "0")
        ADD_FAILURE() << "no X display under CI";
    return false;
}

QWidget* Window(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

template <class T>
T* Control(QWidget* window, int id)
{
    for (T* c : window->findChildren<T*>())
        if (ui::ControlId(c) == id)
            return c;
    return nullptr;
}

// Clicks a button once the current step has returned (a click may run a modal loop).
void Click(QWidget* window, int id)
{
    QAbstractButton* button = Control<QAbstractButton>(window, id);
    ASSERT_NE(button, nullptr) << id;
    QTimer::singleShot(0, button, &QAbstractButton::click);
}

TEST(QuorselServer, EditorAndChartCreatedByClassId)
{
    if (!NeedDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    App();
    testsupport::TempDir dir("quorsel");
    {
        std::ofstream(dir / "matprp.u01") << "Titel\nDC04\n"
                                          << "73000 0.22 0 0 1.6 25000 30000000 25 30 0.0787\n"
                                          << "34 45000 0.1 1.2 0.2 0.3 0 0.2832 22.5 24\n0.3 0 0 0 1 0 0 0 0\n";
        std::ofstream(dir / "matprpu01.ssc") << "0.02 29000\n0.1 50000\n0.3 72500\n";
    }
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    ASSERT_EQ(loader.RegisterLibrary("libQuorsel.so"), S_OK) << loader.LastError();
    ComPtr<quorsel::IMat_ATL> server;
    ASSERT_EQ(loader.CreateInstance(quorsel::CLSID_Mat_ATL, quorsel::IID_IMat_ATL, server.PutVoid()), S_OK)
        << loader.LastError();

    QString name;
    int curvePixels = -1;
    bool chartShown = false;
    ScriptedSteps script({
        [&] {
            QWidget* editor = Window("Materials DB");
            auto edit = editor ? Control<QLineEdit>(editor, 1015) : nullptr;
            if (!edit || edit->text().isEmpty())
                return false;  // loaded by the first idle update
            name = edit->text();
            Click(editor, 245);  // runs the curve dialog
            return true;
        },
        [&] {
            QWidget* curve = Window(QString::fromUtf8("Darstellung Fließkurve"));
            if (!curve)
                return false;
            QWidget* host = Control<QWidget>(curve, 248);
            if (!host || host->findChildren<QWidget*>().isEmpty())
                return true;  // no chart window: checked below
            chartShown = true;
            QApplication::processEvents();
            const QImage shot = host->grab().toImage().convertToFormat(QImage::Format_RGB888);
            curvePixels = 0;
            for (int r = 0; r < shot.height(); ++r)
                for (int c = 0; c < shot.width(); ++c) {
                    const QRgb p = shot.pixel(c, r);
                    if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
                        ++curvePixels;
                }
            Click(curve, 1);
            return true;
        },
        [&] {
            if (Window(QString::fromUtf8("Darstellung Fließkurve")))
                return false;
            Click(Window("Materials DB"), 1004);
            return true;
        },
    });
    // The folder without its closing separator.
    EXPECT_EQ(server->EditNewDB(dir.path().string().c_str(), "DC04", 2), S_OK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(name, "DC04");
    EXPECT_TRUE(chartShown);
    EXPECT_GT(curvePixels, 50);

    // No folder: a clean refusal.
    EXPECT_EQ(server->EditDB(nullptr, 2), E_POINTER);
    server.Reset();

    // The editor's framework stays hooked into the application: the library stays.
    void* self = dlopen(fs::canonical(kBin / "libQuorsel.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(self, nullptr);
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(self, kDllCanUnloadNow));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE);
    dlclose(self);
}

TEST(QuorselServer, RegistrationKeys)
{
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    ASSERT_EQ(loader.RegisterLibrary("libQuorsel.so"), S_OK) << loader.LastError();
    const std::string lib = fs::canonical(kBin / "libQuorsel.so").string();
    const std::string cls = "CLSID\\{88DA493C-835D-47D2-8925-F93339340A2C}";
    struct Row {
        std::string key, name, value;
    };
    const Row rows[] = {
        {"Quorsys.Mat_ATL.1", "", "Mat_ATL Class"},
        {"Quorsys.Mat_ATL.1\\CLSID", "", "{88DA493C-835D-47D2-8925-F93339340A2C}"},
        {"Quorsys.Mat_ATL\\CLSID", "", "{88DA493C-835D-47D2-8925-F93339340A2C}"},
        {"Quorsys.Mat_ATL\\CurVer", "", "Quorsys.Mat_ATL.1"},
        {cls, "", "Mat_ATL Class"},
        {cls + "\\ProgID", "", "Quorsys.Mat_ATL.1"},
        {cls + "\\VersionIndependentProgID", "", "Quorsys.Mat_ATL"},
        {cls + "\\InprocServer32", "", lib},
        {cls + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {cls + "\\TypeLib", "", "{A5483EDA-0107-4943-A39A-217619E135CB}"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(store.GetValue(r.key, r.name), r.value) << r.key << " " << r.name;
    EXPECT_FALSE(store.KeyExists(cls + "\\Control"));
    ASSERT_EQ(loader.UnregisterLibrary("libQuorsel.so"), S_OK);
    EXPECT_FALSE(store.KeyExists(cls));
    EXPECT_TRUE(store.KeyExists("CLSID"));
}

}  // namespace
