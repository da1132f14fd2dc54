// Writes an example part as a CAD system exports it: IGES in faces mode
// (trimmed rational B-spline surfaces, entities 144 on 128), millimetres; then
// prints its face count and area. 0 written, 1 not.
#pragma once

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>

inline int WriteExampleIges(const TopoDS_Shape& part, const char* path)
{
  IGESControl_Controller::Init();
  Interface_Static::SetCVal("write.iges.unit", "MM");
  IGESControl_Writer writer("MM", 0);
  writer.AddShape(part);
  writer.ComputeModel();
  if (!writer.Write(path)) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  int faces = 0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(part, props);
  for (TopExp_Explorer ex(part, TopAbs_FACE); ex.More(); ex.Next()) ++faces;
  std::printf("%s: %d faces, area %.3f mm2\n", path, faces, props.Mass());
  return 0;
}
