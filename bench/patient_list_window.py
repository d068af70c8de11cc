#!/usr/bin/python3
"""What the logon and a key typed into the patient list's find box cost in the real window.

    bench/patient_list_window.py [--build DIR] [--patients N ...] [--keep DIR]
                                 [--text "Last, First"] [--perf FILE] [--driver DIR]

For each size (300 and 100,000 patients unless --patients says otherwise) it makes the sample
practice with build/make-sample-practice (kept in --keep DIR and reused when given), starts
build/tolvenix on it under a private Xvfb with openbox, a session bus and the accessibility
(AT-SPI) bus, registers for the events a screen reader listens to and signs on: the employee
code and password typed in, the logon is measured from an X click of OK (XTest, the pointer
already on the button) until the main window is on screen, the logon gone and the program's CPU
has stayed still for 200 ms: the program's CPU time over that span and the wall time to the end
of its last activity before the stillness (the main window is looked for only then, so the
driver's questions do not count). Then it opens Lists > Patients, chooses the sort "Name" and types into the find box, one X key event (XTest) at a
time, the most common last name of the largest practice asked for and the commonest first name
among its patients (the same text at every size). Each key is measured from the moment it is
sent until the program's CPU has stayed still for 80 ms: the program's CPU time over that span
(every thread, from /proc/PID/task/*/schedstat in nanoseconds; /proc/PID/stat counts 10 ms
ticks), the wall time to the end of its work (the first run of activity without a 30 ms gap:
the text cursor's blink comes later) and the accessibility events the program sent. On each
focus event it reads what a screen reader speaks (role, name, states; for a grid's cell the
whole row and its column titles), and that reading counts in the key's cost. After the
last key the grid's chosen row is read back through AT-SPI: a patient of the name typed, or
none in a practice without one. The load average is printed with each typing, since the
machine may be shared.

--perf FILE records `perf record` (with call graphs) of the program while the keys are typed,
into FILE.N for N patients.

It needs the gui-driver folder (tvsession.py, tv.py) beside the checkout, or --driver DIR, and
Xvfb, openbox, xdotool, dbus-daemon and at-spi2-core; run it with /usr/bin/python3 (python3-gi).
"""

import argparse
import collections
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUIET_S = 0.08
GAP_S = 0.03
KEY_TIMEOUT_S = 10.0
# The logon's work has waits of its own (the window manager maps the main window): it ends only
# after a longer stillness, still shorter than the text cursor's blink (500 ms).
LOGON_QUIET_S = 0.2
LOGON_TIMEOUT_S = 60.0


def find_driver(given):
    candidates = [given] if given else [
        os.path.join(os.path.dirname(ROOT), "gui-driver"),
        os.path.join(os.path.dirname(ROOT), "shared", "tools", "gui-driver"),
        os.path.join(os.path.dirname(os.path.dirname(ROOT)), "shared", "tools", "gui-driver"),
    ]
    for folder in candidates:
        if folder and os.path.isfile(os.path.join(folder, "tvsession.py")) and \
                os.path.isfile(os.path.join(folder, "tv.py")):
            return folder
    sys.exit("patient_list_window: the gui-driver folder (tvsession.py, tv.py) was not found; "
             "looked in: %s. Put it beside the checkout or give --driver DIR."
             % ", ".join(c for c in candidates if c))


def dbf_rows(path, fields):
    """The values of `fields` of every live row of a DBF table."""
    with open(path, "rb") as f:
        head = f.read(32)
        count, header_len, record_len = struct.unpack("<IHH", head[4:12])
        layout, offset = {}, 1
        while True:
            d = f.read(32)
            if d[0] == 0x0D:
                break
            name = d[:11].split(b"\0")[0].decode("ascii")
            layout[name] = (offset, d[16])
            offset += d[16]
        f.seek(header_len)
        for _ in range(count):
            rec = f.read(record_len)
            if len(rec) < record_len:
                break
            if rec[0:1] == b"*":
                continue
            yield [rec[layout[n][0]:layout[n][0] + layout[n][1]].decode("latin-1").strip()
                   for n in fields]


def patient_table(practice):
    return next(os.path.join(practice, n) for n in os.listdir(practice)
                if n.upper() == "DEMO04.DBF")


