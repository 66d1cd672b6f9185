#!/usr/bin/python3
"""An independent reading of a DXF cut file with ezdxf, for the tests.

Usage: dxf_check.py FILE PAGE_HEIGHT

Prints one line per finding, numbers in full precision, coordinates back on the page
(millimetres from the top-left corner, y down, angles in radians from +x towards +y):
  audit ERRORS FIXES           and a line "error MESSAGE" for each error
  version ACADVER
  header NAME VALUE            for $INSUNITS and $MEASUREMENT
  linetype NAME
  layer NAME COLOUR LINETYPE
  LINE LAYER COLOUR x1 y1 x2 y2
  CIRCLE LAYER COLOUR cx cy r
  ARC LAYER COLOUR cx cy r start sweep    (the page's start angle and signed sweep)
  POLYLINE LAYER COLOUR CLOSED x1 y1 x2 y2 ...
  other TYPE                   for any other entity in model space
  extrusion TYPE               for an entity not in the drawing's plane
"""
import math
import sys

import ezdxf


def main():
    path, height = sys.argv[1], float(sys.argv[2])
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print("audit", len(auditor.errors), len(auditor.fixes))
    for e in auditor.errors:
        print("error", e.message)
    print("version", doc.dxfversion)
    for name in ("$INSUNITS", "$MEASUREMENT"):
        print("header", name, doc.header.get(name, "absent"))
    for lt in doc.linetypes:
        print("linetype", lt.dxf.name)
    for layer in doc.layers:
        print("layer", layer.dxf.name, layer.dxf.color, layer.dxf.linetype)

    def page(p):
        return "%r %r" % (p[0], height - p[1])

    for e in doc.modelspace():
        kind, layer, colour = e.dxftype(), e.dxf.layer, e.dxf.color
        if e.dxf.hasattr("extrusion") and tuple(e.dxf.extrusion) != (0, 0, 1):
            print("extrusion", kind)
        if kind == "LINE":
            print(kind, layer, colour, page(e.dxf.start), page(e.dxf.end))
        elif kind == "CIRCLE":
            print(kind, layer, colour, page(e.dxf.center), repr(e.dxf.radius))
        elif kind == "ARC":
            # Counter-clockwise with y up from start to end: on the page, from -start
            # backwards through the same angle.
            start, end = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
            sweep = (end - start) % (2 * math.pi)
            print(kind, layer, colour, page(e.dxf.center), repr(e.dxf.radius), repr(-start), repr(-sweep))
        elif kind == "POLYLINE":
            points = " ".join(page(v.dxf.location) for v in e.vertices)
            print(kind, layer, colour, int(e.is_closed), points)
        else:
            print("other", kind)


main()
