/*
 * Builds deck data in memory, without a kernel model, so that tests can write and solve decks
 * directly. FullDeck fills the blocks of a QZVZviData using Material and completes the control
 * line last; MakeMildSteel then replaces a material's numbers where a solver run needs realistic
 * ones. Blocks refer to nodes and elements by position from 1, not by label. The solver tests trim
 * the result from the back of some lists, so the order within those lists matters.
 */
#pragma once

// Deck data for the tests: a 2 x 2 plate of three quadrilaterals and two
// triangles with every kind of block data.

#include "QZVZviData.h"
#include "QZVZvoData.h"

namespace ziv_test {

inline ZviMaterial Material(int number, double thickness, int kind)
{
    ZviMaterial m;
    m.kind = kind;
    m.title = "DC04 'deep' drawing";
    m.name = number == 1 ? "Steel - mild" : "Stainless Steel - austenitic";
    // Fills by position, so that a shifted field shows: index 10 of material 2 holds 7.0. Some
    // entries are then overwritten below.
    for (int k = 0; k < 24; ++k) m.values[k] = 0.5 * k + number;
    m.values[0] = number;
    m.values[8] = 3;
    m.values[16] = 7;
    m.values[4] = 21755.75;
    m.values[13] = thickness;
    m.values[17] = 0.125;
    if (kind == 1) m.points = {{0.0, 21755.75}, {0.1, 40000.5}, {0.3, 52000.25}};
    m.flc = {{-20.0, 45.5}, {0.0, 30.25}, {20.0, 38.0}};
    m.userFlc = 1;
    return m;
}

// A mild steel for solver runs (E, Poisson's ratio, yield stress, n, r, K and
// friction in deck positions); the material's number and thickness stay.
inline void MakeMildSteel(ZviMaterial& m)
{
    // Saved first because the fill clears them. Positions not set below stay 0; the curves are
    // left alone.
    const double number = m.values[0], thickness = m.values[13];
    m.values.fill(0.0);
    m.values[0] = number;
    m.values[1] = 30.0e6;
    m.values[2] = 0.3;
    m.values[4] = 21755.0;
    m.values[5] = 0.22;
    m.values[6] = 1.65;
    m.values[7] = 78000.0;
    m.values[13] = thickness;
    m.values[17] = 0.1;
}

// The mesh of a deck as the result reader takes it.
inline QZVZviData FullDeck()
{
    QZVZviData d;
    int label = 101;
    // Subtracting a third gives z values without an exact decimal form, such as -0.3333 at the
    // corner, so the written precision matters.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) d.nodes.push_back({label++, 10.0 * i, 10.0 * j, 0.25 * i * j - 1.0 / 3.0});
    auto quad = [&](int l, int a, int b, int c, int e) {
        ZviElement el;
        el.label = l;
        el.kind = 1;
        el.nodes = {a, b, c, e};
        d.elements.push_back(el);
    };
    quad(11, 1, 2, 5, 4);
    quad(12, 2, 3, 6, 5);
    quad(13, 4, 5, 8, 7);
    ZviElement t1;
    t1.label = 14;
    t1.kind = 2;
    // Negative because the element is welded, with material 2. The welds below name the two
    // triangles by their positions 4 and 5, and t2 takes the set over by copying t1.
    t1.set = -2;
    t1.marker = 0;
    t1.nodes = {5, 6, 9};
    d.elements.push_back(t1);
    ZviElement t2 = t1;
    t2.label = 15;
    t2.nodes = {5, 9, 8};
    d.elements.push_back(t2);

    d.materials = {Material(1, 0.03937, 1), Material(2, 0.059055, 0)};

    ZviDispTable sym;
    sym.number = 1;
    sym.direction = 1;
    sym.kind = 1;
    sym.lines = {{1, 100000, 0.0, 0.0, 0, 0, 0, 0.0, 0.0}, {4, 100000, 0.0, 0.0, 0, 0, 0, 0.0, 0.0}};
    ZviDispTable slide;
    slide.number = 2;
    slide.direction = 6;
    slide.kind = 1;
    slide.lines = {{7, 110000, 0.5, 0.0, 0, 0, 0, 1.25, 3.0}};
    // The solver tests keep just the first table, so sym has to stay in front of slide.
    d.dispTables = {sym, slide};

    ZviPad pad;
    pad.pressure = 145.0;
    pad.lines = {{1, 1, 145.0, {1, 1, 1, 1}}, {2, 1, 145.0, {1, 0, 0, 1}}};
    d.pads = {pad};

    ZviTractionZone zone;
    zone.number = 1;
    zone.force = 2248.0;
    // Two sides along the lower edge: element 1 between nodes 1 and 2, element 2 between nodes 2
    // and 3.
    zone.lines = {{1, {1, 0, 2}, {0.0, 0.0, 350.5, 0.0}}, {2, {2, 0, 3}, {0.0, 0.0, 350.5, 0.0}}};
    d.zones = {zone};

    d.bendLines = {{3, 1, -1.0, 0.0, 1.0, 0.0, 0.2, 0.1, 90.0}};
    d.beads = {{2, 1, -1.0, -0.5, 1.0, -0.5, 120.0, 0.05}, {4, 1, 0.0, 0.5, 0.5, 0.5, 120.0, 0.05}};
    d.locks = {{3, 1}, {6, 0}};
    d.welds = {{4, {2}}, {5, {2}}};
    d.friction = 0.125;
    d.hasFriction = true;

    ZviLine bead;
    bead.entity = 3;
    bead.kind = 1;
    bead.points = {{1, 0.0, 2.5, 0.0}, {0, 10.0, 2.5, 0.0}, {1, 20.0, 2.5, 0.0}};
    ZviLine trim;
    trim.entity = 0;
    trim.flags = 3;
    trim.kind = 7;
    trim.points = {{1, 12, 12, 0}, {1, 18, 12, 0}, {1, 18, 18, 0}, {1, 12, 18, 0}};
    ZviLine outline;
    outline.kind = 10;
    outline.flags = 1;
    outline.points = {{1, -5, -5, 0}, {1, 25, -5, 0}, {1, 25, 25, 0}, {1, -5, 25, 0}};
    // The outline stays last, because the solver tests remove it with pop_back.
    d.lines = {bead, trim, outline};

    // The second table is empty, which covers a table without points.
    d.mapped = {{{1.5, 2.5, 0.0, 1, -0.5, 0.25}, {12.0, 3.0, 0.1, 2, 0.0, 0.0}}, {}};
    d.matrix = {0, -1, 0, 10.5, 1, 0, 0, -2.25, 0, 0, 1, 0, 0, 0, 0, 1};
    d.hasMeshGeneration = true;
    d.meshGeneration = {0, 1, 5.0, 10.0, 0.05, 5.0, 0.0};

    d.control.Set(5, 0);
    d.control.Set(8, 1);
    d.control.Set(26, 2);
    d.control.Set(35, 2);
    d.control.Set(59, 1);
    // Comes after the blocks and slots above, so that it works on the whole deck.
    d.control = d.CompleteControl();
    return d;
}

}  // namespace ziv_test
