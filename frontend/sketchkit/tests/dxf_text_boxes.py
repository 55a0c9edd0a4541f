"""Prints the box in which ezdxf renders each TEXT of a DXF file (the bounding box of its text
primitive, ezdxf.disassemble), measured with the style's font file through Matplotlib (the glyph
outlines), one line per text:

    xmin xmax ymin ymax

With a second argument, the installed font file whose outlines stand for every style's font (the
face the screen draws the texts in, where the style names the font CAD programs know it by).
"""
import sys

import ezdxf
from ezdxf.tools import fonts
from ezdxf.tools import _matplotlib_font_support as mfs
from ezdxf import disassemble


def register(font_file, outlines_file):
    """Makes `font_file` known to ezdxf's font tables with the outlines of the system's font file
    `outlines_file`."""
    key = fonts.cache_key(font_file)
    for face_key, face in mfs.load_system_fonts().items():
        if face_key == fonts.cache_key(outlines_file):
            fonts.font_face_cache[key] = face
            fonts.font_measurement_cache[key] = mfs.get_font_measurements(face)
            return
    sys.exit("font file %s is not installed" % outlines_file)


def main(path, outlines=None):
    doc = ezdxf.readfile(path)
    for style in doc.styles:
        if style.dxf.font:
            register(style.dxf.font, outlines or style.dxf.font)
    for e in doc.modelspace().query("TEXT"):
        box = disassemble.make_primitive(e).bbox()
        print("%.6f %.6f %.6f %.6f" % (box.extmin.x, box.extmax.x, box.extmin.y, box.extmax.y))


if __name__ == "__main__":
    main(*sys.argv[1:3])
