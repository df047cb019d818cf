"""Real sprite windows over the known desktop shown by another program: the
engine tests named OverDesktop run their frames there and compare the whole
screen, pixel for pixel, after every step. The layered presentation runs over
ImageMagick's display, which repaints at once, over a program that repaints
late and under a compositor; the backdrop presentation over the display."""
import os
import subprocess
import unittest

from festling_e2e import (ARTIFACTS, DISPLAY, PROBE, Session, main, pattern_pixel, wait_until, win_path,
                          WINE, wine_env)

ENGINE_TESTS = os.path.join(os.path.dirname(PROBE), "engine_tests.exe")


def start_compositor(session):
    """picom composes every window off-screen and puts the result on the screen,
    as the desktops of today do. No shadows or fades: the screen must stay
    pixel-exact."""
    env = dict(os.environ, DISPLAY=DISPLAY)
    session.procs.append(subprocess.Popen(
        ["picom", "--config", "/dev/null", "--backend", "xrender", "--no-fading-openclose"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def composing():
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
        return '"picom"' in tree and session.screenshot().pixel(500, 400) == pattern_pixel(500, 400)

    if not wait_until(composing, timeout=30):
        raise AssertionError("the compositor did not start")


def run_over_desktop(test, show, presentation, compositor=False):
    with Session("engine-desktop") as s:
        show(s)
        if compositor:
            start_compositor(s)
        env = wine_env()
        env.update(FESTLING_DESKTOP_PATTERN="1", FESTLING_PRESENTATION=presentation,
                   FESTLING_ARTIFACTS=win_path(ARTIFACTS))
        if compositor:
            env.update(FESTLING_COMPOSITOR="1")
        out = subprocess.run([WINE, ENGINE_TESTS, "--gtest_filter=OverDesktop.*"], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        report = out.stdout.decode(errors="replace") + out.stderr.decode(errors="replace")
        print(report)
        test.assertIn("[  PASSED  ]", report, report)
        test.assertNotIn("SKIPPED", report, report)
        test.assertEqual(out.returncode, 0, report)


class LayeredSpriteWindowsOverTheDesktop(unittest.TestCase):
    def test_over_a_program_that_repaints_at_once(self):
        run_over_desktop(self, Session.show_desktop, "layered")

    def test_over_a_program_that_repaints_late(self):
        run_over_desktop(self, Session.show_slow_desktop, "layered")

    def test_under_a_compositor(self):
        run_over_desktop(self, Session.show_desktop, "layered", compositor=True)


# The backdrop presentation (a saved copy of the screen behind each window)
# is the one palette displays get. Over a program that repaints late it can only wait a while for the program (and loses on a
# busy machine), so it is held to the desktop that repaints at once.
class BackdropSpriteWindowsOverTheDesktop(unittest.TestCase):
    def test_over_a_program_that_repaints_at_once(self):
        run_over_desktop(self, Session.show_desktop, "backdrop")


if __name__ == "__main__":
    main()
