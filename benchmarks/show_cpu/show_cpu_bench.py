"""show_cpu_bench: the CPU time one minute of the whole show costs, against
one minute of the same show whose windows only move (the floor) and one
minute of xpenguins, on the same display in the same run; the wall time of
the show's frames (median and 95th percentile); then one minute of the show
at scale 2 (192 DPI on a 2048 x 1536 display) against the first.

On an Xvfb display of its own (1024 x 768, 24 bits) it starts festling.exe
under Wine in a prefix of its own, lets the ride run and plays the events of
boards 2, 1 and 3 (the snowball fight, the bear, the snowman), clicking the
signpost as a user would. The show's figure is the CPU time of festling.exe,
of every process of its Wine prefix (the wineserver included) and of the X
server; xpenguins' figure is that of xpenguins and the X server.

The floor is show_floor.exe: the same application and scene, whose sprite
windows get their group's pixels once and from then on only move along the
show's paths. Its minute clicks the signpost at the moments the show's
minute did, so that the same events move the same windows. Each figure is
the difference of /proc/<pid>/stat readings (user + system time, with the
children each process has waited for) taken at the start and at the end of
its minute.

The frames are timed in a minute of show_frames.exe, the same application in
a message loop that times each dispatch of the frame timer, clicked as the
floor is; it prints its figures every second.

The display is watched through one X connection held for the whole run
(a new connection costs the X server more than a look does), at the same
rate during both minutes. A figure is printed only if the work happened: the
show's sprite windows were on the screen through its minute and the three
events were seen there, xpenguins ran to the end of its minute and its
penguins were on the screen, and every figure is above zero.

    show_cpu_bench.py --exe festling.exe --floor show_floor.exe --frames show_frames.exe --probe festling_probe.exe
                      --prefix DIR --source DIR
"""
import argparse
import ctypes
import os
import select
import signal
import subprocess
import sys
import time

MINUTE = 60.0
LOOK_INTERVAL = 0.5
GOAL_RATIO = 7.0
FLOOR_GOAL = 1.0
# Four times the pixels at scale 2 may cost at most twice the CPU time.
SCALE_GOAL = 2.0
# A frame's wall time, in milliseconds.
FRAME_MEDIAN_GOAL = 2.0
FRAME_P95_GOAL = 5.0
FRAME_PERIOD_MS = 100
SCREEN_W, SCREEN_H = 1024, 768
TICKS = os.sysconf("SC_CLK_TCK")

# Stage places and pictures of the downhill scene, as the end-to-end driver uses them.
STAGE_W, STAGE_H = 640, 480
BOARD_X = 527
BOARD_Y = {1: 70, 2: 101, 3: 132}


def log(text):
    print("show_cpu_bench: " + text, flush=True)


# --- The X display, through one connection -------------------------------------------------------

class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _ClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
IS_VIEWABLE, Z_PIXMAP, ALL_PLANES = 2, 2, 0xFFFFFFFF


class Region:
    """Pixels of one screen rectangle, looked up by screen position (as the
    end-to-end driver's Screen is); outside the rectangle nothing matches."""

    def __init__(self, data, left, top, width, height, stride, screen=(SCREEN_W, SCREEN_H)):
        self.data, self.left, self.top, self.w, self.h, self.stride = data, left, top, width, height, stride
        self.width, self.height = screen

    @property
    def array(self):
        """The screen as rows of RGB, as Picture.match reads it: the region's
        pixels at their place, black elsewhere."""
        import numpy as np
        screen = np.zeros((self.height, self.width, 3), dtype=np.uint8)
        if self.w > 0 and self.h > 0:
            pixels = np.frombuffer(self.data, dtype=np.uint8)[:self.h * self.stride].reshape(self.h, self.stride)
            bgrx = pixels[:, :self.w * 4].reshape(self.h, self.w, 4)
            screen[self.top:self.top + self.h, self.left:self.left + self.w] = bgrx[:, :, 2::-1]
        return screen

    def pixel(self, x, y):
        x -= self.left
        y -= self.top
        if not (0 <= x < self.w and 0 <= y < self.h):
            return None
        i = y * self.stride + x * 4
        return self.data[i + 2], self.data[i + 1], self.data[i]


