/*
 * Gives thickness change in per cent: 0.8 on 1.0 gives -20.
 */
#include "ProbeThinning.h"

double ThicknessStrainOfThickness(double t, double sheet)
{
    return t > 0.0 && sheet > 0.0 ? (t / sheet - 1.0) * 100.0 : 0.0;
}
