"""The committed tables made from the Unicode Character Database are what
their generators make of the installed one: src/unicode_tables.cc
(tools/gen_unicode_tables.py) and src/stemmers/arabic_tables.inc
(tools/gen_arabic_tables.py)."""

import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
UCD = pathlib.Path("/usr/share/unicode")
GENERATED = [
    ("gen_unicode_tables.py", "src/unicode_tables.cc"),
    ("gen_arabic_tables.py", "src/stemmers/arabic_tables.inc"),
]


def ucd_version():
    with open(UCD / "DerivedCoreProperties.txt", encoding="utf-8") as f:
        return f.readline().strip()


@pytest.mark.skipif(not (UCD / "UnicodeData.txt").exists(), reason="no UCD files installed")
@pytest.mark.parametrize("generator, committed", GENERATED)
def test_regenerating_reproduces_the_committed_tables(tmp_path, generator, committed):
    generator, committed = ROOT / "tools" / generator, ROOT / committed
    if not generator.exists() or not committed.exists():
        pytest.skip("not run from a source tree")
    text = committed.read_text(encoding="utf-8")
    version = ucd_version().removeprefix("# DerivedCoreProperties-").removesuffix(".txt")
    if "Unicode %s " % version not in text.splitlines()[1]:
        pytest.skip("installed UCD is version %s, the tables another" % version)
    out = tmp_path / committed.name
    subprocess.run([sys.executable, str(generator), str(UCD), str(out)], check=True)
    assert out.read_text(encoding="utf-8") == text
