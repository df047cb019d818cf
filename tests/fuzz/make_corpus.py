#!/usr/bin/env python3
"""Writes the hand-made seed files of the fuzz corpora (tests/fuzz/<target>/corpus).

Small executables carry a few of the program's real resources in the layout
the executable writer rebuilds; the rest are small images, texts and the
damaged files that once made a reader crash, hang or write a broken copy.
Run it again after changing it; the files it writes are kept in the tree.
"""
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, '..', '..', 'resources', 'generated')
FILL = b'PADDINGPADDINGXX'


def resource(name):
    with open(os.path.join(RESOURCES, name), 'rb') as f:
        return f.read()


def fill_pieces(count):
    """The final fill: pieces of at most 16 bytes, each from the pattern's start."""
    out = b''
    while count > 0:
        piece = min(count, 16)
        out += FILL[:piece]
        count -= piece
    return out


def align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def build_exe(resources, file_alignment=512, section_alignment=4096, plus=False):
    """A PE32 file (PE32+ with plus) of one code section and a resource section
    in the writer's layout. resources: list of (type, name, bytes); type and
    name are ints or strings. Returns the file and the rva of each item, in
    the given order."""
    types = []
    for rtype, name, data in resources:
        entry = next((t for t in types if t[0] == rtype), None)
        if entry is None:
            entry = (rtype, [])
            types.append(entry)
        entry[1].append((name, data))
    root_size = 16 + 8 * len(types)
    type_tables = [16 + 8 * len(names) for _, names in types]
    name_tables = [16 + 8 for _, names in types for _ in names]   # one language each
    records_at = root_size + sum(type_tables) + sum(name_tables)
    count = sum(len(names) for _, names in types)
    strings_at = records_at + 16 * count
    strings = b''
    string_offsets = {}
    for key in [t for t, _ in types] + [n for _, names in types for n, _ in names]:
        if isinstance(key, str) and key not in string_offsets:
            string_offsets[key] = strings_at + len(strings)
            units = key.encode('utf-16-le')
            strings += struct.pack('<H', len(key)) + units
    directory_size = align(strings_at + len(strings), 8)

    rsrc_rva = 0x2000
    rsrc_raw = 0x400
    # Data positions: packed in tree order after the directory.
    positions = []
    at = directory_size
    for _, names in types:
        for _, data in names:
            positions.append(at)
            at += align(len(data), 8)
    content = at

    def key_field(key):
        return 0x80000000 | string_offsets[key] if isinstance(key, str) else key

    out = bytearray()

    def table(entries):
        out.extend(struct.pack('<IIHHHH', 0, 0, 4, 0, 0, len(entries)))
        for name, target in entries:
            out.extend(struct.pack('<II', key_field(name), target))

    next_table = root_size
    root_entries = []
    for i, (rtype, names) in enumerate(types):
        root_entries.append((rtype, 0x80000000 | next_table))
        next_table += type_tables[i]
    table(root_entries)
    next_table = root_size + sum(type_tables)
    for rtype, names in types:
        entries = []
        for name, _ in names:
            entries.append((name, 0x80000000 | next_table))
            next_table += 16 + 8
        table(entries)
    record = records_at
    for rtype, names in types:
        for name, _ in names:
            table([(0x409, record)])
            record += 16
    item = 0
    for rtype, names in types:
        for name, data in names:
            out.extend(struct.pack('<IIII', rsrc_rva + positions[item], len(data), 0, 0))
            item += 1
    out.extend(strings)
    out.extend(bytes(directory_size - len(out)))
    assert len(out) == directory_size
    for rtype, names in types:
        for name, data in names:
            out.extend(data + FILL[:(-len(data)) % 8])
    raw_size = align(content, file_alignment)
    out.extend(fill_pieces(raw_size - content))
    section = bytes(out)

    headers = bytearray(rsrc_raw)
    headers[0:2] = b'MZ'
    struct.pack_into('<I', headers, 60, 64)
    headers[64:68] = b'PE\0\0'
    optional_size = 240 if plus else 224
    struct.pack_into('<HHIIIHH', headers, 68, 0x8664 if plus else 0x14C, 2, 0, 0, 0, optional_size, 0x0102)
    opt = 88
    size_of_image = rsrc_rva + align(content, section_alignment)
    struct.pack_into('<HBBIII', headers, opt, 0x20B if plus else 0x10B, 2, 30, 0x200, raw_size, 0)
    if plus:
        # No BaseOfData; 8-byte image base, stack and heap fields.
        struct.pack_into('<IIQII', headers, opt + 16, 0x1000, 0x1000, 0x140000000, section_alignment, file_alignment)
    else:
        struct.pack_into('<III', headers, opt + 16, 0x1000, 0x1000, 0x2000)   # entry, code base, data base
        struct.pack_into('<III', headers, opt + 28, 0x400000, section_alignment, file_alignment)
    struct.pack_into('<HHHHHH', headers, opt + 40, 4, 0, 0, 0, 4, 0)
    struct.pack_into('<IIIIHH', headers, opt + 52, 0, size_of_image, 0x200, 0, 2, 0)
    if plus:
        struct.pack_into('<QQQQI', headers, opt + 72, 0x100000, 0x1000, 0x100000, 0x1000, 0)
        directories = opt + 112
    else:
        struct.pack_into('<IIIII', headers, opt + 72, 0x100000, 0x1000, 0x100000, 0x1000, 0)
        directories = opt + 96
    struct.pack_into('<I', headers, directories - 4, 16)
    struct.pack_into('<II', headers, directories + 16, rsrc_rva, content)
    sections = opt + optional_size
    struct.pack_into('<8sIIIIIIHHI', headers, sections, b'.text', 1, 0x1000, 0x200, 0x200, 0, 0, 0, 0,
                     0x60000020)
    struct.pack_into('<8sIIIIIIHHI', headers, sections + 40, b'.rsrc', content, rsrc_rva, raw_size, rsrc_raw,
                     0, 0, 0, 0, 0x40000040)
    headers[0x200] = 0xC3   # the code: one return
    return bytes(headers) + section, [rsrc_rva + p for p in positions]


