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

StepProbe ProbeStep(const std::filesystem::path& file, bool checkValidity)
{
    StepProbe p;
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return p;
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
    box.SetGap(0);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    p.dx = x1 - x0;
    p.dy = y1 - y0;
    p.dz = z1 - z0;
    p.zmin = z0;
    p.valid = checkValidity && BRepCheck_Analyzer(shape).IsValid();
    return p;
}
