#!/usr/bin/env python3
"""The layer check over small planted trees, built with ninja as the real build is: which reads
it refuses, in every form the compiler takes an include in."""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"
COMPILER = shutil.which("c++") or shutil.which("g++")


class Link(str):
    """A symbolic link to the given path (relative to the link's folder)."""


# A header that holds a listed crossing, and what it crosses to.
CARRIER = {"core/data/file_form_tables.h": '#include "core/maintenance/maintenance_tables.h"\n',
           "core/maintenance/maintenance_tables.h": ""}
# Headers the cases read, planted where a case names them; they read nothing.
HEADERS = {"billing/x.h": "", "schedule/s.h": "", "patients/p.h": "", "patients/ui/w.h": "",
           "core/data/x.h": "", "core/text/y.h": "", "core/ui/kit/k.h": "",
           "core/security/s.h": "", "core/shell/messages.h": "", "platform/z.h": "",
           "db/include/tolvenix/db/w.h": ""}

# (case, {file: its text}, whether the check fails[, batches]). A file is under src/ unless its
# name starts with "/" (then under the checkout, beside src/ and build/). Every .cpp under src/
# is compiled, alone or in the batch (one object, as the build's batches) that names it.
CASES = [
    ("a folder includes the layers below it, in every form",
     {"patients/a.cpp": '#include "core/data/x.h"\n#include <core/text/y.h>\n'
                        '#include "../platform/z.h"\n#include "tolvenix/db/w.h"\n'
                        '#include <string>\n',
      "db/cdx/b.cpp": '#include "../huge_pages.h"\n#include "c.h"\n',
      "db/cdx/c.h": "", "db/huge_pages.h": ""},
     False),
    ("a folder beside, quoted", {"schedule/a.cpp": '#include "billing/x.h"\n'}, True),
    ("a folder beside, in angle brackets", {"schedule/a.cpp": "#include <billing/x.h>\n"}, True),
    ("a folder above, by a relative name",
     {"patients/ui/a.cpp": '#include "../../billing/x.h"\n'}, True),
    ("a relative name that leaves src/",
     {"patients/a.cpp": '#include "../../tools/x.h"\n', "/tools/x.h": ""}, True),
    ("a file of its own folder found beside it shadows a folder of that name",
     {"patients/a.cpp": '#include "billing/x.h"\n', "patients/billing/x.h": ""}, False),
    ("a folder with no layer", {"extras/a.cpp": ""}, True),
    ("core's folders include those below them",
     {"core/data/a.cpp": '#include "core/shell/messages.h"\n#include "core/text/y.h"\n',
      "core/ui/shell/b.cpp": '#include "core/ui/kit/k.h"\n#include "core/security/s.h"\n',
      "core/practice/c.cpp": '#include "core/security/s.h"\n'},
     False),
    ("core/shell includes core/data", {"core/shell/a.cpp": '#include "core/data/x.h"\n'}, True),
    ("core/kit includes core/data, relatively",
     {"core/kit/a.cpp": '#include "../data/x.h"\n'}, True),
    ("two core folders side by side",
     {"core/maintenance/a.cpp": '#include "core/security/s.h"\n'}, True),
    ("a headless core folder includes a window folder",
     {"core/data/a.cpp": "#include <core/ui/kit/k.h>\n"}, True),
    ("the window kit includes the main window's folder",
     {"core/ui/kit/a.cpp": '#include "core/ui/shell/main_form.h"\n',
      "core/ui/shell/main_form.h": ""},
     True),
    ("a core folder with no place in the order", {"core/extras/a.cpp": ""}, True),
    ("a listed crossing",
     {"core/shell/messages.cpp": '#include "core/data/damage_repair.h"\n'
                                 '#include "core/data/engine_failure.h"\n',
      "core/data/damage_repair.h": '#include "core/data/x.h"\n',
      "core/data/engine_failure.h": ""},
     False),
    ("a listed crossing that is gone",
     {"core/shell/messages.cpp": '#include "core/data/engine_failure.h"\n',
      "core/data/damage_repair.h": "", "core/data/engine_failure.h": ""},
     True),
    ("a file of the engine in a sub-folder reaches core through the engine's own folder",
     {"db/cdx/a.cpp": '#include "../core/text/y.h"\n'}, True),
    ("a file of the engine reaches its own folder from a sub-folder, as the compiler does",
     {"db/cdx/a.cpp": '#include "../huge_pages.h"\n#include "cdx/b.h"\n',
      "db/cdx/b.h": "", "db/huge_pages.h": ""},
     False),
    ("a core/data file includes a header holding a listed crossing",
     {**CARRIER, "core/data/a.cpp": '#include "core/data/file_form_tables.h"\n'}, True),
    ("a core/data file takes that header in through another header",
     {**CARRIER, "core/data/a.cpp": '#include "core/data/b.h"\n',
      "core/data/b.h": '#include "core/data/file_form_tables.h"\n'},
     True),
    ("the header's crossing is listed for its own source, and its folder takes it in freely",
     {**CARRIER, "core/data/file_form_tables.cpp": '#include "core/data/file_form_tables.h"\n',
      "core/maintenance/a.cpp": '#include "core/data/file_form_tables.h"\n'},
     False),
    # Headless below the windows in every folder, not only in core.
    ("a window includes its own folder's headless files and the window kit",
     {"patients/ui/a.cpp": '#include "patients/p.h"\n#include "patients/ui/w.h"\n'
                           '#include "core/ui/kit/k.h"\n'},
     False),
    ("a headless file includes a window of its own folder",
     {"patients/a.cpp": '#include "patients/ui/w.h"\n'}, True),
    ("a headless file outside core includes the window kit",
     {"billing/a.cpp": '#include "core/ui/kit/k.h"\n'}, True),
    # The forms a reading of the text line by line misses: the compiler reads each.
    ("an include through a macro",
     {"patients/a.cpp": '#define BILL "billing/x.h"\n#include BILL\n'}, True),
    ("a comment before the name",
     {"patients/a.cpp": '#include /* the bill */ "billing/x.h"\n'}, True),
    ("a backslash-newline in the directive",
     {"patients/a.cpp": '#inc\\\nlude \\\n"billing/x.h"\n'}, True),
    ("a digraph", {"patients/a.cpp": '%:include "billing/x.h"\n'}, True),
    ("include_next",
     {"patients/a.cpp": '#include "n.h"\n', "patients/n.h": "#include_next <billing/x.h>\n"},
     True),
    ("import", {"patients/a.cpp": '#import "billing/x.h"\n'}, True),
    ("a .hpp header",
     {"patients/a.cpp": '#include "patients/q.hpp"\n',
      "patients/q.hpp": '#include "billing/x.h"\n'},
     True),
    ("an .inc file",
     {"patients/a.cpp": '#include "patients/q.inc"\n',
      "patients/q.inc": '#include "billing/x.h"\n'},
     True),
    ("a .hpp header that no source includes",
     {"patients/a.cpp": "", "patients/q.hpp": '#include "billing/x.h"\n'}, True),
    ("a symbolic link to a header of a folder above",
     {"patients/a.cpp": '#include "patients/bill.h"\n', "patients/bill.h": Link("../billing/x.h")},
     True),
    ("a symbolic link to a folder above",
     {"patients/a.cpp": '#include "patients/bills/x.h"\n', "patients/bills": Link("../billing")},
     True),
    ("a generated header that includes a folder above",
     {"patients/a.cpp": '#include "leak.h"\n',
      "/build/src/patients/leak.h": '#include "billing/x.h"\n'},
     True),
    ("a header generated in a folder's build folder stands in that folder",
     {"patients/a.cpp": '#include "made.h"\n', "/build/src/billing/made.h": ""}, True),
    ("a generated header of no folder",
     {"patients/a.cpp": '#include "plain.h"\n', "/build/gen/plain.h": ""}, True),
    # Batches: what a source reads after another read it first is still its own.
    ("a batch of sources that keep the layers",
     {"core/text/a.cpp": '#include "core/text/y.h"\n',
      "billing/b.cpp": '#include "core/text/y.h"\n#include "billing/x.h"\n'},
     False, [["core/text/a.cpp", "billing/b.cpp"]]),
    ("a source in a batch reads a folder above that an earlier source read first",
     {"billing/b.cpp": '#include "schedule/s.h"\n', "schedule/a.cpp": '#include "schedule/s.h"\n'},
     True, [["schedule/a.cpp", "billing/b.cpp"]]),
    ("a header read only in a batch, by a source of a higher folder",
     {"patients/q.h": '#include "billing/x.h"\n', "billing/b.cpp": '#include "patients/q.h"\n',
      "billing/c.cpp": ""},
     True, [["billing/c.cpp", "billing/b.cpp"]]),
]


