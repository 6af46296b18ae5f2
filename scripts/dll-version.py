#!/usr/bin/env python3
# Prints the file version of a PE image, as "1.0.0.1", from the fixed part of its version block.
import struct
import sys

data = open(sys.argv[1], "rb").read()
# VS_FIXEDFILEINFO starts with its signature, then the structure version, then the file version.
i = data.find(struct.pack("<I", 0xFEEF04BD))
if i < 0:
    sys.exit(f"{sys.argv[1]}: no version block")
ms, ls = struct.unpack_from("<II", data, i + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
