// Hat section 80 wide and 20 high, flanges at z = 0, walls 2:1, extruded 40 along y.
Mesh.CharacteristicLengthMax = 2;
Point(1) = {0, 0, 0};
Point(2) = {20, 0, 0};
Point(3) = {30, 0, 20};
Point(4) = {50, 0, 20};
Point(5) = {60, 0, 0};
Point(6) = {80, 0, 0};
For i In {1:5}
  Line(i) = {i, i + 1};
EndFor
e[] = Extrude {0, 40, 0} { Curve{1:5}; Layers{20}; Recombine; };
Physical Surface(1) = Surface{:};