def plant(root, files, batches):
    """Writes the tree, its build.ninja and compile_commands.json, as the build does."""
    src, build = root / "src", root / "build"
    build.mkdir()
    texts = "".join(files.values())
    needed = {n: t for n, t in HEADERS.items()
              if any("/".join(n.split("/")[i:]) in texts for i in range(n.count("/")))}
    for name, text in {**needed, **files}.items():
        path = root / name[1:] if name.startswith("/") else src / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(text, Link):
            path.symlink_to(text)
        else:
            path.write_text(text)
    batched = {s for batch in batches for s in batch}
    units = [[str(src / s)] for s in sorted(p.relative_to(src).as_posix()
                                             for p in src.rglob("*.cpp") if not p.is_symlink())
             if s not in batched]
    for number, batch in enumerate(batches):
        unity = build / f"unity_{number}_cxx.cxx"
        unity.write_text("/* a batch */\n" + "".join(f'#include "{src / s}"\n' for s in batch))
        units.append([str(unity)] + [str(src / s) for s in batch])
    rules = ["rule cxx", "  command = $cxx $flags -MD -MF $out.d -c $in -o $out",
             "  depfile = $out.d", "  deps = gcc"]
    entries = []
    for number, unit in enumerate(units):
        engine = pathlib.Path(unit[-1]).relative_to(src).parts[0] == "db"
        folders = ([src / "db/include", src / "db"] if engine
                   else [src, src / "db/include", build / "gen", build / "src/patients",
                      build / "src/billing"])
        flags = " ".join(f"-I{f}" for f in folders) + " -std=c++20"
        out = f"o{number}.o"
        rules += [f"build {out}: cxx {unit[0]}", f"  flags = {flags}", f"  cxx = {COMPILER}"]
        entries.append({"directory": str(build), "file": unit[0], "output": out,
                        "command": f"{COMPILER} {flags} -o {out} -c {unit[0]}"})
    (build / "build.ninja").write_text("\n".join(rules) + "\n")
    (build / "compile_commands.json").write_text(json.dumps(entries))
    subprocess.run(["ninja", "-C", str(build)], capture_output=True, timeout=120)
    return src, build