def common_name(practice):
    """The practice's most common last name and the commonest first name among its patients."""
    rows = list(dbf_rows(patient_table(practice), ["LASTNAME", "FIRSTNAME"]))
    last = collections.Counter(r[0].upper() for r in rows).most_common(1)[0][0]
    firsts = collections.Counter(r[1] for r in rows if r[0].upper() == last)
    first = firsts.most_common(1)[0][0]
    spelled = next(r[0] for r in rows if r[0].upper() == last)
    return "%s, %s" % (spelled, first), sum(firsts.values()), firsts[first]


def cpu_ns(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


KEYSYMS = {" ": "space", ",": "comma", ".": "period", "-": "minus", "'": "apostrophe"}


class XKeys:
    """X key events through XTest in this process: the clock starts when the key is sent, not
    when an xdotool process has started."""

    def __init__(self):
        import ctypes
        import ctypes.util
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            sys.exit("patient_list_window: cannot open the display %s" % os.environ["DISPLAY"])
        self.shift = self.code("Shift_L")

    def code(self, keysym):
        return self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(keysym.encode()))

    def send(self, char):
        """Presses and releases the key of one character (with Shift for a capital)."""
        code = self.code(KEYSYMS.get(char, char.lower()))
        shifted = char.isupper()
        fake = self.xtst.XTestFakeKeyEvent
        if shifted:
            fake(self.display, self.shift, 1, 0)
        fake(self.display, code, 1, 0)
        fake(self.display, code, 0, 0)
        if shifted:
            fake(self.display, self.shift, 0, 0)
        self.x.XFlush(self.display)

    def move(self, x, y):
        """Puts the pointer at (x, y) of the screen, and waits until the server has it."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x.XSync(self.display, 0)

    def click(self):
        """Presses and releases the first pointer button where the pointer is."""
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x.XFlush(self.display)


class Typist:
    """Sends keys and measures each one; counts the accessibility events that arrive."""

    def __init__(self, tv, pid):
        self.tv, self.pid = tv, pid
        self.keys = XKeys()
        self.events = 0
        self.kinds = collections.Counter()
        self.announced = 0
        self.announced_at = 0.0
        Atspi, GLib = tv._Atspi, tv._GLib
        self.ctx = GLib.MainContext.default()
        self.listener = Atspi.EventListener.new(self._on_event)
        # What a screen reader registers for (focus, windows, objects' states, text and
        # children, selection and the active cell).
        for kind in ("focus:", "window:", "object:state-changed", "object:children-changed",
                     "object:text-changed", "object:text-caret-moved",
                     "object:text-selection-changed", "object:property-change",
                     "object:selection-changed", "object:active-descendant-changed",
                     "object:visible-data-changed", "object:value-changed"):
            self.listener.register(kind)

    def _on_event(self, event):
        try:
            if event.source and event.source.get_process_id() == self.pid:
                self.events += 1
                self.kinds[event.type] += 1
                if event.type == "focus:":
                    self.announce(event.source)
        except Exception:  # a source gone already still counts as sent
            self.events += 1

    def announce(self, node):
        """Reads what a screen reader speaks for a newly focused object: its role, name and
        states, and for a grid's cell the whole row (with the column titles)."""
        Atspi = self.tv._Atspi
        node.get_role_name()
        node.get_name()
        node.get_state_set()
        if node.get_role() != Atspi.Role.TABLE_CELL:
            return
        table = node.get_parent()
        row = Atspi.TableCell.get_position(node)[1]
        for column in range(Atspi.Table.get_n_columns(table)):
            cell = Atspi.Table.get_accessible_at(table, row, column)
            header = Atspi.Table.get_column_header(table, column)
            if cell:
                cell.get_name()
            if header:
                header.get_name()
        self.announced += 1
        self.announced_at = time.monotonic()

    def pump(self):
        while self.ctx.pending():
            self.ctx.iteration(False)

    def settle(self, quiet=QUIET_S, whole=False, timeout=KEY_TIMEOUT_S):
        """Waits until the program's CPU has not moved for `quiet` seconds. Gives the end of the
        first run of activity (no gap of GAP_S in it): later bursts are timers (the text
        cursor's blink), whose CPU counts but whose moment is not the key's. `whole`: the end of
        the last activity instead, gaps and all."""
        last, last_at = cpu_ns(self.pid), time.monotonic()
        chain_end = None
        deadline = last_at + timeout
        while time.monotonic() < deadline:
            self.pump()
            time.sleep(0.002)
            now = cpu_ns(self.pid)
            at = time.monotonic()
            if now != last:
                # A screen reader's reading (done inside pump) belongs to the key's work.
                if chain_end is None or at - last_at < GAP_S or self.announced_at > last_at:
                    chain_end = at
                last, last_at = now, at
            elif at - last_at >= quiet:
                break
        return last_at if whole or chain_end is None else chain_end

    def key(self, char):
        self.settle()
        self.pump()
        events = self.events
        cpu0, t0 = cpu_ns(self.pid), time.monotonic()
        self.keys.send(char)
        busy_until = self.settle()
        cpu1 = cpu_ns(self.pid)
        return (cpu1 - cpu0) / 1e6, max(0.0, busy_until - t0) * 1e3, self.events - events

    def logon(self, ok_button, ready):
        """Clicks OK and measures until `ready()` holds with the program still: gives the CPU
        and wall milliseconds, the accessibility events and how many times `ready` was asked.
        It is asked only once the program is still, so its own questions to the program are not
        measured unless the program was still before it was ready (then the wait goes on, and
        counts them)."""
        x, y, w, h = ok_button.extents
        self.keys.move(x + w // 2, y + h // 2)
        self.settle()
        self.pump()
        events = self.events
        cpu0, t0 = cpu_ns(self.pid), time.monotonic()
        self.keys.click()
        deadline = t0 + LOGON_TIMEOUT_S
        asked = 0
        while True:
            busy_until = self.settle(LOGON_QUIET_S, whole=True, timeout=LOGON_TIMEOUT_S)
            cpu1 = cpu_ns(self.pid)
            asked += 1
            if ready():
                break
            if time.monotonic() > deadline:
                sys.exit("patient_list_window: the main window was not ready %d s after the "
                         "logon's OK" % LOGON_TIMEOUT_S)
        return (cpu1 - cpu0) / 1e6, max(0.0, busy_until - t0) * 1e3, self.events - events, asked


def main_window_ready(tv, logon):
    """The main window is on screen and the logon gone."""
    try:
        if logon.showing:
            return False
    except tv.StaleNode:
        pass
    return any(w.name.startswith("Tolvenix") for w in tv.windows(showing=True, roles=("frame",)))


def chosen_row(tv, grid):
    """The text of the grid's selected row (its cells joined), '' when none."""
    Table = tv._Atspi.Table
    try:
        rows = Table.get_selected_rows(grid.acc)
        if not rows:
            return ""
        cells = [Table.get_accessible_at(grid.acc, rows[0], c)
                 for c in range(Table.get_n_columns(grid.acc))]
        return " | ".join((c.get_name() or "") if c else "" for c in cells)
    except Exception as e:  # the grid answers no table questions: say so in the line
        return "(unreadable: %s)" % e


def run_size(a, tv, tvsession, patients, practice, logs):
    text, with_last, with_both = (a.text, None, None) if a.text else common_name(practice)
    s = tvsession.Session(log_dir=logs)
    tvsession.install_signal_cleanup(s)
    perf = None
    try:
        s.start_desktop()
        s._popen(["openbox"], "openbox", env=s.base_env())
        app = s.start_app([os.path.join(a.build, "tolvenix"), "DEMO"], cwd=practice)
        tv.connect(session=s)
        tv.set_app(app.pid)
        logon = tv.wait_for_window(r"Logon", timeout=60)
        typist = Typist(tv, app.pid)
        tv.set_text(tv.find_field(r"^Employee Code", logon), "DRADAMS")
        tv.set_text(tv.find_field(r"^Pass ?[Ww]ord", logon), "DEMO")
        load_logon = loadavg()
        signed_on = typist.logon(tv.get("push button", r"^OK$", logon),
                                 lambda: main_window_ready(tv, logon))
        tv.wait_for_window(r"^Tolvenix", timeout=60, roles=("frame",))
        tv.wait_gone(logon, 20)
        tv.activate_menu("Lists > Patients")
        window = tv.wait_for_window(r"^Patient List$", timeout=60)
        sort = tv.get("combo box", None, window)
        tv.press_key("alt+s", window=window)  # the "&Sort by:" choice
        tv.press_key("N")
        tv.wait_until(lambda: (sort.name or "") == "Name" or "Name" in (sort.text or ""), 10,
                      0.1, "the sort Name")
        find = tv.get("text", None, window)
        tv.press_key("alt+f")  # back to the find box ("&Find ...")
        tv.wait_until(lambda: "focused" in find.states, 10, 0.05, "the find box's focus")
        grid = tv.get("table", None, window)
        typist.settle()
        if a.perf:
            perf = subprocess.Popen(["perf", "record", "-F", "5000", "--call-graph",
                                     "dwarf,32768", "-q", "-o", a.perf, "-p",
                                     str(app.pid)], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)
            time.sleep(0.5)
        load = loadavg()
        typist.kinds.clear()  # the typing's own events from here on
        typist.announced = 0
        keys = [(char, *typist.key(char)) for char in text]
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait(60)
            perf = None
        load_after = loadavg()
        typist.settle()
        typed = find.text or ""
        chosen = chosen_row(tv, grid)
    finally:
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait(60)
        s.stop()
    print("%d patients, logon: cpu %.2f ms, wall %.2f ms, %d a11y events, load %s%s" % (
        patients, *signed_on[:3], load_logon, "" if signed_on[3] == 1 else
        " (the main window looked for %d times: the driver's questions count)" % signed_on[3]))
    print("%d patients, typing %r%s, load %s (after: %s)" % (
        patients, text, (" (%d of that last name, %d of the name)" % (with_last, with_both))
        if with_last else "", load, load_after))
    print("  key   cpu ms  wall ms  a11y events")
    for char, cpu, wall, events in keys:
        print("  %-4r %7.2f  %7.2f  %6d" % (char, cpu, wall, events))
    cpus = [k[1] for k in keys]
    walls = [k[2] for k in keys]
    print("  costliest key: cpu %.2f ms (%r), wall %.2f ms; mean cpu %.2f ms, wall %.2f ms" % (
        max(cpus), keys[cpus.index(max(cpus))][0], max(walls), sum(cpus) / len(cpus),
        sum(walls) / len(walls)))
    last, first = [p.strip().upper() for p in text.split(",", 1)]
    on_file = any(r[0].upper() == last and r[1].upper().startswith(first)
                  for r in dbf_rows(patient_table(practice), ["LASTNAME", "FIRSTNAME"]))
    ok = typed.upper() == text.upper() and \
        (chosen.upper().find("%s, %s" % (last, first)) >= 0 if on_file else not chosen)
    print("  accessibility events by kind: %s; grid rows announced: %d" % (", ".join(
        "%s %d" % kv for kv in sorted(typist.kinds.items())), typist.announced))
    print("  find box %r, chosen row: %s -> %s" % (typed, chosen or "(none)",
                                                  "ok" if ok else "WRONG"))
    return ok


def make_practice(a, folder, patients):
    """The sample practice of that size in the folder, made when it is not there yet."""
    practice = os.path.join(folder, "p%d" % patients)
    if not os.path.isdir(practice) or not os.listdir(practice):
        os.makedirs(practice, exist_ok=True)
        subprocess.run([os.path.join(a.build, "make-sample-practice"), practice, "DEMO",
                        str(patients), "1"], check=True, stdout=subprocess.DEVNULL)
    return practice


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--patients", type=int, nargs="+", default=[300, 100000])
    ap.add_argument("--keep", help="folder for the sample practices, reused when present")
    ap.add_argument("--text", help="what to type instead of the common name (\"Last, First\")")
    ap.add_argument("--perf", help="perf record of the program while typing, into PERF.N")
    ap.add_argument("--driver", help="the gui-driver folder")
    a = ap.parse_args()
    a.build = os.path.abspath(a.build)  # the program starts in the practice's folder
    sys.path.insert(0, find_driver(a.driver))
    import tvsession  # noqa: E402
    tvsession.ensure_system_python()
    import tv  # noqa: E402
    for tool in ("Xvfb", "openbox", "xdotool", "dbus-daemon"):
        if not shutil.which(tool):
            sys.exit("patient_list_window: %s is not installed" % tool)
    work = tempfile.mkdtemp(prefix="tv-plw.")
    if len(a.patients) > 1:
        # The accessibility library connects once a process: one process a size.
        ok = True
        if not a.text:
            largest = max(a.patients)
            a.text = common_name(make_practice(a, a.keep or work, largest))[0]
        for patients in a.patients:
            argv = [sys.executable, os.path.abspath(__file__), "--build", a.build,
                    "--patients", str(patients), "--driver", find_driver(a.driver)]
            argv += ["--keep", a.keep or work, "--text", a.text]
            if a.perf:
                argv += ["--perf", "%s.%d" % (a.perf, patients)]
            ok = subprocess.run(argv).returncode == 0 and ok
        shutil.rmtree(work, ignore_errors=True)
        return 0 if ok else 1
    patients = a.patients[0]
    try:
        practice = make_practice(a, a.keep or work, patients)
        ok = run_size(a, tv, tvsession, patients, practice, os.path.join(work, "logs"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
