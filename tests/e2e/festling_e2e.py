"""Shared driver for end-to-end scenarios: the real festling.exe under Wine on
the test display, over a known desktop picture, with xdotool input and
ImageMagick screenshots. Every process a session starts is stopped at its end."""
import contextlib
import glob
import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

import numpy as np
from PIL import Image

EXE = os.environ.get("FESTLING_EXE", "")
PROBE = os.environ.get("FESTLING_PROBE", "")
DISPLAY = os.environ.get("FESTLING_DISPLAY", ":0")
PREFIX = os.environ.get("FESTLING_WINEPREFIX", "")
# The edition under test and its own Wine loader: Debian's wine wrapper
# always takes the 32-bit loader when it is installed.
EDITION = os.environ.get("FESTLING_EDITION", "32")
WINE = os.environ.get("FESTLING_WINE", "wine")
WINEARCH = os.environ.get("FESTLING_WINEARCH", "win32")
ARTIFACTS = os.environ.get("FESTLING_ARTIFACTS", tempfile.gettempdir())
SCREEN_W, SCREEN_H = 1024, 768
SOURCE_DIR = os.environ.get("FESTLING_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FIGPACK = os.path.join(os.environ.get("HOST_TOOLS_DIR", ""), "figpack", "figpack")


def wine_env():
    env = dict(os.environ)
    env.update(WINEPREFIX=PREFIX, WINEARCH=WINEARCH, WINELOADER=WINE, WINEDEBUG="-all", DISPLAY=DISPLAY)
    return env


def win_path(path):
    """The Wine name of a Unix path (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def pattern_pixel(x, y):
    """Colour of the known desktop at (x, y): every pixel differs from its neighbours."""
    return ((x * 5 + y * 3) & 255, (x * 2 + y * 7 + 60) & 255, ((x ^ y) * 3 + 120) & 255)


_PATTERNS = {}


def pattern_array(width=SCREEN_W, height=SCREEN_H):
    """The known desktop as rows of RGB (height x width x 3), pattern_pixel for every pixel."""
    if (width, height) not in _PATTERNS:
        y, x = np.mgrid[0:height, 0:width]
        _PATTERNS[width, height] = np.stack(
            [(x * 5 + y * 3) & 255, (x * 2 + y * 7 + 60) & 255, ((x ^ y) * 3 + 120) & 255], axis=-1).astype(np.uint8)
    return _PATTERNS[width, height]


def write_pattern(path, width=SCREEN_W, height=SCREEN_H):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(pattern_array(width, height).tobytes())


class Screen:
    """One screenshot of the whole display as raw RGB."""

    def __init__(self, data, width=SCREEN_W, height=SCREEN_H):
        self.data, self.width, self.height = data, width, height
        self.array = np.frombuffer(data, dtype=np.uint8).reshape(height, width, 3)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def save_png(self, path):
        Image.fromarray(self.array, "RGB").save(path)

    def differences_from_pattern(self, exclude=()):
        """Pixels (x, y) that differ from the known desktop outside the given rectangles (x, y, w, h)."""
        differs = np.any(self.array != pattern_array(self.width, self.height), axis=2)
        for rx, ry, rw, rh in exclude:
            differs[max(ry, 0):max(ry + rh, 0), max(rx, 0):max(rx + rw, 0)] = False
        return [(int(x), int(y)) for y, x in np.argwhere(differs)]


class Picture:
    """The first image of a FIG file as rows of RGB, cut into equal frames;
    decoded by the project's own figpack unpack."""

    def __init__(self, fig_id, frame_w, frame_h):
        fig = os.path.join(SOURCE_DIR, "resources", "generated", "fig%d.fig" % fig_id)
        with tempfile.TemporaryDirectory(prefix="picture-") as folder:
            prefix = os.path.join(folder, "image")
            subprocess.run([FIGPACK, "unpack", fig, prefix], check=True, capture_output=True)
            with Image.open(prefix + "000.png") as image:
                self.rows = np.asarray(image.convert("RGB"))
        self.height, self.width = self.rows.shape[:2]
        self.frame_w, self.frame_h = frame_w, frame_h
        self.columns = self.width // frame_w
        self.frames = self.columns * (self.height // frame_h)
        self.key = tuple(int(v) for v in self.rows[0, 0])

    def opaque_point(self):
        """The point nearest the frame's centre that no frame shows transparent:
        a click there reaches the picture's window whatever frame shows."""
        opaque = np.ones((self.frame_h, self.frame_w), dtype=bool)
        for f in range(self.frames):
            opaque &= np.any(self.frame(f) != self.key, axis=2)
        if not opaque.any():
            raise AssertionError("no pixel is opaque in every frame")
        y, x = np.mgrid[0:self.frame_h, 0:self.frame_w]
        distance = (x - self.frame_w // 2) ** 2 + (y - self.frame_h // 2) ** 2
        # The nearest first; among equals, row by row.
        order = np.lexsort((x.ravel(), y.ravel(), distance.ravel()))
        for i in order:
            if opaque.ravel()[i]:
                return int(x.ravel()[i]), int(y.ravel()[i])

    def frame(self, frame):
        fx = (frame % self.columns) * self.frame_w
        fy = (frame // self.columns) * self.frame_h
        return self.rows[fy:fy + self.frame_h, fx:fx + self.frame_w]

    def pixel(self, frame, x, y):
        return tuple(int(v) for v in self.frame(frame)[y, x])

    def match(self, screen, left, top, opaque=False, skip=lambda x, y: False, step=2):
        """The best share, over all frames, of the picture's pixels found on
        screen at (left, top). Transparent pixels (the key colour) and pixels
        that skip names do not count."""
        ys = np.arange(0, self.frame_h, step)
        xs = np.arange(0, self.frame_w, step)
        # The sampled pixels that lie on the screen and that skip leaves in.
        counted = np.array([[not skip(int(x), int(y)) for x in xs] for y in ys], dtype=bool)
        sy, sx = top + ys, left + xs
        counted &= ((sy >= 0) & (sy < screen.height))[:, None] & ((sx >= 0) & (sx < screen.width))[None, :]
        shown = screen.array[np.clip(sy, 0, screen.height - 1)][:, np.clip(sx, 0, screen.width - 1)]
        best = 0.0
        for frame in range(self.frames):
            colours = self.frame(frame)[ys][:, xs]
            seen = counted if opaque else counted & np.any(colours != self.key, axis=2)
            if seen.any():
                same = np.all(shown == colours, axis=2) & seen
                best = max(best, same.sum() / seen.sum())
        return best


class Session:
    """Starts things on the test display and stops all of them at the end."""

    def __init__(self, name):
        self.name = name
        self.dir = tempfile.mkdtemp(prefix="festling-%s-" % name)
        self.logs = tempfile.mkdtemp(prefix="festling-logs-")
        self.procs = []
        os.makedirs(ARTIFACTS, exist_ok=True)

    def close(self):
        killed = False
        for p in reversed(self.procs):
            if p.poll() is None:
                p.kill()
                killed = True
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    pass
        if killed and PROBE:
            # Wine tidies up after a killed program a moment later; the next
            # session's show must not find this one's still there (one show
            # runs per session).
            subprocess.run([WINE, PROBE, "gone", "trail", "Festling", "20000"], env=wine_env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                           timeout=60, check=False)
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.logs, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def show_desktop(self):
        """Another program's full-screen window shows the known pattern (Wine
        paints the root window itself, so the root cannot carry it)."""
        path = os.path.join(self.dir, "pattern.ppm")
        write_pattern(path)
        env = dict(os.environ, DISPLAY=DISPLAY)
        self.procs.append(subprocess.Popen(
            ["/usr/bin/display", "-geometry", "+0+0", "-borderwidth", "0", "-immutable", path],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.screenshot().pixel(500, 400) == pattern_pixel(500, 400):
                return
            time.sleep(0.2)
        raise AssertionError("the desktop pattern never appeared")

    def start(self, exe, *args, cwd=None):
        """Starts a Windows program under Wine; returns its Popen."""
        out = open(os.path.join(self.logs, "wine-%d.log" % len(self.procs)), "wb")
        p = subprocess.Popen([WINE, exe] + list(args), env=wine_env(), stdout=out, stderr=out,
                             stdin=subprocess.DEVNULL, cwd=cwd)
        out.close()
        self.procs.append(p)
        return p

    def run(self, exe, *args, timeout=60, cwd=None):
        p = self.start(exe, *args, cwd=cwd)
        return p.wait(timeout=timeout)

    def probe(self, *args, timeout=60):
        return self.run(PROBE, *args, timeout=timeout)

    def probe_output(self, *args):
        out = subprocess.run([WINE, PROBE] + list(args), env=wine_env(), capture_output=True,
                             stdin=subprocess.DEVNULL, timeout=60)
        return out.stdout.decode(errors="replace")

    def keyboard_ready(self, class_name, title, timeout=30, settle=1.0):
        """Waits until Wine makes the window the foreground window with the
        focus on it or a child. Keys typed at once after that are now and then
        lost on the way from the X display, so a pause follows."""
        if self.probe("ready", class_name, title, str(int(timeout * 1000))) != 0:
            return False
        time.sleep(settle)
        return True

    def screenshot(self, save_as=None):
        data = subprocess.run(["/usr/bin/import", "-display", DISPLAY, "-window", "root", "-depth", "8", "rgb:-"],
                              capture_output=True, check=True).stdout
        screen = Screen(data)
        if save_as:
            screen.save_png(os.path.join(ARTIFACTS, save_as))
        return screen

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=DISPLAY), check=True)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", 30, text)


def wine_temp_folder():
    """The Unix path of the temporary folder of the test prefix's user."""
    folders = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "[Tt]emp"))
    assert len(folders) == 1, folders
    return folders[0]


def room_for_one_program():
    """Kilobytes of a volume that holds the program but not a second copy."""
    return os.path.getsize(EXE) * 3 // 2 // 1024


@contextlib.contextmanager
def small_volume(test, folder, size_kb):
    """A volume of size_kb mounted at folder (a tmpfs; only root may mount
    one, so the test is skipped elsewhere). Unmounted at the end."""
    if os.geteuid() != 0:
        test.skipTest("mounting a small volume needs root")
    os.makedirs(folder, exist_ok=True)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dk" % size_kb, "tmpfs", folder],
                             capture_output=True)
    if mounted.returncode != 0:
        test.skipTest("no tmpfs could be mounted: %s" % mounted.stderr.decode(errors="replace"))
    try:
        yield folder
    finally:
        subprocess.run(["umount", "-l", folder], check=False)


# The title card, opaque all over, stands centred on the usable screen (the
# whole test display) for the show's first five seconds.
TITLE_W, TITLE_H = 282, 155
TITLE_AT = ((SCREEN_W - TITLE_W) // 2, (SCREEN_H - TITLE_H) // 2)
_title_picture = []


def title_card(session):
    """The title card's place (x, y, w, h) while it shows whole on the screen,
    else None. The sprite windows are fixed tiles of the screen: the card is
    found by its pixels, not by a window of its size."""
    if not _title_picture:
        _title_picture.append(Picture(351, TITLE_W, TITLE_H))
    if _title_picture[0].match(session.screenshot(), *TITLE_AT, opaque=True) >= 0.98:
        return TITLE_AT + (TITLE_W, TITLE_H)
    return None


def wait_until(predicate, timeout=20, interval=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(interval)
    return predicate()


def main():
    unittest.main(verbosity=2)


# A desktop program that is slow to repaint: it is busy 30 ms at a time and
# repaints what is uncovered only in between, after the X server has filled
# it with green. Captures taken too early show up as green in the screen.
SLOW_DESKTOP_TCL = r"""
wm overrideredirect . 1
wm geometry . %dx%d+0+0
image create photo pattern -file [lindex $argv 0]
label .l -image pattern -borderwidth 0 -highlightthickness 0 -padx 0 -pady 0 -background #00ff00
pack .l
proc busy {} { set t [clock milliseconds]; while {[clock milliseconds] - $t < 30} {}; after 5 busy }
after 500 busy
""" % (SCREEN_W, SCREEN_H)


def show_slow_desktop(session):
    """The known pattern in a full-screen window of a slow Tk program."""
    path = os.path.join(session.dir, "pattern.ppm")
    write_pattern(path)
    script = os.path.join(session.dir, "slow_desktop.tcl")
    with open(script, "w") as f:
        f.write(SLOW_DESKTOP_TCL)
    env = dict(os.environ, DISPLAY=DISPLAY)
    session.procs.append(subprocess.Popen(["/usr/bin/wish", script, path], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    deadline = time.time() + 20
    while time.time() < deadline:
        if session.screenshot().pixel(500, 400) == pattern_pixel(500, 400):
            return
        time.sleep(0.2)
    raise AssertionError("the slow desktop never appeared")


Session.show_slow_desktop = show_slow_desktop