def check(files, batches):
    """The check's run over the planted tree, built."""
    with tempfile.TemporaryDirectory() as folder:
        src, build = plant(pathlib.Path(folder), files, batches)
        return subprocess.run([sys.executable, str(SCRIPT), "--build", str(build),
                               "--src", str(src)], capture_output=True, text=True, timeout=120,
                              env={**os.environ, "TOLVENIX_JOBS": "1"})


class CheckLayers(unittest.TestCase):
    def test_planted_trees(self):
        with ThreadPoolExecutor(max_workers=int(os.environ.get("TOLVENIX_JOBS", "3"))) as pool:
            runs = pool.map(lambda case: check(case[1], case[3] if len(case) > 3 else []), CASES)
        for (name, _, fails, *_), run in zip(CASES, runs):
            with self.subTest(name):
                self.assertEqual(run.returncode, 1 if fails else 0, run.stdout + run.stderr)

    def test_a_source_changed_since_the_build_is_asked_of_the_compiler(self):
        with tempfile.TemporaryDirectory() as folder:
            files = {"patients/a.cpp": "", "billing/x.h": ""}
            src, build = plant(pathlib.Path(folder), files, [])
            later = os.stat(build / "o0.o").st_mtime + 10
            (src / "patients/a.cpp").write_text('#include "billing/x.h"\n')
            os.utime(src / "patients/a.cpp", (later, later))
            run = subprocess.run([sys.executable, str(SCRIPT), "--build", str(build),
                                  "--src", str(src)], capture_output=True, text=True, timeout=120)
            self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
            self.assertIn("src/patients/a.cpp: reads src/billing/x.h", run.stdout)


if __name__ == "__main__":
    unittest.main()
