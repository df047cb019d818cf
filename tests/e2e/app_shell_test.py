"""The program shell under Wine: a plain start keeps the hidden main window
running until WM_CLOSE; one show per desktop session; the -1 / -2
replacement steps on real files, and the command lines that only look like
them and must touch nothing."""
import os
import unittest

from festling_e2e import (EXE, Session, main, room_for_one_program, small_volume, wait_until, win_path,
                          wine_temp_folder)

WM_CLOSE, WM_COMMAND, IDOK = 0x10, 0x111, 1
MARKER = b"a marker that makes T differ from the program"


def festling_copy(path, marker=b""):
    """A copy of the program, with bytes after its end that tell copies apart."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(EXE, "rb") as f:
        data = f.read() + marker
    with open(path, "wb") as f:
        f.write(data)
    return data


def read(path):
    with open(path, "rb") as f:
        return f.read()


class PlainStart(unittest.TestCase):
    def test_runs_with_hidden_main_window_and_exits_cleanly_on_close(self):
        with Session("plain") as s:
            proc = s.start(EXE)
            self.assertEqual(s.probe("wait", "trail", "Festling", "20000"), 0, "no main window")
            self.assertIsNone(proc.poll(), "the program ended on its own")
            self.assertEqual(s.probe("post", "trail", "Festling", str(WM_CLOSE)), 0)
            self.assertEqual(proc.wait(timeout=30), 0)

    def test_ordinary_arguments_start_the_show_and_touch_no_file(self):
        # Each of these once read as a replacement switch and wrote or
        # deleted a file.
        for args in (["x1", "P.exe"], ["2010"], ["1", "P.exe"], ["--1", "P.exe"], ["sled", "-1", "P.exe"],
                     ["/s", "sled"]):
            with self.subTest(args=args), Session("ordinary") as s:
                for name in ("P.exe", "10", "010"):
                    with open(os.path.join(s.dir, name), "wb") as f:
                        f.write(b"the user's " + name.encode())
                before = {n: read(os.path.join(s.dir, n)) for n in os.listdir(s.dir)}
                proc = s.start(EXE, *args, cwd=s.dir)
                self.assertEqual(s.probe("wait", "trail", "Festling", "20000"), 0, "no show")
                s.probe("post", "trail", "Festling", str(WM_CLOSE))
                self.assertEqual(proc.wait(timeout=30), 0)
                self.assertEqual({n: read(os.path.join(s.dir, n)) for n in os.listdir(s.dir)}, before)


class OneShow(unittest.TestCase):
    def test_a_second_start_raises_the_first_show_and_ends(self):
        with Session("second") as s:
            first = s.start(EXE)
            self.assertEqual(s.probe("wait", "trail", "Festling", "20000"), 0, "no main window")
            # Another copy of the program counts as a second start too.
            other = os.path.join(s.dir, "other.exe")
            festling_copy(other)
            for exe in (EXE, other):
                self.assertEqual(s.run(exe, timeout=30), 0)
            self.assertIsNone(first.poll(), "the first show ended")
            # The replacement steps still run beside the show.
            doomed = os.path.join(s.dir, "doomed.exe")
            festling_copy(doomed)
            self.assertEqual(s.run(EXE, "-2", win_path(doomed), timeout=30), 0)
            self.assertFalse(os.path.exists(doomed))
            self.assertEqual(s.probe("post", "trail", "Festling", str(WM_CLOSE)), 0)
            self.assertEqual(first.wait(timeout=30), 0)
            # Once the show has ended, a new start plays again.
            again = s.start(EXE)
            self.assertEqual(s.probe("wait", "trail", "Festling", "20000"), 0, "no show after the first ended")
            s.probe("post", "trail", "Festling", str(WM_CLOSE))
            self.assertEqual(again.wait(timeout=30), 0)


    def test_two_starts_at_once_play_one_show(self):
        with Session("together") as s:
            starts = [s.start(EXE), s.start(EXE)]
            self.assertTrue(wait_until(lambda: any(p.poll() is not None for p in starts), timeout=60),
                            "both starts run")
            ended = [p for p in starts if p.poll() is not None]
            running = [p for p in starts if p.poll() is None]
            self.assertEqual([p.returncode for p in ended], [0])
            self.assertEqual(len(running), 1, "no start kept the show")
            self.assertEqual(s.probe("wait", "trail", "Festling", "20000"), 0, "no main window")
            s.probe("post", "trail", "Festling", str(WM_CLOSE))
            self.assertEqual(running[0].wait(timeout=30), 0)


class Replacement(unittest.TestCase):
    def temporary_copy(self, s):
        """T: a personalised copy as the personalise command leaves it, in the
        temporary folder."""
        temp = os.path.join(wine_temp_folder(), "festling-T-%d.exe" % os.getpid())
        data = festling_copy(temp, MARKER)
        self.addCleanup(lambda: os.path.exists(temp) and os.remove(temp))
        return temp, data

    def replace(self, target_name):
        with Session("replace") as s:
            temp, expected = self.temporary_copy(s)
            target = os.path.join(s.dir, target_name)
            festling_copy(target, b"the old program")
            self.assertEqual(s.run(temp, "-1", win_path(target)), 0)
            # The started delete step removes T once P holds the copy.
            self.assertTrue(wait_until(lambda: not os.path.exists(temp), timeout=30), "T was not deleted")
            self.assertEqual(read(target), expected)
            self.assertEqual(sorted(os.listdir(os.path.dirname(target))), [os.path.basename(target)])

    def test_the_copy_step_puts_the_temporary_copy_in_place_and_removes_it(self):
        self.replace("P.exe")

    def test_a_target_path_with_blanks_is_taken_whole(self):
        self.replace(os.path.join("with blank", "new copy.exe"))

    def test_switch_without_path_exits_at_once_touching_nothing(self):
        with Session("bare") as s:
            before = sorted(os.listdir(s.dir))
            for switch in ("-1", "-2"):
                self.assertEqual(s.run(EXE, switch, timeout=30, cwd=s.dir), 0)
            self.assertEqual(sorted(os.listdir(s.dir)), before)

    def test_the_delete_step_removes_a_festling_program(self):
        with Session("delete") as s:
            doomed = os.path.join(s.dir, "doomed.exe")
            festling_copy(doomed)
            self.assertEqual(s.run(EXE, "-2", win_path(doomed)), 0)
            self.assertFalse(os.path.exists(doomed))

    def test_steps_that_only_look_like_the_protocol_touch_nothing(self):
        with Session("refused") as s:
            exe = os.path.join(s.dir, "festling.exe")
            festling_copy(exe)
            temp, _ = self.temporary_copy(s)
            keep = os.path.join(s.dir, "keep.txt")
            cafe = os.path.join(s.dir, "caf\u00e9.txt")
            program = os.path.join(s.dir, "program.exe")
            folder = os.path.join(s.dir, "folder")
            for path, data in ((keep, b"keep me"), (cafe, b"keep me too")):
                with open(path, "wb") as f:
                    f.write(data)
            festling_copy(program, b"another program")
            os.mkdir(folder)
            cases = [
                (exe, ["-1", "-2"]),                     # once made a file "-2" and deleted the program
                (exe, ["-1", "keep.txt"]),               # once overwrote keep.txt
                (exe, ["-2", win_path(cafe)]),           # once deleted it
                (exe, ["-1", win_path(program)]),        # not run from the temporary copy
                (temp, ["-1", win_path(keep)]),          # the target is no Festling program
                (temp, ["-1", win_path(folder)]),        # once retried for a minute
                (temp, ["-1", win_path(os.path.join(s.dir, "missing.exe"))]),
                (exe, ["-2", win_path(folder)]),         # once retried for a minute
                (exe, ["-2", win_path(keep)]),
            ]
            before = {n: (read(os.path.join(s.dir, n)) if os.path.isfile(os.path.join(s.dir, n)) else None)
                      for n in os.listdir(s.dir)}
            temp_bytes = read(temp)
            for program_file, args in cases:
                with self.subTest(args=args):
                    self.assertEqual(s.run(program_file, *args, timeout=30, cwd=s.dir), 0)
            after = {n: (read(os.path.join(s.dir, n)) if os.path.isfile(os.path.join(s.dir, n)) else None)
                     for n in os.listdir(s.dir)}
            self.assertEqual(after, before)
            self.assertEqual(read(temp), temp_bytes)

    def test_a_copy_that_cannot_be_put_in_place_is_reported_and_the_temporary_copy_removed(self):
        with Session("full") as s, \
                small_volume(self, os.path.join(s.dir, "small"), room_for_one_program()) as small:
            # The target's volume has no room for the new program beside the old.
            target = os.path.join(small, "festling.exe")
            old = festling_copy(target)
            temp, _ = self.temporary_copy(s)
            step = s.start(temp, "-1", win_path(target))
            self.assertEqual(s.probe("wait", "#32770", "Error", "60000"), 0, "no error box")
            self.assertEqual(s.probe_output("text", "#32770", "Error", str(0xFFFF)).strip(), "Couldn't open file.")
            self.assertEqual(s.probe("post", "#32770", "Error", str(WM_COMMAND), str(IDOK)), 0)
            self.assertEqual(step.wait(timeout=30), 0)
            # The old program stays whole, and it removes the temporary copy.
            self.assertTrue(wait_until(lambda: not os.path.exists(temp), timeout=60), "T was left behind")
            self.assertEqual(read(target), old)
            self.assertEqual(os.listdir(small), ["festling.exe"])


if __name__ == "__main__":
    main()
