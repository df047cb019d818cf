"""festling-card, the command-line personaliser, in both its builds: the one
for the build machine and the Windows console program under Wine. A table of
command lines, good and bad, runs against the real festling.exe; every copy
written is read back by the program's own reader (festling-card show) and by
pefile, and a failed command leaves every file as it was and nothing new. One
scenario starts a copy made by festling-card and finds its message on the drift."""
import hashlib
import os
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest

import pefile

import personalise_test
from festling_e2e import EDITION, EXE, PROBE, Session, main, WINE, wine_env

NATIVE = os.path.join(os.environ.get("HOST_TOOLS_DIR", ""), "festling_card", "festling-card")
WINDOWS = os.path.join(os.path.dirname(EXE), "festling-card.exe")
MESSAGE_KEY = ("MSGTEXT", 101)


def stored(text):
    """A message as the program stores it: Windows-1252 with CR LF line ends."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252")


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


def message_entry_offset(path):
    """File offset of the data entry of MSGTEXT 101, found by pefile."""
    pe = pefile.PE(path)
    try:
        for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if str(kind.name) == "MSGTEXT":
                return kind.directory.entries[0].directory.entries[0].data.struct.get_file_offset()
    finally:
        pe.close()
    raise AssertionError("no MSGTEXT in the program")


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
        with open(PROBE, "rb") as f:
            PROGRAM_FIXTURES["probe.exe"] = f.read()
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
    put("template.txt", "Dear {first name},\nyour {gift} is on its way.\n")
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
    ("a list gives one copy per row into a new folder",
     ["batch", "festling.exe", "--list", "list.csv", "--template-file", "template.txt", "-o", "cards"], 0, None,
     r"wrote 3 of 3 copies into cards in [\d.]+ s: \d+ copies per second",
     {os.path.join("cards", name): message for name, message in LIST_COPIES.items()}),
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
    ("a character outside Windows-1252 is named with its place",
     ["personalise", "festling.exe", "-o", "old.exe", "--message", "Merry\nXmas \u4e2d!"], 1,
     r"U\+4E2D '\u4e2d' at line 2, column 6 of the message has no Windows-1252 form", "", {}),
    ("a message one character too long is refused at that character",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", message_of(256)], 1,
     r"the message is 256 characters long but the message dialog takes 255 .* at line 1, column 256$", "", {}),
    ("a line break past the limit is refused",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message", message_of(254, 254)], 1,
     r"the message is 256 characters long .* at line 1, column 255$", "", {}),
    ("a message file that is not UTF-8 is refused",
     ["personalise", "festling.exe", "-o", "copy.exe", "--message-file", "latin1.txt"], 1,
     r"byte 4 of the message \(line 1, column 4\) is not UTF-8 text", "", {}),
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
     r"^festling-card: mixed\.csv line 3 \(wang\.exe\): the character U\+738B .* at line 1, column 7 .*\n"
     r"festling-card: mixed\.csv line 4 \(a/b\): the name holds one of .*\n"
     r"festling-card: mixed\.csv line 5 \(ANNA\.exe\): line 2 already names this copy\n"
     r"festling-card: mixed\.csv line 6: the row has 3 fields where the first row names 2 columns\n"
     r"festling-card: 4 of 6 rows of mixed\.csv failed, on lines 3, 4, 5, 6$",
     r"wrote 2 of 6 copies into cards",
     {os.path.join("cards", "anna.exe"): stored("Hello Anna!"),
      os.path.join("cards", "fritz.exe"): stored("Hello Fritz!")}),

    # Wrong command lines: exit code 2 and a pointer to the help.
    ("a command is needed", [], 2, r"name a command: show, personalise or batch \(see festling-card --help\)", "", {}),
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
]


class CardTable:
    """The table against one build; subclasses say how the build is run."""

    def command(self, args):
        raise NotImplementedError

    def env(self):
        return dict(os.environ)

    def run_card(self, args, cwd, limit_file_size=None):
        out_path, err_path = os.path.join(self.logs, "out"), os.path.join(self.logs, "err")
        # Files rather than pipes: Wine's background processes may hold a pipe open.
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            def limit():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, limit_file_size))

            code = subprocess.run(self.command(args), cwd=cwd, env=self.env(), stdout=out, stderr=err,
                                  stdin=subprocess.DEVNULL, timeout=120,
                                  preexec_fn=limit if limit_file_size else None).returncode
        with open(out_path, "rb") as out, open(err_path, "rb") as err:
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
        """The copy carries the message, read by the program's own reader and by
        pefile, and everything else of the program unchanged."""
        code, out, err = self.run_card(["show", path], self.root)
        self.assertEqual((code, err), (0, ""), path)
        self.assertEqual(shown_message(out), message.decode("cp1252").replace("\r\n", "\n"), path)
        self.assertIn("personalised copies: can be written", out)
        rows = [row if row[:2] != ("MSGTEXT", "101") else row[:3] + (len(message),) for row in self.original_rows]
        self.assertEqual(shown_resources(out), rows, path)
        copied = resources_by_pefile(path)
        self.assertEqual(message_by_pefile(copied), message, path)
        self.assertEqual({k: v for k, v in copied.items() if k[:2] != MESSAGE_KEY},
                         {k: v for k, v in self.original.items() if k[:2] != MESSAGE_KEY}, path)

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


class NativeBuild(CardTable, unittest.TestCase):
    def command(self, args):
        return [NATIVE] + args

    def test_a_write_that_fails_leaves_the_old_file_and_nothing_else(self):
        folder = self.fixture_folder("full")
        before = snapshot(folder)
        # The file-size limit stops the write half-way, as a full disk would.
        code, out, err = self.run_card(["personalise", "festling.exe", "-o", "old.exe", "--message", "Hi"], folder,
                                       limit_file_size=64 * 1024)
        self.assertEqual(code, 1, err)
        self.assertRegex(err, r"^festling-card: cannot write old\.exe: File too large\n$")
        self.assertEqual(snapshot(folder), before)

    def test_a_copy_is_as_executable_as_the_program(self):
        folder = self.fixture_folder("mode")
        code, _, err = self.run_card(["personalise", "festling.exe", "-o", "copy.exe", "--message", "Hi"], folder)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(os.stat(os.path.join(folder, "copy.exe")).st_mode & 0o777, 0o755)


class WindowsBuild(CardTable, unittest.TestCase):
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
