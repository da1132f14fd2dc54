#pragma once

// Small numerical helpers of the geometry and picking code. None throws.

// Engineering strain in per cent of a true strain: (exp(x) - 1) x 100.
double true_strain_to_percent(double x);
// True strain of an engineering strain in per cent: ln(1 + x / 100), -5 for x <= -99.
double percent_to_true_strain(double x);
// The thinning of a thickness strain, in the strain's measure: positive where the
// sheet got thinner. Engineering per cent: (t0 - t) / t0 x 100, as a material's
// maximum thinning, of (t - t0) / t0 x 100, as the results hold the thickness
// strain; true strain: ln(t0 / t) of ln(t / t0).
double thinning_of_thickness_strain(double thicknessStrain);
// output = b x exp(-a), a with |a| <= 1e-10 counting as 0; 1 for a null output.
int scale_by_exp_neg(double* output, double a, double b);
// Values, then d/dr, then d/ds of the shape functions of a 3- or 4-node shell
// element at (r, s) into 6 n doubles (all cleared first; only cleared for other n).
void shape_functions(double r, double s, int n, double* output);
// Segment P1-P2 against the unbounded line through Q1 and Q2: 0 and the point; 1
// when parallel (|det| < 1e-6); 2 when the segment parameter lies outside
// [-0.00001, 1.00001]. The output is written only for 0.
int intersect_segments2f(const float p1[2], const float p2[2], const float q1[2], const float q2[2],
                         float out[2]);
// Clamps the point into [umin, umax] x [vmin, vmax], lower bounds first.
void clamp_point2f(float point[2], float umin, float vmin, float umax, float vmax);
// Copies *count pairs of floats.
void copy_float_pairs(const float* source, float* destination, const int* count);
// Divides by the length when it exceeds 1e-10.
void vec3f_normalize(float v[3]);
