"""Damaged copies of the program under Wine: each one either says once that
it is damaged and ends with a non-zero code, or plays a visible show. None
faults, and none runs on with nothing on screen. The copies are made here
from the built program, with python3-pefile finding the resource records."""
import os
import random
import shutil
import struct
import unittest

import pefile

from festling_e2e import EXE, Session, main, title_card, wait_until

DAMAGED_TEXT = "This copy of Festling is damaged and cannot play."
WM_COMMAND, WM_CLOSE, IDOK = 0x111, 0x10, 1
MESSAGE_TEXT_ID = 0xFFFF  # the static text of a message box


def resource_layout(data):
    """(root offset, directory bytes, {(type, name): (type entry offset, data record offset)}, .rsrc section)"""
    pe = pefile.PE(data=bytes(data))
    try:
        root = pe.DIRECTORY_ENTRY_RESOURCE
        found = {}
        for kind in root.entries:
            type_key = str(kind.name) if kind.name is not None else kind.id
            for name in kind.directory.entries:
                name_key = str(name.name) if name.name is not None else name.id
                language = name.directory.entries[0]
                found[(type_key, name_key)] = (kind.struct.get_file_offset(), language.data.struct.get_file_offset())
        rva = pe.OPTIONAL_HEADER.DATA_DIRECTORY[2].VirtualAddress
        section = next(s for s in pe.sections if s.VirtualAddress <= rva < s.VirtualAddress + s.SizeOfRawData)
        lowest = min(struct.unpack_from("<I", data, record)[0] for _, record in found.values())
        return (root.struct.get_file_offset(), lowest - rva, found,
                (section.PointerToRawData, section.SizeOfRawData), pe.OPTIONAL_HEADER.SizeOfImage)
    finally:
        pe.close()


def put32(data, at, value):
    struct.pack_into("<I", data, at, value & 0xFFFFFFFF)


def message_outside_the_image(data):
    _, _, found, _, image_size = resource_layout(data)
    put32(data, found[("MSGTEXT", 101)][1], image_size + 0x100000)


def palette_offset_bit_flipped(data):
    _, _, found, _, _ = resource_layout(data)
    record = found[("DIB", "IDB_PAL")][1]
    put32(data, record, struct.unpack_from("<I", data, record)[0] ^ (1 << 24))


def root_claiming_every_entry(data):
    root, _, _, _, _ = resource_layout(data)
    struct.pack_into("<H", data, root + 14, 0xFFFF)


def resource_section_zeroed(data):
    _, _, _, (start, size), _ = resource_layout(data)
    data[start:start + size] = bytes(size)


def message_table_pointing_at_the_root(data):
    _, _, found, _, _ = resource_layout(data)
    put32(data, found[("MSGTEXT", 101)][0] + 4, 0x80000000)


def random_bit_flips(seed, count=3):
    def damage(data):
        root, directory_size, _, _, _ = resource_layout(data)
        rng = random.Random(seed)
        for _ in range(count):
            at = root + rng.randrange(directory_size)
            data[at] ^= 1 << rng.randrange(8)
    damage.__name__ = "random_bit_flips_%d" % seed
    return damage


class DamagedCopies(unittest.TestCase):
    def make_copy(self, s, damage):
        with open(EXE, "rb") as f:
            data = bytearray(f.read())
        damage(data)
        path = os.path.join(s.dir, "damaged.exe")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def outcome(self, s, proc):
        """'damaged' once the message box shows, 'show' once the title card
        stands on the screen, None when neither came (a fault or an
        invisible run)."""
        seen = []

        def settled():
            if proc.poll() is not None:
                seen.append(None)
                return True
            if s.probe("wait", "#32770", "Festling", "0") == 0:
                seen.append("damaged")
                return True
            if title_card(s) is not None:
                seen.append("show")
                return True
            return False

        wait_until(settled, timeout=60, interval=0.3)
        return seen[-1] if seen else None

    def expect_damaged(self, s, proc):
        self.assertEqual(s.probe_output("text", "#32770", "Festling", str(MESSAGE_TEXT_ID)).strip(), DAMAGED_TEXT)
        self.assertEqual(s.probe("post", "#32770", "Festling", str(WM_COMMAND), str(IDOK)), 0)
        self.assertNotEqual(proc.wait(timeout=30), 0, "a damaged copy ended as if it had played")
        self.assertEqual(s.probe("gone", "trail", "Festling", "0"), 0, "a damaged copy made its main window")

    def test_reported_damage_is_told_once_and_ends_the_program(self):
        for damage in (message_outside_the_image, palette_offset_bit_flipped, root_claiming_every_entry,
                       resource_section_zeroed, message_table_pointing_at_the_root):
            with self.subTest(damage=damage.__name__), Session("damaged") as s:
                proc = s.start(self.make_copy(s, damage))
                self.assertEqual(self.outcome(s, proc), "damaged", "exit code %s" % proc.poll())
                self.expect_damaged(s, proc)

    def test_random_bit_flips_in_the_directory_never_fault_or_run_unseen(self):
        outcomes = {}
        for seed in range(1, 9):
            damage = random_bit_flips(seed)
            with self.subTest(damage=damage.__name__), Session("flipped") as s:
                proc = s.start(self.make_copy(s, damage))
                result = self.outcome(s, proc)
                outcomes[seed] = result
                self.assertIsNotNone(result, "neither a message nor a show; exit code %s" % proc.poll())
                if result == "damaged":
                    self.expect_damaged(s, proc)
                else:
                    s.probe("post", "trail", "Festling", str(WM_CLOSE))
                    self.assertEqual(proc.wait(timeout=30), 0)
        print("outcomes by seed:", outcomes)


if __name__ == "__main__":
    main()
