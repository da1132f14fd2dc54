// Sphere of radius 10 from latitude -10 to 90 degrees; the equator is a mesh line.
R = 10;
Mesh.CharacteristicLengthMax = 1.5;
Point(1) = {0, 0, 0};
Point(2) = {R * Cos(-10 * Pi / 180), 0, R * Sin(-10 * Pi / 180)};
Point(3) = {R, 0, 0};
Point(4) = {0, 0, R};
Circle(1) = {2, 1, 3};
Circle(2) = {3, 1, 4};
c1 = 1; c2 = 2;
s[] = {};
For k In {1:4}
  a[] = Extrude {{0, 0, 1}, {0, 0, 0}, Pi / 2} { Curve{c1}; };
  c1 = a[0]; s[] += a[1];
  b[] = Extrude {{0, 0, 1}, {0, 0, 0}, Pi / 2} { Curve{c2}; };
  c2 = b[0]; s[] += b[1];
EndFor
Coherence;
Physical Surface(1) = {s[]};
