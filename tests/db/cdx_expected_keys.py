#!/usr/bin/python3
# Prints "hexkey recno" for each record of a DBF, read by dbfread (independent of our code):
# integer fields as VFP integer keys, character fields padded to the field length.
import sys
import dbfread

path, field = sys.argv[1], sys.argv[2]
table = dbfread.DBF(path, load=True, ignore_missing_memofile=True, char_decode_errors='replace')
assert not table.deleted, "fixture has deleted rows"
kind = {f.name: (f.type, f.length) for f in table.fields}[field]
for recno, row in enumerate(table.records, start=1):
    value = row[field]
    if kind[0] == 'I':
        key = ((value + 0x80000000) & 0xFFFFFFFF).to_bytes(4, 'big')
    else:
        key = value.encode('cp1252').ljust(kind[1], b' ')
    print(key.hex(), recno)