# Where the fields of a built file lie (see build_exe).
OPT = 88
RSRC_HEADER = OPT + 224 + 40
RSRC_RAW = 0x400


def set32(data, at, value):
    data = bytearray(data)
    struct.pack_into('<I', data, at, value)
    return bytes(data)


def set16(data, at, value):
    data = bytearray(data)
    struct.pack_into('<H', data, at, value)
    return bytes(data)


def records_offset(resources):
    """File offset of the first data entry of a build_exe file."""
    types = []
    for rtype, _, _ in resources:
        if rtype not in types:
            types.append(rtype)
    counts = [sum(1 for t, _, _ in resources if t == rtype) for rtype in types]
    return RSRC_RAW + 16 + 8 * len(types) + sum(16 + 8 * c for c in counts) + 24 * len(resources)


def writer_input(exe, replacements=()):
    """The exe_writer target's input: count, then (item, length, bytes) each, then the file."""
    out = bytes([len(replacements)])
    for item, data in replacements:
        out += bytes([item]) + struct.pack('<H', len(data)) + data
    return out + exe


def write(target, name, data):
    folder = os.path.join(HERE, target, 'corpus')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def fig(images, loop=-1, palette=None):
    palette = palette if palette is not None else bytes(range(256)) * 4
    block = zlib.compress(palette, 9)
    out = b'FIG1' + struct.pack('<hHHHHI', loop, len(images), images[0][0] if images else 0,
                                abs(images[0][1]) if images else 0, 0, len(block)) + block
    for width, height, pixels, extra in images:
        data = zlib.compress(pixels, 9) if pixels is not None else extra
        out += struct.pack('<hhHHhIhhhhh', width, height, 1, 8, 0, len(data), 0, 0, -1, 0, -1) + data
    return out


def bmp(width, height, bits, table, pixels, compression=0, size_image=0, clr_used=0, core=False, offset=None):
    if core:
        info = struct.pack('<IHHHH', 12, width, height, 1, bits)
        table_bytes = b''.join(table[i:i + 3] for i in range(0, len(table), 4))
    else:
        info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, size_image, 0, 0, clr_used, 0)
        table_bytes = table
    start = 14 + len(info) + len(table_bytes)
    body = info + table_bytes + pixels
    return b'BM' + struct.pack('<IHHI', 14 + len(body), 0, 0, start if offset is None else offset) + body