class Display:
    def __init__(self, name, screen=(SCREEN_W, SCREEN_H)):
        self.screen = screen
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
        x.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_ClassHint)]
        x.XGetImage.restype = ctypes.POINTER(_Image)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        # Windows come and go between two requests; Xlib's default handler would end the process.
        self._on_error = _ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self._on_error)
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + name)
        self.root = x.XDefaultRootWindow(self.dpy)

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def windows(self, res_name):
        """(x, y, w, h) of each viewable top-level window whose class hint names res_name."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        ids = list(ctypes.cast(children, ctypes.POINTER(ctypes.c_ulong))[:count.value]) if count.value else []
        if children:
            self.x.XFree(children)
        found = []
        for window in ids:
            attributes = _WindowAttributes()
            if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)):
                continue
            if attributes.map_state != IS_VIEWABLE:
                continue
            hint = _ClassHint()
            if not self.x.XGetClassHint(self.dpy, window, ctypes.byref(hint)):
                continue
            name = ctypes.string_at(hint.res_name) if hint.res_name else b""
            for p in (hint.res_name, hint.res_class):
                if p:
                    self.x.XFree(p)
            if name.decode(errors="replace") == res_name:
                found.append((attributes.x, attributes.y, attributes.width, attributes.height))
        return found

    def region(self, left, top, width, height):
        left, top = max(0, left), max(0, top)
        width, height = min(width, self.screen[0] - left), min(height, self.screen[1] - top)
        image = self.x.XGetImage(self.dpy, self.root, left, top, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return Region(b"", left, top, 0, 0, 0, self.screen)
        im = image.contents
        if im.bits_per_pixel != 32:
            self.x.XDestroyImage(image)
            raise RuntimeError("expected 32 bits per pixel on a 24-bit display, got %d" % im.bits_per_pixel)
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        region = Region(data, left, top, im.width, im.height, im.bytes_per_line, self.screen)
        self.x.XDestroyImage(image)
        return region

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XSync(self.dpy, 0)


# --- CPU time from /proc -----------------------------------------------------------------------------

def stat_fields(pid):
    """The fields of /proc/<pid>/stat after the command name, or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    return text[text.rindex(")") + 2:].split()


def cpu_ticks(pid):
    """User + system time of the process and of the children it has waited for."""
    fields = stat_fields(pid)
    return sum(int(v) for v in fields[11:15]) if fields else None


def process_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return "?"


def wineserver_dir_name(prefix):
    """The name of the directory a prefix's wineserver works in (its current
    directory; where that directory lies differs between Wine builds)."""
    st = os.stat(prefix)
    return "server-%x-%x" % (st.st_dev, st.st_ino)


