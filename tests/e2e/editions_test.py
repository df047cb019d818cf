"""Both editions' files, whichever edition is under test: festling-card (the
build machine's and this edition's Windows console program) personalises the
program of this edition and the same program in the other edition's format,
and independent readers, pefile and llvm-readobj, take every copy whole, with
a checksum that holds. The other format is made by code from the program
itself (its optional header rewritten, PE32 <-> PE32+); it does not run, and
needs not: the readers and the writer see only headers and resources."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import pefile

from festling_e2e import EDITION, EXE, main, wine_env, WINE

NATIVE = os.path.join(os.environ.get("HOST_TOOLS_DIR", ""), "festling_card", "festling-card")
WINDOWS = os.path.join(os.path.dirname(EXE), "festling-card.exe")
PE32, PE32_PLUS = 0x10B, 0x20B
LAYOUT = {PE32: dict(size=224, machine=0x14C, rva_count=92), PE32_PLUS: dict(size=240, machine=0x8664, rva_count=108)}


def in_other_format(data):
    """The program with its optional header in the other format, its fields
    kept, the section table moved along and the header padding after it taking
    up the 16 bytes of difference."""
    nt = struct.unpack_from("<I", data, 60)[0]
    opt = nt + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    source, target = (PE32, PE32_PLUS) if magic == PE32 else (PE32_PLUS, PE32)
    src, dst = LAYOUT[source], LAYOUT[target]
    sections = struct.unpack_from("<H", data, nt + 6)[0]
    table = data[opt + src["size"]:opt + src["size"] + 40 * sections]
    new = bytearray(dst["size"])
    new[0:24] = data[opt:opt + 24]
    struct.pack_into("<H", new, 0, target)
    image_base = struct.unpack_from("<I", data, opt + (28 if source == PE32 else 24))[0]
    if target == PE32:
        struct.pack_into("<I", new, 28, image_base)
    else:
        struct.pack_into("<Q", new, 24, image_base)
    new[32:72] = data[opt + 32:opt + 72]
    src_width, dst_width = (4, 8) if source == PE32 else (8, 4)
    for i in range(4):
        value = struct.unpack_from("<Q" if src_width == 8 else "<I", data, opt + 72 + src_width * i)[0]
        struct.pack_into("<Q" if dst_width == 8 else "<I", new, 72 + dst_width * i, value & 0xFFFFFFFF)
    new[dst["rva_count"] - 4:dst["rva_count"] + 4 + 128] = data[opt + src["rva_count"] - 4:opt + src["rva_count"] + 4 + 128]
    # The import tables (their thunks), the exception, TLS and load
    # configuration tables and the delay imports are laid out by pointer
    # width; in the other format they would be wrong, so they go.
    for index in (1, 3, 9, 10, 12, 13):
        struct.pack_into("<II", new, dst["rva_count"] + 4 + 8 * index, 0, 0)
    head = bytearray(data[:opt])
    struct.pack_into("<H", head, nt + 4, dst["machine"])
    struct.pack_into("<H", head, nt + 20, dst["size"])
    table_end = opt + src["size"] + len(table)
    if dst["size"] > src["size"]:
        assert data[table_end:table_end + 16] == bytes(16), "no room after the section table"
        rest = data[table_end + 16:]
    else:
        rest = bytes(16) + data[table_end:]
    return bytes(head + new + table + rest)


def read_by_pefile(path):
    """(magic, checksum holds, message) of a copy, read by pefile."""
    pe = pefile.PE(path)
    try:
        assert pe.get_warnings() == [], pe.get_warnings()
        message = None
        for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if str(kind.name) == "MSGTEXT":
                for name in kind.directory.entries:
                    if name.id == 101:
                        data = name.directory.entries[0].data.struct
                        message = pe.get_data(data.OffsetToData, data.Size)
        return pe.OPTIONAL_HEADER.Magic, pe.verify_checksum(), message
    finally:
        pe.close()


class Editions(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="festling-editions-")
        with open(EXE, "rb") as f:
            own = f.read()
        self.programs = {"own": own, "other": in_other_format(own)}
        for name, data in self.programs.items():
            with open(os.path.join(self.dir, name + ".exe"), "wb") as f:
                f.write(data)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_the_program_is_its_edition_and_carries_a_true_checksum(self):
        magic, checksum_holds, _ = read_by_pefile(EXE)
        self.assertEqual(magic, PE32_PLUS if EDITION == "64" else PE32)
        self.assertTrue(checksum_holds)

    def test_copies_of_either_format_are_whole_for_independent_readers(self):
        builds = [("build machine", [NATIVE], {}), ("Windows build", [WINE, WINDOWS], wine_env())]
        for build, command, env in builds:
            for name, data in self.programs.items():
                with self.subTest(build=build, program=name):
                    copy = os.path.join(self.dir, "%s-%s-copy.exe" % (name, build.split()[0]))
                    message = "Frohe Weihnachten, %s!" % name
                    run = subprocess.run(command + ["personalise", name + ".exe", "-o", os.path.basename(copy),
                                                    "--message", message],
                                         cwd=self.dir, env=dict(os.environ, **env) if env else None,
                                         stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
                    self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
                    magic, checksum_holds, stored = read_by_pefile(copy)
                    self.assertEqual(magic, struct.unpack_from("<H", data, struct.unpack_from("<I", data, 60)[0] + 24)[0])
                    self.assertTrue(checksum_holds, "pefile finds the checksum wrong")
                    self.assertEqual(stored, message.encode("cp1252"))
                    readobj = subprocess.run(["llvm-readobj", "--file-headers", "--sections", copy],
                                             capture_output=True, text=True, timeout=60)
                    self.assertEqual(readobj.returncode, 0, readobj.stderr)
                    self.assertIn("Magic: 0x%X" % magic, readobj.stdout)
                    self.assertEqual(readobj.stderr, "")


if __name__ == "__main__":
    main()