def main():
    message = resource('msgtext.bin')
    config = resource('config.bin')
    palette_bmp = resource('idb_pal.bmp')
    small_fig = resource('fig314.fig')
    items = [
        ('CONFIG', 1200, config),
        ('DIB', 'IDB_PAL', palette_bmp),
        ('FIG', 314, small_fig),
        ('MSGTEXT', 101, message),
        (5, 109, b'\x01\x00\xff\xff' + bytes(28)),
    ]
    message_item = 3
    exe, positions = build_exe(items)
    records = records_offset(items)
    message_record = records + 16 * message_item
    palette_record = records + 16 * 1

    # The executable reader: sound files, and the damaged copies that crashed
    # or hung the program at start.
    write('pe_image', 'small_program.exe', exe)
    write('pe_image', 'message_only.exe', build_exe([('MSGTEXT', 101, message)])[0])
    write('pe_image', 'message_data_outside_the_image.exe', set32(exe, message_record, 0x7FFF0000))
    write('pe_image', 'root_claims_65535_entries.exe', set16(exe, RSRC_RAW + 14, 0xFFFF))
    zeroed = bytearray(exe)
    zeroed[RSRC_RAW:] = bytes(len(exe) - RSRC_RAW)
    write('pe_image', 'resource_section_zeroed.exe', bytes(zeroed))
    # The message's name table leads back to the root.
    root_entries = 5
    type_tables = RSRC_RAW + 16 + 8 * root_entries
    message_type_table = type_tables + 3 * (16 + 8)
    write('pe_image', 'message_table_points_back_at_the_root.exe', set32(exe, message_type_table + 16 + 4, 0x80000000))
    write('pe_image', 'palette_size_bit_flipped.exe', set32(exe, palette_record + 4, len(palette_bmp) | 0x00100000))
    flips = random.Random(12)
    for n in range(4):
        flipped = bytearray(exe)
        for _ in range(3):
            at = RSRC_RAW + flips.randrange(records + 16 * len(items) - RSRC_RAW)
            flipped[at] ^= 1 << flips.randrange(8)
        write('pe_image', 'directory_bit_flips_%d.exe' % n, bytes(flipped))
    huge_alignment = set32(set32(exe, OPT + 36, 0x40000000), OPT + 32, 0x40000000)
    write('pe_image', 'file_alignment_1_gb.exe', huge_alignment)
    write('pe_image', 'section_alignment_below_file_alignment.exe', set32(set32(exe, OPT + 36, 4096), OPT + 32, 512))

    # The executable writer.
    # The 64-bit edition's format, and its magic and size each alone.
    plus, _ = build_exe(items, plus=True)
    write('pe_image', 'small_program_pe32plus.exe', plus)
    write('pe_image', 'pe32plus_magic_with_the_pe32_size.exe', set16(plus, 68 + 16, 224))
    write('pe_image', 'pe32_magic_with_the_pe32plus_size.exe', set16(plus, OPT, 0x10B))
    write('exe_writer', 'pe32plus_longer_message', writer_input(plus, [(message_item, b'A longer message ' * 4)]))
    write('exe_writer', 'pe32plus_short_message', writer_input(plus, [(message_item, b'Hi')]))

    write('exe_writer', 'small_program_unchanged', writer_input(exe))
    write('exe_writer', 'small_program_longer_message', writer_input(exe, [(message_item, b'A longer message ' * 4)]))
    write('exe_writer', 'small_program_short_message', writer_input(exe, [(message_item, b'Hi')]))
    write('exe_writer', 'small_program_two_replacements',
          writer_input(exe, [(message_item, b'x' * 300), (0, b'code')]))
    # An empty message shares its position with the next item; when it grows
    # the next item must move too.
    empty, _ = build_exe([(t, n, b'' if i == message_item else d) for i, (t, n, d) in enumerate(items)])
    write('exe_writer', 'empty_message_grows', writer_input(empty, [(message_item, b'Hello there')]))
    # An empty item listed after the item whose position it shares: the
    # packing check must not depend on how the sort orders equal positions.
    with_empty = items + [('ZERO', 1, b'')]
    shared, shared_positions = build_exe(with_empty)
    shared = set32(shared, records_offset(with_empty) + 16 * len(items), shared_positions[2])
    write('exe_writer', 'empty_item_listed_after_its_neighbour', writer_input(shared, [(message_item, b'Hi')]))
    # A section with a block of slack: the same rounded size, or no change,
    # shortens the section, and every size in the headers must follow.
    slack = exe + fill_pieces(512)
    raw_size = struct.unpack_from('<I', exe, RSRC_HEADER + 16)[0]
    slack = set32(slack, RSRC_HEADER + 16, raw_size + 512)
    slack = set32(slack, OPT + 8, raw_size + 512)
    write('exe_writer', 'section_with_slack_unchanged', writer_input(slack))
    write('exe_writer', 'section_with_slack_same_rounded_size', writer_input(slack, [(message_item, message + b'abc')]))
    write('exe_writer', 'file_alignment_1_gb', writer_input(huge_alignment))
    # Not yet in the writer's layout: the data in reverse order, as a linker
    # may place it.
    reordered = bytearray(exe)
    directory_size = positions[0] - 0x2000
    data = [d for _, _, d in items]
    at = directory_size
    for i in reversed(range(len(items))):
        struct.pack_into('<I', reordered, records + 16 * i, 0x2000 + at)
        padded = data[i] + FILL[:(-len(data[i])) % 8]
        reordered[RSRC_RAW + at:RSRC_RAW + at + len(padded)] = padded
        at += len(padded)
    write('exe_writer', 'linker_order', writer_input(bytes(reordered)))

    # The FIG reader (the program's own pictures are seeds too).
    tiny = bytes([1, 2, 3, 0, 4, 5, 6, 0])
    write('fig_reader', 'two_images.fig', fig([(3, 2, tiny, None), (4, 2, bytes(range(8)), None)], loop=2))
    write('fig_reader', 'no_images.fig', fig([]))
    write('fig_reader', 'top_down.fig', fig([(3, -2, tiny, None)]))
    write('fig_reader', 'pixels_do_not_inflate.fig', fig([(3, 2, None, b'not zlib at all')]))
    write('fig_reader', 'record_cut_short.fig', fig([(3, 2, tiny, None)])[:-6])
    write('fig_reader', 'largest_image_tiny_block.fig', fig([(32767, 32767, b'\0' * 64, None)]))
    write('fig_reader', 'palette_cut_short.fig', fig([(3, 2, tiny, None)])[:30])

    # The DIB loader.
    grey = b''.join(bytes([i, i, i, 0]) for i in range(256))
    write('packed_dib', 'eight_bits.bmp', bmp(5, 3, 8, grey, bytes(24)))
    write('packed_dib', 'four_bits.bmp', bmp(5, 2, 4, grey[:64], bytes(8)))
    write('packed_dib', 'one_bit.bmp', bmp(9, 2, 1, grey[:8], bytes(8)))
    write('packed_dib', 'twenty_four_bits.bmp', bmp(3, 2, 24, b'', bytes(24)))
    write('packed_dib', 'core_header.bmp', bmp(4, 2, 8, grey, bytes(8), core=True))
    write('packed_dib', 'run_length_8.bmp', bmp(4, 2, 8, grey[:16], b'\x04\x01\x00\x00\x04\x02\x00\x01', 1, 8, 4))
    write('packed_dib', 'no_signature.bmp', b'XX' + bmp(5, 3, 8, grey, bytes(24))[2:])
    # width x height x bits beyond 64 bits once multiplied: came out as 4 bytes.
    write('packed_dib', 'size_product_overflows.bmp', bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, b'', bytes(4)))
    write('packed_dib', 'run_length_image_of_4_gb.bmp',
          bmp(0x10000, 0x10000, 8, grey[:16], b'\x00\x01' * 4, 1, 8, 4))

    # The replacement switch scanner: command lines that once destroyed
    # files, and the ones that name a step as they should.
    for name, line in [('copy_onto_a_switch', b'-1 -2'), ('copy_onto_a_text_file', b'-1 keep.txt'),
                       ('a_year', b'2010'), ('delete_with_an_accent', b'-2 caf\xe9.txt'),
                       ('copy_without_path', b'-1'), ('delete_without_path', b'-2   '),
                       ('quoted_path', b'  -2   "C:\\Program Files\\festling.exe"  '),
                       ('longer_switch_word', b'-10 x'), ('switch_in_a_later_word', b'keep -1 other.txt'),
                       ('start_switch', b'/c'), ('switch_without_hyphen', b'1 festling.exe'),
                       ('empty_quotes', b'-1 ""'), ('lone_quote', b'-1\t"'), ('path_too_long', b'-1 ' + b'0' * 600)]:
        write('switch_scanner', name, line)

    # The message and area code texts.
    write('message_text', 'empty.bin', b'')
    write('message_text', 'terminated.bin', b'Merry Christmas\0')
    write('message_text', 'nul_inside.bin', b'Merry\0Christmas')
    write('message_text', 'too_long.bin', b'abcdefghij' * 30)
    write('message_text', 'only_nul.bin', b'\0')
    for capacity, text, name in [(256, config, 'program.bin'), (1, config, 'no_room.bin'),
                                 (3, b'long code', 'cut.bin'), (256, b'a%sb\0rest', 'percent.bin'),
                                 (256, b'', 'empty.bin')]:
        write('area_code', name, bytes([capacity - 1]) + text)

    # festling-card's user input: a message template, a NUL byte, a CSV list.
    for name, template, csv in [
            ('batch', b'Dear {name},\nhappy holidays!', b'name,file\nAnna,anna.exe\r\nTom,tom.exe\n'),
            ('quoted_fields', b'{a} and {b}', b'a,b\n"x, y","say ""hi""\nthere"\n'),
            ('braces', b'{{literal}} {name}}', b'name\nZo\xc3\xab\n'),
            ('unknown_column', b'{nobody}', b'name\nAnna\n'),
            ('open_quote', b'Hi', b'name\n"Anna\n'),
            ('text_after_quote', b'Hi', b'name\n"Anna"x\n'),
            ('bom_and_blank_lines', b'\xef\xbb\xbfHi {n}', b'\xef\xbb\xbfn\n\n\nA\n\n'),
            ('short_and_long_rows', b'{a}{b}', b'a,b\n1\n1,2,3\n1,2\n'),
            ('latin1', b'caf\xe9', b'name\ncaf\xe9\n'),
            ('not_in_windows_1252', b'\xe2\x82\xac \xe2\x98\x83', b'n\n\xf0\x9f\x8e\x84\n'),
            ('overlong_and_surrogate', b'\xc0\xaf\xed\xa0\x80', b'n\n\xf4\x90\x80\x80\n'),
            ('lone_cr', b'one\rtwo\r\nthree', b'n\rA\rB'),
            ('control_character', b'tab\there', b'n\n\x01\n'),
            ('too_long', b'x' * 254 + b'\n', b'n\n' + b'y' * 300 + b'\n'),
            ('utf16_list', b'Hi', 'name\nAnna\n'.encode('utf-16')),
    ]:
        write('card_input', name, template + b'\0' + csv)

    # The MIDI reader: both formats, a cut track, frames-per-second timing,
    # a data byte with no status before it.
    def midi(fmt, division, tracks):
        return (b'MThd' + struct.pack('>IHHH', 6, fmt, len(tracks), division) +
                b''.join(b'MTrk' + struct.pack('>I', len(t)) + t for t in tracks))
    end = bytes([0x00, 0xFF, 0x2F, 0x00])
    notes = bytes([0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x05,
                   0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00]) + end
    write('midi_tune', 'format0.mid', midi(0, 96, [notes]))
    write('midi_tune', 'format1.mid', midi(1, 96, [end, notes]))
    write('midi_tune', 'cut_track.mid', midi(0, 96, [notes])[:-5])
    write('midi_tune', 'smpte.mid', midi(0, 0xE728, [notes]))
    write('midi_tune', 'no_status.mid', midi(0, 96, [bytes([0x00, 0x3C, 0x40]) + end]))


if __name__ == '__main__':
    main()
