"""festling-card, the command-line personaliser, in both its builds: the one
for the build machine and the Windows console program under Wine. A table of
command lines, good and bad, runs against the real festling.exe; every copy
written is read back by the program's own reader (festling-card show) and by
pefile, and a failed command leaves every file as it was and nothing new. One
scenario starts a copy made by festling-card and finds its message on the drift."""
import hashlib
import html.parser
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest

import pefile

import personalise_test
from festling_e2e import EDITION, EXE, PROBE, Session, main, WINE, wine_env

NATIVE = os.path.join(os.environ.get("HOST_TOOLS_DIR", ""), "festling_card", "festling-card")
# The web page the build made, which festling-card carries.
WEB_PAGE = os.path.join(os.path.dirname(EXE), "web", "festling.html")
MESSAGE_MARK = b'<meta name="festling-message" content="'

WINDOWS = os.path.join(os.path.dirname(EXE), "festling-card.exe")
MESSAGE_KEY = ("MSGTEXT", 101)
UNICODE_KEY = ("MSGUTF8", 101)


def stored(text):
    """A message as the program stores it: Windows-1252 with CR LF line ends."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252")


def stored_message_text():
    """The built program's own message, as show prints it."""
    with open(os.path.join(os.environ["FESTLING_SOURCE_DIR"], "resources", "generated", "msgtext.bin"), "rb") as f:
        return f.read().decode("cp1252").replace("\r\n", "\n")


def stored_forms(text, closest):
    """A message in any script as the program stores it: its closest
    Windows-1252 form (given, so that the test states it) and its UTF-8 form,
    both with CR LF line ends."""
    crlf = lambda t: t.replace("\r\n", "\n").replace("\n", "\r\n")
    return (crlf(closest).encode("cp1252"), crlf(text).encode("utf-8"))


def resources_by_pefile(path):
    """{(type, name, language): bytes} of every resource, read by pefile."""
    pe = pefile.PE(path)
    try:
        assert pe.get_warnings() == [], pe.get_warnings()
        found = {}
        key = lambda entry: str(entry.name) if entry.name is not None else entry.id
        for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    data = language.data.struct
                    found[(key(kind), key(name), language.id)] = pe.get_data(data.OffsetToData, data.Size)
        return found
    finally:
        pe.close()


def message_by_pefile(resources):
    messages = [data for (kind, name, _), data in resources.items() if (kind, name) == MESSAGE_KEY]
    assert len(messages) == 1, "%d MSGTEXT 101 resources" % len(messages)
    return messages[0]


def shown_message(show_output):
    """The message lines of festling-card show, joined by line feeds."""
    lines = show_output.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("message, "))
    end = lines.index("resources:")
    return "\n".join(line[4:] for line in lines[start + 1:end])


def shown_resources(show_output):
    """The resource lines of festling-card show as (type, name, language, size)."""
    lines = show_output.splitlines()
    start = lines.index("resources:") + 2
    rows = []
    for line in lines[start:]:
        if not line.startswith("    "):
            break
        kind, name, language, size = line.split()
        rows.append((kind, name, language, int(size)))
    return rows


def pefile_row(key, data):
    """A pefile resource in the words festling-card show uses."""
    kind, name, language = key
    if isinstance(kind, int):
        kind = pefile.RESOURCE_TYPE.get(kind, str(kind)).replace("RT_", "")
    return (str(kind), str(name), str(language), len(data))


def snapshot(folder):
    """{relative path: sha256} of every file under folder."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return files


def patched(data, offset, value):
    data = bytearray(data)
    struct.pack_into("<I", data, offset, value)
    return bytes(data)


def resource_place(path, kind, name):
    """(file offset of the data entry, file offset of the data, size) of a
    resource's first language, found by pefile."""
    pe = pefile.PE(path)
    try:
        key = lambda entry: str(entry.name) if entry.name is not None else entry.id
        for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if key(entry) == kind:
                for named in entry.directory.entries:
                    if key(named) == name:
                        data = named.directory.entries[0].data.struct
                        return data.get_file_offset(), pe.get_offset_from_rva(data.OffsetToData), data.Size
    finally:
        pe.close()
    raise AssertionError("no %s %s in the program" % (kind, name))


def message_entry_offset(path):
    """File offset of the data entry of MSGTEXT 101, found by pefile."""
    return resource_place(path, "MSGTEXT", 101)[0]


def flipped(data, offset):
    data = bytearray(data)
    data[offset] ^= 0x10
    return bytes(data)


PROGRAM_FIXTURES = {}


