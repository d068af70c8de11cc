#!/usr/bin/env python3
"""The layer check over small planted src/ trees: which includes it refuses."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# A header that holds a listed crossing, and what it crosses to.
CARRIER = {"core/data/file_form_tables.h": '#include "core/maintenance/maintenance_tables.h"\n',
           "core/maintenance/maintenance_tables.h": ""}

# (case, {file under src/: its text}, whether the check fails)
CASES = [
    ("a folder includes the layers below it, in every form",
     {"patients/a.cpp": '#include "core/data/x.h"\n#include <core/text/y.h>\n'
                        '#include "../platform/z.h"\n#include "tolvenix/db/w.h"\n'
                        '#include <QString>\n#include <pulse/simple.h>\n',
      "db/cdx/b.h": '#include "../huge_pages.h"\n#include "c.h"\n',
      "db/cdx/c.h": "", "db/huge_pages.h": ""},
     False),
    ("a folder beside, quoted", {"schedule/a.cpp": '#include "billing/x.h"\n'}, True),
    ("a folder beside, in angle brackets", {"schedule/a.cpp": "#include <billing/x.h>\n"}, True),
    ("a folder above, by a relative name",
     {"patients/ui/a.cpp": '#include "../../billing/x.h"\n'}, True),
    ("a relative name that leaves src/", {"patients/a.cpp": '#include "../../tools/x.h"\n'}, True),
    ("a file of its own folder found beside it shadows a folder of that name",
     {"patients/a.cpp": '#include "billing/x.h"\n', "patients/billing/x.h": ""}, False),
    ("a folder with no layer", {"extras/a.cpp": ""}, True),
    ("core's folders include those below them",
     {"core/data/a.cpp": '#include "core/shell/messages.h"\n#include "core/text/t.h"\n',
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
     {"core/ui/kit/a.cpp": '#include "core/ui/shell/main_form.h"\n'}, True),
    ("a core folder with no place in the order", {"core/extras/a.cpp": ""}, True),
    ("a listed crossing",
     {"core/shell/messages.cpp": '#include "core/data/damage_repair.h"\n'
                                 '#include "core/data/engine_failure.h"\n'},
     False),
    ("a listed crossing that is gone",
     {"core/shell/messages.cpp": '#include "core/data/engine_failure.h"\n'}, True),
    ("a file of the engine in a sub-folder reaches core through the engine's own folder",
     {"db/cdx/a.cpp": '#include "../core/text/money.h"\n', "core/text/money.h": ""}, True),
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
]


class CheckLayers(unittest.TestCase):
    def test_planted_trees(self):
        for name, files, fails in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                src = pathlib.Path(folder) / "src"
                for relative, text in files.items():
                    (src / relative).parent.mkdir(parents=True, exist_ok=True)
                    (src / relative).write_text(text)
                run = subprocess.run([sys.executable, str(SCRIPT), str(src)],
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 1 if fails else 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
