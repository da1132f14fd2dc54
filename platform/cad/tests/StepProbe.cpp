/*
 * Measures a STEP file and judges the result as a plate. ProbeStep gathers plain numbers, and
 * IsPlate compares them, reporting the first mismatch as a test failure with its value. A file
 * that cannot be read or holds no shape leaves read false, which IsPlate tests first.
 */
#include "StepProbe.h"

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>

StepProbe ProbeStep(const std::filesystem::path& file, bool checkValidity)
{
    StepProbe p;
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return p;
    // The unit named in the file is kept separately, because the transfer converts lengths to
    // millimetres by default and the sizes alone would not show it.
    TColStd_SequenceOfAsciiString units, angles, solidAngles;
    reader.FileUnits(units, angles, solidAngles);
    if (units.Length() > 0) p.lengthUnit = units.First().ToCString();
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    p.read = !shape.IsNull();
    if (!p.read) return p;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) {
        ++p.solids;
        GProp_GProps props;
        BRepGProp::VolumeProperties(e.Current(), props);
        p.volume += props.Mass();
    }
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    // Get widens the box by its gap on every side; without this the sizes would include the
    // shape's tolerance.
    box.SetGap(0);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    p.dx = x1 - x0;
    p.dy = y1 - y0;
    p.dz = z1 - z0;
    p.zmin = z0;
    // With checkValidity false, valid stays false, so IsPlate rejects such a probe.
    p.valid = checkValidity && BRepCheck_Analyzer(shape).IsValid();
    return p;
}

::testing::AssertionResult IsPlate(const StepProbe& p, double dx, double dy, double dz, double relative)
{
    const double volume = dx * dy * dz;
    if (!p.read) return ::testing::AssertionFailure() << "the STEP file gives no shape";
    if (p.solids != 1) return ::testing::AssertionFailure() << p.solids << " solids";
    // Relative to the wanted volume: 100 x 50 x 1.5875 is 7937.5, so 1e-6 allows about 0.008.
    if (std::fabs(p.volume - volume) > volume * relative)
        return ::testing::AssertionFailure() << "volume " << p.volume << ", not " << volume;
    if (std::fabs(p.dx - dx) > 1e-6 || std::fabs(p.dy - dy) > 1e-6 || std::fabs(p.dz - dz) > 1e-9 ||
        std::fabs(p.zmin) > 1e-9)
        return ::testing::AssertionFailure() << "box " << p.dx << " x " << p.dy << " x " << p.dz << " from z "
                                             << p.zmin;
    if (!p.valid) return ::testing::AssertionFailure() << "not a valid shape";
    if (p.lengthUnit != "millimetre") return ::testing::AssertionFailure() << "unit " << p.lengthUnit;
    return ::testing::AssertionSuccess();
}
