"""The show on other desktops than one 96-DPI monitor: a high-DPI screen (the
show enlarged by whole pixels), a high DPI on a screen too small for the
larger stage, two monitors with the pointer on the second, and work areas
that leave a taskbar's strip at the bottom or the left. Each runs on an Xvfb
display of its own, with a prefix of its own that shares the test prefix's
drive C, over a plain desktop colour."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import numpy as np

from festling_e2e import EXE, PROBE, WINE, WINEARCH, Picture, wait_until
from palette_display_test import thin_prefix

PREFIX = os.environ.get("FESTLING_WINEPREFIX", "")
DESKTOP = (0x30, 0x60, 0xA0)
ARTIFACTS = os.environ.get("FESTLING_ARTIFACTS", tempfile.gettempdir())


class Desktop:
    """An Xvfb display and a prefix of its own; everything started is stopped at the end."""

    def __init__(self, width, height, dpi=96, work_area=None, monitors=None, pointer=None, depth=24, version=None):
        self.width, self.height = width, height
        self.dir = tempfile.mkdtemp(prefix="festling-display-")
        self.prefix = os.path.join(self.dir, "prefix")
        os.mkdir(self.prefix)
        thin_prefix(PREFIX, self.prefix)
        read_end, write_end = os.pipe()
        # -noreset: the monitors and the work area set below outlive their clients.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "%dx%dx%d" % (width, height, depth), "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        self.procs = []
        os.makedirs(ARTIFACTS, exist_ok=True)
        if not number:
            self.close()
            raise AssertionError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH=WINEARCH, WINELOADER=WINE, WINEDEBUG="-all",
                        DISPLAY=self.display)
        self.x("xsetroot", "-solid", "#%02x%02x%02x" % DESKTOP)
        if work_area is not None:
            self.x("xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                   ", ".join(str(v) for v in work_area))
        for name, geometry in monitors or ():
            self.x("xrandr", "--setmonitor", name, geometry, "none" if name != "left" else "screen")
        if pointer is not None:
            self.x("xdotool", "mousemove", str(pointer[0]), str(pointer[1]))
        self.reg(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))
        if version is not None:
            self.reg(r"HKCU\Software\Wine", "Version", "REG_SZ", version)
        if depth == 8:
            # Wine's own colour map lets the program palette take the display over.
            self.reg(r"HKCU\Software\Wine\X11 Driver", "PrivateColorMap", "REG_SZ", "Y")
        if monitors:
            # Wine reads the monitors through Xinerama, which sees xrandr's
            # monitors; its own RandR path sees the one output only.
            self.reg(r"HKCU\Software\Wine\X11 Driver", "UseXRandR", "REG_SZ", "N")
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def x(self, *args):
        subprocess.run(list(args), env=dict(os.environ, DISPLAY=self.display), check=True, capture_output=True,
                       timeout=60)

    def reg(self, key, name, kind, value):
        done = subprocess.run([WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f"], env=self.env,
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
        assert done.returncode == 0, (done.stdout + done.stderr).decode(errors="replace")

    def start_show(self):
        self.procs.append(subprocess.Popen([WINE, EXE], env=self.env, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def probe(self, *args):
        """The probe's output. Through a file, not a pipe: Wine's own processes
        that the first program of a prefix starts would hold a pipe open."""
        with tempfile.TemporaryFile() as out:
            subprocess.run([WINE, PROBE] + list(args), env=self.env, stdout=out, stderr=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL, timeout=120)
            out.seek(0)
            return out.read().decode(errors="replace")

    def sprite_windows(self):
        out = self.probe("visible", "CHscamper")
        return [tuple(int(v) for v in line.split()) for line in out.splitlines() if len(line.split()) == 4]

    def screenshot(self, save_as=None):
        data = subprocess.run(["/usr/bin/import", "-display", self.display, "-window", "root", "-depth", "8", "rgb:-"],
                              capture_output=True, check=True).stdout
        array = np.frombuffer(data, dtype=np.uint8).reshape(self.height, self.width, 3)
        if save_as:
            from PIL import Image
            Image.fromarray(array, "RGB").save(os.path.join(ARTIFACTS, save_as))
        return array

    def click(self, x, y, button=1):
        self.x("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def close(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait(timeout=30)
        if hasattr(self, "env"):
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def shown_outside(screen, area):
    """Pixels off the desktop colour outside area (left, top, right, bottom) in X coordinates."""
    differs = np.any(screen != np.array(DESKTOP, dtype=np.uint8), axis=2)
    left, top, right, bottom = area
    differs[max(top, 0):bottom, max(left, 0):right] = False
    return int(differs.sum())


def reduced(screen, left, top, width, height, k):
    """The k x k blocks of a screen part, one pixel each, and whether every block is uniform."""
    part = screen[top:top + height * k, left:left + width * k].astype(int)
    blocks = part.reshape(height, k, width, k, 3)
    uniform = bool(np.all(blocks == blocks[:, :1, :, :1, :]))
    return blocks[:, 0, :, 0, :].astype(np.uint8), uniform


def picture_share(picture, pixels, frame=0, opaque=True, part=None, lanes=None):
    """The share of the picture's pixels (its opaque ones, unless opaque) on
    the reduced screen part; lanes marks pixels passing trees may cover."""
    colours = picture.frame(frame)
    if part is not None:
        colours = colours[part]
    counted = np.ones(colours.shape[:2], dtype=bool) if opaque else np.any(colours != picture.key, axis=2)
    if lanes is not None:
        counted &= ~lanes
    same = np.all(pixels == colours, axis=2) & counted
    return same.sum() / counted.sum()


class DisplayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.title = Picture(351, 282, 155)
        cls.sign = Picture(301, 184, 198)
        cls.ride = Picture(305, 160, 135)
        cls.bear = Picture(300, 156, 181)

    def title_window(self, desktop, k):
        """The title card's own window, where each group has one (the saved-screen presentation)."""
        found = []
        # A window that grabs the screen behind it anew steps out of sight
        # (left of the screen) for a moment: that is not where it shows.
        ok = wait_until(lambda: found.extend(w for w in desktop.sprite_windows()
                                             if w[2:] == (282 * k, 155 * k) and w[0] + w[2] > 0)
                        or bool(found), timeout=60, interval=0.2)
        self.assertTrue(ok, "no title card of %d x %d: %r" % (282 * k, 155 * k, desktop.sprite_windows()))
        return found[0]

    def wait_for_title(self, desktop, k, area):
        """Waits for the title card in k x k blocks, centred on the stage's
        usable screen in the work area (left, top, width, height); its place.
        The layered windows are fixed tiles: the card is found by its pixels."""
        left, top, width, height = area
        screen_w, screen_h = width // k, height // k
        x = left + (width - screen_w * k) // 2 + (screen_w - 282) // 2 * k
        y = top + (height - screen_h * k) // 2 + (screen_h - 155) // 2 * k

        def shows():
            pixels, uniform = reduced(desktop.screenshot(), x, y, 282, 155, k)
            return uniform and picture_share(self.title, pixels) >= 0.98

        if not wait_until(shows, timeout=60, interval=0.2):
            desktop.screenshot(save_as="display-no-title.png")
            self.fail("no title card of %d x %d at %r (display-no-title.png)" % (282 * k, 155 * k, (x, y)))
        return x, y

    def test_at_192_dpi_every_pixel_of_the_show_is_a_2_by_2_block(self):
        with Desktop(2048, 1536, dpi=192) as desktop:
            desktop.start_show()
            # The stage (640 x 480 at 2) is centred on the screen.
            self.wait_for_title(desktop, 2, (0, 0, 2048, 1536))
            desktop.screenshot(save_as="display-192-title.png")
            stage_x, stage_y = (2048 - 1280) // 2, (1536 - 960) // 2

            def sign_in_place():
                pixels, uniform = reduced(desktop.screenshot(), stage_x + 405 * 2, stage_y + 4 * 2, 184, 198, 2)
                return uniform and picture_share(self.sign, pixels, opaque=False) >= 0.9

            self.assertTrue(wait_until(sign_in_place, timeout=60), "the signpost is not at its place in 2 x 2 blocks")
            # The sled rides in 2 x 2 blocks at its place.
            def riding():
                pixels, uniform = reduced(desktop.screenshot(), stage_x + 250 * 2, stage_y + 154 * 2, 160, 135, 2)
                upper_lane = np.fromfunction(lambda y, x: (250 + x) - 2 * (154 + y) > 40, (135, 160))
                colours = self.ride.frame(0)
                counted = np.any(colours != self.ride.key, axis=2) & ~upper_lane
                same = np.all(pixels == colours, axis=2) & counted
                return same.sum() / counted.sum() >= 0.9

            ok = wait_until(riding, timeout=60)
            desktop.screenshot(save_as="display-192-ride.png")
            self.assertTrue(ok, "the sled does not ride at twice its size")

            # One click on board 1, at its place on the enlarged signpost,
            # brings the bear onto the sled.
            desktop.click(stage_x + 527 * 2, stage_y + 70 * 2)

            def bear_rides():
                pixels, uniform = reduced(desktop.screenshot(), stage_x + 254 * 2, stage_y + 108 * 2, 156, 181, 2)
                upper_lane = np.fromfunction(lambda y, x: (254 + x) - 2 * (108 + y) > 40, (181, 156))
                return any(picture_share(self.bear, pixels, frame, opaque=False, lanes=upper_lane) >= 0.85
                           for frame in range(self.bear.frames))

            ok = wait_until(bear_rides, timeout=60)
            desktop.screenshot(save_as="display-192-bear.png")
            self.assertTrue(ok, "one click on board 1 brought no bear at twice its size")

    def test_at_192_dpi_on_a_screen_too_small_for_twice_the_stage_the_scale_is_1(self):
        with Desktop(1024, 768, dpi=192) as desktop:
            desktop.start_show()
            self.wait_for_title(desktop, 1, (0, 0, 1024, 768))
            desktop.screenshot(save_as="display-192-small-title.png")

    def test_an_xp_loader_takes_the_programs_manifest(self):
        # The manifest's application settings are in a namespace Windows XP
        # skips; the program must start there as anywhere.
        with Desktop(1024, 768, version="winxp64" if WINEARCH == "win64" else "winxp") as desktop:
            desktop.start_show()
            self.wait_for_title(desktop, 1, (0, 0, 1024, 768))

    def test_on_a_256_colour_display_the_show_plays_and_the_main_window_stays_hidden(self):
        # What Wine 8 shows of the colours on an 8-bit display is not the
        # program's palette, and its copy of the screen is not the screen;
        # what can be seen is where the windows are and what the show does.
        with Desktop(1024, 768, depth=8) as desktop:
            desktop.start_show()
            x, y, w, h = self.title_window(desktop, 1)
            self.assertEqual(x, (1024 - 282) // 2)
            main_window_seen = []

            def group_at(stage_rect):
                def look():
                    if desktop.probe("visible", "trail").split():
                        main_window_seen.append(True)
                    windows = desktop.sprite_windows()
                    look.found = [g for g in windows if g[2:] == (stage_rect[2] - stage_rect[0],
                                                                 stage_rect[3] - stage_rect[1]) and g[0] + g[2] > 0]
                    return bool(look.found)
                look.found = []
                return look

            sled_and_sign = group_at((250, 4, 589, 289))
            self.assertTrue(wait_until(sled_and_sign, timeout=60, interval=0.2), "the sled and the signpost never showed")
            stage_x, stage_y = sled_and_sign.found[0][0] - 250, sled_and_sign.found[0][1] - 4
            self.assertEqual((stage_x, stage_y), ((1024 - 640) // 2, (768 - 480) // 2))
            # Board 4: the drift comes to the sled; then a click on it opens the card.
            desktop.click(stage_x + 527, stage_y + 163)

            def drift_came():
                if desktop.probe("visible", "trail").split():
                    main_window_seen.append(True)
                return any(g[0] <= stage_x + 247 and g[1] <= stage_y + 177 and
                           g[0] + g[2] >= stage_x + 247 + 293 and g[1] + g[3] >= stage_y + 177 + 130
                           for g in desktop.sprite_windows())

            self.assertTrue(wait_until(drift_came, timeout=60, interval=0.2), "the drift never stopped at the sled")
            desktop.screenshot(save_as="display-8bit-drift.png")
            self.assertFalse(main_window_seen, "the main window was shown during the show")

            # A right click on the drift opens the card. (The message written
            # on the drift cannot be seen here: Wine draws the drift's snow
            # and the text in the same colour.)
            desktop.click(stage_x + 247 + 40, stage_y + 177 + 100, button=3)
            self.assertTrue(wait_until(lambda: desktop.probe("visible", "#32770").split(), timeout=60),
                            "the card did not open")
            desktop.screenshot(save_as="display-8bit-card.png")

    def watch_area(self, desktop, area, seconds, name):
        """Screenshots for some seconds of the ride: nothing of the show outside area."""
        deadline = time.time() + seconds
        frames = worst = 0
        while time.time() < deadline:
            screen = desktop.screenshot()
            outside = shown_outside(screen, area)
            frames += 1
            if outside > worst:
                worst = outside
                desktop.screenshot(save_as=name)
        return frames, worst

    def test_the_show_plays_on_the_monitor_with_the_pointer_and_stays_in_it(self):
        # X: a left monitor of 800 x 600 and a right one of 1024 x 768.
        monitors = [("left", "800/211x600/158+0+0"), ("right", "1024/271x768/203+800+0")]
        with Desktop(1824, 768, monitors=monitors, pointer=(400, 300)) as desktop:
            desktop.start_show()
            self.wait_for_title(desktop, 1, (0, 0, 800, 600))
            # Wine numbers the monitors from the primary one's origin; the
            # title card is centred on the 800 x 600 monitor's stage.
            screen = desktop.screenshot(save_as="display-monitors-title.png")
            differs = np.argwhere(np.any(screen != np.array(DESKTOP, dtype=np.uint8), axis=2))
            self.assertTrue(len(differs) > 0)
            self.assertLess(int(differs[:, 1].max()), 800, "the title card is not on the monitor with the pointer")
            self.assertEqual(int(differs[:, 1].min()), (800 - 282) // 2)
            frames, worst = self.watch_area(desktop, (0, 0, 800, 600), 25, "display-monitors-outside.png")
            self.assertGreater(frames, 20)
            self.assertEqual(worst, 0, "show pixels outside the monitor with the pointer")

    def test_no_pixel_of_the_show_lands_outside_the_work_area(self):
        for name, area in (("bottom", (0, 0, 1024, 728)), ("left", (60, 0, 1024, 768))):
            with self.subTest(taskbar=name):
                left, top, width, height = area
                with Desktop(1024, 768, work_area=area) as desktop:
                    desktop.start_show()
                    # The work area the platform keeps is the part on the screen.
                    self.wait_for_title(desktop, 1, (left, top, min(width, 1024 - left), min(height, 768 - top)))
                    frames, worst = self.watch_area(desktop, (left, top, left + width, top + height), 25,
                                                    "display-work-area-%s.png" % name)
                    self.assertGreater(frames, 20)
                    self.assertEqual(worst, 0, "show pixels in the taskbar's strip at the %s" % name)


if __name__ == "__main__":
    unittest.main()
