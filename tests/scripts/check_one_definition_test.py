#!/usr/bin/env python3
"""The one-definition check over small planted trees: which pairs of files it refuses."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-one-definition"

# (case, first file, second file, whether the check fails)
CASES = [
    ("one message, two texts",
     'namespace t {\ninline const QString kMessage = QStringLiteral("Invalid code.");\n}\n',
     'namespace t {\ninline const QString kMessage = QStringLiteral("Invalid code entered.");\n}\n',
     True),
    ("one message, one text, other spacing and comments",
     'namespace t {\ninline const QString kMessage = QStringLiteral("A.");\n}\n',
     'namespace t {\n// the same\ninline const QString   kMessage =\n    QStringLiteral("A.");\n}\n',
     False),
    ("nested namespace written two ways",
     "namespace t::ui {\nconstexpr int kWidth = 10;\n}\n",
     "namespace t {\nnamespace ui {\nconstexpr int kWidth = 12;\n}\n}\n",
     True),
    ("other namespaces",
     "namespace t {\nconstexpr int kWidth = 10;\n}\n",
     "namespace u {\nconstexpr int kWidth = 12;\n}\n",
     False),
    ("anonymous namespaces belong to their files",
     "namespace t {\nnamespace {\nconstexpr int kRows = 10;\n}\n}\n",
     "namespace t {\nnamespace {\nconstexpr int kRows = 12;\n}\n}\n",
     False),
    ("constants inside functions and classes",
     "namespace t {\nvoid f() { const int kRows = 1; }\nstruct A { static constexpr int kRows = 1; };\n}\n",
     "namespace t {\nvoid g() { const int kRows = 2; }\nstruct B { static constexpr int kRows = 2; };\n}\n",
     False),
    ("arrays with other items",
     'namespace t {\nconstexpr const char* kViews[] = {"A", "B"};\n}\n',
     'namespace t {\nconstexpr const char* kViews[] = {"A", "C"};\n}\n',
     True),
    ("a type with two bodies",
     "namespace t {\nstruct Totals {\n    double charges = 0;\n};\n}\n",
     "namespace t {\nstruct Totals {\n    double charges = 0;\n    double tax = 0;\n};\n}\n",
     True),
    ("an enum with other enumerators",
     "namespace t {\nenum class Sort { Code, Name };\n}\n",
     "namespace t {\nenum class Sort { Name, Code };\n}\n",
     True),
    ("a type declared, then defined once; a member defined outside its class",
     "namespace t {\nstruct Totals;\nclass Run { struct State; };\n}\n",
     "namespace t {\nstruct Totals { int n; };\nstruct Run::State { int m; };\n}\n",
     False),
    ("one message written with parentheses, two texts",
     'namespace t {\ninline const QString kMessage(QStringLiteral("Invalid code."));\n}\n',
     'namespace t {\ninline const QString kMessage(QStringLiteral("Invalid code entered."));\n}\n',
     True),
    ("a list written with parentheses around braces",
     'namespace t {\nconst QStringList kViews({"A", "B"});\n}\n',
     'namespace t {\nconst QStringList kViews({"A", "C"});\n}\n',
     True),
    ("constants after an attribute",
     "namespace t {\n[[maybe_unused]] constexpr int kRows = 10;\n}\n",
     "namespace t {\nconstexpr int kRows [[maybe_unused]] = 12;\n}\n",
     True),
    ("inline variables that are not constant",
     'namespace t {\ninline int gLimit = 10;\ninline QStringList gNames{"A"};\n}\n',
     'namespace t {\ninline int gLimit = 12;\ninline QStringList gNames{"B"};\n}\n',
     True),
    ("static variables belong to their files",
     "namespace t {\nstatic int gCount = 1;\n}\n",
     "namespace t {\nstatic int gCount = 2;\n}\n",
     False),
    ("an inline function with two bodies",
     "namespace t {\ninline int Width(int columns) {\n    return columns * 10;\n}\n}\n",
     "namespace t {\n[[nodiscard]] inline int Width(int columns) { return columns * 12; }\n}\n",
     True),
    ("a constexpr function with two bodies",
     "namespace t {\nconstexpr bool IsUpper(int tooth) { return tooth < 17; }\n}\n",
     "namespace t {\nconstexpr bool IsUpper(int tooth) { return tooth <= 16; }\n}\n",
     True),
    ("a function template with two bodies",
     "namespace t {\ntemplate <class T>\nT Twice(const T& x) { return x + x; }\n}\n",
     "namespace t {\ntemplate <class T>\nT Twice(const T& x) { return 2 * x; }\n}\n",
     True),
    ("overloads, functions of a file of their own, and declarations",
     "namespace t {\ninline int Width(int columns) { return 1; }\n"
     "static int Rows() { return 1; }\nint Count() { return 1; }\n"
     "const Plan& PlanFor(int table);\nconst Plan& PlanFor(int tableNumber);\n}\n",
     "namespace t {\ninline int Width(double inches) { return 2; }\n"
     "static int Rows() { return 2; }\nint Count() { return 2; }\n"
     "const Plan& PlanFor(const QString& name);\nconst Plan& PlanFor(Kind);\n}\n",
     False),
]


class CheckOneDefinition(unittest.TestCase):
    def test_planted_pairs(self):
        for name, first, second, fails in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                (root / "a").mkdir()
                (root / "a" / "first.h").write_text(first)
                (root / "second.cpp").write_text(second)
                run = subprocess.run([sys.executable, str(SCRIPT), str(root)],
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 1 if fails else 0, run.stdout + run.stderr)
                if fails:
                    self.assertIn("first.h", run.stdout)
                    self.assertIn("second.cpp", run.stdout)


if __name__ == "__main__":
    unittest.main()