def program_fixtures():
    """The program and its damaged and foreign variants, made once."""
    if not PROGRAM_FIXTURES:
        with open(EXE, "rb") as f:
            program = f.read()
        PROGRAM_FIXTURES["festling.exe"] = program
        # Only the headers: the resources lie past the end of the file.
        PROGRAM_FIXTURES["truncated.exe"] = program[:4096]
        # The message's data entry points far past the resource section.
        PROGRAM_FIXTURES["stray.exe"] = patched(program, message_entry_offset(EXE), 0x7FFFFFF0)
        # A program whose resources hold no MSGTEXT: the type's name is another.
        name = "MSGTEXT".encode("utf-16-le")
        assert program.count(name) == 1
        PROGRAM_FIXTURES["nomessage.exe"] = program.replace(name, "MSGTEXX".encode("utf-16-le"))
        # Bytes after the resource section, which the writer would drop.
        PROGRAM_FIXTURES["appended.exe"] = program + b"trailing bytes"
        # Damage that the program's own start-up check refuses: one bit of a
        # picture's compressed pixels, a palette cut short, the link code gone.
        _, picture, size = resource_place(EXE, "FIG", 300)
        PROGRAM_FIXTURES["badpicture.exe"] = flipped(program, picture + size // 2)
        palette_entry = resource_place(EXE, "DIB", "IDB_PAL")[0]
        PROGRAM_FIXTURES["badpalette.exe"] = patched(program, palette_entry + 4, 60)
        config = "CONFIG".encode("utf-16-le")
        assert program.count(config) == 1
        PROGRAM_FIXTURES["nolink.exe"] = program.replace(config, "CONFIX".encode("utf-16-le"))
        # A copy made before messages in any script: no MSGUTF8 (its type
        # renamed, keeping the directory's order).
        unicode_type = "MSGUTF8".encode("utf-16-le")
        assert program.count(unicode_type) == 1
        PROGRAM_FIXTURES["older.exe"] = program.replace(unicode_type, "MSGUTF9".encode("utf-16-le"))
        with open(PROBE, "rb") as f:
            PROGRAM_FIXTURES["probe.exe"] = f.read()
        # A program that plays, changed outside its message: one letter of
        # the stub that old systems print.
        stub = b"This program cannot"
        assert program.count(stub) == 1
        PROGRAM_FIXTURES["changed.exe"] = program.replace(stub, b"this program cannot")
    return PROGRAM_FIXTURES


def make_fixtures(folder):
    """The files every command line of the table may use."""

    def put(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        return path

    for name, data in program_fixtures().items():
        put(name, data)
    os.chmod(os.path.join(folder, "festling.exe"), 0o755)
    put("notes.txt", "Dear all,\nsee you soon\n")
    put("old.exe", "an older copy that a failed command must leave alone\n")
    os.mkdir(os.path.join(folder, "afolder"))
    put("greeting.txt", "\ufeffFr\u00f6hliche Weihnachten \u2013 \u201cProst\u201d!\r\nund \u20ac 5\n")
    put("latin1.txt", b"caf\xe9 au lait\n")
    put("greeting16.txt", "Frohes Fest\n".encode("utf-16"))
    put("list16.csv", "name,file\nAnna,anna\n".encode("utf-16"))
    put("list16le.csv", "name,file\nAnna,anna\n".encode("utf-16-le"))
    put("latin1.csv", "name,file\nAnna,anna\nRen\u00e9,rene\n".encode("latin-1"))
    put("latin1name.csv", "name,file\nAnna,anna\nRene,ren\u00e9\n".encode("latin-1"))
    # Names one file system takes as the same: pairs that differ only in
    # case, in many scripts and beyond the first plane; and pairs that only
    # full case folding or a language's rules join, which Windows keeps apart.
    put("cases.csv", "file\n"
                     "\u00c4rger\n\u00e4rger\n"
                     "\u0141ukasz\n\u0142ukasz\n"
                     "\u03a3\u039f\u03a6\u0399\u0391\n\u03c3\u03bf\u03c6\u03b9\u03b1\n"
                     "\u042e\u043b\u044f\n\u044e\u043b\u044f\n"
                     "\u0531\u0580\u0561\n\u0561\u0580\u0561\n"
                     "\u1c90\u10d0\n\u10d0\u10d0\n"
                     "\u13a0\u13a1\n\uab70\uab71\n"
                     "\U00010400\n\U00010428\n"
                     "\uff21\uff22\n\uff41\uff42\n"
                     "\u212aelvin\nkelvin\n"
                     "stra\u00dfe\nSTRASSE\n"
                     "\u0130stanbul\nistanbul\n")
    put("devices.csv", "file\nCOM\u00b9\nlpt\u00b2.txt\nCOM\u00b3\nCONIN$\nconout$.exe\nCOM0\nnul .txt\n"
                       "COM10\ncomputer\nCONINX\n")
    put("template.txt", "Dear {first name},\nyour {gift} is on its way.\n")
    put("world.csv", "name,file\n\u0141ucja,\u0142ucja\n\u738b\u82b3,wang\n\u05e9\u05e8\u05d4,sara\n")
    put("list.csv", "\ufefffirst name,gift,file\r\n"
                    "Anna,\"sled, red\",anna\r\n"
                    "Bj\u00f6rn,\"hat\nand scarf\",Bjoern.EXE\r\n"
                    "\"Zo\u00eb \"\"Z\"\"\",book,zoe.exe\r\n\r\n")
    put("mixed.csv", "name,file\n"
                     "Anna,anna\n"
                     "\u738b\u82b3,wang\n"
                     "Carl,a/b\n"
                     "Dora,ANNA\n"
                     "Emil,emil,extra\n"
                     "Fritz,fritz\n")
    put("names.csv", "recipient,card\nAnna,f\u00fcr Anna\nBj\u00f6rn,bj\u00f6rn.exe\n")
    put("unclosed.csv", "name,file\nAnna,anna\n\"Bert,bert\n")
    put("nofile.csv", "name,copy\nAnna,anna\n")
    put("twice.csv", "name,file,name,,\nAnna,anna,Anne,,\n")


def message_of(length, line_break_at=None):
    text = "".join("abcdefghij"[i % 10] for i in range(length))
    if line_break_at is not None:
        text = text[:line_break_at] + "\n" + text[line_break_at:]
    return text


# Every character Windows-1252 holds, printable ASCII first (five of its
# bytes hold none).
EVERY_CHARACTER = "".join(chr(c) for c in range(0x20, 0x7F)) + bytes(
    b for b in range(0x80, 0x100) if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)).decode("cp1252")

LIST_COPIES = {
    "anna.exe": stored("Dear Anna,\nyour sled, red is on its way."),
    "Bjoern.EXE": stored("Dear Bj\u00f6rn,\nyour hat\nand scarf is on its way."),
    "zoe.exe": stored("Dear Zo\u00eb \"Z\",\nyour book is on its way."),
}

def stub_offset():
    """Where the changed.exe fixture first differs from the program."""
    with open(EXE, "rb") as f:
        return f.read().index(b"This program cannot")


STUB_OFFSET = stub_offset() if os.path.isfile(EXE) else -1

# Each case: what it shows, the arguments (in a folder holding the fixtures),
# the exit code, a pattern its standard error must match (None: it stays
# empty), a pattern for standard output (empty: it stays empty), and the files
# it writes with the message each must carry. Nothing else may change.
CASES = [
    # Good command lines.
    ("the program's message and resources are shown", ["show", "festling.exe"], 0, None,
     r"festling\.exe: a Festling program, \d+ bytes\nmessage, 42 of 255 characters:\n(.|\n)*"
     r"MSGTEXT +101 +1033 +42\n(.|\n)*personalised copies: can be written", {}),
    ("a copy takes a message of two lines",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "Happy holidays\nfrom all of us"], 0, None,
     r"wrote copy\.exe with a message of 30 characters", {"copy.exe": stored("Happy holidays\nfrom all of us")}),
    ("a message file in UTF-8 becomes Windows-1252 without its mark and last line end",
     ["personalise", "festling.exe", "--message-file", "greeting.txt", "-o", "copy.exe"], 0, None, "wrote",
     {"copy.exe": stored("Fr\u00f6hliche Weihnachten \u2013 \u201cProst\u201d!\nund \u20ac 5")}),
    ("a message of 255 characters is taken whole",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", message_of(255)], 0, None, "255 characters",
     {"copy.exe": stored(message_of(255))}),
    ("a line break counts as two characters",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", message_of(253, 100)], 0, None,
     "255 characters", {"copy.exe": stored(message_of(253, 100))}),
    ("every character of Windows-1252 is stored as its byte",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", EVERY_CHARACTER], 0, None, "218 characters",
     {"copy.exe": stored(EVERY_CHARACTER)}),
    ("a Polish message keeps its Unicode form, and its letters without accents beside it",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105\nja\u017a\u0144"],
     0, None, r"wrote copy\.exe with a message of 18 characters \(kept in any script in MSGUTF8 101",
     {"copy.exe": stored_forms("Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105\nja\u017a\u0144",
                               "Zaz\u00f3lc gesla\njazn")}),
    ("a Chinese message is kept whole, its Windows-1252 form question marks",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "Merry\nXmas \u65b0\u5e74\u5feb\u4e50!"], 0, None,
     "wrote", {"copy.exe": stored_forms("Merry\nXmas \u65b0\u5e74\u5feb\u4e50!", "Merry\nXmas ????!")}),
    ("a Hebrew message is kept whole",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "\u05e9\u05dc\u05d5\u05dd \u05d7\u05d2 \u05e9\u05de\u05d7"], 0, None,
     "wrote", {"copy.exe": stored_forms("\u05e9\u05dc\u05d5\u05dd \u05d7\u05d2 \u05e9\u05de\u05d7", "???? ?? ???")}),
    ("an Arabic message is kept whole",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "\u0639\u064a\u062f \u0645\u0628\u0627\u0631\u0643"], 0, None,
     "wrote", {"copy.exe": stored_forms("\u0639\u064a\u062f \u0645\u0628\u0627\u0631\u0643", "??? ?????")}),
    ("a message in any script counts as the web edition counts: a character beyond the first plane is one",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "\U0001f384" * 255], 0, None, "255 characters",
     {"copy.exe": stored_forms("\U0001f384" * 255, "?" * 255)}),
    ("a message in any script one character too long is refused at that character",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "\u65b0" * 256], 1,
     r"the message is 256 characters long but the message dialog takes 255 .* at line 1, column 256$", "", {}),
    ("a message may start with a dash and follow the output",
     ["personalise", "-o", "copy.exe", "--message=-- tea at five --", "festling.exe"], 0, None, "wrote",
     {"copy.exe": stored("-- tea at five --")}),
    ("an existing file is replaced by the copy",
     ["personalise", "festling.exe", "-o", "old.exe", "--message", "Newer"], 0, None, "wrote old.exe",
     {"old.exe": stored("Newer")}),
    ("the program is personalised in place when asked",
     ["personalise", "festling.exe", "--in-place", "--message", "Hi"], 0, None, "wrote festling.exe",
     {"festling.exe": stored("Hi")}),
    ("in place also takes the program's own name as the output",
     ["personalise", "festling.exe", "-o", "festling.exe", "--in-place", "--message", "\u00a1Feliz Navidad!"], 0,
     None, "wrote", {"festling.exe": stored("\u00a1Feliz Navidad!")}),
    ("a list and a template in any script give copies that keep both stored forms",
     ["batch", "festling.exe", "--list", "world.csv", "--template", "{name}, \u65b0\u5e74\u5feb\u4e50!", "-o", "world"],
     0, None, r"wrote 3 of 3 copies",
     {os.path.join("world", "\u0142ucja.exe"): stored_forms("\u0141ucja, \u65b0\u5e74\u5feb\u4e50!", "Lucja, ????!"),
      os.path.join("world", "wang.exe"): stored_forms("\u738b\u82b3, \u65b0\u5e74\u5feb\u4e50!", "??, ????!"),
      os.path.join("world", "sara.exe"): stored_forms("\u05e9\u05e8\u05d4, \u65b0\u5e74\u5feb\u4e50!", "???, ????!")}),
    ("a list gives one copy per row into a new folder",
     ["batch", "festling.exe", "--list", "list.csv", "--template-file", "template.txt", "-o", "cards"], 0, None,
     r"wrote 3 of 3 copies into cards in [\d.]+ s: \d+ copies per second",
     {os.path.join("cards", name): message for name, message in LIST_COPIES.items()}),
    ("a missing output path is made whole",
     ["batch", "festling.exe", "--list", "list.csv", "--template-file", "template.txt", "-o",
      os.path.join("deep", "er", "cards")], 0, None, r"wrote 3 of 3 copies",
     {os.path.join("deep", "er", "cards", name): message for name, message in LIST_COPIES.items()}),
    ("names that differ only in case are one name in every script, as Windows compares them",
     ["batch", "festling.exe", "--list", "cases.csv", "--template", "Hi", "-o", "."], 1,
     r"^" + "".join(r"festling-card: cases\.csv line %d \([^)]*\): line %d already names this copy\n" % (line, line - 1)
                    for line in range(3, 22, 2)) +
     r"festling-card: 10 of 24 rows of cases\.csv failed, on lines 3, 5, 7, 9, 11, 13, 15, 17, 19, 21$",
     r"wrote 14 of 24 copies",
     {name + ".exe": stored("Hi") for name in [
         "\u00c4rger", "\u0141ukasz", "\u03a3\u039f\u03a6\u0399\u0391", "\u042e\u043b\u044f", "\u0531\u0580\u0561",
         "\u1c90\u10d0", "\u13a0\u13a1", "\U00010400", "\uff21\uff22", "\u212aelvin",
         "stra\u00dfe", "STRASSE", "\u0130stanbul", "istanbul"]}),
    ("device names are refused with superscript digits and as console names",
     ["batch", "festling.exe", "--list", "devices.csv", "--template", "Hi", "-o", "."], 1,
     r"^" + "".join(r"festling-card: devices\.csv line %d \([^)]*\): the name is a device name on Windows\n" % line
                    for line in range(2, 9)) +
     r"festling-card: 7 of 10 rows of devices\.csv failed, on lines 2, 3, 4, 5, 6, 7, 8$",
     r"wrote 3 of 10 copies",
     {"COM10.exe": stored("Hi"), "computer.exe": stored("Hi"), "CONINX.exe": stored("Hi")}),
    ("another column may name the copies",
     ["batch", "festling.exe", "--list", "names.csv", "--template", "{{{recipient}}}", "--name-column", "card",
      "-o", "."], 0, None, "wrote 2 of 2",
     {"f\u00fcr Anna.exe": stored("{Anna}"), "bj\u00f6rn.exe": stored("{Bj\u00f6rn}")}),
    ("the program's help is printed", ["--help"], 0, None, r"^usage: festling-card COMMAND", {}),
    ("help names a command", ["help", "batch"], 0, None, r"^usage: festling-card batch", {}),
    ("show has help", ["show", "--help"], 0, None, r"^usage: festling-card show FILE\.exe", {}),
    ("personalise has help", ["personalise", "-h"], 0, None, r"^usage: festling-card personalise", {}),
    ("batch has help", ["batch", "festling.exe", "--help"], 0, None, r"^usage: festling-card batch", {}),

    # Bad input: one line on standard error and nothing written.
    ("a text file is no program", ["show", "notes.txt"], 1, r"notes\.txt is not a Windows program", "", {}),
    ("a truncated program is damaged", ["show", "truncated.exe"], 1, r"truncated\.exe is damaged", "", {}),
    ("a message outside the file is damage", ["show", "stray.exe"], 1, r"stray\.exe is damaged", "", {}),
    ("a program without resources is no Festling program", ["show", "probe.exe"], 1,
     r"probe\.exe is not a Festling program: it carries no resources", "", {}),
    ("another program's resources are still listed", ["show", "nomessage.exe"], 1,
     r"nomessage\.exe is not a Festling program: it carries no greeting message",
     r"not a Festling program\nresources:(.|\n)*MSGTEXX +101", {}),
    ("a missing file is named", ["show", "missing.exe"], 1, r"cannot read missing\.exe", "", {}),
    ("a program with bytes after its resources is shown but not copied", ["show", "appended.exe"], 0, None,
     "personalised copies: cannot be written", {}),
    ("a program with bytes after its resources is not copied",
     ["personalise", "appended.exe", "-o", "copy.exe", "--message", "Hi"], 1,
     r"cannot write copies of appended\.exe", "", {}),
    ("a picture that does not decode is damage the program would refuse", ["show", "badpicture.exe"], 1,
     r"^festling-card: badpicture\.exe is damaged and would not play: its picture FIG 300 does not decode$",
     r"badpicture\.exe: a Windows program, \d+ bytes, a damaged Festling program\nresources:", {}),
    ("a palette cut short is damage", ["show", "badpalette.exe"], 1,
     r"badpalette\.exe is damaged and would not play: its palette DIB IDB_PAL does not decode", r"resources:", {}),
    ("a missing resource the show needs is damage", ["show", "nolink.exe"], 1,
     r"nolink\.exe is damaged and would not play: it lacks the resource CONFIG 1200 that the show needs",
     r"CONFIX +1200", {}),
    ("a damaged program is not copied",
     ["personalise", "badpicture.exe", "-o", "copy.exe", "--message", "Hi"], 1,
     r"badpicture\.exe is damaged and would not play: its picture FIG 300", "", {}),
    ("a damaged program is not copied in place",
     ["personalise", "badpalette.exe", "--in-place", "--message", "Hi"], 1, r"badpalette\.exe is damaged", "", {}),
    ("a damaged program gives no copies for a list",
     ["batch", "nolink.exe", "--list", "list.csv", "--template", "Hi", "-o", "cards"], 1,
     r"nolink\.exe is damaged and would not play", "", {}),
    ("a copy made before messages in any script takes Windows-1252 only, and says what to change",
     ["personalise", "older.exe", "-o", "old.exe", "--message", "Merry\nXmas \u4e2d!"], 1,
     r"U\+4E2D '\u4e2d' at line 2, column 6 of the message has no Windows-1252 form; older\.exe was made before "
     r"messages in any script .*write the message in Windows-1252 characters or personalise a newer Festling program$",
     "", {}),

    ("a message one character too long is refused at that character",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", message_of(256)], 1,
     r"the message is 256 characters long but the message dialog takes 255 .* at line 1, column 256$", "", {}),
    ("a line break past the limit is refused",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", message_of(254, 254)], 1,
     r"the message is 256 characters long .* at line 1, column 255$", "", {}),
    ("a message file that is not UTF-8 is refused",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message-file", "latin1.txt"], 1,
     r"^festling-card: latin1\.txt, the message file: byte 0xE9 at line 1, column 4 is not UTF-8 text "
     r"\(it looks like Latin-1 or Windows-1252 text: save it as UTF-8\)$", "", {}),
    ("a message file in UTF-16 is named as such",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message-file", "greeting16.txt"], 1,
     r"greeting16\.txt is UTF-16 text; the message file must be UTF-8 text", "", {}),
    ("a template file in UTF-16 is named as such",
     ["batch", "festling.exe", "--list", "list.csv", "--template-file", "greeting16.txt", "-o", "cards"], 1,
     r"greeting16\.txt is UTF-16 text; the template file must be UTF-8 text", "", {}),
    ("a list in UTF-16 is named as such",
     ["batch", "festling.exe", "--list", "list16.csv", "--template", "Hi", "-o", "cards"], 1,
     r"^festling-card: list16\.csv is UTF-16 text; the list must be UTF-8 text$", "", {}),
    ("a list in UTF-16 without a byte order mark is named as such",
     ["batch", "festling.exe", "--list", "list16le.csv", "--template", "Hi", "-o", "cards"], 1,
     r"list16le\.csv is UTF-16 text", "", {}),
    ("a list in Latin-1 is refused at its first such field",
     ["batch", "festling.exe", "--list", "latin1.csv", "--template", "Hi {name}", "-o", "cards"], 1,
     r"^festling-card: latin1\.csv line 3, field 'name': byte 0xE9 is not UTF-8 text "
     r"\(it looks like Latin-1 or Windows-1252 text: save it as UTF-8\)$", "", {}),
    ("a list in Latin-1 is refused though only a name holds such a byte",
     ["batch", "festling.exe", "--list", "latin1name.csv", "--template", "Hi", "-o", "cards"], 1,
     r"latin1name\.csv line 3, field 'file': byte 0xE9 is not UTF-8 text", "", {}),
    ("a control character is refused",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "ring\x07"], 1,
     r"the control character U\+0007 at line 1, column 5", "", {}),
    ("a control character of Latin-1 is refused, though its byte is a Windows-1252 character",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "tea\u0085"], 1,
     r"the control character U\+0085 at line 1, column 4", "", {}),
    ("an empty message is refused", ["personalise", "festling.exe", "-o", "copy.exe", "--message", ""], 1,
     r"the message is empty", "", {}),
    ("a missing message file is named",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message-file", "nothing.txt"], 1,
     r"cannot read nothing\.txt", "", {}),
    ("a copy into a missing folder is refused",
     ["personalise", "festling.exe", "-o", os.path.join("nofolder", "copy.exe"), "--message", "Hi"], 1,
     r"cannot make a file in nofolder", "", {}),
    ("a copy over a folder is refused", ["personalise", "festling.exe", "-o", "afolder", "--message", "Hi"], 1,
     r"cannot write afolder: it is a folder", "", {}),
    ("only a Festling program is copied",
     ["personalise", "nomessage.exe", "-o", "copy.exe", "--message", "Hi"], 1,
     r"nomessage\.exe is not a Festling program", "", {}),
    ("a template naming a missing column writes nothing",
     ["batch", "festling.exe", "--list", "list.csv", "--template", "Hi {name}", "-o", "cards"], 1,
     r"the template names the column \{name\}, which the list does not have \(its columns: first name, gift, file\)",
     "", {}),
    ("a template with an open brace writes nothing",
     ["batch", "festling.exe", "--list", "list.csv", "--template", "Hi {gift", "-o", "cards"], 1,
     r"the template's '\{' at character 4 is not closed", "", {}),
    ("a list with an unclosed quote writes nothing",
     ["batch", "festling.exe", "--list", "unclosed.csv", "--template", "Hi", "-o", "cards"], 1,
     r"unclosed\.csv: line 3: a quoted field is not closed", "", {}),
    ("a list without the name column writes nothing",
     ["batch", "festling.exe", "--list", "nofile.csv", "--template", "Hi", "-o", "cards"], 1,
     r"nofile\.csv has no column 'file' to name the copies", "", {}),
    ("a list naming a column twice writes nothing",
     ["batch", "festling.exe", "--list", "twice.csv", "--template", "Hi {name}", "-o", "cards"], 1,
     r"twice\.csv names the column 'name' twice", "", {}),
    ("failed rows are each named and the others written",
     ["batch", "festling.exe", "--list", "mixed.csv", "--template", "Hello {name}!", "-o", "cards"], 1,
     r"^festling-card: mixed\.csv line 4 \(a/b\): the name holds one of .*\n"
     r"festling-card: mixed\.csv line 5 \(ANNA\.exe\): line 2 already names this copy\n"
     r"festling-card: mixed\.csv line 6: the row has 3 fields where the first row names 2 columns\n"
     r"festling-card: 3 of 6 rows of mixed\.csv failed, on lines 4, 5, 6$",
     r"wrote 3 of 6 copies into cards",
     {os.path.join("cards", "anna.exe"): stored("Hello Anna!"),
      os.path.join("cards", "wang.exe"): stored_forms("Hello \u738b\u82b3!", "Hello ??!"),
      os.path.join("cards", "fritz.exe"): stored("Hello Fritz!")}),

    ("a program compares as itself", ["compare", "festling.exe", "festling.exe"], 0, None,
     r"^festling\.exe is festling\.exe with the same message\n$", {}),
    ("a program changed beyond its message is told where",
     ["compare", "festling.exe", "changed.exe"], 1,
     r"changed\.exe differs from festling\.exe beyond the message, first at byte %d \(" % STUB_OFFSET, "", {}),
    ("only Festling programs are compared", ["compare", "festling.exe", "nomessage.exe"], 1,
     r"nomessage\.exe is not a Festling program", "", {}),

    # Wrong command lines: exit code 2 and a pointer to the help.
    ("a command is needed", [], 2, r"name a command: show, personalise, batch, web or compare \(see festling-card --help\)", "",
     {}),
    ("an unknown command is named", ["greet", "festling.exe"], 2, r"there is no command 'greet'", "", {}),
    ("an unknown option is named", ["show", "--colour", "festling.exe"], 2,
     r"unknown option --colour \(see festling-card show --help\)", "", {}),
    ("show takes one file", ["show", "festling.exe", "notes.txt"], 2, r"show takes one file", "", {}),
    ("a copy needs a name", ["personalise", "festling.exe", "--message", "Hi"], 2,
     r"name the copy with -o OUT\.exe, or write over festling\.exe with --in-place", "", {}),
    ("a copy needs a message", ["personalise", "festling.exe", "-o", "copy.exe"], 2,
     r"give the message with either --message or --message-file", "", {}),
    ("one message only",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "Hi", "--message-file", "greeting.txt"], 2,
     r"either --message or --message-file", "", {}),
    ("an option given twice is refused",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "Hi", "--message", "Ho"], 2,
     r"--message is given twice", "", {}),
    ("an option's value is needed", ["personalise", "festling.exe", "--message", "Hi", "-o"], 2,
     r"-o needs a value", "", {}),
    ("the program is not written over by mistake",
     ["personalise", "festling.exe", "-o", "festling.exe", "--message", "Hi"], 2,
     r"festling\.exe is festling\.exe itself; give --in-place to write over it", "", {}),
    ("nor through another spelling of its name",
     ["personalise", "festling.exe", "-o", os.path.join("afolder", "..", "festling.exe"), "--message", "Hi"], 2,
     r"give --in-place to write over it", "", {}),
    ("in place and another output contradict",
     ["personalise", "festling.exe", "--in-place", "-o", "copy.exe", "--message", "Hi"], 2,
     r"--in-place writes over festling\.exe; leave out -o copy\.exe", "", {}),
    ("a batch needs its list", ["batch", "festling.exe", "--template", "Hi", "-o", "cards"], 2,
     r"name the list with --list LIST\.csv", "", {}),
    ("a comparison needs two programs", ["compare", "festling.exe"], 2,
     r"name the program you built and the one you received", "", {}),
]