def prefix_processes(prefix):
    """{pid: (start time, name)} of every process of the Wine prefix: those that
    carry it as WINEPREFIX, and its wineserver found by its directory."""
    wanted = b"WINEPREFIX=" + os.fsencode(os.path.realpath(prefix))
    server_dir = wineserver_dir_name(prefix)
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        try:
            with open("/proc/%d/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
            cwd = os.readlink("/proc/%d/cwd" % pid)
        except OSError:
            continue
        is_server = os.path.basename(cwd) == server_dir and process_name(pid).startswith("wineserver")
        if is_server or wanted in environ:
            fields = stat_fields(pid)
            if fields:
                found[pid] = (fields[19], "wineserver" if is_server else process_name(pid))
    return found


class Reading:
    """CPU ticks of a set of processes at one moment, each known by pid and start time."""

    def __init__(self, processes):
        self.ticks = {}
        for pid, (start, name) in processes.items():
            ticks = cpu_ticks(pid)
            if ticks is not None:
                self.ticks[pid] = (start, name, ticks)

    def spent_since(self, earlier):
        """Seconds by name spent between the earlier reading and this one; a
        process that started between them counts from zero. Also the names of
        processes of the earlier reading that ended unwaited (their last part is lost)."""
        by_name = {}
        for pid, (start, name, ticks) in self.ticks.items():
            before = earlier.ticks.get(pid)
            base = before[2] if before and before[0] == start else 0
            by_name[name] = by_name.get(name, 0) + (ticks - base) / TICKS
        lost = [name for pid, (start, name, _) in earlier.ticks.items()
                if pid not in self.ticks or self.ticks[pid][0] != start]
        return by_name, lost


# --- Running things -----------------------------------------------------------------------------------

class Run:
    """Everything the benchmark starts, stopped at the end whatever happens."""

    def __init__(self, args, screen=(SCREEN_W, SCREEN_H), scale=1):
        self.args = args
        self.prefix = os.path.realpath(args.prefix)
        self.xvfb = self.display = self.festling = self.floor = self.penguins = None
        self.name = ""
        # The show's scale follows the prefix's DPI: 96 per step.
        self.screen, self.scale = screen, scale

    def wine_env(self):
        return dict(os.environ, WINEPREFIX=self.prefix, WINEARCH="win64" if self.args.edition == "64" else "win32",
                    WINELOADER=self.args.wine, WINEDEBUG="-all", DISPLAY=self.name)

    def start_display(self):
        # Xvfb picks a free number itself and writes it once it serves.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "%dx%dx24" % self.screen, "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.time() + 60
        while not number.endswith(b"\n") and time.time() < deadline:
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.time()))
            if not ready:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.display = Display(self.name, self.screen)

    def set_dpi(self, dpi):
        """The prefix's DPI (LogPixels), taken by the next program Wine starts."""
        self.wineserver("-k")
        subprocess.run([self.args.wine, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                        "REG_DWORD", "/d", str(dpi), "/f"], env=self.wine_env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
        self.wineserver("-w")

    def wineserver(self, *args):
        subprocess.run(["wineserver"] + list(args), env=self.wine_env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)

    def warm_prefix(self):
        """A resident wineserver, and the prefix's own services started by a
        program that ends at once: the minute then holds only the show."""
        self.wineserver("-k")
        self.wineserver("-p")
        subprocess.run([self.args.wine, self.args.probe, "visible", "-"], env=self.wine_env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)
        if not wait_idle(lambda: list(prefix_processes(self.prefix)) + [self.xvfb.pid]):
            log("note: the Wine prefix was still busy when the minute began")

    def stop(self):
        for p in (self.festling, self.floor, self.penguins):
            if p and p.poll() is None:
                p.kill()
                p.wait()
        if self.xvfb:
            self.wineserver("-k")
        if self.display:
            self.display.close()
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait()


def total_ticks(pids):
    return sum(cpu_ticks(pid) or 0 for pid in pids)


def wait_idle(pids_now, quiet_ticks=2, timeout=60):
    """Waits until the processes spend less than quiet_ticks over one second."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        before = total_ticks(pids_now())
        time.sleep(1)
        if total_ticks(pids_now()) - before < quiet_ticks:
            return True
    return False


class Minute:
    """The clock of one measured minute, and the looks at the display taken
    at the same pace through it."""

    def __init__(self, look):
        self.look = look
        self.start = time.time()
        self.end = self.start + MINUTE
        self.next_look = self.start
        self.looks = []

    def left(self):
        return self.end - time.time()

    def tick(self):
        if time.time() >= self.next_look:
            self.looks.append(self.look())
            self.next_look += LOOK_INTERVAL

    def wait_until(self, predicate, timeout, interval=0.1):
        """Waits for predicate within the minute, looking at the display meanwhile."""
        deadline = min(time.time() + timeout, self.end)
        while True:
            self.tick()
            if predicate():
                return True
            if time.time() >= deadline:
                return False
            time.sleep(min(interval, max(0.0, deadline - time.time())))

    def finish(self):
        while self.left() > 0:
            self.tick()
            time.sleep(min(0.05, max(0.0, self.left())))


# --- The show's minute --------------------------------------------------------------------------------

def play_show(run, pictures, minute):
    """The ride and the events of boards 2, 1 and 3. Returns the events seen
    and the clicks it took, as the end-to-end scenario plays them."""
    from downhill_test import near_upper_lane

    display = run.display
    k = run.scale
    seen = {}
    clicks = [0]
    stage = []
    # Where and when (seconds into the minute) each click fell, for the floor's minute.
    plan = []

    # The stage is centred on the usable screen, the whole display here.
    screen_w, screen_h = display.screen[0] // k, display.screen[1] // k
    stage[:] = [(screen_w - STAGE_W) // 2 * k, (screen_h - STAGE_H) // 2 * k]

    def matches(picture, x, y, share=0.9, skip=None):
        """A look at the picture's rectangle only (a full screenshot costs the
        X server more), at the show's scale; x, y and skip in stage pixels."""
        def look():
            left, top = stage[0] + x * k, stage[1] + y * k
            region = display.region(left, top, picture.frame_w, picture.frame_h)
            kw = {"skip": (lambda px, py: skip(px // k, py // k))} if skip else {}
            return picture.match(region, left, top, step=2 * k, **kw) >= share
        return look

    ride = matches(pictures["ride"], 250, 154, skip=near_upper_lane(250, 154))

    def board(number, happened, name):
        # A click that falls while a capturing window stands out of sight is
        # lost; the user would click again.
        for _ in range(3):
            clicks[0] += 1
            at = (stage[0] + BOARD_X * k, stage[1] + BOARD_Y[number] * k)
            plan.append((time.time() - minute.start, at))
            display.click(*at)
            if minute.wait_until(happened, timeout=30):
                seen[name] = round(time.time() - minute.start, 1)
                return True
            if minute.left() <= 0:
                break
        return False

    if not minute.wait_until(ride, timeout=40):
        return seen, clicks[0], plan, "the sled never rode at its place"

    boy = matches(pictures["boy"], 398, 139)
    girl = matches(pictures["girl"], 115, 258)
    if board(2, lambda: boy() and girl(), "snowball fight"):
        minute.wait_until(matches(pictures["hit"], 250, 147, share=0.85, skip=near_upper_lane(250, 147)), 20)
        # The fight is over once the boy has left his place and the sled rides on.
        minute.wait_until(lambda: not boy() and ride(), timeout=30)
    bear = matches(pictures["bear"], 254, 108, share=0.85, skip=near_upper_lane(254, 108))
    if board(1, bear, "bear"):
        minute.wait_until(ride, timeout=30)
    head = matches(pictures["head"], 253, 98)
    if board(3, head, "snowman"):
        minute.wait_until(ride, timeout=30)
    return seen, clicks[0], plan, None


def load_pictures(source_dir):
    sys.path.insert(0, os.path.join(source_dir, "tests", "e2e"))
    os.environ.setdefault("FESTLING_SOURCE_DIR", source_dir)
    from festling_e2e import Picture
    return {"ride": Picture(305, 160, 135), "bear": Picture(300, 156, 181), "boy": Picture(302, 78, 92),
            "girl": Picture(306, 140, 174), "hit": Picture(310, 160, 142), "head": Picture(307, 141, 120)}


def enlarged(pictures, k):
    """The pictures as the show draws them at scale k: every pixel a k x k block."""
    import copy
    import numpy as np
    out = {}
    for name, picture in pictures.items():
        large = copy.copy(picture)
        large.rows = np.repeat(np.repeat(picture.rows, k, axis=0), k, axis=1)
        large.height, large.width = large.rows.shape[:2]
        large.frame_w, large.frame_h = picture.frame_w * k, picture.frame_h * k
        out[name] = large
    return out


def show_minute(run, pictures):
    xvfb = run.xvfb.pid
    before = Reading({**prefix_processes(run.prefix), xvfb: ("0", "X server")})
    minute = Minute(lambda: len([w for w in run.display.windows("festling.exe") if w[2] > 1 and w[3] > 1]))
    log_file = open(os.path.join(run.args.logs, "festling.log"), "wb")
    run.festling = subprocess.Popen([run.args.wine, run.args.exe], env=run.wine_env(), stdin=subprocess.DEVNULL,
                                    stdout=log_file, stderr=log_file)
    log_file.close()
    seen, clicks, plan, failure = play_show(run, pictures, minute)
    minute.finish()
    processes = prefix_processes(run.prefix)
    processes[xvfb] = ("0", "X server")
    after = Reading(processes)
    elapsed = time.time() - minute.start
    spent, lost = after.spent_since(before)

    # After the minute, from inside Wine: the program's sprite windows are there.
    out = subprocess.run([run.args.wine, run.args.probe, "visible", "CHscamper"], env=run.wine_env(),
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=120).stdout.decode(errors="replace")
    sprite_windows = [line for line in out.splitlines() if len(line.split()) == 4]
    running = run.festling.poll() is None
    return dict(spent=spent, lost=lost, elapsed=elapsed, looks=minute.looks, seen=seen, clicks=clicks,
                plan=plan, failure=failure, sprite_windows=len(sprite_windows), running=running)


def stop_wine_program(run, process):
    process.kill()
    process.wait()
    run.wineserver("-k")
    # The X server settles once Wine's windows are gone.
    wait_idle(lambda: [run.xvfb.pid])


# --- The floor's minute -------------------------------------------------------------------------------

def replayed_minute(run, program, plan):
    """A minute of a benchmark build of the show, clicked where and when the
    show's minute clicked; its CPU time and the lines it printed."""
    run.warm_prefix()
    xvfb = run.xvfb.pid
    name = os.path.basename(program).lower()
    before = Reading({**prefix_processes(run.prefix), xvfb: ("0", "X server")})
    minute = Minute(lambda: len([w for w in run.display.windows(name) if w[2] > 1 and w[3] > 1]))
    out_path = os.path.join(run.args.logs, os.path.splitext(name)[0] + ".log")
    out = open(out_path, "wb")
    process = subprocess.Popen([run.args.wine, program], env=run.wine_env(), stdin=subprocess.DEVNULL,
                               stdout=out, stderr=subprocess.DEVNULL)
    out.close()
    for when, at in plan:
        minute.wait_until(lambda: time.time() - minute.start >= when, timeout=MINUTE)
        run.display.click(*at)
    minute.finish()
    processes = prefix_processes(run.prefix)
    processes[xvfb] = ("0", "X server")
    after = Reading(processes)
    elapsed = time.time() - minute.start
    spent, lost = after.spent_since(before)
    running = process.poll() is None
    stop_wine_program(run, process)
    with open(out_path, "rb") as f:
        lines = f.read().decode(errors="replace").splitlines()
    # The program shows under its own name; it stands for festling.exe in the split.
    exe = os.path.basename(program)
    spent = {("festling.exe" if n.lower() == exe.lower() else n): v for n, v in spent.items()}
    return dict(spent=spent, lost=lost, elapsed=elapsed, looks=minute.looks, running=running, lines=lines)


def floor_minute(run, plan):
    """The show whose windows only move."""
    floor = replayed_minute(run, run.args.floor, plan)
    counts = [int(line.split()[-1]) for line in floor["lines"] if line.startswith("floor calls ")]
    floor["calls"] = counts[-1] if counts else 0
    return floor


def frames_minute(run, plan):
    """The show in a loop that times each frame: how many, their median and 95th percentile (ms)."""
    timed = replayed_minute(run, run.args.frames, plan)
    last = [line.split() for line in timed["lines"] if line.startswith("frames ")]
    count, median, p95 = (int(last[-1][1]), int(last[-1][2]), int(last[-1][3])) if last else (0, 0, 0)
    ahead = [line.split() for line in timed["lines"] if line.startswith("ahead ")]
    steps, total, longest = (int(ahead[-1][1]), int(ahead[-1][2]), int(ahead[-1][3])) if ahead else (0, 0, 0)
    timed.update(frames=count, median=median / 1000.0, p95=p95 / 1000.0, ahead_steps=steps,
                 ahead_ms=total / 1000.0, ahead_longest=longest / 1000.0)
    return timed


# --- xpenguins' minute --------------------------------------------------------------------------------

def penguins_minute(run):
    xvfb = run.xvfb.pid
    empty = run.display.region(0, 0, SCREEN_W, SCREEN_H).data
    before = Reading({xvfb: ("0", "X server")})
    # Looks at the same pace as in the show's minute, so that both X figures
    # carry them; xpenguins draws on the root and has no windows of its own.
    minute = Minute(lambda: len(run.display.windows("xpenguins")))
    run.penguins = subprocess.Popen(["xpenguins", "--display", run.name], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid = run.penguins.pid
    minute.finish()
    after = Reading({xvfb: ("0", "X server"), pid: ("", "xpenguins")})
    elapsed = time.time() - minute.start
    spent, _ = after.spent_since(before)
    running = run.penguins.poll() is None
    screen = run.display.region(0, 0, SCREEN_W, SCREEN_H).data
    drawn = sum(1 for i in range(0, len(screen), 4) if screen[i:i + 3] != empty[i:i + 3])
    run.penguins.send_signal(signal.SIGTERM)
    run.penguins.wait()
    return dict(spent=spent, elapsed=elapsed, running=running, drawn=drawn)


# --- Figures -------------------------------------------------------------------------------------------

def per_minute(seconds, elapsed):
    return seconds * MINUTE / elapsed


def split(minute):
    """CPU seconds per minute by process kind: festling, wineserver, other Wine processes, X server."""
    spent, elapsed = minute["spent"], minute["elapsed"]
    kinds = {"festling.exe": "festling", "wineserver": "wineserver", "X server": "X server"}
    out = {"festling": 0.0, "wineserver": 0.0, "other Wine processes": 0.0, "X server": 0.0}
    for name, seconds in spent.items():
        out[kinds.get(name, "other Wine processes")] += per_minute(seconds, elapsed)
    return out


def split_text(parts):
    return ", ".join("%s %.2f s" % (name, seconds) for name, seconds in parts.items())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--frames", required=True, help="show_frames.exe, the show timing its frames")
    parser.add_argument("--probe", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--edition", choices=("32", "64"), default="32")
    parser.add_argument("--wine", default="/usr/lib/wine/wine", help="the edition's Wine loader")
    parser.add_argument("--logs", default=None)
    args = parser.parse_args()
    args.logs = args.logs or os.path.dirname(os.path.abspath(args.prefix))

    pictures = load_pictures(args.source)
    # The benchmark's own prefix, made as the tests' one is, so that its wineserver serves nobody else.
    subprocess.run([os.path.join(args.source, "scripts", "setup")],
                   env=dict(os.environ, FESTLING_WINEPREFIX=args.prefix, FESTLING_EDITIONS=args.edition),
                   stdout=subprocess.DEVNULL, check=True)

    run = Run(args)
    problems = []
    try:
        run.start_display()
        run.warm_prefix()
        log("the %s-bit edition, display %s, Wine prefix %s; one minute of the show, one of the floor, one of"
            " the show timing its frames, then one of xpenguins" % (args.edition, run.name, run.prefix))
        show = show_minute(run, pictures)
        stop_wine_program(run, run.festling)
        floor = floor_minute(run, show["plan"])
        frames = frames_minute(run, show["plan"])
        penguins = penguins_minute(run)
    finally:
        run.stop()

    # The same show at scale 2: 192 DPI on a screen where twice the stage fits.
    large = Run(args, screen=(2 * SCREEN_W, 2 * SCREEN_H), scale=2)
    try:
        large.start_display()
        large.set_dpi(192)
        large.warm_prefix()
        log("one minute of the show at scale 2: 192 DPI on a %d x %d display, %s" % (large.screen + (large.name,)))
        show2 = show_minute(large, enlarged(pictures, 2))
        stop_wine_program(large, large.festling)
    finally:
        if large.xvfb:
            large.set_dpi(96)
        large.stop()

    show_split = split(show)
    floor_split = split(floor)
    show_total = sum(show_split.values())
    floor_total = sum(floor_split.values())
    spent = show["spent"]
    festling_s, x_show = show_split["festling"], show_split["X server"]
    # From the first look that found the program's windows on, every look should find them.
    looks = show["looks"]
    first = next((i for i, n in enumerate(looks) if n > 0), len(looks))
    looks_on = looks[first:]
    with_windows = sum(1 for n in looks_on if n > 0)

    p_spent = penguins["spent"]
    xpenguins_s = per_minute(p_spent.get("xpenguins", 0.0), penguins["elapsed"])
    x_penguins = per_minute(p_spent.get("X server", 0.0), penguins["elapsed"])
    penguins_total = xpenguins_s + x_penguins

    log("the show: " + split_text(show_split) + " (other: " +
        (", ".join("%s %.2f" % (n, per_minute(v, show["elapsed"])) for n, v in sorted(spent.items())
                   if n not in ("festling.exe", "wineserver", "X server")) or "none") + ")")
    log("the floor: " + split_text(floor_split) + "; %d platform calls of the floor's windows" % floor["calls"])
    log("the show: events seen at %s; %d clicks on the signpost; sprite windows on screen in %d of %d looks"
        " from the first on (at most %d at once); %d CHscamper windows visible at the end"
        % (", ".join("%s %.1f s" % (n, t) for n, t in show["seen"].items()) or "none", show["clicks"],
           with_windows, len(looks_on), max(looks or [0]), show["sprite_windows"]))
    if show["lost"]:
        log("note: processes of the prefix that ended during the minute unwaited: " + ", ".join(show["lost"]))
    log("xpenguins: xpenguins %.2f s, X server %.2f s; %d screen pixels drawn at the end"
        % (xpenguins_s, x_penguins, penguins["drawn"]))

    show2_split = split(show2)
    show2_total = sum(show2_split.values())
    log("the show at scale 2: " + split_text(show2_split) + "; events seen at %s; %d clicks"
        % (", ".join("%s %.1f s" % (n, t) for n, t in show2["seen"].items()) or "none", show2["clicks"]))
    if show2["failure"]:
        problems.append("the show at scale 2: " + show2["failure"])
    missing2 = [e for e in ("snowball fight", "bear", "snowman") if e not in show2["seen"]]
    if missing2:
        problems.append("the show at scale 2: not seen on the screen: " + ", ".join(missing2))
    if not show2["running"] or show2_split["festling"] <= 0:
        problems.append("the show at scale 2: festling.exe ended early or spent nothing")

    if show["failure"]:
        problems.append("the show: " + show["failure"])
    if not show["running"]:
        problems.append("festling.exe ended before the minute was over")
    missing = [e for e in ("snowball fight", "bear", "snowman") if e not in show["seen"]]
    if missing:
        problems.append("the show: not seen on the screen: " + ", ".join(missing))
    if not looks_on or with_windows < 0.9 * len(looks_on):
        problems.append("the show: sprite windows were on the screen in only %d of %d looks"
                        % (with_windows, len(looks_on)))
    if show["sprite_windows"] == 0:
        problems.append("the show: no CHscamper window visible at the end of the minute")
    if "wineserver" not in spent:
        problems.append("the show: the prefix's wineserver was not found")
    if not floor["running"]:
        problems.append("show_floor.exe ended before the minute was over")
    if floor["calls"] < 100:
        problems.append("the floor: its windows made only %d platform calls in the minute" % floor["calls"])
    floor_looks = floor["looks"][next((i for i, n in enumerate(floor["looks"]) if n > 0), len(floor["looks"])):]
    if not floor_looks or sum(1 for n in floor_looks if n > 0) < 0.9 * len(floor_looks):
        problems.append("the floor: its windows were not on the screen through the minute")
    if floor_split["festling"] <= 0 or floor_split["X server"] <= 0:
        problems.append("no CPU time measured for the floor's program or its X server")
    frame_looks = frames["looks"][next((i for i, n in enumerate(frames["looks"]) if n > 0), len(frames["looks"])):]
    if not frames["running"] or frames["frames"] < 300:
        problems.append("the timed show: only %d frames timed in its minute" % frames["frames"])
    if not frame_looks or sum(1 for n in frame_looks if n > 0) < 0.9 * len(frame_looks):
        problems.append("the timed show: its windows were not on the screen through the minute")
    if not penguins["running"]:
        problems.append("xpenguins ended before its minute was over")
    if penguins["drawn"] == 0:
        problems.append("xpenguins: no penguin on the screen at the end of its minute")
    for name, value in (("festling.exe", festling_s), ("the show's X server", x_show),
                        ("xpenguins", xpenguins_s), ("xpenguins' X server", x_penguins)):
        if value <= 0:
            problems.append("no CPU time measured for " + name)
    if problems:
        for p in problems:
            log("FAILED: " + p)
        log("no ratio: the minute did not measure what it should")
        return 1

    ratio = show_total / penguins_total
    over_floor = show_total / floor_total
    log("CPU seconds per minute: the show %.2f, the floor %.2f (program + Wine prefix + X server), xpenguins %.2f"
        " (xpenguins + X server)" % (show_total, floor_total, penguins_total))
    log("festling/floor: %.2f (goal at most %.1f: %s)"
        % (over_floor, FLOOR_GOAL, "met" if over_floor <= FLOOR_GOAL else "missed by a factor of %.2f"
           % (over_floor / FLOOR_GOAL)))
    log("festling/xpenguins: %.2f (goal at most %.1f: %s)"
        % (ratio, GOAL_RATIO, "met" if ratio <= GOAL_RATIO else "missed by a factor of %.1f" % (ratio / GOAL_RATIO)))
    log("the show's frames: %d timed in a minute, median %.2f ms (goal at most %.1f: %s), 95th percentile"
        " %.2f ms (goal at most %.1f: %s)"
        % (frames["frames"], frames["median"], FRAME_MEDIAN_GOAL,
           "met" if frames["median"] <= FRAME_MEDIAN_GOAL else "missed",
           frames["p95"], FRAME_P95_GOAL, "met" if frames["p95"] <= FRAME_P95_GOAL else "missed"))
    log("between the frames: %d steps of work ahead, %.1f ms in all, the longest %.2f ms (less than a frame period"
        " of %d ms: %s)" % (frames["ahead_steps"], frames["ahead_ms"], frames["ahead_longest"], FRAME_PERIOD_MS,
                            "yes" if frames["ahead_longest"] < FRAME_PERIOD_MS else "no"))
    scaled = show2_total / show_total
    log("the show at scale 2 / at scale 1: %.2f (%.2f against %.2f CPU s/min; goal at most %.1f: %s)"
        % (scaled, show2_total, show_total, SCALE_GOAL,
           "met" if scaled <= SCALE_GOAL else "missed by a factor of %.2f" % (scaled / SCALE_GOAL)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
