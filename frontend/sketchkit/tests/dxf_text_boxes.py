"""Prints the box in which ezdxf renders each TEXT of a DXF file (the bounding box of its text
primitive, ezdxf.disassemble), measured with the style's font file through Matplotlib (the glyph
outlines), one line per text:

    xmin xmax ymin ymax
"""
import sys

import ezdxf
from ezdxf.tools import fonts
from ezdxf.tools import _matplotlib_font_support as mfs
from ezdxf import disassemble


def register(font_file):
    """Makes the system's font file `font_file` known to ezdxf's font tables."""
    key = fonts.cache_key(font_file)
    for face_key, face in mfs.load_system_fonts().items():
        if face_key == key:
            fonts.font_face_cache[key] = face
            fonts.font_measurement_cache[key] = mfs.get_font_measurements(face)
            return
    sys.exit("font file %s is not installed" % font_file)


def main(path):
    doc = ezdxf.readfile(path)
    for style in doc.styles:
        if style.dxf.font:
            register(style.dxf.font)
    for e in doc.modelspace().query("TEXT"):
        box = disassemble.make_primitive(e).bbox()
        print("%.6f %.6f %.6f %.6f" % (box.extmin.x, box.extmax.x, box.extmin.y, box.extmax.y))


if __name__ == "__main__":
    main(sys.argv[1])