def page_message(path):
    """The message a written page carries, as the browser reads the attribute,
    and the page with the attribute's text taken out."""
    with open(path, "rb") as f:
        page = f.read()
    assert page.count(MESSAGE_MARK) == 1, path
    start = page.index(MESSAGE_MARK) + len(MESSAGE_MARK)
    end = page.index(b'"', start)
    found = []

    class Reader(html.parser.HTMLParser):
        def handle_starttag(self, tag, attrs):
            attrs = dict(attrs)
            if tag == "meta" and attrs.get("name") == "festling-message":
                found.append(attrs["content"])

    Reader().feed(page[:end + 2].decode("utf-8"))
    assert len(found) == 1, path
    return found[0], page[:start] + page[end:]


UNICODE_MESSAGE = "Frohe Weihnachten \u2014 \U0001F384 \u03a7\u03c1\u03cc\u03bd\u03b9\u03b1 \u03c0\u03bf\u03bb\u03bb\u03ac"

# festling-card web, as CASES: what it shows, the arguments, the exit code,
# the patterns of standard error (None: empty) and output (empty: empty), and
# the pages written with the message each must carry (UTF-8, LF line ends).
WEB_CASES = [
    ("a page carries a message beyond Windows-1252",
     ["web", "-o", "card.html", "--message", UNICODE_MESSAGE + "\r\n<b>\"Tom\" & 'Ann'</b>"], 0, None,
     r"^wrote card\.html with a message of 56 characters\n$",
     {"card.html": UNICODE_MESSAGE + "\n<b>\"Tom\" & 'Ann'</b>"}),
    ("a message of 255 characters beyond the first plane is taken whole",
     ["web", "-o", "card.html", "--message", "\U0001F384" * 255], 0, None, "255 characters",
     {"card.html": "\U0001F384" * 255}),
    ("a message file gives the page's message",
     ["web", "--message-file", "greeting.txt", "-o", "old.exe"], 0, None, "wrote old.exe",
     {"old.exe": "Fr\u00f6hliche Weihnachten \u2013 \u201cProst\u201d!\nund \u20ac 5"}),
    ("a list gives one page per row, named with .html",
     ["web", "--list", "list.csv", "--template-file", "template.txt", "-o", "pages"], 0, None,
     r"wrote 3 of 3 pages into pages in [\d.]+ s: \d+ pages per second",
     {os.path.join("pages", "anna.html"): "Dear Anna,\nyour sled, red is on its way.",
      os.path.join("pages", "Bjoern.EXE.html"): "Dear Bj\u00f6rn,\nyour hat\nand scarf is on its way.",
      os.path.join("pages", "zoe.exe.html"): "Dear Zo\u00eb \"Z\",\nyour book is on its way."}),
    ("a list's rows fail alone, named", ["web", "--list", "mixed.csv", "--template", "Hello {name}!", "-o", "."], 1,
     r"^festling-card: mixed\.csv line 4 \(a/b\): the name holds one of .*\n"
     r"festling-card: mixed\.csv line 5 \(ANNA\.html\): line 2 already names this page\n"
     r"festling-card: mixed\.csv line 6: the row has 3 fields where the first row names 2 columns\n"
     r"festling-card: 3 of 6 rows of mixed\.csv failed, on lines 4, 5, 6$", r"wrote 3 of 6 pages",
     {"anna.html": "Hello Anna!", "wang.html": "Hello \u738b\u82b3!", "fritz.html": "Hello Fritz!"}),
    ("web has help", ["web", "--help"], 0, None, r"^usage: festling-card web -o OUT\.html", {}),
    ("a message one character too long is refused and the old file kept",
     ["web", "-o", "old.exe", "--message", message_of(254, 100)], 1,
     r"the message is 256 characters long but the message dialog takes 255 .* at line 2, column 154$", "", {}),
    ("a control character is refused", ["web", "-o", "card.html", "--message", "ring\x07"], 1,
     r"the control character U\+0007 at line 1, column 5", "", {}),
    ("an empty message is refused", ["web", "-o", "card.html", "--message", ""], 1, r"the message is empty", "", {}),
    ("a message file in UTF-16 is refused", ["web", "-o", "card.html", "--message-file", "greeting16.txt"], 1,
     r"greeting16\.txt is UTF-16 text", "", {}),
    ("a page over a folder is refused", ["web", "-o", "afolder", "--message", "Hi"], 1,
     r"cannot write afolder: it is a folder", "", {}),
    ("a page into a missing folder is refused", ["web", "-o", os.path.join("nofolder", "a.html"), "--message", "Hi"],
     1, r"cannot make a file in nofolder", "", {}),
    ("a page needs a name", ["web", "--message", "Hi"], 2, r"name the page with -o OUT\.html", "", {}),
    ("a page needs a message", ["web", "-o", "card.html"], 2, r"either --message or --message-file", "", {}),
    ("the page takes no program", ["web", "festling.exe", "-o", "card.html", "--message", "Hi"], 2,
     r"web takes no program \('festling\.exe'\)", "", {}),
    ("a list takes a template, not a message",
     ["web", "--list", "list.csv", "--message", "Hi", "-o", "pages"], 2, r"with --list, give the message with --template",
     "", {}),
    ("a template goes with a list", ["web", "-o", "card.html", "--template", "Hi"], 2,
     r"--template, --template-file and --name-column go with --list", "", {}),
]


