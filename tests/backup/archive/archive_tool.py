#!/usr/bin/env python3
"""An independent reader and writer of the backup archive, written from its byte layout alone.

read <folder> <base> <outdir>: extracts every file (by its last path component) into outdir,
checks each file's length and checksum, prints one line per file: name size crc attributes.
write <folder> <base> <file>...: writes an archive of the files the way another program might:
Windows paths, garbage in every filler, blocks compressed at level 6 with a small window, and
the stream split over two volumes, the first ending in a short record.
"""
import os
import random
import struct
import sys
import zlib

RECORD = 4096
MAGIC = 0x7ABBCCDD


def archive_crc(data):
    # The register is kept without the final inversion.
    return (~zlib.crc32(data)) & 0xFFFFFFFF


class Volumes:
    def __init__(self, folder, base):
        self.folder, self.base = folder, base
        self.number, self.data, self.pos = 0, b"", 0
        self.open_next()

    def open_next(self):
        self.number += 1
        path = os.path.join(self.folder, "%s.%03d" % (self.base, self.number))
        with open(path, "rb") as f:
            self.data = f.read()
        self.pos = 0

    def take(self, n):
        out = b""
        while len(out) < n:
            if self.pos % RECORD == 0 and self.pos + RECORD > len(self.data):
                # A short record at a volume's end is read whole from the next volume.
                self.open_next()
                continue
            step = min(n - len(out), RECORD - self.pos % RECORD)
            out += self.data[self.pos:self.pos + step]
            self.pos += step
        return out


def read(folder, base, outdir):
    v = Volumes(folder, base)
    head = v.take(263)
    magic, compressed, encrypted, spanned, clen = struct.unpack_from("<IBBBB", head)
    assert magic == MAGIC, "bad magic"
    assert encrypted == 0
    (count,) = struct.unpack("<I", v.take(4))
    rows = []
    for _ in range(count):
        row = v.take(150)
        n = row[0]
        assert n <= 128
        path = row[1:1 + n].decode("latin-1")
        size, crc, attrs = struct.unpack_from("<iIi", row, 129)
        (modified,) = struct.unpack_from("<d", row, 141)
        rows.append((path, size, crc, attrs, modified))
    for path, size, crc, attrs, modified in rows:
        data = b""
        while True:
            plain, stored, comp, _ = struct.unpack("<iiBB", v.take(10))
            assert 0 <= plain <= 4096 and stored >= 0
            if stored == 0:
                break
            piece = v.take(stored)
            if comp:
                piece = zlib.decompress(piece)
            else:
                assert stored == plain
            assert len(piece) == plain
            data += piece
        name = path.replace("\\", "/").split("/")[-1]
        assert len(data) == size, name
        assert archive_crc(data) == crc, name
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        print(name, size, "%08X" % crc, attrs, "%.8f" % modified)


def short_string(text, capacity, rng):
    raw = text.encode("latin-1")[:capacity]
    return bytes([len(raw)]) + raw + bytes(rng.randrange(256) for _ in range(capacity - len(raw)))


def write(folder, base, files):
    rng = random.Random(7)
    out = struct.pack("<IBBB", MAGIC, 1, 0, 1) + short_string("made elsewhere", 255, rng)
    out += struct.pack("<I", len(files))
    datas = []
    for path in files:
        with open(path, "rb") as f:
            data = f.read()
        datas.append(data)
        stored = "C:\\PRACTICE\\DATA\\" + os.path.basename(path).upper()
        out += short_string(stored, 128, rng)
        # 15 January 2024 10:30:00 as a day count.
        out += struct.pack("<iIid", len(data), archive_crc(data), 0x20, 45306.4375) + b"\x00"
    for data in datas:
        for at in range(0, len(data), 4096):
            piece = data[at:at + 4096]
            c = zlib.compressobj(6, zlib.DEFLATED, 10)
            packed = c.compress(piece) + c.flush()
            if len(packed) < len(piece):
                out += struct.pack("<iiBB", len(piece), len(packed), 1, rng.randrange(256)) + packed
            else:
                out += struct.pack("<iiBB", len(piece), len(piece), 0, 0) + piece
        out += struct.pack("<iiBB", 0, 0, 0, 0)
    out += bytes(rng.randrange(256) for _ in range(-len(out) % RECORD))
    records = len(out) // RECORD
    assert records >= 3, "needs at least three records to split"
    cut = (records // 2) * RECORD
    # The first volume ends with 1000 bytes of the record that went on the second volume.
    with open(os.path.join(folder, base + ".001"), "wb") as f:
        f.write(out[:cut + 1000])
    with open(os.path.join(folder, base + ".002"), "wb") as f:
        f.write(out[cut:])


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        write(sys.argv[2], sys.argv[3], sys.argv[4:])
