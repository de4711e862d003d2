#!/usr/bin/env python3
"""Setup's payload, made on the build machine.

The payload lies behind Setup's image, from the image's end rounded up to 512 bytes: the eight files back to back,
each padded with zeros to whole blocks of its slot's size. Setup carries the table of the slots compiled in: for
each slot its name, block size, block count and the CRC-32 of its padded bytes, the whole table closed by a CRC-32
of its own (the record's layout is in setup/Payload.h). This tool writes that table, appends the files and checks
the result. A slot list names the slots, one per line: "name<TAB>block size<TAB>source file".

  payload.py table SLOTS OUT.cpp          the slot table compiled into Setup
  payload.py append SLOTS IMAGE OUT.exe [START.txt]
                                          IMAGE with its payload, checked, as OUT.exe (and its payload start)
  payload.py check SLOTS SETUP.exe        prints the slots and the payload start; exit 1 on any difference
  payload.py start IMAGE                  the payload start of a PE image
  payload.py lng LangTable.cpp OUT.lng    the Russian language file from the notifier's built-in table
"""
import os
import re
import struct
import sys
import zlib

SECTOR = 512
# The compiled table (setup/Payload.h): magic, version, slot count, eight slots of a name in 32 UTF-16 units
# (zero-filled), block size, block count and CRC-32, then the CRC-32 of everything before it.
RECORD_MAGIC = b"TrelmMailPayload"
RECORD_VERSION = 1
NAME_UNITS = 32


class PayloadError(Exception):
    pass


def pe_layout(data):
    """(end of the image's data, payload start) of a PE32 or PE32+ image, from its section table."""
    if len(data) < 0x40 or data[:2] != b"MZ":
        raise PayloadError("not an MZ image")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if pe + 24 > len(data) or data[pe:pe + 4] != b"PE\0\0":
        raise PayloadError("no PE header")
    sections, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    if optional + 64 > len(data):
        raise PayloadError("short optional header")
    magic, = struct.unpack_from("<H", data, optional)
    if magic not in (0x10B, 0x20B):
        raise PayloadError("neither PE32 nor PE32+ (magic %#x)" % magic)
    end, = struct.unpack_from("<I", data, optional + 60)  # SizeOfHeaders
    table = optional + optional_size
    if table + 40 * sections > len(data):
        raise PayloadError("section table beyond the file")
    for i in range(sections):
        raw_size, raw_at = struct.unpack_from("<II", data, table + 40 * i + 16)
        if raw_size:
            end = max(end, raw_at + raw_size)
    return end, (end + SECTOR - 1) // SECTOR * SECTOR


def read_slots(path):
    slots = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, block, source = line.split("\t")
            slots.append((name, int(block), source))
    if len(slots) != 8:
        raise PayloadError("%s: %d slots, not 8" % (path, len(slots)))
    return slots


def blocks_of(block, source):
    return (os.path.getsize(source) + block - 1) // block


def padded(block, source):
    with open(source, "rb") as f:
        data = f.read()
    return data + b"\0" * (blocks_of(block, source) * block - len(data))


def record(slots):
    """The table's bytes as Setup reads them."""
    body = RECORD_MAGIC + struct.pack("<II", RECORD_VERSION, len(slots))
    for name, block, source in slots:
        n = blocks_of(block, source)
        if n == 0:
            raise PayloadError("%s: empty source %s" % (name, source))
        units = name.encode("utf-16-le")
        if len(units) >= 2 * NAME_UNITS:
            raise PayloadError("%s: name longer than %d characters" % (name, NAME_UNITS - 1))
        body += units + b"\0" * (2 * NAME_UNITS - len(units))
        body += struct.pack("<III", block, n, zlib.crc32(padded(block, source)))
    return body + struct.pack("<I", zlib.crc32(body))


def record_offsets(image, count):
    """Where a slot table of count slots begins in the image: its magic followed by its version and slot count."""
    head = RECORD_MAGIC + struct.pack("<II", RECORD_VERSION, count)
    found = []
    at = image.find(head)
    while at >= 0:
        found.append(at)
        at = image.find(head, at + 1)
    return found