class CardTable:
    """The table against one build; subclasses say how the build is run."""

    def command(self, args):
        raise NotImplementedError

    def env(self):
        return dict(os.environ)

    def run_card(self, args, cwd, limit_file_size=None, umask=None, stdin=None, stdout=None):
        """Runs the build; stdin and stdout may name files to read from and
        write to instead of nothing and a log."""
        out_path, err_path = os.path.join(self.logs, "out"), os.path.join(self.logs, "err")
        # Files rather than pipes: Wine's background processes may hold a pipe open.
        with open(stdout or out_path, "wb") as out, open(err_path, "wb") as err, \
                open(stdin or os.devnull, "rb") as given:
            def prepare():
                # As a shell's ulimit and umask set them: the signal a file-size
                # limit sends is left as it is.
                if limit_file_size:
                    resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, limit_file_size))
                if umask is not None:
                    os.umask(umask)

            code = subprocess.run(self.command(args), cwd=cwd, env=self.env(), stdout=out, stderr=err,
                                  stdin=given, timeout=120, preexec_fn=prepare).returncode
        # (Output sent elsewhere is not read back: /dev/full reads as endless zeros.)
        with open(stdout and os.devnull or out_path, "rb") as out, open(err_path, "rb") as err:
            # The Windows build ends its lines as Windows does.
            text = lambda stream: stream.read().decode("utf-8").replace("\r\n", "\n")
            return code, text(out), text(err)

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="festling-card-")
        self.logs = tempfile.mkdtemp(prefix="festling-card-logs-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.addCleanup(shutil.rmtree, self.logs, True)
        self.original = resources_by_pefile(EXE)
        code, out, err = self.run_card(["show", EXE], self.root)
        self.assertEqual((code, err), (0, ""))
        self.original_rows = shown_resources(out)

    def fixture_folder(self, name):
        folder = os.path.join(self.root, name)
        os.mkdir(folder)
        make_fixtures(folder)
        return folder

    def assert_copy(self, path, message):
        """The copy carries the message (its Windows-1252 bytes, or both its
        stored forms), read by the program's own reader and by pefile, and
        everything else of the program unchanged."""
        windows1252, unicode = message if isinstance(message, tuple) else (message, b"")
        code, out, err = self.run_card(["show", path], self.root)
        self.assertEqual((code, err), (0, ""), path)
        shown = unicode.decode("utf-8") if unicode else windows1252.decode("cp1252")
        self.assertEqual(shown_message(out), shown.replace("\r\n", "\n"), path)
        self.assertIn("personalised copies: can be written", out)
        sizes = {("MSGTEXT", "101"): len(windows1252), ("MSGUTF8", "101"): len(unicode)}
        rows = [row[:3] + (sizes[row[:2]],) if row[:2] in sizes else row for row in self.original_rows]
        self.assertEqual(shown_resources(out), rows, path)
        copied = resources_by_pefile(path)
        self.assertEqual(message_by_pefile(copied), windows1252, path)
        unicode_forms = [data for (kind, name, _), data in copied.items() if (kind, name) == UNICODE_KEY]
        self.assertEqual(unicode_forms, [unicode], path)
        kept = lambda resources: {k: v for k, v in resources.items() if k[:2] not in (MESSAGE_KEY, UNICODE_KEY)}
        self.assertEqual(kept(copied), kept(self.original), path)

    def test_command_lines(self):
        for number, (what, args, code, err_pattern, out_pattern, written) in enumerate(CASES):
            with self.subTest(what):
                folder = self.fixture_folder("case%d" % number)
                before = snapshot(folder)
                got_code, out, err = self.run_card(args, folder)
                self.assertEqual(got_code, code, "%s\nstdout: %s\nstderr: %s" % (args, out, err))
                if err_pattern is None:
                    self.assertEqual(err, "")
                else:
                    self.assertRegex(err, err_pattern)
                    lines = err.splitlines()
                    self.assertTrue(all(line.startswith("festling-card: ") for line in lines), err)
                    if not written:
                        self.assertEqual(len(lines), 1, "one line on standard error: %r" % err)
                if out_pattern:
                    self.assertRegex(out, out_pattern)
                else:
                    self.assertEqual(out, "")
                after = snapshot(folder)
                # Nothing but the written copies is new or changed: no
                # temporary file is left, and a failure touches nothing.
                changed = {name for name in set(before) | set(after) if before.get(name) != after.get(name)}
                self.assertEqual(changed, set(written), what)
                for name, message in written.items():
                    self.assert_copy(os.path.join(folder, name), message)

    def test_a_personalised_copy_compares_as_the_program_and_its_message_can_be_put_back(self):
        folder = self.fixture_folder("compare")
        code, _, err = self.run_card(["personalise", "festling.exe", "-o", "copy.exe", "--message", "Hi\nAnna"],
                                     folder)
        self.assertEqual((code, err), (0, ""))
        code, out, err = self.run_card(["compare", "festling.exe", "copy.exe"], folder)
        self.assertEqual((code, out, err), (0, "copy.exe is festling.exe with another message\n", ""))
        # The program's own message put back gives the program itself, byte for byte.
        with open(os.path.join(folder, "original.txt"), "wb") as f:
            f.write(message_by_pefile(self.original).decode("cp1252").replace("\r\n", "\n").encode("utf-8") + b"\n")
        code, _, err = self.run_card(["personalise", "copy.exe", "-o", "back.exe", "--message-file", "original.txt"],
                                     folder)
        self.assertEqual((code, err), (0, ""))
        with open(EXE, "rb") as a, open(os.path.join(folder, "back.exe"), "rb") as b:
            self.assertTrue(a.read() == b.read(), "the copy with the original message is not the program")

    def test_a_message_in_any_script_and_back_leaves_no_unicode_form(self):
        folder = self.fixture_folder("rewritten")
        chinese = "\u65b0\u5e74\u5feb\u4e50"
        for source, target, message, expected in [
                ("festling.exe", "chinese.exe", chinese, stored_forms(chinese, "????")),
                ("chinese.exe", "plain.exe", "Hi", stored("Hi")),
                ("plain.exe", "again.exe", chinese, stored_forms(chinese, "????"))]:
            code, out, err = self.run_card(["personalise", source, "-o", target, "--message", message], folder)
            self.assertEqual((code, err), (0, ""), target)
            self.assert_copy(os.path.join(folder, target), expected)
        # A copy made before messages in any script still shows its message.
        code, out, err = self.run_card(["show", "older.exe"], folder)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(shown_message(out), stored_message_text())

    def test_web_pages(self):
        _, built = page_message(WEB_PAGE)
        for number, (what, args, code, err_pattern, out_pattern, written) in enumerate(WEB_CASES):
            with self.subTest(what):
                folder = self.fixture_folder("web%d" % number)
                before = snapshot(folder)
                got_code, out, err = self.run_card(args, folder)
                self.assertEqual(got_code, code, "%s\nstdout: %s\nstderr: %s" % (args, out, err))
                if err_pattern is None:
                    self.assertEqual(err, "")
                else:
                    self.assertRegex(err, err_pattern)
                    self.assertTrue(all(line.startswith("festling-card: ") for line in err.splitlines()), err)
                if out_pattern:
                    self.assertRegex(out, out_pattern)
                else:
                    self.assertEqual(out, "")
                after = snapshot(folder)
                # Only the pages written change: no temporary file is left,
                # and a refused message touches nothing.
                changed = {name for name in set(before) | set(after) if before.get(name) != after.get(name)}
                self.assertEqual(changed, set(written), what)
                for name, message in written.items():
                    # The built page, with only its message changed.
                    carried, rest = page_message(os.path.join(folder, name))
                    self.assertEqual(carried, message, name)
                    self.assertEqual(rest, built, name)

    def test_no_temporary_file_survives_an_interrupt_in_the_middle_of_a_batch(self):
        folder = self.fixture_folder("signals")
        write_long_list(os.path.join(folder, "long.csv"), 300)
        args = ["batch", "festling.exe", "--list", "long.csv", "--template", "Hi {name}", "-o"]
        # A full folder first, so that half the rounds replace copies (which
        # may wait for their sync as temporary files) and half write new ones.
        self.assertEqual(self.run_card(args + ["existing"], folder)[0], 0)
        for number, exit_code in self.interrupts:
            for round in range(self.interrupt_rounds):
                with self.subTest(signal=number.name, round=round):
                    cards = "existing" if round % 2 else "new%d%d" % (number, round)
                    target = os.path.join(folder, cards)
                    started = subprocess.Popen(self.command(args + [cards]), cwd=folder, env=self.env(),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    # Interrupted once it is writing: a copy or a temporary file is there.
                    while started.poll() is None and not (os.path.isdir(target) and (
                            temporaries(target) or (cards != "existing" and os.listdir(target)))):
                        os.sched_yield()
                    self.assertIsNone(started.poll(), "the batch ended before it was interrupted")
                    started.send_signal(number)
                    code = started.wait(timeout=60)
                    self.assertEqual(temporaries(folder), [])
                    self.assertEqual(code, exit_code)

    def test_output_that_cannot_be_written_is_an_error(self):
        folder = self.fixture_folder("full")
        for args in (["show", "festling.exe"], ["--help"], ["batch", "--help"],
                     ["personalise", "festling.exe", "-o", "copy.exe", "--message", "Hi"],
                     ["batch", "festling.exe", "--list", "list.csv", "--template", "Hi", "-o", "cards"]):
            with self.subTest(args=args):
                code, _, err = self.run_card(args, folder, stdout="/dev/full")
                self.assertEqual(code, 1, err)
                self.assertRegex(err, r"^festling-card: cannot write the output: No space left on device\n$")

    def test_a_list_comes_from_standard_input(self):
        folder = self.fixture_folder("stdin")
        code, out, err = self.run_card(["batch", "festling.exe", "--list", "-", "--template-file", "template.txt",
                                        "-o", "cards"], folder, stdin=os.path.join(folder, "list.csv"))
        self.assertEqual((code, err), (0, ""))
        self.assertRegex(out, r"wrote 3 of 3 copies")
        for name, message in LIST_COPIES.items():
            self.assert_copy(os.path.join(folder, "cards", name), message)
        code, _, err = self.run_card(["batch", "festling.exe", "--list", "-", "--template", "Hi", "-o", "cards"],
                                     folder)
        self.assertEqual(code, 1)
        self.assertRegex(err, r"^festling-card: standard input is empty: its first row names the columns|"
                              r"^festling-card: standard input is empty")


def temporaries(folder):
    """The temporary files festling-card leaves anywhere under folder: its
    own on Linux, the system's (fcXXXX.tmp) on Windows."""
    return [os.path.join(root, name) for root, _, names in os.walk(folder)
            for name in names if name.startswith(".festling-card-") or re.match(r"fc[0-9A-Fa-f]+\.tmp$", name)]


def write_long_list(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write("name,file\n" + "".join("Friend %d,card%04d\n" % (i, i) for i in range(rows)))


class NativeBuild(CardTable, unittest.TestCase):
    # Each interrupt ends the program as the signal does by default.
    interrupts = [(signal.SIGINT, -signal.SIGINT), (signal.SIGTERM, -signal.SIGTERM),
                  (signal.SIGHUP, -signal.SIGHUP)]
    interrupt_rounds = 12

    def command(self, args):
        return [NATIVE] + args

    def test_a_write_that_fails_leaves_the_old_file_and_nothing_else(self):
        folder = self.fixture_folder("full")
        before = snapshot(folder)
        # The file-size limit stops the write half-way, as a full disk would;
        # the program gets the limit's signal as a shell would leave it.
        code, out, err = self.run_card(["personalise", "festling.exe", "-o", "old.exe", "--message", "Hi"], folder,
                                       limit_file_size=64 * 1024)
        self.assertEqual(code, 1, err)
        self.assertRegex(err, r"^festling-card: cannot write old\.exe: File too large\n$")
        self.assertEqual(snapshot(folder), before)

    def test_a_batch_stops_at_an_error_every_later_row_would_meet(self):
        folder = self.fixture_folder("limit")
        write_long_list(os.path.join(folder, "long.csv"), 30)
        code, out, err = self.run_card(["batch", "festling.exe", "--list", "long.csv", "--template", "Hi {name}",
                                        "-o", "cards"], folder, limit_file_size=64 * 1024)
        self.assertEqual(code, 1, err)
        self.assertRegex(err, r"^festling-card: long\.csv line 2 \(card0000\.exe\): cannot write [^\n]*card0000\.exe: "
                              r"File too large\n"
                              r"festling-card: stopped after line 2: the 29 rows after it would fail the same way\n$")
        self.assertRegex(out, r"wrote 0 of 30 copies")
        self.assertEqual(os.listdir(os.path.join(folder, "cards")), [])

    @unittest.skipIf(os.geteuid() == 0, "permissions do not stop root")
    def test_a_batch_into_a_folder_it_may_not_write_stops_at_once(self):
        folder = self.fixture_folder("readonly")
        cards = os.path.join(folder, "cards")
        os.mkdir(cards, 0o555)
        code, out, err = self.run_card(["batch", "festling.exe", "--list", "list.csv", "--template", "Hi",
                                        "-o", "cards"], folder)
        self.assertEqual(code, 1, err)
        self.assertRegex(err, r"^festling-card: list\.csv line 2 \(anna\.exe\): cannot make a file in cards: "
                              r"Permission denied\nfestling-card: stopped after line 2: the 2 rows after it would "
                              r"fail the same way\n$")

    def test_copies_take_the_umask_and_replaced_files_keep_their_permissions(self):
        # (umask, permissions of an existing copy or None, the copy's permissions)
        cases = [(0o022, None, 0o755), (0o077, None, 0o700), (0o027, None, 0o750), (0o077, 0o640, 0o640),
                 (0o000, 0o604, 0o604)]
        for number, (umask, existing, expected) in enumerate(cases):
            with self.subTest(umask=oct(umask), existing=existing):
                folder = self.fixture_folder("mode%d" % number)
                copy = os.path.join(folder, "copy.exe")
                if existing is not None:
                    shutil.copyfile(os.path.join(folder, "old.exe"), copy)
                    os.chmod(copy, existing)
                code, _, err = self.run_card(["personalise", "festling.exe", "-o", "copy.exe", "--message", "Hi"],
                                             folder, umask=umask)
                self.assertEqual((code, err), (0, ""))
                self.assertEqual(os.stat(copy).st_mode & 0o777, expected)
                code, _, err = self.run_card(["batch", "festling.exe", "--list", "list.csv", "--template", "Hi",
                                              "-o", "cards"], folder, umask=umask)
                self.assertEqual((code, err), (0, ""))
                self.assertEqual(os.stat(os.path.join(folder, "cards", "anna.exe")).st_mode & 0o777,
                                 0o755 & ~umask)

    def test_in_place_writes_the_file_the_name_points_to(self):
        # Each case: how the folder is linked, the arguments, the file that
        # must carry the new message, the files that must keep the old
        # program, and a pattern for the report.
        def symlink(folder):
            os.symlink("festling.exe", os.path.join(folder, "link.exe"))

        def hardlink(folder):
            os.link(os.path.join(folder, "festling.exe"), os.path.join(folder, "other.exe"))

        cases = [
            ("a symbolic link is followed", symlink, ["personalise", "link.exe", "--in-place", "--message", "Hi"],
             "festling.exe", [], r"^wrote \S*festling\.exe, which the link link\.exe names, with a message"),
            ("-o naming the program through a link", symlink,
             ["personalise", "festling.exe", "-o", "link.exe", "--in-place", "--message", "Hi"],
             "festling.exe", [], r"^wrote festling\.exe with a message of 2 characters\n$"),
            ("a hard link keeps the old program and is named", hardlink,
             ["personalise", "festling.exe", "--in-place", "--message", "Hi"], "festling.exe", ["other.exe"],
             r"^wrote festling\.exe with a message of 2 characters; the file's other name \(a hard link\) keeps "
             r"the old program\n$"),
            ("-o naming another hard link writes the program's own name", hardlink,
             ["personalise", "festling.exe", "-o", "other.exe", "--in-place", "--message", "Hi"], "festling.exe",
             ["other.exe"], r"^wrote festling\.exe .*other name \(a hard link\) keeps the old program"),
        ]
        for number, (what, link, args, changed, kept, report) in enumerate(cases):
            with self.subTest(what):
                folder = self.fixture_folder("link%d" % number)
                link(folder)
                code, out, err = self.run_card(args, folder)
                self.assertEqual((code, err), (0, ""))
                self.assertRegex(out, report)
                self.assert_copy(os.path.join(folder, changed), stored("Hi"))
                for name in kept:
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(f.read(), program_fixtures()["festling.exe"], name)
                if link is symlink:
                    self.assertTrue(os.path.islink(os.path.join(folder, "link.exe")))

    def test_a_link_to_nothing_is_not_written_through(self):
        folder = self.fixture_folder("dangling")
        os.symlink("missing.exe", os.path.join(folder, "copy.exe"))
        code, _, err = self.run_card(["personalise", "festling.exe", "-o", "copy.exe", "--message", "Hi"], folder)
        self.assertEqual(code, 1)
        self.assertRegex(err, r"cannot write copy\.exe: it is a link to a file that does not exist")
        self.assertFalse(os.path.exists(os.path.join(folder, "missing.exe")))

    def test_a_hangup_ignored_from_the_start_stays_ignored(self):
        # As under nohup: the batch goes on through a hangup and writes every copy.
        folder = self.fixture_folder("nohup")
        write_long_list(os.path.join(folder, "long.csv"), 300)
        started = subprocess.Popen([NATIVE, "batch", "festling.exe", "--list", "long.csv", "--template", "Hi {name}",
                                    "-o", "cards"], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        cards = os.path.join(folder, "cards")
        while started.poll() is None and not (os.path.isdir(cards) and os.listdir(cards)):
            os.sched_yield()
        self.assertIsNone(started.poll(), "the batch ended before the hangup")
        started.send_signal(signal.SIGHUP)
        out, err = started.communicate(timeout=60)
        self.assertEqual((started.returncode, err), (0, b""))
        self.assertRegex(out.decode(), r"wrote 300 of 300 copies")

    def test_a_batch_that_replaces_copies_syncs_once(self):
        if shutil.which("strace") is None:
            self.skipTest("strace counts the syncs")
        folder = self.fixture_folder("sync")
        write_long_list(os.path.join(folder, "long.csv"), 100)
        args = ["batch", "festling.exe", "--list", "long.csv", "--template", "Hi {name}", "-o", "cards"]
        self.assertEqual(self.run_card(args, folder)[0], 0)
        trace = os.path.join(self.logs, "trace")
        code = subprocess.run(["strace", "-f", "-o", trace, "-e", "trace=fsync,fdatasync,syncfs,sync,rename,renameat,renameat2",
                               NATIVE] + args, cwd=folder, capture_output=True).returncode
        self.assertEqual(code, 0)
        with open(trace) as f:
            calls = [line.split()[1].split("(")[0] for line in f if "(" in line]
        # Every copy was replaced, and they reached the disk in a few syncs
        # of the whole file system rather than one for each.
        self.assertEqual(len([c for c in calls if c.startswith("rename")]), 100, calls)
        syncs = [c for c in calls if not c.startswith("rename")]
        self.assertEqual(set(syncs), {"syncfs"}, calls)
        self.assertLess(len(syncs), 5)


class WindowsBuild(CardTable, unittest.TestCase):
    # Wine passes Ctrl+C (SIGINT) to the console's handlers; the program ends
    # with the system's code for an interrupt, STATUS_CONTROL_C_EXIT, whose
    # low byte Wine gives as the exit status.
    interrupts = [(signal.SIGINT, 0xC000013A & 0xFF)]
    interrupt_rounds = 8

    def command(self, args):
        return [WINE, WINDOWS] + args

    def env(self):
        # Wine reads the Unix command line as UTF-8 only in a UTF-8 locale.
        return dict(wine_env(), LC_ALL="C.UTF-8")

    def test_it_is_a_console_program_beside_the_program(self):
        pe = pefile.PE(WINDOWS)
        try:
            machine = "IMAGE_FILE_MACHINE_AMD64" if EDITION == "64" else "IMAGE_FILE_MACHINE_I386"
            self.assertEqual(pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE[machine])
            self.assertEqual(pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"])
        finally:
            pe.close()


class CaseFoldTable(unittest.TestCase):
    """The table festling-card compares names by is the one its generator
    makes from this machine's Unicode database."""

    def test_the_committed_table_is_what_the_generator_makes(self):
        folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "festling_card")
        with tempfile.TemporaryDirectory() as scratch:
            made = os.path.join(scratch, "table.inc")
            subprocess.run([sys.executable, os.path.join(folder, "make_case_fold.py"), made], check=True,
                           capture_output=True)
            with open(made) as f, open(os.path.join(folder, "case_fold_table.inc")) as committed:
                self.assertEqual(committed.read(), f.read())


class CopyOnTheDrift(unittest.TestCase):
    # The scenario's steps are the personalise scenario's own.
    start_scene = personalise_test.Personalise.start_scene
    message_on_the_drift = personalise_test.Personalise.message_on_the_drift

    def test_a_copy_made_on_the_command_line_shows_its_message(self):
        with Session("festling-card-drift") as s:
            exe = os.path.join(s.dir, "festling.exe")
            shutil.copyfile(EXE, exe)
            copy = os.path.join(s.dir, "card.exe")
            made = subprocess.run([NATIVE, "personalise", exe, "-o", copy, "--message",
                                   "Greetings from\nthe command line"], capture_output=True, text=True)
            self.assertEqual(made.returncode, 0, made.stderr)
            written = self.message_on_the_drift(s, copy, "festling-card")
            original = self.message_on_the_drift(s, exe, "festling-card-original")
            self.assertGreater(len([p for p in written if sum(p) < 200]), 50, "no message on the drift")
            self.assertTrue(written != original, "the copy shows the original message")


if __name__ == "__main__":
    main()
