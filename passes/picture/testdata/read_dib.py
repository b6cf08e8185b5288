#!/usr/bin/python3
# Reads a Nimbra picture file by its documented layout alone (struct, no imaging library): prints
# the header fields and the palette check, and writes the pixel rows top row first to OUT.
import struct
import sys

path, out = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
(sig, size, r1, r2, offset) = struct.unpack_from('<2sIHHI', data, 0)
(hsize, width, height, planes, bits, comp, isize, xres, yres, used, important) = struct.unpack_from('<IiiHHIIiiII', data, 14)
grey = all(struct.unpack_from('<BBBB', data, 54 + 4 * i) == (i, i, i, 0) for i in range(256))
print('signature=%s size=%d actual=%d reserved=%d,%d offset=%d' % (sig.decode('latin-1'), size, len(data), r1, r2, offset))
print('header=%d width=%d height=%d planes=%d bits=%d compression=%d image=%d res=%d,%d colours=%d,%d grey=%d' %
      (hsize, width, height, planes, bits, comp, isize, xres, yres, used, important, grey))
rows = [data[offset + r * width: offset + (r + 1) * width] for r in range(height)]
open(out, 'wb').write(b''.join(reversed(rows)))