def cmd_table(slots_path, out):
    slots = read_slots(slots_path)
    data = record(slots)
    rows = []
    for i in range(0, len(data), 16):
        rows.append("    " + " ".join("0x%02x," % b for b in data[i:i + 16]))
    names = ", ".join(os.path.basename(source) for _, _, source in slots)
    text = ("// Made by tools/payload/payload.py from the build's files: the slot table of Setup's payload\n"
            "// (%s).\n"
            '#include "setup/Payload.h"\n\n'
            "alignas(4) const unsigned char kPayloadRecord[] = {\n" % names + "\n".join(rows) + "\n};\n"
            "const std::size_t kPayloadRecordSize = sizeof kPayloadRecord;\n")
    write_if_changed(out, text.encode("utf-8"))


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def cmd_append(slots_path, image, out, start_file=None):
    slots = read_slots(slots_path)
    with open(image, "rb") as f:
        data = f.read()
    end, start = pe_layout(data)
    # Bytes after the last section (a symbol table, debug data) would sit where Setup expects the payload.
    if len(data) != end:
        raise PayloadError("%s: %d bytes after its last section (link it stripped)" % (image, len(data) - end))
    body = bytearray(data)
    body += b"\0" * (start - len(body))
    for _, block, source in slots:
        body += padded(block, source)
    with open(out + ".tmp", "wb") as f:
        f.write(body)
    check(slots, out + ".tmp", quiet=True)
    os.replace(out + ".tmp", out)
    if start_file:
        with open(start_file, "wb") as f:
            f.write(b"%d\n" % start)


def check(slots, setup, quiet=False):
    with open(setup, "rb") as f:
        data = f.read()
    _, start = pe_layout(data)
    at = start
    problems = []
    lines = ["payload start %d" % start]
    for i, (name, block, source) in enumerate(slots, 1):
        want = padded(block, source)
        n = len(want) // block
        got = data[at:at + len(want)]
        state = "ok" if got == want else "DIFFERS from " + source
        if got != want:
            problems.append(name)
        lines.append("%d %-28s block %3d  %7d blocks  %s" % (i, name, block, n, state))
        at += len(want)
    lines.append("payload end %d, file %d bytes" % (at, len(data)))
    # The slot table compiled into the image: once, and the one this slot list makes.
    want = record(slots)
    found = record_offsets(data[:start], len(slots))
    if len(found) != 1:
        problems.append("the slot table (found %d times in the image)" % len(found))
    elif data[found[0]:found[0] + len(want)] != want:
        problems.append("the slot table at %d" % found[0])
    else:
        lines.append("slot table at %d, CRC-32 %08x" % (found[0], struct.unpack_from("<I", want, len(want) - 4)[0]))
    if not quiet:
        print("\n".join(lines))
    if problems:
        raise PayloadError("%s: payload differs in %s" % (setup, ", ".join(problems)))


LITERAL = re.compile(r'L"((?:[^"\\]|\\.)*)"')
ESCAPES = {"\\\\": "\\", '\\"': '"', "\\'": "'", "\\n": "\n", "\\t": "\t", "\\r": "\r"}


def russian_table(source):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"const TLangTable kRussian = \{\{(.*?)\n\}\};", text, re.S)
    if not m:
        raise PayloadError("%s: no kRussian table" % source)
    lines = []
    for entry in re.split(r",\s*(?://[^\n]*)?\n", m.group(1)):
        parts = LITERAL.findall(entry)
        if not parts:
            continue
        line = "".join(parts)
        if re.search(r"\\[^\\\"'ntr]", line):
            raise PayloadError("unsupported escape in %r" % line)
        for k, v in ESCAPES.items():
            line = line.replace(k, v)
        lines.append(line)
    return lines


def cmd_lng(source, out):
    lines = russian_table(source)
    if len(lines) != 88:
        raise PayloadError("%s: the Russian table has %d lines, not 88" % (source, len(lines)))
    write_if_changed(out, b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "table":
            cmd_table(argv[2], argv[3])
        elif len(argv) in (5, 6) and argv[1] == "append":
            cmd_append(*argv[2:])
        elif len(argv) == 4 and argv[1] == "check":
            check(read_slots(argv[2]), argv[3])
        elif len(argv) == 3 and argv[1] == "start":
            with open(argv[2], "rb") as f:
                print(pe_layout(f.read())[1])
        elif len(argv) == 4 and argv[1] == "lng":
            cmd_lng(argv[2], argv[3])
        else:
            sys.stderr.write(__doc__)
            return 2
    except (PayloadError, OSError, ValueError, struct.error) as e:
        sys.stderr.write("payload: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
